/*
 * Runs the export window, turning its controls into the arguments of RunExport. Choosing a source
 * stores it in GlobalSettings, empties a file list that was read for another source and refills
 * the destination box, whose selection then sets DestType. Files arrive through LoadDataSet, which
 * reads them as the current SourceType, and Start passes the listed names to the run. Source,
 * naming type and language live in the shared settings, so the controls are set from them again at
 * each show. While a run goes on, source changes, list changes and a second start are refused.
 */
#include "accessories/Export.h"

#include "accessories/ForeignWindow.h"
#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/Reporting.h"
#include "ui_Export.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

const TExportTexts ExportTexts = {
    .WindowTitle = {u"All data files: Export to other formats"_s,
                    u"Alle Datenfiles: In andere Formate exportieren"_s,
                    u"Todos los archivos: exportar a otros formatos"_s},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"Entrada"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"Salida"_s},
    .SourceGroupBox = {u"Source: Tolvane format"_s, u"Quelle: Tolvane Format"_s,
                       u"Fuente: Formato Tolvane"_s},
    .DestGroupBox = {u"Destination: External format"_s, u"Ziel: Externes Format"_s,
                     u"Destino: Formato externo"_s},
    .OptionsGroupBox = {u"Options"_s, u"Optionen"_s, u"Opciones"_s},
    .ActionGroupBox = {u"What to do"_s, u"Was tun"_s, u"Qué hacer"_s},
    .DatNameLabel = {u"Output file name:"_s, u"Dateiname für Ausgabe:"_s, u"~Output file name:"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"Iniciar"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", ExportTexts.InputTabSheet},
    {"OutputTabSheet", ExportTexts.OutputTabSheet},
    {"SourceGroupBox", ExportTexts.SourceGroupBox},
    {"DestGroupBox", ExportTexts.DestGroupBox},
    {"OptionsGroupBox", ExportTexts.OptionsGroupBox},
    {"ActionGroupBox", ExportTexts.ActionGroupBox},
    {"DatNameLabel", ExportTexts.DatNameLabel},
    {"StartBitBtn", ExportTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};
// clang-format on

} // namespace

// The order of the steps matters: setupUi creates the widgets that the member pointers then take
// over, and the boxes must be filled before a source can be selected in them.
TExportForm::TExportForm(QWidget* parent)
    : TSubWindow1Form(ExportWindow, parent), ui(std::make_unique<Ui::TExportForm>()) {
    ui->setupUi(this);
    setObjectName(u"ExportForm"_s);
    SourceComboBox = ui->SourceComboBox;
    DestComboBox = ui->DestComboBox;
    SourceFileNamesListFrame = ui->SourceFileNamesListFrame;
    DatOptionsPanel = ui->DatOptionsPanel;
    DatName1RadioButton = ui->DatName1RadioButton;
    DatName2RadioButton = ui->DatName2RadioButton;
    StartBitBtn = ui->StartBitBtn;
    PageControl = ui->PageControl;
    LogTextMemoFrame = ui->OutputTabSheet;
    SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    DesignForeignWindowFrame(this, {LogTextMemoFrame, StartBitBtn});
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(LogTextMemoFrame);

    // The activated signal comes only from a choice by the user. Selecting an index in code does
    // not raise it, which is why the code calls both handlers directly where it needs them.
    connect(SourceComboBox, &QComboBox::activated, this, &TExportForm::SourceComboBoxOnChange);
    connect(DestComboBox, &QComboBox::activated, this, &TExportForm::DestComboBoxOnChange);
    // The clicked signal is not raised by setChecked, so ToolWindowOnShow can set the buttons from
    // the settings without writing the settings back.
    connect(DatName1RadioButton, &QRadioButton::clicked, this,
            [] { GlobalSettings.ExportDatOutputFileNameType = 1; });
    connect(DatName2RadioButton, &QRadioButton::clicked, this,
            [] { GlobalSettings.ExportDatOutputFileNameType = 2; });
    connect(SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this, [this] {
        if (RefuseWhileOperationRuns())
            return;
        ConnectDataManager(NoReduction, UndefinedInteger, UndefinedInteger);
    });
    connect(StartBitBtn, &QPushButton::clicked, this, &TExportForm::StartBitBtnOnClick);

    TExportForm::UpdateLanguage();
    // ListedSource has no value yet, so this first call takes the path that empties the list and
    // disables Start.
    SourceComboBoxOnChange(GlobalSettings.ExportSource);
    RemeasureComboBoxes(this);
    PageControl->setCurrentIndex(0);
}

// Defined here because the header only forward-declares Ui::TExportForm, and the unique_ptr needs
// the complete type to delete it.
TExportForm::~TExportForm() = default;

void TExportForm::ToolWindowOnShow() {
    LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    PageControl->setCurrentIndex(0);
    // The list kept from the last show decides first. The next call may still empty it, and
    // disable Start again, if the stored source is no longer the listed one.
    StartBitBtn->setEnabled(!SourceFileNamesListFrame->EntryFileNames().empty());
    SourceComboBoxOnChange(GlobalSettings.ExportSource);
    // Every stored value except 2 selects the first button, so exactly one of the two calls passes
    // true even for an unexpected setting.
    DatName1RadioButton->setChecked(GlobalSettings.ExportDatOutputFileNameType != 2);
    DatName2RadioButton->setChecked(GlobalSettings.ExportDatOutputFileNameType == 2);
}

// Item positions equal the TExportSource values, which SourceComboBoxOnChange relies on when it
// casts an index back to a source. Clearing the box loses the selection, so the stored one is set
// again at the end.
void TExportForm::FillSourceComboBox() {
    const QSignalBlocker blocker(SourceComboBox);
    SourceComboBox->clear();
    for (int source = 0; source < ExportSourceCount; ++source)
        SourceComboBox->addItem(ExportSourceRecord(static_cast<TExportSource>(source)).Caption);
    SourceComboBox->setCurrentIndex(GlobalSettings.ExportSource);
}

void TExportForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ExportTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    // The tab titles belong to the tab widget, so they are set by page index. This needs the input
    // and output entries to stay first and second in Captions.
    PageControl->setTabText(0, LanguageTextOf(Captions[0].Text, language));
    PageControl->setTabText(1, LanguageTextOf(Captions[1].Text, language));
    FillSourceComboBox();
    SourceFileNamesListFrame->UpdateLanguage(language);
    LogTextMemoFrame->UpdateLanguage(language);
}

void TExportForm::SourceComboBoxOnChange(int AIndex) {
    // The box already shows the new item when the handler is called, so a refusal must put the
    // stored source back. Otherwise the box and the settings would disagree.
    if (RefuseWhileOperationRuns()) {
        const QSignalBlocker blocker(SourceComboBox);
        SourceComboBox->setCurrentIndex(GlobalSettings.ExportSource);
        return;
    }
    // An index outside the table is pulled to the nearest end: -1 gives the first source,
    // ExportSourceCount gives the last.
    const auto source = static_cast<TExportSource>(std::clamp(AIndex, 0, ExportSourceCount - 1));
    GlobalSettings.ExportSource = source;
    {
        const QSignalBlocker blocker(SourceComboBox);
        SourceComboBox->setCurrentIndex(source);
    }
    const TExportSourceRecord& record = ExportSourceRecord(source);
    SourceType = record.SourceType;
    // Showing the window again runs this with the same source: its list is kept.
    if (ListedSource != source)
        std::ignore = LoadDataSet({}, TDataSetRole()); // an empty list: nothing to refuse
    ListedSource = source;
    // Runs parallel to the items of the destination box: item i stands for ApplicableDestTypes[i].
    // Both must be rebuilt together.
    ApplicableDestTypes = record.DestTypes;
    {
        const QSignalBlocker blocker(DestComboBox);
        DestComboBox->clear();
        for (const TFileType dest : ApplicableDestTypes)
            DestComboBox->addItem(ExportDestCaption(dest));
        DestComboBox->setCurrentIndex(0);
    }
    // Applies the first destination to DestType and the options panel. Since each show passes
    // through here, the destination goes back to the first one whenever the window is shown again.
    DestComboBoxOnChange(0);
}

void TExportForm::DestComboBoxOnChange(int AIndex) {
    // Covers the -1 of an empty box as well; DestType and the panel then stay as they were.
    if (AIndex < 0 || AIndex >= static_cast<int>(ApplicableDestTypes.size()))
        return;
    DestType = ApplicableDestTypes[static_cast<std::size_t>(AIndex)];
    DatOptionsPanel->setVisible(ExportDestIsDAT(DestType));
}

std::optional<TDataFileNames> TExportForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    return SourceFileNamesListFrame->EntryFileNames();
}

// Replaces the whole list rather than adding to it. An empty AFileNames clears the list and still
// returns ResultNotOK, a result the source change ignores.
TResultCode TExportForm::LoadDataSet(const TDataFileNames& AFileNames,
                                     const TDataSetRole& /*role*/) {
    // Only this window's own export reads the list; another operation (the data manager's
    // Apply, which calls this) does not keep the files out.
    if (ExportRunning) {
        QApplication::beep();
        return ResultNotOK;
    }
    const TBusyScope busy;
    TDataFileNames loaded;
    const TResultCode result =
        AFileNames.empty() ? ResultNotOK : LoadHeaderList(AFileNames, loaded, SourceType);
    SourceFileNamesListFrame->ClearEntries();
    SourceFileNamesListFrame->AddDataEntries(loaded);
    // Follows what was read, not the result: when loaded holds files although the result is not
    // OK, they are listed and can be exported.
    StartBitBtn->setEnabled(!loaded.empty());
    return result;
}

void TExportForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    const TDataFileNames fileNames = SourceFileNamesListFrame->EntryFileNames();
    // The empty list is tested first, so the detector message of ExportCanStart appears only when
    // there is something to export.
    if (fileNames.empty() || !ExportCanStart(DestType))
        return;
    const TOperationGuard running;
    ExportRunning = true;
    // Resets the flag on every way out, an exception included. Were it left true, LoadDataSet
    // would refuse every later list.
    const auto runEnded = qScopeGuard([this] { ExportRunning = false; });
    PageControl->setCurrentIndex(1);
    RunExport(fileNames, GlobalSettings.ExportSource, DestType,
              GlobalSettings.ExportDatOutputFileNameType, *LogTextMemoFrame);
}
