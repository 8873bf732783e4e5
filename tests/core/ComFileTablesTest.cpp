/*
 * Fills the tables behind a command file with data sets, copies and edits their values, and
 * carries them through a command file and back. Tables are addressed by a role: a correction needs
 * only its type, a sample also a page counted from 0 and a row counted from 1. Loading files into
 * a row sets both its names and its values, so values typed by hand have to follow the load. From
 * there the path leads through CommandTables or TransCommandTables, a check and an emit to a
 * command file, which is then adopted into other tables and compared. Raw files with chosen
 * histories supply the values.
 */
#include "processing/ComFileTables.h"

#include "RunFiles.h"
#include "TestSupport.h"
#include "datafiles/CommonTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

class ComFileTablesTest : public RunDirTest {
protected:
    // A raw file whose history carries values, for example "Transmission=0.8\nScaling=2".
    static void WriteRawWithHistory(int run, int extension, const QString& history,
                                    const QString& sampleName = u"s"_s) {
        // An empty history leaves out the whole block, which is how the tests make a file that
        // carries no values.
        WriteRaw(
            run, extension, [](int x, int y) { return x + y; }, 10, sampleName,
            history.isEmpty() ? QString() : u"%History\n"_s + history + u'\n');
    }
    static void WriteAniWithHistory(int run, int extension, const QString& history) {
        // The type SANSDAni marks data that are already reduced. As water such a file rules out a
        // water background, unlike the raw files.
        Write(Name(run, extension).FullName,
              u"%File\nType=SANSDAni\nDataSizeX=6\nDataSizeY=4\n%Sample\nSampleName=reduced\n"
              u"%History\n"_s +
                  history + u'\n' + AniCountBlocks([](int x, int) { return 1.0 + x; }));
    }

    // Corrections have one row each, so page and row stay undefined.
    static TDataSetRole Role(TReductionType role) {
        return {role, UndefinedInteger, UndefinedInteger};
    }
    static TDataSetRole SampleRole(std::int32_t page, std::int32_t row) {
        return {SampleN, page, row};
    }

    // The four values of a sample row as the grid shows them.
    static QStringList ValueTexts(const TComFileTables& tables, std::int32_t page,
                                  std::int32_t row) {
        // The loop relies on the four columns being consecutive: transmission, scaling,
        // attenuation, probability. An undefined value gives an empty text.
        QStringList texts;
        for (std::int32_t column = TransmissionColumn; column <= ProbabilityColumn; ++column)
            texts << TComFileTables::ValueText(column, tables.SampleValue(page, row, column));
        return texts;
    }

    TRecordingMessages Messages;
};

} // namespace

TEST_F(ComFileTablesTest, KindSwitchRowsAndCopyingValuesAcrossPages) {
    TComFileTables tables(TablesReduction);
    WriteRaw(
        10, 1, [](int, int) { return 1.0; }, 10, u"cd"_s);
    ASSERT_EQ(tables.LoadDataSet(Names({{10, 1}}), Role(Cadmium)), ResultOK);
    EXPECT_EQ(tables.PageCount(), 1);
    EXPECT_EQ(tables.LastRow(), 0);
    // The return value is the number of the new row. Row 0 is the title, so the first appended row
    // is 1.
    EXPECT_EQ(tables.AppendRow(), 1);

    // Standard -> flipper: two pages of only the title row; the corrections stay.
    tables.SetReductionKind(ReductionKindFlipper);
    EXPECT_EQ(tables.PageCount(), 2);
    EXPECT_EQ(tables.LastRow(), 0);
    EXPECT_EQ(tables.Correction(Cadmium)->FileNames, Names({{10, 1}}));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(tables.AppendRow(), row);
    // Appended rows have no values yet; the defaults for attenuation and probability come only
    // with a file.
    EXPECT_TRUE(IsUndefinedFloat(tables.SampleValue(1, 5, ProbabilityColumn)));

    // The roles the tables have, and no others.
    EXPECT_NE(tables.Row(SampleRole(1, 5)), nullptr);
    // Each role misses for a reason of its own: page 2 is past the two pages, row 6 past the last
    // row, row 0 is the title, Empty belongs to the transmission tables, and NoReduction names no
    // data set.
    for (const TDataSetRole& missing :
         {SampleRole(2, 1), SampleRole(0, 6), SampleRole(0, 0), Role(Empty), Role(NoReduction)})
        EXPECT_EQ(tables.Row(missing), nullptr)
            << missing.ReductionType << " " << missing.SampleSetNumber << " "
            << missing.SampleNumber;
    // Run 10 exists and can be read; the load fails because these tables have no row for the role.
    EXPECT_EQ(tables.LoadDataSet(Names({{10, 1}}), Role(Empty)), ResultNotOK);
    TComFileTables trans(TablesTransmission);
    EXPECT_NE(trans.Row(Role(Empty)), nullptr);
    EXPECT_EQ(trans.Row(Role(Water)), nullptr);

    // A typed value goes to every page; "Copy to all samples below" of row 2's scaling sets
    // rows 3 to 5 on both pages, "above" row 1 only.
    ASSERT_TRUE(tables.SetSampleValue(2, ScalingColumn, 2.5e-3));
    ASSERT_TRUE(tables.SetSampleValue(4, TransmissionColumn, 0.75));
    EXPECT_FALSE(tables.SetSampleValue(6, ScalingColumn, 1.0));
    EXPECT_FALSE(tables.SetSampleValue(1, 5, 1.0));
    // True copies downwards and false upwards. Scaling goes from row 2 to rows 3 to 5 and leaves
    // row 1 undefined; transmission goes from row 4 to rows 1 to 3 and leaves row 5 undefined.
    tables.CopySampleValue(2, ScalingColumn, true);
    tables.CopySampleValue(4, TransmissionColumn, false);
    for (std::int32_t page = 0; page < 2; ++page)
        for (std::int32_t row = 1; row <= 5; ++row) {
            EXPECT_EQ(TComFileTables::ValueText(ScalingColumn,
                                                tables.SampleValue(page, row, ScalingColumn)),
                      row >= 2 ? u"2.5000e-03"_s : QString())
                << page << " " << row;
            EXPECT_EQ(tables.SampleValue(page, row, TransmissionColumn) == 0.75, row <= 4)
                << page << " " << row;
        }

    // Only the rows go. The number of pages follows from the reduction kind, which stays flipper.
    tables.ClearSamples();
    EXPECT_EQ(tables.LastRow(), 0);
    EXPECT_EQ(tables.PageCount(), 2);
}

TEST_F(ComFileTablesTest, RowsTakeTheirFilesAndTheValuesOfTheLastFile) {
    // The histories differ on purpose in what they hold: run 20 has no attenuation, run 21 has
    // one, run 22 has no values at all.
    WriteRawWithHistory(20, 1, u"Transmission=0.9\nScaling=3"_s);
    WriteRawWithHistory(21, 2, u"Transmission=0.8\nScaling=4\nAttenuation=0.5"_s);
    WriteRawWithHistory(22, 7, QString());
    WriteAniWithHistory(30, 1, u"Transmission=0.6\nScaling=5e-2"_s);

    TComFileTables tables(TablesReduction);
    ASSERT_EQ(tables.LoadDataSet(Names({{20, 1}, {21, 2}}), Role(Water)), ResultOK);
    EXPECT_EQ(tables.Correction(Water)->FileNames, Names({{20, 1}, {21, 2}}));
    EXPECT_EQ(tables.Correction(Water)->FileHeaders.size(), 2u);
    // The water row has runs 20 and 21, and the values are those of 21, the last file; they are
    // neither averaged nor taken from the first.
    EXPECT_EQ(tables.CorrectionValue(Water, TransmissionColumn), 0.8);
    EXPECT_EQ(tables.CorrectionValue(Water, ScalingColumn), 4.0);
    EXPECT_TRUE(tables.WaterBackgroundAllowed());
    ASSERT_EQ(tables.LoadDataSet(Names({{22, 7}}), Role(WaterBG)), ResultOK);
    EXPECT_TRUE(IsUndefinedFloat(tables.CorrectionValue(WaterBG, TransmissionColumn)));

    // A reduced water needs no background: the background row is emptied.
    ASSERT_EQ(tables.LoadDataSet(Names({{30, 1}}), Role(Water)), ResultOK);
    EXPECT_FALSE(tables.WaterBackgroundAllowed());
    EXPECT_TRUE(tables.Correction(WaterBG)->FileNames.empty());
    EXPECT_EQ(tables.CorrectionValue(Water, ScalingColumn), 5e-2);

    // Samples: the last file's values; a raw file without them gives attenuation 1 and
    // probability 0; no file leaves all four undefined.
    tables.AppendRow();
    tables.AppendRow();
    // Run 20 is last here, so attenuation is the default 1 and not the 0.5 of run 21. The values
    // are not gathered from several files; in the reverse order below, 0.5 appears.
    ASSERT_EQ(tables.LoadDataSet(Names({{21, 2}, {20, 1}}), SampleRole(0, 1)), ResultOK);
    EXPECT_EQ(ValueTexts(tables, 0, 1),
              (QStringList{u"0.9000"_s, u"3.0000e+00"_s, u"1.0000e+00"_s, u"0.0000e+00"_s}));
    ASSERT_EQ(tables.LoadDataSet(Names({{20, 1}, {21, 2}}), SampleRole(0, 1)), ResultOK);
    EXPECT_EQ(ValueTexts(tables, 0, 1),
              (QStringList{u"0.8000"_s, u"4.0000e+00"_s, u"5.0000e-01"_s, u"0.0000e+00"_s}));
    EXPECT_EQ(tables.MaxInputExtension(), 2);
    ASSERT_EQ(tables.LoadDataSet(Names({{22, 7}}), SampleRole(0, 2)), ResultOK);
    EXPECT_EQ(ValueTexts(tables, 0, 2),
              (QStringList{QString(), QString(), u"1.0000e+00"_s, u"0.0000e+00"_s}));
    EXPECT_EQ(tables.MaxInputExtension(), 7);

    // Files that cannot be read are reported once and left out; an empty list empties the row
    // without a word.
    ASSERT_EQ(tables.LoadDataSet(Names({{22, 7}, {99, 1}}), SampleRole(0, 2)), ResultOK);
    // One of the two files could be read, so the load succeeded and the row keeps that one; the
    // missing run 99 costs a single message.
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
    EXPECT_EQ(tables.Sample(0, 2)->FileNames, Names({{22, 7}}));
    // An empty list returns ResultNotOK although emptying the row is the wanted effect, so this
    // result alone does not mean that a message was shown.
    EXPECT_EQ(tables.LoadDataSet({}, SampleRole(0, 2)), ResultNotOK);
    EXPECT_EQ(Messages.Shown.size(), 1u);
    EXPECT_TRUE(tables.Sample(0, 2)->FileNames.empty());
    EXPECT_EQ(ValueTexts(tables, 0, 2), (QStringList{QString(), QString(), QString(), QString()}));
    // With run 22 gone from the samples, the maximum falls from 7 back to the 2 of row 1. It is
    // worked out from the files present and is no running maximum.
    EXPECT_EQ(tables.MaxInputExtension(), 2);

    // A flipper measurement's outputs go 100 above the inputs: at least 99 once there are
    // sample files, found over both pages.
    tables.SetReductionKind(ReductionKindFlipper);
    // The water file with extension 1 is still loaded, as corrections survive the change of kind.
    // The result 0 shows that only sample files count.
    EXPECT_EQ(tables.MaxInputExtension(), 0);
    tables.AppendRow();
    ASSERT_EQ(tables.LoadDataSet(Names({{20, 1}}), SampleRole(0, 1)), ResultOK);
    EXPECT_EQ(tables.MaxInputExtension(), 99);
    // Unlike typed values, files belong to one page: this load leaves page 0 with run 20.
    ASSERT_EQ(tables.LoadDataSet(Names({{21, 2}}), SampleRole(1, 1)), ResultOK);
    EXPECT_EQ(tables.Sample(1, 1)->FileNames, Names({{21, 2}}));
    EXPECT_EQ(tables.Sample(0, 1)->FileNames, Names({{20, 1}}));
    WriteRawWithHistory(23, 150, QString());
    ASSERT_EQ(tables.LoadDataSet(Names({{23, 150}}), SampleRole(1, 1)), ResultOK);
    // 99 is a lower bound and no fixed value, so an input extension of 150 exceeds it.
    EXPECT_EQ(tables.MaxInputExtension(), 150);
}

TEST_F(ComFileTablesTest, WaterScalingNeedsThreePositiveNumbers) {
    double scaling = 0;
    ASSERT_EQ(WaterScaling(0.5, 0.9, 1.0, scaling), ResultOK);
    // The expected number is (1 - 0.5 / 0.9) / (2 pi) = 0.4444 / 6.2832, with the third input at
    // 1.
    EXPECT_NEAR(scaling, 0.070736, 1e-6);
    EXPECT_EQ(TComFileTables::ValueText(ScalingColumn, scaling), u"7.0736e-02"_s);

    // Zero, negative and undefined inputs are refused. The last case is positive but smaller than
    // the smallest normal double, about 2.2e-308, and is refused as well.
    const struct {
        double TW, TWB, A;
    } refused[] = {{0, 0.9, 1},
                   {0.5, 0, 1},
                   {0.5, 0.9, 0},
                   {-0.5, 0.9, 1},
                   {0.5, -0.9, 1},
                   {0.5, 0.9, -1},
                   {UndefinedFloat, 0.9, 1},
                   {0.5, 0.9, UndefinedFloat},
                   {1e-320, 1, 1}};
    for (const auto& c : refused) {
        // Set to 0 before each call so that the undefined value checked below must come from this
        // call and not from the one before. A refused calculation overwrites its result.
        scaling = 0;
        EXPECT_EQ(WaterScaling(c.TW, c.TWB, c.A, scaling), ResultNotOK)
            << c.TW << " " << c.TWB << " " << c.A;
        EXPECT_TRUE(IsUndefinedFloat(scaling));
    }
}

TEST_F(ComFileTablesTest, ReductionCommandFileAdoptedBackIntoTheTables) {
    // The extension is the run number less 39, so the files go from 40 with extension 1 to 45 with
    // extension 6.
    for (int run = 40; run <= 45; ++run)
        WriteRawWithHistory(run, run - 39, QString(), u"run"_s + QString::number(run));
    for (const TReductionKind kind : {ReductionKindStandard, ReductionKindFlipper}) {
        TComFileTables tables(TablesReduction);
        tables.SetReductionKind(kind);
        ASSERT_EQ(tables.LoadDataSet(Names({{40, 1}}), Role(Cadmium)), ResultOK);
        ASSERT_EQ(tables.LoadDataSet(Names({{41, 2}}), Role(Water)), ResultOK);
        ASSERT_TRUE(tables.SetCorrectionValue(Water, TransmissionColumn, 0.5));
        ASSERT_TRUE(tables.SetCorrectionValue(Water, ScalingColumn, 7.0736e-2));
        // Sample rows 1 and 3 with files, row 2 without.
        for (int row = 1; row <= 3; ++row)
            tables.AppendRow();
        // Row 1 gets a different file on each page, run 42 with extension 3 and run 43 with
        // extension 4, so mixed up pages would show. Row 3 has the same two files on both.
        for (std::int32_t page = 0; page < tables.PageCount(); ++page) {
            ASSERT_EQ(tables.LoadDataSet(Names({{42 + page, 3 + page}}), SampleRole(page, 1)),
                      ResultOK);
            ASSERT_EQ(tables.LoadDataSet(Names({{44, 5}, {45, 6}}), SampleRole(page, 3)), ResultOK);
        }
        // This comes after the loads, which would replace the typed values by those of the last
        // file. One call sets a row on all pages. Attenuation is not typed and keeps the 1 that a
        // raw file without values gives.
        for (const std::int32_t row : {1, 3}) {
            ASSERT_TRUE(tables.SetSampleValue(row, TransmissionColumn, 0.25 * row));
            ASSERT_TRUE(tables.SetSampleValue(row, ScalingColumn, row));
            ASSERT_TRUE(tables.SetSampleValue(row, ProbabilityColumn, 0.125));
        }
        // The highest sample extension is 6, so a standard reduction may write from 7; for the
        // flipper kind the bound of 99 gives 100.
        const std::int32_t minimum = tables.MaxInputExtension() + 1;
        EXPECT_EQ(minimum, kind == ReductionKindFlipper ? 100 : 7);
        const TAniCommandTables written = tables.CommandTables(0, QString::number(minimum));
        TAniCommandCheck check;
        ASSERT_EQ(CheckAniCommandTables(written, check), ResultOK);
        TCommandFile file;
        EmitAniCommandFile(written, file);
        // The way through the disk makes the test cover writing and reading of the file as well as
        // the tables.
        ASSERT_EQ(file.SaveToFile(u"made.sca"_s, {}, {}), ResultOK);
        TCommandFile loaded;
        ASSERT_EQ(loaded.LoadFromFile(u"made.sca"_s, AniCommand2), ResultOK);

        // Adopted into tables of the other kind with other rows: everything comes back, the
        // empty sample row left out.
        TComFileTables adopted(TablesReduction);
        adopted.SetReductionKind(kind == ReductionKindFlipper ? ReductionKindStandard
                                                              : ReductionKindFlipper);
        for (int row = 1; row <= 4; ++row)
            adopted.AppendRow();
        ASSERT_EQ(adopted.AdoptReduction(loaded), ResultOK);
        EXPECT_EQ(adopted.ReductionKind(), kind);
        // Rows 1 and 3 close up to rows 1 and 2, and the four rows present before are replaced,
        // not added to.
        EXPECT_EQ(adopted.LastRow(), 2);
        EXPECT_EQ(adopted.Correction(Cadmium)->FileNames, Names({{40, 1}}));
        EXPECT_EQ(adopted.Correction(Water)->FileNames, Names({{41, 2}}));
        EXPECT_TRUE(adopted.Correction(SampleBG)->FileNames.empty());
        EXPECT_TRUE(IsUndefinedFloat(adopted.CorrectionValue(SampleBG, TransmissionColumn)));
        // Compared as text because the number has passed through the command file as text; the
        // shown digits are what must survive.
        EXPECT_EQ(
            TComFileTables::ValueText(ScalingColumn, adopted.CorrectionValue(Water, ScalingColumn)),
            u"7.0736e-02"_s);
        for (std::int32_t page = 0; page < adopted.PageCount(); ++page) {
            EXPECT_EQ(adopted.Sample(page, 1)->FileNames, Names({{42 + page, 3 + page}}));
            EXPECT_EQ(adopted.Sample(page, 2)->FileNames, Names({{44, 5}, {45, 6}}));
            // The adopted row 2 is the former row 3, so the row numbers differ between the two
            // sides.
            EXPECT_EQ(ValueTexts(adopted, page, 2), ValueTexts(tables, page, 3));
        }
        EXPECT_EQ(adopted.MaxInputExtension(), tables.MaxInputExtension());
        TAniCommandTables again = adopted.CommandTables(0, QString::number(minimum));
        ASSERT_EQ(CheckAniCommandTables(again, check), ResultOK);
        TCommandFile rewritten;
        EmitAniCommandFile(again, rewritten);
        // Writing the adopted tables again gives the same command lines, although the empty row is
        // gone: it leaves no trace in the file.
        EXPECT_EQ(rewritten.CommandLines(), file.CommandLines());
    }
    EXPECT_TRUE(Messages.Shown.empty());

    // A refused content changes nothing.
    TComFileTables tables(TablesReduction);
    tables.AppendRow();
    ASSERT_EQ(tables.LoadDataSet(Names({{40, 1}}), SampleRole(0, 1)), ResultOK);
    // Built in memory without a load, so the type has to be set by hand. "Sideways" is no known
    // kind of reduction.
    TCommandFile broken;
    broken.WriteItem(FileBlock, FileReduction, u"Sideways"_s);
    broken.TypeOfFile = AniCommand2;
    EXPECT_EQ(tables.AdoptReduction(broken), ResultNotOK);
    EXPECT_EQ(Messages.Shown.size(), 1u);
    // The row filled before the refused call still has its file, so the content is checked before
    // the tables are cleared.
    EXPECT_EQ(tables.Sample(0, 1)->FileNames, Names({{40, 1}}));
}

TEST_F(ComFileTablesTest, TransmissionCommandFileAdoptedBackIntoTheTables) {
    for (int run = 50; run <= 53; ++run)
        WriteRawWithHistory(run, 1, QString(), u"t"_s + QString::number(run));
    TComFileTables tables(TablesTransmission);
    ASSERT_EQ(tables.LoadDataSet(Names({{50, 1}}), Role(Cadmium)), ResultOK);
    ASSERT_EQ(tables.LoadDataSet(Names({{51, 1}}), Role(Empty)), ResultOK);
    for (int row = 1; row <= 3; ++row)
        tables.AppendRow();
    ASSERT_EQ(tables.LoadDataSet(Names({{52, 1}}), SampleRole(0, 1)), ResultOK);
    // Row 2 stays without files, and row 3 names run 53 before 52. That order has to come back
    // unchanged, since the last file decides the values.
    ASSERT_EQ(tables.LoadDataSet(Names({{53, 1}, {52, 1}}), SampleRole(0, 3)), ResultOK);
    EXPECT_EQ(tables.MaxInputExtension(), 1);
    // The four texts are the first and last cell in X, then in Y. No mask of this name is written
    // in this test, and the check below accepts the tables all the same.
    const TTransCommandTables written =
        tables.TransCommandTables(false, {u"1"_s, u"4"_s, u"0"_s, u"3"_s}, u"beam.sma"_s);
    TTransCommandCheck check;
    // The check fills the object that EmitTransCommandFile takes next, so the order of the two
    // calls matters.
    ASSERT_EQ(CheckTransCommandTables(written, check), ResultOK);
    TCommandFile file;
    EmitTransCommandFile(written, check, file);
    EXPECT_EQ(TransAreaTexts(file), (std::array{u"1"_s, u"4"_s, u"0"_s, u"3"_s}));
    // The area as far as it reads: three values, or a word among them, leave empty edits.
    TCommandFile area;
    area.WriteItem(DefaultBlock, DefaultAreaLimits, u"0,x, 3"_s);
    // Each position is read on its own: "x" empties only the second text, the blank before 3 is
    // dropped, and the missing fourth stays empty.
    EXPECT_EQ(TransAreaTexts(area), (std::array{u"0"_s, QString(), u"3"_s, QString()}));

    TComFileTables adopted(TablesTransmission);
    adopted.AppendRow();
    // There is no result to test here, unlike AdoptReduction: a content with errors is partly
    // taken, so success and failure are not as sharply divided.
    adopted.AdoptTransmission(file);
    EXPECT_EQ(adopted.Correction(Cadmium)->FileNames, Names({{50, 1}}));
    EXPECT_EQ(adopted.Correction(Empty)->FileNames, Names({{51, 1}}));
    // The empty row 2 is dropped, so the two files of row 3 are found in row 2.
    ASSERT_EQ(adopted.LastRow(), 2);
    EXPECT_EQ(adopted.Sample(0, 2)->FileNames, Names({{53, 1}, {52, 1}}));
    EXPECT_EQ(adopted.MaxInputExtension(), 1);

    // An erroneous content is taken as far as it was read, after the reader's message.
    file.CommandLines() << u"Sample3 0 1"_s << u"End"_s;
    // Run number 0 is not valid. The tables are filled afresh, so rows 1 and 2 appear once, and
    // the faulty Sample3 still gets a row, but one without files.
    adopted.AdoptTransmission(file);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, CommonTexts().CommandContentErrors);
    EXPECT_EQ(adopted.LastRow(), 3);
    EXPECT_EQ(adopted.Sample(0, 1)->FileNames, Names({{52, 1}}));
    EXPECT_TRUE(adopted.Sample(0, 3)->FileNames.empty());
}
