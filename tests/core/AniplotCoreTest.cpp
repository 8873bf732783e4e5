/*
 * Checks by worked numbers how header items become text blocks, how colour levels are spread and
 * edited, how detector cells are masked, and how automatic play picks its next entry. Small
 * helpers turn literals into headers and masks and turn results back into strings, so a failure
 * prints as readable text. Several tests run a table of cases through one function, while others
 * carry a flag, a level array or a mask from one call to the next, so the order of those calls
 * matters. The mask file tests write a file, load its blocks and then convert them. Masks are
 * indexed [y][x] with y growing upwards, whereas the pictures in the tests start with the highest
 * y.
 */
#include "processing/AniplotCore.h"

#include "TestSupport.h"
#include "datafiles/Common.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Each item is filed under the block that BlockOfItem gives, so a test lists just items and
// values. An item left out of the list stays absent, which is how the tests reach the fallback
// texts.
TBlockFileHeader Header(std::initializer_list<std::pair<TItem, QString>> items) {
    TBlockFileHeader header;
    for (const auto& [item, value] : items)
        (void)AddHeaderItem(BlockOfItem(item), item, value, header); // always ResultOK
    return header;
}

// A block as "item = value unit" lines.
QStringList Lines(const TOutputText& block) {
    QStringList lines;
    // Items, Values and Units are parallel arrays, read with one index. Trimming removes the blank
    // left by an empty unit, so "User = Ann" has no tail; it also hides blank values, which
    // therefore have to be compared directly.
    for (std::size_t i = 0; i < block.Items.size(); ++i)
        lines << (block.Items[i] + u" = "_s + block.Values[i] + u' ' + block.Units[i]).trimmed();
    return lines;
}

// A mask as rows of "#" and "-", the top row (highest y) first, as the mask file writes it.
QStringList Picture(const TBoolean2DArray& mask) {
    // MaskRows starts with y = 0, so the rows are reversed to match the pictures written in the
    // tests.
    QStringList rows = MaskRows(mask);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The inverse of Picture: '#' becomes true and any other character false. With four rows, picture
// row 0 goes to y = 4 - 1 - 0 = 3 and picture row 3 to y = 0.
TBoolean2DArray MaskOf(const QStringList& picture) {
    TBoolean2DArray mask;
    const auto height = static_cast<std::size_t>(picture.size());
    // The first row sets the width, so the picture must not be empty and no later row may be
    // longer, or the loop below would write outside the mask.
    mask.Assign(static_cast<std::size_t>(picture.front().size()), height, false);
    for (std::size_t row = 0; row < height; ++row)
        for (qsizetype x = 0; x < picture[static_cast<qsizetype>(row)].size(); ++x)
            mask[height - 1 - row][static_cast<std::size_t>(x)] =
                picture[static_cast<qsizetype>(row)][x] == u'#';
    return mask;
}

// Four rows of six cells, matching the 6 x 4 detector of the position tests. It serves both as a
// starting mask and as the expected result when nothing is selected.
const QStringList EmptyPicture = {u"------"_s, u"------"_s, u"------"_s, u"------"_s};

} // namespace

TEST(AniplotOutputText, BlocksFromHandWrittenHeaders) {
    // Holds both candidates of two choices: wavelength and selector speed, changer position and
    // omega axis. The expected lines below show which one wins.
    TBlockFileHeader changer = Header({{SampleName, u"water"_s},
                                       {FileFromDate, u"05-Mar-2014"_s},
                                       {FileFromTime, u"10:00:00"_s},
                                       {FileToDate, u"05-Mar-2014"_s},
                                       {FileToTime, u"10:30:00"_s},
                                       {FileUser, u"Ann"_s},
                                       {SetupLambda, u"0.600"_s},
                                       {SetupLambdaC, u"28000"_s},
                                       {SampleEnvironment, u"CHANGER 3"_s},
                                       {SamplePosition, u"4"_s},
                                       {SampleOmega, u"1.5"_s},
                                       {HistoryTransmission, u"0.8000"_s}});
    changer[CommentBlock] << u"first line"_s << u"second line"_s;
    const std::vector<TOutputText> blocks =
        AniplotOutputText(changer, u"beamstop.sma"_s, /*showMask=*/true);
    // The checks below index the blocks directly, so a wrong count has to end the test here.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].Title, u"Sample information"_s);
    EXPECT_EQ(blocks[0].Layout, LayoutOneColumn);
    EXPECT_EQ(Lines(blocks[0]),
              (QStringList{u"Sample = water"_s,
                           u"Measured = from   05-Mar-2014 10:00:00   to   05-Mar-2014 10:30:00"_s,
                           u"User = Ann"_s}));
    // The wavelength hides the selector speed; a changer shows its position, not the axes.
    EXPECT_EQ(blocks[1].Layout, LayoutTwoColumns);
    EXPECT_EQ(Lines(blocks[1]),
              (QStringList{u"Wavelength = 0.600 nm"_s, u"Sample position = 4"_s}));
    EXPECT_EQ(blocks[2].Title, u"Processing information"_s);
    EXPECT_EQ(Lines(blocks[2]),
              (QStringList{u"Mask file = beamstop.sma"_s, u"Transmission = 0.8000"_s}));
    EXPECT_EQ(blocks[3].Layout, LayoutComment);
    EXPECT_EQ(blocks[3].Items, (TString1DArray{u"first line"_s, u"second line"_s}));
    // A comment line is stored as an item with a single blank as its value. Lines would trim that
    // blank away, so the arrays are compared as they are.
    EXPECT_EQ(blocks[3].Values, (TString1DArray{u" "_s, u" "_s}));

    // No wavelength: the selector speed; no changer: the axes; only the start of the
    // measurement; the mask hidden, or shown without a name, gives no "Mask file".
    const TBlockFileHeader axes = Header({{FileFromDate, u"05-Mar-2014"_s},
                                          {FileFromTime, u"10:00:00"_s},
                                          {FileToDate, u"06-Mar-2014"_s},
                                          {SetupLambdaC, u"28000"_s},
                                          {SampleEnvironment, u"changer"_s},
                                          {SamplePosition, u"4"_s},
                                          {SampleChi, u"2.0"_s},
                                          {SampleTemperature, u"20.5"_s}});
    // The two pairs are the two ways to lose the "Mask file" line: a name that is not to be shown,
    // and a null name that is. The remaining lines must be the same for both.
    for (const auto& [mask, shown] :
         {std::pair{u"beamstop.sma"_s, false}, std::pair{QString(), true}}) {
        const std::vector<TOutputText> other = AniplotOutputText(axes, mask, shown);
        // The end date is given without an end time, so the whole "to" part is dropped rather than
        // printed half filled.
        EXPECT_EQ(Lines(other[0]), QStringList{u"Measured = from   05-Mar-2014 10:00:00"_s});
        // The environment "changer" in lower case and without a number does not count as a
        // changer, unlike "CHANGER 3" above: position 4 is left out and the chi axis appears.
        EXPECT_EQ(Lines(other[1]),
                  (QStringList{u"Selector speed = 28000 RPM"_s, u"Chi axis = 2.0 deg"_s,
                               u"Temperature = 20.5 C or K"_s}));
        // A block without lines keeps its place in the result, so index 3 is still the comment
        // block.
        EXPECT_TRUE(other[2].Items.empty());
        EXPECT_TRUE(other[3].Items.empty());
    }
}

TEST(AniplotLevels, ScaleToFileOverAFileSequence) {
    // Per file shown: whether it came right after the data manager; the files whose levels are
    // spread again, by setting.
    const bool afterDataManager[] = {true, false, false, true, false};
    const struct {
        TScaleToFile Setting;
        std::vector<bool> Spread;
    } cases[] = {
        {ScaleToFileAlways, {true, true, true, true, true}},
        {ScaleToFileDataManager, {true, false, false, true, false}},
        {ScaleToFileNever, {true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // LevelsFollowFile takes this flag by reference and sets it on the first file. It must
        // start false for each setting and then live through the whole sequence; resetting it per
        // file would make each file count as the first.
        bool onceAssigned = false;
        std::vector<bool> spread;
        for (const bool just : afterDataManager)
            spread.push_back(LevelsFollowFile(c.Setting, just, onceAssigned));
        // With ScaleToFileDataManager files 0 and 3 are spread, the two that follow the data
        // manager. With ScaleToFileNever file 3 is not, and file 0 is spread just because the flag
        // was still false.
        EXPECT_EQ(spread, c.Spread) << int(c.Setting);
        EXPECT_TRUE(onceAssigned);
    }
    // The first file ever is spread whatever the setting says.
    bool onceAssigned = false;
    EXPECT_TRUE(LevelsFollowFile(ScaleToFileNever, false, onceAssigned));
    // The call before has set the flag, so the setting decides now: the file did not come from the
    // data manager and the levels stay.
    EXPECT_FALSE(LevelsFollowFile(ScaleToFileDataManager, false, onceAssigned));
}

TEST(AniplotLevels, SpreadAndDataRangeRows) {
    // 6 x 4 counts 0 .. 23: the last level is the maximum.
    const TFloat2DArray data = CountingCells(6, 4);
    TBoolean2DArray mask;
    mask.Assign(6, 4, false);
    double min = 0;
    double max = 0;
    CalculateDataMinMaxTrafo(data, mask, Value2DX, true, min, max);
    TFloat2DArray levels;
    ASSERT_TRUE(SpreadLevels(levels, Value2DX, min, max, 4));
    // Level i is min + (i + 1) * (max - min) / 4. With 0 and 23 the step is 5.75, so the minimum
    // itself is not a level and the last level meets the maximum exactly.
    EXPECT_EQ(levels[0], (TFloat1DArray{5.75, 11.5, 17.25, 23}));
    const TDataRangeTexts linear = DataRangeTexts(min, max, Value2DX);
    EXPECT_EQ(linear.MaxOriginal, u"23"_s);
    EXPECT_EQ(linear.MinDisplay, u"0"_s);

    // lg ( Z ): the zero cell stays out of the range, "Original" is 10 to the level.
    CalculateDataMinMaxTrafo(data, mask, Value2DLog10X, true, min, max);
    EXPECT_EQ(min, 0.0); // lg 1
    // Row 0 of the levels holds data units, row 1 the displayed, transformed values. The spacing
    // is even in row 1: from 0 to lg 23 = 1.362 in two steps gives 0.681 and 1.362, which in data
    // units are about 4.80 and 23.
    ASSERT_TRUE(SpreadLevels(levels, Value2DLog10X, min, max, 2));
    EXPECT_DOUBLE_EQ(levels[1][1], std::log10(23.0));
    EXPECT_DOUBLE_EQ(levels[0][1], 23.0);
    EXPECT_DOUBLE_EQ(levels[0][0], std::pow(10.0, std::log10(23.0) / 2));
    const TDataRangeTexts logarithmic = DataRangeTexts(min, max, Value2DLog10X);
    EXPECT_EQ(logarithmic.MaxOriginal, u"23.000"_s);
    EXPECT_EQ(logarithmic.MaxDisplay, u"1.362"_s);
    EXPECT_EQ(logarithmic.MinOriginal, u"1"_s);

    // No usable cell (all masked): empty rows, not 10^-1.7e308.
    mask.Fill(true);
    CalculateDataMinMaxTrafo(data, mask, Value2DLog10X, true, min, max);
    // Both ends of the range are unusable when no cell counts, so all four texts are checked, the
    // original ones and the displayed ones.
    const TDataRangeTexts none = DataRangeTexts(min, max, Value2DLog10X);
    for (const QString& text :
         {none.MaxOriginal, none.MaxDisplay, none.MinOriginal, none.MinDisplay})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

TEST(AniplotLevels, GridRowsTypedLevelsAndApply) {
    // Three levels: the highest in the top row.
    EXPECT_EQ(LevelOfColorsRow(0, 3), 2);
    EXPECT_EQ(LevelOfColorsRow(2, 3), 0);
    EXPECT_EQ(LevelOfColorsRow(3, 3), -1);
    EXPECT_EQ(ColorsRowOfLevel(0, 3), 2);

    TFloat2DArray levels = {{10, 100, 1000}, {1, 2, 3}};
    // Typing in one column recalculates the other: 1e4 in data units gives lg 1e4 = 4 for the
    // display. Level 0 now lies above levels 1 and 2 and stays there, as typing does not sort.
    ASSERT_TRUE(SetTypedLevel(levels, Value2DLog10X, 0, false, 1e4)); // "Original"
    EXPECT_EQ(levels[0][0], 1e4);
    EXPECT_EQ(levels[1][0], 4.0);
    // The opposite direction: a displayed 0 gives 10^0 = 1 in data units.
    ASSERT_TRUE(SetTypedLevel(levels, Value2DLog10X, 1, true, 0.0)); // "Display"
    EXPECT_EQ(levels[0][1], 1.0);
    // Three levels have the indexes 0 to 2, so index 3 is refused.
    EXPECT_FALSE(SetTypedLevel(levels, Value2DX, 3, true, 0.0));

    // Apply: rows out of order are sorted by data units, each level's pair kept; a cell
    // without a number refuses the whole grid.
    const TFloat2DArray before = levels;
    EXPECT_FALSE(ApplyColorsGridLevels(levels, {5, UndefinedFloat, 1}, {0.7, 0.1, 0}));
    // Two cells per column do not fit three levels, so this grid is refused as well. The
    // comparison that follows shows that neither refusal changed a single level.
    EXPECT_FALSE(ApplyColorsGridLevels(levels, {5, 1}, {0.7, 0}));
    EXPECT_EQ(levels, before);
    ASSERT_TRUE(ApplyColorsGridLevels(levels, {500, 5, 50}, {-1, -2, -3}));
    // Sorting 500, 5, 50 gives 5, 50, 500, and the display values follow their partners: -2, -3,
    // -1. They are not in order themselves, which shows that they take no part in the sorting.
    EXPECT_EQ(levels, (TFloat2DArray{{5, 50, 500}, {-2, -3, -1}}));
}

TEST(AniplotLevels, NumbersOfColours) {
    const struct {
        QString Text;
        std::int32_t Step;
        TColorTableType Table;
        // The number read from the text plus the step, if it lies between 1 and the size of the
        // table; otherwise no value. An empty text is not read as 0, or step 1 would turn it into
        // a valid 1.
        std::optional<std::int32_t> Number;
    } cases[] = {
        {u"1"_s, 0, ColorTableTypeSmall, 1},
        {u"2"_s, -1, ColorTableTypeSmall, 1},
        {u"1"_s, -1, ColorTableTypeSmall, std::nullopt}, // 0
        {u"18"_s, 0, ColorTableTypeSmall, 18},
        {u"18"_s, 1, ColorTableTypeSmall, std::nullopt}, // 19 with the small table
        {u"19"_s, 0, ColorTableTypeRainbow, 19},
        {u"256"_s, 0, ColorTableTypeGray2, 256},
        {u"256"_s, 1, ColorTableTypeJet, std::nullopt}, // 257
        {u""_s, 1, ColorTableTypeJet, std::nullopt},
        {u"2147483647"_s, 0, ColorTableTypeJet, std::nullopt},
        {u"2147483646"_s, 1, ColorTableTypeJet, std::nullopt},
        {u"-5"_s, 0, ColorTableTypeJet, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberOfColorsOf(c.Text, c.Step, c.Table), c.Number)
            << c.Text.toStdString() << " " << c.Step;

    // The first table after a show keeps the viewer's number (1000 becomes the table's 18);
    // a later choice brings the whole table.
    EXPECT_EQ(NumberOfColorsOfTable(ColorTableTypeSmall, 1000, true), 18);
    EXPECT_EQ(NumberOfColorsOfTable(ColorTableTypeRainbow, 40, true), 40);
    EXPECT_EQ(NumberOfColorsOfTable(ColorTableTypeSmall, 5, false), 18);
    EXPECT_EQ(NumberOfColorsOfTable(ColorTableTypeJet, 18, false), 256);
}

TEST(AniplotMask, SelectionsByPositionOnASixByFourDetector) {
    // Masked are the cells (x, y) = (0, 3) and (3, 1), since the top row is y = 3.
    const QStringList someCells = {u"#-----"_s, u"------"_s, u"---#--"_s, u"------"_s};
    const struct {
        const char* Case;
        TEditMaskPosition Mode;
        // The order is first pair, second pair, beam centre x and y. Columns read the first pair
        // and rows the second; a rectangle takes x from the first and y from the second; a sector
        // takes the radii from the first and the centre angle and width from the second. Texts a
        // mode does not use may hold anything, such as the "x" in the first case.
        TMaskPositionTexts Texts;
        TEditMaskAction Action;
        QStringList Before;
        QStringList After;
        // Listed in the order of the edit numbers, because the loop below collects the flags that
        // way and the vectors are compared element by element. A first value that cannot be used
        // also marks its partner, as "a" with "3" shows; a last value below a good first one marks
        // just itself.
        std::vector<TMaskPositionEdit> Invalid;
    } cases[] = {
        {"column first = last",
         EditMaskColumn,
         {u"2"_s, u"2"_s, u"x"_s, u"x"_s},
         EditMaskAdd,
         EmptyPicture,
         {u"--#---"_s, u"--#---"_s, u"--#---"_s, u"--#---"_s},
         {}},
        {"row",
         EditMaskRow,
         {u""_s, u""_s, u"1"_s, u"1"_s},
         EditMaskAdd,
         EmptyPicture,
         {u"------"_s, u"------"_s, u"######"_s, u"------"_s},
         {}},
        {"rectangle removes",
         EditMaskRectangle,
         {u"0"_s, u"3"_s, u"1"_s, u"3"_s},
         EditMaskRemove,
         someCells,
         {u"------"_s, u"------"_s, u"------"_s, u"------"_s},
         {}},
        {"rectangle inverts",
         EditMaskRectangle,
         {u"3"_s, u"5"_s, u"0"_s, u"1"_s},
         EditMaskInvert,
         someCells,
         {u"#-----"_s, u"------"_s, u"----##"_s, u"---###"_s},
         {}},
        {"rectangle last < first",
         EditMaskRectangle,
         {u"3"_s, u"2"_s, u"0"_s, u"3"_s},
         EditMaskAdd,
         someCells,
         someCells,
         {PositionFirstMax}},
        {"column beyond the detector",
         EditMaskColumn,
         {u"6"_s, u"6"_s},
         EditMaskAdd,
         EmptyPicture,
         EmptyPicture,
         {PositionFirstMin, PositionFirstMax}},
        {"row not a number",
         EditMaskRow,
         {u""_s, u""_s, u"a"_s, u"3"_s},
         EditMaskAdd,
         EmptyPicture,
         EmptyPicture,
         {PositionSecondMin, PositionSecondMax}},
        // Beam centre (1, 1): 315 degrees included, 45 excluded, the centre cell (angle 0) in.
        {"sector centre 0 width 90",
         EditMaskSector,
         {u"0"_s, u"6"_s, u"0"_s, u"90"_s, u"1"_s, u"1"_s},
         EditMaskAdd,
         EmptyPicture,
         {u"----##"_s, u"---###"_s, u"-#####"_s, u"--####"_s},
         {}},
        {"sector width 360 is a ring",
         EditMaskSector,
         {u"1"_s, u"2"_s, u"0"_s, u"360"_s, u"2.5"_s, u"1.5"_s},
         EditMaskAdd,
         EmptyPicture,
         {u"--##--"_s, u"-#--#-"_s, u"-#--#-"_s, u"--##--"_s},
         {}},
        {"inner radius in, outer radius out",
         EditMaskSector,
         {u"2"_s, u"3"_s, u"0"_s, u"360"_s, u"0"_s, u"0"_s},
         EditMaskAdd,
         EmptyPicture,
         {u"------"_s, u"###---"_s, u"--#---"_s, u"--#---"_s},
         {}},
        {"Rmin = Rmax selects nothing",
         EditMaskSector,
         {u"1"_s, u"1"_s, u"0"_s, u"360"_s, u"2"_s, u"2"_s},
         EditMaskAdd,
         EmptyPicture,
         EmptyPicture,
         {}},
        {"sector inputs out of range",
         EditMaskSector,
         {u"3"_s, u"2"_s, u"0"_s, u"361"_s, u"6"_s, u"-1"_s},
         EditMaskAdd,
         someCells,
         someCells,
         {PositionFirstMax, PositionSecondMax, PositionBeamCentreX, PositionBeamCentreY}},
    };
    for (const auto& c : cases) {
        TAniMaskFile mask(6, 4);
        mask.CellsMasked = MaskOf(c.Before);
        // Angles start at the +x direction and grow towards +y. With centre (1, 1), angle 0 and
        // width 90, cell (2, 0) lies at 315 degrees and is selected, (2, 2) at 45 is not, and (3,
        // 2) at about 27 is. Radii work the same way: from centre (0, 0) with 2 to 3, the cell at
        // distance 2 is in and the one at 3 is out.
        const TMaskPositionSelection selection = ReadMaskPosition(c.Mode, c.Texts, 6, 4);
        std::vector<TMaskPositionEdit> invalid;
        for (int edit = 0; edit < MaskPositionEditCount; ++edit)
            if (selection.Invalid[static_cast<std::size_t>(edit)])
                invalid.push_back(static_cast<TMaskPositionEdit>(edit));
        EXPECT_EQ(invalid, c.Invalid) << c.Case;
        EXPECT_EQ(selection.Errors, static_cast<int>(c.Invalid.size())) << c.Case;
        // Called for faulty inputs too: a selection with errors must leave the mask as it was,
        // which the cases with an unchanged picture rely on.
        EditMaskByPosition(mask, c.Mode, selection, c.Action);
        EXPECT_EQ(Picture(mask.CellsMasked), c.After) << c.Case;
    }

    // The same inversion twice restores the mask.
    TAniMaskFile mask(6, 4);
    mask.CellsMasked = MaskOf(someCells);
    const TMaskPositionSelection sector =
        ReadMaskPosition(EditMaskSector, {u"0"_s, u"3"_s, u"45"_s, u"120"_s, u"2"_s, u"1"_s}, 6, 4);
    ASSERT_EQ(sector.Errors, 0);
    EditMaskByPosition(mask, EditMaskSector, sector, EditMaskInvert);
    // Makes sure the sector covers at least one cell; with an empty selection the check after the
    // second inversion would pass without proving anything.
    EXPECT_NE(Picture(mask.CellsMasked), someCells);
    EditMaskByPosition(mask, EditMaskSector, sector, EditMaskInvert);
    EXPECT_EQ(Picture(mask.CellsMasked), someCells);
}

TEST(AniplotMask, EditRangesByMode) {
    const struct {
        TEditMaskPosition Mode;
        TMaskPositionEdit Edit;
        int Kind;
        // Columns and rows end at size - 1, so 5 and 3 for a 6 x 4 detector. Radii end at the
        // diagonal less one, sqrt(6 * 6 + 4 * 4) - 1 = 6.21, which is why an outer radius of 6 is
        // accepted in the sector case above. The angular width ends at 360.
        double Max;
    } cases[] = {
        {EditMaskColumn, PositionFirstMax, 9, 5},
        {EditMaskRectangle, PositionSecondMin, 9, 3},
        {EditMaskSector, PositionFirstMin, 4, std::sqrt(52.0) - 1},
        {EditMaskSector, PositionFirstMax, 3, std::sqrt(52.0) - 1},
        {EditMaskSector, PositionSecondMax, 4, 360},
        {EditMaskSector, PositionBeamCentreX, 3, 5},
        {EditMaskSector, PositionBeamCentreY, 3, 3},
    };
    for (const auto& c : cases) {
        const TEditCheckRange range = MaskPositionEditRange(c.Mode, c.Edit, 6, 4);
        EXPECT_EQ(range.InputKind, c.Kind) << int(c.Mode) << " " << int(c.Edit);
        EXPECT_DOUBLE_EQ(range.Max, c.Max) << int(c.Mode) << " " << int(c.Edit);
        EXPECT_EQ(range.Min, 0.0);
    }
    // Columns use the first pair, rows the second, and the beam centre belongs to the sector mode.
    // A rectangle uses both pairs but no centre.
    EXPECT_FALSE(MaskPositionEditUsed(EditMaskColumn, PositionSecondMin));
    EXPECT_FALSE(MaskPositionEditUsed(EditMaskRow, PositionFirstMax));
    EXPECT_FALSE(MaskPositionEditUsed(EditMaskRectangle, PositionBeamCentreX));
    EXPECT_TRUE(MaskPositionEditUsed(EditMaskSector, PositionBeamCentreY));
}

TEST(AniplotMask, SelectionByValueLimits) {
    // Equal limits with "< =" on both sides select exactly the cells holding the value.
    const TFloat2DArray data = CountingCells(6, 4);
    TBoolean2DArray mask;
    mask.Assign(6, 4, false);
    ASSERT_TRUE(ValueLimitsInOrder(7, CompareLE, CompareLE, 7));
    EditMaskCellsByValue(data, mask, 7, CompareLE, CompareLE, 7, EditMaskAdd);
    // The cells count up along x first, so the value 7 is at y = 1, x = 1 (1 * 6 + 1). One of 24
    // cells is masked and 23 remain.
    EXPECT_EQ(CountUnmasked2D(mask), 23);
    EXPECT_TRUE(mask[1][1]);

    const struct {
        double Min;
        TCompareOperation MinOperation;
        TCompareOperation MaxOperation;
        double Max;
        // Just the limits are compared, not whether a value can fit between them: "8 < Z <= 8"
        // selects nothing but is in order. With CompareIgnore on either side there is nothing to
        // compare, so 8 and 7 pass.
        bool InOrder;
    } cases[] = {
        {8, CompareLE, CompareLT, 7, false},    {8, CompareLT, CompareLE, 8, true},
        {8, CompareIgnore, CompareLE, 7, true}, {8, CompareLE, CompareIgnore, 7, true},
        {-1, CompareLT, CompareLT, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueLimitsInOrder(c.Min, c.MinOperation, c.MaxOperation, c.Max), c.InOrder)
            << c.Min << " " << c.Max;
}

// Gives each mask file test a temporary work directory and a 6 x 4 detector, the size against
// which loaded masks are judged.
class AniplotMaskFiles : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Loaded looks for files in the work location, so that must point to the temporary
        // directory before a test loads anything.
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DetectorSizeX = 6;
        GlobalSettings.DetectorSizeY = 4;
    }
    void WriteMask(const QString& name, int sizeX, int sizeY, const QStringList& rows) const {
        // The sizes are filled in before the rows are appended, so the rows are not searched for
        // place markers. They go in with the top row first and should match the given sizes, as
        // nothing here checks them.
        WriteFile(name, (u"%File\nType=SANSMAni\nDataSizeX=%1\nDataSizeY=%2\n%Comment\n"
                         "beam stop\n%Mask\n"_s.arg(sizeX)
                             .arg(sizeY) +
                         rows.join(u'\n') + u'\n')
                            .toLatin1());
    }
    // The blocks of a file as the load dialog hands them over.
    static TBufferBlocks Loaded(const QString& name) {
        TBlockFile file;
        // EXPECT is needed here because a failing ASSERT returns without a value, which a function
        // with a result does not allow. After a failed load the test goes on with whatever the
        // buffer holds.
        EXPECT_EQ(file.LoadFromFile(name, FileLocationWork, ReadFull), ResultOK);
        return file.Buffer;
    }
};

TEST_F(AniplotMaskFiles, TakenOnlyAtTheViewersSize) {
    const QStringList rows = {u"#-----"_s, u"------"_s, u"------"_s, u"-----#"_s};
    WriteMask(u"six.sma"_s, 6, 4, rows);
    WriteMask(u"four.sma"_s, 4, 2, {u"----"_s, u"#---"_s});

    TAniMaskFile mask(6, 4);
    mask.NameOfFile = u"before.sma"_s;
    // File, viewer and detector are all 6 x 4, so the conversion replaces cells, name and comment
    // together; "before.sma" must be gone afterwards.
    ASSERT_EQ(ConvertLoadedMask(mask, Loaded(u"six.sma"_s), u"six.sma"_s, 6, 4), ResultOK);
    EXPECT_EQ(Picture(mask.CellsMasked), rows);
    EXPECT_EQ(mask.NameOfFile, u"six.sma"_s);
    EXPECT_EQ(mask.CommentLines(), QStringList{u"beam stop"_s});

    // A file of another detector, and a viewer that is not the detector's size: nothing taken.
    TAniMaskFile kept(6, 4);
    // One masked cell and a name of its own make the mask differ from a fresh one, so a conversion
    // that cleared it before failing would be noticed.
    kept.CellsMasked[2][2] = 1;
    kept.NameOfFile = u"kept.sma"_s;
    const TBoolean2DArray cells = kept.CellsMasked;
    EXPECT_EQ(ConvertLoadedMask(kept, Loaded(u"four.sma"_s), u"four.sma"_s, 6, 4),
              ResultFileWrongDetectorSize);
    // The file fits the detector here, but the viewer is 5 cells wide instead of 6. Agreement
    // between file and detector is not enough.
    EXPECT_EQ(ConvertLoadedMask(kept, Loaded(u"six.sma"_s), u"six.sma"_s, 5, 4),
              ResultFileWrongDetectorSize);
    EXPECT_EQ(kept.CellsMasked, cells);
    EXPECT_EQ(kept.NameOfFile, u"kept.sma"_s);
}

TEST(AniplotPlay, StepsToTheEndsAndStops) {
    const struct {
        TAutoPlay Play;
        int Selected;
        int Count;
        // The entry to select next, kept within the list. Forward from -1, meaning nothing
        // selected, starts at 0; at an end the entry stays where it is. An empty list gives -1.
        int Entry;
        // Set already on the step that reaches the end, not one step later: forward from 1 of 3
        // gives entry 2 and stops. With a single entry the first step from -1 stops at once, and
        // AutoPlayStopped keeps its entry and stops.
        bool Stop;
    } cases[] = {
        {AutoPlayForward, 0, 3, 1, false},  {AutoPlayForward, 1, 3, 2, true},
        {AutoPlayForward, 2, 3, 2, true},   {AutoPlayForward, -1, 3, 0, false},
        {AutoPlayForward, -1, 1, 0, true},  {AutoPlayBackward, 2, 3, 1, false},
        {AutoPlayBackward, 1, 3, 0, true},  {AutoPlayBackward, 0, 3, 0, true},
        {AutoPlayForward, -1, 0, -1, true}, {AutoPlayStopped, 1, 3, 1, true},
    };
    for (const auto& c : cases) {
        const TAutoPlayStep step = AutoPlayStep(c.Play, c.Selected, c.Count);
        EXPECT_EQ(step.Entry, c.Entry) << int(c.Play) << " " << c.Selected << "/" << c.Count;
        EXPECT_EQ(step.Stop, c.Stop) << int(c.Play) << " " << c.Selected << "/" << c.Count;
    }
}
