/*
 * Runs a tool window with two unconnected jobs: a polarisation calculator and a round trip of a
 * text through the string compression. The constructor wires the buttons to the handlers. The
 * calculator's handler gathers the edit fields into one input record and leaves checks and
 * mathematics to CalculateCellPolarization. The round trip passes through three members, so its
 * buttons work in sequence: a text goes into OriginalString, encoding fills ZippedString from it,
 * and decoding fills ErgebnisString from that.
 */
#include "accessories/Test.h"

#include "accessories/TestCalculations.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"
#include "toolbox/Reporting.h"
#include "ui_Test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

// Each entry holds the English, German and Spanish text in that order. The definition must stay
// above Captions, which is initialised from it.
const TTestTexts TestTexts = {
    .Caption = {u"Test window - no user-relevant functions"_s,
                u"Testfenster - keine user-relevanten Funktionen"_s,
                u"~Test area - no user-relevant functions"_s},
    .PolarizationTabSheet = {u"Polarization"_s, u"Polarisation"_s, u"~Polarization"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .ActionGroupBox = {u"What to do with this input"_s, u"Was tun mit diesen Eingaben"_s,
                       u"Qué hacer con esta entrada"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"Comenzar"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"PolarizationTabSheet", TestTexts.PolarizationTabSheet},
    {"OutputTabSheet", TestTexts.OutputTabSheet},
    {"ActionGroupBox", TestTexts.ActionGroupBox},
    {"StartBitBtn", TestTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};
// clang-format on

const QString CellPolarizationText = u"Initial cell polarization: P0 = "_s;
const QString BeamPolarizationText = u"Beam polarization: PN = "_s;
const QString InputErrorText = u"Error in input values"_s;

// The packed and unpacked texts are short; this bounds a wrong one.
constexpr qsizetype MostTestTextLength = 1 << 20;

// The first line of the memo becomes the text; the other lines stay.
void ReplaceFirstLine(QPlainTextEdit* memo, const QString& text) {
    // Splitting an empty text still gives one empty line, so lines[0] exists even for an empty
    // memo.
    QStringList lines = memo->toPlainText().split(u'\n');
    lines[0] = text;
    memo->setPlainText(lines.join(u'\n'));
}

} // namespace

TTestForm::TTestForm(QWidget* parent)
    : TSubWindow1Form(TestWindow, parent), ui(std::make_unique<Ui::TTestForm>()) {
    // This creates the child widgets; before it the pointers in ui lead nowhere, so every use of
    // ui has to follow.
    ui->setupUi(this);
    // Set after setupUi, which gives a nameless widget the name from the form file; this one
    // replaces it.
    setObjectName(u"TestForm"_s);
    SetToolWindowFrame();
    ui->SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    DesignTextMemoFrame(*ui->LogTextMemoFrame);
    SetOutputFrames(ui->LogTextMemoFrame);

    const QStyle* appearance = style();
    ui->StartBitBtn->setIcon(appearance->standardIcon(QStyle::SP_MediaPlay));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);

    connect(ui->SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TTestForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    // The handlers take no argument, and Qt drops the checked flag that clicked carries. A new
    // button needs only a row here and its handler.
    const std::pair<QPushButton*, void (TTestForm::*)()> buttons[] = {
        {ui->CalculateBitBtn, &TTestForm::CalculateBitBtnOnClick},
        {ui->StartBitBtn, &TTestForm::StartBitBtnOnClick},
        {ui->TextBitBtn, &TTestForm::TextBitBtnOnClick},
        {ui->BinaerBitBtn, &TTestForm::BinaerBitBtnOnClick},
        {ui->EncodeBitBtn, &TTestForm::EncodeBitBtnOnClick},
        {ui->DecodeBitBtn, &TTestForm::DecodeBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    TTestForm::UpdateLanguage();
    ui->TestPageControl->setCurrentWidget(ui->PolarizationTabSheet);
}

// Defined here because destroying the unique_ptr needs the complete Ui::TTestForm, which the
// header only declares.
TTestForm::~TTestForm() = default;

// Each show goes back to the polarisation page, whichever page was left in front.
void TTestForm::ToolWindowOnShow() {
    ui->LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    ui->TestPageControl->setCurrentWidget(ui->PolarizationTabSheet);
}

// The controls in Captions are looked up by object name, so renaming one in the form file means
// renaming it in the table as well. The two frames translate their own texts.
void TTestForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(TestTexts.Caption, language));
    ApplyCaptions(this, Captions, language);
    ui->SourceFileNamesListFrame->UpdateLanguage(language);
    ui->LogTextMemoFrame->UpdateLanguage(language);
}

std::optional<TDataFileNames> TTestForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    return ui->SourceFileNamesListFrame->EntryFileNames();
}

// The list is emptied and refilled whatever the result is: after a failure the old entries are
// gone and only what reached loaded is shown. The caller learns of the failure from the returned
// code.
TResultCode TTestForm::LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& /*role*/) {
    const TBusyScope busy;
    TDataFileNames loaded;
    const TResultCode result = LoadHeaderList(AFileNames, loaded, RawAniData);
    ui->SourceFileNamesListFrame->ClearEntries();
    ui->SourceFileNamesListFrame->AddDataEntries(loaded);
    return result;
}

void TTestForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // No reduction and no numbers are given, since the window has a single list and ignores the
    // role when names are asked for or loaded.
    ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
}

void TTestForm::CalculateBitBtnOnClick() {
    // A text that is no number becomes the undefined marker, which CalculateCellPolarization
    // refuses, so the fields need no check of their own here.
    const auto value = [](const QLineEdit* edit) { return StrToFloatOrUndefined(edit->text()); };
    TCellPolarizationInput input;
    input.Pressure = value(ui->PressureEdit);
    input.Length = value(ui->LengthEdit);
    input.Wavelength = value(ui->WavelengthEdit);
    input.DecayTime = value(ui->DecayTimeEdit);
    input.StartTime = value(ui->StartTimeEdit);
    input.StartOn = value(ui->StartOnEdit);
    input.StartOff = value(ui->StartOffEdit);
    input.StopTime = value(ui->StopTimeEdit);
    input.StopOn = value(ui->StopOnEdit);
    input.StopOff = value(ui->StopOffEdit);
    double p0 = 0, pn = 0;
    const TResultCode result = CalculateCellPolarization(input, p0, pn);
    // Bad input ends here with a message and leaves both labels as they were. A search without
    // result goes on and clears the numbers behind the label texts.
    if (result == ResultOutOfRange) {
        ShowMessageBox(InputErrorText, TitlePrefix, OK, Error);
        return;
    }
    // Without a zero up to 1.0 there is no polarisation to show.
    const bool found = result == ResultOK;
    ui->CellPolarizationLabel->setText(CellPolarizationText +
                                       (found ? FormatFloat("%5.3f", p0) : QString()));
    ui->BeamPolarizationLabel->setText(BeamPolarizationText +
                                       (found ? FormatFloat("%5.3f", pn) : QString()));
}

void TTestForm::StartBitBtnOnClick() {
    ui->TestPageControl->setCurrentWidget(ui->OutputTabSheet);
}

// The common last step for both sources of text. The question mark withdraws the verdict on the
// previous text; the packed and unpacked strings stay as they are until their buttons are pressed.
// The length counts UTF-16 units, not bytes.
void TTestForm::ShowOriginalString() {
    ReplaceFirstLine(ui->Memo1, OriginalString);
    ui->Laenge1Label->setText(QString::number(OriginalString.size()));
    ui->ErgebnisLabel->setText(u"?"_s);
}

void TTestForm::TextBitBtnOnClick() {
    OriginalString = ui->TextEdit->text();
    ShowOriginalString();
}

void TTestForm::BinaerBitBtnOnClick() {
    OriginalString = BinaryTestString();
    ShowOriginalString();
}

// Packs the member, not the content of Memo1, so typing in the memo has no effect on the result.
void TTestForm::EncodeBitBtnOnClick() {
    CompressString(OriginalString, ZippedString);
    ReplaceFirstLine(ui->Memo2, ZippedString);
    ui->Laenge2Label->setText(QString::number(ZippedString.size()));
}

// Unpacks ZippedString as the last encoding left it, whatever Memo2 shows now.
void TTestForm::DecodeBitBtnOnClick() {
    // A failed decoding leaves the text empty, which then differs from the original.
    std::ignore = DecompressString(ZippedString, ErgebnisString, MostTestTextLength);
    ReplaceFirstLine(ui->Memo3, ErgebnisString);
    ui->Laenge3Label->setText(QString::number(ErgebnisString.size()));
    // The verdict is "gleich" for equal and "verschieden" for different. It compares with the
    // present OriginalString, so after a change of text the encoding has to be repeated first, or
    // the old packed text is judged against the new one.
    ui->ErgebnisLabel->setText(ErgebnisString == OriginalString ? u"gleich"_s : u"verschieden"_s);
}
