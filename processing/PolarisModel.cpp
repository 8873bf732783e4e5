/*
 * Describes how the analyzer transmission changes with time and corrects it for imperfect
 * polarizer and flipper efficiencies. CalculateGroupTimeOffsets places the groups on a common time
 * axis, and CalculateCenterTimes adds these offsets to get a time in seconds for each file.
 * FitTransmissions turns times and transmissions into parameters per channel, which
 * TransValueMeasured evaluates for TransValueCorrected and RecommendedEfficiencies. In the time
 * and transmission arrays element 0 is not a measurement; the files start at element 1. The
 * functions keep no state, and results and error details go back through reference parameters.
 */
#include "processing/PolarisModel.h"

#include "datafiles/Common.h"
#include "toolbox/MyStrings.h"

#include <cmath>

namespace {

constexpr double MillisecondsPerDay = 86400000.0;

// The decay of the magnet cell's analyzer transmission, measured once for the instrument.
constexpr TFitParameterLists MagnetCellParameters = {{
    {0.0, 0.0, 0.0},
    {0.14154, -0.06478, 13678.26851},
    {0.0, 0.0, 0.0},
    {0.13399, 0.12689, 5191.23863},
}};

QString FromTime(const TBlockFileHeader& header) {
    return GetHeaderItemValue(header, FileBlock, FileFromTime);
}

QString ToTime(const TBlockFileHeader& header) {
    return GetHeaderItemValue(header, FileBlock, FileToTime);
}

// Used after a failed time difference to tell whether the reference file or the other file is to
// blame.
bool TimesReadable(const TBlockFileHeader& header) {
    return !IsUndefinedFloat(MeanTime(FromTime(header), ToTime(header)));
}

} // namespace

TResultCode CalculateGroupTimeOffsets(const TTableContentLists& ATransTables,
                                      const TTableContentLists& AAniTables,
                                      TFloatLists& ATransOffsets, TFloatLists& AAniOffsets,
                                      QString& AFileName) {
    // Groups without files are skipped below and keep the offset 0.
    ATransOffsets.fill(0.0);
    AAniOffsets.fill(0.0);
    std::array<const TTableContent*, 2 * PolarisChannelCount> groups{};
    for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
        // Transmission channels take places 0 .. 3 and sample channels 4 .. 7; the loop at the end
        // uses the same split to write the offsets back.
        groups[i] = &ATransTables[i];
        groups[i + PolarisChannelCount] = &AAniTables[i];
    }
    // Both lists are checked because the front of each is read below.
    const auto used = [](const TTableContent* group) {
        return !group->FileNames.empty() && !group->FileHeaders.empty();
    };

    TDataFileNames firstFiles;
    for (const TTableContent* group : groups)
        if (used(group))
            firstFiles.push_back(group->FileNames.front());
    if (firstFiles.empty())
        return ResultOK;
    std::int32_t minRun = 0, maxRun = 0, minExtension = 0, maxExtension = 0;
    GetRunExtensionRange(firstFiles, minRun, maxRun, minExtension, maxExtension);
    const TTableContent* reference = nullptr;
    // There is no break, so among groups whose first files share the lowest run number the last
    // one becomes the reference, a sample group before a transmission group. The minimum is taken
    // from these same first files, so a match is found and the pointer is set.
    for (const TTableContent* group : groups)
        if (used(group) && group->FileNames.front().Run == minRun)
            reference = group;
    const TBlockFileHeader& referenceHeader = reference->FileHeaders.front();

    for (std::size_t i = 0; i < groups.size(); ++i) {
        const TTableContent* group = groups[i];
        if (!used(group))
            continue;
        const TBlockFileHeader& first = group->FileHeaders.front();
        const double offset = IntervalCentreDifference(
            FromTime(referenceHeader), ToTime(referenceHeader), FromTime(first), ToTime(first));
        if (IsUndefinedFloat(offset)) {
            // If the reference's own times cannot be read, no group can be placed, so the
            // reference file is named instead of the current one.
            AFileName = TimesReadable(referenceHeader) ? group->FileNames.front().FullName
                                                       : reference->FileNames.front().FullName;
            return ResultNoTimeInformation;
        }
        (i < PolarisChannelCount ? ATransOffsets[i] : AAniOffsets[i - PolarisChannelCount]) =
            offset;
    }
    return ResultOK;
}

TResultCode CalculateCenterTimes(TFloat1DArrayLists& ACenterTimes,
                                 const TSampleUsedFileNamesLists& ASampleFileNames,
                                 const TTableContentLists& ASampleTableContent,
                                 const TFloatLists& ATimeOffsets, QString& AFileName) {
    for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
        // Element 0 is no file, so a length below 2 means the channel has none; its entry in
        // ACenterTimes is then left untouched.
        const std::size_t length = ASampleFileNames[i].size();
        if (length < 2)
            continue;
        const TTableContent& table = ASampleTableContent[i];
        // Header index h belongs to entry h + 1 of the used files. The name comes from the group
        // table, or from the used list when the table is too short.
        const auto unreadable = [&](std::size_t header) {
            const TDataFileNames& listed = ASampleFileNames[i][header + 1];
            AFileName = header < table.FileNames.size() ? table.FileNames[header].FullName
                        : listed.empty()                ? QString()
                                                        : listed.front().FullName;
            return ResultNoTimeInformation;
        };
        ACenterTimes[i].assign(length, 0.0);
        double sum = 0.0;
        double previous = 0.0;
        // The first header is used twice: here to start sum and previous, and again in the loop's
        // first step, j = 1.
        if (table.FileHeaders.empty() || TryMeanTime(sum, previous, FromTime(table.FileHeaders[0]),
                                                     ToTime(table.FileHeaders[0])) != ResultOK)
            return unreadable(0);
        for (std::size_t j = 1; j < length; ++j) {
            const std::size_t header = j - 1;
            // Fewer headers than used files counts as missing time information, not as the end of
            // the list.
            if (header >= table.FileHeaders.size() ||
                AddMeanTimeStep(sum, previous, FromTime(table.FileHeaders[header]),
                                ToTime(table.FileHeaders[header])) != ResultOK)
                return unreadable(header);
            // Day fractions are not exact in binary: a step of one minute comes out a hair
            // short of 60000 ms. Rounded to microseconds first, the cut to whole milliseconds
            // drops only what the times themselves hold below a millisecond.
            const double microseconds =
                Round(std::fabs(sum + ATimeOffsets[i]) * MillisecondsPerDay * 1000.0);
            const double milliseconds = std::trunc(microseconds / 1000.0);
            // Stored in seconds: a sum of one minute with offset 0 gives 60000000 microseconds,
            // 60000 milliseconds and finally 60.0.
            ACenterTimes[i][j] = milliseconds / 1000.0;
        }
    }
    return ResultOK;
}

// The "Magic Box" follows a straight line in time, any other kind an exponential decay with time
// constant C, in the unit of ACenterTime. With the magnet cell's channel 1 parameters, time 0
// gives 0.14154 - 0.06478 = 0.07676. C = 0 would divide by zero, so it yields UndefinedFloat.
double TransValueMeasured(TPolarisKind APolarisKind, double ACenterTime,
                          const TFitParameter& AFitParameter) {
    if (APolarisKind == PolarisKindMagicBox)
        return AFitParameter.A + AFitParameter.B * ACenterTime;
    if (AFitParameter.C == 0.0)
        return UndefinedFloat;
    return AFitParameter.A + AFitParameter.B * std::exp(-ACenterTime / AFitParameter.C);
}

// Perfect devices (1 and 1) give 1, but a polarizer efficiency of 0.5 with a perfect flipper gives
// 0, so callers have to check the result before dividing.
double PolarisEfficiencyDivisor(double APolarizerEfficiency, double AFlipperEfficiency) {
    return APolarizerEfficiency * AFlipperEfficiency + APolarizerEfficiency - 1.0;
}

double TransValueCorrected(TPolarisKind APolarisKind, std::int32_t AList, double ACenterTime,
                           const TFitParameterLists& AFitParameters, double APolarizerEfficiency,
                           double AFlipperEfficiency) {
    if (AList < 0 || AList >= PolarisChannelCount)
        return UndefinedFloat;
    // The magnet cell has its analyzer always in: the analyzer-On channels are not measured.
    if (APolarisKind == PolarisKindMagnetCell && AList % 2 == 0)
        return UndefinedFloat;
    const double p = APolarizerEfficiency;
    const double e = AFlipperEfficiency;
    const double d = PolarisEfficiencyDivisor(p, e);
    if (d == 0.0)
        return UndefinedFloat;
    // An imperfect polarizer and flipper put neutrons of one flipper state into the other: each
    // corrected value mixes the channel with the one of the other flipper state and the same
    // analyzer state.
    const auto measured = [&](std::int32_t channel) {
        return TransValueMeasured(APolarisKind, ACenterTime,
                                  AFitParameters[static_cast<std::size_t>(channel)]);
    };
    double value = UndefinedFloat;
    switch (AList) {
    case 0:
        // The two weights add up to 1 after the division, so equal channels stay unchanged. With p
        // = 0.9, e = 1 and measured values 0.5 (channel 0) and 0.1 (channel 2), d is 0.8 and the
        // result (0.45 - 0.01) / 0.8 = 0.55; case 2 gives (0.09 - 0.05) / 0.8 = 0.05.
        value = (p * measured(0) - (1.0 - p * e) * measured(2)) / d;
        break;
    case 1:
        value = (p * measured(1) - (1.0 - p * e) * measured(3)) / d;
        break;
    case 2:
        value = (p * e * measured(2) - (1.0 - p) * measured(0)) / d;
        break;
    default:
        value = (p * e * measured(3) - (1.0 - p) * measured(1)) / d;
        break;
    }
    // A very small divisor passes the test for exact zero and can still overflow, so infinite and
    // not-a-number results are turned into UndefinedFloat as well.
    return std::isfinite(value) ? value : UndefinedFloat;
}

double TransErrorCorrected(TPolarisKind /*APolarisKind*/, std::int32_t /*AList*/,
                           double /*ACenterTime*/, double /*APolarizerEfficiency*/,
                           double /*AFlipperEfficiency*/) {
    return 0.0;
}

TResultCode FitTransmissions(TPolarisKind APolarisKind, const TFloat1DArrayLists& ATransmissions,
                             const TFloat1DArrayLists& ACenterTimes,
                             TFitParameterLists& AFitParameters, std::int32_t& AFailedChannel) {
    if (APolarisKind == PolarisKindMagnetCell) {
        // The measured transmissions and times are not looked at for this kind; channels 0 and 2
        // get C = 0, for which TransValueMeasured returns UndefinedFloat.
        AFitParameters = MagnetCellParameters;
        return ResultOK;
    }
    // Channels skipped below keep A = B = 0, a transmission of 0 at any time.
    AFitParameters = {};
    for (std::size_t i = 0; i < PolarisChannelCount; ++i) {
        const TFloat1DArray& t = ACenterTimes[i];
        const TFloat1DArray& transmissions = ATransmissions[i];
        const std::size_t n = std::min(t.size(), transmissions.size());
        if (n < 2)
            continue;
        // Two elements mean a single measurement, which cannot give a slope: its value is taken as
        // constant in time, with B left at 0.
        if (n == 2) {
            AFitParameters[i].A = transmissions[1];
            continue;
        }
        TStatisticsXY line;
        for (std::size_t j = 1; j < n; ++j)
            if (line.AddXY(t[j], transmissions[j]) != ResultOK)
                break;
        line.Calculate();
        // Without a line the fit stops at this channel and reports its index. Earlier channels
        // already hold their parameters, later ones are still zero.
        if (!line.ResultCorrelatedExists) {
            AFailedChannel = static_cast<std::int32_t>(i);
            return ResultNotOK;
        }
        AFitParameters[i].A = line.YIntercept;
        AFitParameters[i].B = line.Slope;
    }
    return ResultOK;
}

// Finds the efficiencies at which the corrected On / On and Off / Off values of
// TransValueCorrected become equal. Setting cases 0 and 3 equal cancels d, and solving for p or e
// gives the two quotients below. Each solution keeps the other efficiency at its given value, so
// the two results are not a joint solution. With m = 0.5, 0.1, 0.2, 0.5 and p = e = 1 the
// corrected values already agree, and both results are 1.
TResultCode RecommendedEfficiencies(const TFitParameterLists& AFitParameters,
                                    const TFloatLists& ASampleTimes, double APolarizerEfficiency,
                                    double AFlipperEfficiency, double& ARecommendedPolarizer,
                                    double& ARecommendedFlipper, QString& AZeroDivisor) {
    TFloatLists m{};
    // The straight-line model is used whatever the kind, so the parameters must come from a "Magic
    // Box" fit.
    for (std::size_t i = 0; i < PolarisChannelCount; ++i)
        m[i] = TransValueMeasured(PolarisKindMagicBox, ASampleTimes[i], AFitParameters[i]);
    const double p = APolarizerEfficiency;
    const double e = AFlipperEfficiency;
    const double polarizerDivisor = m[1] - m[0] + e * (m[3] - m[2]);
    if (polarizerDivisor == 0.0) {
        AZeroDivisor = RecommendedPolarizerDivisorText;
        return ResultNotOK;
    }
    // Zero when channels 2 and 3 transmit equally or the polarizer efficiency is 0.
    const double flipperDivisor = p * (m[3] - m[2]);
    if (flipperDivisor == 0.0) {
        AZeroDivisor = RecommendedFlipperDivisorText;
        return ResultNotOK;
    }
    // Both outputs are written only after both divisors have passed, so a failure leaves the
    // caller's values unchanged.
    ARecommendedPolarizer = (m[1] - m[2]) / polarizerDivisor;
    ARecommendedFlipper = (p * (m[0] - m[1]) + m[1] - m[2]) / flipperDivisor;
    return ResultOK;
}
