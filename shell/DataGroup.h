#pragma once

// The data-group windows ("Select many samples for ..."): many data files loaded at once from the
// data manager, split into groups by header-item rules or by counting, and handed on: one group
// at a time to the 1-D viewer (a radio button per group), or every ticked group as a new sample
// row of the data-reduction or transmission window (a check box per group). For the data
// reduction with the flipper kind each group holds two file-name sets, "Flipper on" and
// "Flipper off", which go to the two sample-table pages. One class, created three times; the
// grouping itself is in shell/DataGrouping.h.

#include "shell/DataGrouping.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QResizeEvent;
class TNumericEdit;

namespace Ui {
class TDataGroupForm;
}

class TDataGroupForm final : public TSubWindow1Form,
                             public TDetectorItemsService,
                             public TDataSetTarget,
                             public TDataGroupService {
    Q_OBJECT

public:
    // The instance: IsoplotDataGroupWindow, AniDataGroupWindow or TransDataGroupWindow.
    explicit TDataGroupForm(TSubWindow AWindow, QWidget* parent = nullptr);
    ~TDataGroupForm() override;

    void ConnectToCallingWindow(TSubWindow AWindow, TSubWindowOption AOption) override;
    void UpdateLanguage() override;
    void SetDetector() override;

    // The source list, for every role.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Reads the headers (isotropic files for the 1-D viewer's instance, raw or anisotropic ones
    // for the others); the source list becomes the files that loaded.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    bool GroupsExist() const override;
    bool FirstGroupRadioButtonSelected() const override;
    bool LastGroupRadioButtonSelected() const override;
    void ApplyPreviousRadioButtonGroup() override;
    void ApplyNextRadioButtonGroup() override;
    void SetToInputPage() override;
    void SetToOutputPage() override;

    // The groups of the last Start.
    const TResultGroups& Groups() const { return ResultGroups; }

protected:
    void ToolWindowOnShow() override;
    bool ToolWindowOnCloseQuery() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DataGroupFormOnResize();
    void RulesPageControlOnChange();
    void FlipperTabControlOnChange(int AIndex);
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void GroupItemPanelFrame_RemoveItemsBitBtnOnClick();
    void GroupingRadioButtonsOnClick();
    void GroupRadioButtonsOnClick();
    void RunsFilesComboBoxOnChange(int AIndex);
    void StartBitBtnOnClick();
    void ApplyResultsBitBtnOnClick();
    void SelectAllBitBtnOnClick();
    void SelectNoneBitBtnOnClick();
    void DetailsCheckBoxOnClick();
    void UpDownOnClick(TNumericEdit* AEdit, int ADirection);
    bool PerGroupEditOnExit();
    bool NumberOfGroupsEditOnExit();
    bool GroupsEditOnExit();
    void GroupsStringGridOnSelectCell(int ARow, int AColumn);

    void UpdateResultsStringGrid();
    void PlaceGroupControls();
    void EnableDisableStart();
    void CreateGroupControls();
    void FreeGroupControls();
    // The rule controls and Start, while a grouping runs.
    void EnableRuleControls(bool AEnable);
    // The index of the first group whose radio button is checked.
    std::optional<std::size_t> SelectedRadioButtonGroup() const;
    void ApplyRadioButtonGroup(std::size_t AGroup);
    // The counts typed in the groups grid; none, with the wrong cells marked, when any is wrong.
    std::optional<std::vector<std::int32_t>> GroupsGridCounts(int& AErrors);
    bool IsoplotInstance() const { return CurrentWindow() == IsoplotDataGroupWindow; }

    std::unique_ptr<Ui::TDataGroupForm> ui;
    TSubWindowOption CurrentOption = SubWindowOptionNone;
    TDataFileNames UngroupedFileNames;
    TResultGroups ResultGroups;
    // Per group its radio button (1-D viewer) or check box (the other two), in group order.
    std::vector<QPointer<QAbstractButton>> GroupControls;
    std::vector<TResultsStringGridRowProperty> ResultsStringGridRowProperties;
    QString CallingButtonText;
    QString GroupsCreatedText;
    QString NoGroupsCreatedText;
    TResultsTexts ResultsTexts;
    QString SomeFilesNotGroupedText;
    std::int32_t NumberOfGroupFileNameSets = 1;
    std::int32_t CurrentGroupFileNameSet = 0;
    bool ShowResults = false;
    // True while Start's grouping runs (and lets window messages through).
    bool Grouping = false;
    bool SkipGroupsStringGridOnSelectCellEvent = false;
    bool SkipResultsStringGridOnTopLeftChangeEvent = false;
    // The editor of the count cells, laid over the groups grid.
    QLineEdit* GroupsEdit = nullptr;
    TNumericEdit* PerGroupNumericEdit = nullptr;
    TNumericEdit* NumberOfGroupsNumericEdit = nullptr;
};

// The texts of the data-group windows.
struct TDataGroupTexts {
    TLanguageText Caption;
    TLanguageText IsoplotButton;
    TLanguageText AniButton;
    TLanguageText TransButton;
    TLanguageText GroupHeading;
    TLanguageText NumberHeading;
    TLanguageText ByRuns;
    TLanguageText ByFiles;
    TLanguageText SomeFilesNotGrouped;
    TLanguageText GroupsCreated;
    TLanguageText NoGroupsCreated;
    TLanguageText TableHeader;
    TLanguageText GroupName;
    TLanguageText FlipperOn;
    TLanguageText FlipperOff;
    TLanguageText Apply;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText HeaderTabSheet;
    TLanguageText FilesTabSheet;
    TLanguageText RulesGroupBox;
    TLanguageText InputActionsGroupBox;
    TLanguageText StartBitBtn;
    TLanguageText PerGroupLabel;
    TLanguageText NumberOfGroupsLabel;
    TLanguageText OutputActionsGroupBox;
    TLanguageText SelectAllBitBtn;
    TLanguageText SelectNoneBitBtn;
    TLanguageText DetailsCheckBox;
};
extern const TDataGroupTexts DataGroupTexts;
