#pragma once

// The header-item chooser: the user ticks header items of the data files in the list of all
// items the current detector writes and types a value or range for each in the list of used
// items. Its use is fixed by the owner (shell/ItemChoice.h): search, list, modify or group.
// Its second page loads, edits and saves the choice as a preset file.
//
// An owner designs the frame once (DesignFrame), shows its items page when the window is shown
// (ShowFrame), rebuilds it when the detector changes (SetDetector: the choice is lost) and, before
// it runs, takes the choice with CheckAndUseItems, which fills UsedItems or marks the wrong values
// red and says how many there are. The signals tell the owner what changed.

#include "datafiles/BlockFile.h"
#include "shell/ItemChoice.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace Ui {
class TItemPanelFrame;
}

class TItemPanelFrame : public QFrame {
    Q_OBJECT

public:
    explicit TItemPanelFrame(QWidget* parent = nullptr);
    // Frees the created controls and the preset.
    ~TItemPanelFrame() override;

    // Set-up for one use, once, by the owner's creation: builds the items of the current
    // detector, with nothing ticked, and an empty preset.
    void DesignFrame(TItemPanelOption AOption);
    // The owner is shown: the items page is active.
    void ShowFrame();
    // Builds the items anew for the current detector; every choice is lost.
    void SetDetector();
    // True when the items page, not the preset page, is active.
    bool ItemsPageIsSelected() const;
    // Takes the ticked items with their values into UsedItems, in screen order. With wrong or
    // missing values their labels turn red, one message tells their number, and the result is
    // ResultNotOK (UsedItems holds all the same).
    TResultCode CheckAndUseItems();
    // The tabs and every item control take the state; "Remove all" and "Clear all values" only
    // while an item is ticked.
    void EnableDisableScreenElements(bool AEnable);
    void UpdateLanguage(TLanguage ALanguage);

    TPresetFile PresetFile;
    TUsedItems UsedItems;
    bool AnyItemUsed = false;

signals:
    // The user turned to the other page.
    void itemPageChanged();
    // The ticked items changed (by the user, by "Remove all" or by a preset applied).
    void screenCheckBoxesChanged();
    // After the frame's own work on the button of the same name.
    void itemsRemoved();
    void presetApplied();
    void presetUpdated();

public slots:
    void RemoveItemsBitBtnOnClick();
    void ClearValuesBitBtnOnClick();
    void ApplyBitBtnOnClick();
    void UpdateBitBtnOnClick();
    void LoadFileBitBtnOnClick();
    void SaveFileBitBtnOnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TScreenBlock {
        QLabel* AllBlockLabel = nullptr;
        QLabel* UsedBlockLabel = nullptr;
    };
    struct TScreenItem {
        TBlock ScreenBlock;
        TBlockProperties ScreenBlockProperties;
        TItem ScreenItem;
        TItemProperties ScreenItemProperties;
        QCheckBox* ScreenCheckBox = nullptr;
        QLabel* ScreenItemLabel = nullptr;
        QLabel* ScreenAppendDescriptionLabel = nullptr;
        QLabel* ScreenCenterDescriptionLabel = nullptr;
        QLineEdit* ScreenMinEdit = nullptr;
        QLineEdit* ScreenMaxEdit = nullptr; // only for a numeric range of the search
    };

    void BuildScreenItems();
    void FreeScreenItems();
    void SelectItemsPage();
    void ScreenCheckBoxesOnClick();
    void CommentMemoOnChange();
    void ItemPanelFrameOnResize();
    void FitUsedItemsPanel(int AHeight);
    QString DescriptionText(TItemDescription description) const;

    std::unique_ptr<Ui::TItemPanelFrame> ui;
    TItemPanelOption DesignOption = frmSearchItems;
    std::array<TScreenBlock, HeaderBlockCount> ScreenBlocks{};
    std::vector<TScreenItem> ScreenItems;
    QString ValueExactText;
    QString ValueSubstringText;
    QString ValueRangeText;
    QString NewNumberText;
    QString NewStringText;
    QString ToleranceRangeText;
    bool SkipScreenCheckBoxesOnClickEvent = true;
    bool SettingCommentMemo = false;
};

// The texts of the item panel.
struct TItemPanelTexts {
    std::array<TLanguageText, 4> ItemsTabSheet;
    TLanguageText PresetTabSheet;
    TLanguageText ValueExact;
    TLanguageText ValueSubstring;
    TLanguageText ValueRange;
    TLanguageText NewNumber;
    TLanguageText NewString;
    TLanguageText ToleranceRange;
    // The captions of the controls of these names.
    TLanguageText CommentGroupBox;
    TLanguageText SettingsGroupBox;
    TLanguageText ActionsGroupBox;
    TLanguageText RemoveItemsBitBtn;
    TLanguageText ClearValuesBitBtn;
    TLanguageText ApplyBitBtn;
    TLanguageText UpdateBitBtn;
    TLanguageText LoadFileBitBtn;
    TLanguageText SaveFileBitBtn;
};
extern const TItemPanelTexts ItemPanelTexts;
