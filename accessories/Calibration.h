#pragma once

// The calibration window of the OKR-R9 instrument's detector. Its page "Detector tubes" writes
// listmode pre-header files from the nominal detector geometry or from a slit measurement and
// merges a pre-header with the acquisition's listmode files into .md2 files; its page "Water"
// converts a reduced water measurement to another sample-detector distance, beam centre and
// collimation and writes it as a new anisotropic data file.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/DataFiles.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class TCalibrationForm;
}

class TCalibrationForm final : public TSubWindow1Form, public TDataSetTarget {
    Q_OBJECT

public:
    explicit TCalibrationForm(QWidget* parent = nullptr);
    ~TCalibrationForm() override;

    void UpdateLanguage() override;

    // The one list of water files; the role's numbers are not used.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Keeps the anisotropic files among them and loads the first.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

protected:
    void ToolWindowOnShow() override;

private:
    void SourceFileNamesListFrame_EntriesListBoxOnClick();
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void TubesGeometrySaveBitBtnOnClick();
    void TubesSlitSaveBitBtnOnClick();
    void MergeBitBtnOnClick();
    void StartBitBtnOnClick();

    // A name typed into a file-name edit names a file of the work directory; anything else is
    // refused with a message. True when the name may be used.
    bool AcceptFileName(const QString& AName) const;
    void LogLine(const QString& ALine);
    void EnableDisableStart();
    void ClearSource();

    std::unique_ptr<Ui::TCalibrationForm> ui;
    // The loaded water file, its header (the output's before the new items) and data.
    std::optional<TDataFileName> SourceFileName;
    TBlockFileHeader SourceDestHeader{};
    TAniPoints SourceData;
    TAniPoints DestData;
    std::int32_t MaxInputExtension = 0;
};

// The texts of the calibration window.
struct TCalibrationTexts {
    TLanguageText Caption;
    TLanguageText Save;
    TLanguageText SourceLabel;
    TLanguageText DestinationLabel;
    TLanguageText Distance;
    TLanguageText BeamcenterX;
    TLanguageText BeamcenterY;
    TLanguageText Correction;
    // The captions of the controls of these names.
    TLanguageText TubesTabSheet;
    TLanguageText WaterTabSheet;
    TLanguageText TubesGeometryGroupBox;
    TLanguageText TubesSlitGroupBox;
    TLanguageText SourceGroupBox;
    TLanguageText DestinationGroupBox;
    TLanguageText ActionGroupBox;
    TLanguageText MinOutputExtensionLabel;
    TLanguageText StartBitBtn;
    TLanguageText OutputGroupBox;
};
extern const TCalibrationTexts CalibrationTexts;
