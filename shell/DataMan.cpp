#include "shell/DataMan.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/FileNameLists.h"
#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesManager.h"
#include "toolbox/MyInterface.h"
#include "toolbox/Reporting.h"
#include "ui_DataMan.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The design: the lists end 36 pixels above the bottom, the bottom row of buttons 30 above it.
constexpr int ListsTop = 4;
constexpr int ListsBottomMargin = 36;
constexpr int ButtonsBottomMargin = 30;

// What the Apply button names for the windows that show one text for window and role.
enum TButtonTextKind : std::uint8_t {
    ButtonTextAsWindow,
    ButtonTextReductionType, // the role of a data reduction or transmission
    ButtonTextPolarization,  // the list of the polarisation window
    ButtonTextManySamples,   // the data-group windows
};

struct TCallingWindowRow {
    TSubWindow Window;
    TButtonTextKind ButtonText;
};

// The windows are named as in WindowTexts.WindowName. The merge, listmode and import windows have
// no row: the texts stay as they were.
const TCallingWindowRow CallingWindowRows[] = {
    {AniplotWindow, ButtonTextAsWindow},
    {IsoplotWindow, ButtonTextAsWindow},
    {AniWindow, ButtonTextReductionType},
    {TransWindow, ButtonTextReductionType},
    {PolarisWindow, ButtonTextPolarization},
    {RadialWindow, ButtonTextAsWindow},
    {ListWindow, ButtonTextAsWindow},
    {ModifyWindow, ButtonTextAsWindow},
    {ExportWindow, ButtonTextAsWindow},
    {CalibrationWindow, ButtonTextAsWindow},
    {TestWindow, ButtonTextAsWindow},
    {IsoplotDataGroupWindow, ButtonTextManySamples},
    {AniDataGroupWindow, ButtonTextManySamples},
    {TransDataGroupWindow, ButtonTextManySamples},
};

} // namespace

const TDataManTexts DataManTexts = {
    .Caption = {u"Data manager for "_s, u"Datenmanager für "_s, u"Gestor de datos para "_s},
    .SelectedLeft = {u"<< Marked <<"_s, u"<< Markierte <<"_s, u"<< Marcados <<"_s},
    .AllLeft = {u"<< All <<"_s, u"<< Alle <<"_s, u"<< Todo <<"_s},
    .SearchRight = {u">> Search >>"_s, u">> Suchen >>"_s, u">> Buscar >>"_s},
    .SelectedRight = {u">> Marked >>"_s, u">> Markierte >>"_s, u">> Marcados >>"_s},
    .AllRight = {u">> All >>"_s, u">> Alle >>"_s, u">> Todo >>"_s},
    .Apply = {u"Apply to "_s, u"Zuweisen an "_s, u"Aplicar a "_s},
    .PolarizationAll = {u"Available"_s, u"Verfügbar"_s, u"Disponibles"_s},
    .CloseQuery =
        {u"The final selection has not been applied.\r\nClose window anyway?"_s,
         u"Die Endauswahl wurde nicht zugewiesen.\r\nFenster trotzdem schließen?"_s,
         u"La selección final no se ha aplicado.\r\n¿Cerrar la ventana de todos modos?"_s},
    .NoFilesFound =
        {u"The current directory does not contain any appropriate Tolvane data files."_s,
         u"Das aktuelle Verzeichnis enthält keine passenden Tolvane-Datenfiles."_s,
         u"El directorio actual no contiene ningún archivo del tipo Tolvane."_s},
    .UpdateBitBtn = {u"Show all data files"_s, u"Alle Datenfiles zeigen"_s,
                     u"Ver todos los archivos"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"Clip2SelectedLeftBitBtn", DataManTexts.SelectedLeft},
    {"FinalSelectedLeftBitBtn", DataManTexts.SelectedLeft},
    {"Clip2AllLeftBitBtn", DataManTexts.AllLeft},
    {"FinalAllLeftBitBtn", DataManTexts.AllLeft},
    {"Clip1SearchRightBitBtn", DataManTexts.SearchRight},
    {"Clip2SearchRightBitBtn", DataManTexts.SearchRight},
    {"Clip1SelectedRightBitBtn", DataManTexts.SelectedRight},
    {"Clip2SelectedRightBitBtn", DataManTexts.SelectedRight},
    {"Clip1AllRightBitBtn", DataManTexts.AllRight},
    {"Clip2AllRightBitBtn", DataManTexts.AllRight},
    {"UpdateBitBtn", DataManTexts.UpdateBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};
// clang-format on

const TCallingWindowRow* CallingWindowRowOf(TSubWindow window) {
    for (const TCallingWindowRow& row : CallingWindowRows)
        if (row.Window == window)
            return &row;
    return nullptr;
}

// The windows that never take data files from here.
bool TakesNoDataFiles(TSubWindow window) {
    return window == ListmodeWindow || window == ImportWindow;
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

} // namespace

TDataManForm::TDataManForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TDataManForm>()) {
    ui->setupUi(this);
    setObjectName(u"DataManForm"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(100, 100);

    ui->Clip1FileNamesManagerFrame->DesignFrame(frmClip1);
    ui->Clip2FileNamesManagerFrame->DesignFrame(frmClip2);
    ui->FinalFileNamesManagerFrame->DesignFrame(frmFinal);

    const QStyle* appearance = style();
    ui->UpdateBitBtn->setIcon(appearance->standardIcon(QStyle::SP_BrowserReload));
    ui->ApplyBitBtn->setIcon(appearance->standardIcon(QStyle::SP_DialogOkButton));
    ConnectMainProgramAndCloseButtons(this, ui->MainProgramBitBtn, ui->CloseBitBtn);

    const auto connectFrame = [this](TFileNamesManagerFrame* frame, void (TDataManForm::*click)(),
                                     void (TDataManForm::*doubleClick)(),
                                     void (TDataManForm::*markedCleared)(),
                                     void (TDataManForm::*allCleared)()) {
        connect(frame, &TFileNamesManagerFrame::entriesClicked, this, click);
        connect(frame, &TFileNamesManagerFrame::entriesDoubleClicked, this, doubleClick);
        connect(frame, &TFileNamesManagerFrame::markedCleared, this, markedCleared);
        connect(frame, &TFileNamesManagerFrame::allCleared, this, allCleared);
    };
    connectFrame(ui->Clip1FileNamesManagerFrame,
                 &TDataManForm::Clip1FileNamesManagerFrame_EntriesListBoxOnClick,
                 &TDataManForm::Clip1FileNamesManagerFrame_EntriesListBoxOnDblClick,
                 &TDataManForm::Clip1FileNamesManagerFrame_ClearSelectedBitBtnOnClick,
                 &TDataManForm::Clip1FileNamesManagerFrame_ClearAllBitBtnOnClick);
    connectFrame(ui->Clip2FileNamesManagerFrame,
                 &TDataManForm::Clip2FileNamesManagerFrame_EntriesListBoxOnClick,
                 &TDataManForm::Clip2FileNamesManagerFrame_EntriesListBoxOnDblClick,
                 &TDataManForm::Clip2FileNamesManagerFrame_ClearSelectedBitBtnOnClick,
                 &TDataManForm::Clip2FileNamesManagerFrame_ClearAllBitBtnOnClick);
    connectFrame(ui->FinalFileNamesManagerFrame,
                 &TDataManForm::FinalFileNamesManagerFrame_EntriesListBoxOnClick,
                 &TDataManForm::FinalFileNamesManagerFrame_EntriesListBoxOnDblClick,
                 &TDataManForm::FinalFileNamesManagerFrame_ClearSelectedBitBtnOnClick,
                 &TDataManForm::FinalFileNamesManagerFrame_ClearAllBitBtnOnClick);

    const std::pair<QPushButton*, void (TDataManForm::*)()> buttons[] = {
        {ui->Clip2SelectedLeftBitBtn, &TDataManForm::Clip2SelectedLeftBitBtnOnClick},
        {ui->Clip2AllLeftBitBtn, &TDataManForm::Clip2AllLeftBitBtnOnClick},
        {ui->Clip1SearchRightBitBtn, &TDataManForm::Clip1SearchRightBitBtnOnClick},
        {ui->Clip1SelectedRightBitBtn, &TDataManForm::Clip1SelectedRightBitBtnOnClick},
        {ui->Clip1AllRightBitBtn, &TDataManForm::Clip1AllRightBitBtnOnClick},
        {ui->FinalSelectedLeftBitBtn, &TDataManForm::FinalSelectedLeftBitBtnOnClick},
        {ui->FinalAllLeftBitBtn, &TDataManForm::FinalAllLeftBitBtnOnClick},
        {ui->Clip2SearchRightBitBtn, &TDataManForm::Clip2SearchRightBitBtnOnClick},
        {ui->Clip2SelectedRightBitBtn, &TDataManForm::Clip2SelectedRightBitBtnOnClick},
        {ui->Clip2AllRightBitBtn, &TDataManForm::Clip2AllRightBitBtnOnClick},
        {ui->UpdateBitBtn, &TDataManForm::UpdateBitBtnOnClick},
        {ui->ApplyBitBtn, &TDataManForm::ApplyBitBtnOnClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);

    UpdateLanguage();
    UpdateClip1Buttons();
    UpdateClip2Buttons();
    UpdateFinalButtons();
}

TDataManForm::~TDataManForm() = default;

// ---------------------------------------------------------------------------------------------
// Connection

void TDataManForm::ConnectToCallingWindow(TSubWindow AWindow, TReductionType AReductionType,
                                          std::int32_t ASampleSetNumber,
                                          std::int32_t ASampleNumber) {
    // Not while a run lets window messages through: the rescan would go on under the run, and
    // a directory without files of the kind is said in a modal box, which would hold the run
    // and block its "Abort after this file".
    if (RefuseWhileOperationRuns())
        return;
    CallingWindow = AWindow;
    ReductionType = AReductionType;
    SampleSetNumber = ASampleSetNumber;
    SampleNumber = ASampleNumber;
    std::optional<TBusyScope> busy(std::in_place);

    UpdateLanguage();
    TFileNamesManagerFrame* finalList = ui->FinalFileNamesManagerFrame;
    finalList->ClearEntries();
    // The merge window has no list to start from; listmode and import take no data files.
    if (AWindow != MergeWindow && !TakesNoDataFiles(AWindow))
        if (auto* target = ServiceOf<TDataSetTarget>(ToolWindowOf(AWindow)))
            finalList->AddEntries(target->DataSetFileNames(Role()).value_or(TDataFileNames()));
    UpdateFinalButtons();
    ui->ApplyBitBtn->setEnabled(false);

    // Files written since the last call (by a run, by Modify) are offered at once.
    RescanDataDirectories(WindowOpen[DataManWindow] ? RescanKeepPlace : RescanOpen);
    if (WindowOpen[DataManWindow]) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return;
    }
    // The viewer's selected files are picked from its available files, not from Clipboard 2.
    const bool selectedFilesOfViewer = AWindow == AniplotWindow && ASampleNumber == 1;
    for (QPushButton* button :
         {ui->Clip2SearchRightBitBtn, ui->Clip2SelectedRightBitBtn, ui->Clip2AllRightBitBtn})
        button->setHidden(selectedFilesOfViewer);
    if (ui->Clip1FileNamesManagerFrame->AnyEntries()) {
        WindowOpen[DataManWindow] = true;
        show();
        DataManFormOnShow();
        raise();
        activateWindow();
    } else {
        busy.reset();
        ShowMessageBox(NoFilesFoundText, TitlePrefix, OK, Error);
    }
}

void TDataManForm::ReleaseCallingWindow(TSubWindow AWindow) {
    if (!WindowOpen[DataManWindow] || CallingWindow != AWindow)
        return;
    std::optional<TSubWindow> next;
    for (int window = AniplotWindow; window <= TransDataGroupWindow; ++window)
        if (WindowOpen[window] && window != AWindow &&
            !TakesNoDataFiles(static_cast<TSubWindow>(window)))
            next = static_cast<TSubWindow>(window);
    if (next) {
        ConnectToCallingWindow(*next, Cadmium, SampleSetNumber, 0);
        return;
    }
    close();
    // Kept open by the user: the closed window must never receive an Apply.
    if (WindowOpen[DataManWindow]) {
        CallingWindow.reset();
        ui->ApplyBitBtn->setEnabled(false);
        UpdateLanguage();
    }
}

TDataSetRole TDataManForm::Role() const {
    return {ReductionType, SampleSetNumber, SampleNumber};
}

// ---------------------------------------------------------------------------------------------
// Texts

void TDataManForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    PolarizationAllText = LanguageTextOf(DataManTexts.PolarizationAll, language);
    DataManFormOnCloseQueryText = LanguageTextOf(DataManTexts.CloseQuery, language);
    NoFilesFoundText = LanguageTextOf(DataManTexts.NoFilesFound, language);
    if (const TCallingWindowRow* row =
            CallingWindow ? CallingWindowRowOf(*CallingWindow) : nullptr) {
        CallingWindowText = LanguageTextOf(WindowName(row->Window), language);
        switch (row->ButtonText) {
        case ButtonTextAsWindow:
            CallingButtonText = CallingWindowText;
            break;
        case ButtonTextReductionType:
            CallingButtonText = ReductionTypeButtonText();
            break;
        case ButtonTextPolarization:
            CallingButtonText = PolarizationListText();
            break;
        case ButtonTextManySamples:
            CallingButtonText = LanguageTextOf(WindowTexts.ManySamples, language);
            break;
        }
    }

    if (Serving()) {
        setWindowTitle(TitlePrefix + LanguageTextOf(DataManTexts.Caption, language) +
                       Quoted(CallingWindowText));
        ui->ApplyBitBtn->setText(LanguageTextOf(DataManTexts.Apply, language) +
                                 Quoted(CallingButtonText));
    } else {
        // Kept open after its window closed: it names no window it no longer serves.
        setWindowTitle(TitlePrefix + LanguageTextOf(WindowName(DataManWindow), language));
        ui->ApplyBitBtn->setText(LanguageTextOf(DataManTexts.Apply, language).trimmed());
    }
    ApplyCaptions(this, Captions, language);
    for (TFileNamesManagerFrame* frame :
         {ui->Clip1FileNamesManagerFrame, ui->Clip2FileNamesManagerFrame,
          ui->FinalFileNamesManagerFrame})
        frame->UpdateLanguage(language);
}

QString TDataManForm::ReductionTypeButtonText() const {
    if (ReductionType > SampleN)
        return {};
    const QString& text =
        LanguageTextOf(DataCommonTexts.ReductionType[ReductionType], GlobalSettings.Language);
    if (ReductionType == SampleN)
        return FormatText(text, {QString::number(SampleNumber)});
    return text;
}

QString TDataManForm::PolarizationListText() const {
    const TLanguage language = GlobalSettings.Language;
    // List 0 is the available files, 1 and 2 the corrections, then the transmission and the
    // scattering sample sets of the four spin states.
    if (SampleNumber == 0)
        return PolarizationAllText;
    if (SampleNumber == 1)
        return LanguageTextOf(DataCommonTexts.ReductionType[Cadmium], language);
    if (SampleNumber == 2)
        return LanguageTextOf(DataCommonTexts.ReductionType[Empty], language);
    constexpr auto states = static_cast<std::int32_t>(OnOffStateNames.size());
    if (SampleNumber >= 3 && SampleNumber < 3 + 2 * states)
        return OnOffStateNames[static_cast<std::size_t>((SampleNumber - 3) % states)];
    return {};
}

// ---------------------------------------------------------------------------------------------
// Window

void TDataManForm::DataManFormOnShow() {
    RecomputeMainWindowLocks();
    ui->Clip2FileNamesManagerFrame->ClearEntries();
    UpdateClip2Buttons();
}

bool TDataManForm::DataManFormOnCloseQuery() {
    if (!ui->ApplyBitBtn->isEnabled())
        return true;
    return ShowMessageBox(DataManFormOnCloseQueryText, TitlePrefix, YesNo, Question) ==
           ModalResultYes;
}

void TDataManForm::closeEvent(QCloseEvent* event) {
    // An Apply in progress still reads the lists and serves its window.
    if (RefuseCloseWhileOperationRuns(event))
        return;
    if (!DataManFormOnCloseQuery()) {
        event->ignore();
        return;
    }
    // Accepting only hides the window: it lives as long as the program.
    event->accept();
    WindowOpen[DataManWindow] = false;
    RecomputeMainWindowLocks();
}

void TDataManForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DataManFormOnResize();
}

void TDataManForm::DataManFormOnResize() {
    // The window grows only in height: the lists follow the top and bottom edges, the bottom
    // buttons the bottom edge, and each button panel stays centred beside its left-hand list.
    const int listHeight = std::max(0, height() - ListsTop - ListsBottomMargin);
    for (TFileNamesManagerFrame* frame :
         {ui->Clip1FileNamesManagerFrame, ui->Clip2FileNamesManagerFrame,
          ui->FinalFileNamesManagerFrame})
        frame->setGeometry(frame->x(), ListsTop, frame->width(), listHeight);
    for (QPushButton* button :
         {ui->UpdateBitBtn, ui->ApplyBitBtn, ui->MainProgramBitBtn, ui->CloseBitBtn})
        button->move(button->x(), height() - ButtonsBottomMargin);
    CentreControlVertically(ui->Clip1FileNamesManagerFrame, ui->Buttons1Panel,
                            ui->Clip1FileNamesManagerFrame->AlignOffsetVertical());
    CentreControlVertically(ui->Clip2FileNamesManagerFrame, ui->Buttons2Panel,
                            ui->Clip2FileNamesManagerFrame->AlignOffsetVertical());
}

// ---------------------------------------------------------------------------------------------
// Lists

void TDataManForm::RescanDataDirectories(TRescan AKind) {
    const TBusyScope busy;
    TFileNamesManagerFrame* clip1 = ui->Clip1FileNamesManagerFrame;
    TFileNamesManagerFrame* clip2 = ui->Clip2FileNamesManagerFrame;
    TDataFileNames fileNames;
    ScanDataDirectories(fileNames);
    const bool changed = FullNamesOf(fileNames) != FullNamesOf(clip1->EntryFileNames());
    // The user's choices stay, as far as their files are still there.
    if (AKind != RescanKeepPlace) {
        const TDataFileNames marked1 = clip1->SelectedEntries();
        clip1->ClearEntries();
        clip1->AddEntries(fileNames);
        clip1->SelectEntries(marked1);
        clip1->SetLastEntryToEnd();
    } else if (changed) {
        // A user who fills row after row of a window through its buttons stays at the runs
        // reached: the list stays where it was.
        clip1->ReplaceEntries(fileNames);
    }
    clip2->KeepEntriesOf(fileNames);
    UpdateClip1Buttons();
    UpdateClip2Buttons();
    // The search keeps the range the user narrowed it to while the files are the same.
    if (AKind == RescanShowAll || changed)
        if (TDataSearchService* search = DataSearch())
            search->DataDirectoryJustUpdated = true;
}

void TDataManForm::UpdateClip1Buttons() {
    const TFileNamesManagerFrame* clip1 = ui->Clip1FileNamesManagerFrame;
    ui->Clip1SearchRightBitBtn->setEnabled(clip1->AnyEntries());
    ui->Clip1AllRightBitBtn->setEnabled(clip1->AnyEntries());
    ui->Clip1SelectedRightBitBtn->setEnabled(clip1->AnySelectedEntries());
}

void TDataManForm::UpdateClip2Buttons() {
    const TFileNamesManagerFrame* clip2 = ui->Clip2FileNamesManagerFrame;
    for (QPushButton* button :
         {ui->Clip2AllLeftBitBtn, ui->Clip2SearchRightBitBtn, ui->Clip2AllRightBitBtn})
        button->setEnabled(clip2->AnyEntries());
    for (QPushButton* button : {ui->Clip2SelectedLeftBitBtn, ui->Clip2SelectedRightBitBtn})
        button->setEnabled(clip2->AnySelectedEntries());
}

void TDataManForm::UpdateFinalButtons() {
    const TFileNamesManagerFrame* finalList = ui->FinalFileNamesManagerFrame;
    ui->FinalAllLeftBitBtn->setEnabled(finalList->AnyEntries());
    ui->FinalSelectedLeftBitBtn->setEnabled(finalList->AnySelectedEntries());
}

void TDataManForm::FinalSelectionChanged() {
    // A final selection can be applied only while a window is served.
    if (CallingWindow)
        ui->ApplyBitBtn->setEnabled(true);
}

void TDataManForm::EntriesAdded(TFileNamesManagerFrame& target) {
    target.SetFirstEntryToCurrentBookmark();
    if (&target == ui->Clip1FileNamesManagerFrame)
        UpdateClip1Buttons();
    else if (&target == ui->Clip2FileNamesManagerFrame)
        UpdateClip2Buttons();
    else
        UpdateFinalButtons();
}

bool TDataManForm::SearchInto(const TFileNamesManagerFrame& source,
                              TFileNamesManagerFrame& target) {
    // The search is a modal dialog with a progress of its own: opened while a run lets window
    // messages through, it would hold the run, block its "Abort after this file" and take over
    // its progress window.
    if (RefuseWhileOperationRuns())
        return false;
    TDataSearchService* search = DataSearch();
    if (search == nullptr)
        return false;
    search->ConnectToCallingWindow(CallingWindow.value_or(DataManWindow), source.EntryFileNames());
    if (search->ShowModalSearch() != SearchModalResultOK)
        return false;
    target.AddEntries(search->GetFileNames());
    EntriesAdded(target);
    return true;
}

void TDataManForm::Clip1FileNamesManagerFrame_EntriesListBoxOnClick() {
    UpdateClip1Buttons();
}

void TDataManForm::Clip1FileNamesManagerFrame_EntriesListBoxOnDblClick() {
    UpdateClip1Buttons();
    Clip1SelectedRightBitBtnOnClick();
}

void TDataManForm::Clip1FileNamesManagerFrame_ClearSelectedBitBtnOnClick() {
    UpdateClip1Buttons();
}

void TDataManForm::Clip1FileNamesManagerFrame_ClearAllBitBtnOnClick() {
    UpdateClip1Buttons();
}

void TDataManForm::Clip2FileNamesManagerFrame_EntriesListBoxOnClick() {
    UpdateClip2Buttons();
}

void TDataManForm::Clip2FileNamesManagerFrame_EntriesListBoxOnDblClick() {
    UpdateClip2Buttons();
    // Also when the buttons to the final selection are hidden.
    Clip2SelectedRightBitBtnOnClick();
}

void TDataManForm::Clip2FileNamesManagerFrame_ClearSelectedBitBtnOnClick() {
    UpdateClip2Buttons();
}

void TDataManForm::Clip2FileNamesManagerFrame_ClearAllBitBtnOnClick() {
    UpdateClip2Buttons();
}

void TDataManForm::FinalFileNamesManagerFrame_EntriesListBoxOnClick() {
    UpdateFinalButtons();
}

void TDataManForm::FinalFileNamesManagerFrame_EntriesListBoxOnDblClick() {
    UpdateFinalButtons();
    FinalSelectedLeftBitBtnOnClick();
}

void TDataManForm::FinalFileNamesManagerFrame_ClearSelectedBitBtnOnClick() {
    UpdateFinalButtons();
    FinalSelectionChanged();
}

void TDataManForm::FinalFileNamesManagerFrame_ClearAllBitBtnOnClick() {
    UpdateFinalButtons();
    FinalSelectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TDataManForm::Clip2SelectedLeftBitBtnOnClick() {
    ui->Clip2FileNamesManagerFrame->CopySelectedEntriesTo(*ui->Clip1FileNamesManagerFrame);
    EntriesAdded(*ui->Clip1FileNamesManagerFrame);
}

void TDataManForm::Clip2AllLeftBitBtnOnClick() {
    ui->Clip2FileNamesManagerFrame->CopyAllEntriesTo(*ui->Clip1FileNamesManagerFrame);
    EntriesAdded(*ui->Clip1FileNamesManagerFrame);
}

void TDataManForm::Clip1SearchRightBitBtnOnClick() {
    SearchInto(*ui->Clip1FileNamesManagerFrame, *ui->Clip2FileNamesManagerFrame);
}

void TDataManForm::Clip1SelectedRightBitBtnOnClick() {
    ui->Clip1FileNamesManagerFrame->CopySelectedEntriesTo(*ui->Clip2FileNamesManagerFrame);
    EntriesAdded(*ui->Clip2FileNamesManagerFrame);
}

void TDataManForm::Clip1AllRightBitBtnOnClick() {
    ui->Clip1FileNamesManagerFrame->CopyAllEntriesTo(*ui->Clip2FileNamesManagerFrame);
    EntriesAdded(*ui->Clip2FileNamesManagerFrame);
}

void TDataManForm::FinalSelectedLeftBitBtnOnClick() {
    ui->FinalFileNamesManagerFrame->CopySelectedEntriesTo(*ui->Clip2FileNamesManagerFrame);
    EntriesAdded(*ui->Clip2FileNamesManagerFrame);
}

void TDataManForm::FinalAllLeftBitBtnOnClick() {
    ui->FinalFileNamesManagerFrame->CopyAllEntriesTo(*ui->Clip2FileNamesManagerFrame);
    EntriesAdded(*ui->Clip2FileNamesManagerFrame);
}

void TDataManForm::Clip2SearchRightBitBtnOnClick() {
    if (SearchInto(*ui->Clip2FileNamesManagerFrame, *ui->FinalFileNamesManagerFrame))
        FinalSelectionChanged();
}

void TDataManForm::Clip2SelectedRightBitBtnOnClick() {
    ui->Clip2FileNamesManagerFrame->CopySelectedEntriesTo(*ui->FinalFileNamesManagerFrame);
    EntriesAdded(*ui->FinalFileNamesManagerFrame);
    FinalSelectionChanged();
}

void TDataManForm::Clip2AllRightBitBtnOnClick() {
    ui->Clip2FileNamesManagerFrame->CopyAllEntriesTo(*ui->FinalFileNamesManagerFrame);
    EntriesAdded(*ui->FinalFileNamesManagerFrame);
    FinalSelectionChanged();
}

void TDataManForm::UpdateBitBtnOnClick() {
    RescanDataDirectories(RescanShowAll);
}

void TDataManForm::ApplyBitBtnOnClick() {
    // The window reads its files with window messages let through: a second click meanwhile,
    // or a click while any other operation runs, must not start another load.
    if (TOperationGuard::OperationRunning()) {
        QApplication::beep();
        return;
    }
    if (CallingWindow && !TakesNoDataFiles(*CallingWindow)) {
        // Kept: a retargeting during the load must not redirect what follows it.
        const TSubWindow window = *CallingWindow;
        const TDataSetRole role = Role();
        TSubWindow1Form* form = ToolWindowOf(window);
        auto* target = ServiceOf<TDataSetTarget>(form);
        TResultCode result = ResultNotOK;
        // A window that has closed, or no longer has the role (a sample row removed since the
        // call), is refused.
        if (target != nullptr && WindowOpen[window] && target->DataSetFileNames(role)) {
            const TOperationGuard applying;
            // A copy: the user may change the lists while the window reads the files.
            const TDataFileNames fileNames = ui->FinalFileNamesManagerFrame->EntryFileNames();
            result = target->LoadDataSet(fileNames, role);
        }
        // A window that refused the list keeps Apply offered: the user may try again once the
        // window can take it, or change the list.
        if (result != ResultOK)
            return;
        if (WindowOpen[window])
            OpenToolWindow(form, window, SubWindowOptionNone);
    }
    ui->ApplyBitBtn->setEnabled(false);
}
