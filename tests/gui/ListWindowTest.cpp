/*
 * Tests a window that lists header items and calculated area values for a set of data files, in a
 * grid, as result columns and as a plot. Files are written first, the window is opened,
 * LoadDataSet hands it the names, and items or areas are chosen before Start is clicked. The test
 * detector has 6 by 4 cells, mostly filled with 6 y + x, so the expected sums can be worked out by
 * hand. Progress and Messages record steps and messages, and replaceable hooks stand in for
 * choosing a mask file and scanning for new files.
 */
#include "ToolWindowTest.h"
#include "accessories/List.h"
#include "core/RunFiles.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/MaskFiles.h"
#include "output/frmPlot1DChart.h"
#include "output/frmTextGrid.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Adds access to the area table and the results grid, plus a standard set of files. A test calls
// Open itself, so it can write files or change settings beforehand.
class ListWindowTest : public ToolWindowTest<TListForm, ListWindow> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        GlobalSettings.DetectorCellSize = 8;
    }
    QTableWidget* Areas() const { return Find<QTableWidget>(u"AreaStringGrid"_s); }
    // A cell that was never filled has no item and reads as an empty string, the same as a cleared
    // one.
    QString AreaCell(int row, int column) const {
        const QTableWidgetItem* item = Areas()->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    // Writes past the cell editor and its range check, which is how tests get wrong limits into
    // the table. The table takes ownership of the new item and deletes the one it replaces.
    void SetAreaCell(int row, int column, const QString& text) const {
        Areas()->setItem(row, column, new QTableWidgetItem(text));
    }
    // The results grid as the user sees it: the title row, then a row per file.
    QTableWidget* Results() const {
        return Find<TTextGridFrame>(u"OutputTextGridFrame"_s)
            ->findChild<QTableWidget*>(u"TextStringGrid"_s);
    }
    // Row 0 is the title, so row n is the nth file and lies in grid row n - 1. Cells without an
    // item become empty strings, which keeps the list as long as the grid is wide.
    QStringList ResultsRow(int row) const {
        QStringList cells;
        QTableWidget* grid = Results();
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item =
                row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
            cells << (item == nullptr ? QString() : item->text());
        }
        return cells;
    }
    // Calculate on, one area over the whole detector, the sum only.
    void OneWholeArea() const {
        // A click toggles, so it is made only while the setting is off; the same goes for the
        // boxes in the loop below.
        if (!GlobalSettings.ListAreaCalculate)
            Click(u"AreaCalculateCheckBox"_s);
        // A new area starts with the limits of the whole detector, X 0 to 5 and Y 0 to 3, so no
        // cell has to be edited.
        Click(u"AreaAddBitBtn"_s);
        for (const char* box : {"AreaGravityXYCheckBox", "AreaNormalizeMonitorCheckBox",
                                "AreaNormalizeDeadtimeCheckBox"})
            if (Find<QCheckBox>(QString::fromLatin1(box))->isChecked())
                Click(QString::fromLatin1(box));
    }
    // Raw files 1 and 2 counting cells (times the run), a reduced file 3.
    static void WriteFiles() {
        // The cells 0 to 23 add up to 276, so run 1 gives 276 and run 2 gives 552. The 4 is the
        // monitor count that a normalisation divides by. File 3 repeats the cells of run 1, so any
        // difference in the results comes from the kind of file.
        for (int run : {1, 2})
            WriteRaw(
                run, 1, [run](int x, int y) { return run * (6 * y + x); }, 4, u"water"_s);
        WriteAni(
            3, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    }
};

} // namespace

TEST_F(ListWindowTest, FirstShowInEnglishAndGerman) {
    Open();
    EXPECT_EQ(Window->windowTitle(),
              u" Tolvane - All data files: List and calculate information"_s);
    EXPECT_EQ(Find<QTabWidget>(u"ListPageControl"_s)->currentWidget(), Find(u"InputTabSheet"_s));
    EXPECT_FALSE(StartEnabled());
    EXPECT_FALSE(Find<QCheckBox>(u"AreaCalculateCheckBox"_s)->isChecked());
    EXPECT_FALSE(Areas()->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(u"AreaSumCheckBox"_s)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(u"AreaGravityXYCheckBox"_s)->isChecked());
    EXPECT_EQ(Find<QLineEdit>(u"AreaLambdaEdit"_s)->text(), u"0.605"_s);
    // The beam centre of the detector of the window's creation.
    EXPECT_TRUE(Find<QLineEdit>(u"AreaBCXEdit"_s)->text().endsWith(u".50"_s));
    EXPECT_EQ(Find<QSpinBox>(u"TimeUnitUpDown"_s)->value(), 60);
    // The update interval can be changed only with the automatic update on.
    EXPECT_FALSE(Find<QSpinBox>(u"TimeUnitUpDown"_s)->isEnabled());
    // Without Q values and beam width no beam centre, wavelength or distance is asked for.
    EXPECT_FALSE(Find(u"AreaBCXEdit"_s)->isVisible());
    Click(u"AreaCalculateCheckBox"_s);
    // The beam width needs the beam centre but not the wavelength; that field appears when Q
    // values are asked for as well.
    Click(u"AreaBeamWidthCheckBox"_s);
    EXPECT_TRUE(Find(u"AreaBCXEdit"_s)->isVisible());
    EXPECT_FALSE(Find(u"AreaLambdaEdit"_s)->isVisible());
    Click(u"AreaGravityQCheckBox"_s);
    EXPECT_TRUE(Find(u"AreaLambdaEdit"_s)->isVisible());
    // The clicks have already changed the settings, without Start or closing the window.
    EXPECT_TRUE(GlobalSettings.ListAreaBeamWidth && GlobalSettings.ListAreaGravityQ);

    GlobalSettings.Language = German;
    // Changing the setting alone leaves the texts as they are; the window has to be told.
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(),
              u" Tolvane - Alle Datenfiles: Informationen listen und berechnen"_s);
    EXPECT_EQ(Find<QTabWidget>(u"CalculationsPageControl"_s)->tabText(0), u"Fläche in 2D-File"_s);
    EXPECT_EQ(Areas()->horizontalHeaderItem(5)->text(), u"Maskenfile"_s);
    EXPECT_EQ(Find<QPushButton>(u"CloseBitBtn"_s)->text(), u"Schließen"_s);
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(ListWindowTest, StartNeedsFilesAndWithCalculationsAnArea) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    // Loaded files are not enough for Start: something to list is needed too, a ticked item or an
    // area to calculate.
    EXPECT_FALSE(StartEnabled()); // nothing chosen to list
    Click(u"AreaCalculateCheckBox"_s);
    EXPECT_FALSE(StartEnabled()); // no area
    Click(u"AreaAddBitBtn"_s);
    EXPECT_TRUE(StartEnabled());
    // Number, X-Min, X-Max, Y-Min, Y-Max and mask file. Limits are inclusive and count from 0, so
    // 6 by 4 cells end at 5 and 3.
    EXPECT_EQ((QStringList{AreaCell(0, 0), AreaCell(0, 1), AreaCell(0, 2), AreaCell(0, 3),
                           AreaCell(0, 4), AreaCell(0, 5)}),
              (QStringList{u"No. 1"_s, u"0"_s, u"5"_s, u"0"_s, u"3"_s, QString()}));
    ASSERT_NE(Areas()->cellWidget(0, 6), nullptr);
    Click(u"AreaAddBitBtn"_s);
    EXPECT_EQ(AreaCell(1, 0), u"No. 2"_s);
    Click(u"AreaClearTableBitBtn"_s);
    EXPECT_EQ(Areas()->rowCount(), 0);
    EXPECT_FALSE(StartEnabled());

    // The data manager serves the window's one list.
    QTest::mouseClick(
        Find(u"SourceFileNamesListFrame"_s)->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
        Qt::LeftButton);
    // The list has one entry, so the click must lead to exactly one call.
    EXPECT_EQ(JournalOf(u"ConnectToCallingWindow"_s),
              QStringList{u"DataManForm(7,0,2147483647,2147483647)"_s});
}

TEST_F(ListWindowTest, WrongLimitsAreMarkedAndCounted) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}}), {}), ResultOK);
    OneWholeArea();
    Click(u"AreaAddBitBtn"_s);
    // Four errors in all: both X limits of the first area, the Y-Max of the second, and the beam
    // centre Y below.
    SetAreaCell(0, 1, u"4"_s); // X-Min above X-Max: both wrong
    SetAreaCell(0, 2, u"2"_s);
    SetAreaCell(1, 4, u"4"_s); // past the 4 rows of the detector
    // Needed to make the beam centre count: it belongs to the beam width and is not asked for
    // without it.
    Click(u"AreaBeamWidthCheckBox"_s);
    Find<QLineEdit>(u"AreaBCYEdit"_s)->setText(u"x"_s);
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 4 errors, which have been marked with color."_s);
    // A wrong limit is marked by a question mark written into the cell itself. The Y-Min of 0
    // beside the wrong Y-Max stays as it was.
    EXPECT_EQ((QStringList{AreaCell(0, 1), AreaCell(0, 2), AreaCell(1, 4), AreaCell(1, 3)}),
              (QStringList{u"?4"_s, u"?2"_s, u"?4"_s, u"0"_s}));
    EXPECT_TRUE(IsRed(Find(u"AreaBCYLabel"_s)));
    EXPECT_FALSE(IsRed(Find(u"AreaBCXLabel"_s)));
    // All input is checked before the first file is read, so one wrong value means no progress at
    // all.
    EXPECT_EQ(Progress->Steps, 0);
    EXPECT_FALSE(Find(u"OutputTextGridFrame"_s)->isVisibleTo(Window));
}

TEST_F(ListWindowTest, TheCellEditorTakesLimitsOfTheDetector) {
    Open();
    Click(u"AreaCalculateCheckBox"_s);
    Click(u"AreaAddBitBtn"_s);
    // Making a cell current opens the editor over it with the cell's text.
    Areas()->setCurrentCell(0, 2);
    auto* editor = Find<QLineEdit>(u"AreaEdit"_s);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), u"5"_s);
    editor->setText(u"6"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, u"\"6\" is outside the allowed range."_s);
    // A refused value never reaches the cell, and the editor can be used again at once.
    EXPECT_EQ(AreaCell(0, 2), u"5"_s);
    editor->setText(u"4"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(AreaCell(0, 2), u"4"_s);
    EXPECT_FALSE(editor->isVisible());
    // The mask-file column is filled by the row's buttons only.
    Areas()->setCurrentCell(0, 5);
    EXPECT_FALSE(editor->isVisible());
    // Takes the place of the file dialog, which would otherwise wait for a user.
    Window->SelectMaskFile = [](const QString&) { return u"beamstop.sma"_s; };
    QTest::mouseClick(qobject_cast<QPushButton*>(Areas()->cellWidget(0, 6)), Qt::LeftButton);
    EXPECT_EQ(AreaCell(0, 5), u"beamstop.sma"_s);
    // Column 6 fills in the mask file of its row, column 7 empties it again.
    QTest::mouseClick(qobject_cast<QPushButton*>(Areas()->cellWidget(0, 7)), Qt::LeftButton);
    EXPECT_EQ(AreaCell(0, 5), QString());
}

TEST_F(ListWindowTest, TheListmodeWindowsHandOverStartsTheListingOnlyWhenStartIsOffered) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    auto* pages = Find<QTabWidget>(u"ListPageControl"_s);
    ASSERT_FALSE(StartEnabled()); // nothing chosen to list
    // The service follows the same condition as the Start button: with nothing to list, the page
    // stays and no columns are made.
    ServiceOf<TListStartService>(Window)->StartListing();
    EXPECT_EQ(pages->currentWidget(), Find(u"InputTabSheet"_s));
    EXPECT_TRUE(Window->ResultsColumns().empty());

    OneWholeArea();
    // With an area defined, the same call lists both files and turns to the output page, as a
    // click on Start does.
    ServiceOf<TListStartService>(Window)->StartListing();
    EXPECT_EQ(pages->currentWidget(), Find(u"OutputTabSheet"_s));
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"     276"_s}));
    EXPECT_EQ(ResultsRow(2), (QStringList{u"2 / 1"_s, u"     552"_s}));
}

TEST_F(ListWindowTest, RunListsSumsAsIntegersUntilANormalisationIsOnAndKeepsFailedFiles) {
    WriteFiles();
    // An isotropic file holds a curve, not a field of cells, so no area can be summed over it.
    Write(u"D0000004.001"_s, u"%File\nType=SANSDIso\n%Counts\n0.1 1 0.1\n"_s);
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), {}), ResultOK);
    OneWholeArea();
    Click(u"StartBitBtn"_s);

    EXPECT_EQ(Find<QTabWidget>(u"ListPageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
    EXPECT_EQ(ResultsRow(0), (QStringList{u"Data file"_s, u"1-Sum"_s}));
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"     276"_s}));
    EXPECT_EQ(ResultsRow(2), (QStringList{u"2 / 1"_s, u"     552"_s}));
    // Sums of raw counts are shown as integers, while the reduced file has decimals although its
    // sum is the same 276.
    EXPECT_EQ(ResultsRow(3), (QStringList{u"3 / 1"_s, u"276.000"_s}));
    EXPECT_EQ(ResultsRow(4), (QStringList{u"4 / 1"_s, QString()})); // name only
    const QString isotropic = u"\"D0000004.001\": Not a raw data or anisotropic data file."_s;
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"Some data files have not been completely processed due to the following errors."_s);
    EXPECT_EQ(Messages->Shown[0].Details, QStringList{isotropic});
    // The failed file counts as a step too: an error does not end the run.
    EXPECT_EQ(Progress->Steps, 4);
    // The columns are not those of the grid: a number and a run column come first, so the sum is
    // at index 2. A file without a sum holds UndefinedFloat there, which keeps the columns equally
    // long.
    const TResultsTableColumns& columns = Window->ResultsColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].ColumnData, (TFloat1DArray{276, 552, 276, UndefinedFloat}));

    QStringList output;
    Find<TTextGridFrame>(u"OutputTextGridFrame"_s)->GetOutputText(output);
    EXPECT_EQ(
        output.mid(0, 4),
        (QStringList{u"Area No. 1: X=(  0,  5), Y=(  0,  3)"_s, u"Normalize on monitor: NO"_s,
                     u"Normalize on deadtime: NO"_s, u"Normalize on number of used cells: NO"_s}));

    // Any normalisation turns every sum to the form of numbers with decimals.
    Find<QTabWidget>(u"ListPageControl"_s)->setCurrentWidget(Find(u"InputTabSheet"_s));
    Click(u"AreaNormalizeMonitorCheckBox"_s);
    Click(u"StartBitBtn"_s);
    // 276 divided by the monitor count of 4 is 69. The reduced file below keeps its 276, as the
    // monitor does not apply to it.
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"69.0000"_s}));
    EXPECT_EQ(ResultsRow(3), (QStringList{u"3 / 1"_s, u"276.000"_s}));
}

// The grid is filled in batches while the files are read: the first row at once, the next ones
// once a tenth of a second has passed, the rest when the listing ends, also by an abort.
TEST_F(ListWindowTest, RowsShowWhileFilesAreListedAndAnAbortKeepsTheListedOnes) {
    TDataFileNames names;
    for (int run = 1; run <= 6; ++run) {
        WriteRaw(
            run, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water %1"_s.arg(run));
        names.push_back(Name(run, 1));
    }
    Open();
    ASSERT_EQ(Window->LoadDataSet(names, {}), ResultOK);
    // An item is enough to enable Start, so no area is needed here.
    TickItem(u"SampleSampleName"_s);
    std::map<int, QList<QStringList>> shown; // the rows in the grid as each file begins
    // Runs inside the listing as a file begins, so at step 4 the grid can hold the rows of files 1
    // to 3 at most.
    Progress->OnStep = [this, &shown](int step) {
        for (int row = 1; row < Results()->rowCount() + 1; ++row)
            shown[step] << ResultsRow(row);
        if (step == 3)
            QTest::qWait(150);
    };
    // File 4 is listed to its end before the abort takes effect; files 5 and 6 are not begun.
    Progress->AbortAfterSteps = 4;
    Click(u"StartBitBtn"_s);

    const QStringList first{u"1 / 1"_s, u"water 1"_s};
    const QStringList third{u"3 / 1"_s, u"water 3"_s};
    // At step 2 one file is done, and its row is there without waiting for a batch.
    EXPECT_EQ(shown[2], QList<QStringList>{first});
    ASSERT_EQ(shown[4].size(), 3);
    EXPECT_EQ(shown[4][2], third);
    EXPECT_EQ(Progress->Steps, 4);
    EXPECT_EQ(Progress->Closed, 1);
    ASSERT_EQ(Results()->rowCount(), 4);
    // The fourth row had not been shown at step 4, so it must have been added when the listing
    // ended.
    EXPECT_EQ(ResultsRow(4), (QStringList{u"4 / 1"_s, u"water 4"_s}));
    // The columns are cut to the listed files as well, so they agree with the grid.
    EXPECT_EQ(Window->ResultsColumns()[0].ColumnData, (TFloat1DArray{1, 2, 3, 4}));
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(ListWindowTest, TheXColumnOfThePlotIsChosenInItsList) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    OneWholeArea();
    // OneWholeArea switched this off, so the click switches it on again and adds two columns to
    // the sum.
    Click(u"AreaGravityXYCheckBox"_s);
    Click(u"StartBitBtn"_s);
    auto* chart = Find<TPlot1DChartFrame>(u"ListPlot1DChartFrame"_s);
    // "(No.)" is x; "1-Sum", "1-XGravity" and "1-YGravity" are curves.
    ASSERT_EQ(chart->NumberOfCurves(), 3);
    // Index 1 is the first curve, the sum, here plotted over the file numbers 1 and 2.
    EXPECT_EQ(chart->Curves()[1].DataX, (TFloat1DArray{1, 2}));
    EXPECT_EQ(chart->Curves()[1].DataYOriginal, (TFloat1DArray{276, 552}));
    EXPECT_EQ(chart->LegendNameX(), u"(No.)"_s);

    // The fourth entry is "1-XGravity": the sum over the gravity centre, "(Run)" is no curve.
    auto* entry =
        Find(u"XAxisPlot1DContentFrame"_s)->findChild<QRadioButton*>(u"EntryRadioButton4"_s);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    // One curve fewer, because the column used as x is not drawn against itself and "(No.)" does
    // not become a curve in exchange.
    ASSERT_EQ(chart->NumberOfCurves(), 2);
    EXPECT_EQ(chart->LegendNameX(), u"1-XGravity"_s);
    // Column sums 36, 40, .. 56 of the cells 6 y + x: the moment 760.
    const double gravityX = 760.0 / 276.0;
    EXPECT_DOUBLE_EQ(chart->Curves()[1].DataX[0], gravityX);
    EXPECT_EQ(chart->Curves()[1].LegendNameYShort, u"1-Sum"_s);
}

TEST_F(ListWindowTest, AMaskFileThatCannotBeLoadedStopsStart) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}}), {}), ResultOK);
    OneWholeArea();
    // The name goes straight into the table, so the missing file is noticed when Start loads the
    // masks.
    SetAreaCell(0, 5, u"missing.sma"_s);
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
    EXPECT_EQ(Messages->Shown[0].Details,
              QStringList{ResultCodeMessage(ResultFileNotFound, English, u"missing.sma"_s)});
    // Masks are loaded before any data file, so a failure leaves no half-filled results.
    EXPECT_EQ(Progress->Steps, 0);
    EXPECT_EQ(Results()->rowCount(), 1); // the empty row of a cleared grid

    // A mask that loads takes its cells out of the area.
    TAniMaskFile mask(SizeX, SizeY);
    // Indexed by y first, then x. This is the last cell, with 6*3 + 5 = 23 counts, so the sum
    // drops from 276 to 253.
    mask.CellsMasked[3][5] = 1;
    ASSERT_EQ(mask.SaveToFile(u"corner.sma"_s, {}, {}), ResultOK);
    SetAreaCell(0, 5, u"corner.sma"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"     253"_s}));
}

TEST_F(ListWindowTest, AutomaticUpdateListsNewRunsOfTheLastExtensionUntilTheInputPage) {
    WriteFiles();
    WriteRaw(
        5, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    WriteRaw(
        6, 2, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    Open();
    // The same files as those loaded, so a scan with this list would find nothing new.
    TDataFileNames scanned = Names({{2, 1}, {3, 1}});
    int scans = 0;
    // Replaces the search of the data directories. It refers to the local variable, so assigning a
    // new list changes what the next scan finds.
    Window->ScanDataFiles = [&scanned, &scans](TDataFileNames& names) {
        ++scans;
        names = scanned;
    };
    ASSERT_EQ(Window->LoadDataSet(Names({{2, 1}, {3, 1}}), {}), ResultOK);
    OneWholeArea();
    Click(u"AutomaticCheckBox"_s);
    // The smallest step used here, so that two scans fit into the waits below.
    Find<QSpinBox>(u"TimeUnitUpDown"_s)->setValue(1);
    EXPECT_EQ(GlobalSettings.ListTimeUnit, 1);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(Window->AutomaticUpdateRunning());
    EXPECT_TRUE(Messages->Shown.empty()); // nothing shown while the update goes on

    // A lower run, a higher run of the same extension (found in both directories), a run of
    // another extension and a file that cannot be read.
    scanned = Names({{1, 1}, {2, 1}, {3, 1}, {5, 1}, {5, 1}, {6, 2}, {7, 1}});
    // The wait runs the event loop that the timer needs. The list was changed before it, so the
    // scan finds the new names.
    ASSERT_TRUE(QTest::qWaitFor([&scans] { return scans >= 1; }, 5000));
    // Two rows from the start and two new ones. Run 1 is below the last listed run 3, the second 5
    // is a duplicate and run 6 has extension 2, which leaves 5 and 7.
    EXPECT_EQ(Results()->rowCount(), 4);
    EXPECT_EQ(ResultsRow(3), (QStringList{u"5 / 1"_s, u"     276"_s}));
    EXPECT_EQ(ResultsRow(4), (QStringList{u"7 / 1"_s, QString()}));
    // The unreadable file is listed by name and its error collected, without a message that would
    // stop the update.
    EXPECT_EQ(Window->ErrorMessages(),
              QStringList{ResultCodeMessage(ResultFileNotFound, English, u"D0000007.001"_s)});
    // New files also join the source list, so it stays in step with the results.
    EXPECT_EQ(Find<TFileNamesListFrame>(u"SourceFileNamesListFrame"_s)->NumberOfAllEntries(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&scans] { return scans >= 2; }, 5000));
    // The same names again add nothing, not even the failed run 7 for another try.
    EXPECT_EQ(Results()->rowCount(), 4); // nothing new
    EXPECT_TRUE(Find<QTimer>(u"AutomaticTimer"_s)->isActive());

    // Back at the input page the update ends with the messages it collected.
    Find<QTabWidget>(u"ListPageControl"_s)->setCurrentWidget(Find(u"InputTabSheet"_s));
    // Leaving the output page is what stops the timer; the collected errors are then shown in one
    // message.
    EXPECT_FALSE(Window->AutomaticUpdateRunning());
    EXPECT_FALSE(Find<QTimer>(u"AutomaticTimer"_s)->isActive());
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Details, Window->ErrorMessages());

    // Closing the window does not end it.
    Click(u"StartBitBtn"_s);
    Click(u"CloseBitBtn"_s);
    EXPECT_FALSE(Window->isVisible());
    // The window is merely hidden, so its timer goes on.
    EXPECT_TRUE(Find<QTimer>(u"AutomaticTimer"_s)->isActive());
}

TEST_F(ListWindowTest, TheItemsTickedInTheChooserAreListed) {
    WriteFiles();
    Open();
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    EXPECT_FALSE(StartEnabled());
    TickItem(u"SampleSampleName"_s);
    TickItem(u"CounterMoni2"_s);
    EXPECT_TRUE(StartEnabled());
    // Items ticked count only while they are shown.
    auto* chooserPages = Find<QTabWidget>(u"ItemPageControl"_s);
    // Start follows the page of the chooser at once, and the ticks are still there when the items
    // page returns.
    chooserPages->setCurrentWidget(Find(u"PresetTabSheet"_s));
    EXPECT_FALSE(StartEnabled());
    chooserPages->setCurrentWidget(Find(u"ItemsTabSheet"_s));
    EXPECT_TRUE(StartEnabled());

    Click(u"StartBitBtn"_s);
    EXPECT_EQ(ResultsRow(0), (QStringList{u"Data file"_s, u"SampleName"_s, u"Moni2"_s}));
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"water"_s, u"4"_s}));
    EXPECT_EQ(ResultsRow(2), (QStringList{u"2 / 1"_s, u"water"_s, u"4"_s}));
    const TResultsTableColumns& columns = Window->ResultsColumns();
    // Number and run, then one column for each of the two items, so the sample name is at index 2
    // and the monitor at 3.
    ASSERT_EQ(columns.size(), 4u);
    // The text is listed, not plotted; the number is both.
    EXPECT_EQ(columns[2].NumberInPlot, UndefinedInteger);
    EXPECT_EQ(columns[3].NumberInPlot, 2);
    EXPECT_EQ(columns[3].ColumnData, (TFloat1DArray{4, 4}));
    EXPECT_TRUE(Messages->Shown.empty());

    // With areas calculated, a file that has none (an isotropic one) still lists its items.
    Write(u"D0000004.001"_s,
          u"%File\nType=SANSDIso\n%Sample\nSampleName=curve\n%Counts\n0.1 1 0.1\n"_s);
    ASSERT_EQ(Window->LoadDataSet(Names({{1, 1}, {4, 1}}), {}), ResultOK);
    Find<QTabWidget>(u"ListPageControl"_s)->setCurrentWidget(Find(u"InputTabSheet"_s));
    OneWholeArea();
    Click(u"StartBitBtn"_s);
    // The items stay ticked from before, and the calculated sum is added behind them.
    EXPECT_EQ(ResultsRow(1), (QStringList{u"1 / 1"_s, u"water"_s, u"4"_s, u"     276"_s}));
    // The name comes from the file header. Its header has no monitor value, which shows as
    // *NotFound, and the missing sum leaves an empty cell.
    EXPECT_EQ(ResultsRow(2), (QStringList{u"4 / 1"_s, u"curve"_s, u"*NotFound"_s, QString()}));
    // The message is about the area alone; an item that is not found is no error.
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Details,
              QStringList{u"\"D0000004.001\": Not a raw data or anisotropic data file."_s});
}

// Pictures of every page to look at, in English and German. Written when TOLVANE_SHOTS names a
// folder.
TEST_F(ListWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    for (int run = 1; run <= 12; ++run)
        WriteRaw(
            run, 1, [run](int x, int y) { return run * (6 * y + x) + 7 * x; }, 4 + run, u"water"_s);
    Open();
    TDataFileNames names;
    for (int run = 1; run <= 12; ++run)
        names.push_back(Name(run, 1));
    ASSERT_EQ(Window->LoadDataSet(names, {}), ResultOK);
    TickItem(u"SampleSampleName"_s);
    TickItem(u"CounterMoni2"_s);
    Click(u"AreaCalculateCheckBox"_s);
    Click(u"AreaAddBitBtn"_s);
    Click(u"AreaAddBitBtn"_s);
    // Narrows the second area to X 0 to 2, so the two areas give different curves.
    SetAreaCell(1, 2, u"2"_s);
    for (const char* box : {"AreaErrorSumCheckBox", "AreaCenterXYCheckBox", "AreaGravityQCheckBox",
                            "AreaBeamWidthCheckBox"})
        Click(QString::fromLatin1(box));
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        // The shared texts are kept apart from the window's own and are renewed first.
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"english"_s : u"german"_s;
        auto* pages = Find<QTabWidget>(u"ListPageControl"_s);
        // The second round begins on the plot page left by the first, so the input page has to be
        // brought back.
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/list_input_"_s + suffix + u".png"_s));
        Click(u"StartBitBtn"_s);
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/list_output_"_s + suffix + u".png"_s));
        pages->setCurrentWidget(Find(u"PlotTabSheet"_s));
        // Time for the plot to be laid out and drawn before it is grabbed.
        QTest::qWait(100);
        EXPECT_TRUE(Window->grab().save(folder + u"/list_plot_"_s + suffix + u".png"_s));
    }
}
