/*
 * Runs a dialog that prints a text, saves it as a .txt file or copies it to the clipboard. The
 * caller first hands over the text's source and the destination with DesignForm, then sets the
 * language, then shows the dialog; showEvent arranges the controls for that destination. Each
 * option change is written straight into the source's output properties, after which
 * MakeOutputPages fetches the text again and redraws the pages. A print sends those pages, whereas
 * a save or a copy fetches the plain text anew and uses the drawn page for preview alone. Success
 * and cancel leave by the same exit, which drops the pages and the source, so DesignForm is needed
 * again before the next show.
 */
#include "output/forTextOut.h"

#include "output/OutputDialogs.h"
#include "output/OutputPages.h"
#include "output/frmTextGrid.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystemGraphics.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_forTextOut.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

// The texts stand in the order English, German, Spanish. PageLabel takes two numbers, the page
// shown and the page count; PageSuffix takes one, the number of the printed page.
const TTextOutTexts TextOutTexts = {
    .Caption = {u"Output text"_s, u"Text ausgeben"_s, u"Texto de salida"_s},
    .Automatic = {u"Automatic"_s, u"Automatisch"_s, u"~Automatic"_s},
    .Fixed = {u"Fixed"_s, u"Fest"_s, u"~Fixed"_s},
    .ColWidthLabel = {u"Column width:"_s, u"Spaltenbreite:"_s, u"Ancho de columna:"_s},
    .CharSizeLabel = {u"Character size:"_s, u"Zeichengröße:"_s, u"~Character size:"_s},
    .PageLabel = {u"Page %d / %d"_s, u"Seite %d / %d"_s, u"Página %d / %d"_s},
    .PageSuffix = {u" - page %d"_s, u" - Seite %d"_s, u" - página %d"_s},
};

namespace {

// Used both in the label beside the file name and as the ending added on saving, so the two can't
// differ.
const QString TextExtension = u".txt"_s;

// Save and copy render one square page of this many units.
constexpr int PreviewPageSize = 1000;

// The ranges showEvent gives to the character size and column width arrows.
constexpr int MinCharSize = 2;
constexpr int MaxCharSize = 20;
constexpr int MinColWidth = 8;
constexpr int MaxColWidth = 40;

// The fixed-pitch face of printed text; where Courier New is missing, the system's typewriter
// face stands in.
QFont CourierFont() {
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The text of an up-down's number is shown, not typed: the arrows change it.
void MakeUpDownClickOnly(QSpinBox* upDown) {
    if (auto* edit = upDown->findChild<QLineEdit*>())
        edit->setReadOnly(true);
}

// Signals are blocked because adding items to an empty box selects index 0. Without the blocker
// the change handler would store that passing choice in the settings, for example turning a stored
// landscape into portrait.
void FillComboBox(QComboBox* box, const QStringList& items, int selected) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(selected);
}

// The range is set before the value, since setValue clamps to the range in force at that moment.
// Blocked signals keep the handlers from taking this for a click by the user and redrawing the
// pages.
void SetUpDown(QSpinBox* upDown, int minimum, int maximum, int position) {
    const QSignalBlocker blocker(upDown);
    upDown->setRange(minimum, maximum);
    upDown->setValue(position);
}

} // namespace

TTextOutForm::TTextOutForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTextOutForm>()) {
    ui->setupUi(this);
    SetOutputDialogFlags(this);
    // The button row stands under the preview, wherever the preview is.
    ui->MainLayout->removeWidget(ui->ButtonPanel);
    for (QSpinBox* upDown : {ui->PageUpDown, ui->ColWidthUpDown, ui->CharSizeUpDown})
        MakeUpDownClickOnly(upDown);
    FilterKeysByInputKind(ui->FileNameEdit, InputKindIdentifier);

    const auto onIndexChange = &QComboBox::currentIndexChanged;
    const auto onValueChange = &QSpinBox::valueChanged;
    connect(ui->PrinterComboBox, onIndexChange, this, &TTextOutForm::PrinterComboBoxOnChange);
    connect(ui->OrientationComboBox, onIndexChange, this,
            &TTextOutForm::OrientationComboBoxOnChange);
    connect(ui->ColWidthModeComboBox, onIndexChange, this,
            &TTextOutForm::ColWidthModeComboBoxOnChange);
    connect(ui->ColWidthUpDown, onValueChange, this, &TTextOutForm::ColWidthUpDownOnClick);
    connect(ui->CharSizeUpDown, onValueChange, this, &TTextOutForm::CharSizeUpDownOnClick);
    connect(ui->PageUpDown, onValueChange, this, &TTextOutForm::PageUpDownOnClick);
    connect(ui->FileNameEdit, &QLineEdit::textChanged, this, &TTextOutForm::FileNameEditOnChange);
    connect(ui->PrintBitBtn, &QPushButton::clicked, this, &TTextOutForm::PrintBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TTextOutForm::SaveBitBtnOnClick);
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            &TTextOutForm::ClipboardBitBtnOnClick);
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, &TTextOutForm::CancelBitBtnOnClick);
    // Gives the controls their texts before a source is known; UpdateLanguage then stops after the
    // window caption.
    UpdateLanguage(English);
}

// Defined here, where ui_forTextOut.h is included, because deleting the owned ui object needs its
// complete type.
TTextOutForm::~TTextOutForm() = default;

// Keeps just a pointer, so the source must live until the dialog is closed. Call this before
// UpdateLanguage, which reads the source's titles and the destination.
void TTextOutForm::DesignForm(TTextOutputSource& AAssociatedTextFrame, TTextOutFormOption AOption,
                              TOutputDestination ADestination) {
    AssociatedTextFrame = &AAssociatedTextFrame;
    DesignOption = AOption;
    OutputDestination = ADestination;
}

TPrintControls TTextOutForm::printControls() const {
    return {ui->PrinterComboBox, ui->NoPrinterLabel, ui->FileNameLabel, ui->FileNameEdit,
            ui->PrintBitBtn};
}

// Dereferences the source without a check, so callers test AssociatedTextFrame for null first.
TTextOutputProperties& TTextOutForm::properties() {
    return AssociatedTextFrame->OutputProperties();
}

// The source as a grid, or null. Both conditions count: the dialog must have been designed for
// grid output and the source must really be a grid. Column width options depend on this result
// being non-null.
TTextGridFrame* TTextOutForm::gridFrame() const {
    return DesignOption == forGridOutput ? dynamic_cast<TTextGridFrame*>(AssociatedTextFrame)
                                         : nullptr;
}

bool TTextOutForm::isGridOutput() const {
    return gridFrame() != nullptr;
}

void TTextOutForm::UpdateLanguage(TLanguage ALanguage) {
    // A language beyond the three in the text tables is ignored and the previous one stays.
    if (ALanguage > Spanish)
        return;
    Language = ALanguage;
    ui->PreviewGroupBox->setTitle(LanguageTextOf(OutputDialogTexts.PreviewGroupBox, Language));
    ui->OptionsGroupBox->setTitle(LanguageTextOf(OutputDialogTexts.OptionsGroupBox, Language));
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, Language));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, Language));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, Language));
    ui->CancelBitBtn->setText(LanguageTextOf(OutputDialogTexts.CancelButton, Language));
    ui->PrinterLabel->setText(LanguageTextOf(OutputDialogTexts.PrinterLabel, Language));
    ui->NoPrinterLabel->setText(ResultCodeToText(ResultCantPrint, Language));
    // For a print, ShowPrintState handles the controls tied to the printer; otherwise the label
    // names the .txt extension.
    if (OutputDestination == OutputDestinationPrint)
        ShowPrintState(printControls(), Printer, Language);
    else
        ui->FileNameLabel->setText(
            FormatText(LanguageTextOf(OutputDialogTexts.FileNameLabel, Language), {TextExtension}));
    ui->OrientationLabel->setText(LanguageTextOf(OutputDialogTexts.OrientationLabel, Language));
    ui->ColWidthLabel->setText(LanguageTextOf(TextOutTexts.ColWidthLabel, Language));
    ui->CharSizeLabel->setText(LanguageTextOf(TextOutTexts.CharSizeLabel, Language));
    PageLabelText = LanguageTextOf(TextOutTexts.PageLabel, Language);
    if (AssociatedTextFrame == nullptr) {
        setWindowTitle(LanguageTextOf(TextOutTexts.Caption, Language));
        return;
    }
    TTextOutputProperties& settings = properties();
    setWindowTitle(settings.OutputWindowTitle + LanguageTextOf(TextOutTexts.Caption, Language));
    // The list order must match TTextOrientation, because the stored value is used as the index
    // and the index is cast back to the enum on a change. The same holds for TColWidthMode below.
    FillComboBox(ui->OrientationComboBox,
                 {LanguageTextOf(OutputDialogTexts.Portrait, Language),
                  LanguageTextOf(OutputDialogTexts.Landscape, Language)},
                 settings.OutputOrientation);
    if (const TTextGridFrame* grid = gridFrame())
        FillComboBox(ui->ColWidthModeComboBox,
                     {LanguageTextOf(TextOutTexts.Automatic, Language),
                      LanguageTextOf(TextOutTexts.Fixed, Language)},
                     grid->Properties.OutputColWidthMode);
    // The page number is still open in this pattern; makePrintedPages fills it in for each page.
    // As the title comes from the source, a new source needs another UpdateLanguage call before
    // the show.
    PrinterPageTitleText = PageTitlePattern(settings.OutputPrinterPageTitle,
                                            LanguageTextOf(TextOutTexts.PageSuffix, Language));
}

void TTextOutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored.
    // Handling them would clear a typed file name and jump back to the first page.
    if (event->spontaneous() || AssociatedTextFrame == nullptr)
        return;
    // Setting the combo boxes below sends change signals; while this flag is set their handlers
    // return at once, so nothing is written back and no pages are drawn from half-filled controls.
    Showing = true;
    TTextOutputProperties& settings = properties();
    const bool print = OutputDestination == OutputDestinationPrint;
    const bool save = OutputDestination == OutputDestinationSave;
    const bool clipboard = OutputDestination == OutputDestinationClipboard;
    for (QWidget* control :
         {static_cast<QWidget*>(ui->PrinterLabel), static_cast<QWidget*>(ui->PrinterComboBox),
          static_cast<QWidget*>(ui->PageLabel), static_cast<QWidget*>(ui->PageUpDown),
          static_cast<QWidget*>(ui->OrientationLabel),
          static_cast<QWidget*>(ui->OrientationComboBox), static_cast<QWidget*>(ui->CharSizeLabel),
          static_cast<QWidget*>(ui->CharSizeUpDown), static_cast<QWidget*>(ui->PrintBitBtn)})
        control->setVisible(print);
    // Hidden here along with the file name controls before ShowPrinterChoice receives them, so for
    // a print that later call has the last word on them.
    ui->NoPrinterLabel->setVisible(false);
    for (QWidget* control :
         {static_cast<QWidget*>(ui->FileNameLabel), static_cast<QWidget*>(ui->FileNameEdit),
          static_cast<QWidget*>(ui->SaveBitBtn)})
        control->setVisible(save);
    ui->ClipboardBitBtn->setVisible(clipboard);
    // Exactly the button of the current destination becomes the default, the one the Enter key
    // presses.
    ui->PrintBitBtn->setDefault(print);
    ui->SaveBitBtn->setDefault(save);
    ui->ClipboardBitBtn->setDefault(clipboard);

    if (print) {
        (void)ShowPrinterChoice(printControls(), PrinterSortList, settings.OutputPrinter, Printer,
                                Language);
        ui->OrientationComboBox->setCurrentIndex(settings.OutputOrientation);
        SetUpDown(ui->CharSizeUpDown, MinCharSize, MaxCharSize, settings.OutputCharSize);
    }
    if (save) {
        ui->FileNameEdit->clear();
        // Disabled explicitly, because clearing an edit that is already empty sends no textChanged
        // and the handler would not run.
        ui->SaveBitBtn->setEnabled(false);
    }
    const TTextGridFrame* grid = gridFrame();
    ui->ColWidthLabel->setVisible(grid != nullptr);
    ui->ColWidthModeComboBox->setVisible(grid != nullptr);
    if (grid != nullptr) {
        ui->ColWidthModeComboBox->setCurrentIndex(grid->Properties.OutputColWidthMode);
        SetUpDown(ui->ColWidthUpDown, MinColWidth, MaxColWidth, grid->Properties.OutputColWidth);
    }
    UpdateColWidthControls();
    Showing = false;
    MakeOutputPages();
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    CentreOnScreen(this);
    if (save)
        ui->FileNameEdit->setFocus();
}

// Fits the page already drawn into the new size without rebuilding it. Resizes that arrive before
// the first build find no pages, and showPage returns.
void TTextOutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceButtonPanel(this, ui->PreviewGroupBox, ui->ButtonPanel);
    showPage();
}

// Escape and the window's close button arrive here, and so get the same cleanup as the Cancel
// button.
void TTextOutForm::reject() {
    CancelBitBtnOnClick();
}

// The width arrows show for a grid in fixed mode alone. isVisibleTo asks whether the mode box
// would show with the dialog, so the answer doesn't depend on the dialog being on screen yet.
void TTextOutForm::UpdateColWidthControls() {
    const TTextGridFrame* grid = gridFrame();
    ui->ColWidthUpDown->setVisible(grid != nullptr && ui->ColWidthModeComboBox->isVisibleTo(this) &&
                                   grid->Properties.OutputColWidthMode == ColWidthModeFixed);
}

// Rebuilds everything from the source's current text and settings and returns to page 1. Handlers
// store their new value before calling this, as nothing is passed in.
void TTextOutForm::MakeOutputPages() {
    if (AssociatedTextFrame == nullptr)
        return;
    TBusyScope busy;
    QStringList text;
    AssociatedTextFrame->GetOutputText(text);
    Pages.clear();
    if (OutputDestination == OutputDestinationPrint)
        makePrintedPages(text);
    else
        makePreviewPage(text);
    PreviewPageIndex = 0;
    const int count = static_cast<int>(Pages.size());
    ui->PageLabel->setText(FormatText(PageLabelText, {u"1"_s, QString::number(count)}));
    ui->PageUpDown->setEnabled(count > 1);
    // With no pages the range is still 1 to 1. The signal is blocked here, so PageUpDownOnClick
    // doesn't run and showPage must be called directly.
    SetUpDown(ui->PageUpDown, 1, std::max(count, 1), 1);
    showPage();
}

// Draws the page frame once on a scratch sheet to learn the content rectangle, splits the lines by
// the room it offers, then draws each page with its frame and its share of the lines.
void TTextOutForm::makePrintedPages(const QStringList& text) {
    const TTextOutputProperties& settings = properties();
    const bool landscape = settings.OutputOrientation == TextOrientationLandscape;
    const QSize printable = PrintLayoutSize(Printer);
    const QSize pageSize = PrintPageSize(printable, landscape);
    const auto drawFrame = [&](QPainter& painter, int number, QRect& content) {
        DrawPrintPage(painter, printable, content, landscape,
                      FormatText(PrinterPageTitleText, {QString::number(number)}),
                      settings.OutputPrinterPageInfo, Language);
    };
    // The content rectangle is the same on every page; it decides how many lines fit.
    QRect content;
    {
        // The scratch sheet is thrown away at the end of this block; only the content rectangle
        // survives it.
        TMetafile scratch(pageSize.width(), pageSize.height());
        QPainter painter(&scratch);
        drawFrame(painter, 1, content);
    }
    const int fontHeight = PrintedTextFontHeight(content, settings.OutputCharSize, landscape);
    const int step = TextLineStep(fontHeight);
    const std::vector<int> linesOnPages =
        SplitTextIntoPages(static_cast<int>(text.size()), content, fontHeight);
    // The page count is known, so the sheets needn't be moved as the list grows. Each painter ends
    // with its loop pass, before the next sheet is added.
    Pages.reserve(linesOnPages.size());
    // Runs on across the pages, so each one starts with the line after the last line of the page
    // before.
    qsizetype next = 0;
    for (std::size_t page = 0; page < linesOnPages.size(); ++page) {
        TMetafile& sheet = Pages.emplace_back(pageSize.width(), pageSize.height());
        QPainter painter(&sheet);
        drawFrame(painter, static_cast<int>(page) + 1, content);
        painter.setFont(FontOfCellHeight(CourierFont(), fontHeight, &sheet));
        painter.setPen(Qt::black);
        // drawText takes the baseline, hence the added ascent. With a content top of 100, a step
        // of 20 and an ascent of 15, the lines stand at 115, 135 and 155.
        const int ascent = painter.fontMetrics().ascent();
        for (int j = 0; j < linesOnPages[page] && next < text.size(); ++j)
            painter.drawText(content.left(), content.top() + j * step + ascent, text[next++]);
    }
}

// Draws the whole text on one square page, in a font sized by the longest line. There is no page
// break: with a step of 20, line index 50 would already start at 1000, the page's lower edge.
void TTextOutForm::makePreviewPage(const QStringList& text) {
    TMetafile& sheet = Pages.emplace_back(PreviewPageSize, PreviewPageSize);
    QPainter painter(&sheet);
    painter.fillRect(QRect(0, 0, PreviewPageSize, PreviewPageSize), Qt::white);
    const qsizetype longest = LongestLineIndex(text);
    // A text of empty lines has no width to fit: it shows as an empty page.
    if (longest < 0 || text[longest].isEmpty())
        return;
    const QFont base = CourierFont();
    const int fontHeight = LargestFontHeightForWidth(
        [&](int height) {
            return QFontMetricsF(FontOfCellHeight(base, height, &sheet), &sheet)
                .horizontalAdvance(text[longest]);
        },
        PreviewPageSize, PreviewPageSize);
    if (fontHeight <= 0)
        return;
    painter.setFont(FontOfCellHeight(base, fontHeight, &sheet));
    painter.setPen(Qt::black);
    const int step = TextLineStep(fontHeight);
    const int ascent = painter.fontMetrics().ascent();
    for (qsizetype k = 0; k < text.size(); ++k)
        painter.drawText(0, static_cast<int>(k) * step + ascent, text[k]);
}

// The range check also covers an empty page list, before the first build and after the dialog has
// been closed.
void TTextOutForm::showPage() {
    if (PreviewPageIndex < 0 || PreviewPageIndex >= static_cast<int>(Pages.size()))
        return;
    ShowPreview(ui->PreviewImage, ui->PreviewPanel,
                Pages[static_cast<std::size_t>(PreviewPageIndex)]);
}

void TTextOutForm::PrinterComboBoxOnChange() {
    if (Showing || AssociatedTextFrame == nullptr)
        return;
    // Without a chosen printer the stored one stays. The pages are rebuilt either way, since their
    // size is taken from Printer.
    if (const std::optional<int> printer =
            PrinterChosen(printControls(), PrinterSortList, Printer, Language))
        properties().OutputPrinter = *printer;
    MakeOutputPages();
}

void TTextOutForm::OrientationComboBoxOnChange() {
    if (Showing || AssociatedTextFrame == nullptr || ui->OrientationComboBox->currentIndex() < 0)
        return;
    properties().OutputOrientation =
        static_cast<TTextOrientation>(ui->OrientationComboBox->currentIndex());
    MakeOutputPages();
}

void TTextOutForm::ColWidthModeComboBoxOnChange() {
    TTextGridFrame* grid = gridFrame();
    if (Showing || grid == nullptr || ui->ColWidthModeComboBox->currentIndex() < 0)
        return;
    grid->Properties.OutputColWidthMode =
        static_cast<TColWidthMode>(ui->ColWidthModeComboBox->currentIndex());
    // Has to follow the assignment above, because it reads the stored mode to show or hide the
    // width arrows.
    UpdateColWidthControls();
    MakeOutputPages();
}

void TTextOutForm::ColWidthUpDownOnClick() {
    TTextGridFrame* grid = gridFrame();
    if (Showing || grid == nullptr)
        return;
    // The width reaches the pages through the text, which MakeOutputPages fetches again from the
    // grid.
    grid->Properties.OutputColWidth = ui->ColWidthUpDown->value();
    MakeOutputPages();
}

void TTextOutForm::CharSizeUpDownOnClick() {
    if (Showing || AssociatedTextFrame == nullptr)
        return;
    properties().OutputCharSize = ui->CharSizeUpDown->value();
    MakeOutputPages();
}

void TTextOutForm::PageUpDownOnClick() {
    const int count = static_cast<int>(Pages.size());
    if (count == 0)
        return;
    // The control counts from 1 and the list from 0: a value of 3 shows index 2 and the label says
    // 3 again.
    PreviewPageIndex = std::clamp(ui->PageUpDown->value() - 1, 0, count - 1);
    ui->PageLabel->setText(
        FormatText(PageLabelText, {QString::number(PreviewPageIndex + 1), QString::number(count)}));
    showPage();
}

void TTextOutForm::FileNameEditOnChange() {
    if (OutputDestination == OutputDestinationPrint)
        ShowPrintState(printControls(), Printer, Language);
    else
        ui->SaveBitBtn->setEnabled(!ui->FileNameEdit->text().isEmpty());
}

void TTextOutForm::PrintBitBtnOnClick() {
    if (AssociatedTextFrame == nullptr)
        return;
    const TTextOutputProperties& settings = properties();
    if (!ReadyToPrint(printControls(), Printer, settings.OutputDirectory,
                      settings.OutputWindowTitle))
        return;
    // Rebuilt after the readiness check, so what is printed matches the printer and settings as
    // they stand now.
    MakeOutputPages();
    const QPageLayout::Orientation orientation =
        settings.OutputOrientation == TextOrientationLandscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait;
    // The dialog closes only after a successful print; otherwise it stays open with its options
    // kept.
    if (PrintSucceeded(PrintGraphics(Pages, orientation, settings.OutputPrinterQueueTitle, Printer),
                       Printer, settings.OutputWindowTitle))
        CancelBitBtnOnClick();
}

void TTextOutForm::SaveBitBtnOnClick() {
    if (AssociatedTextFrame == nullptr)
        return;
    const TTextOutputProperties& settings = properties();
    const std::optional<QString> name =
        TypedOutputFileName(ui->FileNameEdit, settings.OutputWindowTitle);
    // Without a usable name nothing is written and the dialog stays open.
    if (!name)
        return;
    // A typed name of "report" becomes report.txt in the source's output directory.
    const QString fileName = *name + TextExtension;
    QStringList text;
    AssociatedTextFrame->GetOutputText(text);
    const TResultCode result =
        SaveStringsToFile(text, WithTrailingPathDelimiter(settings.OutputDirectory) + fileName);
    if (SaveSucceeded(result, fileName, settings.OutputWindowTitle))
        CancelBitBtnOnClick();
}

void TTextOutForm::ClipboardBitBtnOnClick() {
    if (AssociatedTextFrame == nullptr)
        return;
    QStringList text;
    AssociatedTextFrame->GetOutputText(text);
    // Line breaks go between the lines with none after the last: the lines "a" and "b" give "a", a
    // break, then "b".
    QGuiApplication::clipboard()->setText(text.join(u'\n'));
    CancelBitBtnOnClick();
}

// The exit after a successful output as well as after a cancel, so the dialog's result is Rejected
// in both cases and doesn't tell them apart. Calling the base class reject directly avoids coming
// back here through the override.
void TTextOutForm::CancelBitBtnOnClick() {
    Pages.clear();
    PreviewPageIndex = 0;
    // From here on the handlers that need a source return early, until DesignForm sets a new one.
    AssociatedTextFrame = nullptr;
    QDialog::reject();
}
