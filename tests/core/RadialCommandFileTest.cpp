/*
 * Follows the settings of a radial averaging run between the input page, the command file and the
 * run itself. CheckRadialCommandInput judges the texts of the page and EmitRadialCommandFile turns
 * them into a file; ReadRadialSettings reads the default block back, and
 * RadialReadCommandFileContent reads the lines with the data files. AdoptRadialCommandFile goes
 * the other way and fills the page from a file. The fixture points the global work directory and
 * detector size at a temporary 6 x 4 setup, which has to be in place before a command or mask file
 * is read. Messages are recorded, so the tests can tell which calls show one and which leave that
 * to the caller.
 */
#include "processing/RadialCommandFile.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/MaskFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ContentErrors = u"The command file contains errors in block \"%Commands\"."_s;

// Each test gets its own directory with one valid mask, ring.sma.
class RadialCommandFileTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base class has to run first, as the work directory is taken from its TempDir. The
        // mask needs the detector's size, six signs in each of four rows. Its only masked cell is
        // in the last text row.
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DetectorSizeX = RunFiles::SizeX;
        GlobalSettings.DetectorSizeY = RunFiles::SizeY;
        RunFiles::Write(u"ring.sma"_s, u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n%Mask\n"
                                       u"------\n------\n------\n-----#\n"_s);
    }

    // An input page with sectors and every value set, and a data set of two files: one whose
    // header gave all values, one whose header gave none.
    static TRadialCommandInput SectorInput() {
        TRadialCommandInput input;
        // The texts stand in the order of TRadialInput: wavelength, distance, beam centre x and y,
        // the four sector values, step, two resolutions and the output extension. A new input in
        // that enumeration shifts them.
        input.Texts = {u"0.6"_s, u"1.5"_s, u"-2.5"_s, u"63.5"_s,  u"4"_s,    u"10"_s,
                       u"30"_s,  u"90"_s,  u"0.5"_s,  u"0.105"_s, u"0.01"_s, u"5"_s};
        input.CalcModeIndex = IntTwoTheta;
        input.Sin2PsiIndex = 2;
        input.UseDefault = true;
        input.FullDetector = false;
        input.SectorOpposite = false;
        input.MaskFileName = u"ring.sma"_s;
        // The output extension 5 is valid only because it is above this value, the highest
        // extension in FileNames.
        input.MaxInputExtension = 3;
        input.FileNames = Names({{12345, 3}, {7, 1}});
        // Headers and individual values run parallel to FileNames, one entry for each file. The
        // empty second entries lead to "*NotFound" and to asterisks in the written line.
        TBlockFileHeader water;
        water[SampleBlock] << u"SampleName=water cell"_s;
        input.FileHeaders = {water, {}};
        TRadialIndividualValue known;
        known.LambdaIn = 0.605;
        known.SDIn = 1.0;
        known.BCXIn = 63.25;
        known.BCYIn = 62.75;
        input.IndividualValues = {known, {}};
        return input;
    }

    // The saved file's lines after its name, date and time.
    QStringList SavedLines(const QString& name) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // With the pairs taken out, a remaining line feed would be one that was written without
        // its carriage return.
        EXPECT_FALSE(QString::fromLatin1(bytes).remove(u"\r\n"_s).contains(u'\n'));
        QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_s);
        // The file ends with a line break, so the split leaves an empty last part.
        lines.removeLast();
        return lines.mid(4);
    }

    // Writes in.scr anew on each call, so a test can go through many variants. Loading has to
    // succeed even with values such as "Lambda=0": the loader takes the lines as they are, and
    // ReadRadialSettings judges the values.
    TCommandFile CommandFile(const QStringList& defaults, const QStringList& commands = {}) const {
        RunFiles::Write(u"in.scr"_s, u"%File\nType=SANSCRad\n%Default\n"_s + defaults.join(u'\n') +
                                         u"\n%Commands\n"_s + commands.join(u'\n') + u'\n');
        TCommandFile file;
        EXPECT_EQ(file.LoadFromFile(u"in.scr"_s, RadCommand), ResultOK);
        return file;
    }

    TRecordingMessages Messages;
};

// Every item of "%Default" that a run reads, in a form it accepts.
QStringList AllDefaults() {
    // Returned by value, so each case can add or remove lines in its own copy. There is no mask
    // item, because a run can do without one.
    return {u"Lambda=0.605"_s,
            u"SD=1.000"_s,
            u"BeamcenterX=2.50"_s,
            u"BeamcenterY=1.00"_s,
            u"UseDefault=NO"_s,
            u"RadialSteps=1.00"_s,
            u"Sectors=2"_s,
            u"SectorStart=-30.0"_s,
            u"SectorWidth=20.0"_s,
            u"SectorInc=90.0"_s,
            u"SectorOpposite=NO"_s,
            u"CalcMode=INT(CELL)"_s,
            u"MagFit=HORIZONTAL"_s,
            u"ResolutionLambda=0.1050"_s,
            u"ResolutionBeam=0.0200"_s};
}

} // namespace

TEST_F(RadialCommandFileTest, WrittenFileReadsBackAsItWasMade) {
    const TRadialCommandInput input = SectorInput();
    TRadialCommandCheck check;
    ASSERT_EQ(CheckRadialCommandInput(input, check), ResultOK);
    TCommandFile file;
    EmitRadialCommandFile(input, file);
    EXPECT_EQ(file.TypeOfFile, RadCommand);
    ASSERT_EQ(file.SaveToFile(u"made.scr"_s, {}, {}), ResultOK);

    // The numbers get a fixed count of decimals, such as 0.6 as 0.600 and 10 as 10.0. Both files
    // carry the page's extension 5 as Ext-Out, whatever their own extension is.
    const QStringList expected = {
        u"Type=SANSCRad"_s,
        u"Logging=YES"_s,
        u"%Default"_s,
        u"Lambda=0.600"_s,
        u"SD=1.500"_s,
        u"BeamcenterX=-2.50"_s,
        u"BeamcenterY=63.50"_s,
        u"UseDefault=YES"_s,
        u"RadialSteps=0.50"_s,
        u"Sectors=4"_s,
        u"SectorStart=10.0"_s,
        u"SectorWidth=30.0"_s,
        u"SectorInc=90.0"_s,
        u"SectorOpposite=NO"_s,
        u"MaskFile=ring.sma"_s,
        u"CalcMode=INT(2THETA)"_s,
        u"MagFit=VERTICAL"_s,
        u"ResolutionLambda=0.1050"_s,
        u"ResolutionBeam=0.0100"_s,
        u"%Commands"_s,
        u"* Run    Ext-In  Ext-Out  Lambda    SD    BC-X   BC-Y   - SampleName"_s,
        u"  12345     3        5     0.605   1.000  63.25  62.75  - water cell"_s,
        u"      7     1        5       *       *      *      *    - *NotFound"_s,
        u"End"_s};
    EXPECT_EQ(SavedLines(u"made.scr"_s), expected);

    TCommandFile loaded;
    ASSERT_EQ(loaded.LoadFromFile(u"made.scr"_s, RadCommand), ResultOK);
    TRadialSettings settings;
    TAniMaskFile mask(RunFiles::SizeX, RunFiles::SizeY);
    ASSERT_EQ(ReadRadialSettings(loaded, settings, mask), ResultOK);
    // Exact comparison works because "0.600" and the literal 0.6 are read as the same double.
    EXPECT_EQ(settings.Lambda, 0.6);
    EXPECT_EQ(settings.SD, 1.5);
    EXPECT_EQ(settings.BeamcenterX, -2.5);
    EXPECT_EQ(settings.BeamcenterY, 63.5);
    EXPECT_EQ(settings.UseDefault, Yes);
    const TRadialAveraging& a = settings.Averaging;
    EXPECT_EQ(a.NumberOfSectors, 4);
    EXPECT_EQ(a.SectorStart, 10.0);
    EXPECT_EQ(a.SectorWidth, 30.0);
    EXPECT_EQ(a.SectorIncrement, 90.0);
    EXPECT_FALSE(a.SectorOpposite);
    EXPECT_EQ(a.RadialSteps, 0.5);
    EXPECT_EQ(a.CalcMode, IntTwoTheta);
    EXPECT_EQ(a.Sin2Psi, TRadialSin2Psi::Vertical);
    EXPECT_EQ(a.ResolutionLambda, 0.105);
    EXPECT_EQ(a.ResolutionBeam, 0.01);
    EXPECT_EQ(mask.NameOfFile, u"ring.sma"_s);
    // Row 0 is the bottom of the detector, so the last text row of the mask file comes first here.
    EXPECT_EQ(MaskRows(mask.CellsMasked),
              (QStringList{u"-----#"_s, u"------"_s, u"------"_s, u"------"_s}));

    // The file's own values where the line has them, the defaults for the asterisks.
    TDataFileNames names;
    TRadialIndividualValues values;
    // No is passed although the file says YES; otherwise the defaults would hide the values of the
    // first line.
    ASSERT_EQ(RadialReadCommandFileContent(loaded.CommandLines(), 0.6, 1.5, -2.5, 63.5, No, names,
                                           values),
              ResultOK);
    EXPECT_EQ(names, input.FileNames);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].LambdaIn, 0.605);
    EXPECT_EQ(values[0].SDIn, 1.0);
    EXPECT_EQ(values[0].BCXIn, 63.25);
    EXPECT_EQ(values[0].BCYIn, 62.75);
    EXPECT_EQ(values[0].MinExtensionOut, 5);
    // 5 is already above the input extension 3, so the minimum is not raised and not marked.
    EXPECT_FALSE(values[0].MinExtensionOutModified);
    EXPECT_EQ(values[1].LambdaIn, 0.6);
    EXPECT_EQ(values[1].SDIn, 1.5);
    EXPECT_EQ(values[1].BCXIn, -2.5);
    EXPECT_EQ(values[1].BCYIn, 63.5);
    // With the file's UseDefault every file takes the defaults.
    ASSERT_EQ(RadialReadCommandFileContent(loaded.CommandLines(), 0.6, 1.5, -2.5, 63.5,
                                           settings.UseDefault, names, values),
              ResultOK);
    // The second read replaces the earlier values instead of adding to them.
    EXPECT_EQ(values[0].LambdaIn, 0.6);
    EXPECT_EQ(values[0].BCYIn, 63.5);
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(RadialCommandFileTest, FullDetectorIsWrittenAsOneSectorOfHalfACircle) {
    TRadialCommandInput input = SectorInput();
    // One sector of width 180 together with its opposite covers the circle, so the file needs no
    // item of its own for the full detector.
    input.FullDetector = true;
    // The hidden sector edits hold anything; they are neither checked nor written.
    input.Texts[RadialInputSectors] = u"x"_s;
    input.Texts[RadialInputSectorWidth] = u"-1"_s;
    input.MaskFileName.clear();
    TRadialCommandCheck check;
    ASSERT_EQ(CheckRadialCommandInput(input, check), ResultOK);
    TCommandFile file;
    EmitRadialCommandFile(input, file);
    // The five lines skipped are wavelength, distance, both beam centre values and UseDefault.
    EXPECT_EQ(file.DefaultLines().mid(5, 6),
              (QStringList{u"RadialSteps=0.50"_s, u"Sectors=1"_s, u"SectorStart=0.0"_s,
                           u"SectorWidth=180.0"_s, u"SectorInc=0.0"_s, u"SectorOpposite=YES"_s}));
    // With no mask chosen the item is left out, not written with an empty value.
    EXPECT_EQ(file.ReadItem(DefaultBlock, DefaultMaskFile), ItemNotFound);
}

TEST_F(RadialCommandFileTest, CheckAppliesTheRuleOfEveryInput) {
    struct TCase {
        TRadialInput Input;
        QString Text;
        bool Valid;
    };
    // The page is stricter than the command file for some values: it refuses a negative sector
    // start and 0 sectors, which ReadRadialSettings accepts. Sector count and extension both end
    // at 999.
    const TCase cases[] = {
        {RadialInputLambda, u"0"_s, false},
        {RadialInputLambda, u""_s, false},
        {RadialInputSD, u"-1"_s, false},
        {RadialInputBCX, u"-3.5"_s, true}, // the beam centre may lie off the detector
        {RadialInputBCX, u"0"_s, true},
        {RadialInputBCY, u"-0.5"_s, true},
        {RadialInputBCY, u"y"_s, false},
        {RadialInputSectors, u"0"_s, false},
        {RadialInputSectors, u"1.5"_s, false},
        {RadialInputSectors, u"999"_s, true},
        {RadialInputSectors, u"1000"_s, false},
        {RadialInputSectorStart, u"0"_s, true},
        {RadialInputSectorStart, u"-10"_s, false},
        {RadialInputSectorWidth, u"0"_s, false},
        {RadialInputSectorIncrement, u"0"_s, true},
        {RadialInputSectorIncrement, u"-1"_s, false},
        {RadialInputSteps, u"0"_s, false},
        {RadialInputResolutionLambda, u"0"_s, true},
        {RadialInputResolutionBeam, u"-0.1"_s, false},
        {RadialInputExtension, u"3"_s, false}, // not above the data set's highest extension
        {RadialInputExtension, u"4"_s, true},
        {RadialInputExtension, u"999"_s, true},
        {RadialInputExtension, u"1000"_s, false},
        {RadialInputExtension, u""_s, false},
    };
    for (const TCase& c : cases) {
        // Starting from a valid page each time means that the changed text is the only possible
        // cause of an error. The count of 1 also shows that no other input is marked along with
        // it.
        TRadialCommandInput input = SectorInput();
        input.Texts[c.Input] = c.Text;
        TRadialCommandCheck check;
        const TResultCode result = CheckRadialCommandInput(input, check);
        EXPECT_EQ(result == ResultOK, c.Valid) << c.Input << " " << c.Text.toStdString();
        EXPECT_EQ(check.Invalid[c.Input], !c.Valid) << c.Input << " " << c.Text.toStdString();
        EXPECT_EQ(check.ErrorCount(), c.Valid ? 0 : 1);
    }

    TRadialCommandInput input = SectorInput();
    input.Texts[RadialInputLambda] = u"-1"_s;
    input.Texts[RadialInputSteps] = u"a"_s;
    // The list has entries 0 to 2, so 3 is just past its end, and -1 stands for no selection. With
    // the two texts this makes four errors, which are reported in a single message.
    input.CalcModeIndex = 3;
    input.Sin2PsiIndex = -1;
    TRadialCommandCheck check;
    ASSERT_EQ(CheckRadialCommandInput(input, check), ResultNotOK);
    EXPECT_TRUE(check.Invalid[RadialInputCalcMode]);
    EXPECT_TRUE(check.Invalid[RadialInputSin2Psi]);
    ShowRadialCommandCheck(check);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The input values contain 4 errors, which have been marked with color."_s);
}

TEST_F(RadialCommandFileTest, SettingsOfTheDefaultBlock) {
    TRadialSettings settings;
    TAniMaskFile mask(RunFiles::SizeX, RunFiles::SizeY);
    ASSERT_EQ(ReadRadialSettings(CommandFile(AllDefaults()), settings, mask), ResultOK);
    EXPECT_EQ(settings.UseDefault, No);
    EXPECT_EQ(settings.Averaging.SectorStart, -30.0);
    EXPECT_EQ(settings.Averaging.CalcMode, IntCell);
    EXPECT_EQ(settings.Averaging.Sin2Psi, TRadialSin2Psi::Horizontal);
    // Passes if there is no mask content or if the name is empty, so an empty mask object is
    // accepted as well.
    EXPECT_FALSE(mask.VarContentExists && !mask.NameOfFile.isEmpty()) << "no mask named";

    // Items that may be missing.
    QStringList few = AllDefaults();
    for (const QString& key : {u"SectorOpposite"_s, u"CalcMode"_s, u"MagFit"_s,
                               u"ResolutionLambda"_s, u"ResolutionBeam"_s})
        few.removeIf([&key](const QString& line) { return line.startsWith(key + u'='); });
    ASSERT_EQ(ReadRadialSettings(CommandFile(few), settings, mask), ResultOK);
    EXPECT_TRUE(settings.Averaging.SectorOpposite);
    EXPECT_EQ(settings.Averaging.CalcMode, IntQ);
    EXPECT_EQ(settings.Averaging.Sin2Psi, TRadialSin2Psi::None);
    EXPECT_EQ(settings.Averaging.ResolutionLambda, 0.0);
    EXPECT_EQ(settings.Averaging.ResolutionBeam, 0.0);

    // One line added to (a later line wins) or removed from a valid block.
    struct TCase {
        QString Line;
        bool Remove;
        bool Valid;
    };
    // YES and NO may be in lower case but not shortened, while the names of the calculation modes
    // need their exact case. The large sector count fits into 32 bits and is still refused. A mask
    // has to be a plain name in the work directory: the full path of the existing ring.sma fails
    // too. The file in.scr does exist at that moment, so it fails because it is no mask.
    const TCase cases[] = {
        {u"Lambda"_s, true, false},
        {u"Lambda=0"_s, false, false},
        {u"SD=-1.0"_s, false, false},
        {u"RadialSteps=0.00"_s, false, false},
        {u"RadialSteps"_s, true, false},
        {u"BeamcenterX=-20"_s, false, true},
        {u"BeamcenterY=x"_s, false, false},
        {u"UseDefault"_s, true, false},
        {u"UseDefault=yes"_s, false, true},
        {u"Sectors"_s, true, false},
        {u"Sectors=1.5"_s, false, false},
        {u"Sectors=0"_s, false, true},
        {u"Sectors=999"_s, false, true},
        {u"Sectors=2147483646"_s, false, false},
        {u"SectorWidth"_s, true, false},
        {u"SectorOpposite=yes"_s, false, true},
        {u"SectorOpposite=Y"_s, false, false},
        {u"CalcMode=int(q)"_s, false, false},
        {u"MagFit=YES"_s, false, false},
        {u"ResolutionBeam=wide"_s, false, false},
        {u"MaskFile=ring.sma"_s, false, true},
        {u"MaskFile=none.sma"_s, false, false},
        {u"MaskFile=in.scr"_s, false, false},
        {u"MaskFile=../ring.sma"_s, false, false},
        {u"MaskFile="_s + PathOf(u"ring.sma"_s), false, false},
    };
    for (const TCase& c : cases) {
        QStringList lines = AllDefaults();
        if (c.Remove)
            lines.removeIf([&c](const QString& line) { return line.startsWith(c.Line + u'='); });
        else
            lines << c.Line;
        // A new mask for each case keeps one loaded by an earlier case from affecting the result.
        TAniMaskFile caseMask(RunFiles::SizeX, RunFiles::SizeY);
        EXPECT_EQ(ReadRadialSettings(CommandFile(lines), settings, caseMask) == ResultOK, c.Valid)
            << c.Line.toStdString() << (c.Remove ? " removed" : "");
    }
    EXPECT_TRUE(Messages.Shown.empty()) << "the caller shows the message";
}

TEST_F(RadialCommandFileTest, ContentLines) {
    TDataFileNames names;
    TRadialIndividualValues values;
    // Clears the messages first, so what is recorded belongs to the last call. The names and
    // values are filled again by each call and can be checked afterwards.
    const auto parse = [&](const QStringList& lines, TYesNoItem useDefault = No) {
        Messages.Shown.clear();
        return RadialReadCommandFileContent(lines, 0.5, 2.0, 3.0, 4.0, useDefault, names, values);
    };

    // The minimum is raised above the file's own extension, and only then marked.
    ASSERT_EQ(parse({u"* head"_s, u""_s, u"  10 7 5 0.6 1 * *  - a"_s, u"11,7,8,0.6,1,63.5,62.5"_s,
                     u"End"_s, u"garbage after the end"_s}),
              ResultOK);
    EXPECT_EQ(names, Names({{10, 7}, {11, 7}}));
    EXPECT_EQ(values[0].MinExtensionOut, 8);
    EXPECT_TRUE(values[0].MinExtensionOutModified);
    EXPECT_EQ(values[0].BCXIn, 3.0);
    EXPECT_EQ(values[0].BCYIn, 4.0);
    EXPECT_EQ(values[1].MinExtensionOut, 8);
    EXPECT_FALSE(values[1].MinExtensionOutModified);
    EXPECT_EQ(values[1].BCXIn, 63.5);

    // A line beginning with "End" ends the content.
    ASSERT_EQ(parse({u"10 7 8 a b c d"_s, u"Endless"_s, u"x"_s}, Yes), ResultOK);
    EXPECT_EQ(values[0].LambdaIn, 0.5) << "text fields are fine when the defaults are used";
    EXPECT_EQ(values[0].SDIn, 2.0);

    struct TCase {
        QString Line;
        std::size_t Names;
    };
    const TCase errors[] = {
        {u"10 7 8 0.6 1 63.5"_s, 0},     // six fields
        {u"0 7 8 0.6 1 63.5 62.5"_s, 0}, // run 0
        {u"10 1000 8 0.6 1 63.5 62.5"_s, 0},
        {u"10 7 * 0.6 1 63.5 62.5"_s, 1}, // no output minimum: the name stays
    };
    // A good line follows each bad one, to show that an error does not stop the reading. The
    // result is still ResultNotOK, with one message.
    for (const TCase& c : errors) {
        EXPECT_EQ(parse({c.Line, u"12 1 2 0.6 1 2 3"_s, u"End"_s}), ResultNotOK)
            << c.Line.toStdString();
        ASSERT_EQ(names.size(), c.Names + 1) << c.Line.toStdString();
        EXPECT_EQ(names.back(), Name(12, 1)) << "the usable lines stay parsed";
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0].Message, ContentErrors);
    }
    // These are the values of the last case. Its name is kept, but the whole entry stays
    // undefined, even the wavelength 0.6 that could be read.
    EXPECT_TRUE(IsUndefinedInteger(values[0].MinExtensionOut));
    EXPECT_TRUE(IsUndefinedFloat(values[0].LambdaIn));

    // Content without a data file runs nothing.
    EXPECT_EQ(parse({u"* Run"_s, u"End"_s}), ResultNotOK);
    EXPECT_EQ(parse({}), ResultNotOK);
    // One message, because parse drops the one from the call before.
    EXPECT_EQ(Messages.Shown.size(), 1u);
}

TEST_F(RadialCommandFileTest, AdoptShowsTheFileAsTheInputPage) {
    for (const bool full : {false, true}) {
        TRadialCommandInput made = SectorInput();
        made.FullDetector = full;
        TCommandFile file;
        EmitRadialCommandFile(made, file);
        TRadialCommandInput shown;
        // The file's default block has no output extension, so the page must keep its own 7 and
        // not take the 5 from the command lines.
        shown.Texts[RadialInputExtension] = u"7"_s;
        TRadialCommandCheck check;
        ASSERT_EQ(AdoptRadialCommandFile(file, shown, check), ResultOK) << full;
        const std::array<QString, RadialTextInputCount> texts =
            full
                ? std::array{u"0.600"_s, u"1.500"_s, u"-2.50"_s, u"63.50"_s,  u"1"_s,      u"0.0"_s,
                             u"180.0"_s, u"0.0"_s,   u"0.50"_s,  u"0.1050"_s, u"0.0100"_s, u"7"_s}
                : std::array{u"0.600"_s, u"1.500"_s,  u"-2.50"_s,  u"63.50"_s,
                             u"4"_s,     u"10.0"_s,   u"30.0"_s,   u"90.0"_s,
                             u"0.50"_s,  u"0.1050"_s, u"0.0100"_s, u"7"_s};
        EXPECT_EQ(shown.Texts, texts);
        EXPECT_EQ(shown.FullDetector, full);
        // For the full detector the file says YES, so the opposite sector is switched on although
        // the page that made the file had it off.
        EXPECT_EQ(shown.SectorOpposite, full);
        EXPECT_TRUE(shown.UseDefault);
        EXPECT_EQ(shown.MaskFileName, u"ring.sma"_s);
        EXPECT_EQ(shown.CalcModeIndex, IntTwoTheta);
        EXPECT_EQ(shown.Sin2PsiIndex, 2);
    }

    // Items a run can do without are marked here; a sector setting that is no number keeps
    // "Sectors" selected.
    QStringList lines = AllDefaults();
    lines.removeIf([](const QString& line) {
        return line.startsWith(u"CalcMode"_s) || line.startsWith(u"MagFit"_s) ||
               line.startsWith(u"Resolution"_s) || line.startsWith(u"SectorOpposite"_s);
    });
    // The last line for an item wins, so these replace the values of AllDefaults. Without the "x"
    // they would describe the full detector, since a missing SectorOpposite counts as YES.
    lines << u"Sectors=1"_s << u"SectorStart=0"_s << u"SectorWidth=180"_s << u"SectorInc=x"_s;
    TRadialCommandInput shown;
    TRadialCommandCheck check;
    ASSERT_EQ(AdoptRadialCommandFile(CommandFile(lines), shown, check), ResultNotOK);
    // Comparing the whole array shows that these five inputs are marked and no others.
    TRadialCommandCheck marked;
    for (const TRadialInput input :
         {RadialInputCalcMode, RadialInputSin2Psi, RadialInputResolutionLambda,
          RadialInputResolutionBeam, RadialInputSectorIncrement})
        marked.Invalid[input] = true;
    EXPECT_EQ(check.Invalid, marked.Invalid);
    // A missing mode selects the index past the last entry, which CheckRadialCommandInput refuses,
    // so the user has to choose one. A missing number leaves its text empty instead of showing the
    // 0 a run would use.
    EXPECT_EQ(shown.CalcModeIndex, 3);
    EXPECT_TRUE(shown.Texts[RadialInputResolutionBeam].isEmpty());
    EXPECT_TRUE(shown.SectorOpposite);
    EXPECT_FALSE(shown.FullDetector);
}
