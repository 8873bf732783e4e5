/*
 * Drives the output dialog for 2-D and 1-D charts through its real controls and checks what it
 * prints, saves or copies. Two fixtures build a chart in a temporary directory, hand it to the
 * dialog for one destination, and then read the dialog's preview metafile record by record, so
 * texts and images can be checked by position. Tests of the non-modal dialog go on after it is
 * shown; modal ones register their steps first, because the exec call returns only once a button
 * has closed the dialog. Choices made in the dialog are written to the chart's properties, which
 * the tests read back. Message boxes are recorded, so a test can count and read them.
 */
#include "CurvesHost.h"
#include "ModalDialogs.h"
#include "PrintIntoPdf.h"
#include "TestSupport.h"
#include "output/OutputPages.h"
#include "output/forPlotOut.h"
#include "output/frmPlot2DChart.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MySystemGraphics.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// A text of a drawing with the point it was drawn at. The vertical coordinate is that of the
// baseline, so a text laid out with its top at Y has an origin somewhat below Y.
struct TPlacedText {
    QString Text;
    QPointF Origin;
};

// Filters the text records out of the metafile, keeping the order in which they were drawn. Other
// record kinds make get_if return null and are passed over.
std::vector<TPlacedText> TextsOn(const TMetafile& drawing) {
    std::vector<TPlacedText> texts;
    for (const TMetafileRecord& record : drawing.Records())
        if (const auto* text = std::get_if<TMetafileText>(&record))
            texts.push_back({text->Text, text->Origin});
    return texts;
}

// The texts without their places, for tests that ask only whether a text is there. Duplicates are
// kept.
QStringList TextListOn(const TMetafile& drawing) {
    QStringList texts;
    for (const TPlacedText& text : TextsOn(drawing))
        texts << text.Text;
    return texts;
}

// The cells of the image: the picture records of the chart.
std::vector<QRectF> ImagesOn(const TMetafile& drawing) {
    std::vector<QRectF> images;
    for (const TMetafileRecord& record : drawing.Records())
        if (const auto* image = std::get_if<TMetafileImage>(&record))
            images.push_back(image->Rect);
    return images;
}

// The content rectangle of a printed portrait page on the printer.
QRect PageContent(QPrinter& printer) {
    // Repeats the page layout on a scratch drawing of the same size, because DrawPrintPage hands
    // the content rectangle back through its parameter. The texts passed are empty and the drawing
    // itself is thrown away.
    const QSize printable = PrintLayoutSize(printer);
    const QSize size = PrintPageSize(printable, false);
    TMetafile scratch(size.width(), size.height());
    QRect content;
    // Declared after the drawing so that it is destroyed first: a painter has to end before its
    // paint device goes.
    QPainter painter(&scratch);
    DrawPrintPage(painter, printable, content, false, {}, {}, English);
    return content;
}

// With TOLVANE_SHOTS set, a copy of the file goes there to be looked at.
void KeepForLooking(const QString& file) {
    // An unset variable reads as an empty string, so an ordinary run copies nothing.
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first or the
    // expectation below would fail.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(file, copy)) << copy.toStdString();
}

// Fixture for the 2-D chart: a real window with the chart frame in it, and one output dialog that
// a test can design and open several times. Call ShowData before Open or ShowModally, since the
// dialog draws the data the chart holds at that moment.
class PlotOutFormTest : public TempDirTest {
protected:
    // The base class comes first because the chart is given the path of its temporary directory,
    // which is where the tests look for saved files.
    void SetUp() override {
        TempDirTest::SetUp();
        // Recording starts before the chart and the dialog are used, so that a message from either
        // is caught instead of waiting for a click.
        Messages.emplace();
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        Chart = new TPlot2DChartFrame(Window.get());
        layout->addWidget(Chart);
        Chart->DesignFrame(nullptr, frm2DChartLegend, TempDir.path());
        Chart->UpdateLanguage(English);
        // This is the front part of the dialog's title, as in " Tolvane - Output graph", and by
        // itself the whole title of the message boxes. The blanks at both ends are part of the
        // expected texts.
        Chart->Properties.OutputWindowTitle = u" Tolvane - "_s;
        Chart->Properties.OutputPrinterQueueTitle = u"Tolvane"_s;
        Chart->Properties.OutputPrinterPageTitle = u"Tolvane - Plot and Mask"_s;
        Chart->Properties.OutputPrinterPageInfo = u"SANS 2-D data"_s;
        Window->resize(500, 500);
        Window->show();
    }
    // The dialog is hidden while messages are still recorded; only then does the recorder go.
    void TearDown() override {
        Form.hide();
        Messages.reset();
    }

    // Fills the chart with a sizeX by sizeY image whose cells count up from 0, so the largest
    // value is sizeX * sizeY - 1: 23 for 6 by 4. The mask and the curve must have the size given
    // to SetDataSize. The range and the levels are worked out after the curve is added, because
    // they depend on its values.
    void ShowData(int sizeX, int sizeY) {
        Mask.Assign(sizeX, sizeY, false);
        Chart->ShowFrame();
        Chart->SetDataSize(sizeX, sizeY);
        Chart->SetColorTableType(ColorTableTypeRainbow);
        Chart->AddCurve({CountingCells(sizeX, sizeY), u"D0012345.001"_s});
        Chart->ApplyMask(Mask);
        Chart->SetFrameVisible(true);
        Chart->CalculateDataMinMaxTrafo();
        Chart->ScaleLevelsToFullCurve();
        Chart->UpdateCurve();
        // Runs the event loop for a moment, so that pending layout and paint events are handled
        // before the dialog takes the chart.
        QTest::qWait(20);
    }

    // Sets up three blocks that differ in what they exercise: one column with and without a unit,
    // a block with no items, and two columns with an odd number of items, so that the last row is
    // half filled.
    void AddTextBlocks() {
        Chart->ResetOutputText();
        Chart->AddOutputTextBlock(u"Sample"_s, LayoutOneColumn);
        Chart->AddOutputTextItem(u"Run"_s, u"12345"_s, QString());
        Chart->AddOutputTextItem(u"Lambda"_s, u"6"_s, u"A"_s);
        Chart->AddOutputTextBlock(u"Nothing"_s, LayoutOneColumn);
        Chart->AddOutputTextBlock(u"Settings"_s, LayoutTwoColumns);
        for (int i = 1; i <= 5; ++i)
            Chart->AddOutputTextItem(u"Item %1"_s.arg(i), QString::number(i), u"m"_s);
    }

    // Looks a control up by object name among all descendants of the dialog. Asking for QWidget
    // matches any kind of control, which is enough for visibility checks. A name that isn't found,
    // or has another type, records a failure and gives null.
    template <typename Control>
    Control* Find(const char* name) {
        auto* control = Form.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Shows the dialog without blocking, so the test can work on it line by line. The form is
    // designed anew each time and takes up the chart's present properties and language.
    void Open(TOutputDestination destination) {
        Form.Design2DForm(Chart, destination);
        Form.show();
    }
    // As the program opens it: modally, until one of its buttons closes it.
    void ShowModally(TOutputDestination destination) {
        // Steps that are to run while the dialog is open must be registered with WhenShownModally
        // before this call, because exec doesn't return until the dialog is closed.
        Form.Design2DForm(Chart, destination);
        Form.exec();
    }

    // Optional so that the recorder lives exactly from SetUp to TearDown and each test starts with
    // an empty list.
    std::optional<TRecordingMessages> Messages;
    std::unique_ptr<QWidget> Window;
    // Owned by Window as its Qt parent, so it must not be deleted here.
    TPlot2DChartFrame* Chart = nullptr;
    TBoolean2DArray Mask;
    // Declared last and therefore destroyed first, while the chart it was designed for still
    // exists.
    TPlotOutForm Form;
};

// ---------------------------------------------------------------------------------------------

TEST_F(PlotOutFormTest, PrintedPageHasTheImageInTheUpperHalfAndTheTextBlocksBelow) {
    ShowData(6, 4);
    AddTextBlocks();
    // Printing ignores the boxes: axes and colour scale always.
    Chart->Properties.OutputAxes = false;
    // Both boxes are off, and yet the ends of the colour scale are expected on the page further
    // down.
    Chart->Properties.OutputLegend = false;
    Open(OutputDestinationPrint);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Output graph"_s);
    for (const char* shown : {"PrinterLabel", "PrinterComboBox", "PrintBitBtn", "CancelBitBtn"})
        EXPECT_TRUE(Find<QWidget>(shown)->isVisible()) << shown;
    for (const char* hidden : {"FormatComboBox", "OrientationComboBox", "AxesCheckBox",
                               "LegendCheckBox", "SaveBitBtn", "ClipboardBitBtn"})
        EXPECT_FALSE(Find<QWidget>(hidden)->isVisible()) << hidden;

    const TMetafile& page = Form.OutputMetafile();
    // The expected geometry is computed from the dialog's own printer, so the test holds for
    // whatever paper and resolution that printer has.
    const QRect content = PageContent(Form.OutputPrinter());
    const QSize pageSize = PrintPageSize(PrintLayoutSize(Form.OutputPrinter()), false);
    EXPECT_EQ(QSize(page.Width(), page.Height()), pageSize);

    // The image, 6 : 4, within the upper half of the content.
    const std::vector<QRectF> images = ImagesOn(page);
    ASSERT_EQ(images.size(), 1U);
    const QRectF cells = images.front();
    // The cells must stay square on paper: 6 / 4 = 1.5. The tolerance allows for rounding to whole
    // units.
    EXPECT_NEAR(cells.width() / cells.height(), 1.5, 0.02);
    EXPECT_GE(cells.left(), content.left());
    // QRect::right() is left + width - 1, while QRectF::right() is left + width. A content 500
    // wide from 100 has its right at 599, and an image filling it ends at 600, hence the + 1. The
    // bottom edge is treated alike.
    EXPECT_LE(cells.right(), content.right() + 1);
    EXPECT_GE(cells.top(), content.top());
    EXPECT_LE(cells.bottom(), (content.top() + content.bottom()) / 2 + 1);

    // The title names the data file; the colour scale's ends (0 and 23) are printed.
    const QStringList texts = TextListOn(page);
    // The page title is the configured title, then " - " and the name the curve was added with.
    EXPECT_TRUE(texts.contains(u"Tolvane - Plot and Mask - D0012345.001"_s))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"SANS 2-D data"_s));
    EXPECT_TRUE(texts.contains(u"23"_s));

    // The text blocks stand where their layout puts them; the empty block is left out.
    for (const TPageText& expected : LayOutOutputTextBlocks(Chart->OutputText, content)) {
        const std::vector<TPlacedText> onPage = TextsOn(page);
        const auto found = std::find_if(onPage.begin(), onPage.end(), [&](const TPlacedText& text) {
            return text.Text == expected.Text && std::abs(text.Origin.x() - expected.X) < 1 &&
                   text.Origin.y() > expected.Y &&
                   text.Origin.y() < expected.Y + expected.FontHeight;
        });
        EXPECT_NE(found, onPage.end())
            << expected.Text.toStdString() << " at " << expected.X << "," << expected.Y;
    }
    EXPECT_FALSE(texts.contains(u"Nothing:"_s));
    // A value is printed as a colon, three blanks, the number, a blank and the unit. Run has no
    // unit, so its text ends with the blank.
    EXPECT_TRUE(texts.contains(u":   12345 "_s));
    // The fifth item of the two-column block, the one without a neighbour in its row.
    EXPECT_TRUE(texts.contains(u":   5 m"_s));
}

// Runs six combinations, two resolutions by three shapes, and takes the page from the open modal
// dialog each time. The dialog object is the same throughout, so nothing of an earlier shape or
// resolution may linger in the layout.
TEST_F(PlotOutFormTest, APrintedImageLiesInTheUpperHalfOfThePageAtEveryResolution) {
    // Square, tall and wide detectors (the last two have places of their own), laid out on the
    // printer's own units: a screen's and a laser printer's.
    for (const int resolution : {96, 600})
        for (const auto& [sizeX, sizeY] : {std::pair{128, 128}, {64, 256}, {256, 64}}) {
            ShowData(sizeX, sizeY);
            // Only registered here; it runs inside ShowModally below. The sizes are structured
            // bindings and are copied into the closure by name, because compilers differ in
            // letting a lambda capture those by reference.
            WhenShownModally(&Form, [&, sizeX = sizeX, sizeY = sizeY] {
                ChoosePdfFilePrinter(Form);
                const TMetafile& page = Form.OutputMetafile();
                const QRect content = PageContent(Form.OutputPrinter());
                const std::vector<QRectF> images = ImagesOn(page);
                // A fatal assertion leaves only this lambda, not the test around it.
                ASSERT_EQ(images.size(), 1U);
                const QRectF cells = images.front();
                const std::string shape = std::to_string(sizeX) + " x " + std::to_string(sizeY) +
                                          " at " + std::to_string(resolution) + " dpi";
                // Expected ratios are 1, 0.25 and 4. The tolerance is wider than in the 6 by 4
                // test because at 96 dpi the short side has few units, and rounding it shifts the
                // ratio more.
                EXPECT_NEAR(cells.width() / cells.height(), double(sizeX) / sizeY, 0.05) << shape;
                EXPECT_GE(cells.left(), content.left()) << shape;
                EXPECT_LE(cells.right(), content.right() + 1) << shape;
                EXPECT_GE(cells.top(), content.top()) << shape;
                EXPECT_LE(cells.bottom(), (content.top() + content.bottom()) / 2 + 1) << shape;
                // Not pushed down: the image begins in the content's upper quarter.
                EXPECT_LE(cells.top(), content.top() + content.height() / 4) << shape;
                // The colour scale beside the image, the rightmost part, is on the page too.
                for (const TPlacedText& text : TextsOn(page))
                    EXPECT_LT(text.Origin.x(), page.Width()) << shape << text.Text.toStdString();
                // Closes the dialog, which lets exec return and the loop go on to the next shape.
                QTest::mouseClick(Find<QPushButton>("CancelBitBtn"), Qt::LeftButton);
            });
            // Has to come before the form is designed, since the page is laid out in the printer's
            // units. The check after the dialog has closed shows that choosing the PDF printer and
            // designing the form leave the resolution alone.
            Form.OutputPrinter().setResolution(resolution);
            ShowModally(OutputDestinationPrint);
            EXPECT_EQ(Form.OutputPrinter().resolution(), resolution);
        }
    // Closing the dialog again and again must not take the chart's own window with it.
    EXPECT_TRUE(Window->isVisible());
}

// Follows one save from the opening state through each box to the written file. The steps build on
// each other: the last state of the boxes and the format decides what is saved.
TEST_F(PlotOutFormTest, SaveUsesTheBoxesAndTheChosenFormat) {
    ShowData(6, 4);
    Chart->Properties.OutputFormat = GraphFormatEMF;
    Open(OutputDestinationSave);
    auto* name = Find<QLineEdit>("FileNameEdit");
    auto* format = Find<QComboBox>("FormatComboBox");
    auto* axes = Find<QCheckBox>("AxesCheckBox");
    auto* legend = Find<QCheckBox>("LegendCheckBox");
    auto* save = Find<QPushButton>("SaveBitBtn");
    for (QWidget* shown : std::initializer_list<QWidget*>{name, format, axes, legend, save})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_FALSE(Find<QWidget>("PrinterComboBox")->isVisible());
    EXPECT_FALSE(Find<QWidget>("OrientationComboBox")->isVisible());
    // Saving needs a name, and the field is still empty.
    EXPECT_FALSE(save->isEnabled());
    ASSERT_EQ(format->count(), 2);
    EXPECT_EQ(format->itemText(0), u"Windows metafile (*.WMF)"_s);
    EXPECT_EQ(format->itemText(1), u"Enhanced metafile (*.EMF)"_s);
    // The format enumerators serve as indexes of the combo box: WMF is entry 0 and EMF entry 1.
    // Reordering either side alone would save in the wrong format.
    EXPECT_EQ(format->currentIndex(), GraphFormatEMF);
    EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"File name (*.emf):"_s);
    EXPECT_TRUE(axes->isChecked());
    EXPECT_TRUE(legend->isChecked());
    // The save preview is the chart itself at the save size.
    EXPECT_LT(Form.OutputMetafile().Width(), 1000);
    EXPECT_FALSE(TextListOn(Form.OutputMetafile()).isEmpty());

    // Without axes and colour scale the image has no text; the frame keeps the choices.
    axes->click();
    legend->click();
    EXPECT_FALSE(Chart->Properties.OutputAxes);
    EXPECT_FALSE(Chart->Properties.OutputLegend);
    EXPECT_TRUE(TextListOn(Form.OutputMetafile()).isEmpty());
    // The image itself has to stay when its surroundings are switched off.
    EXPECT_EQ(ImagesOn(Form.OutputMetafile()).size(), 1U);
    // Axes back on, colour scale still off: the file is saved with mixed choices.
    axes->click();

    format->setCurrentIndex(GraphFormatWMF);
    EXPECT_EQ(Chart->Properties.OutputFormat, GraphFormatWMF);
    EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"File name (*.wmf):"_s);

    // Typed key by key, so each character passes the field's input check: the dot is refused and
    // "map.1" arrives as "map1". The extension comes from the chosen format, which makes the file
    // map1.wmf.
    QTest::keyClicks(name, u"map.1"_s);
    EXPECT_EQ(name->text(), u"map1"_s);
    // As the default button it also answers the Enter key.
    EXPECT_TRUE(save->isDefault());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
    QFile file(QDir(TempDir.path()).filePath(u"map1.wmf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray("\xD7\xCD\xC6\x9A", 4)) << "a placeable Windows metafile";
    EXPECT_TRUE(Messages->Shown.empty());
}

// Checks the files with converters that share no code with the program. Each case saves under the
// same base name, the format's extension keeps the files apart, and the SVG made from each is
// searched for labels.
TEST_F(PlotOutFormTest, SavedFilesConvertWithIndependentReaders) {
    ShowData(6, 4);
    // One conversion: the format to save in, the name to type without extension, and the tool with
    // its command line. The two tools take input and output in different order, so the whole
    // argument list is kept.
    struct TCase {
        TGraphFormat Format;
        QString Name;
        QString Tool;
        QStringList Arguments;
    };
    const QString emf = PathOf(u"chart.emf"_s);
    const QString wmf = PathOf(u"chart.wmf"_s);
    const std::vector<TCase> cases = {
        {GraphFormatEMF, u"chart"_s, u"emf2svg-conv"_s, {u"-i"_s, emf, u"-o"_s, emf + u".svg"_s}},
        {GraphFormatWMF, u"chart"_s, u"wmf2svg"_s, {u"-o"_s, wmf + u".svg"_s, wmf}},
    };
    int converted = 0;
    for (const TCase& c : cases) {
        Chart->Properties.OutputFormat = c.Format;
        Open(OutputDestinationSave);
        Find<QLineEdit>("FileNameEdit")->setText(c.Name);
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
        QString output;
        const std::optional<int> exitCode = RunTool(c.Tool, c.Arguments, &output);
        // No exit code means that the tool couldn't be run, which passes over this case only. The
        // test is skipped as a whole when neither tool ran.
        if (!exitCode)
            continue;
        ++converted;
        EXPECT_EQ(*exitCode, 0) << c.Tool.toStdString() << ": " << output.toStdString();
        // The argument list holds the source path as an element of its own. The ".svg" path is a
        // different string, so this lookup can't mistake it for the source.
        const QString file = c.Arguments.contains(emf) ? emf : wmf;
        const QString text = SvgText(file + u".svg"_s);
        // The colour scale's ends and an axis label reach the reader.
        for (const QString& label : {u"23"_s, u"5"_s})
            EXPECT_TRUE(text.contains(label)) << c.Tool.toStdString() << ": " << text.toStdString();
        KeepForLooking(file);
    }
    if (converted == 0)
        GTEST_SKIP() << "neither emf2svg-conv nor wmf2svg is installed";
}

// The format setting is WMF beforehand, so an enhanced metafile on the clipboard shows that the
// setting isn't consulted, and the last check that it isn't changed either.
TEST_F(PlotOutFormTest, ClipboardAlwaysTakesTheEnhancedFormat) {
    ShowData(6, 4);
    Chart->Properties.OutputFormat = GraphFormatWMF;
    Open(OutputDestinationClipboard);
    EXPECT_FALSE(Find<QWidget>("FormatComboBox")->isVisible());
    EXPECT_FALSE(Find<QWidget>("FileNameEdit")->isVisible());
    EXPECT_TRUE(Find<QWidget>("AxesCheckBox")->isVisible());
    EXPECT_TRUE(Find<QWidget>("LegendCheckBox")->isVisible());
    QTest::mouseClick(Find<QPushButton>("ClipboardBitBtn"), Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    const QByteArray emf = data->data(EmfMimeType);
    // The signature of an enhanced metafile stands at bytes 40 to 43 of its header, so more than
    // 44 bytes are needed before it can be compared.
    ASSERT_GT(emf.size(), 44);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(Chart->Properties.OutputFormat, GraphFormatWMF) << "the setting stays";
}

TEST_F(PlotOutFormTest, APastedNameIsCheckedWhole) {
    ShowData(6, 4);
    Open(OutputDestinationSave);
    // setText puts the whole string in at once and isn't held up by the check on typed keys, so
    // the slash and the dots reach the save. There the name is refused, with the text as entered
    // quoted in the message, and no file is written.
    Find<QLineEdit>("FileNameEdit")->setText(u"../chart"_s);
    QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message, u"\"../chart\": Can't create file name."_s);
    EXPECT_EQ(Messages->Shown[0].Title, u" Tolvane - "_s);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_TRUE(QDir(TempDir.path()).entryList(QDir::Files).isEmpty());
}

// A print or save that fails is reported with the file's name and keeps the dialog open with
// what the user chose and typed, so that once the folder can take the file, a second click is
// all it takes.
TEST_F(PlotOutFormTest, AFailedPrintOrSaveKeepsTheDialogOpen) {
    ShowData(6, 4);
    // Only the path is made, not the folder, so the first attempt to write has to fail. Creating
    // the folder later is what lets the second click succeed.
    const QString folder = TempDir.filePath(u"missing"_s);
    Chart->SetOutputDirectory(folder);
    // Noted from inside the dialog, since it is closed by the time exec returns. It also shows
    // that the registered steps ran as far as this.
    bool openAfterFailure = false;
    WhenShownModally(&Form, [&] {
        ChoosePdfFilePrinter(Form);
        PrintIntoPdfNamed(Form, u"map"_s);
        ASSERT_EQ(Messages->Shown.size(), 1U);
        EXPECT_EQ(Messages->Shown[0].Message,
                  u"\"%1\": Can't write file."_s.arg(QDir(folder).filePath(u"map.pdf"_s)));
        EXPECT_EQ(Messages->Shown[0].Title, u" Tolvane - "_s);
        openAfterFailure = Form.isVisible();
        EXPECT_EQ(Find<QLineEdit>("FileNameEdit")->text(), u"map"_s);
        EXPECT_EQ(Find<QComboBox>("PrinterComboBox")->currentText(), u"PDF file"_s);
        EXPECT_FALSE(Form.OutputMetafile().Records().empty()) << "the preview stays";
        ASSERT_TRUE(QDir().mkpath(folder));
        // The second attempt uses the name and the printer as they stand; nothing is entered
        // again.
        QTest::mouseClick(Find<QPushButton>("PrintBitBtn"), Qt::LeftButton);
    });
    ShowModally(OutputDestinationPrint);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(Form.isVisible());
    // Still the one message of the first attempt: the successful one adds none.
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(PdfPageSizes(QDir(folder).filePath(u"map.pdf"_s)).size(), 1U);

    // Back to a missing folder, an empty message list and a cleared flag, so that the save half
    // can't pass on what the print half left behind.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Messages->Shown.clear();
    openAfterFailure = false;
    WhenShownModally(&Form, [&] {
        Find<QComboBox>("FormatComboBox")->setCurrentIndex(GraphFormatWMF);
        Find<QCheckBox>("AxesCheckBox")->click();
        QTest::keyClicks(Find<QLineEdit>("FileNameEdit"), u"chart"_s);
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
        ASSERT_EQ(Messages->Shown.size(), 1U);
        EXPECT_EQ(Messages->Shown[0].Message,
                  u"\"%1\": Can't write file."_s.arg(QDir(folder).filePath(u"chart.wmf"_s)));
        openAfterFailure = Form.isVisible();
        EXPECT_EQ(Find<QLineEdit>("FileNameEdit")->text(), u"chart"_s);
        EXPECT_EQ(Find<QComboBox>("FormatComboBox")->currentIndex(), GraphFormatWMF);
        // The click above switched the axes off, and the failed save must not have reset that.
        EXPECT_FALSE(Find<QCheckBox>("AxesCheckBox")->isChecked());
        EXPECT_TRUE(Find<QPushButton>("SaveBitBtn")->isEnabled());
        ASSERT_TRUE(QDir().mkpath(folder));
        QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
    });
    ShowModally(OutputDestinationSave);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"chart.wmf"_s)));
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(PlotOutFormTest, PrintIntoAPdfFileAsksForItsName) {
    ShowData(256, 64);
    AddTextBlocks();
    WhenShownModally(&Form, [this] {
        ChoosePdfFilePrinter(Form);
        // The file's name is asked beside the printer; Print waits for it.
        auto* name = Find<QLineEdit>("FileNameEdit");
        EXPECT_TRUE(name->isVisible());
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"File name (*.pdf):"_s);
        EXPECT_FALSE(Find<QLabel>("NoPrinterLabel")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("PrintBitBtn")->isEnabled());
        PrintIntoPdfNamed(Form, u"map"_s);
    });
    // Read before printing and in points, the unit of PDF page sizes, so that the written page can
    // be compared with it directly. A difference of one point is allowed for rounding.
    const QSizeF paper = Form.OutputPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    ShowModally(OutputDestinationPrint);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Messages->Shown.empty());
    const QString pdf = QDir(TempDir.path()).filePath(u"map.pdf"_s);
    const std::vector<QSizeF> pages = PdfPageSizes(pdf);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NEAR(pages.front().width(), paper.width(), 1);
    EXPECT_NEAR(pages.front().height(), paper.height(), 1);
    KeepForLooking(pdf);
    EXPECT_TRUE(Window->isVisible());
}

// The dialog takes its language from the chart when it is designed, so a change shows after the
// next Open. It is hidden in between and opened for another destination, which checks that the
// labels are replaced and don't stay German.
TEST_F(PlotOutFormTest, TextsFollowTheFramesLanguage) {
    ShowData(6, 4);
    Chart->UpdateLanguage(German);
    Open(OutputDestinationSave);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Grafik ausgeben"_s);
    EXPECT_EQ(Find<QGroupBox>("PreviewGroupBox")->title(), u"Vorschau"_s);
    EXPECT_EQ(Find<QLabel>("FormatLabel")->text(), u"Grafikformat:"_s);
    EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), u"Dateiname (*.emf):"_s);
    EXPECT_EQ(Find<QCheckBox>("AxesCheckBox")->text(), u"Achsen"_s);
    EXPECT_EQ(Find<QCheckBox>("LegendCheckBox")->text(), u"Legende"_s);
    EXPECT_EQ(Find<QPushButton>("SaveBitBtn")->text(), u"Speichern"_s);
    Form.hide();
    Chart->UpdateLanguage(Spanish);
    Open(OutputDestinationClipboard);
    EXPECT_EQ(Find<QPushButton>("ClipboardBitBtn")->text(), u"Copiar"_s);
    // In Spanish this box is expected to show the English word behind a tilde.
    EXPECT_EQ(Find<QCheckBox>("AxesCheckBox")->text(), u"~Axes"_s);
    Chart->UpdateLanguage(English);
}

TEST_F(PlotOutFormTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    ShowData(128, 64);
    AddTextBlocks();
    Open(OutputDestinationPrint);
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/plotout_2d_print.png"_s));
    EXPECT_TRUE(Form.OutputMetafile()
                    .ToImage()
                    .scaled(1000, 1414, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .save(folder + u"/plotout_2d_page.png"_s));
    Form.hide();
    Open(OutputDestinationSave);
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/plotout_2d_save.png"_s));
}

// ---------------------------------------------------------------------------------------------
// 1-D charts

// Twenty points of a Lorentzian of the height.
TCurveData Curve(const QString& name, double height) {
    TFloat1DArray x;
    TFloat1DArray y;
    for (int point = 1; point <= 20; ++point) {
        x.push_back(0.01 * point);
        y.push_back(height / (1.0 + 4.0 * point * point / 100.0));
    }
    return MakeCurve(x, y, name);
}

// The 1-D viewer's chart with three curves.
class PlotOutForm1DTest : public TempDirTest {
protected:
    // Mirrors the 2-D fixture, but the chart comes ready made from the host, so only its output
    // texts and directory are set. The host is shown before the three curves are added.
    void SetUp() override {
        TempDirTest::SetUp();
        Messages.emplace();
        Chart->Properties.OutputWindowTitle = u" Tolvane - "_s;
        Chart->Properties.OutputPrinterPageTitle = u"Tolvane - Plot and Merge"_s;
        Chart->Properties.OutputPrinterPageInfo = u"SANS 1-D data"_s;
        Chart->SetOutputDirectory(TempDir.path());
        Host.Show();
        Host.Add(Curve(u"a"_s, 100));
        Host.Add(Curve(u"b"_s, 50));
        Host.Add(Curve(u"c"_s, 20));
    }
    void TearDown() override {
        Form.hide();
        Messages.reset();
    }

    template <typename Control>
    Control* Find(const char* name) {
        auto* control = Form.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Without the list the dialog gets a null content frame and so knows of no ticks; it then
    // lists every curve.
    void Open(TOutputDestination destination, bool withList = true) {
        Form.Design1DForm(Chart, withList ? ContentY : nullptr, destination);
        Form.show();
    }
    void ShowModally(TOutputDestination destination) {
        Form.Design1DForm(Chart, ContentY, destination);
        Form.exec();
    }

    // The corners of the legend texts on the printed page, by text.
    std::map<QString, QPointF> LegendTexts() const {
        std::map<QString, QPointF> texts;
        for (const TPlacedText& text : TextsOn(Form.OutputMetafile()))
            if (text.Text.endsWith(u" long"_s))
                texts[text.Text] = text.Origin;
        return texts;
    }

    std::optional<TRecordingMessages> Messages;
    TCurvesHost Host;
    // Taken from Host, which therefore has to be declared before these two pointers. The host
    // keeps the widgets; the fixture only points at them.
    TPlot1DChartFrame* Chart = Host.Chart;
    TPlot1DContentFrame* ContentY = Host.ContentY;
    TPlotOutForm Form;
};

TEST_F(PlotOutForm1DTest, PrintedPageListsTheTickedCurvesBelowTheChart) {
    // The second curve is taken off the list.
    ContentY->findChild<QCheckBox*>(u"EntryCheckBox2"_s)->click();
    Open(OutputDestinationPrint);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Output graph"_s);
    EXPECT_FALSE(Find<QWidget>("OrientationComboBox")->isVisible());
    EXPECT_FALSE(Find<QWidget>("AxesCheckBox")->isVisible());
    EXPECT_FALSE(Find<QWidget>("LegendCheckBox")->isVisible());

    const QStringList texts = TextListOn(Form.OutputMetafile());
    // The title counts every curve; the page lists the ticked ones.
    EXPECT_TRUE(texts.contains(u"Tolvane - Plot and Merge - 3 data files printed"_s))
        << texts.join(u'|').toStdString();
    const std::map<QString, QPointF> legend = LegendTexts();
    ASSERT_EQ(legend.size(), 2U);
    ASSERT_TRUE(legend.contains(u"a long"_s));
    ASSERT_TRUE(legend.contains(u"c long"_s));
    // Short names fit side by side in one row, below the chart (0.85 of the content high).
    const QRect content = PageContent(Form.OutputPrinter());
    // The expected bottom edge of the chart; legend entries must have their baseline below it and
    // above the end of the content.
    const double chartBottom = content.top() + 0.85 * (content.height());
    EXPECT_DOUBLE_EQ(legend.at(u"a long"_s).y(), legend.at(u"c long"_s).y());
    EXPECT_LT(legend.at(u"a long"_s).x(), legend.at(u"c long"_s).x());
    EXPECT_GT(legend.at(u"a long"_s).y(), chartBottom);
    EXPECT_LT(legend.at(u"a long"_s).y(), content.bottom());

    // Without a curve list every curve is listed.
    Form.hide();
    Open(OutputDestinationPrint, false);
    EXPECT_EQ(LegendTexts().size(), 3U);
}

TEST_F(PlotOutForm1DTest, ALegendEntryWiderThanTheChartStandsInOneColumn) {
    // A name of 400 letters is far wider than the chart, so no second column can fit beside it.
    // With the fixture's three curves that makes four entries.
    Host.Add(Curve(QString(400, u'w'), 10));
    Open(OutputDestinationPrint, false);
    const std::map<QString, QPointF> legend = LegendTexts();
    ASSERT_EQ(legend.size(), 4U);
    std::vector<QPointF> corners;
    for (const auto& [text, corner] : legend)
        corners.push_back(corner);
    // The map hands the entries out by text, not by place. Sorting by height gives the rows from
    // top to bottom, so each can be compared with the one before it.
    std::sort(corners.begin(), corners.end(),
              [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    for (std::size_t j = 1; j < corners.size(); ++j) {
        EXPECT_DOUBLE_EQ(corners[j].x(), corners[0].x()) << "one column";
        EXPECT_GT(corners[j].y(), corners[j - 1].y()) << "one entry per row";
    }
}

TEST_F(PlotOutForm1DTest, SaveAndCopyUseTheOrientationAndTheLegendBox) {
    // Starts from the middle shape, so that the aspect ratio can be seen to grow for landscape and
    // to shrink for portrait.
    Chart->Properties.OutputOrientation = GraphOrientationSquare;
    Open(OutputDestinationSave);
    auto* orientation = Find<QComboBox>("OrientationComboBox");
    auto* legend = Find<QCheckBox>("LegendCheckBox");
    EXPECT_TRUE(orientation->isVisible());
    EXPECT_TRUE(legend->isVisible());
    EXPECT_FALSE(Find<QWidget>("AxesCheckBox")->isVisible());
    ASSERT_EQ(orientation->count(), 3);
    EXPECT_EQ(orientation->itemText(0), u"Portrait"_s);
    EXPECT_EQ(orientation->itemText(1), u"Square"_s);
    EXPECT_EQ(orientation->itemText(2), u"Landscape"_s);
    EXPECT_EQ(orientation->currentIndex(), GraphOrientationSquare);

    // Reads the metafile anew on each call, because a change of orientation redraws it.
    const auto aspect = [this] {
        return double(Form.OutputMetafile().Width()) / Form.OutputMetafile().Height();
    };
    const double square = aspect();
    orientation->setCurrentIndex(GraphOrientationLandscape);
    EXPECT_EQ(Chart->Properties.OutputOrientation, GraphOrientationLandscape);
    EXPECT_GT(aspect(), square);
    orientation->setCurrentIndex(GraphOrientationPortrait);
    EXPECT_LT(aspect(), square);

    legend->click();
    EXPECT_FALSE(Chart->Properties.OutputLegend);
    Find<QLineEdit>("FileNameEdit")->setText(u"curves"_s);
    QTest::mouseClick(Find<QPushButton>("SaveBitBtn"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(QDir(TempDir.path()).filePath(u"curves.emf"_s)));
    EXPECT_TRUE(Messages->Shown.empty());

    Open(OutputDestinationClipboard);
    // The choices made while saving hold for the next destination: the legend is still off and the
    // orientation still portrait.
    EXPECT_FALSE(Find<QCheckBox>("LegendCheckBox")->isChecked());
    EXPECT_EQ(Find<QComboBox>("OrientationComboBox")->currentIndex(), GraphOrientationPortrait);
    QTest::mouseClick(Find<QPushButton>("ClipboardBitBtn"), Qt::LeftButton);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(EmfMimeType).mid(40, 4), QByteArray(" EMF"));
}

// Measures each legend entry from its text record and checks that it is complete, on the picture
// and apart from the others. The curves add up over the cases, 3, then 20, then 80, so the cases
// must be in ascending order.
TEST_F(PlotOutForm1DTest, EveryEntryOfASavedOrCopiedLegendIsReadable) {
    // From a few curves to more than a column beside the plot can hold.
    const struct {
        int Curves;
        TGraphOrientation Orientation;
        TOutputDestination Destination;
    } cases[] = {
        {3, GraphOrientationPortrait, OutputDestinationSave},
        {20, GraphOrientationLandscape, OutputDestinationSave},
        {80, GraphOrientationPortrait, OutputDestinationClipboard},
    };
    // These are the curves the fixture has already added; the list has to match the chart's curves
    // for the comparison at the end of each case.
    QStringList names = {u"a"_s, u"b"_s, u"c"_s};
    for (const auto& c : cases) {
        while (names.size() < c.Curves) {
            // The running number is padded to two digits: with three names present the next is
            // D0012303.001, and the last of 80 is D0012379.001. Equal lengths keep one name from
            // being contained in another.
            names << u"D00123%1.001"_s.arg(names.size(), 2, 10, QChar(u'0'));
            Host.Add(Curve(names.last(), 10 + names.size()));
        }
        Chart->Properties.OutputOrientation = c.Orientation;
        Chart->Properties.OutputLegend = true;
        Open(c.Destination);
        const TMetafile& chart = Form.OutputMetafile();
        const QRectF picture(0, 0, chart.Width(), chart.Height());
        // Each entry once, wholly on the picture, clear of every other entry.
        std::vector<QRectF> entries;
        QStringList shown;
        for (const TMetafileRecord& record : chart.Records()) {
            const auto* text = std::get_if<TMetafileText>(&record);
            // The chart's axis labels and other texts are passed over; only exact curve names
            // count as entries.
            if (text == nullptr || !names.contains(text->Text))
                continue;
            shown << text->Text;
            // The advances are the widths of the single characters, so their sum is the width of
            // the text as drawn.
            double width = 0;
            for (const double advance : text->Advances)
                width += advance;
            const double size = text->Font.PixelSize;
            // The origin is on the baseline, so the box is taken to reach 0.8 of the font size
            // above it and 0.2 below. With size 10 and a baseline at 50 it spans 42 to 52.
            const QRectF box(text->Origin.x(), text->Origin.y() - 0.8 * size, width, size);
            EXPECT_TRUE(picture.contains(box)) << c.Curves << " " << text->Text.toStdString();
            // Boxes that merely touch don't count as intersecting, so rows may follow each other
            // without a gap.
            for (const QRectF& other : entries)
                EXPECT_FALSE(other.intersects(box)) << c.Curves << " " << text->Text.toStdString();
            entries.push_back(box);
        }
        // Both lists are sorted because the order on the picture doesn't matter here. A missing
        // entry or one drawn twice still makes them differ.
        QStringList expected = names;
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected) << c.Curves;
        // The legend's frame, around the entries, lies on the picture with all four sides.
        QRectF around;
        for (const QRectF& entry : entries)
            around |= entry;
        bool framed = false;
        for (const TMetafileRecord& record : chart.Records())
            if (const auto* frame = std::get_if<TMetafileRectangle>(&record);
                frame != nullptr && frame->Pen.IsVisible() && frame->Rect.contains(around)) {
                framed = true;
                EXPECT_LE(frame->Rect.right(), picture.right() - 1) << c.Curves;
                EXPECT_LE(frame->Rect.bottom(), picture.bottom() - 1) << c.Curves;
            }
        EXPECT_TRUE(framed) << c.Curves;
        // Closes the dialog before the next case adds curves and designs it anew.
        QTest::mouseClick(Find<QPushButton>("CancelBitBtn"), Qt::LeftButton);
    }
}

TEST_F(PlotOutForm1DTest, TextsInGermanAndSpanish) {
    Chart->UpdateLanguage(German);
    Open(OutputDestinationSave);
    // This pointer is used again after two further calls of Open, so the form has to keep its
    // controls when it is redesigned and only change their texts.
    auto* orientation = Find<QComboBox>("OrientationComboBox");
    EXPECT_EQ(orientation->itemText(1), u"Quadrat"_s);
    EXPECT_EQ(Find<QLabel>("OrientationLabel")->text(), u"Orientierung:"_s);
    Form.hide();
    Open(OutputDestinationPrint);
    // The page title is translated too, with the count of curves in the middle of the sentence.
    EXPECT_TRUE(TextListOn(Form.OutputMetafile())
                    .contains(u"Tolvane - Plot and Merge - 3 Datenfiles gedruckt"_s));
    Form.hide();
    Chart->UpdateLanguage(Spanish);
    Open(OutputDestinationSave);
    EXPECT_EQ(orientation->itemText(2), u"Panorámico"_s);
    EXPECT_EQ(Form.windowTitle(), u" Tolvane - Gráfica de salida"_s);
    Chart->UpdateLanguage(English);
}

TEST_F(PlotOutForm1DTest, PrintIntoAPdfFile) {
    // The steps are registered before the dialog opens. After them the folder must hold a PDF of
    // one page, and no message may have been shown.
    WhenShownModally(&Form, [this] {
        ChoosePdfFilePrinter(Form);
        PrintIntoPdfNamed(Form, u"curves"_s);
    });
    ShowModally(OutputDestinationPrint);
    EXPECT_EQ(PdfPageSizes(PathOf(u"curves.pdf"_s)).size(), 1U);
    EXPECT_TRUE(Messages->Shown.empty());
    KeepForLooking(PathOf(u"curves.pdf"_s));
}

TEST_F(PlotOutForm1DTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Chart->UpdateLanguage(German);
    Open(OutputDestinationSave);
    // Lets the dialog paint before it is grabbed.
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/plotout_1d_save_german.png"_s));
    Form.hide();
    Chart->UpdateLanguage(English);
    Open(OutputDestinationPrint);
    QTest::qWait(30);
    EXPECT_TRUE(Form.grab().save(folder + u"/plotout_1d_print.png"_s));
}

} // namespace
