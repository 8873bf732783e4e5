/*
 * Drives the text output dialog through its real widgets: a test fills a memo or grid frame, opens
 * the dialog on it for print, save or clipboard, and checks the controls, the rendered pages and
 * the output produced. The dialog renders its source into metafile pages, and helpers read the
 * text records back from them, so layout is compared as text and not as pixels. Options changed in
 * the dialog go into the frame's properties, where they remain after it closes. Most tests show
 * the dialog non-modally and act on it directly; those that print or provoke a write failure run
 * it modally, with their steps registered beforehand. Messages go to a recorder, which the tests
 * read to see what the user would have been told.
 */
#include "ModalDialogs.h"
#include "PrintIntoPdf.h"
#include "TestSupport.h"
#include "output/OutputPages.h"
#include "output/forTextOut.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MySystemGraphics.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The texts written on a page, in drawing order.
QStringList TextsOn(const TMetafile& page) {
    QStringList texts;
    // A record is a variant, and get_if gives null for each kind that is not text, so those are
    // passed over and the remaining texts keep their order.
    for (const TMetafileRecord& record : page.Records())
        if (const auto* text = std::get_if<TMetafileText>(&record))
            texts << text->Text;
    return texts;
}

// Searches inside single text records. A phrase that the drawing splits over two records is not
// found, so the part looked for has to lie within one.
bool AnyTextHas(const TMetafile& page, const QString& part) {
    const QStringList texts = TextsOn(page);
    return std::any_of(texts.begin(), texts.end(),
                       [&part](const QString& text) { return text.contains(part); });
}

QStringList NumberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << u"Line %1 of the run"_s.arg(i);
    return lines;
}

class TextOutFormTest : public TempDirTest {
protected:
    // The base class goes first, as TempDir is used right after it. DesignFrame gets the system's
    // temporary folder, and SetOutputDirectory then points both frames to the test's own folder.
    // The later call has to win, because the save and PDF tests look for their files there.
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        Messages.emplace();
        Memo.DesignFrame(frmTextLogOutput, u"Tolvane"_s, QDir::tempPath());
        Memo.Properties.OutputWindowTitle = u" Tolvane - "_s;
        Memo.Properties.OutputPrinterPageInfo = u"Execution log"_s;
        Memo.SetOutputDirectory(TempDir.path());
        Grid.DesignFrame(frmFileListOutput, u"Tolvane"_s, QDir::tempPath());
        Grid.Properties.OutputWindowTitle = u" Tolvane - "_s;
        Grid.SetOutputDirectory(TempDir.path());
    }
    // Hides the form while the recorder is still in place and only then ends the recording.
    void TearDown() override {
        Form.hide();
        Messages.reset();
    }

    // Looks a child up by type and object name; asking for QWidget finds a control of whatever
    // widget class. A missing one is reported with its name, but the null is still returned to the
    // caller.
    template <typename Control>
    Control* Find(const char* name) {
        auto* control = Form.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Returns at once with the form on screen, so the test can act on it directly. The show is
    // needed even where only controls are checked: Qt reports a child of a hidden window as not
    // visible.
    void Open(TTextOutputSource& source, TTextOutFormOption option, TOutputDestination destination,
              TLanguage language = English) {
        Form.DesignForm(source, option, destination);
        Form.UpdateLanguage(language);
        Form.show();
    }

    // Adds to what the memo already holds. A test that fills the memo a second time calls
    // ClearText first.
    void OpenMemo(int lines, TOutputDestination destination, TLanguage language = English) {
        Memo.AddScreenLineList(NumberedLines(lines));
        Open(Memo, forMemoOutput, destination, language);
    }

    // The lines the pages of a print hold, page by page, without the page frame's texts.
    std::vector<QStringList> PrintedLines() const {
        // Each page gets an entry, even one without matching lines, so an index into the result is
        // also the index of the page.
        std::vector<QStringList> pages;
        for (const TMetafile& page : Form.OutputMetafile()) {
            QStringList lines;
            for (const QString& text : TextsOn(page))
                if (text.startsWith(u"Line "_s))
                    lines << text;
            pages.push_back(lines);
        }
        return pages;
    }

    // As the program opens it: modally, until one of its buttons closes it.
    void ShowMemoModally(int lines, TOutputDestination destination, TLanguage language = English) {
        Memo.AddScreenLineList(NumberedLines(lines));
        Form.DesignForm(Memo, forMemoOutput, destination);
        Form.UpdateLanguage(language);
        // exec() blocks until the dialog closes. The steps that press its buttons therefore have
        // to be registered with WhenShownModally before this method is called.
        Form.exec();
    }

    // Optional, so that recording starts in SetUp and ends in TearDown instead of lasting as long
    // as the fixture object.
    std::optional<TRecordingMessages> Messages;
    TTextMemoFrame Memo;
    TTextGridFrame Grid;
    // Declared after the frames and so destroyed before them: the sources it was opened on outlive
    // the form.
    TTextOutForm Form;
};

// ---------------------------------------------------------------------------------------------

TEST_F(TextOutFormTest, PrintShowsItsOptionsAndLaysTheLinesOutOnPages) {
    Memo.Properties.OutputPrinterPageTitle = u"Tolvane - \"run.sca\" executed"_s;
    // At the character size of 10, checked below, 150 lines take three pages, which gives a first,
    // a middle and a last page to step through.
    OpenMemo(150, OutputDestinationPrint);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Output text"_s);
    for (const char* shown :
         {"PrinterLabel", "PrinterComboBox", "PageLabel", "PageUpDown", "OrientationLabel",
          "OrientationComboBox", "CharSizeLabel", "CharSizeUpDown", "PrintBitBtn", "CancelBitBtn"})
        EXPECT_TRUE(Find<QWidget>(shown)->isVisible()) << shown;
    // The column width controls belong to grids, and the other two buttons to the save and
    // clipboard destinations, so a memo being printed shows none of them.
    for (const char* hidden : {"ColWidthLabel", "ColWidthModeComboBox", "ColWidthUpDown",
                               "SaveBitBtn", "ClipboardBitBtn"})
        EXPECT_FALSE(Find<QWidget>(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(Find<QPushButton>("PrintBitBtn")->isDefault());
    EXPECT_EQ(Find<QSpinBox>("CharSizeUpDown")->value(), 10);

    // The lines are split as the content rectangle of the page asks.
    const QSize printable = PrintLayoutSize(Form.OutputPrinter());
    const QSize pageSize = PrintPageSize(printable, false);
    TMetafile scratch(pageSize.width(), pageSize.height());
    QRect content;
    {
        // DrawPrintPage hands the content rectangle back through its third argument. The drawing
        // itself is not looked at, so the block ends the painter as soon as the rectangle is
        // known.
        QPainter painter(&scratch);
        DrawPrintPage(painter, printable, content, false, {}, {}, English);
    }
    const std::vector<int> counts =
        SplitTextIntoPages(150, content, PrintedTextFontHeight(content, 10, false));
    // An assertion that stops the test, because the three counts are indexed below.
    ASSERT_EQ(counts.size(), 3U);
    const std::vector<QStringList> pages = PrintedLines();
    ASSERT_EQ(pages.size(), 3U);
    const QStringList all = NumberedLines(150);
    EXPECT_EQ(pages[0], all.mid(0, counts[0]));
    EXPECT_EQ(pages[1], all.mid(counts[0], counts[1]));
    EXPECT_EQ(pages[2], all.mid(counts[0] + counts[1]));
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(Form.OutputMetafile()[page].Width(), pageSize.width());
        EXPECT_TRUE(TextsOn(Form.OutputMetafile()[page])
                        .contains(u"Tolvane - \"run.sca\" executed - page %1"_s.arg(page + 1)));
    }

    // "Page 1 / 3"; the up-down moves between the first and the last page and never beyond.
    auto* pageLabel = Find<QLabel>("PageLabel");
    auto* pageUpDown = Find<QSpinBox>("PageUpDown");
    EXPECT_EQ(pageLabel->text(), u"Page 1 / 3"_s);
    EXPECT_TRUE(pageUpDown->isEnabled());
    // Two steps reach page 3 and the other two must change nothing; the way back is tested alike.
    // PreviewPage counts from 0 and the label from 1, so the last page is 2 in one and 3 in the
    // other.
    for (int step = 0; step < 4; ++step)
        pageUpDown->stepUp();
    EXPECT_EQ(Form.PreviewPage(), 2);
    EXPECT_EQ(pageLabel->text(), u"Page 3 / 3"_s);
    for (int step = 0; step < 4; ++step)
        pageUpDown->stepDown();
    EXPECT_EQ(Form.PreviewPage(), 0);
    EXPECT_EQ(pageLabel->text(), u"Page 1 / 3"_s);
}

TEST_F(TextOutFormTest, OptionsGoToTheFrameAtOnceAndRenderAgain) {
    OpenMemo(150, OutputDestinationPrint);
    // The change takes effect inside this call, so the property and the new pages can be checked
    // on the next lines without running an event loop.
    Find<QComboBox>("OrientationComboBox")->setCurrentIndex(TextOrientationLandscape);
    EXPECT_EQ(Memo.Properties.OutputOrientation, TextOrientationLandscape);
    ASSERT_FALSE(Form.OutputMetafile().empty());
    const TMetafile& landscape = Form.OutputMetafile().front();
    EXPECT_GT(landscape.Width(), landscape.Height());
    // Kept as a number, because the next option change renders again and the reference to the
    // first page must not be used after that.
    const std::size_t landscapePages = Form.OutputMetafile().size();

    Find<QSpinBox>("CharSizeUpDown")->stepUp();
    EXPECT_EQ(Memo.Properties.OutputCharSize, 11);
    // Larger characters, fewer lines on a page.
    EXPECT_GE(Form.OutputMetafile().size(), landscapePages);

    // The settings stay with the frame after a Cancel.
    QTest::mouseClick(Find<QPushButton>("CancelBitBtn"), Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
    // Cancel drops the rendered pages but not the settings, so a test that needs the page count
    // has to read it while the dialog is open.
    EXPECT_TRUE(Form.OutputMetafile().empty());
    EXPECT_EQ(Memo.Properties.OutputOrientation, TextOrientationLandscape);
    EXPECT_EQ(Memo.Properties.OutputCharSize, 11);
}

TEST_F(TextOutFormTest, OnePageDisablesThePageUpDown) {
    OpenMemo(3, OutputDestinationPrint);
    EXPECT_EQ(Form.OutputMetafile().size(), 1U);
    // With a single page the first is also the last, so there is nothing to step to.
    EXPECT_FALSE(Find<QSpinBox>("PageUpDown")->isEnabled());
    EXPECT_EQ(Find<QLabel>("PageLabel")->text(), u"Page 1 / 1"_s);
}

TEST_F(TextOutFormTest, PrintIntoAPdfFileGivesAllPagesInOneFile) {
    std::size_t laidOut = 0;
    // Only registered here; the steps run once ShowMemoModally shows the form below. The captured
    // laidOut is still alive then, as exec() returns before the test ends.
    WhenShownModally(&Form, [this, &laidOut] {
        ChoosePdfFilePrinter(Form);
        // The file's name is asked beside the printer; Print waits for it.
        EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"File name (*.pdf):"_s);
        EXPECT_TRUE(Find<QLabel>("FileNameLabel")->isVisible());
        EXPECT_FALSE(Find<QLabel>("NoPrinterLabel")->isVisible());
        // The name is still empty at this point, and a PDF print cannot start without one.
        EXPECT_FALSE(Find<QPushButton>("PrintBitBtn")->isEnabled());
        laidOut = Form.OutputMetafile().size();
        PrintIntoPdfNamed(Form, u"log"_s);
    });
    // Read before the PDF printer is chosen, so the comparison below also shows that switching
    // printers keeps the paper size. Both sides are in points, and the tolerance of 1 absorbs
    // rounding.
    const QSizeF paper = Form.OutputPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    ShowMemoModally(150, OutputDestinationPrint);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Messages->Shown.empty());
    const std::vector<QSizeF> pages = PdfPageSizes(QDir(TempDir.path()).filePath(u"log.pdf"_s));
    EXPECT_EQ(laidOut, 3U);
    ASSERT_EQ(pages.size(), laidOut);
    for (const QSizeF& page : pages) {
        EXPECT_NEAR(page.width(), paper.width(), 1);
        EXPECT_NEAR(page.height(), paper.height(), 1);
    }
}

// A print that fails keeps the dialog open with what the user chose and typed, so that a second
// Print, once the folder can take the file, needs no more than a click; so does a failed save.
TEST_F(TextOutFormTest, AFailedPrintOrSaveKeepsTheDialogOpen) {
    const QString folder = TempDir.filePath(u"missing"_s);
    // The folder does not exist yet, so the file cannot be created and the first attempt has to
    // fail.
    Memo.SetOutputDirectory(folder);
    // Set only from within the steps. An ASSERT that fails in there leaves just the lambda, so a
    // flag that is still false afterwards also shows that the steps did not get this far.
    bool openAfterFailure = false;
    WhenShownModally(&Form, [&] {
        // The printer entry is looked up by its German caption, because this run opens the dialog
        // in German.
        ChoosePdfFilePrinter(Form, u"PDF-Datei"_s);
        EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"Dateiname (*.pdf):"_s);
        Find<QComboBox>("OrientationComboBox")->setCurrentIndex(TextOrientationLandscape);
        PrintIntoPdfNamed(Form, u"log"_s);
        // The file is named, in the user's language; the dialog keeps the name and the options.
        ASSERT_EQ(Messages->Shown.size(), 1U);
        EXPECT_TRUE(Messages->Shown[0].Message.contains(QDir(folder).filePath(u"log.pdf"_s)))
            << Messages->Shown[0].Message.toStdString();
        openAfterFailure = Form.isVisible();
        EXPECT_EQ(Find<QLineEdit>("FileNameEdit")->text(), u"log"_s);
        EXPECT_EQ(Find<QComboBox>("PrinterComboBox")->currentText(), u"PDF-Datei"_s);
        EXPECT_EQ(Find<QComboBox>("OrientationComboBox")->currentIndex(), TextOrientationLandscape);
        EXPECT_EQ(Form.OutputMetafile().size(), 1U);
        // Creating the folder removes the cause of the failure. The click that follows must
        // succeed with the name and options already in the dialog.
        ASSERT_TRUE(QDir().mkpath(folder));
        QTest::mouseClick(Find<QPushButton>("PrintBitBtn"), Qt::LeftButton);
    });
    ShowMemoModally(3, OutputDestinationPrint, German);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(Form.isVisible());
    // Still the one message of the failed attempt: the successful print adds none.
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(PdfPageSizes(QDir(folder).filePath(u"log.pdf"_s)).size(), 1U);

    // Takes the folder away again so that the save meets the same failure, and clears the messages
    // so that the next count starts from 0.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Messages->Shown.clear();
    openAfterFailure = false;
    WhenShownModally(&Form, [&] {
        QTest::keyClicks(Find<QLineEdit>("FileNameEdit"), u"run12"_s);
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
        ASSERT_EQ(Messages->Shown.size(), 1U);
        EXPECT_EQ(Messages->Shown[0].Message, u"\"run12.txt\": Can't write file."_s);
        openAfterFailure = Form.isVisible();
        // Exactly what was typed in this run: the "log" of the print before must not have been
        // carried over into the field.
        EXPECT_EQ(Find<QLineEdit>("FileNameEdit")->text(), u"run12"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
    });
    // The memo still holds the three lines of the print, and ShowMemoModally would add to them.
    Memo.ClearText();
    ShowMemoModally(2, OutputDestinationSave);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"run12.txt"_s)));
}

TEST_F(TextOutFormTest, SaveWritesTheTextIntoTheOutputFolder) {
    OpenMemo(4, OutputDestinationSave);
    auto* name = Find<QLineEdit>("FileNameEdit");
    auto* save = Find<QPushButton>("SaveBitBtn");
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(save->isDefault());
    EXPECT_FALSE(Find<QWidget>("PrinterComboBox")->isVisible());
    EXPECT_FALSE(Find<QWidget>("CharSizeUpDown")->isVisible());
    EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"File name (*.txt):"_s);
    // One preview page of 1000 x 1000 with the lines.
    ASSERT_EQ(Form.OutputMetafile().size(), 1U);
    EXPECT_EQ(Form.OutputMetafile().front().Width(), 1000);
    // Compared as a whole list: unlike a printed page, the preview for saving carries no page
    // title or other frame text.
    EXPECT_EQ(TextsOn(Form.OutputMetafile().front()), NumberedLines(4));

    // Typed keys outside letters, digits, "_", "+" and "-" are dropped.
    QTest::keyClicks(name, u"run.1/2"_s);
    EXPECT_EQ(name->text(), u"run12"_s);
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
    QFile file(QDir(TempDir.path()).filePath(u"run12.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line ends in CR LF, the last one included. The file is opened without the Text flag, so
    // Qt does not turn the line ends into plain LF before the comparison.
    EXPECT_EQ(file.readAll(), "Line 1 of the run\r\nLine 2 of the run\r\nLine 3 of the run\r\n"
                              "Line 4 of the run\r\n");
    // The same QFile object is opened again below to read the replaced file, and open() needs it
    // closed.
    file.close();

    // A second save under the same name replaces the file.
    Memo.ClearText();
    Memo.AddScreenLine(u"Other"_s);
    // The widget pointers from above stay valid, as the form keeps its controls between openings.
    // Opening has to empty the name field: otherwise typing would give "run12run12", and the check
    // below would read the old text from run12.txt.
    Open(Memo, forMemoOutput, OutputDestinationSave);
    QTest::keyClicks(name, u"run12"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Other\r\n");
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(TextOutFormTest, APastedNameThatLeavesTheFolderIsRefused) {
    OpenMemo(2, OutputDestinationSave);
    auto* name = Find<QLineEdit>("FileNameEdit");
    // One name climbs out of the folder, one goes into a subfolder and one brings its own
    // extension. Each holds a character that the key filter would have dropped.
    for (const QString& pasted : {u"../escape"_s, u"sub/run"_s, u"run.txt"_s}) {
        Messages->Shown.clear();
        name->setText(pasted); // as a paste, past the key filter
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
        ASSERT_EQ(Messages->Shown.size(), 1U) << pasted.toStdString();
        EXPECT_EQ(Messages->Shown[0].Message, u"\"%1\": Can't create file name."_s.arg(pasted));
        EXPECT_EQ(Messages->Shown[0].Title, u" Tolvane - "_s);
        EXPECT_TRUE(Form.isVisible()) << "the user may correct the name";
    }
    EXPECT_TRUE(QDir(TempDir.path()).entryList(QDir::Files).isEmpty());
    // The listing above covers only the folder itself, so the place one level up that "../escape"
    // aims at is checked separately.
    EXPECT_FALSE(QFile::exists(QDir(TempDir.path()).filePath(u"../escape.txt"_s)));
}

TEST_F(TextOutFormTest, ClipboardTakesTheLinesAsPlainText) {
    OpenMemo(3, OutputDestinationClipboard);
    auto* clipboard = Find<QPushButton>("ClipboardBitBtn");
    EXPECT_TRUE(clipboard->isVisible());
    EXPECT_FALSE(Find<QWidget>("FileNameEdit")->isVisible());
    EXPECT_FALSE(Find<QWidget>("PrinterComboBox")->isVisible());
    QTest::mouseClick(clipboard, Qt::LeftButton);
    // The lines are joined by plain LF with none after the last, unlike the saved file with its CR
    // LF after each line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), NumberedLines(3).join(u'\n'));
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(TextOutFormTest, EmptyLinesRenderAnEmptyPage) {
    // Empty strings count as lines but leave no text record, so the result is one page without
    // texts and not an empty page list.
    Memo.AddScreenLineList({u""_s, u""_s});
    Open(Memo, forMemoOutput, OutputDestinationClipboard);
    ASSERT_EQ(Form.OutputMetafile().size(), 1U);
    EXPECT_TRUE(TextsOn(Form.OutputMetafile().front()).isEmpty());
}

TEST_F(TextOutFormTest, GridColumnWidthFollowsItsMode) {
    Grid.SetNumberOfCols(2);
    Grid.AddRow();
    Grid.SetCellText(0, 1, u"D0012345.001"_s);
    Grid.SetCellText(1, 1, u"a cell text longer than eight"_s);
    // Set before the dialog opens, so the controls checked below must have taken their values from
    // the frame.
    Grid.Properties.OutputColWidthMode = ColWidthModeFixed;
    Grid.Properties.OutputColWidth = 8;
    Open(Grid, forGridOutput, OutputDestinationClipboard);
    auto* mode = Find<QComboBox>("ColWidthModeComboBox");
    auto* width = Find<QSpinBox>("ColWidthUpDown");
    EXPECT_TRUE(Find<QLabel>("ColWidthLabel")->isVisible());
    EXPECT_TRUE(mode->isVisible());
    EXPECT_EQ(mode->currentText(), u"Fixed"_s);
    EXPECT_TRUE(width->isVisible());
    EXPECT_EQ(width->value(), 8);
    EXPECT_EQ(width->minimum(), 8);
    EXPECT_EQ(width->maximum(), 40);
    // At a width of 8 the second cell is cut to "a cell t", which is eight characters with the
    // spaces. The ninth, "e", must be missing here and appear once the width is stepped up to 9.
    EXPECT_TRUE(AnyTextHas(Form.OutputMetafile().front(), u", a cell t"_s));
    EXPECT_FALSE(AnyTextHas(Form.OutputMetafile().front(), u", a cell te"_s));

    width->stepUp();
    EXPECT_EQ(Grid.Properties.OutputColWidth, 9);
    EXPECT_TRUE(AnyTextHas(Form.OutputMetafile().front(), u", a cell te"_s));

    // Automatic mode shows both texts uncut, and the width control, having no effect now, is
    // hidden.
    mode->setCurrentIndex(ColWidthModeAutomatic);
    EXPECT_EQ(Grid.Properties.OutputColWidthMode, ColWidthModeAutomatic);
    EXPECT_FALSE(width->isVisible());
    EXPECT_TRUE(AnyTextHas(Form.OutputMetafile().front(),
                           u"D0012345.001, a cell text longer than eight"_s));
}

TEST_F(TextOutFormTest, TextsInGermanAndSpanish) {
    OpenMemo(2, OutputDestinationPrint, German);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Text ausgeben"_s);
    EXPECT_EQ(Find<QGroupBox>("PreviewGroupBox")->title(), u"Vorschau"_s);
    EXPECT_EQ(Find<QGroupBox>("OptionsGroupBox")->title(), u"Optionen"_s);
    EXPECT_EQ(Find<QPushButton>("PrintBitBtn")->text(), u"Drucken"_s);
    EXPECT_EQ(Find<QPushButton>("CancelBitBtn")->text(), u"Abbrechen"_s);
    EXPECT_EQ(Find<QLabel>("PrinterLabel")->text(), u"Drucker:"_s);
    EXPECT_EQ(Find<QLabel>("CharSizeLabel")->text(), u"Zeichengröße:"_s);
    EXPECT_EQ(Find<QLabel>("PageLabel")->text(), u"Seite 1 / 1"_s);
    auto* orientation = Find<QComboBox>("OrientationComboBox");
    // The index in this box serves as the orientation value, as the landscape tests select by it,
    // so the order of the entries matters as much as their texts.
    ASSERT_EQ(orientation->count(), 2);
    EXPECT_EQ(orientation->itemText(0), u"Hochformat"_s);
    EXPECT_EQ(orientation->itemText(1), u"Querformat"_s);
    // This test sets no page title, so the printed title is just "Tolvane" with the page number in
    // the dialog's language.
    EXPECT_TRUE(TextsOn(Form.OutputMetafile().front()).contains(u"Tolvane - Seite 1"_s));
    Form.hide();

    Open(Grid, forGridOutput, OutputDestinationSave, Spanish);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Texto de salida"_s);
    EXPECT_EQ(Find<QPushButton>("SaveBitBtn")->text(), u"Guardar"_s);
    EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"Nombre del archivo (*.txt):"_s);
    EXPECT_EQ(Find<QComboBox>("ColWidthModeComboBox")->itemText(0), u"~Automatic"_s);
    EXPECT_EQ(Find<QLabel>("ColWidthLabel")->text(), u"Ancho de columna:"_s);
}

TEST_F(TextOutFormTest, APercentSignInThePageTitleIsPrintedAsItStands) {
    // The "%d" would be swallowed or replaced if the title were used as a format string. It has to
    // come through as plain text, with the page number added behind it.
    Memo.Properties.OutputPrinterPageTitle = u"Tolvane - 100%d done"_s;
    OpenMemo(2, OutputDestinationPrint);
    EXPECT_TRUE(
        TextsOn(Form.OutputMetafile().front()).contains(u"Tolvane - 100%d done - page 1"_s));
}

TEST_F(TextOutFormTest, Screenshots) {
    // The pictures are for looking at, not for comparing: without the variable the test skips
    // itself and writes nothing.
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    OpenMemo(150, OutputDestinationPrint);
    // Runs the event loop for 30 ms so that layout and painting are done before the window is
    // grabbed.
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/textout_print.png"_s));
    Form.hide();
    Grid.SetNumberOfCols(3);
    for (int row = 1; row <= 20; ++row) {
        Grid.AddRow();
        // The row number is padded to two digits with zeros, so row 7 gives "D0012307.001" and all
        // names have the same length.
        Grid.SetCellText(0, row, u"D00123%1.001"_s.arg(row, 2, 10, QChar(u'0')));
        Grid.SetCellText(1, row, QString::number(row * 1.5));
        Grid.SetCellText(2, row, u"sample %1"_s.arg(row));
    }
    Grid.Properties.OutputColWidthMode = ColWidthModeFixed;
    Open(Grid, forGridOutput, OutputDestinationSave, German);
    Form.resize(760, 520);
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/textout_grid_save_german.png"_s));
}

} // namespace
