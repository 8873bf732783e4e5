/*
 * Helpers that carry headers, file lists and settings into the widgets of the windows, filter the
 * keys typed into edits and check entered numbers. Cells of a plain table widget are written
 * through SetGridCellText and floating-point edits through ShowFloatInEdit, so grid bounds and
 * undefined values are each dealt with in one place. The shared state here is InfoItems:
 * FillInfoItemNames lists it in a combo box, and ShowInfoItemInGrid picks an entry from it by the
 * index kept in GlobalSettings. Key filtering keeps its state in a filter object attached to the
 * edit itself.
 */
#include "shell/WidgetHelpers.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"

#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>

using namespace Qt::StringLiterals;

// The position of an entry is its number: FillInfoItemNames adds the names to the box in this
// order, and the info-item settings in GlobalSettings index the same array. Reordering the rows
// would make a stored number mean another item. The third member stays empty until
// FillInfoItemNames copies it from ItemTable.
std::array<TInfoItem, InfoItemCount> InfoItems = {{
    {FileBlock, FileName, {}},
    {SampleBlock, SampleName, {}},
    {SampleBlock, SamplePosition, {}},
    {SampleBlock, SampleTemperature, {}},
    {SampleBlock, SampleMagnet, {}},
    {HistoryBlock, HistoryChannelStart, {}},
    {HistoryBlock, HistoryChannelCenter, {}},
}};

namespace {

// The file columns of an item all files share.
const QString SameAsCommonText = u"<--------------"_s;

// A cell outside the grid is left alone.
void SetGridCellText(QTableWidget* grid, int column, int row, const QString& text) {
    if (grid == nullptr || column < 0 || column >= grid->columnCount() || row < 0 ||
        row >= grid->rowCount())
        return;
    // A cell that was never written has no item yet, so one is created; the grid takes ownership
    // of it.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// A range of one number is shown as that number: 5 and 5 give "5", 3 and 7 give "3 - 7".
QString RangeText(std::int32_t minimum, std::int32_t maximum) {
    if (minimum == maximum)
        return QString::number(minimum);
    return FormatText(u"%d - %d"_s, {QString::number(minimum), QString::number(maximum)});
}

// The info item the calling window shows, when it shows one.
std::optional<TInfoItem> InfoItemOfWindow(TSubWindow window) {
    std::int32_t index = UndefinedInteger;
    switch (window) {
    case AniWindow:
        index = GlobalSettings.AniInfoItem;
        break;
    case TransWindow:
        index = GlobalSettings.TransInfoItem;
        break;
    case PolarisWindow:
        index = GlobalSettings.PolarisInfoItem;
        break;
    default:
        return std::nullopt;
    }
    // The number comes from the settings, so it is checked before it indexes the array; outside 0
    // to InfoItemCount - 1 the window counts as showing no item.
    if (index < 0 || index >= InfoItemCount)
        return std::nullopt;
    return InfoItems[static_cast<std::size_t>(index)];
}

// An undefined value empties the edit instead of showing a number. The text has to be set before
// EditFloat, which works on the edit and is handed the caller's error count.
void ShowFloatInEdit(QLineEdit* edit, QWidget* label, TItem item, double value, int& errors) {
    edit->setText(IsUndefinedFloat(value) ? QString() : FormatItemValue(item, value));
    EditFloat(edit, label, errors);
}

} // namespace

std::optional<TDetector> CurrentDetectorCode() {
    return CurrentDetector();
}

// ---------------------------------------------------------------------------------------------

int InputKindOfItemType(TItemType itemType) {
    // Only the four numeric types have an input kind. The word, text, comment and date types fall
    // to the default, and FilterKeyChar decides about their characters itself.
    switch (itemType) {
    case ISInteger:
        return InputKindInteger;
    case IUInteger:
        return InputKindUnsigned;
    case IFloat:
        return InputKindFloat;
    case IPFloat:
        return InputKindFloatNotNegative;
    default:
        return InputKindNone;
    }
}

// The null character as result means that the key is dropped; any other result is the character to
// enter, which may differ from the one typed.
QChar FilterKeyChar(QChar key, TItemType itemType) {
    const QChar none(u'\0');
    switch (itemType) {
    case IWord:
        return key == u' ' ? none : key;
    case IText:
    case IComment:
        return key;
    case ISInteger:
    case IUInteger:
    case IFloat:
    case IPFloat:
        return FilterKeyByInputKind(key, InputKindOfItemType(itemType));
    case IDateTime:
        if (key == u' ')
            return none;
        // Only a to z are raised, so "j" becomes "J"; digits, punctuation and letters outside that
        // range pass as typed.
        if (key >= u'a' && key <= u'z')
            return QChar(key.unicode() - u'a' + u'A');
        return key;
    }
    return none;
}

namespace {

// The filter is a child of its edit and is deleted with it. Being a child also lets
// FilterKeysByItemType find it again; without Q_OBJECT it has no meta-object of its own, hence the
// dynamic_cast there.
class TItemKeyFilter final : public QObject {
public:
    TItemKeyFilter(QLineEdit* edit, TItemType itemType)
        : QObject(edit), ItemType(itemType), Edit(edit) {
        edit->installEventFilter(this);
    }

    // Read anew at each key press, so FilterKeysByItemType can change the type while the filter
    // stays installed.
    TItemType ItemType;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Numeric types are decided on the whole key event here; the character-by-character part
        // below serves the other types.
        const int inputKind = InputKindOfItemType(ItemType);
        if (inputKind != 0)
            return KeyDroppedByInputKind(key, inputKind);
        const QString typed = key.text();
        // Keys without printable text, such as the arrows, Backspace (8) or Delete (127), must
        // reach the edit, or the user could no longer move or erase.
        if (typed.isEmpty() || std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
                return c.unicode() < 32 || c.unicode() == 127;
            }))
            return false;
        QString replacement;
        for (const QChar c : typed) {
            const QChar filtered = FilterKeyChar(c, ItemType);
            // One key event can carry several characters; a single rejected one drops them all, so
            // no partial text is entered.
            if (filtered.isNull())
                return true;
            replacement += filtered;
        }
        // Nothing was changed, so the edit handles the key in its usual way.
        if (replacement == typed)
            return false;
        // The changed text replaces the selection or goes in at the cursor, as typing would.
        // Returning true then keeps the edit from adding the original character as well.
        Edit->insert(replacement);
        return true;
    }

private:
    QLineEdit* Edit;
};

} // namespace

void FilterKeysByItemType(QLineEdit* edit, TItemType itemType) {
    // An edit gets at most one filter from here. A second one would leave the old type in force
    // too, and a key would have to pass both.
    for (QObject* child : edit->children())
        if (auto* filter = dynamic_cast<TItemKeyFilter*>(child)) {
            filter->ItemType = itemType;
            return;
        }
    new TItemKeyFilter(edit, itemType); // owned by the edit
}

void SetFixedPitchFont(QWidget* first, QWidget* second) {
    const QFont font = FixedPitchFont();
    for (QWidget* control : {first, second})
        if (control != nullptr)
            control->setFont(font);
}

// Absent widgets may be passed as null: qobject_cast gives null for them, and the loop over the
// controls tests for it. A memo that is neither of the two text edit classes is left as it is.
void ClearAndDisableControls(QWidget* memo1, QWidget* memo2, QWidget* control1, QWidget* control2,
                             QWidget* control3, QWidget* control4) {
    for (QWidget* memo : {memo1, memo2}) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(memo))
            plain->clear();
        else if (auto* rich = qobject_cast<QTextEdit*>(memo))
            rich->clear();
    }
    for (QWidget* control : {control1, control2, control3, control4})
        if (control != nullptr)
            control->setEnabled(false);
}

QStringList MemoLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    // Splitting an empty text would give a list with one empty line; an empty memo has to give no
    // lines.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void ShowMemoLines(QPlainTextEdit* memo, const QStringList& lines) {
    memo->setPlainText(lines.join(u'\n'));
}

// Moves the form 20 pixels right and down per step, or left and up for negative steps: 3 steps
// take it from (100, 50) to (160, 110). The sums are checked before the move, so a refused shift
// leaves the form where it was.
TResultCode ShiftFormPosition(QWidget* form, int steps) {
    if (form == nullptr)
        return ResultNotOK;
    const std::optional<int> shift = CheckedMul(20, steps);
    if (!shift)
        return ResultOutOfRange;
    const std::optional<int> left = CheckedAdd(form->x(), *shift);
    const std::optional<int> top = CheckedAdd(form->y(), *shift);
    // The far edges must stay in range too: the window system computes them.
    if (!left || !top || !CheckedAdd(*left, form->frameGeometry().width()) ||
        !CheckedAdd(*top, form->frameGeometry().height()))
        return ResultOutOfRange;
    form->move(*left, *top);
    return ResultOK;
}

void SetExtensionControls(QLineEdit* edit, QWidget* control, QWidget* secondControl,
                          std::int32_t highestExtension) {
    // Zero stands for no extension to continue from: the edit is emptied and the controls are
    // disabled. Otherwise the next number is proposed, 13 after 12.
    const bool enabled = highestExtension != 0;
    if (edit != nullptr) {
        // Widened before adding 1, so that the highest 32-bit value does not overflow.
        edit->setText(enabled ? QString::number(static_cast<std::int64_t>(highestExtension) + 1)
                              : QString());
        edit->setEnabled(enabled);
    }
    for (QWidget* other : {control, secondControl})
        if (other != nullptr)
            other->setEnabled(enabled);
}

// Column 2 takes the number of files, column 3 the run range and column 4 the extension range. An
// empty list blanks all three, so nothing of an earlier list stays in the row.
void ShowRunExtensionRangeInGrid(QTableWidget* grid, int row, const TDataFileNames& fileNames) {
    if (fileNames.empty()) {
        for (int column = 2; column <= 4; ++column)
            SetGridCellText(grid, column, row, QString());
        return;
    }
    std::int32_t minRun = 0;
    std::int32_t maxRun = 0;
    std::int32_t minExtension = 0;
    std::int32_t maxExtension = 0;
    GetRunExtensionRange(fileNames, minRun, maxRun, minExtension, maxExtension);
    SetGridCellText(grid, 2, row, QString::number(fileNames.size()));
    SetGridCellText(grid, 3, row, RangeText(minRun, maxRun));
    SetGridCellText(grid, 4, row, RangeText(minExtension, maxExtension));
}

// Writes column 1 of the row. Without headers, or for a window that shows no info item, the cell
// is emptied.
void ShowInfoItemInGrid(QTableWidget* grid, int row, const TBlockFileHeaders& headers,
                        TSubWindow callingWindow) {
    const std::optional<TInfoItem> info = InfoItemOfWindow(callingWindow);
    if (headers.empty() || !info) {
        SetGridCellText(grid, 1, row, QString());
        return;
    }
    const TItem item = info->InfoItem;
    TCommonHeaderItemResults results;
    TResultCode result = ResultNotFound;
    QString text;
    // Numeric items are shown as their average over the headers, other types as the text the
    // headers have in common.
    switch (ItemTable[item].ItemType) {
    case ISInteger:
    case IUInteger:
        result = GetCommonHeaderItemAverageInteger(headers, info->InfoBlock, item, results);
        text = FormatItemValue(item, results.CommonAverage);
        break;
    case IFloat:
    case IPFloat:
        result = GetCommonHeaderItemAverageFloat(headers, info->InfoBlock, item, results);
        text = FormatItemValue(item, results.CommonAverage);
        break;
    default:
        result = GetCommonHeaderItem(headers, info->InfoBlock, item, results);
        text = results.CommonString;
        break;
    }
    // These two results replace whatever text was formatted above, since no usable value stands
    // behind it; other results keep the text.
    if (result == ResultNotFound)
        text = CommonTexts().NotFound;
    else if (result == ResultNotCommon)
        text = CommonTexts().Different;
    SetGridCellText(grid, 1, row, text);
}

// The viewport is what draws the cells, so the repaint is requested there and not on the grid.
void HideGridEditor(QTableWidget* grid, QWidget* editor) {
    if (editor != nullptr)
        editor->hide();
    if (grid != nullptr)
        grid->viewport()->update();
}

void ShowHeadersInGrid(TTextGridFrame& frame, TBlockFileHeader& commonHeader,
                       const TDataFileNames& fileNames, const TBlockFileHeaders& headers) {
    const int files = static_cast<int>(fileNames.size());
    frame.ClearGrid();
    // Column 0 holds the item names, column 1 the common values and each file has one from column
    // 2 on: 5 files need 7 columns. The minimum of 3 keeps one blank file column when there are no
    // files.
    frame.SetNumberOfCols(std::max(3, files + 2));
    // Every file column is titled anew, so no title of an earlier listing stays.
    for (int column = 2; column <= frame.LastCol(); ++column)
        frame.SetCellText(column, 0,
                          column - 2 < files ? fileNames[column - 2].ShortName : QString());
    for (const THeaderListingRow& listed : HeaderListing(headers, commonHeader)) {
        frame.AddRow();
        const int row = frame.LastRow();
        if (listed.Kind == THeaderListingRow::EmptyRow)
            continue;
        frame.SetCellText(0, row, listed.Name);
        // A row that is neither empty nor an item has only its name in column 0.
        if (listed.Kind != THeaderListingRow::ItemRow)
            continue;
        if (listed.Common)
            frame.SetCellText(1, row, listed.CommonValue);
        // For a common item the file columns point back to column 1. Otherwise each shows its own
        // value, or stays blank when the listing has none for that file.
        for (int file = 0; file < files; ++file)
            frame.SetCellText(file + 2, row,
                              listed.Common ? SameAsCommonText
                                            : listed.FileValues.value(file, QString()));
    }
    frame.UpdateDisplay();
}

void ShowValueInEdit(QLineEdit* edit, QWidget* label, const TBlockFileHeader& header, TBlock block,
                     TItem item, int& errors) {
    ShowFloatInEdit(edit, label, item, GetHeaderItemFloat(header, block, item), errors);
}

void ShowBlockFileItemInEdit(QLineEdit* edit, QWidget* label, const TBlockFile& blockFile,
                             TBlock block, TItem item, int& errors) {
    ShowFloatInEdit(edit, label, item, blockFile.ReadItemFloat(block, item), errors);
}

// The properties are copied from ItemTable on each call, so calling again brings changed names
// into the box. Clearing and refilling moves the current index, so a slot connected to its change
// signal can run before the wanted index is set.
void FillInfoItemNames(QComboBox* box, int index) {
    box->clear();
    for (TInfoItem& info : InfoItems) {
        info.InfoItemProperties = ItemTable[info.InfoItem];
        box->addItem(info.InfoItemProperties.ItemName);
    }
    box->setCurrentIndex(index);
}

void DesignTextMemoFrame(TTextMemoFrame& frame) {
    frame.DesignFrame(frmTextLogOutput, u"Tolvane"_s, GlobalSettings.DataDirectoryWork);
    frame.Properties.OutputCharSize = GlobalSettings.OutputTextCharSize;
    frame.Properties.OutputOrientation = GlobalSettings.OutputTextOrientation;
    frame.Properties.OutputWindowTitle = TitlePrefix;
    frame.Properties.OutputPrinterQueueTitle = u"Tolvane"_s;
    frame.Properties.OutputPrinterPageInfo = NoticeOfOrigin;
}

bool CheckOutputExtensionEdit(QLineEdit* edit, QWidget* label, std::int32_t minimum,
                              std::int32_t maximum) {
    // The minimum itself is not allowed: with minimum 4 and maximum 99 the edit accepts 5 to 99,
    // and the message is built from the same bounds. The sum is 64-bit so that the largest minimum
    // cannot overflow.
    const std::int64_t lowest = static_cast<std::int64_t>(minimum) + 1;
    const QString message = OutputExtensionRangeMessage(lowest, maximum);
    // An integer >= 0, here in the range above the minimum.
    return CheckEditValue(edit, label, InputKindIntegerNotNegative, static_cast<double>(lowest),
                          maximum, TitlePrefix, message);
}
