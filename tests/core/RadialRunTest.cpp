#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "datafiles/MaskFiles.h"
#include "datafiles/ValueFormat.h"
#include "processing/RadialAveraging.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Counts 1 + x + 6 y; around the beam centre (2, 1) with step 1 the whole detector gives ring 0:
// 9, ring 1: 72 / 8, ring 2: 159 / 11, ring 3: 60 / 4 (the cells and their angles are drawn in
// RadialAveragingTest).
double CellNumber(int x, int y) {
    return 1 + x + 6 * y;
}

class RadialRunTest : public RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        GlobalSettings.DetectorCellSize = 8.0;
        Averaging.CalcMode = IntQ;
    }

    // The values of a content line: 0.5 nm, 2 m, beam centre (2, 1), output minimum 2.
    static TRadialIndividualValue Value(std::int32_t minimum = 2) {
        TRadialIndividualValue value;
        value.MinExtensionOut = minimum;
        value.LambdaIn = 0.5;
        value.SDIn = 2.0;
        value.BCXIn = 2.0;
        value.BCYIn = 1.0;
        return value;
    }

    // A mask file whose rows are given from the top row (y = 3) down.
    void UseMask(const QStringList& rows) {
        RunFiles::Write(u"ring.sma"_s,
                        u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n"_s +
                            rows.join(u'\n') + u'\n');
        ASSERT_EQ(Mask.LoadFromFile(u"ring.sma"_s), ResultOK);
    }

    void Run(const TDataFileNames& names, const TRadialIndividualValues& values) {
        RadialCalculation(names, values, Mask, Averaging, Log);
    }

    TIsoPoints Written(const QString& name, TBlockFileHeader& header) const {
        TDataFileName file;
        EXPECT_EQ(SplitDataFileName(name, file), ResultOK);
        TIsoPoints points;
        EXPECT_EQ(LoadIsotropicDataFile(file, header, points), ResultOK) << name.toStdString();
        return points;
    }

    static QString Item(const TBlockFileHeader& header, TBlock block, TItem item) {
        return GetHeaderItemValue(header, block, item);
    }

    // The screen lines other than the files read and written.
    QStringList ErrorLines() const {
        QStringList lines;
        for (const QString& line : Log.ScreenLines())
            if (!line.isEmpty() && !line.startsWith(u"Processing: "_s) &&
                !line.startsWith(u" => Written: "_s) && !line.contains(u"correlation"_s))
                lines << line;
        return lines;
    }

    TRadialAveraging Averaging;
    TAniMaskFile Mask{SizeX, SizeY};
    TExecutionLog Log;
    TRecordingMessages Messages;
    TRecordingProgress Progress;
};

} // namespace

TEST_F(RadialRunTest, FullAveragingWritesAnIsotropicFileWithTheHeaderOfTheMeasurement) {
    WriteRaw(70, 1, CellNumber, 10, u"sample A"_s, u"Temperature=300\n"_s);
    UseMask({u"-----#"_s, u"------"_s, u"------"_s, u"------"_s}); // cell (5, 3), count 24
    Averaging.ResolutionLambda = 0.1;
    Averaging.ResolutionBeam = 0.02;
    Run(Names({{70, 1}}), {Value()});

    TBlockFileHeader header;
    const TIsoPoints points = Written(u"D0000070.002"_s, header);
    const std::array<double, 4> means = {9, 9, 159.0 / 11, (6 + 12 + 18) / 3.0};
    ASSERT_EQ(points.NumberOfPoints, 4);
    for (std::size_t j = 0; j < 4; ++j) {
        const double twoTheta = std::atan((j + 0.5) * 8.0 / 2000.0) * 180.0 / M_PI;
        const double q = 12.566371 * std::sin(twoTheta * M_PI / 360.0) / 0.5;
        EXPECT_NEAR(points.PointsY[j], means[j], 1e-3 * means[j]) << j;
        EXPECT_NEAR(points.PointsX[j], q, 1e-3 * q) << j;
        const double scaler = std::sqrt(std::pow(0.1 / 2.35482, 2) + std::pow(0.02 / twoTheta, 2));
        EXPECT_NEAR(points.PointsXE[j], q * scaler, 1e-3 * q * scaler) << j;
    }
    const double sum = means[0] + means[1] + means[2] + means[3];
    struct TExpected {
        TBlock Block;
        TItem Item;
        QString Value;
    };
    const TExpected expected[] = {
        {FileBlock, FileType, u"SANSDIso"_s},
        {FileBlock, FileContentX, u"Q"_s},
        {FileBlock, FileContentY, u"AvgFull"_s},
        {SetupBlock, SetupLambda, u"0.500"_s},
        {SetupBlock, SetupSD, u"2.000"_s},
        {HistoryBlock, HistoryBeamcenterX, u"2.00"_s},
        {HistoryBlock, HistoryBeamcenterY, u"1.00"_s},
        {HistoryBlock, HistoryTotalSum, FormatItemValue(HistoryTotalSum, sum).trimmed()},
        {HistoryBlock, HistoryRadialSteps, u"1.00"_s},
        {HistoryBlock, HistorySectorWidth, u"180.0"_s},
        {HistoryBlock, HistoryMaskFile, u"ring.sma"_s},
        {SampleBlock, SampleName, u"sample A"_s},
        {SampleBlock, SampleTemperature, u"300"_s},
        {HistoryBlock, HistorySectorCenter, ItemNotFound},
        {FileBlock, FileDataSizeX, ItemNotFound},
        {FileBlock, FileDataSizeY, ItemNotFound},
        {FileBlock, FileFromDate, ItemNotFound},
        {FileBlock, FileToTime, ItemNotFound},
    };
    for (const TExpected& e : expected)
        EXPECT_EQ(Item(header, e.Block, e.Item), e.Value) << int(e.Item);
    EXPECT_TRUE(header[CounterBlock].isEmpty());

    EXPECT_TRUE(Log.ScreenLines().contains(u"Processing: D0000070.001 - sample A"_s));
    EXPECT_TRUE(
        Log.ScreenLines().contains(u" => Written: \"D0000070.002\" - for full averaging"_s));
    EXPECT_EQ(Log.LogList.last(),
              u"*D0000070.001 D0000070.002      0.500  2.000   2.00   1.00   0.0  - sample A"_s);
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    EXPECT_EQ(Progress.Maximum, 1);
    EXPECT_EQ(Progress.Steps, 1);
    EXPECT_EQ(Progress.Closed, 0) << "the caller closes the progress window";
}

TEST_F(RadialRunTest, SectorsTakeTheNextFreeExtensions) {
    // Cell (3, 1), the one of ring 1 at 0 degrees, is invalid in the reduced file.
    WriteAni(71, 1, CellNumber, u"ani"_s, [](int x, int y) { return x == 3 && y == 1; });
    RunFiles::Write(u"D0000071.003"_s, u"taken"_s);
    Averaging.NumberOfSectors = 2;
    Averaging.SectorStart = 0;
    Averaging.SectorIncrement = 180;
    Averaging.SectorWidth = 20;
    Averaging.SectorOpposite = false;
    Averaging.CalcMode = IntCell;
    Run(Names({{71, 1}}), {Value()});

    TBlockFileHeader header;
    const TIsoPoints first = Written(u"D0000071.002"_s, header);
    EXPECT_EQ(first.PointsX, (TFloat1DArray{0.5, 2.5, 3.5})) << "ring 1 had only the invalid cell";
    EXPECT_EQ(first.PointsY, (TFloat1DArray{9, 11, 12}));
    EXPECT_EQ(Item(header, FileBlock, FileContentY), u"AvgSector"_s);
    EXPECT_EQ(Item(header, HistoryBlock, HistorySectorCenter), u"0.0"_s);
    EXPECT_EQ(Item(header, HistoryBlock, HistoryMaskFile), ItemNotFound);
    const TIsoPoints second = Written(u"D0000071.004"_s, header);
    EXPECT_EQ(second.PointsY, (TFloat1DArray{8, 7}));
    EXPECT_EQ(Item(header, HistoryBlock, HistorySectorCenter), u"180.0"_s);
    EXPECT_EQ(Item(header, HistoryBlock, HistorySectorWidth), u"20.0"_s);

    EXPECT_TRUE(
        Log.ScreenLines().contains(u" => Written: \"D0000071.002\" - for sector center   0.0°"_s));
    EXPECT_TRUE(Log.ScreenLines().contains(
        u" => Written: \"D0000071.004\" - for sector center 180.0° - new extension!"_s));
    EXPECT_EQ(Log.LogList.last(),
              u"*D0000071.001 D0000071.004 NEW  0.500  2.000   2.00   1.00 180.0  - ani"_s);

    // A minimum the parser raised marks even a free extension as new.
    TRadialIndividualValue raised = Value(5);
    raised.MinExtensionOutModified = true;
    Averaging.NumberOfSectors = 1;
    Run(Names({{71, 1}}), {raised});
    EXPECT_TRUE(Log.ScreenLines().contains(
        u" => Written: \"D0000071.005\" - for sector center   0.0° - new extension!"_s));
}

TEST_F(RadialRunTest, FailuresAreReportedAndCounted) {
    WriteRaw(81, 1, CellNumber, 10, u"no distance"_s);
    WriteAni(82, 1, CellNumber, u"all invalid"_s, [](int, int) { return true; });
    WriteRaw(83, 1, CellNumber, 10, u"one empty sector"_s);
    WriteRaw(84, 1, CellNumber, 10, u"no extension"_s);
    for (const QString& name : {u"D0000084.998"_s, u"D0000084.999"_s})
        RunFiles::Write(name, u"taken"_s);
    // Sector 0 takes the cells at 0 degrees, sector 1 (99.5 .. 100.5) none.
    Averaging.NumberOfSectors = 2;
    Averaging.SectorIncrement = 100;
    Averaging.SectorWidth = 1;
    Averaging.SectorOpposite = false;
    Averaging.Sin2Psi = TRadialSin2Psi::Horizontal;
    TRadialIndividualValue noDistance = Value();
    noDistance.SDIn = 0.0;
    Run(Names({{80, 1}, {81, 1}, {82, 1}, {83, 1}, {84, 1}}),
        {Value(), noDistance, Value(), Value(), Value(998)});

    const QStringList expected = {
        DataFileLoadErrorText(ResultFileNotFound, RawAniData, u"D0000080.001"_s),
        u"\"D0000081.001\": The wavelength and the sample-detector distance must be greater than 0."_s,
        u" => No unmasked cells available in this data file."_s,
        u" => No unmasked cells available for sector center 100.0°."_s,
        u" => No more extensions available for run 84."_s,
        u"***** 5 errors occured. *****"_s};
    EXPECT_EQ(ErrorLines(), expected);
    // The log, which a command file may keep, names the same failures.
    for (const QString& line : expected)
        EXPECT_TRUE(Log.LogList.contains(u'*' + line)) << line.toStdString();
    // File 83: its sector and the three fit components.
    for (const QString& name :
         {u"D0000083.002"_s, u"D0000083.003"_s, u"D0000083.004"_s, u"D0000083.005"_s})
        EXPECT_TRUE(QFile::exists(WorkPath(name))) << name.toStdString();
    EXPECT_FALSE(Log.LogList.contains(u"*No output data files have been created."_s));
    EXPECT_EQ(Progress.Steps, 5);

    Log.ClearText();
    Run(Names({{80, 1}}), {Value()});
    EXPECT_EQ(Log.LogList.last(), u"*No output data files have been created."_s);
    EXPECT_EQ(Log.ScreenLines().last(), u"***** 1 errors occured. *****"_s);
}

// Outputs that cannot be written (here the work directory is gone) each say which curve they
// are: the full curve and the three fit components of a file all fail under one free name.
TEST_F(RadialRunTest, AFailedWriteNamesTheOutput) {
    struct TEnglishAgain {
        ~TEnglishAgain() {
            GlobalSettings.Language = English;
            UpdateCommonTexts();
        }
    } englishAgain;
    WriteRaw(83, 1, CellNumber, 10, u"in field"_s);
    GlobalSettings.DataDirectoryWork = PathOf(u"gone/"_s);
    const auto failures = [this] { return Log.ScreenLines().filter(u"\"D0000083.002\": "_s); };

    Averaging.Sin2Psi = TRadialSin2Psi::Horizontal;
    Run(Names({{83, 1}}), {Value()});
    const QString failed =
        ResultCodeMessage(ResultCantCreateFile, English, u"D0000083.002"_s) + u" (for "_s;
    const QStringList outputs = {failed + u"full averaging)"_s, failed + u"NUC component)"_s,
                                 failed + u"MAG component)"_s, failed + u"ADD component)"_s};
    EXPECT_EQ(failures(), outputs);
    EXPECT_EQ(Log.ScreenLines().last(), u"***** 4 errors occured. *****"_s);
    for (const QString& line : outputs)
        EXPECT_TRUE(Log.LogList.contains(u'*' + line)) << line.toStdString();

    // A sector, on a German screen; the log stays English.
    GlobalSettings.Language = German;
    UpdateCommonTexts();
    Log.ClearText();
    Averaging.Sin2Psi = TRadialSin2Psi::None;
    Averaging.SectorWidth = 90;
    Run(Names({{83, 1}}), {Value()});
    EXPECT_EQ(failures(),
              QStringList{ResultCodeMessage(ResultCantCreateFile, German, u"D0000083.002"_s) +
                          u" (für Sektormitte   0.0°)"_s});
    EXPECT_TRUE(Log.LogList.contains(u'*' + failed + u"sector center   0.0°)"_s));
}

TEST_F(RadialRunTest, Sin2PsiComponentsWithoutSectors) {
    WriteRaw(90, 1, CellNumber, 10, u"in field"_s);
    Averaging.NumberOfSectors = 0;
    Averaging.Sin2Psi = TRadialSin2Psi::Horizontal;
    Run(Names({{90, 1}}), {Value()});

    // Rings 1 to 3 have more than two cells of different psi; ring 0 only the beam centre.
    const QStringList components = {u"NUC"_s, u"MAG"_s, u"ADD"_s};
    const QStringList contents = {u"FitNuc"_s, u"FitMag"_s, u"FitAdd"_s};
    for (int c = 0; c < 3; ++c) {
        const QString name = QStringLiteral("D0000090.00%1").arg(c + 2);
        TBlockFileHeader header;
        const TIsoPoints points = Written(name, header);
        EXPECT_EQ(points.NumberOfPoints, 3);
        // Also without any sector curve the file is an averaged one.
        EXPECT_EQ(Item(header, FileBlock, FileType), u"SANSDIso"_s);
        EXPECT_EQ(Item(header, FileBlock, FileContentX), u"Q"_s);
        EXPECT_EQ(Item(header, FileBlock, FileContentY), contents[c]);
        EXPECT_EQ(Item(header, FileBlock, FileDataSizeX), ItemNotFound);
        EXPECT_EQ(Item(header, HistoryBlock, HistorySectorWidth), ItemNotFound);
        EXPECT_EQ(Item(header, HistoryBlock, HistoryRadialSteps), u"1.00"_s);
        EXPECT_TRUE(header[CounterBlock].isEmpty());
        // Each output after the first takes an extension above the minimum.
        EXPECT_TRUE(Log.ScreenLines().contains(u" => Written: \""_s + name + u"\" - for "_s +
                                               components[c] + u" component"_s +
                                               (c > 0 ? u" - new extension!"_s : QString())));

        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split(u"\r\n"_s);
        const qsizetype head = lines.indexOf(
            u"*Number of cells used and sin^2(Psi)-fit correlation for each data point:"_s);
        ASSERT_GE(head, 0) << name.toStdString();
        // "*x,N,|r|" per point: the rings hold 8, 11 and 4 cells.
        const QStringList points3 = lines.mid(head + 1, 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList fields = points3[i].mid(1).split(u',');
            ASSERT_EQ(fields.size(), 3) << points3[i].toStdString();
            EXPECT_NEAR(fields[0].toDouble(), points.PointsX[i], 1e-3 * points.PointsX[i]);
            EXPECT_EQ(fields[1].trimmed().toInt(), (std::array{8, 11, 4})[i]);
            EXPECT_GE(fields[2].toDouble(), 0.0);
            EXPECT_LE(fields[2].toDouble(), 1.0);
        }
    }
    EXPECT_EQ(
        Log.LogList.filter(u"*sin^2(Psi) analysis: average correlation coefficient = "_s).size(),
        1);
    EXPECT_TRUE(Log.LogList.last().endsWith(u"   ADD  - in field"_s));

    // Two cells left, in two rings: no ring can be fitted.
    UseMask({u"######"_s, u"######"_s, u"###--#"_s, u"######"_s});
    Log.ClearText();
    Run(Names({{90, 1}}), {Value()});
    EXPECT_EQ(ErrorLines(),
              (QStringList{u" => No unmasked cells available for a \"sin^2(Psi)\" analysis."_s,
                           u"***** 1 errors occured. *****"_s}));
}

TEST_F(RadialRunTest, AbortAfterThisFileAndTooManyRings) {
    WriteRaw(70, 1, CellNumber, 10, u"a"_s);
    WriteRaw(71, 1, CellNumber, 10, u"b"_s);
    Progress.AbortAfterSteps = 1;
    Run(Names({{70, 1}, {71, 1}}), {Value(), Value()});
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000070.002"_s)));
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000071.002"_s)));

    Progress.AbortAfterSteps = -1;
    Averaging.RadialSteps = 1e-4;
    Log.ClearText();
    Run(Names({{71, 1}}), {Value()});
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"A radial stepwidth of 0.0001 cells gives more than 65535 points per curve."_s);
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000071.002"_s)));
    EXPECT_TRUE(Log.LogList.isEmpty());
}

// A run of many sectors on a large detector averages its sectors in several passes, each over the
// geometry of a group of sectors: 360 sectors of 10 degrees and their opposites hold each cell
// twenty times over, more memberships than one geometry may keep. Each sector's curve is the one
// a run of that sector alone writes, at the edges of the groups too.
TEST_F(RadialRunTest, SectorsAveragedInSeveralPassesGiveTheCurvesOfOneSectorRuns) {
    constexpr int Size = 1024;
    const TDetectorGeometry detector{.SizeX = Size, .SizeY = Size, .CellSize = 8.0};
    // The loader reads files of the current detector.
    GlobalSettings.DetectorSizeX = Size;
    GlobalSettings.DetectorSizeY = Size;
    // Sparse counts that differ from cell to cell.
    QString rows;
    long long total = 0;
    for (int y = 0; y < Size; ++y) {
        QStringList row;
        for (int x = 0; x < Size; ++x) {
            const int count = (x * 7 + y * 3) % 11 == 0 ? 1 + (x + 2 * y) % 97 : 0;
            total += count;
            row << QString::number(count);
        }
        rows += row.join(u',') + u'\n';
    }
    RunFiles::Write(
        u"D0000070.001"_s,
        u"%File\nType=SANSDRaw\nDataSizeX=1024\nDataSizeY=1024\n%Sample\nSampleName=big\n"
        "%Counter\nSum=%1\nTime=100\nMoni2=10\n%Counts\n"_s.arg(total) +
            rows);
    const TAniMaskFile mask(Size, Size);
    TRadialIndividualValue value = Value();
    value.BCXIn = 500.5;
    value.BCYIn = 520.25;
    Averaging.RadialSteps = 10;
    Averaging.SectorWidth = 10;
    Averaging.SectorOpposite = true;
    Averaging.SectorIncrement = 1;
    Averaging.NumberOfSectors = 360; // sector s centred on s degrees, written to extension 2 + s
    RadialCalculation(Names({{70, 1}}), {value}, mask, Averaging, detector, NormalizerMoni2, Log);
    ASSERT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();

    const auto curve = [](int extension) {
        TBlockFile file;
        EXPECT_EQ(file.LoadFromFile(Name(70, extension).FullName, FileLocationWork, ReadFull),
                  ResultOK);
        return std::tuple{file.Buffer[CountsBlock],
                          file.ReadItem(HistoryBlock, HistorySectorCenter),
                          file.ReadItem(HistoryBlock, HistoryTotalSum)};
    };
    // The first and last sectors and those around the ends of the passes (the first pass holds
    // 288 sectors, fewer should the memberships of a sector be counted otherwise).
    Averaging.NumberOfSectors = 1;
    const int sectors[] = {0, 1, 143, 144, 145, 239, 240, 287, 288, 359};
    for (std::size_t i = 0; i < std::size(sectors); ++i) {
        const int sector = sectors[i];
        Averaging.SectorStart = sector;
        TRadialIndividualValue alone = value;
        alone.MinExtensionOut = 600 + static_cast<std::int32_t>(i);
        RadialCalculation(Names({{70, 1}}), {alone}, mask, Averaging, detector, NormalizerMoni2,
                          Log);
        const auto [counts, centre, sum] = curve(alone.MinExtensionOut);
        ASSERT_GT(counts.size(), 50) << sector;
        EXPECT_EQ(curve(2 + sector), std::tuple(counts, centre, sum)) << sector;
    }
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
}
