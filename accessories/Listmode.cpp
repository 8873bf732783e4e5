#include "accessories/Listmode.h"

#include "accessories/ForeignWindow.h"
#include "accessories/ImportRun.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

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

QLabel* NamedLabel(const QString& name, QWidget* parent, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* SmallEdit(QWidget* parent, int width = 70) {
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(width);
    return edit;
}

QGroupBox* Group(const QString& name, QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    return group;
}

template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

QString IntegerText(std::int32_t value) {
    return QString::number(value);
}

} // namespace

TListmodeForm::TListmodeForm(QWidget* parent) : TSubWindow1Form(parent) {
    setObjectName(u"ListmodeForm"_s);
    SetToolWindowFrame();
    const QStyle* appearance = style();
    PageControl = new QTabWidget(this);
    auto* input = new QWidget();
    input->setObjectName(u"InputTabSheet"_s);
    LogTextMemoFrame = new TTextMemoFrame();
    LogTextMemoFrame->setObjectName(u"OutputTabSheet"_s);
    PageControl->addTab(input, QString());
    PageControl->addTab(LogTextMemoFrame, QString());
    DesignTextMemoFrame(*LogTextMemoFrame);
    BuildInputPage(input);

    auto* mainProgram = Named(new QPushButton(this), u"MainProgramBitBtn"_s);
    mainProgram->setIcon(appearance->standardIcon(QStyle::SP_ComputerIcon));
    auto* closeButton = Named(new QPushButton(this), u"CloseBitBtn"_s);
    closeButton->setIcon(appearance->standardIcon(QStyle::SP_DialogCloseButton));
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(mainProgram);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    connect(mainProgram, &QPushButton::clicked, this, [] {
        if (MainForm != nullptr)
            MainForm->BringMainWindowToFront();
    });
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (!ActionRefused())
            close();
    });

    ChooseFiles = ChooseForeignFiles;
    Importer = std::make_unique<TDataFileListmodeImporter>();
    TransferToList = [](const TDataFileNames& files) {
        if (ListForm == nullptr)
            return;
        OpenToolWindow(ListForm, ListWindow, SubWindowOptionNone);
        auto* target = ServiceOf<TDataSetTarget>(ListForm);
        if (target == nullptr || target->LoadDataSet(files, TDataSetRole()) != ResultOK)
            return;
        if (auto* start = ListForm->findChild<QPushButton*>(u"StartBitBtn"_s);
            start != nullptr && start->isEnabled())
            start->click();
    };

    ConnectControls();
    for (QPushButton* button : OutputSuggestionBitBtns)
        button->setEnabled(false);
    StartBitBtn->setEnabled(false);
    TListmodeForm::UpdateLanguage();
    resize(1180, 720);
}

TListmodeForm::~TListmodeForm() = default;

void TListmodeForm::BuildInputPage(QWidget* page) {
    // Source: the kind of file and the files.
    auto* sourceGroup = Group(u"SourceGroupBox"_s, page);
    SourceComboBox = new QComboBox(sourceGroup);
    SourceFileNamesListFrame = new TFileNamesListFrame(sourceGroup);
    SourceFileNamesListFrame->DesignFrame(frmDataFiles);
    auto* sourceLayout = new QVBoxLayout(sourceGroup);
    sourceLayout->addWidget(SourceComboBox);
    sourceLayout->addWidget(SourceFileNamesListFrame, 1);

    // Time channels: number, width law, A and B, the table.
    auto* channelsGroup = Group(u"ChannelsGroupBox"_s, page);
    ChannelsNumberEdit = SmallEdit(channelsGroup, 60);
    ChannelsNumberUpDown = new QSpinBox(channelsGroup);
    ChannelsNumberUpDown->setRange(1, MaximumChannelsNumber);
    ChannelsNumberUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    ChannelsNumberUpDown->setFixedWidth(18);
    ChannelsNumberUpDown->findChild<QLineEdit*>()->setReadOnly(true);
    ChannelsWidthComboBox = new QComboBox(channelsGroup);
    ChannelsAEdit = SmallEdit(channelsGroup, 90);
    ChannelsAComboBox = new QComboBox(channelsGroup);
    ChannelsBEdit = SmallEdit(channelsGroup, 90);
    ChannelsStringGrid = new QTableWidget(2, 3, channelsGroup);
    ChannelsStringGrid->horizontalHeader()->hide();
    ChannelsStringGrid->verticalHeader()->hide();
    ChannelsStringGrid->verticalHeader()->setDefaultSectionSize(20);
    ChannelsStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ChannelsStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ChannelsStringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChannelsStringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ChannelsStringGrid->setColumnWidth(0, 50);
    ChannelsStringGrid->setColumnWidth(1, 110);
    ChannelsStringGrid->setColumnWidth(2, 110);
    ChannelsStringGrid->setFixedWidth(270 + 2 * ChannelsStringGrid->frameWidth() +
                                      ChannelsStringGrid->verticalScrollBar()->sizeHint().width());
    new TGridCellDrawer(ChannelsStringGrid, [this](QPainter& painter, int column, int row) {
        if (column == 2 && row >= 1)
            DrawCheckedGridCell(painter, ChannelsStringGrid, column, row, 2, 2);
        else
            DrawGridCellText(painter, ChannelsStringGrid, column, row,
                             ChannelsStringGrid->item(row, column) != nullptr
                                 ? ChannelsStringGrid->item(row, column)->text()
                                 : QString(),
                             palette().color(QPalette::WindowText),
                             column < 2 || row == 0 ? palette().color(QPalette::Button)
                                                    : palette().color(QPalette::Base),
                             0, 0, 2, 2);
    });
    ChannelsWidthEdit =
        Named(new QLineEdit(ChannelsStringGrid->viewport()), u"ChannelsWidthEdit"_s);
    ChannelsWidthEdit->setAlignment(Qt::AlignCenter);
    ChannelsWidthEdit->hide();
    ChannelsBLabel = NamedLabel(u"ChannelsBLabel"_s, channelsGroup, u"B ="_s);
    auto* channelsLayout = new QGridLayout(channelsGroup);
    auto* numberRow = new QHBoxLayout();
    numberRow->addWidget(ChannelsNumberEdit);
    numberRow->addWidget(ChannelsNumberUpDown);
    numberRow->addStretch(1);
    channelsLayout->addWidget(NamedLabel(u"ChannelsNumberLabel"_s, channelsGroup), 0, 0);
    channelsLayout->addLayout(numberRow, 0, 1, 1, 2);
    channelsLayout->addWidget(NamedLabel(u"ChannelsWidthLabel"_s, channelsGroup), 1, 0);
    channelsLayout->addWidget(ChannelsWidthComboBox, 1, 1, 1, 2);
    channelsLayout->addWidget(NamedLabel(u"ChannelsALabel"_s, channelsGroup, u"A ="_s), 2, 0);
    channelsLayout->addWidget(ChannelsAEdit, 2, 1);
    channelsLayout->addWidget(ChannelsAComboBox, 2, 2);
    channelsLayout->addWidget(ChannelsBLabel, 3, 0);
    channelsLayout->addWidget(ChannelsBEdit, 3, 1);
    channelsLayout->addWidget(ChannelsStringGrid, 4, 0, 1, 3);
    channelsLayout->setRowStretch(4, 1);

    // Trigger: counters, generated triggers, or the first Mesydaq source's kinds.
    auto* triggerGroup = Group(u"TriggerGroupBox"_s, page);
    TriggerPanel = new QWidget(triggerGroup);
    TriggerComboBox = new QComboBox(TriggerPanel);
    TriggerValueLabel = NamedLabel(u"TriggerValueLabel"_s, TriggerPanel);
    TriggerEdit = SmallEdit(TriggerPanel, 150);
    TriggerUnitLabel = new QLabel(TriggerPanel);
    TriggerUnitLabel->setMinimumWidth(20);
    auto* triggerStartLabel = NamedLabel(u"TriggerStartLabel"_s, TriggerPanel);
    TriggerStartComboBox = new QComboBox(TriggerPanel);
    auto* triggerLayout = new QGridLayout(TriggerPanel);
    triggerLayout->setContentsMargins(0, 0, 0, 0);
    triggerLayout->addWidget(TriggerComboBox, 0, 0, 1, 3);
    triggerLayout->addWidget(TriggerValueLabel, 1, 0);
    triggerLayout->addWidget(TriggerEdit, 1, 1);
    triggerLayout->addWidget(TriggerUnitLabel, 1, 2);
    triggerLayout->addWidget(triggerStartLabel, 2, 0);
    triggerLayout->addWidget(TriggerStartComboBox, 2, 1, 1, 2);
    triggerLayout->setColumnStretch(2, 1);
    TriggerWTLMesydaq1Panel = new QWidget(triggerGroup);
    TriggerWTLMesydaq1ComboBox = new QComboBox(TriggerWTLMesydaq1Panel);
    auto* mesydaq1TriggerLayout = new QVBoxLayout(TriggerWTLMesydaq1Panel);
    mesydaq1TriggerLayout->setContentsMargins(0, 0, 0, 0);
    mesydaq1TriggerLayout->addWidget(TriggerWTLMesydaq1ComboBox);
    auto* triggerGroupLayout = new QVBoxLayout(triggerGroup);
    triggerGroupLayout->addWidget(TriggerPanel);
    triggerGroupLayout->addWidget(TriggerWTLMesydaq1Panel);

    // Range: all, a time window or trigger numbers; the first Mesydaq source converts times.
    auto* rangeGroup = Group(u"RangeGroupBox"_s, page);
    RangeAllRadioButton = Named(new QRadioButton(rangeGroup), u"RangeAllRadioButton"_s);
    RangeTimeRadioButton = Named(new QRadioButton(rangeGroup), u"RangeTimeRadioButton"_s);
    RangeTriggersRadioButton = Named(new QRadioButton(rangeGroup), u"RangeTriggersRadioButton"_s);
    const QString units[] = {u"h"_s, u"m"_s, u"s"_s};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i) {
        RangeTimeEdits[i] = SmallEdit(rangeGroup, 42);
        RangeTimeUnitLabels[i] = new QLabel(units[i % 3], rangeGroup);
    }
    RangeTimeToLabel = NamedLabel(u"RangeTimeToLabel"_s, rangeGroup);
    RangeTriggersMinEdit = SmallEdit(rangeGroup, 90);
    RangeTriggersMaxEdit = SmallEdit(rangeGroup, 90);
    RangeTriggersToLabel = NamedLabel(u"RangeTriggersToLabel"_s, rangeGroup);
    WTLMesydaq1TriggersEdit = SmallEdit(rangeGroup, 90);
    WTLMesydaq1PresetEdit = SmallEdit(rangeGroup, 90);
    WTLMesydaq1ClockEdit = SmallEdit(rangeGroup, 90);
    WTLMesydaq1CalculatedTriggersStaticText = new QLabel(rangeGroup);
    auto* rangeLayout = new QGridLayout(rangeGroup);
    rangeLayout->addWidget(RangeAllRadioButton, 0, 0);
    rangeLayout->addWidget(RangeTimeRadioButton, 1, 0);
    auto* timeRow = new QHBoxLayout();
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i) {
        if (i == 3)
            timeRow->addWidget(RangeTimeToLabel);
        timeRow->addWidget(RangeTimeEdits[i]);
        timeRow->addWidget(RangeTimeUnitLabels[i]);
    }
    timeRow->addStretch(1);
    rangeLayout->addLayout(timeRow, 1, 1);
    rangeLayout->addWidget(RangeTriggersRadioButton, 2, 0);
    auto* triggersRow = new QHBoxLayout();
    triggersRow->addWidget(RangeTriggersMinEdit);
    triggersRow->addWidget(RangeTriggersToLabel);
    triggersRow->addWidget(RangeTriggersMaxEdit);
    triggersRow->addStretch(1);
    rangeLayout->addLayout(triggersRow, 2, 1);
    auto* mesydaq1Grid = new QGridLayout();
    mesydaq1Grid->addWidget(NamedLabel(u"WTLMesydaq1TriggersLabel"_s, rangeGroup), 0, 0);
    mesydaq1Grid->addWidget(WTLMesydaq1TriggersEdit, 0, 1);
    mesydaq1Grid->addWidget(NamedLabel(u"WTLMesydaq1PresetLabel"_s, rangeGroup), 1, 0);
    mesydaq1Grid->addWidget(WTLMesydaq1PresetEdit, 1, 1);
    mesydaq1Grid->addWidget(NamedLabel(u"WTLMesydaq1ClockLabel"_s, rangeGroup), 2, 0);
    mesydaq1Grid->addWidget(WTLMesydaq1ClockEdit, 2, 1);
    mesydaq1Grid->addWidget(WTLMesydaq1CalculatedTriggersStaticText, 3, 0, 1, 3);
    mesydaq1Grid->setColumnStretch(2, 1);
    rangeLayout->addLayout(mesydaq1Grid, 3, 0, 1, 2);
    rangeLayout->setColumnStretch(1, 1);

    // Monitors of the sources with counters.
    MonitorPanel = Group(u"MonitorGroupBox"_s, page);
    auto* monitorLayout = new QGridLayout(MonitorPanel);
    for (int m = 0; m < 2; ++m) {
        const QString prefix = u"Monitor%1"_s.arg(m + 1);
        MonitorLabels[m] = NamedLabel(prefix + u"Label"_s, MonitorPanel);
        MonitorComboBoxes[m] = new QComboBox(MonitorPanel);
        MonitorComboBoxes[m]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        MonitorAverageFixedCheckBoxes[m] = new QCheckBox(MonitorPanel);
        MonitorAverageFixedCheckBoxes[m]->setChecked(true);
        MonitorAverageFixedCheckBoxes[m]->setEnabled(false);
        MonitorAverageCheckBoxes[m] = new QCheckBox(MonitorPanel);
        MonitorValueEdits[m] = SmallEdit(MonitorPanel, 90);
        MonitorAverageLabels[m] = NamedLabel(prefix + u"AverageLabel"_s, MonitorPanel);
        monitorLayout->addWidget(MonitorLabels[m], m, 0);
        monitorLayout->addWidget(MonitorComboBoxes[m], m, 1);
        auto* boxes = new QHBoxLayout();
        boxes->addWidget(MonitorAverageFixedCheckBoxes[m]);
        boxes->addWidget(MonitorAverageCheckBoxes[m]);
        boxes->addWidget(MonitorValueEdits[m]);
        boxes->addWidget(MonitorAverageLabels[m]);
        boxes->addStretch(1);
        monitorLayout->addLayout(boxes, m, 2);
    }
    monitorLayout->setColumnStretch(2, 1);

    // Statistics of the time differences.
    StatisticsPanel = Group(u"StatisticsGroupBox"_s, page);
    StatisticsHistogramCheckBox =
        Named(new QCheckBox(StatisticsPanel), u"StatisticsHistogramCheckBox"_s);
    StatisticsCellCheckBox = Named(new QCheckBox(StatisticsPanel), u"StatisticsCellCheckBox"_s);
    auto* statisticsLayout = new QGridLayout(StatisticsPanel);
    statisticsLayout->addWidget(StatisticsHistogramCheckBox, 0, 0, 1, 6);
    const QString histogramNames[] = {u"Minimum"_s, u"Maximum"_s, u"Stepwidth"_s};
    for (int i = 0; i < 3; ++i) {
        auto* label =
            NamedLabel(u"StatisticsHistogram"_s + histogramNames[i] + u"Label"_s, StatisticsPanel);
        auto* edit = Named(SmallEdit(StatisticsPanel, 70),
                           u"StatisticsHistogram"_s + histogramNames[i] + u"Edit"_s);
        statisticsLayout->addWidget(label, 1, 2 * i);
        statisticsLayout->addWidget(edit, 1, 2 * i + 1);
    }
    statisticsLayout->addWidget(StatisticsCellCheckBox, 2, 0, 1, 4);
    statisticsLayout->addWidget(NamedLabel(u"StatisticsCellLabel"_s, StatisticsPanel), 2, 4);
    statisticsLayout->addWidget(Named(SmallEdit(StatisticsPanel, 70), u"StatisticsCellValueEdit"_s),
                                2, 5);
    statisticsLayout->setColumnStretch(6, 1);

    // Options of the two Mesydaq sources.
    auto* optionsGroup = Group(u"OptionsGroupBox"_s, page);
    OptionsWTLMesydaq1Panel = new QWidget(optionsGroup);
    auto* repair = Named(new QCheckBox(OptionsWTLMesydaq1Panel), u"WTLMesydaq1RepairCheckBox"_s);
    auto* mesydaq1Options = new QVBoxLayout(OptionsWTLMesydaq1Panel);
    mesydaq1Options->setContentsMargins(0, 0, 0, 0);
    mesydaq1Options->addWidget(repair);
    OptionsWTLMesydaq2Panel = new QWidget(optionsGroup);
    auto* sort = Named(new QCheckBox(OptionsWTLMesydaq2Panel), u"WTLMesydaq2SortCheckBox"_s);
    WTLMesydaq2ThresholdCheckBox =
        Named(new QCheckBox(OptionsWTLMesydaq2Panel), u"WTLMesydaq2ThresholdCheckBox"_s);
    WTLMesydaq2ThresholdValueEdit = SmallEdit(OptionsWTLMesydaq2Panel, 70);
    auto* mesydaq2Options = new QGridLayout(OptionsWTLMesydaq2Panel);
    mesydaq2Options->setContentsMargins(0, 0, 0, 0);
    mesydaq2Options->addWidget(sort, 0, 0, 1, 3);
    mesydaq2Options->addWidget(WTLMesydaq2ThresholdCheckBox, 1, 0, 1, 3);
    mesydaq2Options->addWidget(NamedLabel(u"WTLMesydaq2ThresholdLabel"_s, OptionsWTLMesydaq2Panel),
                               2, 0);
    mesydaq2Options->addWidget(WTLMesydaq2ThresholdValueEdit, 2, 1);
    mesydaq2Options->setColumnStretch(2, 1);
    auto* optionsLayout = new QVBoxLayout(optionsGroup);
    optionsLayout->addWidget(OptionsWTLMesydaq1Panel);
    optionsLayout->addWidget(OptionsWTLMesydaq2Panel);
    optionsLayout->addStretch(1);

    // Output: kept apart or added, the output runs and their suggestions.
    auto* outputGroup = Group(u"OutputGroupBox"_s, page);
    OutputIndividualRadioButton =
        Named(new QRadioButton(outputGroup), u"OutputIndividualRadioButton"_s);
    OutputAddRadioButton = Named(new QRadioButton(outputGroup), u"OutputAddRadioButton"_s);
    OutputRunsLabel = NamedLabel(u"OutputRunsLabel"_s, outputGroup);
    OutputRunsMemo = new QPlainTextEdit(outputGroup);
    OutputRunsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    OutputRunsMemo->setTabChangesFocus(true);
    OutputSuggestionsLabel = new QLabel(outputGroup);
    for (QPushButton*& button : OutputSuggestionBitBtns)
        button = new QPushButton(outputGroup);
    TransferListCheckBox = Named(new QCheckBox(outputGroup), u"TransferListCheckBox"_s);
    auto* outputLayout = new QGridLayout(outputGroup);
    outputLayout->addWidget(OutputIndividualRadioButton, 0, 0, 1, 2);
    outputLayout->addWidget(OutputAddRadioButton, 1, 0, 1, 2);
    outputLayout->addWidget(OutputRunsLabel, 2, 0, 1, 2);
    outputLayout->addWidget(OutputRunsMemo, 3, 0, 4, 1);
    outputLayout->addWidget(OutputSuggestionsLabel, 3, 1);
    outputLayout->addWidget(OutputSuggestionBitBtns[0], 4, 1);
    outputLayout->addWidget(OutputSuggestionBitBtns[1], 5, 1);
    outputLayout->addWidget(TransferListCheckBox, 7, 0, 1, 2);
    outputLayout->setRowStretch(6, 1);

    auto* actionGroup = Group(u"ActionGroupBox"_s, page);
    StartBitBtn = Named(new QPushButton(actionGroup), u"StartBitBtn"_s);
    StartBitBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    auto* actionLayout = new QHBoxLayout(actionGroup);
    actionLayout->addWidget(StartBitBtn);
    actionLayout->addStretch(1);

    auto* layout = new QGridLayout(page);
    layout->addWidget(sourceGroup, 0, 0, 3, 1);
    layout->addWidget(channelsGroup, 0, 1, 3, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(triggerGroup);
    right->addWidget(rangeGroup);
    right->addWidget(MonitorPanel);
    right->addWidget(StatisticsPanel);
    right->addWidget(optionsGroup);
    right->addStretch(1);
    layout->addLayout(right, 0, 2, 3, 1);
    layout->addWidget(outputGroup, 0, 3, 2, 1);
    layout->addWidget(actionGroup, 2, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);

    Labels = {TriggerValueLabel, RangeTimeToLabel, RangeTriggersRadioButton, RangeTriggersToLabel,
              MonitorLabels[0],  MonitorLabels[1], OutputRunsLabel};
    for (QLabel* label : RangeTimeUnitLabels)
        Labels << label;
    for (const char* name :
         {"WTLMesydaq1TriggersLabel", "WTLMesydaq1PresetLabel", "WTLMesydaq1ClockLabel"})
        Labels << findChild<QLabel*>(QString::fromLatin1(name));
}

void TListmodeForm::ConnectControls() {
    const auto activated = [this](QComboBox* box, void (TListmodeForm::*handler)(int)) {
        connect(box, &QComboBox::activated, this, [this, handler](int index) {
            if (ActionRefused())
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
    for (int m = 0; m < 2; ++m)
        connect(MonitorComboBoxes[m], &QComboBox::activated, this, [this, m](int index) {
            if (ActionRefused())
                FillComboBoxes();
            else
                MonitorComboBoxOnChange(m, index);
        });

    BindNumericEdit(ChannelsNumberEdit, findChild<QLabel*>(u"ChannelsNumberLabel"_s),
                    InputKindInteger, TitlePrefix, ResultNotIntegerNumber,
                    [this] { ChannelsNumberEditOnExit(); })
        ->SetRange(1, MaximumChannelsNumber);
    connect(ChannelsNumberUpDown, &QSpinBox::valueChanged, this, [this](int value) {
        if (ActionRefused()) {
            const QSignalBlocker blocker(ChannelsNumberUpDown);
            ChannelsNumberUpDown->setValue(Channels.NumberOfChannels());
            return;
        }
        HideChannelsWidthEdit();
        ChannelsNumberEdit->setText(QString::number(value));
        ChannelsNumberEditOnExit();
    });
    // A is checked only when not empty: emptying it is how the law waits for a value.
    BindNumericEdit(ChannelsAEdit, InputKindFloat, [this] {
        if (!ChannelsAEdit->text().trimmed().isEmpty() &&
            CheckEditValueWithMessage(ChannelsAEdit, findChild<QLabel*>(u"ChannelsALabel"_s),
                                      InputKindFloat, std::nextafter(0.0, 1.0), UndefinedFloat / 2,
                                      TitlePrefix, ResultNotFloatNumber, GlobalSettings.Language))
            return false;
        FillChannelWidths();
        return true;
    });
    BindNumericEdit(ChannelsBEdit, ChannelsBLabel, InputKindFloatPositive, TitlePrefix,
                    ResultNotFloatNumber, [this] { FillChannelWidths(); });
    BindNumericEdit(ChannelsWidthEdit, InputKindFloat,
                    [this] { return ChannelsWidthEditOnExit(); });
    ChannelsWidthEdit->installEventFilter(this);
    connect(ChannelsStringGrid, &QTableWidget::cellClicked, this,
            &TListmodeForm::ChannelsStringGridOnSelectCell);
    connect(ChannelsStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { ChannelsStringGridOnSelectCell(row, column); });
    connect(ChannelsStringGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TListmodeForm::HideChannelsWidthEdit);

    BindNumericEdit(TriggerEdit, TriggerValueLabel, InputKindFloatPositive, TitlePrefix,
                    ResultNotFloatNumber,
                    [this] {
                        const double value = StrToFloatOrUndefined(TriggerEdit->text());
                        TriggerPeriod = GlobalSettings.ListmodeTrigger == ListmodeTriggerFrequency
                                            ? 1.0 / value
                                            : value;
                        ShowTriggerValue();
                    })
        // The value is shown as a frequency and as a period: both must be finite numbers.
        ->SetRange(std::numeric_limits<double>::min(), std::numeric_limits<double>::max());
    std::int32_t* const timeSettings[6] = {
        &GlobalSettings.ListmodeRangeTimeMinH, &GlobalSettings.ListmodeRangeTimeMinM,
        &GlobalSettings.ListmodeRangeTimeMinS, &GlobalSettings.ListmodeRangeTimeMaxH,
        &GlobalSettings.ListmodeRangeTimeMaxM, &GlobalSettings.ListmodeRangeTimeMaxS};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i) {
        QLineEdit* edit = RangeTimeEdits[i];
        std::int32_t* setting = timeSettings[i];
        BindNumericEdit(edit, RangeTimeUnitLabels[i], InputKindInteger, TitlePrefix,
                        ResultNotIntegerNumber,
                        [this, edit, setting] {
                            if (SettingRefused(edit, *setting))
                                return;
                            *setting = StrToIntOrUndefined(edit->text().trimmed());
                            ShowCalculatedTriggerNumbers();
                        })
            ->SetRange(0, 2147483646);
    }
    const auto integerSetting = [this](QLineEdit* edit, QWidget* label, double minimum,
                                       std::int32_t* setting) {
        BindNumericEdit(edit, label, InputKindInteger, TitlePrefix, ResultNotIntegerNumber,
                        [this, edit, setting] {
                            if (setting != nullptr) {
                                if (SettingRefused(edit, *setting))
                                    return;
                                *setting = StrToIntOrUndefined(edit->text().trimmed());
                            }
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
    integerSetting(findChild<QLineEdit*>(u"StatisticsHistogramMinimumEdit"_s),
                   findChild<QLabel*>(u"StatisticsHistogramMinimumLabel"_s), -2147483647.0,
                   &GlobalSettings.ListmodeStatisticsHistogramMinimum);
    integerSetting(findChild<QLineEdit*>(u"StatisticsHistogramMaximumEdit"_s),
                   findChild<QLabel*>(u"StatisticsHistogramMaximumLabel"_s), 1,
                   &GlobalSettings.ListmodeStatisticsHistogramMaximum);
    integerSetting(findChild<QLineEdit*>(u"StatisticsHistogramStepwidthEdit"_s),
                   findChild<QLabel*>(u"StatisticsHistogramStepwidthLabel"_s), 1,
                   &GlobalSettings.ListmodeStatisticsHistogramStepwidth);
    integerSetting(findChild<QLineEdit*>(u"StatisticsCellValueEdit"_s),
                   findChild<QLabel*>(u"StatisticsCellLabel"_s), 0,
                   &GlobalSettings.ListmodeStatisticsCellValue);
    integerSetting(WTLMesydaq2ThresholdValueEdit,
                   findChild<QLabel*>(u"WTLMesydaq2ThresholdLabel"_s), 1,
                   &GlobalSettings.ListmodeWTLMesydaq2ThresholdValue);
    integerSetting(WTLMesydaq1TriggersEdit, findChild<QLabel*>(u"WTLMesydaq1TriggersLabel"_s), 1,
                   nullptr);
    integerSetting(WTLMesydaq1PresetEdit, findChild<QLabel*>(u"WTLMesydaq1PresetLabel"_s), 1,
                   nullptr);
    WTLMesydaq1ClockEdit->setEnabled(false);
    // The key filter of the digits-only inputs.
    for (const char* name : {"StatisticsHistogramMaximumEdit", "StatisticsHistogramStepwidthEdit",
                             "StatisticsCellValueEdit"})
        if (auto* binding =
                findChild<QLineEdit*>(QString::fromLatin1(name))->findChild<TNumericEdit*>())
            binding->SetInputKind(InputKindUnsigned);

    for (QRadioButton* button :
         {RangeAllRadioButton, RangeTimeRadioButton, RangeTriggersRadioButton})
        connect(button, &QRadioButton::clicked, this, [this] {
            if (!ActionRefused()) {
                RangeRadioButtonsOnClick();
                return;
            }
            RangeAllRadioButton->setChecked(GlobalSettings.ListmodeRange == ListmodeRangeAll);
            RangeTimeRadioButton->setChecked(GlobalSettings.ListmodeRange == ListmodeRangeTime);
            RangeTriggersRadioButton->setChecked(GlobalSettings.ListmodeRange ==
                                                 ListmodeRangeTriggers);
        });
    for (QRadioButton* button : {OutputIndividualRadioButton, OutputAddRadioButton})
        connect(button, &QRadioButton::clicked, this, [this] {
            if (!ActionRefused()) {
                OutputRadioButtonsOnClick();
                return;
            }
            OutputIndividualRadioButton->setChecked(GlobalSettings.ListmodeOutput ==
                                                    ListmodeOutputIndividual);
            OutputAddRadioButton->setChecked(GlobalSettings.ListmodeOutput == ListmodeOutputAdd);
        });
    const auto box = [this](QCheckBox* checkBox, bool* setting) {
        connect(checkBox, &QCheckBox::clicked, this, [this, checkBox, setting](bool checked) {
            if (ActionRefused()) {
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
    box(findChild<QCheckBox*>(u"WTLMesydaq1RepairCheckBox"_s),
        &GlobalSettings.ListmodeWTLMesydaq1Repair);
    box(findChild<QCheckBox*>(u"WTLMesydaq2SortCheckBox"_s),
        &GlobalSettings.ListmodeWTLMesydaq2Sort);
    box(WTLMesydaq2ThresholdCheckBox, &GlobalSettings.ListmodeWTLMesydaq2Threshold);
    box(TransferListCheckBox, &GlobalSettings.ListmodeTransferList);

    OutputRunsMemo->installEventFilter(this);
    connect(OutputSuggestionBitBtns[0], &QPushButton::clicked, this,
            [this] { OutputSuggestionBitBtnsOnClick(false); });
    connect(OutputSuggestionBitBtns[1], &QPushButton::clicked, this,
            [this] { OutputSuggestionBitBtnsOnClick(true); });
    connect(SourceFileNamesListFrame, &TFileNamesListFrame::dataManagerClicked, this,
            &TListmodeForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick);
    connect(StartBitBtn, &QPushButton::clicked, this, &TListmodeForm::StartBitBtnOnClick);
}

bool TListmodeForm::ActionRefused() {
    return RefuseWhileOperationRuns();
}

bool TListmodeForm::SettingRefused(QLineEdit* AEdit, std::int32_t ASetting) {
    // The importers read their options from the settings at every file of a run.
    if (!ActionRefused())
        return false;
    AEdit->setText(QString::number(ASetting));
    return true;
}

void TListmodeForm::ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption /*AOption*/) {
    CurrentWindow = AWindow;
}

void TListmodeForm::SetOutputDirectory(const QString& directory) {
    LogTextMemoFrame->SetOutputDirectory(directory);
}

// ---------------------------------------------------------------------------------------------
// Show and language

void TListmodeForm::ToolWindowOnShow() {
    LogTextMemoFrame->ShowFrame();
    UpdateLanguage();
    SkipStringGridOnSelectCellEvent = false;
    PageControl->setCurrentIndex(0);
    StartBitBtn->setEnabled(SourceFileNamesListFrame->AnyEntries());
    const TSetGlb& s = GlobalSettings;
    SourceComboBoxOnChange(s.ListmodeSource);
    {
        const QSignalBlocker blocker(ChannelsNumberUpDown);
        ChannelsNumberUpDown->setValue(
            std::clamp(s.ListmodeChannelsNumber, 1, MaximumChannelsNumber));
    }
    ChannelsNumberEdit->setText(QString::number(ChannelsNumberUpDown->value()));
    ChannelsNumberEditOnExit();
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
    findChild<QLineEdit*>(u"StatisticsHistogramMinimumEdit"_s)
        ->setText(IntegerText(s.ListmodeStatisticsHistogramMinimum));
    findChild<QLineEdit*>(u"StatisticsHistogramMaximumEdit"_s)
        ->setText(IntegerText(s.ListmodeStatisticsHistogramMaximum));
    findChild<QLineEdit*>(u"StatisticsHistogramStepwidthEdit"_s)
        ->setText(IntegerText(s.ListmodeStatisticsHistogramStepwidth));
    StatisticsCellCheckBox->setChecked(s.ListmodeStatisticsCell);
    findChild<QLineEdit*>(u"StatisticsCellValueEdit"_s)
        ->setText(IntegerText(s.ListmodeStatisticsCellValue));
    WTLMesydaq1ClockEdit->setText(ClockCorrection);
    findChild<QCheckBox*>(u"WTLMesydaq1RepairCheckBox"_s)->setChecked(s.ListmodeWTLMesydaq1Repair);
    findChild<QCheckBox*>(u"WTLMesydaq2SortCheckBox"_s)->setChecked(s.ListmodeWTLMesydaq2Sort);
    WTLMesydaq2ThresholdCheckBox->setChecked(s.ListmodeWTLMesydaq2Threshold);
    WTLMesydaq2ThresholdValueEdit->setText(IntegerText(s.ListmodeWTLMesydaq2ThresholdValue));
    StatisticsCheckBoxesOnClick();
    TransferListCheckBox->setChecked(s.ListmodeTransferList);
    OutputIndividualRadioButton->setChecked(s.ListmodeOutput == ListmodeOutputIndividual);
    OutputAddRadioButton->setChecked(s.ListmodeOutput == ListmodeOutputAdd);
    ShowOutputRuns();
    ShowCalculatedTriggerNumbers();
    Channels.CalculateChannelDefs();
    ShowChannelTable();
    HideChannelsWidthEdit();
}

void TListmodeForm::FillComboBoxes() {
    const TLanguage language = GlobalSettings.Language;
    const TSetGlb& s = GlobalSettings;
    const auto fill = [](QComboBox* box, const QStringList& items, int index) {
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
    };
    QStringList sources;
    for (int source = 0; source < ListmodeSourceCount; ++source)
        sources << ListmodeSourceRecord(static_cast<TListmodeSource>(source)).Caption;
    fill(SourceComboBox, sources, s.ListmodeSource);
    fill(ChannelsWidthComboBox, {u"T(n) = A"_s, u"T(n) = A * exp[B * n]"_s},
         s.ListmodeChannelsWidth);
    QStringList units;
    for (const TLanguageText& text : ListmodeTexts.AUnit)
        units << LanguageTextOf(text, language);
    fill(ChannelsAComboBox, units, s.ListmodeChannelsA);
    QStringList counters;
    QStringList firstTriggers = {LanguageTextOf(ListmodeTexts.FileStart, language)};
    for (int k = 1; k <= 4; ++k) {
        counters << FormatText(LanguageTextOf(ListmodeTexts.Counter, language),
                               {QString::number(k)});
        firstTriggers << FormatText(LanguageTextOf(ListmodeTexts.FirstTrigger, language),
                                    {QString::number(k)});
    }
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

void TListmodeForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(ListmodeTexts.WindowTitle, language));
    ApplyCaptions(this, Captions, language);
    PageControl->setTabText(0, LanguageTextOf(Captions[0].Text, language));
    PageControl->setTabText(1, LanguageTextOf(Captions[1].Text, language));
    FillComboBoxes();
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
    findChild<QGroupBox*>(u"OptionsGroupBox"_s)->setVisible(source != ListmodeSourceILLD22);
    UpdateOutputSuggestions();
    // The shown widths are quantised again on the new clock.
    Channels.SetTimeBase(TimeBase);
    ShowChannelTable();
}

void TListmodeForm::ChannelsNumberEditOnExit() {
    const std::int32_t number = StrToIntOrUndefined(ChannelsNumberEdit->text().trimmed());
    // The table is the run's channel definitions while a run lets messages through.
    if (number != Channels.NumberOfChannels() && ActionRefused()) {
        ChannelsNumberEdit->setText(QString::number(Channels.NumberOfChannels()));
        return;
    }
    if (!Channels.SetNumberOfChannels(number))
        return;
    GlobalSettings.ListmodeChannelsNumber = number;
    {
        const QSignalBlocker blocker(ChannelsNumberUpDown);
        ChannelsNumberUpDown->setValue(number);
    }
    ShowChannelTable();
}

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
    if (auto* binding = ChannelsAEdit->findChild<TNumericEdit*>())
        std::ignore = binding->CheckAndStore();
}

void TListmodeForm::FillChannelWidths() {
    const double a = StrToFloatOrUndefined(ChannelsAEdit->text());
    const double b = StrToFloatOrUndefined(ChannelsBEdit->text());
    // Without A nothing changes; with it, not while a run uses the table.
    if (IsUndefinedFloat(a) || ActionRefused())
        return;
    if (Channels.FillChannelWidths(GlobalSettings.ListmodeChannelsWidth,
                                   GlobalSettings.ListmodeChannelsA, a, b))
        ShowChannelTable();
}

void TListmodeForm::ShowChannelTable() {
    const int rows = Channels.NumberOfChannels() + 1;
    if (ChannelsStringGrid->rowCount() != rows) {
        SkipStringGridOnSelectCellEvent = true;
        ChannelsStringGrid->setRowCount(rows);
        SkipStringGridOnSelectCellEvent = false;
    }
    for (int row = 1; row < rows; ++row) {
        const int channel = row - 1;
        const QString texts[3] = {Channels.NumberText(channel), Channels.StartText(channel),
                                  Channels.WidthText(channel)};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* item = ChannelsStringGrid->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem();
                ChannelsStringGrid->setItem(row, column, item);
            }
            item->setText(texts[column]);
        }
    }
    ChannelsStringGrid->viewport()->update();
}

void TListmodeForm::ChannelsStringGridOnSelectCell(int ARow, int ACol) {
    if (SkipStringGridOnSelectCellEvent)
        return;
    // The table is the run's channel definitions while a run lets messages through.
    if (ACol == 2 && ARow >= 1 && ARow < ChannelsStringGrid->rowCount() &&
        !TOperationGuard::OperationRunning()) {
        ChannelsWidthEditRow = ARow;
        PlaceControlOnGridCell(ChannelsWidthEdit, ChannelsStringGrid, ACol, ARow);
        return;
    }
    HideChannelsWidthEdit();
    ChannelsStringGrid->clearSelection();
}

void TListmodeForm::HideChannelsWidthEdit() {
    if (!ChannelsWidthEdit->isVisible())
        return;
    SkipStringGridOnSelectCellEvent = true;
    HideGridEditor(ChannelsStringGrid, ChannelsWidthEdit);
    SkipStringGridOnSelectCellEvent = false;
}

bool TListmodeForm::ChannelsWidthEditOnExit() {
    if (!ChannelsWidthEdit->isVisible())
        return true;
    if (CheckEditValueWithMessage(ChannelsWidthEdit, nullptr, InputKindFloat,
                                  std::nextafter(0.0, 1.0), UndefinedFloat / 2, TitlePrefix,
                                  ResultNotFloatNumber, GlobalSettings.Language))
        return false;
    Channels.SetWidth(ChannelsWidthEditRow - 1, StrToFloatOrUndefined(ChannelsWidthEdit->text()));
    HideChannelsWidthEdit();
    ShowChannelTable();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Trigger and range

void TListmodeForm::TriggerComboBoxOnChange(int AIndex) {
    GlobalSettings.ListmodeTrigger =
        static_cast<TListmodeTrigger>(std::clamp(AIndex, 0, int(ListmodeTriggerPeriod)));
    {
        const QSignalBlocker blocker(TriggerComboBox);
        TriggerComboBox->setCurrentIndex(GlobalSettings.ListmodeTrigger);
    }
    ShowTriggerValue();
    UpdateRangeControls();
    if (RangeTriggersRadioButton->isChecked() && RangeTriggersRadioButton->isHidden()) {
        RangeAllRadioButton->setChecked(true);
        RangeRadioButtonsOnClick();
    }
}

void TListmodeForm::ShowTriggerValue() {
    const TListmodeTrigger trigger = GlobalSettings.ListmodeTrigger;
    const bool generated = trigger == ListmodeTriggerFrequency || trigger == ListmodeTriggerPeriod;
    SetVisible({TriggerValueLabel, TriggerEdit, TriggerUnitLabel, TriggerStartComboBox,
                findChild<QLabel*>(u"TriggerStartLabel"_s)},
               generated);
    if (!generated)
        return;
    const bool frequency = trigger == ListmodeTriggerFrequency;
    TriggerUnitLabel->setText(frequency ? u"Hz"_s : u"s"_s);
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

void TListmodeForm::TriggerWTLMesydaq1ComboBoxOnChange(int AIndex) {
    GlobalSettings.ListmodeTriggerWTLMesydaq1 = static_cast<TListmodeTriggerWTLMesydaq1>(
        std::clamp(AIndex, 0, int(ListmodeTriggerWTLMesydaq1Slow)));
    {
        const QSignalBlocker blocker(TriggerWTLMesydaq1ComboBox);
        TriggerWTLMesydaq1ComboBox->setCurrentIndex(GlobalSettings.ListmodeTriggerWTLMesydaq1);
    }
    UpdateRangeControls();
}

void TListmodeForm::UpdateRangeControls() {
    QList<QWidget*> time = {RangeTimeRadioButton, RangeTimeToLabel};
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        time << RangeTimeEdits[i] << RangeTimeUnitLabels[i];
    const QList<QWidget*> triggers = {RangeTriggersRadioButton, RangeTriggersMinEdit,
                                      RangeTriggersToLabel, RangeTriggersMaxEdit};
    const QList<QWidget*> mesydaq1 = {WTLMesydaq1TriggersEdit,
                                      WTLMesydaq1PresetEdit,
                                      WTLMesydaq1ClockEdit,
                                      findChild<QLabel*>(u"WTLMesydaq1TriggersLabel"_s),
                                      findChild<QLabel*>(u"WTLMesydaq1PresetLabel"_s),
                                      findChild<QLabel*>(u"WTLMesydaq1ClockLabel"_s),
                                      WTLMesydaq1CalculatedTriggersStaticText};
    const auto show = [](const QList<QWidget*>& widgets, bool visible) {
        for (QWidget* widget : widgets)
            widget->setVisible(visible);
    };
    if (GlobalSettings.ListmodeSource == ListmodeSourceWTLMesydaq1) {
        const bool triggered =
            GlobalSettings.ListmodeTriggerWTLMesydaq1 != ListmodeTriggerWTLMesydaq1None;
        RangeAllRadioButton->setVisible(triggered);
        show(time, triggered);
        show(triggers, triggered);
        show(mesydaq1, triggered);
    } else {
        RangeAllRadioButton->setVisible(true);
        show(time, true);
        show(triggers, GlobalSettings.ListmodeTrigger != ListmodeTriggerNone);
        show(mesydaq1, false);
    }
    RangeRadioButtonsOnClick();
}

void TListmodeForm::RangeRadioButtonsOnClick() {
    GlobalSettings.ListmodeRange = RangeTimeRadioButton->isChecked()       ? ListmodeRangeTime
                                   : RangeTriggersRadioButton->isChecked() ? ListmodeRangeTriggers
                                                                           : ListmodeRangeAll;
    const bool time = GlobalSettings.ListmodeRange == ListmodeRangeTime;
    const bool triggers = GlobalSettings.ListmodeRange == ListmodeRangeTriggers;
    for (std::size_t i = 0; i < RangeTimeEdits.size(); ++i)
        SetEnabled({RangeTimeEdits[i], RangeTimeUnitLabels[i]}, time);
    SetEnabled({RangeTimeToLabel, WTLMesydaq1TriggersEdit, WTLMesydaq1PresetEdit,
                findChild<QLabel*>(u"WTLMesydaq1TriggersLabel"_s),
                findChild<QLabel*>(u"WTLMesydaq1PresetLabel"_s),
                findChild<QLabel*>(u"WTLMesydaq1ClockLabel"_s),
                WTLMesydaq1CalculatedTriggersStaticText},
               time);
    SetEnabled({RangeTriggersMinEdit, RangeTriggersMaxEdit, RangeTriggersToLabel}, triggers);
}

void TListmodeForm::ShowCalculatedTriggerNumbers() {
    WTLMesydaq1CalculatedTriggersStaticText->setText(
        CalculatedTriggerNumbersLine(EditTexts(), GlobalSettings.Language));
}

// ---------------------------------------------------------------------------------------------
// Monitors and statistics

void TListmodeForm::MonitorComboBoxOnChange(int AMonitor, int AIndex) {
    const auto monitor =
        static_cast<TListmodeMonitor>(std::clamp(AIndex, 0, int(ListmodeMonitorFixed)));
    (AMonitor == 0 ? GlobalSettings.ListmodeMonitor1 : GlobalSettings.ListmodeMonitor2) = monitor;
    {
        const QSignalBlocker blocker(MonitorComboBoxes[AMonitor]);
        MonitorComboBoxes[AMonitor]->setCurrentIndex(monitor);
    }
    const bool fromStatic = monitor == ListmodeMonitorStatic;
    const bool fixed = monitor == ListmodeMonitorFixed;
    MonitorAverageFixedCheckBoxes[AMonitor]->setVisible(fromStatic);
    // The value edit lies where the user's box would be.
    MonitorAverageCheckBoxes[AMonitor]->setVisible(!fromStatic && !fixed);
    MonitorValueEdits[AMonitor]->setVisible(fixed);
    MonitorAverageLabels[AMonitor]->setVisible(!fixed);
}

void TListmodeForm::StatisticsCheckBoxesOnClick() {
    const bool histogram = StatisticsHistogramCheckBox->isChecked();
    for (const char* name : {"StatisticsHistogramMinimumLabel", "StatisticsHistogramMaximumLabel",
                             "StatisticsHistogramStepwidthLabel"})
        findChild<QLabel*>(QString::fromLatin1(name))->setVisible(histogram);
    for (const char* name : {"StatisticsHistogramMinimumEdit", "StatisticsHistogramMaximumEdit",
                             "StatisticsHistogramStepwidthEdit"})
        findChild<QLineEdit*>(QString::fromLatin1(name))->setVisible(histogram);
    const bool cell = StatisticsCellCheckBox->isChecked();
    findChild<QLabel*>(u"StatisticsCellLabel"_s)->setVisible(cell);
    findChild<QLineEdit*>(u"StatisticsCellValueEdit"_s)->setVisible(cell);
    const bool threshold = WTLMesydaq2ThresholdCheckBox->isChecked();
    findChild<QLabel*>(u"WTLMesydaq2ThresholdLabel"_s)->setVisible(threshold);
    WTLMesydaq2ThresholdValueEdit->setVisible(threshold);
}

// ---------------------------------------------------------------------------------------------
// Files and output runs

QStringList TListmodeForm::SourceFiles() const {
    return SourceFileNamesListFrame->ScreenEntries();
}

void TListmodeForm::SourceFileNamesListFrame_DataManagerBitBtnOnClick() {
    if (ActionRefused() || !ChooseFiles)
        return;
    if (const std::optional<QStringList> chosen = ChooseFiles(SourceFiles(), SourceType))
        TakeSourceFiles(*chosen);
}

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

void TListmodeForm::OutputRadioButtonsOnClick() {
    // What the user typed stays with the mode it was typed for.
    OutputRunsLists[GlobalSettings.ListmodeOutput] = MemoLines(OutputRunsMemo);
    GlobalSettings.ListmodeOutput =
        OutputAddRadioButton->isChecked() ? ListmodeOutputAdd : ListmodeOutputIndividual;
    ShowOutputRuns();
}

void TListmodeForm::OutputSuggestionBitBtnsOnClick(bool ALastFourDigits) {
    if (ActionRefused())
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

bool TListmodeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return TSubWindow1Form::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (watched == ChannelsWidthEdit) {
        // Return ends the entry and stays in the cell.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* binding = ChannelsWidthEdit->findChild<TNumericEdit*>())
                std::ignore = binding->CheckAndStore();
            return true;
        }
        return TSubWindow1Form::eventFilter(watched, event);
    }
    if (watched != OutputRunsMemo)
        return TSubWindow1Form::eventFilter(watched, event);
    if (ActionRefused())
        return true;
    // One run per line: one line per file, or one for the added output.
    const qsizetype lines =
        GlobalSettings.ListmodeOutput == ListmodeOutputAdd ? 1 : SourceFiles().size();
    if (RunsMemoKeyDropped(OutputRunsMemo, *key, lines))
        return true;
    MarkControlValid(OutputRunsLabel);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Start

TListmodeEditTexts TListmodeForm::EditTexts() const {
    TListmodeEditTexts texts;
    texts.TriggerValue = TriggerEdit->text();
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
    return texts;
}

void TListmodeForm::MarkInputs(const TListmodeInputCheck& check) {
    for (QWidget* label : Labels)
        MarkControlValid(label);
    int errors = 0;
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
        {ListmodeMarkTotalTriggers, findChild<QLabel*>(u"WTLMesydaq1TriggersLabel"_s)},
        {ListmodeMarkPreset, findChild<QLabel*>(u"WTLMesydaq1PresetLabel"_s)},
        {ListmodeMarkClock, findChild<QLabel*>(u"WTLMesydaq1ClockLabel"_s)},
        {ListmodeMarkMoni1, MonitorLabels[0]},
        {ListmodeMarkMoni2, MonitorLabels[1]},
        {ListmodeMarkOutputRuns, OutputRunsLabel},
    };
    for (const auto& [mark, label] : marks)
        if (check.Marks.test(mark))
            MarkControlInvalid(label, errors);
}

void TListmodeForm::StartBitBtnOnClick() {
    if (ActionRefused())
        return;
    HideChannelsWidthEdit();
    QString toolMessage;
    if (!CheckToolProgram(SourceType, toolMessage)) {
        ShowMessageBox(toolMessage, TitlePrefix, OK, Error);
        return;
    }
    TListmodeRunInput input;
    input.Source = GlobalSettings.ListmodeSource;
    input.Options = ListmodeOptionsFromSettings(GlobalSettings);
    input.Output = GlobalSettings.ListmodeOutput;
    input.TriggerPeriod = TriggerPeriod;
    input.Texts = EditTexts();
    input.FileNames = SourceFiles();
    input.OutputRunLines = MemoLines(OutputRunsMemo);
    const TListmodeInputCheck check = CheckListmodeInput(input, Channels);
    ShowChannelTable();
    MarkInputs(check);
    if (check.Errors > 0) {
        ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(check.Errors)}),
                       TitlePrefix, OK, Error);
        return;
    }
    // The two fixed monitor values are the only settings a run changes.
    if (check.Monitor1Value != UndefinedInteger)
        input.Options.Monitor1Value = GlobalSettings.ListmodeMonitor1Value = check.Monitor1Value;
    if (check.Monitor2Value != UndefinedInteger)
        input.Options.Monitor2Value = GlobalSettings.ListmodeMonitor2Value = check.Monitor2Value;
    // The run keeps the table it was started with, whatever happens to the window meanwhile.
    const TChannelDefs channelDefs = Channels.ChannelDefs();
    TListmodeRunResult result;
    {
        const TOperationGuard running;
        PageControl->setCurrentIndex(1);
        result =
            RunListmodeImport(input, check, channelDefs, *Importer, *LogTextMemoFrame, Summary);
    }
    if (!result.Written.empty() && GlobalSettings.ListmodeTransferList && TransferToList)
        TransferToList(result.Written);
}
