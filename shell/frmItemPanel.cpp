/*
 * Offers the header items of the current detector as check boxes and gives each checked one a row
 * with its value edits in a second list. BuildScreenItems creates all controls once, and
 * ScreenCheckBoxesOnClick then shows, hides and moves them. CheckAndUseItems turns the checked
 * rows into UsedItems. The preset page works both ways on PresetFile: UpdateBitBtnOnClick writes
 * the used items into it as lines, ApplyBitBtnOnClick sets boxes and values from such lines.
 * SkipScreenCheckBoxesOnClickEvent holds back the layout during bulk changes, and DesignFrame has
 * to run before the items exist.
 */
#include "shell/frmItemPanel.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/WidgetHelpers.h"
#include "toolbox/MyInterface.h"
#include "toolbox/Reporting.h"
#include "ui_frmItemPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The design of the lists: the all-items list steps 16 pixels per item and 24 per block, the
// used-items list 26 per item and 32 per block; the used items' label, edits and texts in a row.
constexpr int AllItemStep = 16;
constexpr int AllBlockStep = 24;
constexpr int UsedItemStep = 26;
constexpr int UsedBlockStep = 32;
constexpr int ItemLabelLeft = 4;
constexpr int ItemLabelWidth = 96;
constexpr int RowHeight = 24;
constexpr int NumberEditWidth = 69;
// As wide as two number edits with the centre description between them: 69 + 80 + 69 = 218. Text
// rows and range rows therefore end at the same x, 4 + 96 + 218 = 318.
constexpr int TextEditWidth = 218;
constexpr int CenterDescriptionWidth = 80;

} // namespace

// The headings in ItemsTabSheet are picked by DesignOption as the index, so their order must
// follow the values of TItemPanelOption. The table stands above Captions, which is filled from it
// at start-up.
const TItemPanelTexts ItemPanelTexts = {
    .ItemsTabSheet = {{
        {u"Search for"_s, u"Suchen nach"_s, u"Buscar"_s},
        {u"List these entries in the file headers"_s,
         u"Diese Eintragungen in den Dateiköpfen listen"_s,
         u"Enumerar estas entradas en las cabeceras del archivo"_s},
        {u"Modify these entries in the file headers"_s,
         u"Diese Eintragungen in den Dateiköpfen ändern"_s,
         u"Modificar estas entradas en las cabeceras del archivo"_s},
        {u"Group by these entries in the file headers"_s,
         u"Nach diese Eintragungen in den Dateiköpfen gruppieren"_s,
         u"Agrupar por estas entradas en las cabeceras del archivo"_s},
    }},
    .PresetTabSheet = {u"Pre-defined settings"_s, u"Vordefinierte Einstellungen"_s,
                       u"Configuración predefinida"_s},
    .ValueExact = {u"  is exactly equal"_s, u"  ist exakt gleich"_s, u"  es exactamente igual"_s},
    .ValueSubstring = {u"  is contained as substring"_s, u"  ist als Teilstring enthalten"_s,
                       u"  está contenido"_s},
    .ValueRange = {u"<= value <="_s, u"<= Wert <="_s, u"<= valor <="_s},
    .NewNumber = {u"  as new number"_s, u"  als neue Zahl"_s, u"  como nuevo número"_s},
    .NewString = {u"  as new string"_s, u"  als neuer String"_s, u"  como una nueva cadena"_s},
    .ToleranceRange = {u"  as +/- tolerance range"_s, u"  als +/- Toleranzbereich"_s,
                       u"  como +/- rango de tolerancia"_s},
    .CommentGroupBox = {u"Comment"_s, u"Kommentar"_s, u"Comentario"_s},
    .SettingsGroupBox = {u"Settings"_s, u"Einstellungen"_s, u"Configuración"_s},
    .ActionsGroupBox = {u"What to do with these pre-defined settings"_s,
                        u"Was tun mit diesen vordefinierten Einstellungen"_s,
                        u"Qué hacer con esta configuración predefinida"_s},
    .RemoveItemsBitBtn = {u"Remove all"_s, u"Alle entfernen"_s, u"Eliminar todo"_s},
    .ClearValuesBitBtn = {u"Clear all values"_s, u"Alle Werte löschen"_s, u"Limpiar todo"_s},
    .ApplyBitBtn = {u"Apply"_s, u"Anwenden"_s, u"Aplicar"_s},
    .UpdateBitBtn = {u"Update"_s, u"Aktualisieren"_s, u"Actualizar"_s},
    .LoadFileBitBtn = {u"Load"_s, u"Laden"_s, u"Cargar"_s},
    .SaveFileBitBtn = {u"Save"_s, u"Speichern"_s, u"Guardar"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"CommentGroupBox", ItemPanelTexts.CommentGroupBox},
    {"SettingsGroupBox", ItemPanelTexts.SettingsGroupBox},
    {"ActionsGroupBox", ItemPanelTexts.ActionsGroupBox},
    {"RemoveItemsBitBtn", ItemPanelTexts.RemoveItemsBitBtn},
    {"ClearValuesBitBtn", ItemPanelTexts.ClearValuesBitBtn},
    {"ApplyBitBtn", ItemPanelTexts.ApplyBitBtn},
    {"UpdateBitBtn", ItemPanelTexts.UpdateBitBtn},
    {"LoadFileBitBtn", ItemPanelTexts.LoadFileBitBtn},
    {"SaveFileBitBtn", ItemPanelTexts.SaveFileBitBtn},
};
// clang-format on

QLabel* MakeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Labels start hidden. BuildScreenItems shows the label of a block that has items on offer,
    // and ScreenCheckBoxesOnClick shows those of the used list.
    label->hide();
    return label;
}

void PaintBlue(QLabel* label) {
    QPalette palette = label->palette();
    // Without a colour group this sets the colour for all groups, so the palette stays blue for a
    // disabled label too.
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

} // namespace

TItemPanelFrame::TItemPanelFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TItemPanelFrame>()) {
    ui->setupUi(this);
    // The boxes take their final width only when the window is laid out, after the frame's
    // own resize: the lists follow their boxes.
    ui->AllItemsScrollBox->viewport()->installEventFilter(this);
    ui->UsedItemsScrollBox->viewport()->installEventFilter(this);
    connect(ui->ItemPageControl, &QTabWidget::currentChanged, this,
            &TItemPanelFrame::itemPageChanged);
    // The signal belongs to the button. BuildScreenItems and ApplyBitBtnOnClick call the same
    // method directly, and the owner gets no itemsRemoved from them.
    connect(ui->RemoveItemsBitBtn, &QPushButton::clicked, this, [this] {
        RemoveItemsBitBtnOnClick();
        emit itemsRemoved();
    });
    connect(ui->ClearValuesBitBtn, &QPushButton::clicked, this,
            &TItemPanelFrame::ClearValuesBitBtnOnClick);
    connect(ui->ApplyBitBtn, &QPushButton::clicked, this, [this] {
        ApplyBitBtnOnClick();
        emit presetApplied();
    });
    connect(ui->UpdateBitBtn, &QPushButton::clicked, this, [this] {
        // Not while a run goes on: the used items it rebuilds may be what the run reads (the
        // header search, the grouping), and a value it refuses is said in a modal box.
        if (RefuseWhileOperationRuns())
            return;
        UpdateBitBtnOnClick();
        emit presetUpdated();
    });
    connect(ui->LoadFileBitBtn, &QPushButton::clicked, this,
            &TItemPanelFrame::LoadFileBitBtnOnClick);
    connect(ui->SaveFileBitBtn, &QPushButton::clicked, this,
            &TItemPanelFrame::SaveFileBitBtnOnClick);
    connect(ui->CommentMemo, &QPlainTextEdit::textChanged, this,
            &TItemPanelFrame::CommentMemoOnChange);
    UpdateLanguage(English);
}

TItemPanelFrame::~TItemPanelFrame() {
    // The controls go with their panels; nothing may answer their signals meanwhile.
    SkipScreenCheckBoxesOnClickEvent = true;
}

void TItemPanelFrame::DesignFrame(TItemPanelOption AOption) {
    DesignOption = AOption;
    ui->ClearValuesBitBtn->setVisible(AOption != frmListItems);
    PresetFile.Clear();
    SetFixedPitchFont(ui->CommentMemo, ui->SettingsMemo);
    {
        // Clearing the memo can fire textChanged. The flag tells CommentMemoOnChange that the
        // program and not the user changed the comment, so that it does not enable the save
        // button.
        SettingCommentMemo = true;
        ClearAndDisableControls(ui->CommentMemo, ui->SettingsMemo, ui->ApplyBitBtn,
                                ui->UpdateBitBtn, ui->SaveFileBitBtn);
        SettingCommentMemo = false;
    }
    // Has to come after DesignOption is set, which picks the tab title, and before the items are
    // built, which copy the description texts into their labels.
    UpdateLanguage(GlobalSettings.Language);
    // Appends to ScreenItems and makes new controls, so a later rebuild has to go through
    // FreeScreenItems first, as SetDetector does.
    BuildScreenItems();
}

void TItemPanelFrame::ShowFrame() {
    SelectItemsPage();
    // From here on a changed check box lays out the used list; while the flag is true,
    // ScreenCheckBoxesOnClick returns at once.
    SkipScreenCheckBoxesOnClickEvent = false;
}

// The items on offer depend on the detector, so all controls are made anew. Checked boxes, typed
// values and UsedItems are lost.
void TItemPanelFrame::SetDetector() {
    FreeScreenItems();
    BuildScreenItems();
}

bool TItemPanelFrame::ItemsPageIsSelected() const {
    return ui->ItemPageControl->currentWidget() == ui->ItemsTabSheet;
}

void TItemPanelFrame::SelectItemsPage() {
    ui->ItemPageControl->setCurrentWidget(ui->ItemsTabSheet);
}

// ---------------------------------------------------------------------------------------------
// The items

void TItemPanelFrame::FreeScreenItems() {
    // The former value is put back at the end instead of false, so a caller that has already
    // raised the flag keeps it raised.
    const bool skip = std::exchange(SkipScreenCheckBoxesOnClickEvent, true);
    for (TScreenItem& item : ScreenItems)
        for (QWidget* control : std::initializer_list<QWidget*>{
                 item.ScreenCheckBox, item.ScreenItemLabel, item.ScreenAppendDescriptionLabel,
                 item.ScreenCenterDescriptionLabel, item.ScreenMinEdit, item.ScreenMaxEdit})
            delete control;
    ScreenItems.clear();
    for (TScreenBlock& block : ScreenBlocks) {
        delete block.AllBlockLabel;
        delete block.UsedBlockLabel;
        // Leaves null pointers in place of the deleted labels. The array itself stays, and
        // EnableDisableScreenElements would otherwise follow the old pointers.
        block = {};
    }
    UsedItems.clear();
    AnyItemUsed = false;
    SkipScreenCheckBoxesOnClickEvent = skip;
}

void TItemPanelFrame::BuildScreenItems() {
    QWidget* allPanel = ui->AllItemsPanel;
    QWidget* usedPanel = ui->UsedItemsPanel;
    const int usedWidth = ui->UsedItemsScrollBox->viewport()->width();
    allPanel->resize(ui->AllItemsScrollBox->viewport()->width(), allPanel->height());
    usedPanel->resize(usedWidth, usedPanel->height());

    const std::vector<TOfferedItem> offered = OfferedItems(CurrentDetectorCode());
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        if (!BlockTable[static_cast<std::size_t>(b)].BlockInDataFile)
            continue;
        const QString& name = BlockTable[static_cast<std::size_t>(b)].BlockName;
        TScreenBlock& block = ScreenBlocks[static_cast<std::size_t>(b)];
        // Block names carry a leading % sign, which is dropped for the object name.
        block.AllBlockLabel = MakeLabel(allPanel, u"AllBlockLabel"_s + name.sliced(1));
        block.UsedBlockLabel = MakeLabel(usedPanel, u"UsedBlockLabel"_s + name.sliced(1));
        for (QLabel* label : {block.AllBlockLabel, block.UsedBlockLabel}) {
            label->setText(name);
            label->move(2, label->y());
            PaintBlue(label);
        }
    }

    ScreenItems.reserve(offered.size());
    for (const TOfferedItem& offer : offered) {
        TScreenItem item;
        item.ScreenBlock = offer.Block;
        item.ScreenBlockProperties = BlockTable[offer.Block];
        item.ScreenItem = offer.Item;
        item.ScreenItemProperties = ItemTable[offer.Item];
        const TItemProperties& row = item.ScreenItemProperties;
        const QString key = item.ScreenBlockProperties.BlockName.sliced(1) + row.ItemName;
        // Shown once per offered item, which does no harm. The label of a block without any
        // offered item stays hidden.
        ScreenBlocks[offer.Block].AllBlockLabel->show();

        item.ScreenCheckBox = new QCheckBox(row.ItemName, allPanel);
        item.ScreenCheckBox->setObjectName(u"ScreenCheckBox"_s + key);
        item.ScreenCheckBox->setGeometry(4, 0, allPanel->width() - 4, AllItemStep);
        // toggled fires for setChecked as well as for the mouse. ApplyBitBtnOnClick relies on this
        // to get its rows laid out, and RemoveItemsBitBtnOnClick raises the skip flag because of
        // it.
        connect(item.ScreenCheckBox, &QCheckBox::toggled, this,
                &TItemPanelFrame::ScreenCheckBoxesOnClick);

        item.ScreenItemLabel = MakeLabel(usedPanel, u"ScreenItemLabel"_s + key);
        item.ScreenItemLabel->setText(row.ItemName + u':');
        item.ScreenItemLabel->setGeometry(ItemLabelLeft, 0, ItemLabelWidth, RowHeight);
        item.ScreenItemLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        const bool numeric = IsNumericItemType(row.ItemType);
        item.ScreenMinEdit = new QLineEdit(usedPanel);
        item.ScreenMinEdit->setObjectName(u"ScreenMinEdit"_s + key);
        item.ScreenMinEdit->setGeometry(ItemLabelLeft + ItemLabelWidth, 0,
                                        numeric ? NumberEditWidth : TextEditWidth, RowHeight);
        item.ScreenMinEdit->hide();
        FilterKeysByItemType(item.ScreenMinEdit, row.ItemType);
        // right() is the last pixel inside the edit, so one more is the first free one: 4 + 96 +
        // 69 = 169 beside a number edit, 318 beside a text edit.
        const int descriptionLeft = item.ScreenMinEdit->geometry().right() + 1;

        // Two labels start at the same x and get the same text, but ScreenCheckBoxesOnClick shows
        // at most one of them: the centred one between the two edits of a range, this one for the
        // other descriptions.
        item.ScreenAppendDescriptionLabel = MakeLabel(usedPanel, u"ScreenAppendLabel"_s + key);
        item.ScreenAppendDescriptionLabel->setGeometry(
            descriptionLeft, 0, std::max(usedPanel->width() - descriptionLeft, 0), RowHeight);
        item.ScreenAppendDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item.ScreenCenterDescriptionLabel = MakeLabel(usedPanel, u"ScreenCenterLabel"_s + key);
        item.ScreenCenterDescriptionLabel->setGeometry(descriptionLeft, 0, CenterDescriptionWidth,
                                                       RowHeight);
        item.ScreenCenterDescriptionLabel->setAlignment(Qt::AlignCenter);

        // For other items ScreenMaxEdit stays null, so code that uses it has to test it first.
        if (TakesMaximumValue(DesignOption, row)) {
            item.ScreenMaxEdit = new QLineEdit(usedPanel);
            item.ScreenMaxEdit->setObjectName(u"ScreenMaxEdit"_s + key);
            item.ScreenMaxEdit->setGeometry(item.ScreenCenterDescriptionLabel->geometry().right() +
                                                1,
                                            0, NumberEditWidth, RowHeight);
            item.ScreenMaxEdit->hide();
            item.ScreenMaxEdit->installEventFilter(this);
            FilterKeysByItemType(item.ScreenMaxEdit, row.ItemType);
        }
        const QString description = DescriptionText(DescriptionOf(DesignOption, row));
        item.ScreenAppendDescriptionLabel->setText(description);
        item.ScreenCenterDescriptionLabel->setText(description);
        ScreenItems.push_back(item);
    }

    // The all-items list: each block label above its items.
    int y = -22;
    // Empty at first, so the first item opens a block. From y = -22 the first label lands at 2 and
    // its items at 18 and 34; the next block's label follows at 58 and its first item at 74. The
    // items of a block must stand together in the offer, or its label would be moved again further
    // down.
    std::optional<TBlock> previous;
    for (const TScreenItem& item : ScreenItems) {
        if (item.ScreenBlock != previous) {
            y += AllBlockStep;
            ScreenBlocks[item.ScreenBlock].AllBlockLabel->move(2, y);
            previous = item.ScreenBlock;
        }
        y += AllItemStep;
        item.ScreenCheckBox->move(4, y);
    }
    // Room for the last row and 2 pixels more. With nothing on offer the sum is -22 + 16 + 2 = -4,
    // which is raised to 0.
    allPanel->resize(allPanel->width(), std::max(y + AllItemStep + 2, 0));
    // Brings the new controls to their starting state: no box checked, edits empty, buttons
    // disabled.
    RemoveItemsBitBtnOnClick();
}

void TItemPanelFrame::ScreenCheckBoxesOnClick() {
    if (SkipScreenCheckBoxesOnClickEvent)
        return;
    AnyItemUsed = false;
    int y = -30;
    // From y = -30 the first used block's label lands at 2 and its rows at 28 and 54; the next
    // used block's label follows at 86. Blocks without a checked item take no room.
    std::optional<TBlock> previous;
    for (const TScreenItem& item : ScreenItems) {
        if (item.ScreenBlock != previous) {
            previous = item.ScreenBlock;
            // Looks ahead through the block, because its label is placed above the rows before
            // their boxes have been read.
            const bool blockUsed =
                std::any_of(ScreenItems.begin(), ScreenItems.end(), [&](const TScreenItem& other) {
                    return other.ScreenBlock == item.ScreenBlock &&
                           other.ScreenCheckBox->isChecked();
                });
            QLabel* label = ScreenBlocks[item.ScreenBlock].UsedBlockLabel;
            label->setVisible(blockUsed);
            if (blockUsed) {
                AnyItemUsed = true;
                y += UsedBlockStep;
                label->move(2, y);
            }
        }
        const bool checked = item.ScreenCheckBox->isChecked();
        const TItemProperties& row = item.ScreenItemProperties;
        item.ScreenItemLabel->setVisible(checked);
        // A new layout takes back the error marks that CheckAndUseItems may have left on the
        // labels.
        MarkControlValid(item.ScreenItemLabel);
        // Edits of unchecked items are hidden but not cleared, so checking the box again brings
        // the typed values back.
        item.ScreenMinEdit->setVisible(checked && TakesMinimumValue(DesignOption, row));
        const TItemDescription description = DescriptionOf(DesignOption, row);
        item.ScreenCenterDescriptionLabel->setVisible(checked &&
                                                      description == ValueRangeDescription);
        item.ScreenAppendDescriptionLabel->setVisible(checked && description != NoDescription &&
                                                      description != ValueRangeDescription);
        if (item.ScreenMaxEdit != nullptr)
            item.ScreenMaxEdit->setVisible(checked);
        if (checked) {
            y += UsedItemStep;
            // Hidden controls of the row move along, so they are in place whenever they are shown.
            // The x set by BuildScreenItems is kept.
            for (QWidget* control : std::initializer_list<QWidget*>{
                     item.ScreenItemLabel, item.ScreenMinEdit, item.ScreenAppendDescriptionLabel,
                     item.ScreenCenterDescriptionLabel, item.ScreenMaxEdit})
                if (control != nullptr)
                    control->move(control->x(), y);
        }
    }
    // Must follow the calls of setVisible, because the width depends on which descriptions are
    // shown. Without a checked item the height is -30 + 26 + 4 = 0; with a single one, at y = 28,
    // it is 58.
    FitUsedItemsPanel(std::max(y + UsedItemStep + 4, 0));
    for (QWidget* button : {ui->RemoveItemsBitBtn, ui->ClearValuesBitBtn, ui->UpdateBitBtn})
        button->setEnabled(AnyItemUsed);
    emit screenCheckBoxesChanged();
}

void TItemPanelFrame::RemoveItemsBitBtnOnClick() {
    // Laid out once, not once per box.
    const bool skip = std::exchange(SkipScreenCheckBoxesOnClickEvent, true);
    for (const TScreenItem& item : ScreenItems)
        item.ScreenCheckBox->setChecked(false);
    SkipScreenCheckBoxesOnClickEvent = skip;
    // Called directly, since the toggled signals above were held back. When a caller has raised
    // the skip flag it returns at once, which is why AnyItemUsed and the buttons are also set
    // below.
    ScreenCheckBoxesOnClick();
    ClearValuesBitBtnOnClick();
    AnyItemUsed = false;
    for (QWidget* button : {ui->RemoveItemsBitBtn, ui->ClearValuesBitBtn, ui->UpdateBitBtn})
        button->setEnabled(false);
}

// Goes through all items, so values kept in the hidden edits of unchecked items are cleared as
// well.
void TItemPanelFrame::ClearValuesBitBtnOnClick() {
    for (const TScreenItem& item : ScreenItems) {
        item.ScreenMinEdit->clear();
        if (item.ScreenMaxEdit != nullptr)
            item.ScreenMaxEdit->clear();
    }
}

bool TItemPanelFrame::eventFilter(QObject* watched, QEvent* event) {
    // A scroll bar that comes or goes changes the viewport's width without a resize of the frame,
    // and the lists are fitted here for that case too.
    if (event->type() == QEvent::Resize && (watched == ui->AllItemsScrollBox->viewport() ||
                                            watched == ui->UsedItemsScrollBox->viewport()))
        ItemPanelFrameOnResize();
    // Entering an empty maximum offers the minimum, ready to be typed over.
    if (event->type() == QEvent::FocusIn)
        for (const TScreenItem& item : ScreenItems)
            if (item.ScreenMaxEdit == watched) {
                if (item.ScreenMaxEdit->text().isEmpty()) {
                    item.ScreenMaxEdit->setText(item.ScreenMinEdit->text());
                    item.ScreenMaxEdit->selectAll();
                }
                break;
            }
    return QFrame::eventFilter(watched, event);
}

// Rebuilds UsedItems from the checked rows in screen order. A row with a refused value is added as
// well, so the result is meant for use only after ResultOK. Without any checked box UsedItems is
// empty and the answer is ResultOK.
TResultCode TItemPanelFrame::CheckAndUseItems() {
    UsedItems.clear();
    int errors = 0;
    for (const TScreenItem& item : ScreenItems) {
        if (!item.ScreenCheckBox->isChecked())
            continue;
        TUsedItem used;
        // Items without a maximum edit hand over an empty text.
        const QString maximum =
            item.ScreenMaxEdit != nullptr ? item.ScreenMaxEdit->text() : QString();
        const bool valid = UseItemValues(DesignOption, item.ScreenBlock, item.ScreenItem,
                                         item.ScreenMinEdit->text(), maximum, used);
        UsedItems.push_back(used);
        if (valid)
            MarkControlValid(item.ScreenItemLabel);
        else
            MarkControlInvalid(item.ScreenItemLabel, errors);
    }
    if (errors == 0)
        return ResultOK;
    // Shown once after all rows are checked, so the user sees every marked label together with the
    // total and not one box per error.
    ShowMessageBox(FormatText(CommonTexts().InputValueErrors, {QString::number(errors)}),
                   TitlePrefix, OK, Error);
    return ResultNotOK;
}

// A control disabled by its own call stays disabled when its page is enabled again. A call with
// false therefore needs a later one with true, and not just an enabled page.
void TItemPanelFrame::EnableDisableScreenElements(bool AEnable) {
    ui->ItemPageControl->setEnabled(AEnable);
    for (const TScreenBlock& block : ScreenBlocks)
        for (QLabel* label : {block.AllBlockLabel, block.UsedBlockLabel})
            if (label != nullptr)
                label->setEnabled(AEnable);
    for (const TScreenItem& item : ScreenItems)
        for (QWidget* control : std::initializer_list<QWidget*>{
                 item.ScreenCheckBox, item.ScreenItemLabel, item.ScreenAppendDescriptionLabel,
                 item.ScreenCenterDescriptionLabel, item.ScreenMinEdit, item.ScreenMaxEdit})
            if (control != nullptr)
                control->setEnabled(AEnable);
    // Enabling must not offer these two buttons while no item is used.
    for (QWidget* button : {ui->RemoveItemsBitBtn, ui->ClearValuesBitBtn})
        button->setEnabled(AEnable && AnyItemUsed);
}

// ---------------------------------------------------------------------------------------------
// The preset page

void TItemPanelFrame::LoadFileBitBtnOnClick() {
    {
        // Loading fills the comment memo, which fires textChanged; the flag keeps that from
        // counting as typing. The check boxes are not touched until ApplyBitBtnOnClick runs.
        SettingCommentMemo = true;
        std::ignore = LoadBlockFileViaDialog(
            &PresetFile, {ui->CommentMemo, ui->SettingsMemo, ui->SaveFileBitBtn, ui->ApplyBitBtn},
            {PresetTypeOf(DesignOption)});
        SettingCommentMemo = false;
    }
}

void TItemPanelFrame::ApplyBitBtnOnClick() {
    const TBusyScope busy;
    // Starts from no items, so afterwards just the items of the preset are checked and no old
    // value is left in an edit.
    RemoveItemsBitBtnOnClick();
    for (const QString& text : PresetFile.PresetLines()) {
        const TPresetLine line = SplitPresetLine(text);
        // Lines of items this detector does not write find no item and are passed over.
        for (const TScreenItem& item : ScreenItems) {
            // BlockWord comes without the % sign that BlockName starts with, so it is added for
            // the comparison. Both block and item have to match.
            if (item.ScreenBlockProperties.BlockName != u'%' + line.BlockWord ||
                item.ScreenItemProperties.ItemName != line.ItemKey)
                continue;
            // Lays out the used list through toggled. If two lines name the same item the box
            // simply stays checked, and the values of the later line replace those of the earlier
            // one.
            item.ScreenCheckBox->setChecked(true);
            const TPresetValues values =
                PresetValuesOf(line, DesignOption, item.ScreenItemProperties);
            item.ScreenMinEdit->setText(values.Minimum);
            if (item.ScreenMaxEdit != nullptr)
                item.ScreenMaxEdit->setText(values.Maximum);
        }
    }
    PresetFile.VarContentExists = true;
    SelectItemsPage();
}

void TItemPanelFrame::UpdateBitBtnOnClick() {
    // Checked before PresetFile is cleared, so refused values leave the former preset whole. The
    // items page is then brought to the front, where the labels carry the error marks.
    if (CheckAndUseItems() != ResultOK) {
        SelectItemsPage();
        return;
    }
    PresetFile.Clear();
    const TFileType presetType = PresetTypeOf(DesignOption);
    // The file type is written before the item lines, with the code that belongs to the preset
    // type of this DesignOption.
    PresetFile.WriteItem(FileBlock, FileType, FileTypeTable[presetType].Code);
    for (const TUsedItem& used : UsedItems)
        PresetFile.AddContentLine(PresetLineOf(DesignOption, used));
    // From now on CommentMemoOnChange treats a typed comment as something to save. The comment
    // memo itself is left alone here; SaveFileBitBtnOnClick hands it over with the file.
    PresetFile.BufferContentExists = true;
    ShowMemoLines(ui->SettingsMemo, PresetFile.PresetLines());
    ui->ApplyBitBtn->setEnabled(true);
    ui->SaveFileBitBtn->setEnabled(true);
}

void TItemPanelFrame::SaveFileBitBtnOnClick() {
    std::ignore = SaveBlockFileViaDialog(&PresetFile, ui->CommentMemo, QString(), QString(),
                                         ui->SaveFileBitBtn, PresetTypeOf(DesignOption));
}

void TItemPanelFrame::CommentMemoOnChange() {
    // A comment typed for a preset that holds settings is something to save.
    if (!SettingCommentMemo && PresetFile.BufferContentExists)
        ui->SaveFileBitBtn->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------

void TItemPanelFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    ItemPanelFrameOnResize();
}

void TItemPanelFrame::ItemPanelFrameOnResize() {
    // "Clear all values" stays centred under the used items by the page's layout; the lists
    // take the width of their boxes.
    const int allWidth = ui->AllItemsScrollBox->viewport()->width();
    ui->AllItemsPanel->resize(allWidth, ui->AllItemsPanel->height());
    // The boxes start at x = 4, so a viewport 200 wide leaves them 196. The maximum with 0 covers
    // a viewport narrower than that margin.
    for (const TScreenItem& item : ScreenItems)
        item.ScreenCheckBox->resize(std::max(allWidth - 4, 0), AllItemStep);
    // The width alone follows the box; the height depends on the checked rows and is set by
    // ScreenCheckBoxesOnClick.
    FitUsedItemsPanel(ui->UsedItemsPanel->height());
}

void TItemPanelFrame::FitUsedItemsPanel(int AHeight) {
    // A description longer than the room beside its edit (longer texts, larger fonts) widens
    // the panel, and the box scrolls sideways, rather than cutting the text off.
    int width = ui->UsedItemsScrollBox->viewport()->width();
    for (const TScreenItem& item : ScreenItems) {
        const QLabel* append = item.ScreenAppendDescriptionLabel;
        // isVisibleTo asks whether the label would show if the panel did. isVisible would say no
        // while the preset page is in front or the window is not yet shown, and the width would
        // come out too small.
        if (append->isVisibleTo(ui->UsedItemsPanel))
            width = std::max(width, append->x() + append->sizeHint().width());
    }
    // In a viewport 400 wide, a description that starts at x = 318 and needs 120 makes the panel
    // 438 wide.
    ui->UsedItemsPanel->resize(width, AHeight);
    // A second pass, because the labels need the final width, which is known only after all shown
    // descriptions have been measured.
    for (const TScreenItem& item : ScreenItems) {
        QLabel* append = item.ScreenAppendDescriptionLabel;
        append->resize(std::max(width - append->x(), 0), RowHeight);
    }
}

QString TItemPanelFrame::DescriptionText(TItemDescription description) const {
    // The texts are members set by UpdateLanguage, so they must be loaded before labels are filled
    // from here. NoDescription gives an empty text.
    switch (description) {
    case ValueExactDescription:
        return ValueExactText;
    case ValueSubstringDescription:
        return ValueSubstringText;
    case ValueRangeDescription:
        return ValueRangeText;
    case NewNumberDescription:
        return NewNumberText;
    case NewStringDescription:
        return NewStringText;
    case ToleranceRangeDescription:
        return ToleranceRangeText;
    case NoDescription:
        break;
    }
    return {};
}

void TItemPanelFrame::UpdateLanguage(TLanguage ALanguage) {
    // A value beyond the last language of the tables leaves the present texts in place.
    if (ALanguage > Spanish)
        return;
    ui->ItemPageControl->setTabText(
        ui->ItemPageControl->indexOf(ui->ItemsTabSheet),
        LanguageTextOf(ItemPanelTexts.ItemsTabSheet[DesignOption], ALanguage));
    ui->ItemPageControl->setTabText(ui->ItemPageControl->indexOf(ui->PresetTabSheet),
                                    LanguageTextOf(ItemPanelTexts.PresetTabSheet, ALanguage));
    ApplyCaptions(this, Captions, ALanguage);
    ValueExactText = LanguageTextOf(ItemPanelTexts.ValueExact, ALanguage);
    ValueSubstringText = LanguageTextOf(ItemPanelTexts.ValueSubstring, ALanguage);
    ValueRangeText = LanguageTextOf(ItemPanelTexts.ValueRange, ALanguage);
    NewNumberText = LanguageTextOf(ItemPanelTexts.NewNumber, ALanguage);
    NewStringText = LanguageTextOf(ItemPanelTexts.NewString, ALanguage);
    ToleranceRangeText = LanguageTextOf(ItemPanelTexts.ToleranceRange, ALanguage);
    // The labels hold copies of the description texts, so existing rows have to be filled again.
    // Item names come from ItemTable and stay the same in each language.
    for (const TScreenItem& item : ScreenItems) {
        const QString text =
            DescriptionText(DescriptionOf(DesignOption, item.ScreenItemProperties));
        item.ScreenAppendDescriptionLabel->setText(text);
        item.ScreenCenterDescriptionLabel->setText(text);
    }
    // Descriptions differ in length between languages, so the panel may need another width; the
    // rows and the height stay.
    FitUsedItemsPanel(ui->UsedItemsPanel->height());
}
