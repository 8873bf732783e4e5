/*
 * Runs the command file code for two kinds of reduction, sample and transmission, from input
 * tables to text on disk and back. The writing path is check, emit, save: a check function fills a
 * result struct, an emit function turns accepted tables into a TCommandFile, and the saved text is
 * compared line by line. The reading path loads such a file, or hand-written lines, and passes the
 * commands to a reader that fills name lists and values. Messages meant for the user land in a
 * recorder, so tests can count them and compare their text. The detector size, dead time and
 * normalizer are global settings, fixed before each test because the expected texts depend on
 * them.
 */
#include "processing/ComFileContent.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared ground of all tests here: fixed settings, builders for table rows and command files, and
// one entry point for both sample readers. GoogleTest builds a new fixture object for each test,
// so the recorded messages start empty every time.
class ComFileContentTest : public TempDirTest {
protected:
    // The base set-up runs first, before TempDir is used. With the work directory pointing there,
    // bare names such as "std.sca" given to save and load refer to the same files as PathOf and
    // WriteFile.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        // A detector of 6 by 4 cells gives the index ranges 0 to 5 and 0 to 3, which the area
        // checks of the transmission test rely on.
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
        // Appears in the written files as "Deadtime=4.2300e-06", so changing it here means
        // changing the expected lines too.
        GlobalSettings.DetectorDeadtime = 4.23e-6;
        GlobalSettings.Normalizer = NormalizerMoni1;
    }

    // A table row of files run / extension whose headers name the sample (no name: no item).
    static TAniTablePageContent
    Row(std::initializer_list<std::pair<std::int32_t, std::int32_t>> files,
        const QString& sampleName = QString()) {
        TAniTablePageContent row;
        row.FileNames = Names(files);
        // One header is added per file name, so the two lists stay the same length and share their
        // index. A header without the item makes the writer print "*NotFound" in place of the
        // sample name.
        for (std::size_t i = 0; i < row.FileNames.size(); ++i) {
            TBlockFileHeader header;
            if (!sampleName.isEmpty())
                header[SampleBlock] << u"SampleName="_s + sampleName;
            row.FileHeaders.push_back(header);
        }
        return row;
    }

    // The lines of a saved file after its "%File" date and time lines.
    QStringList SavedLines(const QString& name) const {
        // EXPECT is used rather than ASSERT because GoogleTest's fatal assertions need a function
        // returning void.
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // The text ends with a line break, so the split yields one empty string too many:
        // "a\r\nb\r\n" gives "a", "b" and "". The last element is dropped for that reason, after
        // the check above has shown that it is not a real line.
        QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_s);
        lines.removeLast();
        // Skips the four opening lines, whose date and time differ from run to run and could not
        // be compared with fixed text.
        return lines.mid(4);
    }

    // Loads the command lines into a command file of the kind and reads it back.
    TCommandFile CommandFile(TFileType type, const QStringList& items,
                             const QStringList& commands) const {
        // The lines end in a bare "\n" here, while saved files use "\r\n", so the loader meets
        // both forms in these tests. With no items, the join leaves a blank line between the type
        // line and "%Commands".
        WriteFile(u"in.sca"_s,
                  (u"%File\nType="_s + FileTypeTable[type].Code + u'\n' + items.join(u'\n') +
                   u"\n%Commands\n"_s + commands.join(u'\n') + u'\n')
                      .toLatin1());
        TCommandFile file;
        // Loading has to succeed even for the command lists that are refused later: those errors
        // belong to the content readers, not to the loader.
        EXPECT_EQ(file.LoadFromFile(u"in.sca"_s, type), ResultOK);
        return file;
    }

    // Gathers everything the sample readers return through reference parameters, so a test can
    // declare one fresh object per read and no result carries over from an earlier one.
    struct TParsed {
        TCorrectionUsedFileNames CorrectionNames;
        TAniSampleUsedFileNames SampleNames;
        TAniCorrectionUsedIndividualValues CorrectionValues;
        TAniSampleUsedIndividualValues SampleValues;
        TReductionKind Kind = ReductionKindStandard;
    };

    // Picks the reader by the type stored in the file: AniCommand goes to the old plain layout,
    // any other type to the "$DATASET" layout. Both take the same arguments in the same order, so
    // the tests can treat them alike.
    static TResultCode Read(const TCommandFile& file, TParsed& parsed) {
        return file.TypeOfFile == AniCommand
                   ? AniReadCommandFileContentOld(file, parsed.CorrectionNames, parsed.SampleNames,
                                                  parsed.CorrectionValues, parsed.SampleValues,
                                                  parsed.Kind)
                   : AniReadCommandFileContentNew(file, parsed.CorrectionNames, parsed.SampleNames,
                                                  parsed.CorrectionValues, parsed.SampleValues,
                                                  parsed.Kind);
    }

    // Tables of a standard reduction: cadmium, water (two files), no water background, a sample
    // background without a sample name; sample rows 1 and 3 with files, row 2 without.
    static TAniCommandTables StandardTables() {
        // As returned, these tables do not pass the check, because sample row 3 has an empty
        // probability. Tests that need valid tables must fill that cell first; others count it
        // among the expected errors.
        TAniCommandTables tables;
        tables.Corrections[Cadmium] = Row({{100, 1}}, u"cadmium"_s);
        tables.Corrections[Water] = Row({{101, 1}, {102, 1}}, u"water"_s);
        tables.Corrections[SampleBG] = Row({{104, 2}});
        // The blanks around the number are deliberate: the writer is expected to put out
        // "Transmission=0.5" without them.
        tables.CorrectionTransmissionTexts[Water] = u" 0.5 "_s;
        tables.CorrectionScalingTexts[Water] = u"2.0e-3"_s;
        tables.CorrectionTransmissionTexts[SampleBG] = u"0.8"_s;
        // The outer index is the page, the inner one the row. Row 0 is an unused place, so that
        // row numbers match sample numbers counted from 1.
        tables.SampleTableContents = {{{},
                                       Row({{200, 3}}, u"sample one"_s),
                                       {},
                                       Row({{210, 1}, {211, 1}}, u"sample three"_s)}};
        // The four texts of a row are transmission, scaling, attenuation and probability. Row 2
        // holds an unreadable "x" on purpose: it has no files, so the check must pass over it.
        tables.SampleValueTexts = {{{},
                                    {u"0.6"_s, u"1"_s, u"1"_s, u"0"_s},
                                    {u"x"_s, u""_s, u""_s, u""_s},
                                    {u"0.7"_s, u"2"_s, u"0.5"_s, u""_s}}};
        tables.ExtensionOutText = u"5"_s;
        // The highest input extension in the rows above, which makes 4 the lowest output extension
        // the check accepts.
        tables.MaxInputExtension = 3;
        return tables;
    }

    // Collects the messages the tested functions show. Shown is not emptied between two calls
    // within a test, so tests clear it before counting again.
    TRecordingMessages Messages;
};

// The heading above the file lines of the "$DATASET" layout. It starts with an asterisk like the
// other remark lines, and the round trip shows that the reader passes over it.
const QString RunHead = u"*  Run    Ext-In   - SampleName"_s;

} // namespace

// Follows one set of tables through the whole path: refused, completed, emitted, saved, compared
// as text, then loaded into new objects and compared as values.
TEST_F(ComFileContentTest, StandardReductionIsWrittenInItsLayoutAndReadsBack) {
    TAniCommandTables tables = StandardTables();
    TAniCommandCheck check;
    // Sample 3 has no probability: the check finds it.
    EXPECT_EQ(CheckAniCommandTables(tables, check), ResultNotOK);
    // A cell is given as page, row and column. That this is the whole list also shows that the "x"
    // in row 2, which has no files, was not reported.
    EXPECT_EQ(check.InvalidCells, (std::vector<TTableCell>{{0, 3, ProbabilityColumn}}));
    // The indexes are page 0, row 3 and the fourth text, the probability.
    tables.SampleValueTexts[0][3][3] = u"0.25"_s;
    ASSERT_EQ(CheckAniCommandTables(tables, check), ResultOK);

    TCommandFile file;
    // A line left from earlier use of the object. It must be gone after the emit call, which
    // replaces the command lines instead of adding to them.
    file.CommandLines() << u"stale"_s;
    EmitAniCommandFile(tables, file);
    EXPECT_EQ(file.TypeOfFile, AniCommand2);
    ASSERT_EQ(file.SaveToFile(u"std.sca"_s, {}, {}), ResultOK);
    // Numbers keep the form in which they were typed, so "2.0e-3" is not reformatted. Each role
    // has its own set of value lines: none for cadmium, transmission and scaling for water,
    // transmission alone for the sample background, and four values plus the output extension for
    // a sample.
    const QStringList expected = {u"Type=SANSCAni2"_s,
                                  u"Reduction=Standard"_s,
                                  u"Logging=YES"_s,
                                  u"%Default"_s,
                                  u"Deadtime=4.2300e-06"_s,
                                  u"Normalizer=Moni1"_s,
                                  u"%Commands"_s,
                                  u""_s,
                                  u"$DATASET"_s,
                                  u"DataType=Cadmium"_s,
                                  u"Standard"_s,
                                  RunHead,
                                  u"     100     1     - cadmium"_s,
                                  u"End"_s,
                                  u""_s,
                                  u"$DATASET"_s,
                                  u"DataType=Water"_s,
                                  u"Transmission=0.5"_s,
                                  u"Scaling=2.0e-3"_s,
                                  u"Standard"_s,
                                  RunHead,
                                  u"     101     1     - water"_s,
                                  u"     102     1     - water"_s,
                                  u"End"_s,
                                  u""_s,
                                  u"*Data type: \"WaterBackground\" - not used."_s,
                                  u""_s,
                                  u"$DATASET"_s,
                                  u"DataType=SampleBackground"_s,
                                  u"Transmission=0.8"_s,
                                  u"Standard"_s,
                                  RunHead,
                                  u"     104     2     - *NotFound"_s,
                                  u"End"_s,
                                  u""_s,
                                  u"$DATASET"_s,
                                  u"DataType=Sample"_s,
                                  u"Transmission=0.6"_s,
                                  u"Scaling=1"_s,
                                  u"Attenuation=1"_s,
                                  u"Probability=0"_s,
                                  u"ExtensionOut=5"_s,
                                  u"Standard"_s,
                                  RunHead,
                                  u"     200     3     - sample one"_s,
                                  u"End"_s,
                                  u""_s,
                                  u"$DATASET"_s,
                                  u"DataType=Sample"_s,
                                  u"Transmission=0.7"_s,
                                  u"Scaling=2"_s,
                                  u"Attenuation=0.5"_s,
                                  u"Probability=0.25"_s,
                                  u"ExtensionOut=5"_s,
                                  u"Standard"_s,
                                  RunHead,
                                  u"     210     1     - sample three"_s,
                                  u"     211     1     - sample three"_s,
                                  u"End"_s};
    EXPECT_EQ(SavedLines(u"std.sca"_s), expected);

    // A second object is used so that everything compared below comes from the file on disk and
    // not from the emitted one.
    TCommandFile loaded;
    ASSERT_EQ(loaded.LoadFromFile(u"std.sca"_s, AniCommand2), ResultOK);
    TParsed parsed;
    ASSERT_EQ(Read(loaded, parsed), ResultOK);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(parsed.Kind, ReductionKindStandard);
    EXPECT_EQ(parsed.CorrectionNames[Cadmium], Names({{100, 1}}));
    EXPECT_EQ(parsed.CorrectionNames[Water], Names({{101, 1}, {102, 1}}));
    // The remark saying that the water background is not used must not be taken for data, so its
    // list stays empty.
    EXPECT_TRUE(parsed.CorrectionNames[WaterBG].empty());
    EXPECT_EQ(parsed.CorrectionNames[SampleBG], Names({{104, 2}}));
    EXPECT_DOUBLE_EQ(parsed.CorrectionValues[Water].Transmission, 0.5);
    EXPECT_DOUBLE_EQ(parsed.CorrectionValues[Water].Scaling, 2e-3);
    EXPECT_DOUBLE_EQ(parsed.CorrectionValues[SampleBG].Transmission, 0.8);
    // The sample background block has no scaling line, so the value keeps its start value of 0.
    EXPECT_EQ(parsed.CorrectionValues[SampleBG].Scaling, 0.0);
    // Values no layout carries start defined.
    EXPECT_EQ(parsed.CorrectionValues[Cadmium].Transmission, 0.0);
    EXPECT_EQ(parsed.CorrectionValues[Water].Attenuation, 0.0);
    EXPECT_EQ(parsed.CorrectionValues[Water].Probability, 0.0);
    // The row without files is left out: row 3 is read back as sample 2.
    ASSERT_EQ(parsed.SampleNames.size(), 3u);
    // Index 0 stays unused in the result as well, which is why two samples give a list of three
    // entries.
    EXPECT_TRUE(parsed.SampleNames[0].empty());
    // A sample holds one name list per state. A standard reduction has a single state, hence one
    // inner list.
    EXPECT_EQ(parsed.SampleNames[1], (TSampleUsedFileNames{Names({{200, 3}})}));
    EXPECT_EQ(parsed.SampleNames[2], (TSampleUsedFileNames{Names({{210, 1}, {211, 1}})}));
    EXPECT_DOUBLE_EQ(parsed.SampleValues[2].Transmission, 0.7);
    EXPECT_DOUBLE_EQ(parsed.SampleValues[2].Scaling, 2.0);
    EXPECT_DOUBLE_EQ(parsed.SampleValues[2].Attenuation, 0.5);
    EXPECT_DOUBLE_EQ(parsed.SampleValues[2].Probability, 0.25);
    // 5 lies above the last input extensions (3 and 1): kept as written.
    EXPECT_EQ(parsed.SampleValues[1].MinExtensionOut, 5);
    EXPECT_FALSE(parsed.SampleValues[1].MinExtensionOutModified);
}

// Covers what differs with a flipper: two pages of files merge into one sample block with an on
// and an off part, and the reader lifts an output extension that is too low for either state.
TEST_F(ComFileContentTest, FlipperReductionHasTwoStatesAndRaisesTheOutputExtension) {
    TAniCommandTables tables;
    tables.ReductionKind = ReductionKindFlipper;
    tables.Corrections[Cadmium] = Row({{100, 1}}, u"cd"_s);
    // Page 0 holds the files with the flipper on, page 1 those with it off. Equal row numbers on
    // the two pages form one sample, so both must be filled.
    tables.SampleTableContents = {{{}, Row({{300, 3}}, u"on"_s)}, {{}, Row({{301, 7}}, u"off"_s)}};
    // The transmissions differ, 0.9 and 0.8, to show which page the written values come from.
    tables.SampleValueTexts = {{{}, {u"0.9"_s, u"1"_s, u"1"_s, u"0"_s}},
                               {{}, {u"0.8"_s, u"1"_s, u"1"_s, u"0"_s}}};
    // A sample block has one set of values for both states, and it is taken from this page: the
    // expected line is "Transmission=0.8", not 0.9.
    tables.CurrentPage = 1;
    tables.MaxInputExtension = 99; // a flipper window raises it to at least 99
    // The lowest value that passes, since it must lie above the 99 set as highest input extension.
    tables.ExtensionOutText = u"100"_s;
    TAniCommandCheck check;
    ASSERT_EQ(CheckAniCommandTables(tables, check), ResultOK);
    TCommandFile file;
    EmitAniCommandFile(tables, file);
    ASSERT_EQ(file.SaveToFile(u"flip.sca"_s, {}, {}), ResultOK);
    const QStringList lines = SavedLines(u"flip.sca"_s);
    // Cuts off the heading and the cadmium block by starting at the last "$DATASET", which opens
    // the only sample block. The same lines serve as input for the reader below.
    const QStringList sample = lines.mid(lines.lastIndexOf(u"$DATASET"_s));
    EXPECT_EQ(sample, (QStringList{u"$DATASET"_s, u"DataType=Sample"_s, u"Transmission=0.8"_s,
                                   u"Scaling=1"_s, u"Attenuation=1"_s, u"Probability=0"_s,
                                   u"ExtensionOut=100"_s, u"FlipperOn"_s, RunHead,
                                   u"     300     3     - on"_s, u"End"_s, u"FlipperOff"_s, RunHead,
                                   u"     301     7     - off"_s, u"End"_s}));
    EXPECT_EQ(lines[1], u"Reduction=Flipper"_s);

    // ExtensionOut 5 with last inputs 3 (on) and 7 (off) becomes 8; 9 stays.
    for (const auto& [text, expected, modified] :
         {std::tuple{u"5"_s, 8, true}, std::tuple{u"9"_s, 9, false}}) {
        QStringList commands = sample;
        // Index 6 is the "ExtensionOut" line in the list compared above, so a change in the order
        // of the value lines must be followed here.
        commands[6] = u"ExtensionOut="_s + text;
        const TCommandFile edited = CommandFile(AniCommand2, {u"Reduction=Flipper"_s}, commands);
        TParsed parsed;
        ASSERT_EQ(Read(edited, parsed), ResultOK);
        EXPECT_EQ(parsed.Kind, ReductionKindFlipper);
        ASSERT_EQ(parsed.SampleNames.size(), 2u);
        EXPECT_EQ(parsed.SampleNames[1],
                  (TSampleUsedFileNames{Names({{300, 3}}), Names({{301, 7}})}));
        // The larger last input of the two states counts. With 3 and 7 the lowest free extension
        // is 8, so a given 5 is raised to 8 while 9 is kept.
        EXPECT_EQ(parsed.SampleValues[1].MinExtensionOut, expected);
        EXPECT_EQ(parsed.SampleValues[1].MinExtensionOutModified, modified);
    }
}

// Goes through the grounds on which the check refuses tables: a flipper row with files for one
// state, an output extension out of range, and numbers that cannot be read. Each part also
// compares the message built from the check result.
TEST_F(ComFileContentTest, WriterChecksStopBeforeAnythingIsWritten) {
    // A flipper row with files on one page only.
    TAniCommandTables flipper;
    flipper.ReductionKind = ReductionKindFlipper;
    // Row 1 has files on both pages and is complete. Row 2 has files on the first page alone and
    // is the one to be reported.
    flipper.SampleTableContents = {{{}, Row({{300, 1}}), Row({{302, 1}})},
                                   {{}, Row({{301, 1}}), {}}};
    // The value texts are blank as well, yet the single message expected below names nothing but
    // the incomplete row.
    flipper.SampleValueTexts = {{{}, {}, {}}, {{}, {}, {}}};
    flipper.ExtensionOutText = u"100"_s;
    flipper.MaxInputExtension = 99;
    TAniCommandCheck check;
    EXPECT_EQ(CheckAniCommandTables(flipper, check), ResultNotOK);
    EXPECT_EQ(check.IncompleteRows, std::vector<std::int32_t>{2});
    ShowAniCommandCheck(check);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The command file cannot be created due to the following errors."_s);
    EXPECT_EQ(Messages.Shown[0].Details,
              QStringList{u"\"Sample No. 2\": Not enough data files."_s});

    // The output extension: above the inputs, and with room for the flipper outputs.
    struct TCase {
        // One output extension to try, with the reduction kind that sets its upper limit.
        TReductionKind Kind;
        QString Text;
        bool Valid;
    };
    // The highest input extension is 3, so 3 is refused and 4 accepted. The upper limit is 999 for
    // a standard reduction and 699 for a flipper one; the values on both sides of each limit are
    // tried.
    const TCase cases[] = {
        {ReductionKindStandard, u"3"_s, false},  {ReductionKindStandard, u"4"_s, true},
        {ReductionKindStandard, u"999"_s, true}, {ReductionKindStandard, u"1000"_s, false},
        {ReductionKindStandard, u""_s, false},   {ReductionKindFlipper, u"699"_s, true},
        {ReductionKindFlipper, u"700"_s, false},
    };
    for (const TCase& c : cases) {
        TAniCommandTables tables = StandardTables();
        // Fills the one empty cell of the standard tables, so that the extension alone decides the
        // result.
        tables.SampleValueTexts[0][3][3] = u"0"_s;
        tables.ReductionKind = c.Kind;
        if (c.Kind == ReductionKindFlipper) {
            // A flipper reduction needs files for both states. Copying the first page gives every
            // used row its counterpart, so no row counts as incomplete.
            tables.SampleTableContents.push_back(tables.SampleTableContents[0]);
            tables.SampleValueTexts.push_back(tables.SampleValueTexts[0]);
        }
        tables.ExtensionOutText = c.Text;
        EXPECT_EQ(CheckAniCommandTables(tables, check) == ResultOK, c.Valid)
            << c.Text.toStdString();
        // The same check object is used for all cases, so this also shows that the flag is set
        // anew by every call, in both directions.
        EXPECT_EQ(check.ExtensionValid, c.Valid);
    }
    Messages.Shown.clear();
    // The object still holds the result of the last case, the flipper one with 700. The range in
    // the message, 4 to 699, therefore depends on that case staying last.
    ShowAniCommandCheck(check);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The output extension must be in the range\r\n4 <= Extension <= 699."_s);

    // Unreadable numbers of used rows only; the water's scaling is checked, the others' not.
    TAniCommandTables tables = StandardTables();
    tables.CorrectionTransmissionTexts[Water] = u"?0.5"_s;
    tables.CorrectionScalingTexts[Water] = QString();
    // This role has no files, so its unreadable text must not add to the errors.
    tables.CorrectionTransmissionTexts[WaterBG] = u"unused"_s;
    EXPECT_EQ(CheckAniCommandTables(tables, check), ResultNotOK);
    // Corrections are listed before samples, and their row is the number of the role. The last
    // entry is the empty probability of sample row 3, left as it is in the standard tables.
    EXPECT_EQ(check.InvalidCells, (std::vector<TTableCell>{{0, Water, TransmissionColumn},
                                                           {0, Water, ScalingColumn},
                                                           {0, 3, ProbabilityColumn}}));
    // Tells how many of the listed cells belong to the corrections, here the two of water. Page 0
    // is given for both tables, so the page alone could not separate them.
    EXPECT_EQ(check.InvalidCorrectionCells, 2u);
    Messages.Shown.clear();
    ShowAniCommandCheck(check);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The input values contain 3 errors, which have been marked with color."_s);
}

// Tries values at and beyond the limits of each column, one cell at a time, first in a sample row
// and then, for the two columns the corrections have, in the water row.
TEST_F(ComFileContentTest, ValuesOutsideTheRulesOfTheirEditorsAreNotWritten) {
    // Transmissions and scaling factors divide: 0 is refused like an empty cell; attenuation and
    // probability may be 0.
    struct TCase {
        std::int32_t Column;
        QString Text;
        bool Valid;
    };
    // The value 1e-9 shows that any transmission above 0 will do, however small. "0.0000e+00"
    // shows that the number counts and not its spelling.
    const TCase cases[] = {
        {TransmissionColumn, u"0"_s, false},   {TransmissionColumn, u"-0.5"_s, false},
        {TransmissionColumn, u"1e-9"_s, true}, {ScalingColumn, u"0.0000e+00"_s, false},
        {ScalingColumn, u""_s, false},         {AttenuationColumn, u"0"_s, true},
        {AttenuationColumn, u"-1"_s, false},   {ProbabilityColumn, u"0"_s, true},
        {ProbabilityColumn, u"-0.1"_s, false},
    };
    TAniCommandCheck check;
    for (const TCase& c : cases) {
        TAniCommandTables tables = StandardTables();
        // Starts from a row that is valid in all four cells, so that the one replaced next is the
        // only possible error.
        tables.SampleValueTexts[0][3] = {u"0.7"_s, u"2"_s, u"0.5"_s, u"0.1"_s};
        // The texts start with the transmission, so the column number is turned into an index by
        // taking off TransmissionColumn: that column gives 0, and the one after it gives 1.
        tables.SampleValueTexts[0][3][static_cast<std::size_t>(c.Column - TransmissionColumn)] =
            c.Text;
        EXPECT_EQ(CheckAniCommandTables(tables, check) == ResultOK, c.Valid)
            << c.Column << " " << c.Text.toStdString();
        if (!c.Valid) {
            // Exactly the changed cell must be reported; its valid neighbours must not be marked
            // with it.
            EXPECT_EQ(check.InvalidCells, (std::vector<TTableCell>{{0, 3, c.Column}}));
        }
        // The corrections take the rule of the transmission and scaling cells.
        if (c.Column <= ScalingColumn) {
            // Puts the valid sample row back first. Otherwise the bad sample cell would still fail
            // the check and hide what the water cell does.
            tables.SampleValueTexts[0][3] = {u"0.7"_s, u"2"_s, u"0.5"_s, u"0.1"_s};
            (c.Column == TransmissionColumn ? tables.CorrectionTransmissionTexts
                                            : tables.CorrectionScalingTexts)[Water] = c.Text;
            EXPECT_EQ(CheckAniCommandTables(tables, check) == ResultOK, c.Valid)
                << "water " << c.Text.toStdString();
        }
    }
}

// Takes transmission tables along the same path of check, emit, save and read. It then reuses them
// for the unused role, the full detector and wrong area limits.
TEST_F(ComFileContentTest, TransmissionFileIsWrittenInItsLayoutAndReadsBack) {
    TTransCommandTables tables;
    tables.Corrections[Cadmium] = Row({{100, 1}}, u"cd"_s);
    tables.Corrections[Empty] = Row({{101, 1}, {102, 2}}, u"empty"_s);
    // There are no pages here, just rows counted from 1. Row 2 has no files, so row 3 is written
    // as "Sample2": the numbers in the file run without gaps.
    tables.Samples = {{}, Row({{200, 1}}, u"s1"_s), {}, Row({{210, 1}}, u"s3"_s)};
    tables.FullDetector = false;
    // First and last index along the 6 cells, then along the 4 cells, in the order in which
    // "AreaLimits=0,5,1,3" lists them.
    tables.AreaTexts = {u"0"_s, u"5"_s, u"1"_s, u"3"_s};
    tables.MaskFileText = u"beam.sma"_s;
    TTransCommandCheck check;
    // Has to come before the emit call, which takes the check result as an argument next to the
    // tables.
    ASSERT_EQ(CheckTransCommandTables(tables, check), ResultOK);
    TCommandFile file;
    EmitTransCommandFile(tables, check, file);
    ASSERT_EQ(file.SaveToFile(u"t.sct"_s, {}, {}), ResultOK);
    const QString head = u"*DataType           Run    Ext-In   - SampleName"_s;
    // In this layout each file line carries its role in the first column, and the reader finds the
    // files by that key. The "$DATASET" layout names the role once per block instead.
    EXPECT_EQ(SavedLines(u"t.sct"_s), (QStringList{u"Type=SANSCTrans"_s,
                                                   u"Logging=YES"_s,
                                                   u"%Default"_s,
                                                   u"MaskFile=beam.sma"_s,
                                                   u"AreaLimits=0,5,1,3"_s,
                                                   u"Deadtime=4.2300e-06"_s,
                                                   u"Normalizer=Moni1"_s,
                                                   u"%Commands"_s,
                                                   u""_s,
                                                   u"*Data type: \"Cadmium\""_s,
                                                   u"*----------"_s,
                                                   head,
                                                   u"Cadmium               100     1     - cd"_s,
                                                   u"End"_s,
                                                   u""_s,
                                                   u"*Data type: \"EmptyHole\""_s,
                                                   u"*----------"_s,
                                                   head,
                                                   u"EmptyHole             101     1     - empty"_s,
                                                   u"EmptyHole             102     2     - empty"_s,
                                                   u"End"_s,
                                                   u""_s,
                                                   u"*Data type: \"Sample1\""_s,
                                                   u"*----------"_s,
                                                   head,
                                                   u"Sample1               200     1     - s1"_s,
                                                   u"End"_s,
                                                   u""_s,
                                                   u"*Data type: \"Sample2\""_s,
                                                   u"*----------"_s,
                                                   head,
                                                   u"Sample2               210     1     - s3"_s,
                                                   u"End"_s}));

    TCommandFile loaded;
    ASSERT_EQ(loaded.LoadFromFile(u"t.sct"_s, TransCommand), ResultOK);
    TCorrectionUsedFileNames names;
    // This reader deals with cadmium, empty hole and samples. A list it has no role for must come
    // back unchanged, so one is filled in advance.
    names[Water] = Names({{5, 5}}); // not the reader's
    TSampleUsedFileNames samples;
    ASSERT_EQ(TransReadCommandFileContent(loaded.CommandLines(), names, samples), ResultOK);
    EXPECT_EQ(names[Cadmium], Names({{100, 1}}));
    EXPECT_EQ(names[Empty], Names({{101, 1}, {102, 2}}));
    EXPECT_EQ(names[Water], Names({{5, 5}}));
    EXPECT_EQ(samples, (TSampleUsedFileNames{{}, Names({{200, 1}}), Names({{210, 1}})}));

    // Without cadmium the role is noted as not used; the full detector is the whole area.
    tables.Corrections[Cadmium] = {};
    tables.FullDetector = true;
    ASSERT_EQ(CheckTransCommandTables(tables, check), ResultOK);
    // The area texts still say 1 to 3 for the second direction, but the full detector overrides
    // them: 6 by 4 cells give 0 to 5 and 0 to 3.
    EXPECT_EQ(check.Area, (std::array<std::int32_t, 4>{0, 5, 0, 3}));
    EmitTransCommandFile(tables, check, file);
    EXPECT_EQ(file.CommandLines().mid(0, 4), (QStringList{u""_s, u"*Data type: \"Cadmium\""_s,
                                                          u"*----------"_s, u"*not used."_s}));

    // Area edits out of range or reversed are counted.
    tables.FullDetector = false;
    // In the first pair the end 1 lies below the start 2; in the second the end 4 lies beyond the
    // last index 3.
    tables.AreaTexts = {u"2"_s, u"1"_s, u"0"_s, u"4"_s};
    EXPECT_EQ(CheckTransCommandTables(tables, check), ResultNotOK);
    // For a reversed pair the end is marked and not the start, so each wrong pair counts as one
    // error and the message speaks of 2.
    EXPECT_EQ(check.AreaInvalid, (std::array<bool, 4>{false, true, false, true}));
    ShowTransCommandCheck(check);
    // Nothing has cleared the recorder in this test, so a count of one also shows that the earlier
    // checks and reads gave no message.
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The input values contain 2 errors, which have been marked with color."_s);
}

// Reads the old plain layout, in which a role's file lines are followed by bare value lines and
// meaning comes from position alone. It then tries the same key rule on a transmission file.
TEST_F(ComFileContentTest, PlainLayoutsMatchKeysWhole) {
    // The old layout: "Water" must not take the water background's lines, nor "Sample1" those of
    // sample 10; sample 1 has no attenuation and probability lines.
    QStringList old = {u"* comment"_s,
                       u"Cadmium 100 1"_s,
                       u"WaterBackground 103 1 old name"_s,
                       u"0.9"_s,
                       u"SampleBackground,104,1"_s,
                       u"0.8"_s,
                       u"4"_s,
                       u"Sample1 200 1"_s,
                       u"Sample1 201 6"_s,
                       u"0.5"_s,
                       u"2"_s,
                       u"End"_s};
    // Samples 2 to 9 consist of an "End" line each and are expected back as empty entries.
    for (int n = 2; n <= 9; ++n)
        old << u"End"_s;
    // The fourth value line is the probability, 0.1. No "End" follows, so the end of the text may
    // close the last block.
    old << u"Sample10 210 1"_s << u"0.6"_s << u"3"_s << u"0.5"_s << u"0.1"_s;
    const TCommandFile file = CommandFile(AniCommand, {}, old);
    TParsed parsed;
    ASSERT_EQ(Read(file, parsed), ResultOK);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(parsed.CorrectionNames[Cadmium], Names({{100, 1}}));
    // The line "WaterBackground 103 1" begins with this role's key, but the key must match as a
    // whole word, so water gets no files.
    EXPECT_TRUE(parsed.CorrectionNames[Water].empty());
    // Text after the extension, here "old name", is ignored. The sample background line shows that
    // commas separate the fields as well as blanks do.
    EXPECT_EQ(parsed.CorrectionNames[WaterBG], Names({{103, 1}}));
    EXPECT_DOUBLE_EQ(parsed.CorrectionValues[WaterBG].Transmission, 0.9);
    EXPECT_EQ(parsed.CorrectionValues[WaterBG].Scaling, 0.0);
    EXPECT_EQ(parsed.CorrectionNames[SampleBG], Names({{104, 1}}));
    // The highest sample number is 10, and index 0 is unused, which makes 11 entries.
    ASSERT_EQ(parsed.SampleNames.size(), 11u);
    EXPECT_EQ(parsed.SampleNames[1][0], Names({{200, 1}, {201, 6}}));
    // The two value lines are missing for this sample, so the attenuation becomes 1 and the
    // probability 0.
    EXPECT_EQ(parsed.SampleValues[1].Attenuation, 1.0);
    EXPECT_EQ(parsed.SampleValues[1].Probability, 0.0);
    // The minimum stands once, ahead of the samples, and holds for all of them. It is raised for
    // this sample alone, to 6 + 1 = 7.
    EXPECT_EQ(parsed.SampleValues[1].MinExtensionOut, 7); // last input 6 >= minimum 4
    EXPECT_TRUE(parsed.SampleValues[1].MinExtensionOutModified);
    EXPECT_TRUE(parsed.SampleNames[5][0].empty());
    EXPECT_EQ(parsed.SampleNames[10][0], Names({{210, 1}}));
    EXPECT_DOUBLE_EQ(parsed.SampleValues[10].Probability, 0.1);
    // The last input extension of sample 10 is 1, below the common minimum of 4, so the minimum
    // stays as given.
    EXPECT_EQ(parsed.SampleValues[10].MinExtensionOut, 4);
    EXPECT_FALSE(parsed.SampleValues[10].MinExtensionOutModified);

    // A transmission file with a cadmium block and no empty-hole block reads; sample 10's
    // lines are not sample 1's.
    TCorrectionUsedFileNames names;
    TSampleUsedFileNames samples;
    // The two sample lines follow each other without an "End" between them. The number in the key
    // decides the place, so the list grows to 11 entries with nothing in 2 to 9.
    ASSERT_EQ(
        TransReadCommandFileContent(
            {u"Cadmium 100 1"_s, u"End"_s, u"Sample1 5 1"_s, u"Sample10 6 1"_s}, names, samples),
        ResultOK);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(names[Cadmium], Names({{100, 1}}));
    EXPECT_TRUE(names[Empty].empty());
    ASSERT_EQ(samples.size(), 11u);
    EXPECT_EQ(samples[1], Names({{5, 1}}));
    EXPECT_EQ(samples[10], Names({{6, 1}}));
}

// Feeds the readers content with one thing wrong at a time and expects the same single error
// message each time, whichever reader and whichever rule is involved.
TEST_F(ComFileContentTest, RefusedContentGivesItsMessageOnce) {
    const QString message = u"The command file contains errors in block \"%Commands\"."_s;
    // A short sample block with a single file, run 1 with extension 1. The cases remove or replace
    // one line of it, so the failure can be put down to that line.
    const QStringList sample = {u"$DATASET"_s,
                                u"DataType=Sample"_s,
                                u"Transmission=1"_s,
                                u"Scaling=1"_s,
                                u"Attenuation=1"_s,
                                u"Probability=0"_s,
                                u"ExtensionOut=2"_s,
                                u"Standard"_s,
                                u"1 1"_s,
                                u"End"_s};
    const QStringList water = {u"$DATASET"_s,  u"DataType=Water"_s, u"Transmission=1"_s,
                               u"Scaling=1"_s, u"Standard"_s,       u"2 1"_s,
                               u"End"_s};
    // Takes the list by value, so the shared block stays intact for the other cases.
    const auto without = [](QStringList lines, const QString& line) {
        lines.removeAll(line);
        return lines;
    };
    // Replaces text inside lines, not whole lines. "1 1" occurs in the file line alone, and
    // "=Sample" in the data type line alone, so each call changes one line.
    const auto replaced = [](QStringList lines, const QString& from, const QString& to) {
        lines.replaceInStrings(from, to);
        return lines;
    };
    struct TCase {
        // Printed when an expectation fails, since all cases share the same assertions.
        const char* What;
        TFileType Type;
        QStringList Items;
        QStringList Commands;
    };
    const QString standard = u"Reduction=Standard"_s;
    // Runs from 1 and extensions up to 999 are accepted, so 0 and 1000 lie just outside.
    // "Reduction=standard" shows that case matters. The flipper case fails because its block has a
    // "Standard" part where the on and off parts are needed. Two water blocks are refused because
    // a correction may occur once.
    const TCase cases[] = {
        {"no $DATASET", AniCommand2, {standard}, without(sample, u"$DATASET"_s)},
        {"another $ line first", AniCommand2, {standard}, QStringList{u"$DATA"_s} + sample},
        {"second water", AniCommand2, {standard}, water + water + sample},
        {"no End", AniCommand2, {standard}, without(sample, u"End"_s)},
        {"no file line", AniCommand2, {standard}, without(sample, u"1 1"_s)},
        {"run 0", AniCommand2, {standard}, replaced(sample, u"1 1"_s, u"0 1"_s)},
        {"extension 1000", AniCommand2, {standard}, replaced(sample, u"1 1"_s, u"1 1000"_s)},
        {"unknown data type", AniCommand2, {standard}, replaced(sample, u"=Sample"_s, u"=Other"_s)},
        {"no scaling", AniCommand2, {standard}, without(sample, u"Scaling=1"_s)},
        {"no reduction kind", AniCommand2, {}, sample},
        {"other reduction kind", AniCommand2, {u"Reduction=standard"_s}, sample},
        {"flipper without states", AniCommand2, {u"Reduction=Flipper"_s}, sample},
        {"old: no minimum extension", AniCommand, {}, {u"Sample1 1 1"_s, u"1"_s, u"1"_s}},
        {"old: missing value line", AniCommand, {}, {u"Water 1 1"_s, u"0.5"_s}},
        {"old: short file line", AniCommand, {}, {u"Cadmium 1"_s, u"3"_s}},
        {"old: a line of no role",
         AniCommand,
         {},
         {u"3"_s, u"Sample1 1 1"_s, u"1"_s, u"1"_s, u"End"_s, u"Probe 1 1"_s}},
    };
    for (const TCase& c : cases) {
        // Cleared before each case, so that the count below belongs to this case alone.
        Messages.Shown.clear();
        const TCommandFile file = CommandFile(c.Type, c.Items, c.Commands);
        TParsed parsed;
        EXPECT_EQ(Read(file, parsed), ResultNotOK) << c.What;
        ASSERT_EQ(Messages.Shown.size(), 1u) << c.What;
        EXPECT_EQ(Messages.Shown[0].Message, message) << c.What;
        EXPECT_EQ(Messages.Shown[0].Image, Error) << c.What;
    }

    Messages.Shown.clear();
    TCorrectionUsedFileNames names;
    TSampleUsedFileNames samples;
    // All three lines are wrong: run 0, no extension, and extension 1000. One message is expected
    // for the whole content, not one per line.
    EXPECT_EQ(TransReadCommandFileContent({u"Cadmium 0 1"_s, u"EmptyHole 1"_s, u"Sample1 1 1000"_s},
                                          names, samples),
              ResultNotOK);
    EXPECT_EQ(Messages.Shown.size(), 1u);
    // Files from a refused line must not reach the caller, so the lists stay empty.
    EXPECT_TRUE(names[Cadmium].empty());
    EXPECT_TRUE(names[Empty].empty());
    Messages.Shown.clear();
    // The empty-hole part is well formed here; the refusal comes from the last line, whose key
    // belongs to no role and no sample.
    EXPECT_EQ(
        TransReadCommandFileContent({u"EmptyHole 1 1"_s, u"End"_s, u"Probe 5 1"_s}, names, samples),
        ResultNotOK)
        << "a line no sample takes is not dropped without a word";
    EXPECT_EQ(Messages.Shown.size(), 1u);
}
