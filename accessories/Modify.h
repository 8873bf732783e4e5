#pragma once

// The modify window: changes header items of many data files of one kind at once, optionally
// places them on a common time axis (time series) and does arithmetic on their data with a data
// file or a number, and writes each file under the next free extension or over its source,
// whose old version stays as "_bak" file. The output page holds the run's log.

#include "accessories/ModifyRun.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace Ui {
class TModifyForm;
}

class TModifyForm final : public TSubWindow1Form,
                          public TDetectorItemsService,
                          public TDataSetTarget {
    Q_OBJECT

public:
    explicit TModifyForm(QWidget* parent = nullptr);
    ~TModifyForm() override;

    void UpdateLanguage() override;
    void SetDetector() override;

    // The role's SampleSetNumber is the list: 0 the source files, 1 the operand file.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Reads the headers with the kind of the source box; the operand list keeps its first file.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    void EnableDisableStart();
    void EnableDisableModifyStart();

protected:
    void ToolWindowOnShow() override;

private:
    void SourceComboBoxOnChange(int AIndex);
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void CalculationsFileBitBtnOnClick();
    void OverwriteRadioButtonsOnClick();
    bool MinOutputExtensionEditOnExit();
    void TimeSeriesApplyCheckBoxOnClick();
    void TimeSeriesStartRadioButtonsOnClick(int ATag);
    void TimeSeriesStartMaskEditsOnChange();
    void CalculationsApplyCheckBoxOnClick();
    void CalculationsOperandRadioButtonsOnClick(int ATag);
    void CalculationsOperationRadioButtonsOnClick(int ATag);
    bool CalculationsScalarEditOnExit();
    void StartBitBtnOnClick();

    void FillSourceComboBox();
    void EnableTimeSeriesMaskEdits();
    void EnableOperandInputs();
    // The chooser has items ticked and its items page shown; the ticked items with their new
    // values as the last Start took them.
    bool ItemsUsed() const;
    std::vector<TModifyItem> UsedModifyItems() const;
    // The time-series and calculation inputs (and the minimum extension) checked as Start
    // checks them, into the run's options; the number of errors, each input marked.
    int CheckInputs(TModifyRunOptions& options);

    std::unique_ptr<Ui::TModifyForm> ui;
    QButtonGroup* TimeSeriesStartButtons = nullptr;
    QButtonGroup* OperandButtons = nullptr;
    QButtonGroup* OperationButtons = nullptr;
    // By TTimeSeriesStart: the masked edit of the option and the label it colours.
    std::array<QLineEdit*, 4> TimeSeriesStartMaskEdits{};
    std::array<QLabel*, 4> TimeSeriesStartLabels{};
    std::int32_t MaxInputExtension = 0;
    TDataFileNames OperandFileNames;
};

// The texts of the modify window.
struct TModifyTexts {
    TLanguageText Caption;
    TLanguageText Apply;
    TLanguageText All;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText SourceGroupBox;
    TLanguageText TimeSeriesTabSheet;
    TLanguageText CalculationsTabSheet;
    TLanguageText TimeSeriesStartLabel;
    TLanguageText TimeSeriesStartFirstFileLabel;
    TLanguageText TimeSeriesStartBeforeFirstFileLabel;
    TLanguageText TimeSeriesStartAfterFirstFileLabel;
    TLanguageText CalculationsOperandLabel;
    TLanguageText CalculationsOperationLabel;
    TLanguageText CalculationsOperandFileRadioButton;
    TLanguageText CalculationsFileBitBtn;
    TLanguageText CalculationsOperandScalarRadioButton;
    TLanguageText CalculationsOperationAdditionRadioButton;
    TLanguageText CalculationsOperationSubtractionRadioButton;
    TLanguageText CalculationsOperationMultiplicationRadioButton;
    TLanguageText CalculationsOperationDivisionRadioButton;
    TLanguageText ActionGroupBox;
    TLanguageText OverwriteRadioButton;
    TLanguageText MinOutputExtensionRadioButton;
    TLanguageText StartBitBtn;
};
extern const TModifyTexts ModifyTexts;
