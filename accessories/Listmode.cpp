/*
 * Lets the user set up and start an import of listmode files as anisotropic data files. Most
 * choices are written to GlobalSettings at once by handlers that also serve to show stored
 * settings, while the channel widths live in Channels and the trigger value in TriggerPeriod.
 * Start gathers settings, texts and run lines into one input, has it checked, marks wrong entries,
 * asks about existing files and then runs the import under an operation guard. Handlers that
 * change the run's inputs first ask whether an operation is running and, if so, put the old state
 * back. The constructor has to create the controls, connect them and fill the combo boxes, in that
 * order, before settings can be shown.
 */
#include "accessories/Listmode.h"

#include "accessories/ForeignWindow.h"
#include "accessories/ImportRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_Listmode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Each entry holds the English text, the German text and a third one marked with "~";
// LanguageTextOf picks one by the language. Designated initialisers must stay in the order in
// which the struct declares its members. The "%d" of Counter and FirstTrigger is filled in by
// FillComboBoxes, so a translation has to keep it.
const TListmodeTexts ListmodeTexts = {
    .WindowTitle = {u"Anisotropic data files: Import from listmode"_s,
                    u"Anisotrope Datenfiles: Von Listmode importieren"_s,
                    u"~Anisotropic data files: Import from listmode"_s},
    .GridHeader = {{{u"No. \"n\""_s, u"Nr. \"n\""_s, u"~No. \"n\""_s},
                    {u"Start [s]"_s, u"Start [s]"_s, u"~Start [s]"_s},
                    {u"T(n) [s]"_s, u"T(n) [s]"_s, u"~T(n) [s]"_s}}},
    .None = {u"None"_s, u"Keiner"_s, u"~None"_s},
    .Counter = {u"Counter %d"_s, u"Zähler %d"_s, u"~Counter %d"_s},
    .Frequency = {u"Frequency"_s, u"Frequenz"_s, u"~Frequency"_s},
    .Period = {u"Period"_s, u"Periode"_s, u"~Period"_s},
    .FileStart = {u"Beginning of file"_s, u"Beginn des Files"_s, u"~Beginning of file"_s},
    .FirstTrigger = {u"First trigger on Counter %d"_s, u"Erster Trigger auf Zähler %d"_s,
                     u"~First trigger on Counter %d"_s},
    .Fast = {u"Fast (Gate < 131.072 ms)"_s, u"Schnell (Gate < 131.072 ms)"_s,
             u"~Fast (Gate < 131.072 ms)"_s},
    .Slow = {u"Slow (Trigger > 1 event)"_s, u"Langsam (Trigger > 1 Ereignis)"_s,
             u"~Slow (Trigger > 1 event)"_s},
    .StaticFile = {u"Static file"_s, u"Statisches File"_s, u"~Static file"_s},
    .ThisValue = {u"This value"_s, u"Dieser Wert"_s, u"~This value"_s},
    .AUnit = {{{u"s -  For each channel"_s, u"s -  Für jeden Kanal"_s, u"~s -  For each channel"_s},
               {u"s -  Split to \"Number\""_s, u"s -  Aufteilen auf \"Anzahl\""_s,
                u"~s -  Split to \"Number\""_s},
               {u"Hz - Split to \"Number\""_s, u"Hz - Aufteilen auf \"Anzahl\""_s,
                u"~Hz - Split to \"Number\""_s}}},
    .InputTabSheet = {u"Input"_s, u"Eingabe"_s, u"~Input"_s},
    .OutputTabSheet = {u"Output"_s, u"Ausgabe"_s, u"~Output"_s},
    .SourceGroupBox = {u"Source"_s, u"Quelle"_s, u"~Source"_s},
    .ChannelsGroupBox = {u"Time channels"_s, u"Zeitkanäle"_s, u"~Time channels"_s},
    .TriggerGroupBox = {u"Trigger"_s, u"Trigger"_s, u"~Trigger"_s},
    .RangeGroupBox = {u"Range"_s, u"Bereich"_s, u"~Range"_s},
    .MonitorGroupBox = {u"Monitor"_s, u"Monitor"_s, u"~Monitor"_s},
    .StatisticsGroupBox = {u"Statistics"_s, u"Statistik"_s, u"~Statistics"_s},
    .OutputGroupBox = {u"Output"_s, u"Ausgabe"_s, u"~Output"_s},
    .OptionsGroupBox = {u"Options"_s, u"Optionen"_s, u"~Options"_s},
    .ActionGroupBox = {u"What to do"_s, u"Was tun"_s, u"~What to do"_s},
    .StartBitBtn = {u"Start"_s, u"Start"_s, u"~Start"_s},
    .ChannelsNumberLabel = {u"Number:"_s, u"Anzahl:"_s, u"~Number:"_s},
    .ChannelsWidthLabel = {u"Width [s]:"_s, u"Breite [s]:"_s, u"~Width [s]:"_s},
    .TriggerValueLabel = {u"Value:"_s, u"Wert:"_s, u"~Value:"_s},
    .TriggerStartLabel = {u"Start:"_s, u"Start:"_s, u"~Start:"_s},
    .RangeAllRadioButton = {u"All"_s, u"Alle"_s, u"~All"_s},
    .RangeTimeRadioButton = {u"Time"_s, u"Zeit"_s, u"~Time"_s},
    .RangeTriggersRadioButton = {u"Triggers"_s, u"Trigger"_s, u"~Triggers"_s},
    .RangeTimeToLabel = {u"to"_s, u"bis"_s, u"~to"_s},
    .RangeTriggersToLabel = {u"to"_s, u"bis"_s, u"~to"_s},
    .Monitor1Label = {u"Moni1:"_s, u"Moni1:"_s, u"~Moni1:"_s},
    .Monitor2Label = {u"Moni2:"_s, u"Moni2:"_s, u"~Moni2:"_s},
    .Monitor1AverageLabel = {u"Average over time channels"_s, u"Mittelwert über Zeitkanäle"_s,
                             u"~Average over time channels"_s},
    .Monitor2AverageLabel = {u"Average over time channels"_s, u"Mittelwert über Zeitkanäle"_s,
                             u"~Average over time channels"_s},
    .StatisticsHistogramCheckBox =
        {u"Create histogram file of  time distances between events"_s,
         u"Histogrammfile der Zeitabstände zwischen Ereignissen erzeugen"_s,
         u"~Create histogram file of  time distances between events"_s},
    .StatisticsHistogramMinimumLabel = {u"Minimum [Ticks]:"_s, u"Minimum [Ticks]:"_s,
                                        u"~Minimum [Ticks]:"_s},
    .StatisticsHistogramMaximumLabel = {u"Maximum [Ticks]:"_s, u"Maximum [Ticks]:"_s,
                                        u"~Maximum [Ticks]:"_s},
    .StatisticsHistogramStepwidthLabel = {u"Stepwidth [Ticks]:"_s, u"Schrittweite [Ticks]:"_s,
                                          u"~Stepwidth [Ticks]:"_s},
    .StatisticsCellCheckBox = {u"Calculate statistics only for 1 cell per tube"_s,
                               u"Statistik nur für 1 Zelle pro Rohr berechnen"_s,
                               u"~Calculate statistics only for 1 cell per tube"_s},
    .StatisticsCellLabel = {u"Cell [0..111]:"_s, u"Zelle [0..111]:"_s, u"~Cell [0..111]:"_s},
    .WTLMesydaq1TriggersLabel = {u"Total triggers in file:"_s, u"Trigger im File gesamt:"_s,
                                 u"~Total triggers in file:"_s},
    .WTLMesydaq1PresetLabel = {u"Preset of file [s]:"_s, u"Vorwahl des Files [s]:"_s,
                               u"~Preset of file [s]:"_s},
    .WTLMesydaq1ClockLabel = {u"Clock error correction:"_s, u"Uhrfehlerkorrektur:"_s,
                              u"~Clock error correction:"_s},
    .WTLMesydaq1RepairCheckBox = {u"Repair defective wires"_s, u"Defekte Drähte reparieren"_s,
                                  u"~Repair defective wires"_s},
    .WTLMesydaq2SortCheckBox = {u"Sort content by time during reading"_s,
                                u"Inhalt beim Lesen nach Zeit sortieren"_s,
                                u"~Sort content by time during reading"_s},
    .WTLMesydaq2ThresholdCheckBox = {u"Increase threshold to suppress Gammas"_s,
                                     u"Schwelle erhöhen, um Gammas zu unterdrücken"_s,
                                     u"~Increase threshold to suppress Gammas"_s},
    .WTLMesydaq2ThresholdLabel = {u"Amplitude threshold [a.u.]:"_s, u"Amplitudenschwelle [w.E.]:"_s,
                                  u"~Amplitude threshold [a.u.]:"_s},
    .OutputIndividualRadioButton = {u"Process individual data files"_s,
                                    u"Datenfiles einzeln verarbeiten"_s,
                                    u"~Process individual data files"_s},
    .OutputAddRadioButton = {u"Add data files"_s, u"Datenfiles addieren"_s, u"~Add data files"_s},
    .OutputRunsLabel = {u"Output run numbers:"_s, u"Ausgabe-Runnummern:"_s,
                        u"~Output run numbers:"_s},
    .TransferListCheckBox = {u"Transfer results to \"List contents\""_s,
                             u"Ergebnisse an \"Inhalte auflisten\" übergeben"_s,
                             u"~Transfer results to \"List contents\""_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"InputTabSheet", ListmodeTexts.InputTabSheet},
    {"OutputTabSheet", ListmodeTexts.OutputTabSheet},
    {"SourceGroupBox", ListmodeTexts.SourceGroupBox},
    {"ChannelsGroupBox", ListmodeTexts.ChannelsGroupBox},
    {"TriggerGroupBox", ListmodeTexts.TriggerGroupBox},
    {"RangeGroupBox", ListmodeTexts.RangeGroupBox},
    {"MonitorGroupBox", ListmodeTexts.MonitorGroupBox},
    {"StatisticsGroupBox", ListmodeTexts.StatisticsGroupBox},
    {"OutputGroupBox", ListmodeTexts.OutputGroupBox},
    {"OptionsGroupBox", ListmodeTexts.OptionsGroupBox},
    {"ActionGroupBox", ListmodeTexts.ActionGroupBox},
    {"StartBitBtn", ListmodeTexts.StartBitBtn},
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
    {"ChannelsNumberLabel", ListmodeTexts.ChannelsNumberLabel},
    {"ChannelsWidthLabel", ListmodeTexts.ChannelsWidthLabel},
    {"TriggerValueLabel", ListmodeTexts.TriggerValueLabel},
    {"TriggerStartLabel", ListmodeTexts.TriggerStartLabel},
    {"RangeAllRadioButton", ListmodeTexts.RangeAllRadioButton},
    {"RangeTimeRadioButton", ListmodeTexts.RangeTimeRadioButton},
    {"RangeTriggersRadioButton", ListmodeTexts.RangeTriggersRadioButton},
    {"RangeTimeToLabel", ListmodeTexts.RangeTimeToLabel},
    {"RangeTriggersToLabel", ListmodeTexts.RangeTriggersToLabel},
    {"Monitor1Label", ListmodeTexts.Monitor1Label},
    {"Monitor2Label", ListmodeTexts.Monitor2Label},
    {"Monitor1AverageLabel", ListmodeTexts.Monitor1AverageLabel},
    {"Monitor2AverageLabel", ListmodeTexts.Monitor2AverageLabel},
    {"StatisticsHistogramCheckBox", ListmodeTexts.StatisticsHistogramCheckBox},
    {"StatisticsHistogramMinimumLabel", ListmodeTexts.StatisticsHistogramMinimumLabel},
    {"StatisticsHistogramMaximumLabel", ListmodeTexts.StatisticsHistogramMaximumLabel},
    {"StatisticsHistogramStepwidthLabel", ListmodeTexts.StatisticsHistogramStepwidthLabel},
    {"StatisticsCellCheckBox", ListmodeTexts.StatisticsCellCheckBox},
    {"StatisticsCellLabel", ListmodeTexts.StatisticsCellLabel},
    {"WTLMesydaq1TriggersLabel", ListmodeTexts.WTLMesydaq1TriggersLabel},
    {"WTLMesydaq1PresetLabel", ListmodeTexts.WTLMesydaq1PresetLabel},
    {"WTLMesydaq1ClockLabel", ListmodeTexts.WTLMesydaq1ClockLabel},
    {"WTLMesydaq1RepairCheckBox", ListmodeTexts.WTLMesydaq1RepairCheckBox},
    {"WTLMesydaq2SortCheckBox", ListmodeTexts.WTLMesydaq2SortCheckBox},
    {"WTLMesydaq2ThresholdCheckBox", ListmodeTexts.WTLMesydaq2ThresholdCheckBox},
    {"WTLMesydaq2ThresholdLabel", ListmodeTexts.WTLMesydaq2ThresholdLabel},
    {"OutputIndividualRadioButton", ListmodeTexts.OutputIndividualRadioButton},
    {"OutputAddRadioButton", ListmodeTexts.OutputAddRadioButton},
    {"OutputRunsLabel", ListmodeTexts.OutputRunsLabel},
    {"TransferListCheckBox", ListmodeTexts.TransferListCheckBox},
};
// clang-format on

const QString ClockCorrection = u"1.015730"_s;

// The list converts labels, edits and boxes to QWidget*, so that one call can take a mixture of
// widget classes.
void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

// A disabled edit keeps its text, and EditTexts still reads it: disabling alone does not take a
// value out of the input of a run.
void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

// QString::number ignores the locale and sets no group separators: 1000000 is shown as "1000000"
// in every language.
QString IntegerText(std::int32_t value) {
    return QString::number(value);
}

} // namespace

// The base class gets the window's identity; the Ui object is only allocated here and has no
// widgets before setupUi has run.
TListmodeForm::TListmodeForm(QWidget* parent)
    : TSubWindow1Form(ListmodeWindow, parent), ui(std::make_unique<Ui::TListmodeForm>()) {
    ui->setupUi(this);
    setObjectName(u"ListmodeForm"_s);
    SetToolWindowFrame();
    // From here on the members point to the widgets; the design, connection and show steps below
    // use the members and would otherwise work on unset pointers.
    TakeControls();
    DesignTextMemoFrame(*LogTextMemoFrame);
    SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    // Creates ChannelsWidthEdit, which is not part of the form's Ui. ConnectControls binds it and
    // ShowSettings tests whether it is visible, so both have to come later.
    DesignChannelControls();

    StartBitBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ConnectMainProgramAndCloseButtons(ui->MainProgramBitBtn, ui->CloseBitBtn);
    SetOutputFrames(LogTextMemoFrame);

    // The file choice, the importer and the transfer are members rather than direct calls, so each
    // can be exchanged without touching the handlers. ChooseFiles and TransferToList are tested
    // before use; Importer is dereferenced without a test and must stay set.
    ChooseFiles = ChooseForeignFiles;
    Importer = std::make_unique<TDataFileListmodeImporter>();
    // Hands written files to the list window: open it, load the files, then start the listing.
    // Each step needs the one before it, so a missing window, a missing service or a failed load
    // ends the transfer without a listing.
    TransferToList = [](const TDataFileNames& files) {
        if (ListForm == nullptr)
            return;
        OpenToolWindow(ListForm, ListWindow, SubWindowOptionNone);
        auto* target = ServiceOf<TDataSetTarget>(ListForm);
        if (target == nullptr || target->LoadDataSet(files, TDataSetRole()) != ResultOK)
            return;
        if (auto* list = ServiceOf<TListStartService>(ListForm))
            list->StartListing();
    };

    // Must precede ShowSettings, whose handlers look up the TNumericEdit binding of the A edit.
    // The combo and check boxes are connected to signals of user actions only, so showing settings
    // afterwards does not set off these connections.
    ConnectControls();
    // Fills the combo boxes, so it has to run before ShowSettings: an index cannot be selected in
    // a box without items. The qualified name states that this class's own version is called,
    // which is what a constructor gets in any case.
    TListmodeForm::UpdateLanguage();
    RemeasureComboBoxes(this);
    // The window is laid out when it is first shown, before its show handler runs: with the
    // controls of every source and option still visible it would open far larger than the ones
    // the settings show need, and keep that size.
    ShowSettings();
}

// Defined here because unique_ptr needs the complete Ui::TListmodeForm to delete it, and
// ui_Listmode.h is included in this source.
TListmodeForm::~TListmodeForm() = default;

// Copies the widget pointers out of Ui; the widgets stay owned by their Qt parents. The order
// inside the arrays is part of their meaning, since other methods address the elements by index.
void TListmodeForm::TakeControls() {
    PageControl = ui->PageControl;
    LogTextMemoFrame = ui->OutputTabSheet;
    SourceFileNamesListFrame = ui->SourceFileNamesListFrame;
    SourceComboBox = ui->SourceComboBox;
    ChannelsNumberEdit = ui->ChannelsNumberEdit;
    ChannelsNumberUpDown = ui->ChannelsNumberUpDown;
    ChannelsWidthComboBox = ui->ChannelsWidthComboBox;
    ChannelsAEdit = ui->ChannelsAEdit;
    ChannelsAComboBox = ui->ChannelsAComboBox;
    ChannelsBEdit = ui->ChannelsBEdit;
    ChannelsBLabel = ui->ChannelsBLabel;
    ChannelsStringGrid = ui->ChannelsStringGrid;
    TriggerPanel = ui->TriggerPanel;
    TriggerComboBox = ui->TriggerComboBox;
    TriggerValueLabel = ui->TriggerValueLabel;
    TriggerEdit = ui->TriggerEdit;
    TriggerUnitLabel = ui->TriggerUnitLabel;
    TriggerStartComboBox = ui->TriggerStartComboBox;
    TriggerWTLMesydaq1Panel = ui->TriggerWTLMesydaq1Panel;
    TriggerWTLMesydaq1ComboBox = ui->TriggerWTLMesydaq1ComboBox;
    RangeAllRadioButton = ui->RangeAllRadioButton;
    RangeTimeRadioButton = ui->RangeTimeRadioButton;
    RangeTriggersRadioButton = ui->RangeTriggersRadioButton;
    // Order: minimum hours, minutes, seconds, then maximum hours, minutes, seconds. The unit
    // labels, the setting pointers in ConnectControls, the values in ShowSettings, the texts in
    // EditTexts and the marks in MarkInputs are paired with it by index; index 3 is the maximum
    // hours everywhere.
    RangeTimeEdits = {ui->RangeTimeMinHEdit, ui->RangeTimeMinMEdit, ui->RangeTimeMinSEdit,
                      ui->RangeTimeMaxHEdit, ui->RangeTimeMaxMEdit, ui->RangeTimeMaxSEdit};
    RangeTimeUnitLabels = {ui->RangeTimeMinHLabel, ui->RangeTimeMinMLabel, ui->RangeTimeMinSLabel,
                           ui->RangeTimeMaxHLabel, ui->RangeTimeMaxMLabel, ui->RangeTimeMaxSLabel};
    RangeTimeToLabel = ui->RangeTimeToLabel;
    RangeTriggersMinEdit = ui->RangeTriggersMinEdit;
    RangeTriggersMaxEdit = ui->RangeTriggersMaxEdit;
    RangeTriggersToLabel = ui->RangeTriggersToLabel;
    WTLMesydaq1TriggersEdit = ui->WTLMesydaq1TriggersEdit;
    WTLMesydaq1PresetEdit = ui->WTLMesydaq1PresetEdit;
    WTLMesydaq1ClockEdit = ui->WTLMesydaq1ClockEdit;
    WTLMesydaq1CalculatedTriggersStaticText = ui->WTLMesydaq1CalculatedTriggersStaticText;
    MonitorPanel = ui->MonitorGroupBox;
    // In this and the following monitor arrays index 0 is monitor 1 and index 1 is monitor 2;
    // MonitorComboBoxOnChange gets the same index.
    MonitorComboBoxes = {ui->Monitor1ComboBox, ui->Monitor2ComboBox};
    MonitorLabels = {ui->Monitor1Label, ui->Monitor2Label};
    MonitorAverageCheckBoxes = {ui->Monitor1AverageCheckBox, ui->Monitor2AverageCheckBox};
    MonitorAverageFixedCheckBoxes = {ui->Monitor1AverageFixedCheckBox,
                                     ui->Monitor2AverageFixedCheckBox};
    MonitorAverageLabels = {ui->Monitor1AverageLabel, ui->Monitor2AverageLabel};
    MonitorValueEdits = {ui->Monitor1ValueEdit, ui->Monitor2ValueEdit};
    StatisticsPanel = ui->StatisticsGroupBox;
    StatisticsHistogramCheckBox = ui->StatisticsHistogramCheckBox;
    StatisticsCellCheckBox = ui->StatisticsCellCheckBox;
    OptionsWTLMesydaq1Panel = ui->OptionsWTLMesydaq1Panel;
    OptionsWTLMesydaq2Panel = ui->OptionsWTLMesydaq2Panel;
    WTLMesydaq2ThresholdCheckBox = ui->WTLMesydaq2ThresholdCheckBox;
    WTLMesydaq2ThresholdValueEdit = ui->WTLMesydaq2ThresholdValueEdit;
    OutputIndividualRadioButton = ui->OutputIndividualRadioButton;
    OutputAddRadioButton = ui->OutputAddRadioButton;
    OutputRunsLabel = ui->OutputRunsLabel;
    OutputRunsMemo = ui->OutputRunsMemo;
    OutputSuggestionsLabel = ui->OutputSuggestionsLabel;
    // Index 0 asks for run suggestions with ALastFourDigits false, index 1 with true;
    // UpdateOutputSuggestions gives them their captions in the same order.
    OutputSuggestionBitBtns = {ui->OutputSuggestion1BitBtn, ui->OutputSuggestion2BitBtn};
    TransferListCheckBox = ui->TransferListCheckBox;
    StartBitBtn = ui->StartBitBtn;

    // Every widget that MarkInputs can mark has to be in this list, because the list is what it
    // resets first. A widget marked but not listed would stay marked after its value was
    // corrected.
    Labels = {TriggerValueLabel,    RangeTimeToLabel,   RangeTriggersRadioButton,
              RangeTriggersToLabel, MonitorLabels[0],   MonitorLabels[1],
              OutputRunsLabel,      ui->ChannelsALabel, ChannelsBLabel};
    for (QLabel* label : RangeTimeUnitLabels)
        Labels << label;
    Labels << ui->WTLMesydaq1TriggersLabel << ui->WTLMesydaq1PresetLabel
           << ui->WTLMesydaq1ClockLabel;
}

// Sets up the channel table and creates the one line edit that serves all its width cells. Row 0
// holds the headings, row n the channel with index n - 1; only column 2 can be edited.
void TListmodeForm::DesignChannelControls() {
    // The lower limit of 1 means that the table has at least one channel row below its heading.
    ChannelsNumberUpDown->setRange(1, MaximumChannelsNumber);
    // The arrows alone change the number; it is typed in the edit beside them.
    ChannelsNumberUpDown->findChild<QLineEdit*>()->setReadOnly(true);
    QTableWidget* grid = ChannelsStringGrid;
    // The first column holds its heading in every language.
    const int widths[] = {60, 110, 110};
    for (int column = 0; column < 3; ++column)
        grid->setColumnWidth(column, widths[column]);
    // The three columns take 60 + 110 + 110 = 280 pixels; the frame on both sides and the width of
    // the vertical scroll bar are added, so that the columns still fit when the bar appears.
    grid->setFixedWidth(widths[0] + widths[1] + widths[2] + 2 * grid->frameWidth() +
                        grid->verticalScrollBar()->sizeHint().width());
    // Width cells below the heading get their own drawing; the heading row and the first two
    // columns are filled with the button colour. A cell without an item is drawn as empty text, as
    // not every cell needs to have one yet.
    new TGridCellDrawer(grid, [this, grid](QPainter& painter, int column, int row) {
        if (column == 2 && row >= 1)
            DrawCheckedGridCell(painter, grid, column, row, 2, 2);
        else
            DrawGridCellText(painter, grid, column, row,
                             grid->item(row, column) != nullptr ? grid->item(row, column)->text()
                                                                : QString(),
                             palette().color(QPalette::WindowText),
                             column < 2 || row == 0 ? palette().color(QPalette::Button)
                                                    : palette().color(QPalette::Base),
                             0, 0, 2, 2);
    });
    // The width editor lies on the table's cells and follows the table in the tab order.
    ChannelsWidthEdit = new QLineEdit(grid->viewport());
    ChannelsWidthEdit->setObjectName(u"ChannelsWidthEdit"_s);
    ChannelsWidthEdit->setAlignment(Qt::AlignCenter);
    // Hidden means that no width is being entered: HideChannelsWidthEdit and
    // ChannelsWidthEditOnExit both rely on the visibility instead of a flag of their own.
    ChannelsWidthEdit->hide();
    QWidget::setTabOrder(grid, ChannelsWidthEdit);
}

// Connects the controls so that a refused change leaves no trace: while an operation runs, the
// control is set back from the settings or from Channels. Qt sends activated and clicked for user
// actions only, so setting the control back does not call the handler again. Spin boxes do signal
// such changes and need a QSignalBlocker.
void TListmodeForm::ConnectControls() {
    const auto activated = [this](QComboBox* box, void (TListmodeForm::*handler)(int)) {
        // The handler is captured by value as a pointer to member, so the connection stays valid
        // after this helper and its arguments are gone.
        connect(box, &QComboBox::activated, this, [this, handler](int index) {
            if (RefuseWhileOperationRuns())
                FillComboBoxes(); // back to the choices the settings hold
            else
                (this->*handler)(index);
        });
    };
    activated(SourceComboBox, &TListmodeForm::SourceComboBoxOnChange);
    activated(ChannelsWidthComboBox, &TListmodeForm::ChannelsWidthComboBoxOnChange);
    activated(ChannelsAComboBox, &TListmodeForm::ChannelsAComboBoxOnChange);
    activated(TriggerComboBox, &TListmodeForm::TriggerComboBoxOnChange);
    activated(TriggerStartComboBox, &TListmodeForm::TriggerStartComboBoxOnChange);
    activated(TriggerWTLMesydaq1ComboBox, &TListmodeForm::TriggerWTLMesydaq1ComboBoxOnChange);
    // m is captured by value: by reference, both connections would refer to a loop variable that
    // no longer exists.
    for (int m = 0; m < 2; ++m)
        connect(MonitorComboBoxes[m], &QComboBox::activated, this, [this, m](int index) {
            if (RefuseWhileOperationRuns())
                FillComboBoxes();
            else
                MonitorComboBoxOnChange(m, index);
        });

    BindNumericEdit(ChannelsNumberEdit, ui->ChannelsNumberLabel, InputKindInteger, TitlePrefix,
                    ResultNotIntegerNumber, [this] { ChannelsNumberEditOnExit(); })
        ->SetRange(1, MaximumChannelsNumber);
    // valueChanged is sent for setValue too, not only for the arrows. Without the blocker, setting
    // the old number back would enter this handler a second time while the operation still runs.
    connect(ChannelsNumberUpDown, &QSpinBox::valueChanged, this, [this](int value) {
        if (RefuseWhileOperationRuns()) {
            const QSignalBlocker blocker(ChannelsNumberUpDown);
            ChannelsNumberUpDown->setValue(Channels.NumberOfChannels());
            return;
        }
        // The open editor lies on one row, and a smaller number of channels may remove that row.
        HideChannelsWidthEdit();
        // ChannelsNumberEditOnExit reads the number from the edit, so the text has to be set
        // before it is called.
        ChannelsNumberEdit->setText(QString::number(value));
        ChannelsNumberEditOnExit();
    });
    // A is checked only when not empty: emptying it is how the law waits for a value.
    BindNumericEdit(ChannelsAEdit, InputKindFloat, [this] {
        // nextafter(0.0, 1.0) is the smallest double above 0, so 0 itself is refused while any
        // positive value passes the lower limit. The upper limit of half of UndefinedFloat keeps a
        // typed number away from the value that stands for "undefined". Returning false reports
        // the entry as not accepted.
        if (!ChannelsAEdit->text().trimmed().isEmpty() &&
            CheckEditValueWithMessage(ChannelsAEdit, ui->ChannelsALabel, InputKindFloat,
                                      std::nextafter(0.0, 1.0), UndefinedFloat / 2, TitlePrefix,
                                      ResultNotFloatNumber, GlobalSettings.Language))
            return false;
        FillChannelWidths();
        return true;
    });
    BindNumericEdit(ChannelsBEdit, ChannelsBLabel, InputKindFloatPositive, TitlePrefix,
                    ResultNotFloatNumber, [this] { FillChannelWidths(); });
    BindNumericEdit(ChannelsWidthEdit, InputKindFloat,
                    [this] { return ChannelsWidthEditOnExit(); });
    // The filter catches Return and Enter, which are to store the width without leaving the cell.
    ChannelsWidthEdit->installEventFilter(this);
    // A click on the cell that is already current does not change the current cell, so cellClicked
    // is needed to open the editor there again. currentCellChanged, connected next, covers moves
    // with the keyboard.
    connect(ChannelsStringGrid, &QTableWidget::cellClicked, this,
            &TListmodeForm::ChannelsStringGridOnSelectCell);
    connect(ChannelsStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { ChannelsStringGridOnSelectCell(row, column); });
    // The editor is placed at the position of a cell at that moment and would lie over another row
    // once the table has scrolled.
    connect(ChannelsStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TListmodeForm::HideChannelsWidthEdit);

    // Whatever unit is shown, the value is kept as a period in seconds. ShowTriggerValue then
    // writes the text anew from that period, so the edit shows what is stored.
    BindNumericEdit(TriggerEdit, TriggerValueLabel, InputKindFloatPositive, TitlePrefix,
                    ResultNotFloatNumber,
                    [this] {
                        const double value = StrToFloatOrUndefined(TriggerEdit->text());
                        // With Frequency chosen, 50 is stored as 1.0 / 50 = 0.02; with Period
                        // chosen, 0.02 is stored as it is. A later change between the two only
                        // changes the display.
                        TriggerPeriod = GlobalSettings.ListmodeTrigger == ListmodeTriggerFrequency
                                            ? 1.0 / value
                                            : value;
                        ShowTriggerValue();
                    })
        // The value is shown as a frequency and as a period: both must be finite numbers.
        ->SetRange(std::numeric_limits<double>::min(), std::numeric_limits<double>::max());
    // These are addresses of fields in GlobalSettings, in the order of RangeTimeEdits. The loop
    // below captures each address, so leaving an edit writes straight into its setting.
    std::int32_t* const timeSettings[6] = {
        &GlobalSettings.ListmodeRangeTimeMinH, &GlobalSettings.ListmodeRangeTimeMinM,
        &GlobalSettings.ListmodeRangeTimeMinS, &GlobalSettings.ListmodeRangeTimeMaxH,
        &GlobalSettings.ListmodeRangeTimeMaxM, &GlobalSettings.ListmodeRangeTimeMaxS};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i) {
        QLineEdit* edit = RangeTimeEdits[i];
        std::int32_t* setting = timeSettings[i];
        // The limits leave out negative times and keep the number within std::int32_t: 2147483646
        // is one below its largest value. Minutes and seconds are not limited to 59.
        BindNumericEdit(edit, RangeTimeUnitLabels[i], InputKindInteger, TitlePrefix,
                        ResultNotIntegerNumber,
                        [this, edit, setting] {
                            *setting = StrToIntOrUndefined(edit->text().trimmed());
                            ShowCalculatedTriggerNumbers();
                        })
            ->SetRange(0, 2147483646);
    }
    // Binds an integer edit to a setting: the label is the one given to the check, the minimum is
    // the smallest number accepted, and the setting may be null for a value that is not kept.
    const auto integerSetting = [this](QLineEdit* edit, QWidget* label, double minimum,
                                       std::int32_t* setting) {
        BindNumericEdit(edit, label, InputKindInteger, TitlePrefix, ResultNotIntegerNumber,
                        [this, edit, setting] {
                            // A null setting leaves the number in the edit alone, from where
                            // EditTexts takes it.
                            if (setting != nullptr)
                                *setting = StrToIntOrUndefined(edit->text().trimmed());
                            // Runs for every edit bound here, also those the line does not depend
                            // on, which is harmless because the line is worked out from the texts
                            // each time.
                            ShowCalculatedTriggerNumbers();
                        })
            ->SetRange(minimum, 2147483646);
    };
    integerSetting(RangeTriggersMinEdit, RangeTriggersRadioButton, 1,
                   &GlobalSettings.ListmodeRangeTriggersMin);
    integerSetting(RangeTriggersMaxEdit, RangeTriggersToLabel, 1,
                   &GlobalSettings.ListmodeRangeTriggersMax);
    integerSetting(MonitorValueEdits[0], MonitorLabels[0], 0,
                   &GlobalSettings.ListmodeMonitor1Value);
    integerSetting(MonitorValueEdits[1], MonitorLabels[1], 0,
                   &GlobalSettings.ListmodeMonitor2Value);
    integerSetting(ui->StatisticsHistogramMinimumEdit, ui->StatisticsHistogramMinimumLabel,
                   -2147483647.0, &GlobalSettings.ListmodeStatisticsHistogramMinimum);
    integerSetting(ui->StatisticsHistogramMaximumEdit, ui->StatisticsHistogramMaximumLabel, 1,
                   &GlobalSettings.ListmodeStatisticsHistogramMaximum);
    integerSetting(ui->StatisticsHistogramStepwidthEdit, ui->StatisticsHistogramStepwidthLabel, 1,
                   &GlobalSettings.ListmodeStatisticsHistogramStepwidth);
    integerSetting(ui->StatisticsCellValueEdit, ui->StatisticsCellLabel, 0,
                   &GlobalSettings.ListmodeStatisticsCellValue);
    integerSetting(WTLMesydaq2ThresholdValueEdit, ui->WTLMesydaq2ThresholdLabel, 1,
                   &GlobalSettings.ListmodeWTLMesydaq2ThresholdValue);
    // Total triggers and preset have no setting: they last as long as the edits hold them and
    // reach the run as texts.
    integerSetting(WTLMesydaq1TriggersEdit, ui->WTLMesydaq1TriggersLabel, 1, nullptr);
    integerSetting(WTLMesydaq1PresetEdit, ui->WTLMesydaq1PresetLabel, 1, nullptr);
    // The key filter of the digits-only inputs.
    for (QLineEdit* edit : {ui->StatisticsHistogramMaximumEdit,
                            ui->StatisticsHistogramStepwidthEdit, ui->StatisticsCellValueEdit})
        if (auto* binding = edit->findChild<TNumericEdit*>())
            binding->SetInputKind(InputKindUnsigned);

    // clicked is sent after the button has changed, so a refused click has already moved the
    // choice and must be undone from the stored range.
    for (QRadioButton* button :
         {RangeAllRadioButton, RangeTimeRadioButton, RangeTriggersRadioButton})
        connect(button, &QRadioButton::clicked, this, [this] {
            if (!RefuseWhileOperationRuns()) {
                RangeRadioButtonsOnClick();
                return;
            }
            RangeAllRadioButton->setChecked(GlobalSettings.ListmodeRange == ListmodeRangeAll);
            RangeTimeRadioButton->setChecked(GlobalSettings.ListmodeRange == ListmodeRangeTime);
            RangeTriggersRadioButton->setChecked(GlobalSettings.ListmodeRange ==
                                                 ListmodeRangeTriggers);
        });
    // Needs the same undoing for the output mode. An accepted click must go through
    // OutputRadioButtonsOnClick, which also exchanges the run lines that belong to the mode.
    for (QRadioButton* button : {OutputIndividualRadioButton, OutputAddRadioButton})
        connect(button, &QRadioButton::clicked, this, [this] {
            if (!RefuseWhileOperationRuns()) {
                OutputRadioButtonsOnClick();
                return;
            }
            OutputIndividualRadioButton->setChecked(GlobalSettings.ListmodeOutput ==
                                                    ListmodeOutputIndividual);
            OutputAddRadioButton->setChecked(GlobalSettings.ListmodeOutput == ListmodeOutputAdd);
        });
    // Ties a check box to a bool in GlobalSettings. On refusal the box goes back to the stored
    // value; otherwise the value is stored and the edits that depend on a box are shown or hidden.
    // The pointer is kept by the connection, so it must refer to something that outlives the
    // window.
    const auto box = [this](QCheckBox* checkBox, bool* setting) {
        connect(checkBox, &QCheckBox::clicked, this, [this, checkBox, setting](bool checked) {
            if (RefuseWhileOperationRuns()) {
                checkBox->setChecked(*setting);
                return;
            }
            *setting = checked;
            StatisticsCheckBoxesOnClick();
        });
    };
    box(MonitorAverageCheckBoxes[0], &GlobalSettings.ListmodeMonitor1Average);
    box(MonitorAverageCheckBoxes[1], &GlobalSettings.ListmodeMonitor2Average);
    box(StatisticsHistogramCheckBox, &GlobalSettings.ListmodeStatisticsHistogram);
    box(StatisticsCellCheckBox, &GlobalSettings.ListmodeStatisticsCell);
    box(ui->WTLMesydaq1RepairCheckBox, &GlobalSettings.ListmodeWTLMesydaq1Repair);
    box(ui->WTLMesydaq2SortCheckBox, &GlobalSettings.ListmodeWTLMesydaq2Sort);
    box(WTLMesydaq2ThresholdCheckBox, &GlobalSettings.ListmodeWTLMesydaq2Threshold);
    box(TransferListCheckBox, &GlobalSettings.ListmodeTransferList);

    // Key presses in the memo go through eventFilter first, which limits the number of lines and
    // blocks typing during an operation.
    OutputRunsMemo->installEventFilter(this);
    connect(OutputSuggestionBitBtns[0], &QPushButton::clicked, this,
            [this] { OutputSuggestionBitBtnsOnClick(false); });
    connect(OutputSuggestionBitBtns[1], &QPushButton::clicked, this,
            [this] { OutputSuggestionBitBtnsOnClick(true); });
    connect(SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TListmodeForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    connect(StartBitBtn, &QPushButton::clicked, this, &TListmodeForm::StartBitBtnOnClick);
}

// ---------------------------------------------------------------------------------------------
// Show and language

void TListmodeForm::ToolWindowOnShow() {
    // Each time the window is shown, the texts follow the current language and the controls the
    // current settings, as both may have changed while it was closed.
    LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    SkipStringGridOnSelectCellEvent = false;
    PageControl->setCurrentIndex(0);
    // Without a source file there is nothing to start; TakeSourceFiles keeps the same rule when
    // the list changes.
    StartBitBtn->setEnabled(SourceFileNamesListFrame->AnyEntries());
    ShowSettings();
}

// Shows the settings through the same handlers that user choices take, so that visibility and
// dependent controls follow in one way. These handlers also clamp and store, and s refers to the
// live settings, not to a copy: later lines read what earlier calls have stored.
void TListmodeForm::ShowSettings() {
    const TSetGlb& s = GlobalSettings;
    SourceComboBoxOnChange(s.ListmodeSource);
    {
        // Without the blocker setValue would run the arrow handler, which refuses and undoes the
        // change while an operation is running.
        const QSignalBlocker blocker(ChannelsNumberUpDown);
        ChannelsNumberUpDown->setValue(
            std::clamp(s.ListmodeChannelsNumber, 1, MaximumChannelsNumber));
    }
    ChannelsNumberEdit->setText(QString::number(ChannelsNumberUpDown->value()));
    // Takes the number just written into the edit over into Channels; it needs the text to be set
    // first.
    ChannelsNumberEditOnExit();
    // Also empties A and B, which have no settings. The widths in the table stay as they are,
    // since nothing is filled without an A.
    ChannelsWidthComboBoxOnChange(s.ListmodeChannelsWidth);
    ChannelsAComboBoxOnChange(s.ListmodeChannelsA);
    TriggerComboBoxOnChange(s.ListmodeTrigger);
    TriggerStartComboBoxOnChange(s.ListmodeTriggerStart);
    TriggerWTLMesydaq1ComboBoxOnChange(s.ListmodeTriggerWTLMesydaq1);
    MonitorComboBoxOnChange(0, s.ListmodeMonitor1);
    MonitorComboBoxOnChange(1, s.ListmodeMonitor2);
    RangeAllRadioButton->setChecked(s.ListmodeRange == ListmodeRangeAll);
    RangeTimeRadioButton->setChecked(s.ListmodeRange == ListmodeRangeTime);
    RangeTriggersRadioButton->setChecked(s.ListmodeRange == ListmodeRangeTriggers);
    UpdateRangeControls();
    const std::int32_t times[6] = {s.ListmodeRangeTimeMinH, s.ListmodeRangeTimeMinM,
                                   s.ListmodeRangeTimeMinS, s.ListmodeRangeTimeMaxH,
                                   s.ListmodeRangeTimeMaxM, s.ListmodeRangeTimeMaxS};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        RangeTimeEdits[i]->setText(IntegerText(times[i]));
    RangeTriggersMinEdit->setText(IntegerText(s.ListmodeRangeTriggersMin));
    RangeTriggersMaxEdit->setText(IntegerText(s.ListmodeRangeTriggersMax));
    MonitorAverageCheckBoxes[0]->setChecked(s.ListmodeMonitor1Average);
    MonitorAverageCheckBoxes[1]->setChecked(s.ListmodeMonitor2Average);
    MonitorValueEdits[0]->setText(IntegerText(s.ListmodeMonitor1Value));
    MonitorValueEdits[1]->setText(IntegerText(s.ListmodeMonitor2Value));
    StatisticsHistogramCheckBox->setChecked(s.ListmodeStatisticsHistogram);
    ui->StatisticsHistogramMinimumEdit->setText(IntegerText(s.ListmodeStatisticsHistogramMinimum));
    ui->StatisticsHistogramMaximumEdit->setText(IntegerText(s.ListmodeStatisticsHistogramMaximum));
    ui->StatisticsHistogramStepwidthEdit->setText(
        IntegerText(s.ListmodeStatisticsHistogramStepwidth));
    StatisticsCellCheckBox->setChecked(s.ListmodeStatisticsCell);
    ui->StatisticsCellValueEdit->setText(IntegerText(s.ListmodeStatisticsCellValue));
    // The clock correction is not a setting: showing the window puts the constant back into the
    // edit.
    WTLMesydaq1ClockEdit->setText(ClockCorrection);
    ui->WTLMesydaq1RepairCheckBox->setChecked(s.ListmodeWTLMesydaq1Repair);
    ui->WTLMesydaq2SortCheckBox->setChecked(s.ListmodeWTLMesydaq2Sort);
    WTLMesydaq2ThresholdCheckBox->setChecked(s.ListmodeWTLMesydaq2Threshold);
    WTLMesydaq2ThresholdValueEdit->setText(IntegerText(s.ListmodeWTLMesydaq2ThresholdValue));
    // Reads the check boxes, not the settings, so it has to follow the lines that set the boxes.
    StatisticsCheckBoxesOnClick();
    TransferListCheckBox->setChecked(s.ListmodeTransferList);
    OutputIndividualRadioButton->setChecked(s.ListmodeOutput == ListmodeOutputIndividual);
    OutputAddRadioButton->setChecked(s.ListmodeOutput == ListmodeOutputAdd);
    ShowOutputRuns();
    // The calculated line is made from the texts of the edits, so it comes after all of them have
    // been filled.
    ShowCalculatedTriggerNumbers();
    // The starts and widths are brought up to date before ShowChannelTable fetches their texts.
    Channels.CalculateChannelDefs();
    ShowChannelTable();
    HideChannelsWidthEdit();
}

// Refills every combo box in the current language and selects what the settings hold. It therefore
// serves a change of language and also the undoing of a choice that was refused.
void TListmodeForm::FillComboBoxes() {
    const TLanguage language = GlobalSettings.Language;
    const TSetGlb& s = GlobalSettings;
    const auto fill = [](QComboBox* box, const QStringList& items, int index) {
        // clear, addItems and setCurrentIndex each may change the current index; the blocker keeps
        // these passing states from being signalled.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
    };
    QStringList sources;
    // The sources are added in the order of their values, because SourceComboBoxOnChange casts the
    // index of the box straight to TListmodeSource.
    for (int source = 0; source < ListmodeSourceCount; ++source)
        sources << ListmodeSourceRecord(static_cast<TListmodeSource>(source)).Caption;
    fill(SourceComboBox, sources, s.ListmodeSource);
    fill(ChannelsWidthComboBox, {u"T(n) = A"_s, u"T(n) = A * exp[B * n]"_s},
         s.ListmodeChannelsWidth);
    QStringList units;
    // The position in AUnit is the number stored in ListmodeChannelsA; reordering the texts would
    // change the meaning of stored settings.
    for (const TLanguageText& text : ListmodeTexts.AUnit)
        units << LanguageTextOf(text, language);
    fill(ChannelsAComboBox, units, s.ListmodeChannelsA);
    QStringList counters;
    QStringList firstTriggers = {LanguageTextOf(ListmodeTexts.FileStart, language)};
    // One loop makes both lists: "Counter 1" to "Counter 4" and the matching first-trigger
    // entries. The latter follow the beginning of the file at index 0, so there the index equals
    // the counter number.
    for (int k = 1; k <= 4; ++k) {
        counters << FormatText(LanguageTextOf(ListmodeTexts.Counter, language),
                               {QString::number(k)});
        firstTriggers << FormatText(LanguageTextOf(ListmodeTexts.FirstTrigger, language),
                                    {QString::number(k)});
    }
    // The resulting indices are None 0, the counters 1 to 4, Frequency 5 and Period 6.
    // TriggerComboBoxOnChange casts the index to TListmodeTrigger, so the order here has to agree
    // with that type.
    fill(TriggerComboBox,
         QStringList{LanguageTextOf(ListmodeTexts.None, language)} + counters +
             QStringList{LanguageTextOf(ListmodeTexts.Frequency, language),
                         LanguageTextOf(ListmodeTexts.Period, language)},
         s.ListmodeTrigger);
    fill(TriggerStartComboBox, firstTriggers, s.ListmodeTriggerStart);
    fill(TriggerWTLMesydaq1ComboBox,
         {LanguageTextOf(ListmodeTexts.None, language),
          LanguageTextOf(ListmodeTexts.Fast, language),
          LanguageTextOf(ListmodeTexts.Slow, language)},
         s.ListmodeTriggerWTLMesydaq1);
    // Here the counters start at index 0, unlike in the trigger box: Counter 1 is 0, the static
    // file is 4 and the typed value is 5. The index is cast to TListmodeMonitor.
    const QStringList monitors =
        counters + QStringList{LanguageTextOf(ListmodeTexts.StaticFile, language),
                               LanguageTextOf(ListmodeTexts.ThisValue, language)};
    fill(MonitorComboBoxes[0], monitors, s.ListmodeMonitor1);
    // Monitor 2 offers what monitor 1 offers.
    QStringList copied;
    for (int i = 0; i < MonitorComboBoxes[0]->count(); ++i)
        copied << MonitorComboBoxes[0]->itemText(i);
    fill(MonitorComboBoxes[1], copied, s.ListmodeMonitor2);
}

// Rewrites all texts, including those put together at run time, such as the suggestion captions
// and the calculated trigger line, which ApplyCaptions cannot set from its table.
void TListmodeForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ListmodeTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    // The title of a tab belongs to the tab widget, not to the page. This relies on the first two
    // entries of Captions being the input and the output page, in the order of the tabs.
    PageControl->setTabText(0, LanguageTextOf(Captions[0].Text, language));
    PageControl->setTabText(1, LanguageTextOf(Captions[1].Text, language));
    FillComboBoxes();
    // The headings are ordinary items in row 0, not a Qt header. They are created when missing and
    // reused at the next change of language.
    for (int column = 0; column < 3; ++column) {
        if (ChannelsStringGrid->item(0, column) == nullptr)
            ChannelsStringGrid->setItem(0, column, new QTableWidgetItem());
        ChannelsStringGrid->item(0, column)->setText(
            LanguageTextOf(ListmodeTexts.GridHeader[column], language));
    }
    SourceFileNamesListFrame->UpdateLanguage(language);
    LogTextMemoFrame->UpdateLanguage(language);
    UpdateOutputSuggestions();
    ShowCalculatedTriggerNumbers();
}

// ---------------------------------------------------------------------------------------------
// Source and channels

bool TListmodeForm::SourceWithCounters() const {
    return ListmodeSourceRecord(GlobalSettings.ListmodeSource).WithCounters;
}

// Stores the source first, since the handlers called below look it up in GlobalSettings. An index
// outside the list is clamped, so that a stored setting out of range still selects an existing
// source.
void TListmodeForm::SourceComboBoxOnChange(int AIndex) {
    const auto source =
        static_cast<TListmodeSource>(std::clamp(AIndex, 0, ListmodeSourceCount - 1));
    GlobalSettings.ListmodeSource = source;
    {
        const QSignalBlocker blocker(SourceComboBox);
        SourceComboBox->setCurrentIndex(source);
    }
    const TListmodeSourceRecord& record = ListmodeSourceRecord(source);
    SourceType = record.SourceType;
    TimeBase = record.TimeBase;
    TriggerPanel->setVisible(record.WithCounters);
    TriggerWTLMesydaq1Panel->setVisible(source == ListmodeSourceWTLMesydaq1);
    // Sources with counters use the general trigger boxes, the others the WTLMesydaq1 box. Both
    // branches end up in UpdateRangeControls, so the range controls fit the new source in either
    // case.
    if (record.WithCounters) {
        TriggerComboBoxOnChange(GlobalSettings.ListmodeTrigger);
        TriggerStartComboBoxOnChange(GlobalSettings.ListmodeTriggerStart);
    } else {
        TriggerWTLMesydaq1ComboBoxOnChange(GlobalSettings.ListmodeTriggerWTLMesydaq1);
    }
    MonitorPanel->setVisible(record.WithCounters);
    StatisticsPanel->setVisible(record.WithCounters);
    OptionsWTLMesydaq1Panel->setVisible(source == ListmodeSourceWTLMesydaq1);
    OptionsWTLMesydaq2Panel->setVisible(source == ListmodeSourceWTLMesydaq2);
    // ILL D22 has no options of its own: no empty box.
    ui->OptionsGroupBox->setVisible(source != ListmodeSourceILLD22);
    // The captions of the suggestion buttons depend on the source as well as on the language.
    UpdateOutputSuggestions();
    // The shown widths are quantised again on the new clock.
    Channels.SetTimeBase(TimeBase);
    ShowChannelTable();
}

// Called when the edit is left, by the arrows and by ShowSettings. Comparing with the present
// number first means that leaving an unchanged edit during a run is not refused.
void TListmodeForm::ChannelsNumberEditOnExit() {
    const std::int32_t number = StrToIntOrUndefined(ChannelsNumberEdit->text().trimmed());
    // The table is the run's channel definitions while a run lets messages through.
    if (number != Channels.NumberOfChannels() && RefuseWhileOperationRuns()) {
        ChannelsNumberEdit->setText(QString::number(Channels.NumberOfChannels()));
        return;
    }
    // The setting, the arrows and the table follow only after Channels has accepted the number;
    // with a refused number all three stay as they were.
    if (!Channels.SetNumberOfChannels(number))
        return;
    GlobalSettings.ListmodeChannelsNumber = number;
    {
        const QSignalBlocker blocker(ChannelsNumberUpDown);
        ChannelsNumberUpDown->setValue(number);
    }
    ShowChannelTable();
}

// Index 0 is the constant width T(n) = A, index 1 the exponential law T(n) = A * exp[B * n]. The
// unit choice is offered only for the first and B only for the second.
void TListmodeForm::ChannelsWidthComboBoxOnChange(int AIndex) {
    const auto law = static_cast<TListmodeChannelsWidth>(std::clamp(AIndex, 0, 1));
    GlobalSettings.ListmodeChannelsWidth = law;
    {
        const QSignalBlocker blocker(ChannelsWidthComboBox);
        ChannelsWidthComboBox->setCurrentIndex(law);
    }
    const bool linear = law == ListmodeChannelsWidthLinear;
    ChannelsAComboBox->setVisible(linear);
    SetVisible({ChannelsBLabel, ChannelsBEdit}, !linear);
    // A value typed for one law is not carried over to the other. With A empty, the call below
    // leaves the table alone until a new A is typed.
    ChannelsAEdit->clear();
    ChannelsBEdit->clear();
    FillChannelWidths();
}

void TListmodeForm::ChannelsAComboBoxOnChange(int AIndex) {
    GlobalSettings.ListmodeChannelsA = static_cast<TListmodeChannelsA>(std::clamp(AIndex, 0, 2));
    {
        const QSignalBlocker blocker(ChannelsAComboBox);
        ChannelsAComboBox->setCurrentIndex(GlobalSettings.ListmodeChannelsA);
    }
    // Runs the check of the A edit again, which refills the table: the same number means other
    // widths in another unit. With an empty A nothing is filled. std::ignore shows that the result
    // is dropped on purpose, as the choice of unit stands either way.
    if (auto* binding = ChannelsAEdit->findChild<TNumericEdit*>())
        std::ignore = binding->CheckAndStore();
}

// Turns the law, the unit, A and B into the widths of all channels. The table is shown again only
// when Channels reports that it took them.
void TListmodeForm::FillChannelWidths() {
    const double a = StrToFloatOrUndefined(ChannelsAEdit->text());
    const double b = StrToFloatOrUndefined(ChannelsBEdit->text());
    // Without A nothing changes; with it, not while a run uses the table.
    if (IsUndefinedFloat(a) || RefuseWhileOperationRuns())
        return;
    if (Channels.FillChannelWidths(GlobalSettings.ListmodeChannelsWidth,
                                   GlobalSettings.ListmodeChannelsA, a, b))
        ShowChannelTable();
}

// Brings the grid in line with Channels: one row per channel plus the heading. With 3 channels
// there are 4 rows, and row 3 shows the channel with index 2.
void TListmodeForm::ShowChannelTable() {
    const int rows = Channels.NumberOfChannels() + 1;
    if (ChannelsStringGrid->rowCount() != rows) {
        // Removing rows can move the current cell, and the signal for that would otherwise open or
        // close the width editor in the middle of the update.
        SkipStringGridOnSelectCellEvent = true;
        ChannelsStringGrid->setRowCount(rows);
        SkipStringGridOnSelectCellEvent = false;
    }
    for (int row = 1; row < rows; ++row) {
        const int channel = row - 1;
        // The texts come from Channels rather than from the cells, so the grid shows the stored
        // values and never serves as their source.
        const QString texts[3] = {Channels.NumberText(channel), Channels.StartText(channel),
                                  Channels.WidthText(channel)};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* item = ChannelsStringGrid->item(row, column);
            // Rows added by setRowCount have no items yet; existing items are reused.
            if (item == nullptr) {
                item = new QTableWidgetItem();
                ChannelsStringGrid->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
    }
    ChannelsStringGrid->viewport()->update();
}

// A width cell opens the editor on top of it; the heading, the other columns, an invalid cell or a
// running operation close it and clear the selection. Qt reports -1 for "no current cell", which
// the tests on column and row also catch.
void TListmodeForm::ChannelsStringGridOnSelectCell(int ARow, int ACol) {
    if (SkipStringGridOnSelectCellEvent)
        return;
    // The table is the run's channel definitions while a run lets messages through.
    if (ACol == 2 && ARow >= 1 && ARow < ChannelsStringGrid->rowCount() &&
        !TOperationGuard::OperationRunning()) {
        // The editor needs its own record of the row, because the current cell may already be
        // another one when the entry is stored.
        ChannelsWidthEditRow = ARow;
        PlaceControlOnGridCell(ChannelsWidthEdit, ChannelsStringGrid, ACol, ARow);
        return;
    }
    HideChannelsWidthEdit();
    ChannelsStringGrid->clearSelection();
}

// Closes the editor without storing its text; storing is left to ChannelsWidthEditOnExit. It can
// be called at any time, as it does nothing when the editor is not shown.
void TListmodeForm::HideChannelsWidthEdit() {
    if (!ChannelsWidthEdit->isVisible())
        return;
    // Keeps ChannelsStringGridOnSelectCell out while the editor is being closed, so that a change
    // of cell caused by it cannot open the editor again.
    SkipStringGridOnSelectCellEvent = true;
    HideGridEditor(ChannelsStringGrid, ChannelsWidthEdit);
    SkipStringGridOnSelectCellEvent = false;
}

// A hidden editor has nothing to check and counts as accepted. Otherwise a width that fails the
// check leaves the editor open and Channels unchanged.
bool TListmodeForm::ChannelsWidthEditOnExit() {
    if (!ChannelsWidthEdit->isVisible())
        return true;
    if (CheckEditValueWithMessage(ChannelsWidthEdit, nullptr, InputKindFloat,
                                  std::nextafter(0.0, 1.0), UndefinedFloat / 2, TitlePrefix,
                                  ResultNotFloatNumber, GlobalSettings.Language))
        return false;
    // The heading takes row 0, so row 1 is the channel with index 0. The table is then filled from
    // Channels, and the cell shows the width that was kept, not the text that was typed.
    Channels.SetWidth(ChannelsWidthEditRow - 1, StrToFloatOrUndefined(ChannelsWidthEdit->text()));
    HideChannelsWidthEdit();
    ShowChannelTable();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Trigger and range

void TListmodeForm::TriggerComboBoxOnChange(int AIndex) {
    // Clamps to the entries of the box, from None at 0 to Period as the last one.
    GlobalSettings.ListmodeTrigger =
        static_cast<TListmodeTrigger>(std::clamp(AIndex, 0, int(ListmodeTriggerPeriod)));
    {
        const QSignalBlocker blocker(TriggerComboBox);
        TriggerComboBox->setCurrentIndex(GlobalSettings.ListmodeTrigger);
    }
    ShowTriggerValue();
    UpdateRangeControls();
    // Without a trigger the choice of a trigger range disappears, so a range chosen there falls
    // back to All. isHidden is true only for a widget hidden on purpose; isVisible would also be
    // false as long as the window has not been shown, as during construction.
    if (RangeTriggersRadioButton->isChecked() && RangeTriggersRadioButton->isHidden()) {
        RangeAllRadioButton->setChecked(true);
        RangeRadioButtonsOnClick();
    }
}

// Only Frequency and Period have a value to type; for None and the counters the value, its unit
// and the start choice are hidden. TriggerPeriod is kept meanwhile and appears again with the next
// such choice.
void TListmodeForm::ShowTriggerValue() {
    const TListmodeTrigger trigger = GlobalSettings.ListmodeTrigger;
    const bool generated = trigger == ListmodeTriggerFrequency || trigger == ListmodeTriggerPeriod;
    SetVisible({TriggerValueLabel, TriggerEdit, TriggerUnitLabel, TriggerStartComboBox,
                ui->TriggerStartLabel},
               generated);
    if (!generated)
        return;
    const bool frequency = trigger == ListmodeTriggerFrequency;
    TriggerUnitLabel->setText(frequency ? u"Hz"_s : u"s"_s);
    // A period of 0 stands for "not entered yet" and gives an empty edit, which also avoids a
    // division by zero. A period of 0.02 is shown as 50 in Hz, or as 0.02 in scientific notation
    // in seconds.
    TriggerEdit->setText(TriggerPeriod == 0.0
                             ? QString()
                             : (frequency
                                    ? FormatFloatByMode(FloatModeFixed15, 1.0 / TriggerPeriod)
                                    : FormatFloatByMode(FloatModeScientific15, TriggerPeriod)));
}

void TListmodeForm::TriggerStartComboBoxOnChange(int AIndex) {
    GlobalSettings.ListmodeTriggerStart =
        static_cast<TListmodeTriggerStart>(std::clamp(AIndex, 0, int(ListmodeTriggerStartCh4)));
    const QSignalBlocker blocker(TriggerStartComboBox);
    TriggerStartComboBox->setCurrentIndex(GlobalSettings.ListmodeTriggerStart);
}

// Ends with the range controls because for the source WTLMesydaq1 their visibility depends on this
// choice; with another source the call goes by the general trigger instead.
void TListmodeForm::TriggerWTLMesydaq1ComboBoxOnChange(int AIndex) {
    GlobalSettings.ListmodeTriggerWTLMesydaq1 = static_cast<TListmodeTriggerWTLMesydaq1>(
        std::clamp(AIndex, 0, int(ListmodeTriggerWTLMesydaq1Slow)));
    {
        const QSignalBlocker blocker(TriggerWTLMesydaq1ComboBox);
        TriggerWTLMesydaq1ComboBox->setCurrentIndex(GlobalSettings.ListmodeTriggerWTLMesydaq1);
    }
    UpdateRangeControls();
}

// Decides which range controls are visible, from the source and the trigger that belongs to it.
// Which of the visible ones can be used is left to RangeRadioButtonsOnClick. Both settings have to
// be stored before this is called.
void TListmodeForm::UpdateRangeControls() {
    QList<QWidget*> time = {RangeTimeRadioButton, RangeTimeToLabel};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        time << RangeTimeEdits[i] << RangeTimeUnitLabels[i];
    const QList<QWidget*> triggers = {RangeTriggersRadioButton, RangeTriggersMinEdit,
                                      RangeTriggersToLabel, RangeTriggersMaxEdit};
    const QList<QWidget*> mesydaq1 = {WTLMesydaq1TriggersEdit,
                                      WTLMesydaq1PresetEdit,
                                      WTLMesydaq1ClockEdit,
                                      ui->WTLMesydaq1TriggersLabel,
                                      ui->WTLMesydaq1PresetLabel,
                                      ui->WTLMesydaq1ClockLabel,
                                      WTLMesydaq1CalculatedTriggersStaticText};
    const auto show = [](const QList<QWidget*>& widgets, bool visible) {
        for (QWidget* widget : widgets)
            widget->setVisible(visible);
    };
    if (GlobalSettings.ListmodeSource == ListmodeSourceWTLMesydaq1) {
        // For this source everything about the range depends on its own trigger: with None, even
        // the choice "All" is hidden.
        const bool triggered =
            GlobalSettings.ListmodeTriggerWTLMesydaq1 != ListmodeTriggerWTLMesydaq1None;
        RangeAllRadioButton->setVisible(triggered);
        show(time, triggered);
        show(triggers, triggered);
        show(mesydaq1, triggered);
    } else {
        RangeAllRadioButton->setVisible(true);
        show(time, true);
        // Other sources can be limited by time without a trigger; a range of triggers needs one.
        show(triggers, GlobalSettings.ListmodeTrigger != ListmodeTriggerNone);
        show(mesydaq1, false);
    }
    // Besides enabling the edits this stores the range, so each call of UpdateRangeControls writes
    // to GlobalSettings what the radio buttons show at that moment.
    RangeRadioButtonsOnClick();
}

// Takes the range from the buttons and enables only the edits that belong to it. When neither Time
// nor Triggers is checked, the range is All and both groups are disabled.
void TListmodeForm::RangeRadioButtonsOnClick() {
    GlobalSettings.ListmodeRange = RangeTimeRadioButton->isChecked()       ? ListmodeRangeTime
                                   : RangeTriggersRadioButton->isChecked() ? ListmodeRangeTriggers
                                                                           : ListmodeRangeAll;
    const bool time = GlobalSettings.ListmodeRange == ListmodeRangeTime;
    const bool triggers = GlobalSettings.ListmodeRange == ListmodeRangeTriggers;
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        SetEnabled({RangeTimeEdits[i], RangeTimeUnitLabels[i]}, time);
    // The trigger total, the preset and the clock correction go with the time range, so they are
    // enabled and disabled together with its limits.
    SetEnabled({RangeTimeToLabel, WTLMesydaq1TriggersEdit, WTLMesydaq1PresetEdit,
                ui->WTLMesydaq1TriggersLabel, ui->WTLMesydaq1PresetLabel, ui->WTLMesydaq1ClockLabel,
                WTLMesydaq1CalculatedTriggersStaticText},
               time);
    SetEnabled({RangeTriggersMinEdit, RangeTriggersMaxEdit, RangeTriggersToLabel}, triggers);
}

// Works from the texts and not from the settings, because the total triggers, the preset and the
// clock correction exist only as texts.
void TListmodeForm::ShowCalculatedTriggerNumbers() {
    WTLMesydaq1CalculatedTriggersStaticText->setText(
        CalculatedTriggerNumbersLine(EditTexts(), GlobalSettings.Language));
}

// ---------------------------------------------------------------------------------------------
// Monitors and statistics

void TListmodeForm::MonitorComboBoxOnChange(int AMonitor, int AIndex) {
    // AMonitor is 0 or 1 and also indexes the control arrays. The conditional below yields the
    // setting itself, not a copy, so the assignment reaches monitor 1 or monitor 2.
    const auto monitor =
        static_cast<TListmodeMonitor>(std::clamp(AIndex, 0, int(ListmodeMonitorFixed)));
    (AMonitor == 0 ? GlobalSettings.ListmodeMonitor1 : GlobalSettings.ListmodeMonitor2) = monitor;
    {
        const QSignalBlocker blocker(MonitorComboBoxes[AMonitor]);
        MonitorComboBoxes[AMonitor]->setCurrentIndex(monitor);
    }
    // Three layouts follow: a counter shows the user's averaging box with its label, the static
    // file shows the separate fixed box with the same label, and a typed value shows only its
    // edit.
    const bool fromStatic = monitor == ListmodeMonitorStatic;
    const bool fixed = monitor == ListmodeMonitorFixed;
    MonitorAverageFixedCheckBoxes[AMonitor]->setVisible(fromStatic);
    // The value edit lies where the user's box would be.
    MonitorAverageCheckBoxes[AMonitor]->setVisible(!fromStatic && !fixed);
    MonitorValueEdits[AMonitor]->setVisible(fixed);
    MonitorAverageLabels[AMonitor]->setVisible(!fixed);
}

// Called for every check box bound in ConnectControls, not only those of the statistics. It just
// derives the visibility of the edits from the boxes, so extra calls change nothing.
void TListmodeForm::StatisticsCheckBoxesOnClick() {
    const bool histogram = StatisticsHistogramCheckBox->isChecked();
    SetVisible({ui->StatisticsHistogramMinimumLabel, ui->StatisticsHistogramMaximumLabel,
                ui->StatisticsHistogramStepwidthLabel, ui->StatisticsHistogramMinimumEdit,
                ui->StatisticsHistogramMaximumEdit, ui->StatisticsHistogramStepwidthEdit},
               histogram);
    const bool cell = StatisticsCellCheckBox->isChecked();
    ui->StatisticsCellLabel->setVisible(cell);
    ui->StatisticsCellValueEdit->setVisible(cell);
    const bool threshold = WTLMesydaq2ThresholdCheckBox->isChecked();
    ui->WTLMesydaq2ThresholdLabel->setVisible(threshold);
    WTLMesydaq2ThresholdValueEdit->setVisible(threshold);
}

// ---------------------------------------------------------------------------------------------
// Files and output runs

QStringList TListmodeForm::SourceFiles() const {
    return SourceFileNamesListFrame->ScreenEntries();
}

void TListmodeForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    // Changing the files would change the input of a running operation, so the dialog is not even
    // opened then, nor when no way of choosing is set.
    if (RefuseWhileOperationRuns() || !ChooseFiles)
        return;
    // No value leaves the present list as it is, whereas an empty list is a choice too and clears
    // the files.
    if (const std::optional<QStringList> chosen = ChooseFiles(SourceFiles(), SourceType))
        TakeSourceFiles(*chosen);
}

// Replaces the whole file list and proposes new output runs for it. Run lines typed for the
// previous files are lost in both modes, since they would no longer match.
void TListmodeForm::TakeSourceFiles(const QStringList& AFiles) {
    const TBusyScope busy;
    SourceFileNamesListFrame->ClearEntries();
    SourceFileNamesListFrame->AddOtherEntries(AFiles);
    MarkControlValid(OutputRunsLabel);
    const QStringList runs = ImportRunLines(AFiles, SourceType);
    OutputRunsLists[ListmodeOutputIndividual] = runs;
    OutputRunsLists[ListmodeOutputAdd] = runs.isEmpty() ? QStringList() : QStringList{runs.last()};
    ShowOutputRuns();
    const bool any = !AFiles.isEmpty();
    for (QPushButton* button : OutputSuggestionBitBtns)
        button->setEnabled(any);
    StartBitBtn->setEnabled(any);
}

void TListmodeForm::ShowOutputRuns() {
    OutputRunsMemo->setPlainText(OutputRunsLists[GlobalSettings.ListmodeOutput].join(u'\n'));
}

// ListmodeOutput must still name the mode being left when the memo is saved; setting it first
// would store the lines under the other mode.
void TListmodeForm::OutputRadioButtonsOnClick() {
    // What the user typed stays with the mode it was typed for.
    OutputRunsLists[GlobalSettings.ListmodeOutput] = MemoLines(OutputRunsMemo);
    GlobalSettings.ListmodeOutput =
        OutputAddRadioButton->isChecked() ? ListmodeOutputAdd : ListmodeOutputIndividual;
    ShowOutputRuns();
}

// Replaces the run lines of both modes by suggestions made from the file names, including lines
// the user has typed. The added output again takes the last one. The mark is removed because the
// lines that caused it are gone.
void TListmodeForm::OutputSuggestionBitBtnsOnClick(bool ALastFourDigits) {
    if (RefuseWhileOperationRuns())
        return;
    const QStringList runs = ListmodeRunSuggestions(SourceFiles(), SourceType, ALastFourDigits);
    OutputRunsLists[ListmodeOutputIndividual] = runs;
    OutputRunsLists[ListmodeOutputAdd] = runs.isEmpty() ? QStringList() : QStringList{runs.last()};
    ShowOutputRuns();
    MarkControlValid(OutputRunsLabel);
}

void TListmodeForm::UpdateOutputSuggestions() {
    const TOutputSuggestionCaptions captions =
        OutputSuggestionCaptions(GlobalSettings.ListmodeSource, GlobalSettings.Language);
    OutputSuggestionsLabel->setText(captions.Label);
    OutputSuggestionBitBtns[0]->setText(captions.Button1);
    OutputSuggestionBitBtns[1]->setText(captions.Button2);
}

// Returning true swallows the event, returning false lets the widget handle it. Only key presses
// are of interest; all else goes to the base class.
bool TListmodeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return TSubWindow1Form::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (watched == ChannelsWidthEdit) {
        // Return ends the entry and stays in the cell.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Storing runs ChannelsWidthEditOnExit. The key is swallowed whether or not the width
            // was accepted, so after a wrong entry the editor simply stays open.
            if (auto* binding = ChannelsWidthEdit->findChild<TNumericEdit*>())
                std::ignore = binding->CheckAndStore();
            return true;
        }
        return TSubWindow1Form::eventFilter(watched, event);
    }
    if (watched != OutputRunsMemo)
        return TSubWindow1Form::eventFilter(watched, event);
    // During an operation every key is dropped, also the cursor keys, so that the lines cannot
    // change.
    if (RefuseWhileOperationRuns())
        return true;
    // One run per line: one line per file, or one for the added output.
    const qsizetype lines =
        GlobalSettings.ListmodeOutput == ListmodeOutputAdd ? 1 : SourceFiles().size();
    // The key is judged against the number of lines allowed: with added output 1, with individual
    // output and 5 files 5.
    if (RunsMemoKeyDropped(OutputRunsMemo, *key, lines))
        return true;
    // A key that gets through may correct the runs, so the mark is taken away until the next
    // check. Returning false then lets the memo insert the character.
    MarkControlValid(OutputRunsLabel);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Start

TListmodeEditTexts TListmodeForm::EditTexts() const {
    // Collects the texts exactly as typed, also those of hidden and disabled edits. Which of them
    // matter is decided by the functions that receive them, together with the settings.
    TListmodeEditTexts texts;
    texts.TriggerValue = TriggerEdit->text();
    // Pointers to the six members in the order of RangeTimeEdits, so that one loop can fill them.
    QString* times[6] = {&texts.TimeMinH, &texts.TimeMinM, &texts.TimeMinS,
                         &texts.TimeMaxH, &texts.TimeMaxM, &texts.TimeMaxS};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        *times[i] = RangeTimeEdits[i]->text();
    texts.TriggersMin = RangeTriggersMinEdit->text();
    texts.TriggersMax = RangeTriggersMaxEdit->text();
    texts.Monitor1Value = MonitorValueEdits[0]->text();
    texts.Monitor2Value = MonitorValueEdits[1]->text();
    texts.TotalTriggers = WTLMesydaq1TriggersEdit->text();
    texts.Preset = WTLMesydaq1PresetEdit->text();
    texts.Clock = WTLMesydaq1ClockEdit->text();
    texts.ChannelsA = ChannelsAEdit->text();
    texts.ChannelsB = ChannelsBEdit->text();
    return texts;
}

// Resets all marks before setting new ones, so that only the errors of the latest check are
// visible.
void TListmodeForm::MarkInputs(const TListmodeInputCheck& check) {
    for (QWidget* label : Labels)
        MarkControlValid(label);
    // MarkControlInvalid needs a counter to work on; the number told to the user is check.Errors,
    // so this one is not used further.
    int errors = 0;
    // Connects each kind of error to the widget that shows it. The mark for the "to" of a range
    // goes to the label of the range in use, since time and triggers share one mark.
    const std::pair<TListmodeMark, QWidget*> marks[] = {
        {ListmodeMarkTriggerValue, TriggerValueLabel},
        {ListmodeMarkTimeMinH, RangeTimeUnitLabels[0]},
        {ListmodeMarkTimeMinM, RangeTimeUnitLabels[1]},
        {ListmodeMarkTimeMinS, RangeTimeUnitLabels[2]},
        {ListmodeMarkTimeMaxH, RangeTimeUnitLabels[3]},
        {ListmodeMarkTimeMaxM, RangeTimeUnitLabels[4]},
        {ListmodeMarkTimeMaxS, RangeTimeUnitLabels[5]},
        {ListmodeMarkRangeTriggers, RangeTriggersRadioButton},
        {ListmodeMarkRangeTo, GlobalSettings.ListmodeRange == ListmodeRangeTriggers
                                  ? RangeTriggersToLabel
                                  : RangeTimeToLabel},
        {ListmodeMarkTotalTriggers, ui->WTLMesydaq1TriggersLabel},
        {ListmodeMarkPreset, ui->WTLMesydaq1PresetLabel},
        {ListmodeMarkClock, ui->WTLMesydaq1ClockLabel},
        {ListmodeMarkMoni1, MonitorLabels[0]},
        {ListmodeMarkMoni2, MonitorLabels[1]},
        {ListmodeMarkOutputRuns, OutputRunsLabel},
        {ListmodeMarkChannelsA, ui->ChannelsALabel},
        {ListmodeMarkChannelsB, ChannelsBLabel},
    };
    for (const auto& [mark, label] : marks)
        if (check.Marks.test(mark))
            MarkControlInvalid(label, errors);
}

// Goes from checks without effect to the import: running operation, tool program, input, conflicts
// with existing files. Each of them can end the start, so the fixed monitor settings change and
// the import begins only after all have passed.
void TListmodeForm::StartBitBtnOnClick() {
    if (RefuseWhileOperationRuns())
        return;
    // Closes an open width editor, so that it does not lie on the table while the input is checked
    // and the table is filled again.
    HideChannelsWidthEdit();
    QString toolMessage;
    // Comes before the input check: if the external program the source needs is not usable,
    // correcting the entries would not help.
    if (!CheckToolProgram(SourceType, toolMessage)) {
        ShowMessageBox(toolMessage, TitlePrefix, OK, Error);
        return;
    }
    // Gathers everything in one object, which the check, the search for conflicts and the import
    // all receive. They therefore judge and use the same values even if a control changes later.
    TListmodeRunInput input;
    input.Source = GlobalSettings.ListmodeSource;
    input.Options = ListmodeOptionsFromSettings(GlobalSettings);
    input.Output = GlobalSettings.ListmodeOutput;
    input.ChannelsWidth = GlobalSettings.ListmodeChannelsWidth;
    input.TriggerPeriod = TriggerPeriod;
    input.Texts = EditTexts();
    input.FileNames = SourceFiles();
    input.OutputRunLines = MemoLines(OutputRunsMemo);
    input.ReadMode = GlobalSettings.ReadMode;
    input.StaticNumor = ILLD11D22OptionsFromSettings(GlobalSettings);
    const TListmodeInputCheck check = CheckListmodeInput(input, Channels);
    // The check was given Channels itself, so the table is filled from it again; the user sees the
    // current channels next to any marks and before a message appears.
    ShowChannelTable();
    MarkInputs(check);
    if (check.Errors > 0) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(check.Errors)}),
                       TitlePrefix, OK, Error);
        return;
    }
    // Before anything is written: a measured static file is never replaced, other existing
    // files only with the user's consent.
    const TListmodeOutputConflicts conflicts =
        FindListmodeOutputConflicts(input, check, Channels.NumberOfChannels());
    // This ends the start without a question: the user can only choose another output run, which
    // is why the label of the runs is marked.
    if (!conflicts.StaticFile.isEmpty()) {
        int errors = 0;
        MarkControlInvalid(OutputRunsLabel, errors);
        ShowMessageBox(StaticFileCollisionMessage(conflicts.StaticFile, GlobalSettings.Language),
                       TitlePrefix, OK, Error);
        return;
    }
    // No is the default answer, and anything other than Yes ends the start, so pressing Return by
    // habit replaces no file.
    if (!conflicts.Existing.isEmpty() &&
        ShowMessageBox(ReplaceExistingFilesQuestion(conflicts.Existing, GlobalSettings.Language),
                       TitlePrefix, YesNoDefaultNo, Question) != ModalResultYes)
        return;
    // The two fixed monitor values are the only settings a run changes.
    if (check.Monitor1Value != UndefinedInteger)
        input.Options.Monitor1Value = GlobalSettings.ListmodeMonitor1Value = check.Monitor1Value;
    // UndefinedInteger means that the check delivered no fixed value for this monitor, and then
    // the old one stays. The chained assignment keeps the setting and the options of this run
    // equal; the options were copied from the settings before the check.
    if (check.Monitor2Value != UndefinedInteger)
        input.Options.Monitor2Value = GlobalSettings.ListmodeMonitor2Value = check.Monitor2Value;
    // The run keeps the table it was started with, whatever happens to the window meanwhile.
    const TChannelDefs channelDefs = Channels.ChannelDefs();
    // Declared outside the block so that the result survives the guard, which ends with the block.
    TListmodeRunResult result;
    {
        // While this object lives, the other handlers see a running operation and refuse changes.
        // Its block ends before the transfer, so that the list window is not started while the
        // import still counts as running.
        const TOperationGuard running;
        // Turns to the output page before the import begins, so that the messages written to the
        // log can be followed.
        PageControl->setCurrentIndex(1);
        result =
            RunListmodeImport(input, check, channelDefs, *Importer, *LogTextMemoFrame, Summary);
    }
    // Depends on files having been written, not on the import having succeeded as a whole: after a
    // partial failure the files that were completed are still passed on.
    if (!result.Written.empty() && GlobalSettings.ListmodeTransferList && TransferToList)
        TransferToList(result.Written);
}
