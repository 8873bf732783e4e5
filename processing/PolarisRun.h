#pragma once

// The polarisation analysis run: the transmissions of the four spin channels are calculated
// (step 1), modelled in time, corrected for the polarizer and flipper efficiencies and reported
// (step 2), and the sample scattering is separated cell by cell into the spin channels ++, +-,
// -+ and -- (step 3), written as four anisotropic data files. A batch repeats the run for the
// sample runs listed in a text file.

#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFiles.h"
#include "output/ExecutionLog.h"
#include "processing/PolarisGroups.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// What a run starts from: the groups and the inputs of the window, and the settings it uses.
struct TPolarisRunInput {
    TPolarisKind Kind = PolarisKindMagicBox;
    TPolarisGroups Groups;
    // UndefinedFloat where the text was no number.
    double PolarizerEfficiency = UndefinedFloat; // p
    double FlipperEfficiency = UndefinedFloat;   // e
    double CellTransmission = UndefinedFloat;    // T_cell, of the empty analyzer cell
    // Without the full detector: first and last column, first and last row (UndefinedInteger
    // where the text was no number).
    bool FullDetector = true;
    std::array<std::int32_t, 4> Area = {UndefinedInteger, UndefinedInteger, UndefinedInteger,
                                        UndefinedInteger};
    QString MaskFileName;       // empty: no mask
    TDetectorGeometry Detector; // the data files' size; its dead time corrects their counts
    TNormalizer Normalizer = NormalizerMoni2;
};

// 0 < value <= 1: the efficiencies and the cell transmission.
bool PolarisFractionValid(double AValue);

// The inputs a run refuses, for the window to mark.
struct TPolarisInputCheck {
    bool PolarizerInvalid = false;
    bool FlipperInvalid = false;
    bool CellTransmissionInvalid = false;
    std::array<bool, 4> AreaInvalid{};  // x1, x2, y1, y2
    bool MaskInvalid = false;           // the mask file could not be loaded
    std::array<std::int32_t, 4> Area{}; // the area used, when valid

    int ErrorCount() const;
};

// p, e and T_cell must be fractions; the area's first column in 0 .. size X - 1 of the input's
// detector, its last from the first to size X - 1, the rows alike; AMask takes the detector's
// size, and a named mask file is loaded into it.
TPolarisInputCheck CheckPolarisInput(const TPolarisRunInput& AInput, TAniMaskFile& AMask);

// What a run asks of its window.
class TPolarisRunWindow {
public:
    virtual ~TPolarisRunWindow() = default;
    // The inputs as checked: the window colours the captions of the refused ones.
    virtual void MarkInputs(const TPolarisInputCheck& ACheck) = 0;
    // The run has loaded a group anew: the window keeps it and shows its table row.
    virtual void GroupLoaded(std::int32_t AGroup, const TTableContent& AContent) = 0;
    virtual void ShowInputPage() = 0;
    virtual void ShowOutputPage() = 0;
};

// One run. Before it starts: the input check (one message with the count of refused inputs), a
// zero divisor p·e + p - 1, the eight channel groups read anew (the window is told of each) and
// the start rule checked on what they hold. Then the run under the progress window; every stop
// ends it with its message after the progress window has closed. The outputs get the run of the
// last Off / Off sample file and the first free extensions from 100 on. ResultOK when the four
// files were written.
TResultCode PolarisAnalysisRun(TPolarisRunInput& AInput, TPolarisRunWindow& AWindow,
                               TExecutionLog& ALogFrame);

// The batch: each line of the text file (work directory) names the runs of the On / On,
// On / Off, Off / On and Off / Off sample files (extension 1), separated by blanks or commas;
// each sample group becomes its one file and the run follows. Empty lines are skipped; an
// unreadable file or a line without four runs of 1 .. 9999999 stops the batch with a message,
// so does "Abort after this file" during a run. ResultOK when every line was run.
TResultCode PolarisBatchRun(const QString& ABatchFileName, TPolarisRunInput& AInput,
                            TPolarisRunWindow& AWindow, TExecutionLog& ALogFrame);

// The report lines and messages of polarisation analysis runs.
struct TPolarisRunTexts {
    TLanguageText CalculateTrans;
    TLanguageText CellTransmission;
    TLanguageText AnalysisContribution;
    TLanguageText SummarizeTrans;
    TLanguageText PolarizerEfficiency;
    TLanguageText FlipperEfficiencyRecommended;
    TLanguageText FlipperEfficiency;
    TLanguageText PolarizerEfficiencyRecommended;
    TLanguageText TransTableHead;
    TLanguageText CalculateAni;
    TLanguageText FileWritten;
    TLanguageText CurveFitFailed;
    TLanguageText DivisionByZero;
    TLanguageText GroupLost;
    TLanguageText MagnetCellNotSeparated;
    TLanguageText OutputsNotWritten;
    TLanguageText BatchUnreadable;
    TLanguageText BatchLine;
};
extern const TPolarisRunTexts PolarisRunTexts;
