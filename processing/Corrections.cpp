/*
 * Corrects summed detector data in place: raw counts get their errors and are scaled for dead time
 * and normalizer, and data of any type can be divided by a transmission. Both steps test their
 * divisors before touching the arrays and return a fault, which CorrectionFaultText turns into a
 * message. The raw-data step has to come before the transmission step, because it computes the
 * errors anew from the counts it finds.
 */
#include "processing/Corrections.h"

#include "datafiles/CommonDefs.h"
#include "processing/RunReport.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Indexed by TCorrectionFault, so the entries must follow the order of that enum; the empty first
// one belongs to CorrectionOK. Each %s takes the name of the data set.
const TCorrectionsTexts CorrectionsTexts = {
    .CorrectionFault = {{
        {QString(), QString(), QString()},
        {u"Data type \"%s\": The counting time is not greater than 0."_s,
         u"Datentyp \"%s\": Die Messzeit ist nicht größer als 0."_s,
         u"~Data type \"%s\": The counting time is not greater than 0."_s},
        {u"Data type \"%s\": The dead time is too long for the count rate (N * deadtime >= time)."_s,
         u"Datentyp \"%s\": Die Totzeit ist zu lang für die Zählrate (N * Totzeit >= Zeit)."_s,
         u"~Data type \"%s\": The dead time is too long for the count rate (N * deadtime >= time)."_s},
        {u"Data type \"%s\": The normalizer is not greater than 0."_s,
         u"Datentyp \"%s\": Der Normierungswert ist nicht größer als 0."_s,
         u"~Data type \"%s\": The normalizer is not greater than 0."_s},
        {u"Data type \"%s\": The transmission is not greater than 0."_s,
         u"Datentyp \"%s\": Die Transmission ist nicht größer als 0."_s,
         u"~Data type \"%s\": The transmission is not greater than 0."_s},
        {u"Data type \"%s\": The scaling factor is not greater than 0."_s,
         u"Datentyp \"%s\": Der Skalierungsfaktor ist nicht größer als 0."_s,
         u"~Data type \"%s\": The scaling factor is not greater than 0."_s},
    }},
};

namespace {

bool Positive(double value) {
    // The undefined marker is tested by itself, so it is refused whatever its numeric value.
    return !IsUndefinedFloat(value) && value > 0; // false for NaN too
}

} // namespace

QString CorrectionFaultText(TCorrectionFault AFault, const QString& ADataSetName) {
    return FormatText(LanguageTextOf(CorrectionsTexts.CorrectionFault.at(AFault), ReportLanguage()),
                      {ADataSetName});
}

// The time is tested before it enters DeadtimeFactor and the normalizer before the division.
// AFactor is written only at the end: a dead-time factor of 1.25 and a normalizer of 1000 give
// 0.00125.
TCorrectionFault RawDataFactor(const TAniPoints& AData, double ADeadtime, double& AFactor) {
    if (!Positive(AData.TotalTime))
        return CorrectionTimeNotPositive;
    if (!Positive(AData.TotalNormalizer))
        return CorrectionNormalizerNotPositive;
    const double deadtimeFactor = DeadtimeFactor(AData.TotalSum, ADeadtime, AData.TotalTime);
    if (!Positive(deadtimeFactor))
        return CorrectionDeadtimeTooLong;
    AFactor = deadtimeFactor / AData.TotalNormalizer;
    return CorrectionOK;
}

TCorrectionFault AniErrorCalculationAndMonitorDeadtimeCorrection(TAniPoints& AAccumulatedData,
                                                                 double ADeadtime) {
    // The data type is not changed by the correction, so a second call on the same raw data would
    // scale them again.
    if (AAccumulatedData.DataType != RawData)
        return CorrectionOK;
    double f = 1.0;
    const TCorrectionFault fault = RawDataFactor(AAccumulatedData, ADeadtime, f);
    if (fault != CorrectionOK)
        return fault;
    // Rows and columns are limited to what both arrays have, so arrays of different size are not
    // overrun.
    const std::size_t rows =
        std::min(AAccumulatedData.CellsCounts.size(), AAccumulatedData.CellsErrors.size());
    for (std::size_t y = 0; y < rows; ++y) {
        double* counts = AAccumulatedData.CellsCounts[y].data();
        double* errors = AAccumulatedData.CellsErrors[y].data();
        const std::size_t columns = std::min(AAccumulatedData.CellsCounts[y].size(),
                                             AAccumulatedData.CellsErrors[y].size());
        for (std::size_t x = 0; x < columns; ++x) {
            // The error of the counts as measured, before they are scaled.
            errors[x] = CountError(counts[x]) * f;
            counts[x] *= f;
        }
    }
    return CorrectionOK;
}

TCorrectionFault AniTransmissionCorrection(TAniPoints& AAccumulatedData, double ATransmission) {
    if (!Positive(ATransmission))
        return CorrectionTransmissionNotPositive;
    // Counts and errors share one factor, which keeps the relative error: with transmission 0.8
    // the factor is 1.25, and 200 with error 10 becomes 250 with error 12.5.
    const double k = 1.0 / ATransmission;
    for (TFloat2DArray* cells : {&AAccumulatedData.CellsCounts, &AAccumulatedData.CellsErrors})
        for (TFloat1DArray& row : *cells)
            for (double& value : row)
                value *= k;
    return CorrectionOK;
}

void MergeAniMasks(TBoolean2DArray& AExistingMask, const TBoolean2DArray& AAdditionalMask) {
    MergeMasks(AExistingMask, AAdditionalMask);
}

bool CellInsideDetectorLimits(std::int32_t AX, std::int32_t AY, TDetectorSize ADetector) {
    // On a detector with X = 4 and Y = 3, cell (3, 2) is inside, while (4, 2) and (3, 3) are
    // outside.
    return AX >= 0 && AX < ADetector.X && AY >= 0 && AY < ADetector.Y;
}

bool CellInsideDetectorLimits(std::int32_t AX, std::int32_t AY) {
    // The size is fetched on each call, so the answer follows the detector that is current at that
    // moment.
    return CellInsideDetectorLimits(AX, AY, CurrentDetectorSize());
}
