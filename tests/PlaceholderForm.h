#pragma once

// Plain windows for the slots of tests that care only that a window is there and what the shell
// asks of it. Each has its slot's object name and shows what the real window is, in the user's
// language. The tool-window placeholder provides every service a tool window may be asked for and
// does nothing in them: it holds no data set, so the data manager hands it nothing. A dialog
// placeholder is shown, never modally, when the program asks for the dialog.

#include "shell/Forms.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class QLabel;

class TPlaceholderForm : public TSubWindow1Form,
                         public TDetectorItemsService,
                         public TDetectorSizeService,
                         public TDataSetTarget,
                         public TSampleTableTarget,
                         public TGroupButtonsTarget,
                         public TDataGroupService,
                         public TListStartService {
    Q_OBJECT

public:
    explicit TPlaceholderForm(TSubWindow window, QWidget* parent = nullptr);

    void UpdateLanguage() override;
    void SetOutputDirectory(const QString& directory) override;
    void SetDetector() override;
    void SetDetectorSize() override;
    // No role: nothing to hand over, and a load is refused.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    TResultCode LoadDataSet(const TDataFileNames& fileNames, const TDataSetRole& role) override;
    // No sample table: UndefinedInteger.
    std::int32_t AppendOneLineToSampleStringGrid() override;
    std::int32_t SampleTablePage() const override;
    void SetReductionKindButtonsEnabled(bool enabled) override;
    void EnableDisableGroupBitBtns() override;
    // No groups: nothing is selected or applied.
    bool GroupsExist() const override;
    bool FirstGroupRadioButtonSelected() const override;
    bool LastGroupRadioButtonSelected() const override;
    void ApplyPreviousRadioButtonGroup() override;
    void ApplyNextRadioButtonGroup() override;
    void SetToInputPage() override;
    void SetToOutputPage() override;
    void StartListing() override;

private:
    TLanguageText Role;
    QLabel* RoleLabel;
};

// A dialog (output, load and save, file selection): sets its caption in the user's language
// each time it is shown.
class TPlaceholderDialog : public QWidget {
    Q_OBJECT

public:
    explicit TPlaceholderDialog(const TFormSlot& slot, QWidget* parent = nullptr);

    // Shows the dialog in front, without waiting for it.
    void ShowPlaceholder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLanguageText Role;
    QLabel* RoleLabel;
};
