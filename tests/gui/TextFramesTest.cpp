/*
 * Checks the log memo frame and the results grid frame as live widgets, from filling them to
 * handing their text to the output dialog. The fixture resets the program state and installs a
 * recorder in place of the dialog; a test then designs the frame, adds lines or cells, and reads
 * back either the child controls or GetOutputText. A click on an output button ends as a request
 * in the recorder, which Click copies into a TOpened for comparison. Design, language and content
 * are separate steps, and several tests repeat one of them to see what the others keep.
 */
#include "OutputRecorder.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Searches all descendants by type and object name. A missing control is reported under its name
// with EXPECT, since the fatal ASSERT macros of gtest can only be used in functions that return
// void.
template <typename Control>
Control* ControlOf(const QWidget& frame, const char* name) {
    auto* control = frame.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// One table drives the clicks, the enabled states and the caption checks. Its order is therefore
// the order of the expected lists: print, save, clipboard.
const std::pair<const char*, TOutputDestination> OutputButtons[] = {
    {"PrintBitBtn", OutputDestinationPrint},
    {"SaveBitBtn", OutputDestinationSave},
    {"ClipboardBitBtn", OutputDestinationClipboard},
};

// What the output dialog was asked to do, with the text it would have read.
struct TOpened {
    // Identifies the frame that asked for output; the tests compare it with the address of Frame
    // converted to the same base type.
    const TTextOutputSource* Source = nullptr;
    TTextOutFormOption Option = forGridOutput;
    TOutputDestination Destination = OutputDestinationPrint;
    QStringList Text;
};

// A frame on the screen, with the output dialog replaced by a recorder.
template <typename TFrame>
class FrameTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so Frame already exists when the program state is
    // reset here. Overrides in derived fixtures have to call this first, or clicks would find no
    // recorder.
    void SetUp() override {
        ResetProgramState();
        Recorder.emplace();
    }
    void TearDown() override { Recorder.reset(); }

    // Resizing before showing lets the first layout use the final size, so buttons have their
    // places when they are clicked.
    void Show(int width, int height) {
        Frame.resize(width, height);
        Frame.show();
    }

    // Clicks an output button; the request the dialog received, if any.
    std::optional<TOpened> Click(const char* button) {
        // The old result is dropped first, so a click that opens nothing returns an empty optional
        // and not the previous request. The recorder keeps its requests for the whole test, so a
        // new one shows as growth: with 6 recorded before the click, only a seventh counts.
        // Without a recorder the result stays empty.
        Opened.reset();
        const std::size_t before = Recorder ? Recorder->Requests.size() : 0;
        QTest::mouseClick(ControlOf<QPushButton>(Frame, button), Qt::LeftButton);
        if (Recorder && Recorder->Requests.size() > before) {
            const TOutputRequest& request = Recorder->Requests.back();
            Opened = TOpened{static_cast<const TTextOutputSource*>(request.Source), request.Option,
                             request.Destination, request.Text};
        }
        return Opened;
    }

    TFrame Frame;
    // The last result of Click, kept so that a test can wrap the call in ASSERT_TRUE and still
    // read the request afterwards.
    std::optional<TOpened> Opened;
    // Optional so that a test can remove the recorder midway and see what the buttons do without a
    // dialog.
    std::optional<TOutputRequestRecorder> Recorder;
};

// ---------------------------------------------------------------------------------------------
// Execution log

QStringList ButtonStates(const QWidget& frame) {
    // Texts instead of bools make a failed comparison readable. The order is that of
    // OutputButtons.
    QStringList states;
    for (const auto& [name, destination] : OutputButtons)
        states << (ControlOf<QPushButton>(frame, name)->isEnabled() ? u"on"_s : u"off"_s);
    return states;
}

const QStringList ButtonsOff = {u"off"_s, u"off"_s, u"off"_s};
const QStringList ButtonsOn = {u"on"_s, u"on"_s, u"on"_s};

// The screen lines as the user sees them.
QStringList MemoLines(const QWidget& frame) {
    // Splitting keeps empty parts, so blank lines are counted. An empty memo gives one empty
    // string, not an empty list.
    return ControlOf<QPlainTextEdit>(frame, "TextMemo")->toPlainText().split(u'\n');
}

class TextMemoFrame : public FrameTest<TTextMemoFrame> {
protected:
    // The language is set explicitly so that the tests start from English captions, whichever
    // language they switch to later.
    void SetUp() override {
        FrameTest::SetUp();
        Frame.DesignFrame(frmTextLogOutput, u"Tolvane"_s, u"/data/work/"_s);
        Frame.UpdateLanguage(English);
        Show(600, 362);
    }
};

// ---------------------------------------------------------------------------------------------
// Results grid

// The table as the user sees it: the title row on top, then the rows.
QList<QStringList> Seen(const QWidget& frame) {
    // Reading through the model works for cells that have no item: they give an empty text. A
    // column without a title item would show Qt's default number here. As the titles come first,
    // index n of the result is row n of SetCellText, with row 0 as the title row.
    const auto* grid = ControlOf<QTableWidget>(frame, "TextStringGrid");
    QList<QStringList> rows;
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles << grid->model()->headerData(column, Qt::Horizontal).toString();
    rows << titles;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->model()->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

class TextGridFrame : public FrameTest<TTextGridFrame> {
protected:
    // The design is left to each test, because the grid has a file list design and a header item
    // design with different titles.
    void SetUp() override {
        FrameTest::SetUp();
        Show(700, 362);
    }

    // A file listing of two files with their values of one header item.
    void FillListing(const QString& first, const QString& second) {
        // Cells are addressed as column, then row. The grid starts with one empty row, which the
        // first AddRow takes into use, so two calls give rows 1 and 2 and LastRow is 2. Row 0 is
        // the title row, where only column 1 is set by hand; the title of column 0 comes from the
        // design and the language.
        Frame.SetNumberOfCols(2);
        Frame.UpdateLanguage(English);
        Frame.SetCellText(1, 0, u"Lambda"_s);
        Frame.AddRow();
        Frame.SetCellText(0, 1, u"D0001234.001"_s);
        Frame.SetCellText(1, 1, first);
        Frame.AddRow();
        Frame.SetCellText(0, 2, u"D0001235.001"_s);
        Frame.SetCellText(1, 2, second);
    }
};

} // namespace

TEST_F(TextMemoFrame, DesignSetsOutputDefaultsAndCaptionsFollowTheLanguage) {
    // These values were set by DesignFrame in SetUp: its second argument became the page title and
    // its third the output directory.
    EXPECT_EQ(Frame.Properties.OutputCharSize, 10);
    EXPECT_EQ(Frame.Properties.OutputOrientation, TextOrientationPortrait);
    EXPECT_EQ(Frame.Properties.OutputPrinter, CurrentPrinterIndex());
    EXPECT_EQ(Frame.Properties.OutputDirectory, u"/data/work/"_s);
    EXPECT_EQ(Frame.Properties.PrinterPageTitleBegin, u"Tolvane"_s);
    EXPECT_EQ(ControlOf<QPlainTextEdit>(Frame, "TextMemo")->font().family(), u"Courier New"_s);

    struct TCase {
        TLanguage Language;
        QStringList Captions;
    };
    // English comes last because SetUp has already chosen it; as the first case it would pass even
    // if UpdateLanguage did nothing. The captions are the group box title followed by the buttons.
    const TCase cases[] = {
        {German, {u"Protokoll"_s, u"Drucken"_s, u"Speichern"_s, u"Ablage"_s}},
        {Spanish, {u"Registro de ejecución"_s, u"Imprimir"_s, u"Guardar"_s, u"Copiar"_s}},
        {English, {u"Execution log"_s, u"Print"_s, u"Save"_s, u"Clipboard"_s}},
    };
    for (const TCase& test : cases) {
        Frame.UpdateLanguage(test.Language);
        QStringList captions{ControlOf<QGroupBox>(Frame, "TextGroupBox")->title()};
        for (const auto& [name, destination] : OutputButtons)
            captions << ControlOf<QPushButton>(Frame, name)->text();
        EXPECT_EQ(captions, test.Captions);
        EXPECT_EQ(Frame.OutputLanguage(), test.Language);
    }
}

TEST_F(TextMemoFrame, LinesAppearAndOutputOpensOnlyAfterTheDisplayIsUpdated) {
    Frame.ShowFrame();
    EXPECT_EQ(ButtonStates(Frame), ButtonsOff);

    // A blank first line must stay a line of its own.
    Frame.AddScreenLineBlank();
    Frame.AddScreenLine(u"Sample D0001234.001"_s);
    Frame.AddScreenLineList({u"  Transmission: 0.8123"_s, u"  Monitor: 100000"_s});
    // The underline is as long as the text: six characters for "Result".
    Frame.AddScreenLineUnderlined(u"Result"_s, u'=');
    const QStringList shown = {u""_s,
                               u"Sample D0001234.001"_s,
                               u"  Transmission: 0.8123"_s,
                               u"  Monitor: 100000"_s,
                               u"Result"_s,
                               u"======"_s};
    EXPECT_EQ(MemoLines(Frame), shown);
    EXPECT_EQ(ButtonStates(Frame), ButtonsOff);

    // Lines show at once, but the buttons stay off until this call, so a log that is still being
    // written cannot be sent out.
    Frame.UpdateDisplay();
    EXPECT_EQ(ButtonStates(Frame), ButtonsOn);
    QStringList output;
    Frame.GetOutputText(output);
    EXPECT_EQ(output, shown);

    // Starting an execution replaces the six old lines with two new ones and switches the buttons
    // off again.
    Frame.AddExecutionStartedText();
    EXPECT_EQ(MemoLines(Frame).size(), 2);
    EXPECT_EQ(ButtonStates(Frame), ButtonsOff);
    Frame.ClearText();
    // UpdateDisplay alone is not enough to enable the buttons: with no text they stay off.
    // GetOutputText replaces the contents of the list it gets, so the six lines from before are
    // gone too.
    Frame.UpdateDisplay();
    EXPECT_EQ(ButtonStates(Frame), ButtonsOff);
    Frame.GetOutputText(output);
    EXPECT_TRUE(output.isEmpty());
}

TEST_F(TextMemoFrame, ButtonsHandTheSelectedLinesToTheOutput) {
    Frame.AddScreenLineList({u"line 1"_s, u"line 2"_s, u"line 3"_s, u"line 4"_s, u"line 5"_s});
    // This line goes to the log only. If it reached the memo, the full output at the end would
    // have six lines instead of five.
    Frame.AddLogLine(u"never output"_s);
    Frame.UpdateDisplay();
    auto* memo = ControlOf<QPlainTextEdit>(Frame, "TextMemo");

    // Lines 2 to 4, once up to the end of line 4 and once with its line break.
    for (const bool withLineBreak : {false, true}) {
        QTextCursor selection(memo->document()->findBlockByNumber(1));
        const QTextBlock last = memo->document()->findBlockByNumber(withLineBreak ? 4 : 3);
        selection.setPosition(withLineBreak ? last.position() : last.position() + last.length() - 1,
                              QTextCursor::KeepAnchor);
        memo->setTextCursor(selection);
        for (const auto& [button, destination] : OutputButtons) {
            const std::optional<TOpened> opened = Click(button);
            // ASSERT is needed because the following lines dereference the optional.
            ASSERT_TRUE(opened) << button;
            EXPECT_EQ(opened->Source, static_cast<TTextOutputSource*>(&Frame));
            EXPECT_EQ(opened->Option, forMemoOutput);
            EXPECT_EQ(opened->Destination, destination);
            EXPECT_EQ(opened->Text, QStringList({u"line 2"_s, u"line 3"_s, u"line 4"_s}))
                << button << " " << withLineBreak;
        }
    }

    // Without a selection all lines go out; without a dialog the buttons do nothing.
    memo->setTextCursor(QTextCursor(memo->document()));
    ASSERT_TRUE(Click("SaveBitBtn"));
    EXPECT_EQ(Opened->Text.size(), 5);
    // Removing the recorder leaves the click without a receiver, and Click then returns an empty
    // optional.
    Recorder.reset();
    EXPECT_FALSE(Click("PrintBitBtn"));
}

// Builds a German log to look at, with screen lines, a message line, a summary and the closing
// text. The test itself only requires that a picture could be taken; the result of save is
// ignored, so a folder that cannot be written does not fail it.
TEST_F(TextMemoFrame, PictureOfARun) {
    Frame.UpdateLanguage(German);
    Frame.AddExecutionStartedText();
    Frame.AddScreenLine(u"Probe D0001234.001: Transmission 0.8123"_s);
    Frame.AddScreenAndMessageLine(u"D0001235.001: Datei nicht gefunden"_s);
    Frame.AddSummaryText();
    Frame.AddScreenLine(u"D0001234.101  geschrieben"_s);
    Frame.AddExecutionFinishedTextNumberOfFiles(1, 2);
    const QImage picture = Frame.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    picture.save(u"/tmp/tolvane-TextMemoFrame.png"_s);
}

TEST_F(TextGridFrame, ClearedGridHoldsTheTitleRowAndOneEmptyRow) {
    Frame.DesignFrame(frmFileListOutput, u"Tolvane"_s, u"/data/work/"_s);
    FillListing(u"6.0"_s, u"12.0"_s);
    Frame.AddTextStringBeforeGrid(u"Listing of 2 files"_s);
    // ASSERT makes sure the grid was really filled, so that the checks after ClearGrid mean
    // something.
    ASSERT_EQ(Frame.LastRow(), 2);

    // Clearing keeps the columns and their titles, including the "Lambda" set by hand, but drops
    // the rows and the line before the grid. LastRow and LastCol are indices: 1 and 1 stand for
    // the title row plus one row, and two columns. The empty row goes out as blanks as wide as the
    // titles, 9 and 6.
    Frame.ClearGrid();
    EXPECT_EQ(Frame.LastRow(), 1);
    EXPECT_EQ(Frame.LastCol(), 1);
    EXPECT_EQ(Seen(Frame), QList<QStringList>({{u"Data file"_s, u"Lambda"_s}, {u""_s, u""_s}}));
    // Nothing of the previous listing goes out again.
    QStringList output;
    Frame.GetOutputText(output);
    EXPECT_EQ(output, QStringList({u"Data file, Lambda"_s, u"         ,       "_s}));

    // The empty row left by ClearGrid is used first, so three calls end at LastRow 3 and not 4.
    Frame.AddRow();
    Frame.AddRow();
    Frame.AddRow();
    EXPECT_EQ(Frame.LastRow(), 3);
    EXPECT_EQ(Seen(Frame).size(), 4);
    // A row added again after a clear never shows old texts.
    Frame.SetCellText(1, 3, u"x"_s);
    Frame.ClearGrid();
    // Three calls are needed to bring back row 3, which held the "x" before the clear.
    Frame.AddRow();
    Frame.AddRow();
    Frame.AddRow();
    EXPECT_EQ(Seen(Frame)[3], QStringList({u""_s, u""_s}));
}

TEST_F(TextGridFrame, OutputHasTheLinesBeforeAndTheAlignedTable) {
    Frame.DesignFrame(frmFileListOutput, u"Tolvane"_s, u"/data/work/"_s);
    FillListing(u"6.0"_s, u"SampleName12"_s);
    Frame.AddTextStringBeforeGrid(u"Header items of 2 files"_s);
    // An empty line before the grid is output as a line and not dropped.
    Frame.AddTextStringBeforeGrid(u""_s);

    QStringList output;
    // In automatic mode each column is as wide as its longest text, title included, and texts are
    // aligned to the right. Both columns are 12 wide here, so "Data file" gets 3 leading blanks
    // and "6.0" gets 9.
    Frame.GetOutputText(output);
    EXPECT_EQ(output,
              QStringList({u"Header items of 2 files"_s, u""_s, u"   Data file,       Lambda"_s,
                           u"D0001234.001,          6.0"_s, u"D0001235.001, SampleName12"_s}));

    // With a fixed width, longer texts are cut at the end and shorter ones still padded on the
    // left: at 8, "D0001234.001" becomes "D0001234" and "Lambda" gets 2 blanks. mid(2) skips the
    // two lines before the table.
    Frame.Properties.OutputColWidthMode = ColWidthModeFixed;
    Frame.Properties.OutputColWidth = 8;
    Frame.GetOutputText(output);
    EXPECT_EQ(output.mid(2), QStringList({u"Data fil,   Lambda"_s, u"D0001234,      6.0"_s,
                                          u"D0001235, SampleNa"_s}));
}

TEST_F(TextGridFrame, TrackBarWidensAllColumnsButTheFirst) {
    Frame.DesignFrame(frmHeaderItemOutput, u"Tolvane"_s, u"/data/work/"_s);
    Frame.SetNumberOfCols(5);
    Frame.ShowFrame();
    auto* grid = ControlOf<QTableWidget>(Frame, "TextStringGrid");
    auto* trackBar = ControlOf<QSlider>(Frame, "ColWidthTrackBar");
    EXPECT_EQ(trackBar->value(), 96);

    // Moving the track bar stores the width in Properties as well as applying it, which is how a
    // column added later also gets 120.
    trackBar->setValue(120);
    EXPECT_EQ(Frame.Properties.ScreenColWidth, 120);
    QList<int> widths;
    for (int column = 0; column < grid->columnCount(); ++column)
        widths << grid->columnWidth(column);
    EXPECT_EQ(widths, QList<int>({96, 120, 120, 120, 120}));
    Frame.SetNumberOfCols(6);
    EXPECT_EQ(grid->columnWidth(5), 120);

    // Showing the frame again applies the remembered width, also over a column the user dragged.
    grid->setColumnWidth(2, 300);
    // The property is written directly here, so it is ShowFrame that has to carry the value over
    // to the track bar and the columns. Column 0 keeps its 96 throughout.
    Frame.Properties.ScreenColWidth = 64;
    Frame.ShowFrame();
    EXPECT_EQ(trackBar->value(), 64);
    EXPECT_EQ(grid->columnWidth(2), 64);
    EXPECT_EQ(grid->columnWidth(0), 96);
}

TEST_F(TextGridFrame, TitlesFollowTheDesignAndTheLanguage) {
    Frame.DesignFrame(frmHeaderItemOutput, u"Tolvane"_s, u"/data/work/"_s);
    EXPECT_EQ(Frame.Properties.ScreenColWidth, 96);
    EXPECT_EQ(Frame.Properties.OutputColWidth, 15);
    EXPECT_EQ(Frame.Properties.OutputColWidthMode, ColWidthModeAutomatic);
    EXPECT_EQ(Frame.Properties.OutputPrinter, CurrentPrinterIndex());
    EXPECT_EQ(Frame.Properties.OutputDirectory, u"/data/work/"_s);

    Frame.UpdateLanguage(German);
    // The header item design starts with three columns, the third without a title.
    EXPECT_EQ(Seen(Frame)[0], QStringList({u"Eintrag"_s, u"Gemeinsam"_s, u""_s}));
    EXPECT_EQ(ControlOf<QGroupBox>(Frame, "TextGroupBox")->title(), u"Kopfinformationen"_s);
    EXPECT_EQ(ControlOf<QLabel>(Frame, "ColWidthLabel")->text(), u"Spaltenbreite:"_s);
    EXPECT_EQ(ControlOf<QPushButton>(Frame, "ClipboardBitBtn")->text(), u"Ablage"_s);

    // New columns get an empty title, not a number.
    Frame.SetNumberOfCols(4);
    EXPECT_EQ(Seen(Frame)[0], QStringList({u"Eintrag"_s, u"Gemeinsam"_s, u""_s, u""_s}));

    // The value 3 is not taken over; the frame stays with German.
    Frame.UpdateLanguage(static_cast<TLanguage>(3));
    EXPECT_EQ(Frame.OutputLanguage(), German);
    // Designing the frame again switches the set of titles, so the next UpdateLanguage uses the
    // file list texts for both the first column and the group box.
    Frame.DesignFrame(frmFileListOutput, u"Tolvane"_s, u"/data/work/"_s);
    Frame.UpdateLanguage(Spanish);
    EXPECT_EQ(Seen(Frame)[0][0], u"Archivo de datos"_s);
    EXPECT_EQ(ControlOf<QGroupBox>(Frame, "TextGroupBox")->title(), u"Resultados"_s);
}

TEST_F(TextGridFrame, CellsOutsideTheGridAreNotWritten) {
    Frame.DesignFrame(frmFileListOutput, u"Tolvane"_s, u"/data/work/"_s);
    Frame.AddRow();
    // One AddRow leaves rows 0 and 1. The three calls go past the last column, past the last row
    // and below column 0; each is ignored, and no text ends up in a neighbouring cell.
    Frame.SetCellText(3, 1, u"x"_s);
    Frame.SetCellText(0, 2, u"x"_s);
    Frame.SetCellText(-1, 0, u"x"_s);
    // A request for no columns still leaves one, so the grid keeps its first column and that
    // column's title.
    Frame.SetNumberOfCols(0);
    EXPECT_EQ(Frame.LastCol(), 0);
    EXPECT_EQ(Seen(Frame), QList<QStringList>({{u"Data file"_s}, {u""_s}}));
}

TEST_F(TextGridFrame, ButtonsHandTheWholeGridToTheOutput) {
    Frame.DesignFrame(frmFileListOutput, u"Tolvane"_s, u"/data/work/"_s);
    FillListing(u"6.0"_s, u"12.0"_s);
    // Selecting a row proves that the grid, unlike the memo, sends everything: the title row and
    // both files make three lines.
    ControlOf<QTableWidget>(Frame, "TextStringGrid")->selectRow(1);
    for (const auto& [button, destination] : OutputButtons) {
        const std::optional<TOpened> opened = Click(button);
        ASSERT_TRUE(opened) << button;
        EXPECT_EQ(opened->Source, static_cast<TTextOutputSource*>(&Frame));
        EXPECT_EQ(opened->Option, forGridOutput);
        EXPECT_EQ(opened->Destination, destination);
        EXPECT_EQ(opened->Text.size(), 3); // the selection is not considered
    }
}

TEST_F(TextGridFrame, PictureOfAHeaderListing) {
    Frame.DesignFrame(frmHeaderItemOutput, u"Tolvane"_s, u"/data/work/"_s);
    Frame.UpdateLanguage(German);
    Frame.ShowFrame();
    // The columns are added after the language is set. Columns 0 and 1 keep their German titles,
    // and only the two new ones get titles by hand.
    Frame.SetNumberOfCols(4);
    Frame.SetCellText(2, 0, u"1 / 2"_s);
    Frame.SetCellText(3, 0, u"2 / 2"_s);
    const QStringList rows[] = {
        {u"%Sample"_s, u""_s, u""_s, u""_s},
        {u"SampleName"_s, u"Water"_s, u"<--------------"_s, u"<--------------"_s},
        {u"Lambda"_s, u""_s, u"6.0"_s, u"12.0"_s},
        {u"SD"_s, u"8.0"_s, u"<--------------"_s, u"<--------------"_s},
    };
    // LastRow is read after AddRow and so names the row just added, starting with row 1. Each list
    // has four cells to match the four columns, since cells beyond the last column would not be
    // written.
    for (const QStringList& cells : rows) {
        Frame.AddRow();
        for (int column = 0; column < cells.size(); ++column)
            Frame.SetCellText(column, Frame.LastRow(), cells[column]);
    }
    const QImage picture = Frame.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    // The picture is for viewing only, and its saving is not checked.
    picture.save(u"/tmp/tolvane-TextGridFrame.png"_s);
}
