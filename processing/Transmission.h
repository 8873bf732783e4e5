#pragma once

// The transmission of each sample: the ratio of its counts to the empty-beam counts, both less
// the cadmium counts, summed over a rectangle of the detector without the masked cells, after
// dead-time correction and normalisation of raw data.

#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFiles.h"
#include "output/ExecutionLog.h"
#include "processing/ComFileContent.h"
#include "toolbox/MySystem.h"

// The transmissions and their errors go to ATransmissions and AErrors by sample number, 0 for
// samples without files and for those after a stop. The area is given by its first and last
// column and row, both included. ResultOK when every sample was computed; after a stop (no
// empty beam, a file not read, a zero divisor, empty-beam counts equal to the cadmium counts)
// ResultNotOK with the stop written to the log. A sample whose counts equal the cadmium counts
// has the transmission 0 without error, and the run goes on. The data files cover ADetector.
TResultCode CalculateTransmissions(const TCorrectionUsedFileNames& ACorrectionFileNames,
                                   const TSampleUsedFileNames& ASampleFileNames,
                                   const TAniMaskFile& AMask, TDetectorSize ADetector,
                                   double ADeadtime, TNormalizer ANormalizer, std::int32_t AX1,
                                   std::int32_t AX2, std::int32_t AY1, std::int32_t AY2,
                                   bool ASummary, TFloat1DArray& ATransmissions,
                                   TFloat1DArray& AErrors, bool AProgress,
                                   TExecutionLog& ALogFrame);
// On the current detector.
TResultCode CalculateTransmissions(const TCorrectionUsedFileNames& ACorrectionFileNames,
                                   const TSampleUsedFileNames& ASampleFileNames,
                                   const TAniMaskFile& AMask, double ADeadtime,
                                   TNormalizer ANormalizer, std::int32_t AX1, std::int32_t AX2,
                                   std::int32_t AY1, std::int32_t AY2, bool ASummary,
                                   TFloat1DArray& ATransmissions, TFloat1DArray& AErrors,
                                   bool AProgress, TExecutionLog& ALogFrame);

// The texts of the transmission window.
struct TTransmissionTexts {
    TLanguageText EmptyEqualsCadmium;
    TLanguageText SampleEqualsCadmium;
};
extern const TTransmissionTexts TransmissionTexts;
