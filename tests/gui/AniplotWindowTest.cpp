/*
 * Drives the anisotropic plot and mask window through its own controls and checks what it then
 * shows: list entries, statistics cells, mask rows, colour levels and messages. A fixture builds
 * the form anew for each test, first with a recording double of the data manager; tests that need
 * the program's own data manager call MakeForms(false) before anything else. Data start as small
 * text files in the run directory, reach the window by LoadDataSet or by the data manager's Apply,
 * and are read back from widgets and from the chart frame. GlobalSettings is shared by the form
 * and the tests, so a detector size must be stored there before SetDetectorSize is called.
 */
#include "RecordingForms.h"
#include "TestSupport.h"
#include "core/RunFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/frmPlot2DChart.h"
#include "processing/Aniplot.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/Metafile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <ostream>
#include <qcustomplot.h>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// Makes the real plot window among forms that otherwise come from the recording factory, so that
// calls to the neighbouring windows can be read from a journal.
class TAniplotFormFactory final : public TRecordingFormFactory {
public:
    // With the program's data manager, or with its double.
    explicit TAniplotFormFactory(bool dataManagerDouble = true)
        : TRecordingFormFactory(dataManagerDouble) {}
    // Only AniplotWindow is decided here; a request for another window falls through to the base
    // class, which also knows whether the data manager is to be a double.
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
        if (window == AniplotWindow)
            return std::make_unique<TAniplotForm>();
        return TRecordingFormFactory::CreateToolWindow(window);
    }
};

// In a Qt mouse event, button is the one that caused the event and buttons are those held
// afterwards. A left drag is therefore a press with Left and Left, a move with NoButton and Left,
// and a release with Left and NoButton.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack and the caller can
    // check the result on its next line.
    QApplication::sendEvent(widget, &event);
}

// A square detector hides swapped axes: every file of these tests is 6 x 4, or 128 x 96.
void WriteRawFile(int run, int sizeX, int sizeY, const TCellValue& counts,
                  const QString& extra = QString()) {
    QString rows;
    // The header's Sum is added up from the same truncated values that go into the rows, so the
    // two agree. A 6 x 4 file of run 1 with counts 100 to 123 gets Sum=2676.
    long long total = 0;
    for (int y = 0; y < sizeY; ++y) {
        QStringList row;
        for (int x = 0; x < sizeX; ++x) {
            const auto value = static_cast<long long>(counts(x, y));
            total += value;
            row << QString::number(value);
        }
        rows += row.join(u',') + u'\n';
    }
    // Each arg fills the lowest numbered placeholder left, so the order of the calls matters;
    // block names such as %File have no digit and stay as they are. The extra text lands inside
    // the %Sample block and must end with its own line feed, or %Setup would join its last line.
    // The rows are appended after the replacements.
    Write(Name(run, 1).FullName,
          u"%File\nType=SANSDRaw\nDataSizeX=%1\nDataSizeY=%2\nFromDate=01-Jan-2026\n"
          "FromTime=10:00:00\n%Sample\nSampleName=run %3\n%4%Setup\nLambda=0.6\n"
          "%Counter\nSum=%5\nTime=100\nMoni2=10\n%Counts\n"_s.arg(sizeX)
                  .arg(sizeY)
                  .arg(run)
                  .arg(extra)
                  .arg(total) +
              rows);
}

// Rows are written in the order given, and the first one is the top of the image, thus the highest
// y. MaskRows lists y = 0 first, so a mask loaded from such a file comes back with its rows
// reversed.
void WriteMask(const QString& name, int sizeX, int sizeY, const QStringList& rows) {
    Write(name, u"%File\nType=SANSMAni\nDataSizeX=%1\nDataSizeY=%2\n%Comment\nbeam stop\n"
                "%Mask\n"_s.arg(sizeX)
                        .arg(sizeY) +
                    rows.join(u'\n') + u'\n');
}

// The blocks of a mask file as the load dialog hands them over.
std::optional<TLoadedBlockFile> LoadedMask(const QString& name) {
    TBlockFile file;
    // A file that fails to load gives an empty optional, so a partly filled buffer never reaches
    // the window.
    if (file.LoadFromFile(name, FileLocationWork, ReadFull) != ResultOK)
        return std::nullopt;
    return TLoadedBlockFile{file.Buffer, name};
}

// The labels of an axis as the screen chart draws them, centred on their ticks: at least one,
// and none closer to its neighbour than 2 pixels.
void ExpectLabelsApart(const QCPAxis* axis, const std::string& where) {
    const QFontMetricsF metrics(axis->tickLabelFont());
    const bool horizontal = axis->orientation() == Qt::Horizontal;
    std::vector<std::pair<double, double>> spans; // from .. to along the axis, in pixels
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    // The loop ends at the shorter of the two vectors, so a tick without a label text is not read
    // past the end.
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        const double centre = axis->coordToPixel(ticks[i]);
        // The extent that counts is the one along the axis: the text width on a horizontal axis,
        // the text height on a vertical one. Half of it lies on each side of the tick.
        const double half =
            (horizontal ? metrics.horizontalAdvance(labels[i]) : metrics.height()) / 2.0;
        spans.emplace_back(centre - half, centre + half);
    }
    // Pixels grow downwards, so the ascending ticks of a vertical axis have falling positions.
    // Sorting makes neighbours adjacent for the gap check: spans 90 to 110 and 118 to 142 leave 8
    // pixels.
    std::sort(spans.begin(), spans.end());
    // Without this check an axis that lost its labels would pass, since the loop below would have
    // nothing to compare.
    EXPECT_FALSE(spans.empty()) << where;
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first - spans[i - 1].second, 2.0) << where << ", label " << i;
}

// The axis labels of an output image (without colour scale): those left of the cells stand one
// above the other at least a text height apart, those below them side by side with a gap.
void ExpectOutputLabelsApart(const TMetafile& output, const std::string& where) {
    QRectF cells;
    std::vector<const TMetafileText*> texts;
    // The records are kept in a local vector because texts holds pointers into its elements; they
    // must stay in place until the last check.
    const std::vector<TMetafileRecord> records = output.Records();
    for (const TMetafileRecord& record : records) {
        if (const auto* image = std::get_if<TMetafileImage>(&record))
            cells = image->Rect;
        else if (const auto* text = std::get_if<TMetafileText>(&record))
            texts.push_back(text);
    }
    // The drawn width of a text is the sum of its character advances, so no font has to be
    // measured here.
    const auto width = [](const TMetafileText* text) {
        return std::accumulate(text->Advances.begin(), text->Advances.end(), 0.0);
    };
    std::vector<const TMetafileText*> left;
    std::vector<const TMetafileText*> bottom;
    // A text that ends at or before the left edge of the cells belongs to the left axis; the rest
    // is taken for the bottom axis, and the position check below fails for a text found elsewhere.
    for (const TMetafileText* text : texts)
        (text->Origin.x() + width(text) <= cells.left() ? left : bottom).push_back(text);
    // A failed ASSERT leaves only this helper; the calling test goes on with the next output.
    ASSERT_FALSE(left.empty()) << where;
    ASSERT_FALSE(bottom.empty()) << where;
    std::sort(left.begin(), left.end(),
              [](const auto* a, const auto* b) { return a->Origin.y() < b->Origin.y(); });
    // Sorted from top to bottom, two origins must differ by at least the font's pixel size. With
    // 12-pixel text, origins at 40 and 52 just pass and 40 and 51 fail.
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_GE(left[i]->Origin.y() - left[i - 1]->Origin.y(), left[i]->Font.PixelSize)
            << where << ": " << left[i - 1]->Text.toStdString() << " over "
            << left[i]->Text.toStdString();
    std::sort(bottom.begin(), bottom.end(),
              [](const auto* a, const auto* b) { return a->Origin.x() < b->Origin.x(); });
    for (std::size_t i = 1; i < bottom.size(); ++i) {
        EXPECT_GT(bottom[i]->Origin.y(), cells.bottom()) << where;
        // The gap runs from the end of one text to the start of the next: origins 100 and 130 with
        // a first width of 24 leave 6 pixels, where 2 are needed.
        EXPECT_GE(bottom[i]->Origin.x() - bottom[i - 1]->Origin.x() - width(bottom[i - 1]), 2.0)
            << where << ": " << bottom[i - 1]->Text.toStdString() << " beside "
            << bottom[i]->Text.toStdString();
    }
}

// Holds the forms' factory, the message recorder and borrowed pointers to the window and its
// chart. The helpers look controls up by object name, so a renamed control shows as a failure with
// that name.
class AniplotWindowTest : public RunDirTest {
protected:
    // The base class sets up first, then the forms are made with the data manager's double. A
    // fatal failure in here keeps gtest from running the test body.
    void SetUp() override {
        RunDirTest::SetUp();
        MakeForms(true);
    }
    // The forms, with the data manager's double or with the program's data manager.
    void MakeForms(bool dataManagerDouble) {
        // The old recorder is dropped before the forms are remade and a new one starts only
        // afterwards, so that Shown holds nothing from an earlier set of forms and message counts
        // in the tests start at zero.
        Messages.reset();
        RemakeForms(Factory, dataManagerDouble);
        // The main window sets the detector of its location when it is made.
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Messages.emplace();
        Window = dynamic_cast<TAniplotForm*>(AniplotForm);
        ASSERT_NE(Window, nullptr);
        // Takes no arguments: the form has to get the size from the settings, which is why both
        // values are stored above first. The same order is kept wherever a test changes the
        // detector.
        Window->SetDetectorSize();
        // Looked up again on each call, because a pointer from an earlier set of forms is no
        // longer valid.
        Chart = Find<TPlot2DChartFrame>(u"ChartFrame"_s);
    }
    // The user's way from a list's data-manager button to Apply: the final selection holds all
    // files of the directories, or for the selected list the one picked from Clipboard 2 by a
    // double click.
    void ApplyAllFilesFromTheDataManager(bool available, const QString& picked = {}) const {
        // Which list's button is pressed decides where Apply delivers the files, since the button
        // connects the data manager to that list.
        QTest::mouseClick(List(available)->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
                          Qt::LeftButton);
        ASSERT_TRUE(WindowOpen[DataManWindow]);
        const auto click = [](QWidget* parent, const char* name) {
            auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
        };
        const auto list = [](const char* name) {
            return DataManForm->findChild<QWidget*>(QString::fromLatin1(name));
        };
        // The data manager may still hold files from an earlier call in the same test. Both later
        // lists are emptied so that the final selection is only what this call puts there.
        for (const char* name : {"Clip2FileNamesManagerFrame", "FinalFileNamesManagerFrame"})
            click(list(name), "ClearAllBitBtn");
        click(DataManForm, "Clip1AllRightBitBtn");
        if (picked.isEmpty()) {
            click(DataManForm, "Clip2AllRightBitBtn");
        } else {
            auto* box =
                list("Clip2FileNamesManagerFrame")->findChild<QListWidget*>(u"EntriesListBox"_s);
            // The entry must match exactly and occur once; "2 / 1" stands for run 2, file 1. A
            // missing or doubled entry stops here instead of clicking on a wrong row.
            const QList<QListWidgetItem*> items = box->findItems(picked, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            // visualItemRect gives viewport coordinates, so the mouse events below go to the
            // viewport and not to the list box itself.
            const QPoint centre = box->visualItemRect(items[0]).center();
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, centre);
        }
        click(DataManForm, "ApplyBitBtn");
    }
    // The forms are destroyed before the factory that made them. The language is set back because
    // GlobalSettings outlives the test and the screenshots switch it to German.
    void TearDown() override {
        Messages.reset();
        DestroyForms();
        Factory.reset();
        GlobalSettings.Language = English;
    }

    // A name that is missing, or that belongs to a control of another type, is recorded as a
    // failure with the name in its text, and null is returned.
    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        auto* control = Window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    void Click(const QString& name) const {
        QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
    }
    bool Down(const QString& name) const { return Find<QAbstractButton>(name)->isChecked(); }
    // A label is searched for directly, without Find, because its absence is no failure here: the
    // name may belong to a line edit, which is tried next.
    QString Text(const QString& name) const {
        if (auto* label = Window->findChild<QLabel*>(name))
            return label->text();
        return Find<QLineEdit>(name)->text();
    }
    // A table cell without an item reads as an empty string, the same as a cleared one, so tests
    // can compare with QString() in both cases.
    QString Cell(const QString& grid, int row, int column) const {
        const QTableWidgetItem* item = Find<QTableWidget>(grid)->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    TFileNamesListFrame* List(bool available) const {
        return Find<TFileNamesListFrame>(available ? u"AvailableFileNamesListFrame"_s
                                                   : u"SelectedFileNamesListFrame"_s);
    }
    QListWidget* ListBox(bool available) const {
        return List(available)->findChild<QListWidget*>(u"EntriesListBox"_s);
    }
    void ClickEntry(bool available, int row) const {
        QListWidget* box = ListBox(available);
        const QRect rect = box->visualItemRect(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Waits for the window to be exposed, since visibility checks and pixel positions need a
    // window that is really on screen.
    void Open() const {
        OpenToolWindow(Window, AniplotWindow, SubWindowOptionNone);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    // Goes straight to the window, past the data manager. The last member names the target list, 0
    // for the available and 1 for the selected files, just as the lists' data-manager buttons pass
    // it.
    TResultCode Load(std::int32_t list, const TDataFileNames& names) const {
        return Window->LoadDataSet(names, {NoReduction, UndefinedInteger, list});
    }
    // Controls on a page at the back are hidden, so tests bring the page to the front before they
    // click on it or test visibility.
    void ShowPage(const QString& page) const {
        auto* pages = Find<QTabWidget>(u"ControlPageControl"_s);
        pages->setCurrentWidget(Find(page));
    }
    // The name of the shown file, as the chart titles its output.
    QString ShownSample() const {
        // Items and Values run in parallel, so the index of "Sample" also finds its text, which
        // WriteRawFile sets to "run" and the number. Without such an item the result is empty.
        for (const TOutputText& block : Chart->OutputText)
            for (std::size_t i = 0; i < block.Items.size(); ++i)
                if (block.Items[i] == u"Sample"_s)
                    return block.Values[i];
        return {};
    }
    // Whole numbers are cell centres, because the axes run from -0.5 to size - 0.5. CellPixel(1,
    // 1) is thus the middle of cell (1, 1), and values outside the range give points beside the
    // image.
    QPoint CellPixel(double x, double y) const {
        const QCustomPlot* plot = Chart->ScreenChartPlot();
        return {qRound(plot->xAxis->coordToPixel(x)), qRound(plot->yAxis->coordToPixel(y))};
    }
    QStringList Mask() const { return MaskRows(Chart->CurrentMask()); }

    // Runs 1 .. count: cell (x, y) of run r counts r * 100 + 6 y + x.
    static void WriteRuns(int count) {
        // Run 1 holds 100 in cell (0, 0) up to 123 in cell (5, 3). Its sum is 24 x 100 + 276 =
        // 2676, the number the statistics checks expect.
        for (int run = 1; run <= count; ++run)
            WriteRawFile(run, SizeX, SizeY, [run](int x, int y) { return run * 100 + 6 * y + x; });
    }
    static TDataFileNames Runs(std::initializer_list<int> runs) {
        // Only names are built; whether the files exist is not checked, which lets a test ask for
        // a run that was never written.
        TDataFileNames names;
        for (const int run : runs)
            names.push_back(Name(run, 1));
        return names;
    }

    std::optional<TAniplotFormFactory> Factory;
    std::optional<TRecordingMessages> Messages;
    // Borrowed from the global form pointer and not owned here; valid until the forms are remade
    // or destroyed.
    TAniplotForm* Window = nullptr;
    TPlot2DChartFrame* Chart = nullptr;
};

const QStringList NoMask = {u"------"_s, u"------"_s, u"------"_s, u"------"_s};

} // namespace

// Follows one session from empty lists to a running play. Messages are counted across the whole
// test, so the single one from the missing run 9 must still be the only one at the end.
TEST_F(AniplotWindowTest, ListsFromTheDataManagerAndPlayBothWays) {
    WriteRuns(4);
    // A short time per image lets the play pass the three selected entries within the 5000 ms
    // allowed below.
    GlobalSettings.AniplotTimePerImage = 1;
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Anisotropic data files: Plot and Mask"_s);
    EXPECT_TRUE(Down(u"StopSpeedButton"_s));
    // The second control page stays hidden until a list has data; the same check after the load
    // expects it to be visible.
    EXPECT_FALSE(Find<QTabWidget>(u"ControlPageControl"_s)->isTabVisible(1));

    // Each list's data-manager button names the list as the sample number.
    for (const bool available : {true, false})
        QTest::mouseClick(List(available)->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
                          Qt::LeftButton);
    // The double wrote down each connection. The third number is the largest 32-bit integer, which
    // marks an undefined value, and the last is the list, 0 or 1.
    EXPECT_EQ(
        JournalOf(u"ConnectToCallingWindow"_s),
        (QStringList{u"DataManForm(0,0,2147483647,0)"_s, u"DataManForm(0,0,2147483647,1)"_s}));

    // Run 9 does not exist: reported once and left out.
    EXPECT_EQ(Load(0, Runs({1, 2, 3, 4, 9})), ResultOK);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Details, QStringList{u"\"D0000009.001\": File not found."_s});
    EXPECT_EQ(List(true)->ScreenEntries().size(), 4);
    EXPECT_TRUE(Find<QTabWidget>(u"ControlPageControl"_s)->isTabVisible(1));
    EXPECT_EQ(ShownSample(), u"run 1"_s);
    // The top of the range is the largest count of run 1, 123, and the smallest, 100, is in the
    // minimum grid.
    EXPECT_EQ(Cell(u"ColorsFixedStringGrid"_s, 2, 1), Chart->FormatDataValue(123));
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 1), Chart->FormatDataValue(100));
    EXPECT_EQ(Text(u"StatisticsSumLabel"_s), u"Sum = "_s + Chart->FormatDataValue(2676));
    // The first entry is shown, so there is nothing to play backwards to.
    EXPECT_FALSE(Find(u"BackwardSpeedButton"_s)->isEnabled());

    // ">> Select >>" copies the selected entries; a click on the selected list shows from it.
    ListBox(true)->item(1)->setSelected(true);
    // Row 0 is still selected from the load, so with rows 1 and 3 three entries are copied: runs
    // 1, 2 and 4. That is why the play below ends at index 2 with run 4.
    ListBox(true)->item(3)->setSelected(true);
    Click(u"SelectBitBtn"_s);
    EXPECT_EQ(List(false)->ScreenEntries().size(), 3);
    ClickEntry(false, 0);
    EXPECT_EQ(ShownSample(), u"run 1"_s);
    // The selection moves with the click: the available list gives up its own, so only one list
    // says what is shown.
    EXPECT_EQ(ListBox(true)->selectedItems().size(), 0);

    // Forward to the last entry, which stays shown with "Stop" down; then backward to the first.
    Click(u"ForwardSpeedButton"_s);
    EXPECT_TRUE(Down(u"ForwardSpeedButton"_s));
    QTRY_VERIFY_WITH_TIMEOUT(Down(u"StopSpeedButton"_s), 5000);
    EXPECT_EQ(List(false)->SelectedEntry(), 2);
    EXPECT_EQ(ShownSample(), u"run 4"_s);
    EXPECT_FALSE(Find(u"ForwardSpeedButton"_s)->isEnabled());
    Click(u"BackwardSpeedButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Down(u"StopSpeedButton"_s), 5000);
    EXPECT_EQ(List(false)->SelectedEntry(), 0);
    EXPECT_EQ(ShownSample(), u"run 1"_s);

    // A new available list keeps only the selected entries it also holds and stops the play.
    Click(u"ForwardSpeedButton"_s);
    // The selected list held runs 1, 2 and 4; the new available list has 2 and 3, so only run 2
    // stays.
    EXPECT_EQ(Load(0, Runs({2, 3})), ResultOK);
    EXPECT_TRUE(Down(u"StopSpeedButton"_s));
    EXPECT_EQ(List(false)->ScreenEntries().size(), 1);
    EXPECT_EQ(Messages->Shown.size(), 1u);
}

// Run 7 exists only in the selected list and has an extra header line. The second half removes a
// file after it was listed, so the failure comes during play and not at load time.
TEST_F(AniplotWindowTest, AFileOnlyInTheSelectedListAndAFileThatCannotBeRead) {
    WriteRuns(3);
    WriteRawFile(
        7, SizeX, SizeY, [](int, int) { return 5; }, u"Title=own header\n"_s);
    Open();
    ASSERT_EQ(Load(0, Runs({1, 2, 3})), ResultOK);
    // The selected list can hold a file that the available list lacks: its own header is used.
    ASSERT_EQ(Load(1, Runs({7})), ResultOK);
    EXPECT_EQ(ShownSample(), u"run 7"_s);

    // Run 2 disappears: one message, play stopped, no image, no statistics, no range.
    ASSERT_TRUE(QFile::remove(WorkPath(Name(2, 1).FullName)));
    ClickEntry(true, 0);
    // The play starts at row 0 and meets the missing run 2 on its first step, which is where the
    // selection must stay.
    Click(u"ForwardSpeedButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Down(u"StopSpeedButton"_s), 3000);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Image, Error);
    EXPECT_EQ(List(true)->SelectedEntry(), 1);
    EXPECT_TRUE(Find(u"HidePanel"_s)->isVisible());
    EXPECT_FALSE(Find(u"ScreenChart"_s)->isVisible());
    EXPECT_EQ(Text(u"StatisticsSumLabel"_s), QString());
    EXPECT_EQ(Cell(u"ColorsFixedStringGrid"_s, 2, 1), QString());
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 2), QString());
    // Gives a timer that was left running the time to step again; a further message would show
    // that the play had not stopped.
    QTest::qWait(1200);
    EXPECT_EQ(Messages->Shown.size(), 1u);
    ClickEntry(true, 2);
    EXPECT_FALSE(Find(u"HidePanel"_s)->isVisible());
    EXPECT_EQ(ShownSample(), u"run 3"_s);
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 1), Chart->FormatDataValue(300));
}

// Through the data manager: a list whose files all fail leaves no image of a list before.
TEST_F(AniplotWindowTest, AListInWhichEveryFileFailsHidesTheImage) {
    MakeForms(false);
    WriteRuns(1);
    // Seven columns where the window expects six make this file readable as text but wrong for the
    // detector.
    WriteRawFile(2, SizeX + 1, SizeY, [](int, int) { return 1; }); // another detector's
    Open();
    // The image counts as shown only when chart and legend are visible and the panel that covers
    // them is not, so a half-switched state fails either way.
    const auto imageShown = [this] {
        return Find(u"ScreenChart"_s)->isVisible() && Find(u"LegendPanel"_s)->isVisible() &&
               !Find(u"HidePanel"_s)->isVisible();
    };
    ApplyAllFilesFromTheDataManager(true);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    ASSERT_EQ(ShownSample(), u"run 1"_s);
    ASSERT_TRUE(imageShown());

    // The selected list's own data manager: run 2 alone, which fails.
    ApplyAllFilesFromTheDataManager(false, u"2 / 1"_s);
    ASSERT_EQ(Messages->Shown.size(), 2u);
    EXPECT_EQ(List(false)->ScreenEntries().size(), 0);
    EXPECT_FALSE(imageShown());
    EXPECT_EQ(Text(u"StatisticsSumLabel"_s), QString());
    // A failure in the selected list must not harm the available one: a click there brings run 1
    // back.
    ClickEntry(true, 0);
    EXPECT_TRUE(imageShown());

    // Run 1 now belongs to another detector as well: the available list empties.
    WriteRawFile(1, SizeX + 1, SizeY, [](int, int) { return 1; });
    ApplyAllFilesFromTheDataManager(true);
    ASSERT_EQ(Messages->Shown.size(), 3u);
    // Both files fail now, and the one message carries a detail line for each.
    EXPECT_EQ(Messages->Shown[2].Details.size(), 2);
    EXPECT_EQ(List(true)->ScreenEntries().size(), 0);
    EXPECT_FALSE(imageShown());
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 1), QString());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(DataManForm->isVisible());
}

// A zoom dragged from beside the image to beside it on the other side takes the image's edges,
// on a square detector and on a long narrow one.
TEST_F(AniplotWindowTest, AZoomDraggedPastTheImageEdgesStopsAtThem) {
    MakeForms(false);
    const struct {
        int SizeX, SizeY;
        // In the first case the drag covers rows 30 to 90 only, yet the full range is expected in
        // Y as well. In the second it goes from row -4 to row 11, beyond both edges of the 7 rows,
        // and must end at 0 and 6.
        double FromY, ToY; // cell rows of the drag, beyond the image where outside
        QStringList Range; // X min, X max, Y min, Y max as the settings show them
    } cases[] = {
        {128, 128, 30, 90, {u"0"_s, u"127"_s, u"0"_s, u"127"_s}},
        {300, 7, -4, 11, {u"0"_s, u"299"_s, u"0"_s, u"6"_s}},
    };
    for (const auto& c : cases) {
        GlobalSettings.DetectorSizeX = c.SizeX;
        GlobalSettings.DetectorSizeY = c.SizeY;
        Window->SetDetectorSize();
        WriteRawFile(1, c.SizeX, c.SizeY, [](int x, int y) { return 1 + x + y; });
        Open();
        Window->resize(1200, 860);
        ApplyAllFilesFromTheDataManager(true);
        ASSERT_EQ(ShownSample(), u"run 1"_s);
        QCustomPlot* plot = Chart->ScreenChartPlot();
        // coordToPixel depends on the laid-out axis rectangle, so the plot is drawn and pending
        // events are handled before the drag points are computed.
        plot->replot();
        QApplication::processEvents();
        const QPoint from(1, CellPixel(0, c.FromY).y());
        const QPoint to(plot->width() - 2, CellPixel(0, c.ToY).y());
        // Makes sure that the drag really starts and ends beside the image; in another layout the
        // test would otherwise pass without checking the edges.
        ASSERT_LT(from.x(), plot->axisRect()->left());
        ASSERT_GT(to.x(), plot->axisRect()->right());
        SendMouse(plot, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(plot, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(plot, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ((QStringList{Text(u"XMinEdit"_s), Text(u"XMaxEdit"_s), Text(u"YMinEdit"_s),
                               Text(u"YMaxEdit"_s)}),
                  c.Range)
            << c.SizeX;
        EXPECT_TRUE(Find<QRadioButton>(u"XManualRadioButton"_s)->isChecked());
        // The edits show whole cells, while the axis reaches half a cell further on each side:
        // cells 0 to 127 give -0.5 to 127.5.
        EXPECT_EQ(Chart->BottomAxisInterval().Min, -0.5) << c.SizeX;
        EXPECT_EQ(Chart->BottomAxisInterval().Max, c.SizeX - 0.5) << c.SizeX;
        EXPECT_TRUE(Messages->Shown.empty()) << c.SizeX;
        EXPECT_TRUE(Window->isVisible() && DataManForm->isVisible());
        // Back to all cells for the next detector.
        SendMouse(plot, QEvent::MouseButtonDblClick, to, Qt::LeftButton, Qt::LeftButton);
        // Apply leaves the data manager open, so it is closed here before the next detector opens
        // it from the list's button.
        QTest::mouseClick(DataManForm->findChild<QPushButton*>(u"CloseBitBtn"_s), Qt::LeftButton);
    }
}

// Every detector shape, shown through the data manager's Apply and in a window of another size:
// the cells are square, the image stands in the middle of the plot (the spare room split evenly
// on both sides), the resolution line gives the width of a cell, and no axis labels run
// together, on screen or in an output image.
TEST_F(AniplotWindowTest, EveryDetectorShapeIsSquareCentredAndReadablyLabelled) {
    MakeForms(false);
    for (const QSize detector : {QSize(256, 64), QSize(64, 256), QSize(32, 24), QSize(300, 7)}) {
        GlobalSettings.DetectorSizeX = detector.width();
        GlobalSettings.DetectorSizeY = detector.height();
        Window->SetDetectorSize();
        WriteRawFile(1, detector.width(), detector.height(),
                     [](int x, int y) { return 1 + x + y; });
        Open();
        Window->resize(1000, 720);
        ApplyAllFilesFromTheDataManager(true);
        ASSERT_EQ(ShownSample(), u"run 1"_s);
        QCustomPlot* plot = Chart->ScreenChartPlot();
        // Columns per row. With square cells the plot area must have the same ratio: 256 x 64
        // cells need an area four times as wide as high.
        const double ratio = static_cast<double>(detector.width()) / detector.height();
        // A function rather than a single result, because it is asked again and again until the
        // layout has settled, and it reads the rectangles afresh each time.
        const auto squareAndCentred = [plot, ratio] {
            const QRect area = plot->axisRect()->rect();
            const QRect block = plot->axisRect()->outerRect(); // the image with its labels
            const int above = block.top();
            // QRect's bottom and right are the last pixels inside, hence the - 1: in a plot 500
            // high, a block ending at pixel 479 leaves 20 below it.
            const int below = plot->height() - 1 - block.bottom();
            const int left = block.left() - 8; // beyond the smallest margins
            const int right = plot->width() - 1 - block.right() - 4;
            // One pixel of height is worth ratio pixels of width, so the tolerance grows with it:
            // about 43 pixels for 300 x 7, but 1 for 64 x 256. The spare room may differ by one
            // pixel, as an odd rest cannot be split evenly.
            return area.width() > 0 &&
                   std::abs(area.width() - area.height() * ratio) <= std::max(1.0, ratio) &&
                   std::abs(above - below) <= 1 && std::abs(left - right) <= 1;
        };
        // The second size is wider and lower than the first, so the image has to be fitted and
        // centred anew.
        for (const QSize size : {QSize(1000, 720), QSize(1200, 500)}) {
            Window->resize(size);
            const std::string where =
                std::to_string(detector.width()) + " x " + std::to_string(detector.height()) +
                " in " + std::to_string(size.width()) + " x " + std::to_string(size.height());
            // The margins settle on the frame's resize timer, which a loaded machine delays.
            EXPECT_TRUE(QTest::qWaitFor(squareAndCentred, 5000))
                << where << ": plot area " << plot->axisRect()->rect().width() << " x "
                << plot->axisRect()->rect().height() << " at "
                << plot->axisRect()->outerRect().top();
            const double cell = plot->axisRect()->rect().width() / double(detector.width());
            // The label is compared with the width measured on screen, to one decimal: 256 columns
            // on 640 pixels read 2.5.
            EXPECT_EQ(Text(u"ResolutionLabel"_s),
                      u"Resolution: 1 cell = %1 pixels"_s.arg(cell, 0, 'f', 1))
                << where;
            ExpectLabelsApart(plot->xAxis, where + ", bottom axis");
            ExpectLabelsApart(plot->yAxis, where + ", left axis");
        }
        // Print and save images are laid out apart from the screen chart, so their labels are
        // checked on their own.
        for (const TOutputDestination destination :
             {OutputDestinationPrint, OutputDestinationSave}) {
            TMetafile output;
            Chart->GetOutputMetafile(output, destination, GraphFormatEMF, true, false);
            ExpectOutputLabelsApart(output, std::to_string(detector.width()) + " x " +
                                                std::to_string(detector.height()) + " output");
        }
        EXPECT_TRUE(Window->isVisible() && DataManForm->isVisible());
        QTest::mouseClick(DataManForm->findChild<QPushButton*>(u"CloseBitBtn"_s), Qt::LeftButton);
    }
}

// With no cell left, sum and count are zero and a mean cannot be formed. The sum is shown as 0,
// while average, beam centre and value range stay empty.
TEST_F(AniplotWindowTest, StatisticsOverAMaskThatMasksEveryCell) {
    WriteRuns(1);
    Open();
    ASSERT_EQ(Load(0, Runs({1})), ResultOK);
    ShowPage(u"MaskTabSheet"_s);
    // The mask is empty at first, so inverting it masks all 24 cells.
    Click(u"InvertAllBitBtn"_s);
    ShowPage(u"DisplayTabSheet"_s);
    EXPECT_TRUE(Find<QAbstractButton>(u"UseMaskCheckBox"_s)->isChecked());
    // The box was checked, so this click turns the mask off and the full sum of run 1 returns; the
    // next click turns it on again.
    Click(u"UseMaskCheckBox"_s);
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 1), Chart->FormatDataValue(100));
    EXPECT_EQ(Text(u"StatisticsSumLabel"_s), u"Sum = "_s + Chart->FormatDataValue(2676));
    Click(u"UseMaskCheckBox"_s);
    EXPECT_EQ(Text(u"StatisticsSumLabel"_s), u"Sum = "_s + Chart->FormatDataValue(0));
    EXPECT_EQ(Text(u"StatisticsAverageLabel"_s), u"Average = "_s);
    EXPECT_EQ(Text(u"StatisticsBCXLabel"_s), u"Beamcenter X = "_s);
    EXPECT_EQ(Cell(u"ColorsFixedStringGrid"_s, 2, 1), QString());
    EXPECT_EQ(Cell(u"MinStringGrid"_s, 0, 1), QString());
    EXPECT_TRUE(Messages->Shown.empty());
}

// One mask goes through load, merge, mouse, value and position edits and save. Each step builds on
// the rows the step before left, and messages are counted throughout, so the order of the blocks
// cannot be changed freely.
TEST_F(AniplotWindowTest, MaskLoadMouseValueAndPositionEdits) {
    WriteRuns(1);
    WriteMask(u"corner.sma"_s, SizeX, SizeY, {u"#-----"_s, u"------"_s, u"------"_s, u"-----#"_s});
    WriteMask(u"small.sma"_s, 4, 2, {u"####"_s, u"####"_s});
    QString offered = u"corner.sma"_s;
    // Stands in for the file dialog. The name is captured by reference, so assigning to offered
    // decides what the next load or merge receives.
    Window->LoadMaskFileDialog = [&offered] { return LoadedMask(offered); };
    int saved = 0;
    // Succeeds only when the memo still holds the comment read from the mask file, so a lost
    // comment shows up as a save that did not work.
    Window->SaveMaskFileDialog = [&saved](TAniMaskFile& mask, QPlainTextEdit* memo) {
        ++saved;
        mask.NameOfFile = u"saved.sma"_s;
        return memo->toPlainText() == u"beam stop"_s ? ResultOK : ResultNotOK;
    };
    Open();
    ASSERT_EQ(Load(0, Runs({1})), ResultOK);
    ShowPage(u"MaskTabSheet"_s);
    EXPECT_TRUE(Chart->EditMaskAllowed);

    Click(u"MaskLoadBitBtn"_s);
    EXPECT_EQ(Mask(), (QStringList{u"-----#"_s, u"------"_s, u"------"_s, u"#-----"_s}));
    EXPECT_EQ(Find<QGroupBox>(u"MaskFileGroupBox"_s)->title(), u"Mask file \"corner.sma\""_s);
    EXPECT_EQ(Find<QPlainTextEdit>(u"CommentMemo"_s)->toPlainText(), u"beam stop"_s);
    // A mask just loaded equals its file, so there is nothing to save yet.
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());

    // A file of another detector size: its message, the mask and "Save" as they were.
    offered = u"small.sma"_s;
    Click(u"MaskMergeBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Mask()[0], u"-----#"_s);
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());

    // The right mouse button adds a rectangle: columns 1 .. 2, rows 1 .. 2.
    Find<QRadioButton>(u"AddRadioButton"_s)->click();
    QCustomPlot* plot = Chart->ScreenChartPlot();
    SendMouse(plot, QEvent::MouseButtonPress, CellPixel(1, 1), Qt::RightButton, Qt::RightButton);
    SendMouse(plot, QEvent::MouseMove, CellPixel(2, 2), Qt::NoButton, Qt::RightButton);
    SendMouse(plot, QEvent::MouseButtonRelease, CellPixel(2, 2), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Mask(), (QStringList{u"-----#"_s, u"-##---"_s, u"-##---"_s, u"#-----"_s}));
    EXPECT_TRUE(Find(u"MaskSaveBitBtn"_s)->isEnabled());

    // By value: "Remove" for 100 <= v < 108 unmasks cells (5, 0) and (1, 1).
    Find<QRadioButton>(u"RemoveRadioButton"_s)->click();
    auto* minCompare = Find<QComboBox>(u"ValueMinComboBox"_s);
    auto* maxCompare = Find<QComboBox>(u"ValueMaxComboBox"_s);
    EXPECT_FALSE(Find(u"ValueNowBitBtn"_s)->isEnabled());
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the signal is emitted by hand here and at the other combo boxes.
    minCompare->setCurrentIndex(CompareLE);
    emit minCompare->activated(CompareLE);
    maxCompare->setCurrentIndex(CompareLT);
    emit maxCompare->activated(CompareLT);
    Find<QLineEdit>(u"ValueMinEdit"_s)->setText(u"100"_s);
    Find<QLineEdit>(u"ValueMaxEdit"_s)->setText(u"108"_s);
    Click(u"ValueNowBitBtn"_s);
    // Values 100 to 107 are the whole of row 0 and cells (0, 1) and (1, 1). Of these only (5, 0)
    // with 105 and (1, 1) with 107 were masked, so just these two change.
    const QStringList byValue = {u"------"_s, u"--#---"_s, u"-##---"_s, u"#-----"_s};
    EXPECT_EQ(Mask(), byValue);
    // Limits in the wrong order: a message, no change.
    Find<QLineEdit>(u"ValueMinEdit"_s)->setText(u"120"_s);
    Click(u"ValueNowBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 2u);
    EXPECT_EQ(Messages->Shown[1].Message, u"The minimum must be smaller than the maximum."_s);
    EXPECT_EQ(Mask(), byValue);

    // By position: a rectangle with its last column before the first is one error.
    auto* mode = Find<QComboBox>(u"PositionComboBox"_s);
    mode->setCurrentIndex(EditMaskRectangle);
    emit mode->activated(EditMaskRectangle);
    Find<QRadioButton>(u"InvertRadioButton"_s)->click();
    // Columns 3 to 2 are in the wrong order, rows 0 to 3 are valid. The pair counts as one error
    // although two edits take part in it.
    const std::pair<const char*, const char*> edits[] = {{"Position1MinEdit", "3"},
                                                         {"Position1MaxEdit", "2"},
                                                         {"Position2MinEdit", "0"},
                                                         {"Position2MaxEdit", "3"}};
    for (const auto& [edit, text] : edits)
        Find<QLineEdit>(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
    Click(u"PositionNowBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 3u);
    EXPECT_EQ(Messages->Shown[2].Message,
              u"The input values contain 1 errors, which have been marked with color."_s);
    EXPECT_EQ(Find(u"Position1ToLabel"_s)->palette().color(QPalette::WindowText), QColor(Qt::red));
    Find<QLineEdit>(u"Position1MaxEdit"_s)->setText(u"3"_s);
    Click(u"PositionNowBitBtn"_s);
    // With columns 3 to 3 the rectangle is one column over all four rows, and inverting it sets a
    // # at x = 3 in each row.
    EXPECT_EQ(Mask(), (QStringList{u"---#--"_s, u"--##--"_s, u"-###--"_s, u"#--#--"_s}));

    // Save writes the memo's comment; then nothing is left unsaved.
    Click(u"MaskSaveBitBtn"_s);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_EQ(Find<QGroupBox>(u"MaskFileGroupBox"_s)->title(), u"Mask file \"saved.sma\""_s);

    // A merge takes the file's cells in, keeps the name, and leaves the mask unsaved.
    offered = u"corner.sma"_s;
    Click(u"MaskMergeBitBtn"_s);
    // Of the two cells in the file, (0, 3) was already masked, so only (5, 0) is new.
    EXPECT_EQ(Mask(), (QStringList{u"---#-#"_s, u"--##--"_s, u"-###--"_s, u"#--#--"_s}));
    EXPECT_EQ(Find<QGroupBox>(u"MaskFileGroupBox"_s)->title(), u"Mask file \"saved.sma\""_s);
    EXPECT_TRUE(Find(u"MaskSaveBitBtn"_s)->isEnabled());

    // The detector changes: the mask is cleared and nothing is left to save.
    Window->SetDetectorSize();
    // The size is the same as before, yet the call still clears the mask and its file name.
    EXPECT_EQ(Mask(), NoMask);
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_EQ(Find<QGroupBox>(u"MaskFileGroupBox"_s)->title(), u"Mask file \"\""_s);

    // Merged into an empty mask: the file's cells, the caption as it was, unsaved; "Clear all"
    // empties it and leaves nothing to save.
    Click(u"MaskMergeBitBtn"_s);
    EXPECT_EQ(Mask(), (QStringList{u"-----#"_s, u"------"_s, u"------"_s, u"#-----"_s}));
    EXPECT_EQ(Find<QGroupBox>(u"MaskFileGroupBox"_s)->title(), u"Mask file \"\""_s);
    EXPECT_TRUE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    Click(u"ClearAllBitBtn"_s);
    EXPECT_EQ(Mask(), NoMask);
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_EQ(Messages->Shown.size(), 3u);
}

// Lets the mask blink, then closes the window while it blinks and has unsaved changes, so that
// both the question and the stopping of the timer are seen.
TEST_F(AniplotWindowTest, BlinkAndTheCloseQuestion) {
    WriteRuns(1);
    GlobalSettings.AniplotShowMaskTime = 1;
    Open();
    ASSERT_EQ(Load(0, Runs({1})), ResultOK);
    ShowPage(u"MaskTabSheet"_s);
    auto* show = Find<QAbstractButton>(u"ShowMaskCheckBox"_s);
    EXPECT_TRUE(show->isChecked());
    Click(u"BlinkStartSpeedButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!show->isChecked(), 3000);
    // The check box and the chart's own property must switch together; either alone would leave
    // the display and the control in disagreement.
    EXPECT_FALSE(Chart->Properties.ShowMask);
    QTRY_VERIFY_WITH_TIMEOUT(show->isChecked(), 3000);
    EXPECT_TRUE(Chart->Properties.ShowMask);

    // An unsaved mask: the question, answered No, and the window closes with both timers off.
    Click(u"InvertAllBitBtn"_s);
    // The answer is laid down before the click, because the question is asked and answered within
    // it.
    Messages->Answers = {ModalResultNo};
    Click(u"CloseBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, u"The mask has been modified. Do you want to save it?"_s);
    EXPECT_EQ(Messages->Shown[0].Image, Question);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(Down(u"BlinkStopSpeedButton"_s));
    const bool before = show->isChecked();
    // Long enough for a blink timer that was still running to change the check box again.
    QTest::qWait(1300);
    EXPECT_EQ(show->isChecked(), before);
}

// Checks the colour count, the levels and their grid. The grid lists levels from the highest down,
// with the original value in column 1 and the displayed value in column 2.
TEST_F(AniplotWindowTest, ColoursLevelsAndTheirGrid) {
    WriteRuns(1);
    Open();
    ASSERT_EQ(Load(0, Runs({1})), ResultOK);
    ShowPage(u"DisplayTabSheet"_s);
    // 1000 colours asked at creation are cut to the small table at the first show.
    EXPECT_EQ(Text(u"NumberOfColorsEdit"_s), u"18"_s);
    EXPECT_EQ(Find<QTableWidget>(u"ColorsStringGrid"_s)->rowCount(), 18);
    EXPECT_EQ(Cell(u"ColorsStringGrid"_s, 0, 1), Chart->FormatDataValue(123));

    auto* tables = Find<QComboBox>(u"ColorTableComboBox"_s);
    tables->setCurrentIndex(ColorTableTypeJet);
    emit tables->activated(ColorTableTypeJet);
    EXPECT_EQ(Text(u"NumberOfColorsEdit"_s), u"256"_s);
    // The arrows: 257 is refused, 255 taken.
    auto* arrows = Find<QSpinBox>(u"NumberOfColorsUpDown"_s);
    arrows->stepUp();
    EXPECT_EQ(Text(u"NumberOfColorsEdit"_s), u"256"_s);
    arrows->stepDown();
    EXPECT_EQ(Chart->Properties.NumberOfColors, 255);

    // Two levels typed out of order are sorted by "Apply", their two units kept together.
    auto* grid = Find<QTableWidget>(u"ColorsStringGrid"_s);
    auto* edit = Find<QLineEdit>(u"LevelEdit"_s);
    // Remembered before the edit, to find the former top level again after sorting.
    const QString top = Cell(u"ColorsStringGrid"_s, 0, 2);
    // With 255 colours, row 254 is the last and holds the lowest level. Typing 500 there, above
    // the largest count 123, puts it out of order on purpose.
    grid->setCurrentCell(254, 1);
    ASSERT_TRUE(edit->isVisible());
    edit->setText(u"500"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(Cell(u"ColorsStringGrid"_s, 254, 2), Chart->FormatDataValue(500));
    Click(u"ApplyColorsBitBtn"_s);
    EXPECT_EQ(Cell(u"ColorsStringGrid"_s, 0, 1), Chart->FormatDataValue(500));
    // The old top level moves down one row and keeps its displayed value, which shows that both
    // columns were sorted as pairs.
    EXPECT_EQ(Cell(u"ColorsStringGrid"_s, 1, 2), top);
    // The chart's table runs the other way round from the grid: its last element is the highest
    // level.
    EXPECT_EQ(Chart->LevelTable[0].back(), 500.0);

    // "lg ( Z )": the display column holds the logarithms, "Original" 10 to their power.
    auto* trafo = Find<QComboBox>(u"TrafoComboBox"_s);
    trafo->setCurrentIndex(Value2DLog10X);
    emit trafo->activated(Value2DLog10X);
    EXPECT_EQ(Cell(u"ColorsFixedStringGrid"_s, 2, 2), Chart->FormatDataValue(std::log10(123.0)));
    // The expected value takes the same way through the logarithm and back, since rounding may
    // leave it slightly off 123.
    EXPECT_EQ(Cell(u"ColorsFixedStringGrid"_s, 2, 1),
              Chart->FormatDataValue(std::pow(10.0, std::log10(123.0))));
    EXPECT_TRUE(Messages->Shown.empty());
}

// Makes pictures for a person to look at and checks little beyond their being saved; it runs only
// when the environment variable names a folder.
TEST_F(AniplotWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    GlobalSettings.DetectorSizeX = 128;
    GlobalSettings.DetectorSizeY = 96;
    Window->SetDetectorSize();
    for (int run = 1; run <= 3; ++run)
        WriteRawFile(run, 128, 96, [run](int x, int y) {
            // Squared distance from the peak at (60, 50). For run 1 the centre counts 5000 + 2 =
            // 5002, and at a squared distance of 40 the peak has dropped to 2500; the remainder
            // term adds a fine pattern of 0 to 2.
            const double r2 = (x - 60.0) * (x - 60.0) + (y - 50.0) * (y - 50.0);
            return std::round(run * 5000.0 / (1.0 + r2 / 40.0) + (x + y) % 3);
        });
    Open();
    Window->resize(1200, 860);
    QTest::qWait(50);
    EXPECT_TRUE(Window->grab().save(folder + u"/aniplot_empty.png"_s));
    ASSERT_EQ(Load(0, Runs({1, 2, 3})), ResultOK);
    ShowPage(u"MaskTabSheet"_s);
    auto* mode = Find<QComboBox>(u"PositionComboBox"_s);
    mode->setCurrentIndex(EditMaskSector);
    emit mode->activated(EditMaskSector);
    // A full circle of radius 8 around the peak, masked like a beam stop; the columns 120 to 127
    // added below are the last eight of the 128.
    const std::pair<const char*, const char*> sector[] = {
        {"Position1MinEdit", "0"},   {"Position1MaxEdit", "8"},    {"Position2MinEdit", "0"},
        {"Position2MaxEdit", "360"}, {"BeamcenterXEdit", "60.00"}, {"BeamcenterYEdit", "50.00"}};
    for (const auto& [edit, text] : sector)
        Find<QLineEdit>(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
    Click(u"PositionNowBitBtn"_s);
    mode->setCurrentIndex(EditMaskColumn);
    emit mode->activated(EditMaskColumn);
    Find<QLineEdit>(u"Position1MinEdit"_s)->setText(u"120"_s);
    Find<QLineEdit>(u"Position1MaxEdit"_s)->setText(u"127"_s);
    Click(u"PositionNowBitBtn"_s);
    // Back to the sector mode, so that the pictures of the mask page show its edits.
    mode->setCurrentIndex(EditMaskSector);
    emit mode->activated(EditMaskSector);
    const auto shot = [&](const QString& name) {
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/aniplot_"_s + name + u".png"_s));
    };
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        // The shared texts are renewed before the window takes them over; in the other order it
        // could show those of the previous language.
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"_english"_s : u"_german"_s;
        ShowPage(u"DataFilesTabSheet"_s);
        shot(u"files"_s + suffix);
        ShowPage(u"MaskTabSheet"_s);
        shot(u"mask"_s + suffix);
        ShowPage(u"DisplayTabSheet"_s);
        shot(u"display_small"_s + suffix);
        ShowPage(u"CutTabSheet"_s);
        shot(u"cut"_s + suffix);
        // The headers are on the outer page control, so it is switched here and then put back to
        // the plot for the next language.
        Find<QTabWidget>(u"PageControl"_s)->setCurrentWidget(Find(u"HeaderTabSheet"_s));
        shot(u"headers"_s + suffix);
        Find<QTabWidget>(u"PageControl"_s)->setCurrentWidget(Find(u"PlotTabSheet"_s));
    }
    // The loop ends with German, so these last pictures are in that language.
    ShowPage(u"DisplayTabSheet"_s);
    auto* tables = Find<QComboBox>(u"ColorTableComboBox"_s);
    tables->setCurrentIndex(ColorTableTypeJet);
    emit tables->activated(ColorTableTypeJet);
    shot(u"display_256_z"_s);
    auto* trafo = Find<QComboBox>(u"TrafoComboBox"_s);
    trafo->setCurrentIndex(Value2DLog10X);
    emit trafo->activated(Value2DLog10X);
    shot(u"display_256_lg"_s);
}
