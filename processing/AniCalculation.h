#pragma once

// The data-reduction run of a command file: the correction roles are loaded, summed and
// corrected once, then every sample state is loaded, corrected and reduced, and each result is
// written as an anisotropic data file with its history. Screen and log lines go to the log;
// files written before a stop stay in place.

#include "datafiles/CommonDefs.h"
#include "output/ExecutionLog.h"
#include "processing/ComFileContent.h"
#include "toolbox/MySystem.h"

// The outputs of a sample: standard, or flipper on, off, on - off and (on + off) / 2 at the
// extensions e, e + 100, e + 200 and e + 300. With AOverwrite an existing file is replaced;
// otherwise the next free extension is taken. The data sets cover the detector ADetector.
void AniCalculation(const TCorrectionUsedFileNames& ACorrectionFileNames,
                    const TAniSampleUsedFileNames& ASampleFileNames,
                    const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                    const TAniSampleUsedIndividualValues& ASampleIndividualValues,
                    TReductionKind AReductionKind, double ADeadtime, TNormalizer ANormalizer,
                    TDetectorSize ADetector, bool AOverwrite, TExecutionLog& ALogFrame);
// On the current detector, overwriting as GlobalSettings.AniOverwrite says.
void AniCalculation(const TCorrectionUsedFileNames& ACorrectionFileNames,
                    const TAniSampleUsedFileNames& ASampleFileNames,
                    const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                    const TAniSampleUsedIndividualValues& ASampleIndividualValues,
                    TReductionKind AReductionKind, double ADeadtime, TNormalizer ANormalizer,
                    TExecutionLog& ALogFrame);

// The report lines of anisotropic calculations.
struct TAniCalculationTexts {
    TLanguageText FileAniWritten;
};
extern const TAniCalculationTexts AniCalculationTexts;
