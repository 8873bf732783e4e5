#pragma once

// The per-cell reduction of one sample state:
//
//   I = [a·(S - Cd)/T_S - q·(SB - Cd)/T_SB] / [(W - Cd)/T_W - (WB - Cd)/T_WB] · k_W / k_S
//
// with q = 1 - p, for data that are already normalised and divided by their own transmission
// (all but the cadmium, which is why the cadmium coefficients carry the transmissions). Absent
// roles drop their terms; without water the division is left out and the scale is 1 / k_S; a
// water given as one reduced file with cadmium and without water background is taken as the
// divisor as it stands, since it was corrected for cadmium when it was reduced. Errors are
// propagated cell by cell, cadmium entering numerator and divisor together.

#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "processing/ComFileContent.h"

// The summed and prepared correction data of a run, Cadmium .. SampleBG.
using TAccumulatedCorrectionData = TRoleArray<TAniPoints, Cadmium, SampleBG>;

// Reduces the sample state in place (counts, errors and invalid flags only). A cell whose
// divisor is exactly 0 becomes invalid and keeps its counts and errors; every cell, invalid or
// not, is finally scaled by k_W / k_S (1 / k_S without water). The transmissions and scaling
// factors used must be greater than 0: the run refuses others before it gets here. Arrays that
// do not cover the detector leave the sample unchanged.
void AniReduction(TAniPoints& AAccumulatedSampleData,
                  const TAniIndividualValue& ASampleIndividualValue,
                  const TCorrectionUsedFileNames& ACorrectionFileNames,
                  const TAccumulatedCorrectionData& AAccumulatedCorrectionData,
                  const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues,
                  TDetectorSize ADetector);
// On the current detector.
void AniReduction(TAniPoints& AAccumulatedSampleData,
                  const TAniIndividualValue& ASampleIndividualValue,
                  const TCorrectionUsedFileNames& ACorrectionFileNames,
                  const TAccumulatedCorrectionData& AAccumulatedCorrectionData,
                  const TAniCorrectionUsedIndividualValues& ACorrectionIndividualValues);
