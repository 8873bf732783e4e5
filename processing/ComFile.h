#pragma once

// The command-file window, made three times: data reduction, transmission and the merging of
// isotropic data files. The input page collects the data files of each role (through the data
// manager, the data-group windows or "Add a sample") and the values typed for them, and creates
// a command file from them; the command page loads, saves and adopts command files and executes
// them; the output page holds the log of the last run. The merge window has no input of its own.

#include "processing/ComFileTables.h"
#include "processing/frmCommandFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace Ui {
class TComFileForm;
}

class TComFileForm final : public TSubWindow1Form,
                           public TDataSetTarget,
                           public TSampleTableTarget {
    Q_OBJECT

public:
    // AInstance: AniWindow, TransWindow or MergeWindow.
    explicit TComFileForm(TSubWindow AInstance, QWidget* parent = nullptr);
    ~TComFileForm() override;

    void UpdateLanguage() override;

    // Correction roles by their TReductionType; samples as SampleN with the page as
    // SampleSetNumber and the row as SampleNumber. The merge window has no roles.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;
    std::int32_t AppendOneLineToSampleStringGrid() override;
    std::int32_t SampleTablePage() const override { return CurrentSampleTablePage; }
    void SetReductionKindButtonsEnabled(bool enabled) override;

    TSubWindow Instance() const { return FormInstance; }
    const TComFileTables& Tables() const { return TableContents; }
    TCommandFileFrame* CommandFileFrame() const;

    // Chooses the mask file of the transmission, given the name shown: the block-file load
    // dialog for cell masks.
    std::function<QString(const QString&)> SelectMaskFile;

protected:
    void ToolWindowOnShow() override;
    bool ToolWindowOnCloseQuery() override;

private:
    void DesignGrids();
    void DesignCorrectionButtons();
    QTableWidget* CorrectionGrid() const;
    QTableWidget* SampleGrid() const;
    // The grid row of a correction role; 0 for a role the window does not have.
    int CorrectionRow(TReductionType ARole) const;
    void ShowCorrectionRow(TReductionType ARole);
    void ShowSampleRow(std::int32_t ARow);
    void ShowCell(QTableWidget* AGrid, int ARow, int AColumn, double AValue);
    // The grid again from the tables: a row and a data-manager button per sample.
    void RebuildSampleGrid();
    void UpdateSampleStringGrid();
    void ClearSampleTable();
    void UpdateCreateControls();
    void UpdateCommandPageCaption();
    void SetAniReductionKindButtons(TReductionKind AKind);
    void ShowFlipperTabs();
    void HideCellEditors();
    // Whether entering the control ends the choice of a sample value to copy: the action,
    // correction and information groups, "Add a sample", "Add many samples" and the sample rows'
    // data-manager buttons.
    bool EndsValueChoice(const QWidget* AControl) const;
    void SwitchOffAniCopyAboveBelowBitBtns();
    std::array<QLineEdit*, 4> TransAreaEdits() const;
    std::array<QWidget*, 4> TransAreaLabels() const;

    void DataManagerBitBtnsOnClick(const TDataSetRole& ARole);
    void AniKindSpeedButtonsOnClick();
    void AniFlipperTabControlOnChange(int AIndex);
    void InfoComboBoxOnChange(int AIndex);
    void AniCorrectionStringGridOnSelectCell(int ARow, int AColumn);
    void AniSampleStringGridOnSelectCell(int ARow, int AColumn);
    bool AniCorrectionEditOnExit();
    bool AniSampleEditOnExit();
    bool AniMinOutputExtensionEditOnExit();
    void AniScalingWaterBitBtnOnClick();
    void AniCopyAboveBelowBitBtnsOnClick(bool ABelow);
    void AddSampleBitBtnOnClick();
    void AddSampleSetBitBtnOnClick();
    void ClearSampleTableBitBtnOnClick();
    void TransAreaRadioButtonsOnClick();
    void LoadMaskFileBitBtnOnClick();
    void NoMaskFileBitBtnOnClick();
    void CreateCommandBitBtnOnClick();
    void AniCreateCommand();
    void TransCreateCommand();
    void ThisCommandFileFrame_AdoptBitBtnOnClick();
    void ThisCommandFileFrame_LoadFileBitBtnOnClick();
    void ThisCommandFileFrame_SaveFileBitBtnOnClick();
    void ThisCommandFileFrame_ExecuteBitBtnOnClick();
    void AniAdoptCommand();
    void TransAdoptCommand();

    std::unique_ptr<Ui::TComFileForm> ui;
    TSubWindow FormInstance;
    TComFileTables TableContents;
    std::int32_t CurrentSampleTablePage = 0;
    // Grid row -> its data-manager button; element 0 stays empty.
    std::vector<QPushButton*> SampleTableDataManagerBitBtns;
    // By correction role: its data-manager button.
    std::array<QPushButton*, SampleN> CorrectionBitBtns{};
    QTabBar* AniFlipperTabControl = nullptr;
    QLineEdit* AniCorrectionEdit = nullptr;
    QLineEdit* AniSampleEdit = nullptr;
    // The cells the editors were laid over.
    int CorrectionEditRow = 0;
    int CorrectionEditColumn = 0;
    int SampleEditRow = 0;
    int SampleEditColumn = 0;
    bool DuringComFileFormOnCreate = false;
    bool FirstShow = true;
    QString ErrorInScalingWaterInputText;
    // The watch of the application's focus that ends a choice of a sample value to copy.
    QMetaObject::Connection EnterConnection;
};

// The texts of the data reduction window.
struct TComFileTexts {
    std::array<TLanguageText, 3> Title;
    std::array<TLanguageText, 10> GridTitle;
    std::array<TLanguageText, 2> FlipperTab;
    TLanguageText ErrorInScalingWaterInput;
    TLanguageText CrossSection;
    // The captions of the controls of these names.
    TLanguageText InputAniTabSheet;
    TLanguageText InputTransTabSheet;
    TLanguageText InputMergeTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText AniKindGroupBox;
    TLanguageText AniKindStandardSpeedButton;
    TLanguageText AniKindFlipperSpeedButton;
    TLanguageText AniInfoGroupBox;
    TLanguageText TransInfoGroupBox;
    TLanguageText AniScalingGroupBox;
    TLanguageText AniCrossectionWaterLabel;
    TLanguageText AniScalingWaterBitBtn;
    TLanguageText AniCorrectionGroupBox;
    TLanguageText TransCorrectionGroupBox;
    TLanguageText AniSampleGroupBox;
    TLanguageText TransSampleGroupBox;
    TLanguageText AniAddSampleBitBtn;
    TLanguageText TransAddSampleBitBtn;
    TLanguageText AniAddSampleSetBitBtn;
    TLanguageText TransAddSampleSetBitBtn;
    TLanguageText AniClearSampleTableBitBtn;
    TLanguageText TransClearSampleTableBitBtn;
    TLanguageText AniCopyAboveBitBtn;
    TLanguageText AniCopyBelowBitBtn;
    TLanguageText AniActionGroupBox;
    TLanguageText TransActionGroupBox;
    TLanguageText MergeActionGroupBox;
    TLanguageText AniMinOutputExtensionLabel;
    TLanguageText AniCreateCommandBitBtn;
    TLanguageText TransCreateCommandBitBtn;
    TLanguageText MergeCreateCommandBitBtn;
    TLanguageText TransAreaGroupBox;
    TLanguageText TransAreaFullRadioButton;
    TLanguageText TransAreaXLabel;
    TLanguageText TransAreaXToLabel;
    TLanguageText TransAreaYLabel;
    TLanguageText TransAreaYToLabel;
    TLanguageText TransMaskGroupBox;
    TLanguageText TransMaskFileNameLabel;
    TLanguageText TransLoadMaskFileBitBtn;
    TLanguageText TransNoMaskFileBitBtn;
};
extern const TComFileTexts ComFileTexts;
