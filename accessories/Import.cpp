/*
 * Keeps the import window's widgets in step with GlobalSettings, gathers the chosen files and
 * options, and hands them to the import run. A change of source goes through
 * SourceComboBoxOnChange, which stores the source, empties the lists through LoadExtDataSet and
 * shows the matching option panel. The file list widget itself stores the chosen names, and line i
 * of a run memo belongs to file i. Start collects fields and settings into a TImportRunInput, lets
 * ImportCanStart check it, and then calls RunImport with the log frame of the output page.
 */
#include "accessories/Import.h"

#include "accessories/ForeignWindow.h"
#include "accessories/LoadExtData.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/ValueFormat.h"
#include "formats/ImportILLD11D22.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Import.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

// The texts stand in the order English, German, Spanish. Captions below is built from these
// members, so this table has to stay above it: objects of one file are initialised in the order of
// their definitions. The designated initialisers must also follow the member order of
// TImportTexts.
const TImportTexts ImportTexts = {
    .WindowTitle = {u"All data files: Import from other formats"_s,
                    u"Alle Datenfiles: Aus anderen Formaten importieren"_s,
                    u"Todos los archivos: Importar desde otros formatos"_s},
    .GridHeader = {{{u"Channel"_s, u"Kanal"_s, u"Canal"_s},
                    {u"ILL parameter"_s, u"ILL Parameter"_s, u"~ILL parameter"_s}}},
    .NumberOfFiles = {u"%d data files"_s, u"%d Datenfiles"_s, u"%d archivos de datos"_s},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .SourceGroupBox = {u"Source: External format"_s, u"Quelle: Externes Format"_s,
                       u"Fuente: Formato externo"_s},
    .DestGroupBox = {u"Destination: Tolvane format"_s, u"Ziel: Tolvane Format"_s,
                     u"Destino: Formato Tolvane"_s},
    .OptionsGroupBox = {u"Options"_s, u"Optionen"_s, u"Opciones"_s},
    .ActionGroupBox = {u"What to do"_s, u"Was tun"_s, u"Qué hacer"_s},
    .FilesGroupBox = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .SourceFilesBitBtn = {u"Data files"_s, u"Datenfiles"_s, u"Archivos de datos"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"Iniciar"_s},
    .WTLDrimDetectorLabel = {u"Detector size [cells]:"_s, u"Detektorgröße [Zellen]:"_s,
                             u"~Detector size [cells]:"_s},
    .WTLDrimChannelsLabel = {u"Time channels:"_s, u"Zeitkanäle:"_s, u"~Time channels:"_s},
    .WTLDrimOutputRunsLabel = {u"Output run numbers:"_s, u"Ausgabe-Runnummern:"_s,
                               u"~Output run numbers:"_s},
    .ILLD11D22IEEELabel = {u"Assign IEEE channels:"_s, u"IEEE Kanäle zuordnen:"_s,
                           u"~Assign IEEE channels:"_s},
    .ILLD11D22WaitLabel = {u"Wait for unzipping [s]:"_s, u"Beim Auspacken warten [s]:"_s,
                           u"~Wait for unzipping [s]:"_s},
    .ILLD11D22OutputRunsLabel = {u"Output run numbers:"_s, u"Ausgabe-Runnummern:"_s,
                                 u"~Output run numbers:"_s},
    .ILLD11D22SuggestionsLabel = {u"Suggestions:"_s, u"Vorschläge:"_s, u"Suggestions:"_s},
    .LLBPaxePaxySampleWindowLabel = {u"Sample-Window distance"_s, u"Probe-Fenster Abstand"_s,
                                     u"~Sample-Window distance"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", ImportTexts.InputTabSheet},
    {"OutputTabSheet", ImportTexts.OutputTabSheet},
    {"SourceGroupBox", ImportTexts.SourceGroupBox},
    {"DestGroupBox", ImportTexts.DestGroupBox},
    {"OptionsGroupBox", ImportTexts.OptionsGroupBox},
    {"ActionGroupBox", ImportTexts.ActionGroupBox},
    {"FilesGroupBox", ImportTexts.FilesGroupBox},
    {"SourceFilesBitBtn", ImportTexts.SourceFilesBitBtn},
    {"StartBitBtn", ImportTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
    {"WTLDrimDetectorLabel", ImportTexts.WTLDrimDetectorLabel},
    {"WTLDrimChannelsLabel", ImportTexts.WTLDrimChannelsLabel},
    {"WTLDrimOutputRunsLabel", ImportTexts.WTLDrimOutputRunsLabel},
    {"ILLD11D22IEEELabel", ImportTexts.ILLD11D22IEEELabel},
    {"ILLD11D22WaitLabel", ImportTexts.ILLD11D22WaitLabel},
    {"ILLD11D22OutputRunsLabel", ImportTexts.ILLD11D22OutputRunsLabel},
    {"ILLD11D22SuggestionsLabel", ImportTexts.ILLD11D22SuggestionsLabel},
    {"LLBPaxePaxySampleWindowLabel", ImportTexts.LLBPaxePaxySampleWindowLabel},
};
// clang-format on

const QString SuggestionCaption = u"3456-000"_s;
// The grid has this many rows below its header, and IEEESetting lists as many pointers. Raising
// the count without adding pointers there would leave null entries at the end of its array.
constexpr int IEEECount = 8;
// Upper limit of the waiting time in seconds, used for the range of the spin box and for clamping
// a stored value.
constexpr int WaitMaximum = 999;

// Turns an index from 0 to 7 into a reference to one of eight separate settings, so the same call
// serves for reading in ShowIEEEParameters and for writing in IEEEEditOnExit. An index outside the
// range is clamped: -1 gives the first setting, 8 the last.
std::int32_t& IEEESetting(int index) {
    std::int32_t* const settings[IEEECount] = {
        &GlobalSettings.ImportILLD11D22IEEE1, &GlobalSettings.ImportILLD11D22IEEE2,
        &GlobalSettings.ImportILLD11D22IEEE3, &GlobalSettings.ImportILLD11D22IEEE4,
        &GlobalSettings.ImportILLD11D22IEEE5, &GlobalSettings.ImportILLD11D22IEEE6,
        &GlobalSettings.ImportILLD11D22IEEE7, &GlobalSettings.ImportILLD11D22IEEE8};
    return *settings[std::clamp(index, 0, IEEECount - 1)];
}

} // namespace

// The order of the steps matters: widgets first, then the grid's items and its editor, then the
// connections. Language and source come last, because they write to the grid items, the lists and
// the option panels.
TImportForm::TImportForm(QWidget* parent)
    : TSubWindow1Form(ImportWindow, parent), ui(std::make_unique<Ui::TImportForm>()) {
    ui->setupUi(this);
    setObjectName(u"ImportForm"_s);
    // These public pointers are aliases of widgets that setupUi created. Their Qt parents own
    // them, so nothing here deletes them.
    SourceComboBox = ui->SourceComboBox;
    DestComboBox = ui->DestComboBox;
    SourceFilesListBox = ui->SourceFilesListBox;
    SourceFilesLabel = ui->SourceFilesLabel;
    SourceFilesBitBtn = ui->SourceFilesBitBtn;
    WTLDrimChannelsComboBox = ui->WTLDrimChannelsComboBox;
    WTLDrimDetectorComboBox = ui->WTLDrimDetectorComboBox;
    WTLDrimOutputRunsMemo = ui->WTLDrimOutputRunsMemo;
    WTLDrimOutputRunsLabel = ui->WTLDrimOutputRunsLabel;
    ILLD11D22IEEEStringGrid = ui->ILLD11D22IEEEStringGrid;
    ILLD11D22WaitEdit = ui->ILLD11D22WaitEdit;
    ILLD11D22OutputRunsMemo = ui->ILLD11D22OutputRunsMemo;
    ILLD11D22OutputRunsLabel = ui->ILLD11D22OutputRunsLabel;
    ILLD11D22OutputSuggestion1BitBtn = ui->ILLD11D22OutputSuggestion1BitBtn;
    LLBPaxePaxySampleWindowEdit = ui->LLBPaxePaxySampleWindowEdit;
    LLBPaxePaxySampleWindowLabel = ui->LLBPaxePaxySampleWindowLabel;
    WTLDrimOptionsPanel = ui->WTLDrimOptionsPanel;
    ILLD11D22OptionsPanel = ui->ILLD11D22OptionsPanel;
    LLBPaxePaxyOptionsPanel = ui->LLBPaxePaxyOptionsPanel;
    StartBitBtn = ui->StartBitBtn;
    PageControl = ui->PageControl;
    LogTextMemoFrame = ui->OutputTabSheet;
    DesignForeignWindowFrame(this, {LogTextMemoFrame, StartBitBtn});
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(LogTextMemoFrame);
    SourceFilesBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    // The IEEE table: a header row and a column of channel names, shown whole.
    for (int row = 0; row <= IEEECount; ++row) {
        ILLD11D22IEEEStringGrid->setRowHeight(row, 20);
        for (int column = 0; column < 2; ++column) {
            // Each cell gets an item now, because QTableWidget::item returns null for a cell
            // without one, and UpdateLanguage, ShowIEEEParameters and IEEEEditOnExit use the
            // result unchecked. The table takes ownership in setItem.
            auto* item = new QTableWidgetItem();
            item->setTextAlignment(Qt::AlignCenter);
            // The header row and the name column take the button colour to set them apart from the
            // values, which are the cells that can be edited.
            if (row == 0 || column == 0)
                item->setBackground(palette().button());
            ILLD11D22IEEEStringGrid->setItem(row, column, item);
        }
        if (row > 0)
            ILLD11D22IEEEStringGrid->item(row, 0)->setText(u"IEEE %1"_s.arg(row));
    }
    ILLD11D22IEEEStringGrid->setColumnWidth(0, 90);
    ILLD11D22IEEEStringGrid->setColumnWidth(1, 110);
    // The size is that of the contents plus a frame on both sides: 90 + 110 = 200 wide and 9 rows
    // of 20 = 180 high. A change of row height or column width has to be repeated here.
    ILLD11D22IEEEStringGrid->setFixedSize(90 + 110 + 2 * ILLD11D22IEEEStringGrid->frameWidth(),
                                          (IEEECount + 1) * 20 +
                                              2 * ILLD11D22IEEEStringGrid->frameWidth());
    // The cell editor lies on the table and follows it in the tab order.
    ILLD11D22IEEEEdit = new QLineEdit(ILLD11D22IEEEStringGrid->viewport());
    ILLD11D22IEEEEdit->setAlignment(Qt::AlignCenter);
    ILLD11D22IEEEEdit->hide();
    QWidget::setTabOrder(ILLD11D22IEEEStringGrid, ILLD11D22IEEEEdit);
    BindNumericEdit(ILLD11D22IEEEEdit, InputKindCount, [this] { return IEEEEditOnExit(); });
    // The range is set before valueChanged is connected. A start value outside it would be
    // corrected with a signal, and a connected handler would then overwrite the stored waiting
    // time.
    ILLD11D22WaitEdit->setRange(1, WaitMaximum);

    // The filter sees a key press before the memo does, which lets eventFilter drop it.
    for (QPlainTextEdit* memo : {WTLDrimOutputRunsMemo, ILLD11D22OutputRunsMemo})
        memo->installEventFilter(this);

    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so refilling
    // the lists from code does not run these handlers.
    connect(SourceComboBox, &QComboBox::activated, this, &TImportForm::SourceComboBoxOnChange);
    connect(DestComboBox, &QComboBox::activated, this, [this](int index) {
        // The row of the list is the index into ApplicableDestTypes. SourceComboBoxOnChange fills
        // both with one entry, and the test also covers the index -1 of an empty selection.
        if (index >= 0 && index < static_cast<int>(ApplicableDestTypes.size()))
            DestType = ApplicableDestTypes[static_cast<std::size_t>(index)];
    });
    // The row is the exponent of the channel count: row 0 stores 1, row 5 stores 32 and row 9
    // stores 512. WTLDrimChannelsIndex is the way back.
    connect(WTLDrimChannelsComboBox, &QComboBox::activated, this,
            [](int index) { GlobalSettings.ImportWTLDrimChannels = 1 << std::clamp(index, 0, 9); });
    connect(WTLDrimDetectorComboBox, &QComboBox::activated, this, [](int index) {
        // The cast relies on the rows 16, 32, 64 having the same order as the values 0, 1, 2 of
        // the enumeration. FillOptionLists selects the row by the same rule.
        GlobalSettings.ImportWTLDrimDetector =
            static_cast<TImportWTLDrimDetector>(std::clamp(index, 0, 2));
    });
    connect(ILLD11D22WaitEdit, &QSpinBox::valueChanged, this,
            [](int seconds) { GlobalSettings.ImportILLD11D22Wait = seconds; });
    connect(ILLD11D22IEEEStringGrid, &QTableWidget::cellClicked, this,
            &TImportForm::IEEEGridOnSelect);
    BindNumericEdit(LLBPaxePaxySampleWindowEdit, LLBPaxePaxySampleWindowLabel,
                    InputKindFloatNotNegative, TitlePrefix, ResultNotFloatNumber, [this] {
                        // The text becomes the setting and is then printed again from it, so the
                        // field shows the number in the form that FormatItemValue gives it.
                        GlobalSettings.ImportLLBPaxePaxySampleWindow =
                            StrToFloatOrUndefined(LLBPaxePaxySampleWindowEdit->text());
                        LLBPaxePaxySampleWindowEdit->setText(
                            FormatItemValue(SetupSD, GlobalSettings.ImportLLBPaxePaxySampleWindow));
                    });
    connect(SourceFilesBitBtn, &QPushButton::clicked, this, &TImportForm::SourceFilesBitBtnOnClick);
    connect(ILLD11D22OutputSuggestion1BitBtn, &QPushButton::clicked, this,
            &TImportForm::SuggestionBitBtnOnClick);
    connect(StartBitBtn, &QPushButton::clicked, this, &TImportForm::StartBitBtnOnClick);

    // This is a public member so that a caller can put another chooser in its place; an empty
    // function makes the file button do nothing.
    ChooseFiles = ChooseForeignFiles;

    // This has to precede the next call, since it fills the source list in which that call selects
    // a row, and sets NumberOfFilesText, which LoadExtDataSet formats.
    TImportForm::UpdateLanguage();
    // ListedSource has no value yet, so this first call also runs LoadExtDataSet with no files,
    // which sets the count to 0 and disables Start.
    SourceComboBoxOnChange(GlobalSettings.ImportSource);
    RemeasureComboBoxes(this);
    PageControl->setCurrentIndex(0);
}

// Defined here because the unique_ptr needs the complete Ui::TImportForm to delete it, and the
// header has just a forward declaration.
TImportForm::~TImportForm() = default;

// Brings the widgets back in line with GlobalSettings, which may have changed while the window was
// hidden. The chosen files and run lines survive as long as the stored source is still the one in
// ListedSource.
void TImportForm::ToolWindowOnShow() {
    LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    PageControl->setCurrentIndex(0);
    StartBitBtn->setEnabled(SourceFilesListBox->count() > 0);
    SourceComboBoxOnChange(GlobalSettings.ImportSource);
    {
        // With signals blocked the handler does not run, so the clamped value is written back by
        // hand below: a stored 0 becomes 1, and 5000 becomes 999.
        const QSignalBlocker blocker(ILLD11D22WaitEdit);
        ILLD11D22WaitEdit->setValue(std::clamp(GlobalSettings.ImportILLD11D22Wait, 1, WaitMaximum));
    }
    GlobalSettings.ImportILLD11D22Wait = ILLD11D22WaitEdit->value();
    ShowIEEEParameters();
    LLBPaxePaxySampleWindowEdit->setText(
        FormatItemValue(SetupSD, GlobalSettings.ImportLLBPaxePaxySampleWindow));
    HideGridEditor(ILLD11D22IEEEStringGrid, ILLD11D22IEEEEdit);
}

// The row number equals the value of TImportSource, which is why SourceComboBoxOnChange can cast a
// row to a source. Clearing the list loses the selection, so it is restored from the settings.
void TImportForm::FillSourceComboBox() {
    const QSignalBlocker blocker(SourceComboBox);
    SourceComboBox->clear();
    for (int source = 0; source < ImportSourceCount; ++source)
        SourceComboBox->addItem(ImportSourceRecord(static_cast<TImportSource>(source)).Caption);
    SourceComboBox->setCurrentIndex(GlobalSettings.ImportSource);
}

// Rebuilds the ten channel counts from 1 to 512 and the three detector sizes. The selections come
// from the settings and not from the old rows, so a change of language keeps them.
void TImportForm::FillOptionLists() {
    {
        const QSignalBlocker blocker(WTLDrimChannelsComboBox);
        WTLDrimChannelsComboBox->clear();
        for (int power = 0; power <= 9; ++power)
            WTLDrimChannelsComboBox->addItem(QString::number(1 << power));
        // The setting holds the count itself, not the row: 64 channels select row 6.
        WTLDrimChannelsComboBox->setCurrentIndex(
            WTLDrimChannelsIndex(GlobalSettings.ImportWTLDrimChannels));
    }
    const QSignalBlocker blocker(WTLDrimDetectorComboBox);
    WTLDrimDetectorComboBox->clear();
    for (const TImportWTLDrimDetector detector :
         {ImportWTLDrimDetector16, ImportWTLDrimDetector32, ImportWTLDrimDetector64})
        WTLDrimDetectorComboBox->addItem(QString::number(WTLDrimDetectorSize(detector)));
    WTLDrimDetectorComboBox->setCurrentIndex(GlobalSettings.ImportWTLDrimDetector);
}

// Rewrites the texts of the window in the current language. It may run at a time when files are
// listed, because it prints their number again and leaves the list and the run memos alone.
void TImportForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ImportTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    // The tab texts belong to the tab widget, not to the pages, and are set separately. This needs
    // the input and output pages to remain the first two entries of Captions.
    PageControl->setTabText(0, LanguageTextOf(Captions[0].Text, language));
    PageControl->setTabText(1, LanguageTextOf(Captions[1].Text, language));
    FillSourceComboBox();
    FillOptionLists();
    ILLD11D22OutputSuggestion1BitBtn->setText(SuggestionCaption);
    for (int column = 0; column < 2; ++column)
        ILLD11D22IEEEStringGrid->item(0, column)->setText(
            LanguageTextOf(ImportTexts.GridHeader[column], language));
    // Kept as a member because LoadExtDataSet prints the number of files again after each new
    // choice.
    NumberOfFilesText = LanguageTextOf(ImportTexts.NumberOfFiles, language);
    SourceFilesLabel->setText(
        FormatText(NumberOfFilesText, {QString::number(SourceFilesListBox->count())}));
    LogTextMemoFrame->UpdateLanguage(language);
}

// Runs on a choice by the user, from the constructor and on showing the window. While an operation
// runs the choice is refused, and the list goes back to the stored source, so that window and
// settings keep agreeing.
void TImportForm::SourceComboBoxOnChange(int AIndex) {
    if (RefuseWhileOperationRuns()) {
        const QSignalBlocker blocker(SourceComboBox);
        SourceComboBox->setCurrentIndex(GlobalSettings.ImportSource);
        return;
    }
    const auto source = static_cast<TImportSource>(std::clamp(AIndex, 0, ImportSourceCount - 1));
    // Must be stored before LoadExtDataSet is called, which takes the panel from this setting and
    // not from a parameter.
    GlobalSettings.ImportSource = source;
    {
        const QSignalBlocker blocker(SourceComboBox);
        SourceComboBox->setCurrentIndex(source);
    }
    const TImportSourceRecord& record = ImportSourceRecord(source);
    // Showing the window again runs this with the same source: its lists are kept.
    if (ListedSource != source)
        LoadExtDataSet({});
    ListedSource = source;
    DestComboBox->clear();
    DestComboBox->addItem(record.DestCaption);
    DestComboBox->setCurrentIndex(0);
    // LoadExtDataSet above still ran with the previous SourceType, which makes no difference for
    // an empty list. A call that passes file names has to come after this line.
    SourceType = record.SourceType;
    ApplicableDestTypes = {record.DestType};
    DestType = record.DestType;
    // At most one of the three panels is visible; a source with ImportPanelNone hides them all.
    WTLDrimOptionsPanel->setVisible(record.Panel == ImportPanelWTLDrim);
    ILLD11D22OptionsPanel->setVisible(record.Panel == ImportPanelILL);
    LLBPaxePaxyOptionsPanel->setVisible(record.Panel == ImportPanelLLB);
}

// Returns the names in list order. The run lines and the import itself pair file and run by this
// position.
QStringList TImportForm::ListedFiles() const {
    QStringList names;
    for (int row = 0; row < SourceFilesListBox->count(); ++row)
        names << SourceFilesListBox->item(row)->text();
    return names;
}

// Splits the memo into lines and keeps empty ones. "1\n2\n" gives two lines, while "1\n2\n\n"
// gives three, the last of them empty, which ImportRunLinesValid then refuses. An empty memo gives
// no lines rather than one empty line.
QStringList TImportForm::MemoLines(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    // A line break after the last line opens no line of its own.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// Replaces the earlier choice instead of adding to it. An empty list is valid and resets the file
// count, the run memos and the Start button.
void TImportForm::LoadExtDataSet(const QStringList& AFileNames) {
    const TBusyScope busy;
    SourceFilesListBox->clear();
    const TImportPanel panel = ImportSourceRecord(GlobalSettings.ImportSource).Panel;
    // Both memos are cleared, also the one of a hidden panel, so that no run lines of an earlier
    // source remain.
    for (QPlainTextEdit* memo : {WTLDrimOutputRunsMemo, ILLD11D22OutputRunsMemo})
        memo->clear();
    // The marks judged the run lines just removed.
    MarkControlValid(WTLDrimOutputRunsLabel);
    MarkControlValid(ILLD11D22OutputRunsLabel);
    SourceFilesListBox->addItems(AFileNames);
    if (panel == ImportPanelWTLDrim || panel == ImportPanelILL) {
        QPlainTextEdit* memo =
            panel == ImportPanelWTLDrim ? WTLDrimOutputRunsMemo : ILLD11D22OutputRunsMemo;
        // Run lines typed by hand for an earlier choice are lost here; the new ones come from the
        // file names.
        memo->setPlainText(ImportRunLines(ListedFiles(), SourceType).join(u'\n'));
    }
    // Suggestions are made for the ILL sources and need at least one name to work from.
    ILLD11D22OutputSuggestion1BitBtn->setEnabled(panel == ImportPanelILL && !AFileNames.isEmpty());
    SourceFilesLabel->setText(
        FormatText(NumberOfFilesText, {QString::number(SourceFilesListBox->count())}));
    StartBitBtn->setEnabled(SourceFilesListBox->count() > 0);
}

void TImportForm::SourceFilesBitBtnOnClick() {
    if (RefuseWhileOperationRuns() || !ChooseFiles)
        return;
    // No value means the user cancelled and the lists stay as they are. A value holding an empty
    // list is a choice as well and clears them.
    if (const std::optional<QStringList> chosen = ChooseFiles(ListedFiles(), SourceType))
        LoadExtDataSet(*chosen);
}

// Overwrites the whole run memo, including lines edited by hand, with one suggestion per file. A
// name that yields no suggestion gets "000", which the check at Start refuses because a run has to
// be at least 1.
void TImportForm::SuggestionBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    ILLD11D22OutputRunsMemo->setPlainText(ILLRunSuggestions(ListedFiles(), SourceType).join(u'\n'));
    MarkControlValid(ILLD11D22OutputRunsLabel);
}

// Row 0 is the header, so the setting with index 0 is shown in row 1 and the one with index 7 in
// row 8.
void TImportForm::ShowIEEEParameters() {
    for (int index = 0; index < IEEECount; ++index)
        ILLD11D22IEEEStringGrid->item(index + 1, 1)->setText(QString::number(IEEESetting(index)));
}

// Opens the editor over a value cell. A click on the header row or the name column puts the editor
// away and leaves no cell selected.
void TImportForm::IEEEGridOnSelect(int row, int column) {
    if (column == 1 && row >= 1 && row <= IEEECount) {
        PlaceControlOnGridCell(ILLD11D22IEEEEdit, ILLD11D22IEEEStringGrid, column, row);
        // IEEEEditOnExit reads this property to learn which cell and setting the number belongs
        // to.
        ILLD11D22IEEEEdit->setProperty("row", row);
        return;
    }
    HideGridEditor(ILLD11D22IEEEStringGrid, ILLD11D22IEEEEdit);
    ILLD11D22IEEEStringGrid->clearSelection();
}

// Takes the number from the editor into the cell and the setting. A rejected text returns false
// before either is touched and leaves the editor open.
bool TImportForm::IEEEEditOnExit() {
    // A hidden editor has nothing to store. If hiding it further down sets off another call, that
    // call ends here.
    if (!ILLD11D22IEEEEdit->isVisible())
        return true;
    if (CheckEditValueDefaultWithMessage(ILLD11D22IEEEEdit, nullptr, InputKindCount, TitlePrefix,
                                         ResultNotIntegerNumber, GlobalSettings.Language))
        return false;
    // The property holds the grid row, which is one more than the index of the setting: row 3
    // writes IEEESetting(2).
    const int row = ILLD11D22IEEEEdit->property("row").toInt();
    const std::int32_t value = StrToIntOrUndefined(ILLD11D22IEEEEdit->text().trimmed());
    ILLD11D22IEEEStringGrid->item(row, 1)->setText(QString::number(value));
    HideGridEditor(ILLD11D22IEEEStringGrid, ILLD11D22IEEEEdit);
    IEEESetting(row - 1) = value;
    return true;
}

// Returning true swallows the key; returning false lets the memo handle it. Other events and other
// objects go to the base class.
bool TImportForm::eventFilter(QObject* watched, QEvent* event) {
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo == nullptr || event->type() != QEvent::KeyPress)
        return TSubWindow1Form::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    QLabel* label =
        memo == WTLDrimOutputRunsMemo ? WTLDrimOutputRunsLabel : ILLD11D22OutputRunsLabel;
    // The list holds one line per file.
    if (RunsMemoKeyDropped(memo, *key, SourceFilesListBox->count()))
        return true;
    // A key that gets through may change the list, so the error mark goes now and the next Start
    // judges the lines again.
    MarkControlValid(label);
    return false;
}

// Collects the input, has it checked, and runs the import within this call. A refused check
// returns before the output page is opened, so the user stays with the marked fields.
void TImportForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    HideGridEditor(ILLD11D22IEEEStringGrid, ILLD11D22IEEEEdit);
    TImportRunInput input;
    input.Source = GlobalSettings.ImportSource;
    input.FileNames = ListedFiles();
    const TImportPanel panel = ImportSourceRecord(input.Source).Panel;
    // For a panel without a run list this picks the ILL memo, but CheckImportInput ignores the run
    // lines of such a source.
    QPlainTextEdit* memo =
        panel == ImportPanelWTLDrim ? WTLDrimOutputRunsMemo : ILLD11D22OutputRunsMemo;
    input.RunLines = MemoLines(memo);
    input.WTLDrimChannels = GlobalSettings.ImportWTLDrimChannels;
    // The text of the row is the size itself, so "32" becomes 32 without going through the
    // enumeration.
    input.WTLDrimDetectorSize = WTLDrimDetectorComboBox->currentText().toInt();
    // Passed as text, because CheckImportInput converts it and leaves the number in
    // check.SampleWindow, which RunImport receives below.
    input.SampleWindowText = LLBPaxePaxySampleWindowEdit->text();
    input.ILLD11D22 = ILLD11D22OptionsFromSettings(GlobalSettings);
    TImportInputCheck check;
    const bool canStart = ImportCanStart(input, check, [&](const TImportInputCheck& found) {
        // MarkControlInvalid needs a counter to work on. The number shown to the user is
        // check.Errors, so this one is dropped.
        int errors = 0;
        QLabel* runsLabel =
            panel == ImportPanelWTLDrim ? WTLDrimOutputRunsLabel : ILLD11D22OutputRunsLabel;
        if (found.RunLinesInvalid)
            MarkControlInvalid(runsLabel, errors);
        else
            MarkControlValid(runsLabel);
        if (found.SampleWindowInvalid)
            MarkControlInvalid(LLBPaxePaxySampleWindowLabel, errors);
        else
            MarkControlValid(LLBPaxePaxySampleWindowLabel);
    });
    if (!canStart)
        return;
    // Lives until the function returns and so covers the whole of RunImport. It is taken after the
    // checks, when nothing can end the function early.
    const TOperationGuard running;
    PageControl->setCurrentIndex(1);
    RunImport(input, check.SampleWindow, *LogTextMemoFrame);
}
