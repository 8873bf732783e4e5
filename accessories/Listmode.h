#pragma once

// The listmode import window: the user picks listmode files in the foreign-file selection
// dialog, lays out the time channels on the source's clock, chooses trigger, range, monitors,
// statistics and source options, names the output runs and starts the run (ListmodeRun.h); the
// output page holds the run's log.

#include "accessories/ListmodeChannels.h"
#include "accessories/ListmodeRun.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class TFileNamesListFrame;
class TTextMemoFrame;

namespace Ui {
class TListmodeForm;
}

class TListmodeForm final : public TSubWindow1Form {
    Q_OBJECT

public:
    explicit TListmodeForm(QWidget* parent = nullptr);
    ~TListmodeForm() override;

    void UpdateLanguage() override;

    // Takes over the file names chosen in the foreign-file dialog.
    void TakeSourceFiles(const QStringList& AFiles);

    // Chooses the files: given the names listed and the kind, the names to take, or no value
    // when the user cancels. By default the foreign-file selection dialog.
    std::function<std::optional<QStringList>(const QStringList&, TFileType)> ChooseFiles;
    // The importers a run drives; the data-file class's by default.
    std::unique_ptr<TListmodeImporter> Importer;
    // Hands the written files to the list window and starts it there.
    std::function<void(const TDataFileNames&)> TransferToList;

    // The channel table as the grid shows it.
    const TListmodeChannelTable& ChannelTable() const { return Channels; }

    // The parts of the window its tests drive.
    QTabWidget* PageControl;
    TTextMemoFrame* LogTextMemoFrame;
    TFileNamesListFrame* SourceFileNamesListFrame;
    QComboBox* SourceComboBox;
    QLineEdit* ChannelsNumberEdit;
    QSpinBox* ChannelsNumberUpDown;
    QComboBox* ChannelsWidthComboBox;
    QLineEdit* ChannelsAEdit;
    QComboBox* ChannelsAComboBox;
    QLineEdit* ChannelsBEdit;
    QLabel* ChannelsBLabel;
    QTableWidget* ChannelsStringGrid;
    QLineEdit* ChannelsWidthEdit;
    QWidget* TriggerPanel;
    QComboBox* TriggerComboBox;
    QLabel* TriggerValueLabel;
    QLineEdit* TriggerEdit;
    QLabel* TriggerUnitLabel;
    QComboBox* TriggerStartComboBox;
    QWidget* TriggerWTLMesydaq1Panel;
    QComboBox* TriggerWTLMesydaq1ComboBox;
    QRadioButton* RangeAllRadioButton;
    QRadioButton* RangeTimeRadioButton;
    QRadioButton* RangeTriggersRadioButton;
    std::array<QLineEdit*, 6> RangeTimeEdits;   // start h, m, s, end h, m, s
    std::array<QLabel*, 6> RangeTimeUnitLabels; // their labels
    QLabel* RangeTimeToLabel;
    QLineEdit* RangeTriggersMinEdit;
    QLineEdit* RangeTriggersMaxEdit;
    QLabel* RangeTriggersToLabel;
    QLineEdit* WTLMesydaq1TriggersEdit;
    QLineEdit* WTLMesydaq1PresetEdit;
    QLineEdit* WTLMesydaq1ClockEdit;
    QLabel* WTLMesydaq1CalculatedTriggersStaticText;
    QWidget* MonitorPanel;
    std::array<QComboBox*, 2> MonitorComboBoxes;
    std::array<QLabel*, 2> MonitorLabels; // "Moni1:", "Moni2:"
    std::array<QCheckBox*, 2> MonitorAverageCheckBoxes;
    std::array<QCheckBox*, 2> MonitorAverageFixedCheckBoxes;
    std::array<QLabel*, 2> MonitorAverageLabels;
    std::array<QLineEdit*, 2> MonitorValueEdits;
    QWidget* StatisticsPanel;
    QCheckBox* StatisticsHistogramCheckBox;
    QCheckBox* StatisticsCellCheckBox;
    QWidget* OptionsWTLMesydaq1Panel;
    QWidget* OptionsWTLMesydaq2Panel;
    QCheckBox* WTLMesydaq2ThresholdCheckBox;
    QLineEdit* WTLMesydaq2ThresholdValueEdit;
    QRadioButton* OutputIndividualRadioButton;
    QRadioButton* OutputAddRadioButton;
    QLabel* OutputRunsLabel;
    QPlainTextEdit* OutputRunsMemo;
    QLabel* OutputSuggestionsLabel;
    std::array<QPushButton*, 2> OutputSuggestionBitBtns;
    QCheckBox* TransferListCheckBox;
    QPushButton* StartBitBtn;

protected:
    void ToolWindowOnShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The form's controls into the fields the window and its tests work with.
    void TakeControls();
    // What the form cannot say about the time channels: the range of the number, the table's
    // columns and cells, and the editor of a channel's width.
    void DesignChannelControls();
    void ConnectControls();
    void FillComboBoxes();
    // Every control set from its setting, with the controls the settings show.
    void ShowSettings();

    void SourceComboBoxOnChange(int AIndex);
    void ChannelsNumberEditOnExit();
    void ChannelsWidthComboBoxOnChange(int AIndex);
    void ChannelsAComboBoxOnChange(int AIndex);
    void ChannelsStringGridOnSelectCell(int ARow, int ACol);
    bool ChannelsWidthEditOnExit();
    void HideChannelsWidthEdit();
    void FillChannelWidths();
    void ShowChannelTable();
    void TriggerComboBoxOnChange(int AIndex);
    void TriggerStartComboBoxOnChange(int AIndex);
    void TriggerWTLMesydaq1ComboBoxOnChange(int AIndex);
    void ShowTriggerValue();
    void UpdateRangeControls();
    void RangeRadioButtonsOnClick();
    void MonitorComboBoxOnChange(int AMonitor, int AIndex);
    void StatisticsCheckBoxesOnClick();
    void OutputRadioButtonsOnClick();
    void OutputSuggestionBitBtnsOnClick(bool ALastFourDigits);
    void UpdateOutputSuggestions();
    void ShowCalculatedTriggerNumbers();
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void StartBitBtnOnClick();
    void ShowOutputRuns();

    bool SourceWithCounters() const;
    QStringList SourceFiles() const;
    TListmodeEditTexts EditTexts() const;
    void MarkInputs(const TListmodeInputCheck& check);

    std::unique_ptr<Ui::TListmodeForm> ui;
    TFileType SourceType = ListmodeWTLMesydaq2;
    double TimeBase = 1e-7;
    TListmodeChannelTable Channels;
    std::array<QStringList, 2> OutputRunsLists;
    TTextTable Summary;
    double TriggerPeriod = 0.0;
    bool SkipStringGridOnSelectCellEvent = false;
    int ChannelsWidthEditRow = -1;
    QList<QWidget*> Labels; // the labels a check marks, to clear them
};

// The texts of the listmode window.
struct TListmodeTexts {
    TLanguageText WindowTitle;
    std::array<TLanguageText, 3> GridHeader;
    TLanguageText None;
    TLanguageText Counter;
    TLanguageText Frequency;
    TLanguageText Period;
    TLanguageText FileStart;
    TLanguageText FirstTrigger;
    TLanguageText Fast;
    TLanguageText Slow;
    TLanguageText StaticFile;
    TLanguageText ThisValue;
    std::array<TLanguageText, 3> AUnit;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText SourceGroupBox;
    TLanguageText ChannelsGroupBox;
    TLanguageText TriggerGroupBox;
    TLanguageText RangeGroupBox;
    TLanguageText MonitorGroupBox;
    TLanguageText StatisticsGroupBox;
    TLanguageText OutputGroupBox;
    TLanguageText OptionsGroupBox;
    TLanguageText ActionGroupBox;
    TLanguageText StartBitBtn;
    TLanguageText ChannelsNumberLabel;
    TLanguageText ChannelsWidthLabel;
    TLanguageText TriggerValueLabel;
    TLanguageText TriggerStartLabel;
    TLanguageText RangeAllRadioButton;
    TLanguageText RangeTimeRadioButton;
    TLanguageText RangeTriggersRadioButton;
    TLanguageText RangeTimeToLabel;
    TLanguageText RangeTriggersToLabel;
    TLanguageText Monitor1Label;
    TLanguageText Monitor2Label;
    TLanguageText Monitor1AverageLabel;
    TLanguageText Monitor2AverageLabel;
    TLanguageText StatisticsHistogramCheckBox;
    TLanguageText StatisticsHistogramMinimumLabel;
    TLanguageText StatisticsHistogramMaximumLabel;
    TLanguageText StatisticsHistogramStepwidthLabel;
    TLanguageText StatisticsCellCheckBox;
    TLanguageText StatisticsCellLabel;
    TLanguageText WTLMesydaq1TriggersLabel;
    TLanguageText WTLMesydaq1PresetLabel;
    TLanguageText WTLMesydaq1ClockLabel;
    TLanguageText WTLMesydaq1RepairCheckBox;
    TLanguageText WTLMesydaq2SortCheckBox;
    TLanguageText WTLMesydaq2ThresholdCheckBox;
    TLanguageText WTLMesydaq2ThresholdLabel;
    TLanguageText OutputIndividualRadioButton;
    TLanguageText OutputAddRadioButton;
    TLanguageText OutputRunsLabel;
    TLanguageText TransferListCheckBox;
};
extern const TListmodeTexts ListmodeTexts;
