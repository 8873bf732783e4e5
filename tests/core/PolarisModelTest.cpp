#include "processing/PolarisModel.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One group of one file per element, with these FromTime / ToTime pairs.
struct TTimedGroup {
    TTableContent Table;
    std::vector<TDataFileNames> List{1};
};

TTimedGroup Timed(std::initializer_list<std::tuple<int, QString, QString>> files) {
    TTimedGroup group;
    for (const auto& [run, from, to] : files) {
        const TDataFileName name = Name(run, 1);
        group.Table.FileNames.push_back(name);
        TBlockFileHeader header;
        if (!from.isEmpty())
            header[FileBlock] << u"FromTime="_s + from;
        if (!to.isEmpty())
            header[FileBlock] << u"ToTime="_s + to;
        group.Table.FileHeaders.push_back(header);
        group.List.push_back({name});
    }
    return group;
}

constexpr double Day = 86400.0;
// Centre times are whole milliseconds.
constexpr double Exact = 1e-9;

} // namespace

TEST(PolarisModel, GroupOffsetsAndCentreTimesFromTheReferenceFileOverMidnight) {
    TTimedGroup trans[4] = {
        Timed({{20, u"10:00:00"_s, u"10:10:00"_s}, {24, u"10:20:00"_s, u"10:30:00"_s}}),
        // Across midnight: the mean of 23:50 to 00:10 is 24:00, and the next file is counted
        // forward from there.
        Timed({{21, u"23:50:00"_s, u"00:10:00"_s}, {25, u"00:20:00"_s, u"00:40:00"_s}}),
        Timed({{22, u"11:00:00"_s, u"11:20:00"_s}}),
        Timed({}),
    };
    // Run 20 is the lowest run of the first files; the last group that starts with it holds
    // the reference, 12:05.
    TTimedGroup ani[4] = {Timed({{30, u"12:30:00"_s, u"12:40:00"_s}}), Timed({}),
                          Timed({{20, u"12:00:00"_s, u"12:10:00"_s}}), Timed({})};
    TTableContentLists transTables, aniTables;
    TSampleUsedFileNamesLists transLists, aniLists;
    for (std::size_t i = 0; i < 4; ++i) {
        transTables[i] = trans[i].Table;
        aniTables[i] = ani[i].Table;
        transLists[i] = trans[i].List;
        aniLists[i] = ani[i].List;
    }
    TFloatLists transOffsets{}, aniOffsets{};
    QString file;
    ASSERT_EQ(CalculateGroupTimeOffsets(transTables, aniTables, transOffsets, aniOffsets, file),
              ResultOK);
    // Group means before the reference's are taken a day later.
    EXPECT_NEAR(transOffsets[0] * Day, 22 * 3600.0, 1e-6);
    EXPECT_NEAR(transOffsets[1] * Day, 11 * 3600.0 + 55 * 60.0, 1e-6);
    EXPECT_NEAR(transOffsets[2] * Day, 23 * 3600.0 + 5 * 60.0, 1e-6);
    EXPECT_EQ(transOffsets[3], 0.0);
    EXPECT_NEAR(aniOffsets[0] * Day, 30 * 60.0, 1e-6);
    EXPECT_EQ(aniOffsets[2], 0.0);

    TFloat1DArrayLists transTimes, aniTimes;
    ASSERT_EQ(CalculateCenterTimes(transTimes, transLists, transTables, transOffsets, file),
              ResultOK);
    ASSERT_EQ(CalculateCenterTimes(aniTimes, aniLists, aniTables, aniOffsets, file), ResultOK);
    const auto expectTimes = [](const TFloat1DArray& actual, std::vector<double> expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_NEAR(actual[j], expected[j], Exact) << j;
    };
    // The first file of each channel has its group's offset.
    expectTimes(transTimes[0], {0, 79200, 80400});
    expectTimes(transTimes[1], {0, 42900, 44700});
    expectTimes(transTimes[2], {0, 83100});
    EXPECT_TRUE(transTimes[3].empty());
    expectTimes(aniTimes[0], {0, 1800});
    expectTimes(aniTimes[2], {0, 0}); // the reference itself

    // A time that cannot be read names its file: the reference's own, else the group's first.
    aniTables[2].FileHeaders[0][FileBlock] = QStringList{u"FromTime=12:00:00"_s};
    EXPECT_EQ(CalculateGroupTimeOffsets(transTables, aniTables, transOffsets, aniOffsets, file),
              ResultNoTimeInformation);
    EXPECT_EQ(file, u"D0000020.001"_s);
    aniTables[2] = ani[2].Table;
    transTables[2].FileHeaders[0][FileBlock] = QStringList{u"FromTime=11:00:00"_s, u"ToTime=x"_s};
    EXPECT_EQ(CalculateGroupTimeOffsets(transTables, aniTables, transOffsets, aniOffsets, file),
              ResultNoTimeInformation);
    EXPECT_EQ(file, u"D0000022.001"_s);
    transTables[1].FileHeaders[1][FileBlock].clear();
    EXPECT_EQ(CalculateCenterTimes(transTimes, transLists, transTables, transOffsets, file),
              ResultNoTimeInformation);
    EXPECT_EQ(file, u"D0000025.001"_s);
}

TEST(PolarisModel, TimeFitsOfTheTransmissions) {
    const TFloat1DArrayLists transmissions = {TFloat1DArray{0, 0.5, 0.6, 0.7},
                                              TFloat1DArray{0, 0.42}, TFloat1DArray{0, 0.3, 0.35},
                                              TFloat1DArray{}};
    TFloat1DArrayLists times = {TFloat1DArray{0, 0, 100, 200}, TFloat1DArray{0, 5000},
                                TFloat1DArray{0, 10, 20}, TFloat1DArray{}};
    TFitParameterLists fits;
    std::int32_t failed = -1;
    ASSERT_EQ(FitTransmissions(PolarisKindMagicBox, transmissions, times, fits, failed), ResultOK);
    EXPECT_NEAR(fits[0].A, 0.5, 1e-12);
    EXPECT_NEAR(fits[0].B, 0.001, 1e-12);
    // One transmission file: a transmission constant in time.
    EXPECT_EQ(fits[1].A, 0.42);
    EXPECT_EQ(fits[1].B, 0.0);
    EXPECT_EQ(TransValueMeasured(PolarisKindMagicBox, 99999, fits[1]), 0.42);
    EXPECT_NEAR(TransValueMeasured(PolarisKindMagicBox, 300, fits[0]), 0.8, 1e-12);

    // Two files measured at the same time leave no line.
    times[2] = {0, 10, 10};
    EXPECT_EQ(FitTransmissions(PolarisKindMagicBox, transmissions, times, fits, failed),
              ResultNotOK);
    EXPECT_EQ(failed, 2);

    // The magnet cell's decay is fixed.
    ASSERT_EQ(FitTransmissions(PolarisKindMagnetCell, transmissions, times, fits, failed),
              ResultOK);
    EXPECT_DOUBLE_EQ(TransValueMeasured(PolarisKindMagnetCell, 0, fits[1]), 0.14154 - 0.06478);
    EXPECT_DOUBLE_EQ(TransValueMeasured(PolarisKindMagnetCell, 5191.23863, fits[3]),
                     0.13399 + 0.12689 * std::exp(-1.0));
}

TEST(PolarisModel, CorrectedTransmissions) {
    // T0 = 0.4 + 0.001 t, T1 = 0.4, T2 = 0.3, T3 = 0.2; at t = 100 T0 is 0.5.
    const TFitParameterLists fits = {{{0.4, 0.001, 0}, {0.4, 0, 0}, {0.3, 0, 0}, {0.2, 0, 0}}};
    const double measured[] = {0.5, 0.4, 0.3, 0.2};
    // p = e = 1: a perfect polarizer and flipper change nothing.
    for (std::int32_t channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(TransValueCorrected(PolarisKindMagicBox, channel, 100, fits, 1, 1),
                    measured[channel], 1e-12)
            << channel;
    // p = 0.9, e = 0.8: D = 0.62, 1 - p·e = 0.28, 1 - p = 0.1.
    const double expected[] = {(0.45 - 0.28 * 0.3) / 0.62, (0.36 - 0.28 * 0.2) / 0.62,
                               (0.72 * 0.3 - 0.1 * 0.5) / 0.62, (0.72 * 0.2 - 0.1 * 0.4) / 0.62};
    for (std::int32_t channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(TransValueCorrected(PolarisKindMagicBox, channel, 100, fits, 0.9, 0.8),
                    expected[channel], 1e-12)
            << channel;
    EXPECT_EQ(TransErrorCorrected(PolarisKindMagicBox, 0, 100, 0.9, 0.8), 0.0);

    // p = 1 / (1 + e): no correction exists.
    EXPECT_EQ(PolarisEfficiencyDivisor(0.5, 1.0), 0.0);
    EXPECT_EQ(TransValueCorrected(PolarisKindMagicBox, 1, 100, fits, 0.5, 1.0), UndefinedFloat);

    // The magnet cell measures only the analyzer-Off channels.
    TFitParameterLists magnet;
    std::int32_t failed = -1;
    ASSERT_EQ(FitTransmissions(PolarisKindMagnetCell, {}, {}, magnet, failed), ResultOK);
    EXPECT_NEAR(TransValueCorrected(PolarisKindMagnetCell, 1, 0, magnet, 0.9, 0.8),
                (0.9 * 0.07676 - (1 - 0.9 * 0.8) * 0.26088) / 0.62, 1e-12);
    EXPECT_EQ(TransValueCorrected(PolarisKindMagnetCell, 0, 0, magnet, 0.9, 0.8), UndefinedFloat);
    EXPECT_EQ(TransValueCorrected(PolarisKindMagnetCell, 2, 0, magnet, 0.9, 0.8), UndefinedFloat);
}

TEST(PolarisModel, RecommendedEfficiencies) {
    // Each channel at the time of its first sample file: M = 0.5, 0.4, 0.3, 0.2 at t = 100, 0,
    // 0, 0.
    const TFitParameterLists fits = {{{0.4, 0.001, 0}, {0.4, 0, 0}, {0.3, 0, 0}, {0.2, 0, 0}}};
    const TFloatLists times = {100, 0, 0, 0};
    double p = 0, e = 0;
    QString divisor;
    ASSERT_EQ(RecommendedEfficiencies(fits, times, 0.9, 0.8, p, e, divisor), ResultOK);
    EXPECT_NEAR(p, (0.4 - 0.3) / (0.4 - 0.5 + 0.8 * (0.2 - 0.3)), 1e-12);
    EXPECT_NEAR(e, (0.9 * (0.5 - 0.4) + 0.4 - 0.3) / (0.9 * (0.2 - 0.3)), 1e-12);

    // Each zero denominator is named.
    const struct {
        TFitParameterLists Fits;
        double FlipperEfficiency;
        QString Divisor;
    } zeros[] = {
        {{{{0.75, 0, 0}, {0.5, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}}}, 1.0, u"M1 - M0 + e*(M3 - M2)"_s},
        {{{{0.75, 0, 0}, {0.5, 0, 0}, {0.25, 0, 0}, {0.25, 0, 0}}}, 0.8, u"p*(M3 - M2)"_s},
    };
    for (const auto& zero : zeros) {
        EXPECT_EQ(
            RecommendedEfficiencies(zero.Fits, times, 0.9, zero.FlipperEfficiency, p, e, divisor),
            ResultNotOK);
        EXPECT_EQ(divisor, zero.Divisor);
    }
}
