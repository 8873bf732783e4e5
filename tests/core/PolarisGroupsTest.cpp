/*
 * Checks how polarisation data files are sorted into channel groups and when the groups suffice
 * for an evaluation to start. The sort rule is tested on headers built in memory, the sorting and
 * the loading on small files written into a run directory, and the start rule on groups that hold
 * nothing but file names. Results come back through the TPolarisGroups object passed in, the
 * returned rejection texts, and recorders for progress and messages. The expected texts depend on
 * the global language setting, so tests that compare them rely on it being English.
 */
#include "processing/PolarisGroups.h"

#include "PolarisFiles.h"
#include "TestSupport.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// The header of a file with the three items that sort it; an empty value leaves the item out.
TBlockFileHeader SortHeader(const QString& flipper, const QString& ieee1, const QString& beamstop) {
    TBlockFileHeader header;
    if (!flipper.isEmpty())
        header[SampleBlock] << u"Fl1Setting="_s + flipper;
    if (!ieee1.isEmpty())
        header[SampleBlock] << u"IEEE1="_s + ieee1;
    if (!beamstop.isEmpty())
        header[SetupBlock] << u"BeamstopY="_s + beamstop;
    return header;
}

// Fixture for the tests that need real files, which WritePolaris and Write put down before the
// groups are sorted or loaded.
class PolarisGroupsTest : public RunDirTest {
protected:
    // Reduces a group to its run numbers in stored order, so a comparison checks the order as well
    // as the membership. Extensions are left out, which is enough here because each file has
    // extension 1.
    static QStringList Runs(const TTableContent& group) {
        QStringList runs;
        for (const TDataFileName& name : group.FileNames)
            runs << QString::number(name.Run);
        return runs;
    }
};

} // namespace

TEST(PolarisSortRule, ChannelAndTransmissionFromTheHeader) {
    ResetProgramState();
    const QString missing = u"\"D0000001.001\": Missing information for "_s;
    struct TCase {
        QString Flipper, Ieee1, Beamstop;
        TPolarisKind Kind;
        TPolarisSortTransAni Rule;
        // No channel means the file is rejected; Transmission is then just a filler in the table
        // and is not compared.
        std::optional<std::int32_t> Channel;
        bool Transmission;
        QString Rejection;
    };
    const TPolarisKind box = PolarisKindMagicBox;
    const TPolarisKind cell = PolarisKindMagnetCell;
    const TPolarisSortTransAni wtl = PolarisSortTransAniWTL;
    const TPolarisSortTransAni ill = PolarisSortTransAniILLD22;
    // The channel counts 2 for flipper "0" plus 1 for analyzer Off: flipper 0 with IEEE1 1 gives
    // 2, and 0 with 0 gives 3. With the analyzer fixed to Off, the magnet cell can reach only
    // channels 1 and 3.
    const TCase cases[] = {
        // The analyzer: IEEE1 under the "Magic Box", always Off in the magnet cell.
        {u"1"_s, u"1"_s, u"50"_s, box, wtl, 0, true, {}},
        {u"1"_s, u"0"_s, u"50"_s, box, wtl, 1, true, {}},
        {u"0"_s, u"1"_s, u"50"_s, box, wtl, 2, true, {}},
        {u"0"_s, u"0"_s, u"50"_s, box, wtl, 3, true, {}},
        {u"1"_s, u"0.5"_s, u"50"_s, box, wtl, std::nullopt, false, missing + u"analyzer"_s},
        {u"1"_s, u""_s, u"50"_s, box, wtl, std::nullopt, false, missing + u"analyzer"_s},
        {u"1"_s, u"0.5"_s, u"50"_s, cell, wtl, 1, true, {}},
        {u"0"_s, u""_s, u"50"_s, cell, wtl, 3, true, {}},
        {u"1"_s, u"1"_s, u"50"_s, cell, wtl, 1, true, {}},
        // The beam stop: transmission at 40 and above, or at -10 and below.
        {u"1"_s, u"1"_s, u"40"_s, box, wtl, 0, true, {}},
        {u"1"_s, u"1"_s, u"39.9"_s, box, wtl, 0, false, {}},
        {u"1"_s, u"1"_s, u"40"_s, box, ill, 0, false, {}},
        {u"1"_s, u"1"_s, u"-10"_s, box, ill, 0, true, {}},
        {u"1"_s, u"1"_s, u"-9.9"_s, box, ill, 0, false, {}},
        {u"1"_s, u"1"_s, u"-10"_s, box, wtl, 0, false, {}},
        {u"1"_s, u"1"_s, u""_s, box, wtl, std::nullopt, false,
         missing + u"transmission/sample identification"_s},
        {u"1"_s, u"1"_s, u"high"_s, box, ill, std::nullopt, false,
         missing + u"transmission/sample identification"_s},
        // Every piece missing, named in order without a separator at the end.
        {u""_s, u""_s, u""_s, box, wtl, std::nullopt, false,
         missing + u"flipper, analyzer, transmission/sample identification"_s},
        {u""_s, u""_s, u""_s, cell, ill, std::nullopt, false,
         missing + u"flipper, transmission/sample identification"_s},
    };
    for (const TCase& c : cases) {
        const TPolarisSortResult result = PolarisSortRule(
            SortHeader(c.Flipper, c.Ieee1, c.Beamstop), u"D0000001.001"_s, c.Kind, c.Rule);
        const std::string what = (c.Flipper + u'/' + c.Ieee1 + u'/' + c.Beamstop).toStdString() +
                                 " kind " + std::to_string(c.Kind) + " rule " +
                                 std::to_string(c.Rule);
        EXPECT_EQ(result.Channel, c.Channel) << what;
        if (c.Channel) {
            EXPECT_EQ(result.Transmission, c.Transmission) << what;
        }
        EXPECT_EQ(result.RejectionText, c.Rejection) << what;
    }

    // The language is global state, so it has to go back to English below, or later tests in the
    // same process would compare against German texts.
    GlobalSettings.Language = German;
    EXPECT_EQ(PolarisSortRule(SortHeader({}, {}, {}), u"D0000001.001"_s, box, wtl).RejectionText,
              u"\"D0000001.001\": Fehlende Information für Flipper, Analysator, "
              u"Transmission/Proben-Zuordnung"_s);
    GlobalSettings.Language = English;
}

// The loop writes the transmissions as runs 1 to 4 and the samples as runs 5 to 8, both in channel
// order. Beam stop 45 lies above the limit of 40 and 0 below it; channel 2, for example, becomes
// runs 3 and 7.
TEST_F(PolarisGroupsTest, SortingFillsTheChannelGroupsAndListsTheRejectedFiles) {
    // Runs 1 .. 8: each channel once as transmission and once as sample; 9 lacks its analyzer,
    // 10 is no 2-D data file.
    for (int channel = 0; channel < 4; ++channel)
        for (const bool transmission : {true, false})
            WritePolaris({.Run = 1 + channel + (transmission ? 0 : 4),
                          .Flipper = channel < 2 ? u"1"_s : u"0"_s,
                          .Analyzer = channel % 2 == 0 ? u"1"_s : u"0"_s,
                          .BeamstopY = transmission ? u"45"_s : u"0"_s});
    // The default flipper and beam stop stay valid, so the analyzer is the one piece the rejection
    // may name.
    WritePolaris({.Run = 9, .Analyzer = u""_s});
    // Written by hand because WritePolaris produces only the raw and the anisotropic type, both of
    // which the sorting accepts.
    Write(u"D0000010.001"_s, u"%File\nType=SANSDIso\n%Counts\n1 2 3\n"_s);
    // A second sample for channel 3, placed after the two rejected files: it shows that a
    // rejection does not end the sorting and that a group can take several files.
    WritePolaris({.Run = 11, .Flipper = u"0"_s, .Analyzer = u"0"_s, .BeamstopY = u"0"_s});

    TPolarisGroups groups;
    // Run 12 is not among the available files, so it can only still be there at the end if the
    // sorting leaves this group alone.
    groups.TransCorrections[1].FileNames = Names({{12, 1}});
    groups.AniSamples[0].FileNames = Names({{99, 1}}); // emptied first
    TRecordingProgress progress;
    const TDataFileNames available = Names(
        {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}});
    // The second pass starts from filled groups; without emptying them first, each run would
    // appear twice.
    for (int pass = 0; pass < 2; ++pass) {
        const QStringList rejected =
            SortPolarisFiles(available, PolarisKindMagicBox, PolarisSortTransAniWTL, groups);
        EXPECT_EQ(rejected,
                  (QStringList{u"\"D0000009.001\": Missing information for analyzer"_s,
                               u"\"D0000010.001\": Not a raw data or anisotropic data file."_s}));
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(Runs(groups.TransSamples[channel]), QStringList{QString::number(1 + channel)})
                << pass;
            const QStringList samples = channel == 3 ? QStringList{u"8"_s, u"11"_s}
                                                     : QStringList{QString::number(5 + channel)};
            EXPECT_EQ(Runs(groups.AniSamples[channel]), samples) << pass;
        }
    }
    EXPECT_EQ(Runs(groups.TransCorrections[1]), QStringList{u"12"_s}) << "never sorted";
    // Both passes handle 11 files, yet maximum and steps read 11, so they describe the last pass,
    // while the count of closings adds up over both.
    EXPECT_EQ(progress.Maximum, 11);
    EXPECT_EQ(progress.Steps, 11);
    EXPECT_EQ(progress.Closed, 2);

    // "Abort after this file" ends the sorting after the file in hand.
    progress.AbortAfterSteps = 2;
    (void)SortPolarisFiles(available, PolarisKindMagicBox, PolarisSortTransAniWTL, groups);
    // Runs 1 and 2 are sorted before the abort takes effect.
    EXPECT_EQ(Runs(groups.TransSamples[0]), QStringList{u"1"_s});
    EXPECT_EQ(Runs(groups.TransSamples[1]), QStringList{u"2"_s});
    // Run 3 was here after the earlier passes. The group is empty now because the groups are
    // cleared before the first file, so an aborted sort leaves a partial result rather than the
    // old one.
    EXPECT_TRUE(groups.TransSamples[2].FileNames.empty());
}

TEST_F(PolarisGroupsTest, GroupsKeepOneHeaderSlotPerFile) {
    WritePolaris({.Run = 1, .SampleName = u"first"_s});
    WritePolaris({.Run = 3, .SampleName = u"third"_s});
    TRecordingMessages messages;
    TTableContent group;
    QStringList unreadable;
    // Run 2 was never written. Loading still succeeds: the absent file is reported in a message,
    // not in the list of unreadable files.
    ASSERT_EQ(LoadGroup(Names({{1, 1}, {2, 1}, {3, 1}}), group, unreadable), ResultOK);
    EXPECT_EQ(Runs(group), (QStringList{u"1"_s, u"3"_s})) << "the loader dropped run 2";
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Details.size(), 1);
    ASSERT_EQ(group.FileHeaders.size(), 2u);
    // Slot 1 belongs to run 3, since the headers follow the shortened name list and not the
    // requested one.
    EXPECT_EQ(GetHeaderItemValue(group.FileHeaders[1], SampleBlock, SampleName), u"third"_s);
    EXPECT_TRUE(unreadable.isEmpty());

    // A file gone since the list was made keeps an empty slot, so names and headers stay
    // parallel, and is named.
    ASSERT_TRUE(QFile::remove(WorkPath(u"D0000001.001"_s)));
    unreadable = ReadGroupHeaders(group);
    ASSERT_EQ(group.FileHeaders.size(), 2u);
    EXPECT_EQ(GetHeaderItemValue(group.FileHeaders[0], SampleBlock, SampleName), ItemNotFound);
    EXPECT_EQ(GetHeaderItemValue(group.FileHeaders[1], SampleBlock, SampleName), u"third"_s);
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].startsWith(u"\"D0000001.001\""_s)) << unreadable[0].toStdString();
}

TEST(PolarisStartRule, GroupsEachKindNeeds) {
    ResetProgramState();
    TPolarisGroups groups;
    // Starts from empty groups and gives each listed group one file whose run is the group number.
    // Group numbers run from 1 to 10; others yield a null pointer, which this helper would
    // dereference.
    const auto fill = [&groups](std::initializer_list<std::int32_t> numbers) {
        groups = {};
        for (const std::int32_t number : numbers)
            groups.Group(number)->FileNames = Names({{number, 1}});
    };
    struct TCase {
        std::initializer_list<std::int32_t> Filled;
        std::optional<std::int32_t> MagicBoxMissing;
        std::optional<std::int32_t> MagnetCellMissing;
    };
    // The lowest missing number is reported: with 2, 4, 6 and 8 filled, the "Magic Box" names 3
    // although 10 is missing too. The magnet cell does without 3, 5, 7 and 9, the groups with the
    // analyzer On, and so names 10.
    const TCase cases[] = {
        {{2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt, std::nullopt}, // no cadmium needed
        {{1, 3, 4, 5, 6, 7, 8, 9, 10}, EmptyGroup, EmptyGroup},
        {{2, 4, 6, 8, 10}, 3, std::nullopt},
        {{2, 4, 6, 8}, 3, 10},
        {{2, 3, 4, 5, 6, 7, 8, 9}, 10, 10},
        {{2, 3, 5, 6, 7, 8, 9, 10}, 4, 4},
    };
    for (const TCase& c : cases) {
        fill(c.Filled);
        EXPECT_EQ(FirstMissingGroup(PolarisKindMagicBox, groups), c.MagicBoxMissing);
        EXPECT_EQ(FirstMissingGroup(PolarisKindMagnetCell, groups), c.MagnetCellMissing);
        // Starting is allowed exactly when no group is missing.
        EXPECT_EQ(PolarisStartAllowed(PolarisKindMagicBox, groups), !c.MagicBoxMissing);
    }
    EXPECT_EQ(PolarisGroupName(EmptyGroup), u"Empty"_s);
    EXPECT_EQ(PolarisGroupName(5), u"Transmission Off / On"_s);
    EXPECT_EQ(PolarisGroupName(10), u"Sample Off / Off"_s);
    // Just outside either end of the range there is no group, so callers have to check the
    // pointer.
    EXPECT_EQ(groups.Group(0), nullptr);
    EXPECT_EQ(groups.Group(11), nullptr);
}
