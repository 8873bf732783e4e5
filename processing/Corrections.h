#pragma once

// The corrections every summed data set gets before the reduction formula: statistical errors,
// dead time and normalisation of raw data, the division by a transmission, and the merging of
// cell masks. Arrays cover the detector, [y][x].

#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <cstdint>

// Why a data set cannot be corrected: a divisor that is zero or negative, or a dead-time
// factor without meaning. Such a set never reaches a file.
enum TCorrectionFault : std::uint8_t {
    CorrectionOK,
    CorrectionTimeNotPositive,       // the counting time t <= 0
    CorrectionDeadtimeTooLong,       // N·tau >= t: the detector would have been busy throughout
    CorrectionNormalizerNotPositive, // the summed monitor (or time) <= 0
    CorrectionTransmissionNotPositive,
    CorrectionScalingNotPositive
};

// The stop text of a run for a fault of the data set named (its name on screen), in the
// user's language.
QString CorrectionFaultText(TCorrectionFault AFault, const QString& ADataSetName);

// The factor f = DeadtimeFactor(TotalSum, TotalTime, tau) / TotalNormalizer of summed raw data,
// or the fault that leaves it without meaning (f stays unchanged then).
TCorrectionFault RawDataFactor(const TAniPoints& AData, double ADeadtime, double& AFactor);

// Raw data only: errors CountError(counts) · f from the uncorrected counts, then counts · f.
// Reduced data are left as they are. On a fault nothing is changed.
TCorrectionFault AniErrorCalculationAndMonitorDeadtimeCorrection(TAniPoints& AAccumulatedData,
                                                                 double ADeadtime);
// Counts and errors divided by the transmission, for any data type; a transmission that is not
// greater than 0 (or undefined) changes nothing and gives the fault.
TCorrectionFault AniTransmissionCorrection(TAniPoints& AAccumulatedData, double ATransmission);
// Every cell masked in either mask becomes masked in the first; over the overlap of both.
void MergeAniMasks(TBoolean2DArray& AExistingMask, const TBoolean2DArray& AAdditionalMask);
// 0 <= AX < size X and 0 <= AY < size Y of the detector; without one, of the current detector.
bool CellInsideDetectorLimits(std::int32_t AX, std::int32_t AY, TDetectorSize ADetector);
bool CellInsideDetectorLimits(std::int32_t AX, std::int32_t AY);

// The messages of the corrections.
struct TCorrectionsTexts {
    std::array<TLanguageText, CorrectionScalingNotPositive + 1> CorrectionFault;
};
extern const TCorrectionsTexts CorrectionsTexts;
