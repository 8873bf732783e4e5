/*
 * Shows an execution log in a text widget and supplies its text, or just the selected part, for
 * printing, saving and copying. The log base class holds the lines and drives the screen through
 * three hooks: screenLinesAdded appends, screenCleared empties the widget, and displayUpdated
 * brings the buttons in line with the content. The hooks and GetOutputText consult ScreenLines()
 * to tell an empty log from one holding an empty line, which the document alone cannot show.
 */
#include "output/frmTextMemo.h"

#include "toolbox/MyInterface.h"
#include "ui_frmTextMemo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

const TTextMemoTexts TextMemoTexts = {
    .TextGroupBox = {u"Execution log"_s, u"Protokoll"_s, u"Registro de ejecución"_s},
};

TTextMemoFrame::TTextMemoFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TTextMemoFrame>()) {
    ui->setupUi(this);
    // A log only grows; keeping every append for undo would double its memory.
    ui->TextMemo->setUndoRedoEnabled(false);
    connect(ui->PrintBitBtn, &QPushButton::clicked, this, &TTextMemoFrame::PrintBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TTextMemoFrame::SaveBitBtnOnClick);
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            &TTextMemoFrame::ClipboardBitBtnOnClick);
    UpdateLanguage(English);
    // Nothing can be output yet; displayUpdated enables the buttons once there are lines.
    enableOutputButtons(false);
}

TTextMemoFrame::~TTextMemoFrame() = default;

void TTextMemoFrame::DesignFrame(TTextMemoFrameOption AOption,
                                 const QString& APrinterPageTitleBegin,
                                 const QString& AOutputDirectory) {
    DesignOption = AOption;
    DesignLog(APrinterPageTitleBegin, AOutputDirectory);
    Properties.OutputPrinter = CurrentPrinterIndex();
    // Runs write aligned columns, so the screen needs a fixed-pitch font.
    ui->TextMemo->setFont(FixedPitchFont());
}

void TTextMemoFrame::ShowFrame() {
    ClearText();
}

void TTextMemoFrame::UpdateLanguage(TLanguage ALanguage) {
    // Returns before the base class is told, so log and captions keep the same language.
    if (ALanguage > Spanish)
        return;
    TExecutionLog::UpdateLanguage(ALanguage);
    // Other designs keep the group title they have.
    if (DesignOption == frmTextLogOutput)
        ui->TextGroupBox->setTitle(LanguageTextOf(TextMemoTexts.TextGroupBox, ALanguage));
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, ALanguage));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, ALanguage));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, ALanguage));
}

void TTextMemoFrame::GetOutputText(QStringList& AText) const {
    AText.clear();
    const QTextCursor selection = ui->TextMemo->textCursor();
    // A selection takes precedence over the whole log. Selected text separates lines with the
    // paragraph separator, not with a line feed: selecting "a", "b" and the break after "b" splits
    // into "a", "b" and "", and the last is removed. A lone selected break still gives one empty
    // line.
    if (selection.hasSelection()) {
        // A selection that ends with a line break ends that line; it starts no empty one.
        AText = selection.selectedText().split(QChar::ParagraphSeparator);
        if (AText.size() > 1 && AText.last().isEmpty())
            AText.removeLast();
        return;
    }
    // An empty document still has one block, so the loop would return one empty line for an empty
    // log.
    if (ScreenLines().isEmpty())
        return;
    for (QTextBlock block = ui->TextMemo->document()->begin(); block.isValid();
         block = block.next())
        AText << block.text();
}

void TTextMemoFrame::screenLinesAdded(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    // An empty document already holds one empty line, which the first line takes over; a line
    // with line breaks of its own becomes several screen lines.
    const bool firstLines = ScreenLines().size() == lines.size();
    // A cursor of its own, never set on the widget, so appending does not cancel a selection the
    // user has made.
    QTextCursor end(ui->TextMemo->document());
    end.movePosition(QTextCursor::End);
    end.insertText((firstLines ? QString() : u"\n"_s) + lines.join(u'\n'));
    QScrollBar* scrollBar = ui->TextMemo->verticalScrollBar();
    // Set after the insertion, when the maximum includes the new lines; the newest line comes into
    // view even if the user had scrolled up.
    scrollBar->setValue(scrollBar->maximum());
    ProcessWindowMessages();
}

void TTextMemoFrame::screenCleared() {
    ui->TextMemo->clear();
}

void TTextMemoFrame::displayUpdated() {
    // The only place where the buttons follow the content: adding or clearing lines leaves them
    // unchanged until this hook runs.
    enableOutputButtons(!ScreenLines().isEmpty());
    ProcessWindowMessages();
}

void TTextMemoFrame::enableOutputButtons(bool enabled) {
    ui->PrintBitBtn->setEnabled(enabled);
    ui->SaveBitBtn->setEnabled(enabled);
    ui->ClipboardBitBtn->setEnabled(enabled);
}

void TTextMemoFrame::PrintBitBtnOnClick() {
    // GetOutputText reads the selection when it is called, so the output covers what is selected
    // at that moment.
    OpenTextOutput(*this, forMemoOutput, OutputDestinationPrint);
}

void TTextMemoFrame::SaveBitBtnOnClick() {
    OpenTextOutput(*this, forMemoOutput, OutputDestinationSave);
}

void TTextMemoFrame::ClipboardBitBtnOnClick() {
    OpenTextOutput(*this, forMemoOutput, OutputDestinationClipboard);
}
