#include "formats/ListmodePreHeader.h"

#include "ForeignFixtures.h"
#include "ListmodeFixtures.h"
#include "TestSupport.h"
#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"
#include "toolbox/MyStrings.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ForeignFixtures;

namespace {

class ListmodePreHeaderTest : public WorkAndReadDirTest {
protected:
    static const TDetectorProperties& R9() { return DetectorTable[DetOKRR9_112]; }

    // The position map packed at the end of a tube line, decoded: one code per channel.
    static std::vector<int> DecodedMap(const QString& tubeLine) {
        QString text;
        EXPECT_EQ(DecompressFromBase64(tubeLine.section(u", "_s, -1), text, 4096), ResultOK);
        std::vector<int> codes;
        for (const QChar c : text)
            codes.push_back(c.unicode());
        return codes;
    }

    // The map as the pre-header packs it: the column, or 255.
    static std::vector<int> Codes(const TInteger1DArray& map) {
        std::vector<int> codes;
        for (const std::int32_t column : map)
            codes.push_back(IsUndefinedInteger(column) ? 255 : column);
        return codes;
    }
};

} // namespace

TEST_F(ListmodePreHeaderTest, GeometryPutsTheActiveLengthOnTheUsedChannels) {
    ASSERT_EQ(R9().TubeLengths.size(), 112u);
    TTubeTables tables;
    MakeGeometryTubeTables(R9(), tables);
    ASSERT_EQ(tables.Map.size(), 112u);
    // Tube 0 is row 111, 600 mm long: from 200 mm in steps of 0.625 mm.
    EXPECT_EQ(tables.TrueY[0], 111);
    EXPECT_EQ(tables.Start[0], 200.0);
    EXPECT_EQ(tables.Step[0], 0.625);
    EXPECT_EQ(tables.Map[0][0], 24);   // 200 mm / 8.3 mm = 24.096
    EXPECT_EQ(tables.Map[0][959], 96); // 799.375 mm
    for (int k = 960; k < 1024; ++k)
        ASSERT_TRUE(IsUndefinedInteger(tables.Map[0][k])) << k;
    // Tube 61 is row 50, 1000 mm long: its last used channel at 998.958 mm would be column 120.
    EXPECT_EQ(tables.TrueY[61], 50);
    EXPECT_EQ(tables.Start[61], 0.0);
    EXPECT_EQ(tables.Map[61][0], 0);
    EXPECT_EQ(tables.Map[61][952], 119); // 991.67 mm
    EXPECT_TRUE(IsUndefinedInteger(tables.Map[61][953]));
    EXPECT_TRUE(IsUndefinedInteger(tables.Map[61][959]));
    EXPECT_EQ(tables.TrueY[111], 0);

    // Positions outside the tube's active length map nowhere.
    TTubeTables shifted = tables;
    shifted.Start[0] = 150.0;
    MakeTubePixelMap(shifted.Map, shifted.TrueY, shifted.Step, shifted.Start, 0, R9());
    EXPECT_TRUE(IsUndefinedInteger(shifted.Map[0][0])); // 150 mm < 200 mm
    EXPECT_EQ(shifted.Map[0][80], 24);                  // 200 mm
    EXPECT_EQ(shifted.Map[0][959], 90);                 // 749.375 mm
}

TEST_F(ListmodePreHeaderTest, PreHeaderLinesAndFile) {
    TTubeTables tables;
    MakeGeometryTubeTables(R9(), tables);
    QStringList lines;
    ASSERT_EQ(MakePreHeaderLines(tables.Start, tables.TrueY, tables.Map, tables.Step, lines),
              ResultOK);
    ASSERT_EQ(lines.size(), 8 + 112);
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{u"Type=OKR-R9-Listmode"_s, u"Version=1"_s, u"SizeX=1024"_s,
                           u"SizeY=112"_s, u""_s,
                           u"* TrueY (0..111), MCPD8 (0..1), ModID (0..6), SlotID (0..7), "
                           u"Start(mm), Step(mm/pixel), MIME-String"_s}));
    EXPECT_EQ(lines.mid(118), (QStringList{u""_s, u"EndOfPreHeader"_s}));
    // Prefixes of nine characters, readout addresses and the fields in their widths.
    const std::vector<std::pair<int, QString>> prefixes = {
        {0, u"Tube0=   111, 0, 0, 0, 200.00000000, 0.62500000, "_s},
        {7, u"Tube7=   104, 0, 0, 7, 200.00000000, 0.62500000, "_s},
        {17, u"Tube17=   94, 0, 2, 1,  75.00000000, 0.88541667, "_s},
        {55, u"Tube55=   56, 0, 6, 7,   0.00000000, 1.04166667, "_s},
        {56, u"Tube56=   55, 1, 0, 0,   0.00000000, 1.04166667, "_s},
        {107, u"Tube107=   4, 1, 6, 3, 200.00000000, 0.62500000, "_s},
        {111, u"Tube111=   0, 1, 6, 7, 200.00000000, 0.62500000, "_s},
    };
    for (const auto& [tube, prefix] : prefixes) {
        const QString& line = lines[6 + tube];
        EXPECT_TRUE(line.startsWith(prefix)) << line.left(60).toStdString();
        // The maps are compared decoded: zlib builds may pack the same text differently.
        EXPECT_EQ(DecodedMap(line), Codes(tables.Map[tube])) << tube;
    }

    ASSERT_EQ(WritePreHeaderFile(u"PreHeaderFromGeometry.txt"_s, tables.Start, tables.TrueY,
                                 tables.Map, tables.Step),
              ResultOK);
    QFile file(PathOf(u"PreHeaderFromGeometry.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());

    // The name of an edit names a file of the work directory and nothing else.
    EXPECT_EQ(
        WritePreHeaderFile(u"../escape.txt"_s, tables.Start, tables.TrueY, tables.Map, tables.Step),
        ResultCantCreateFileName);
    tables.Map[3].pop_back();
    EXPECT_EQ(MakePreHeaderLines(tables.Start, tables.TrueY, tables.Map, tables.Step, lines),
              ResultOutOfRange);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ListmodePreHeaderTest, SlitMeasurementGivesStartAndStep) {
    TTubeTables tables;
    ASSERT_EQ(MakeSlitTubeTables(SlitLines(112), R9(), tables), ResultOK);
    // Position channel = -12.5 + 0.96 · position: channel 0 at 13.02 mm, 1.0417 mm per channel.
    EXPECT_DOUBLE_EQ(tables.Start[0], 12.5 / 0.96);
    EXPECT_DOUBLE_EQ(tables.Step[0], 1 / 0.96);
    EXPECT_EQ(tables.TrueY[0], 111);
    EXPECT_TRUE(IsUndefinedInteger(tables.Map[0][0])); // 13 mm lies outside 200 .. 800 mm
    EXPECT_EQ(tables.Map[0][500], 64);                 // 533.85 mm

    struct TCase {
        const char* Name;
        QStringList Lines;
    };
    QStringList fiveWords = SlitLines(112);
    fiveWords[40] = u"40, -12.5, 0.01, 0.96, 0.0001"_s;
    QStringList noNumber = SlitLines(112);
    noNumber[40] = SlitLine(40, u"a"_s, u"0.96"_s);
    QStringList zeroSlope = SlitLines(112);
    zeroSlope[40] = SlitLine(40, u"-12.5"_s, u"0"_s);
    QStringList infinite = SlitLines(112);
    infinite[40] = SlitLine(40, u"1e308"_s, u"1e-10"_s);
    const std::vector<TCase> cases = {
        {"111 lines", SlitLines(111)}, {"113 lines", SlitLines(113)},
        {"five words", fiveWords},     {"a no number", noNumber},
        {"b = 0", zeroSlope},          {"start not finite", infinite},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MakeSlitTubeTables(c.Lines, R9(), tables), ResultFileErrorInContent);
        EXPECT_TRUE(tables.Map.empty());
    }

    WriteFile(u"SlitData.txt"_s, (SlitLines(112).join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    ASSERT_EQ(LoadSlitTubeTables(u"SlitData.txt"_s, R9(), tables), ResultOK);
    EXPECT_EQ(tables.Map[0][500], 64);
    EXPECT_EQ(LoadSlitTubeTables(u"Missing.txt"_s, R9(), tables), ResultCantReadFile);
    EXPECT_EQ(LoadSlitTubeTables(u"../SlitData.txt"_s, R9(), tables), ResultCantCreateFileName);
    EXPECT_TRUE(tables.Map.empty());
}

// The pre-header written from the geometry, followed by the acquisition's data, is an .md2 file
// whose neutrons land in the cells of the geometry's maps.
TEST_F(ListmodePreHeaderTest, GeometryPreHeaderImportsWithListmodeEvents) {
    using namespace ListmodeFixtures;
    TTubeTables tables;
    MakeGeometryTubeTables(R9(), tables);
    ASSERT_EQ(
        WritePreHeaderFile(u"M0001234.md2"_s, tables.Start, tables.TrueY, tables.Map, tables.Step),
        ResultOK);
    // Tube t of module t div 56 has the module ID (t mod 56) div 8 and the slot t mod 8.
    const auto neutron = [](int tube, int position, int stamp) {
        return MesytecNeutron(tube % 56 / 8, tube % 8, position, 100, stamp);
    };
    const QByteArray data =
        MesytecData({MesytecBuffer(0, 1, 0, {neutron(0, 0, 10)}),
                     MesytecBuffer(1, 1, 0,
                                   {neutron(56, 480, 20), neutron(61, 952, 30),
                                    neutron(56, 959, 40),      // column 120: outside the detector
                                    neutron(111, 960, 50)})}); // beyond the used channels
    QFile file(PathOf(u"M0001234.md2"_s));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(data), data.size());
    file.close();

    TDataFile imported;
    ASSERT_EQ(imported.ImportFromWTLMesydaq2LM(u"M0001234.md2"_s, ChannelDefsOfWidths({1'000'000}),
                                               0, std::numeric_limits<std::int32_t>::max(), 0.0, 0,
                                               LargestInt64, 0, 0),
              ResultOK);
    const TInteger2DBlock& cells = imported.Channels[0].ChannelDetector;
    EXPECT_EQ(cells[111][24], 1); // tube 0: row 111, 200 mm
    EXPECT_EQ(cells[55][60], 1);  // tube 56: row 55, 500 mm
    EXPECT_EQ(cells[50][119], 1); // tube 61: row 50, 991.67 mm
    EXPECT_EQ(imported.Channels[0].ChannelSum, 3);
    EXPECT_EQ(imported.EventsInvalidAddress, 2);
    EXPECT_EQ(imported.MapTableY[56], 55);
}
