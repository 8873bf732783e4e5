/*
 * Reads and checks user input in Qt widgets, sets captions, fits layouts and windows, draws
 * graphics and grid cells, browses folders, fills printer lists and lays out printed pages. A
 * check parses the text, tests it against the undefined value and a range, then colours the label
 * or puts "?" before the grid text, which the checked cell drawing shows in red. Error counters
 * are passed by reference and add up over a whole form, so they are read after the last field. The
 * folder tree reports its changes to the place box by a signal, and the box answers a user's
 * choice by setting the tree's directory. The sort list written when a printer box is filled is
 * needed later to turn the selected item back into a printer index.
 */
#include "toolbox/MyInterface.h"

#include "toolbox/Metafile.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MyTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The widest range of a check without a range of its own: the undefined float is its edge.
constexpr double LowestFloat = -1.7e308;
constexpr double HighestFloat = 1.7e308;

// The result of Round is cast to int, so the value must lie in the range of int.
int RoundToInt(double value) {
    return static_cast<int>(Round(value));
}

// ---------------------------------------------------------------------------------------------
// Marking

bool IsCaption(const QWidget* control) {
    // A null pointer casts to null, so a missing control counts as no caption.
    return qobject_cast<const QLabel*>(control) != nullptr ||
           qobject_cast<const QRadioButton*>(control) != nullptr;
}

// Colours the caption's text in the active and inactive window; a disabled caption keeps the
// style's grey.
template <typename ColorOfGroup>
void SetCaptionColor(QWidget* control, ColorOfGroup colorOf) {
    // Null labels and controls of other classes end here, so the checks can be called without a
    // label; colorOf is not called for them.
    if (!IsCaption(control))
        return;
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, colorOf(group));
    control->setPalette(palette);
}

// ---------------------------------------------------------------------------------------------
// Checks

bool InputValid(const QString& text, int inputKind, double min, double max) {
    // InputKindNone refuses every text, even a valid number. Kinds outside the range from
    // InputKindFloat to InputKindCount accept every text without parsing it. The None test has to
    // come first, because the range test below would answer true for a value outside that range.
    if (inputKind == InputKindNone)
        return false;
    if (inputKind < InputKindFloat || inputKind > InputKindCount)
        return true;
    // The float kinds must stay together at the front of the range, up to InputKindFloatNotZero; a
    // new kind placed behind it is parsed as an integer.
    if (inputKind <= InputKindFloatNotZero) {
        const double value = StrToFloatOrUndefined(text);
        // Both limits belong to the range. The sign rules below apply on top of it: with min -5
        // and max 5, "-2" passes as a plain float but fails as InputKindFloatNotNegative.
        if (IsUndefinedFloat(value) || value < min || value > max)
            return false;
        switch (inputKind) {
        case InputKindFloatPositive:
            return value > 0;
        case InputKindFloatNotNegative:
            return value >= 0;
        case InputKindFloatNotZero:
            return value != 0;
        default:
            return true;
        }
    }
    const std::int32_t value = StrToIntOrUndefined(text);
    // A double holds every 32-bit integer exactly, so comparing with the double limits loses
    // nothing.
    const double asFloat = value;
    if (IsUndefinedInteger(value) || asFloat < min || asFloat > max)
        return false;
    switch (inputKind) {
    case InputKindIntegerPositive:
    // A count follows the same rule as a positive integer: "0" is refused and "1" is the smallest
    // value accepted.
    case InputKindCount:
        return value >= 1;
    case InputKindIntegerNotNegative:
    case InputKindUnsigned:
        return value >= 0;
    default:
        return true;
    }
}

// A missing edit reads as empty text, which then goes through the same parsing and error path as
// an edit with text.
QString TextOf(const QLineEdit* edit) {
    return edit != nullptr ? edit->text() : QString();
}

// Shared by the float and integer edits: parse turns the text into a number and gives undefined
// where it finds none. The number is returned even when it is out of range: "12" with limits 0 and
// 10 marks the label, adds one error and still returns 12. Callers must therefore look at errors
// before they use the result.
template <typename Number, typename Parse>
Number ReadEditInRange(const QLineEdit* edit, QWidget* label, Number min, Number max,
                       Number undefined, int& errors, Parse parse) {
    const Number value = parse(TextOf(edit));
    if (value != undefined && value >= min && value <= max)
        MarkControlValid(label);
    else
        MarkControlInvalid(label, errors);
    return value;
}

double ParseFloat(const QString& text) {
    return StrToFloatOrUndefined(text);
}
std::int32_t ParseInteger(const QString& text) {
    return StrToIntOrUndefined(text);
}

// Takes the column before the row, as the other grid functions here do, while Qt's item and index
// calls take the row first. A null grid has no cells.
bool CellInside(const QTableWidget* grid, int column, int row) {
    return grid != nullptr && column >= 0 && column < grid->columnCount() && row >= 0 &&
           row < grid->rowCount();
}

// A cell that has no item yet reads as empty text, as does a position outside the grid.
QString CellText(const QTableWidget* grid, int column, int row) {
    const QTableWidgetItem* item =
        CellInside(grid, column, row) ? grid->item(row, column) : nullptr;
    return item != nullptr ? item->text() : QString();
}

template <typename Number, typename Parse>
Number ReadGridCell(QTableWidget* grid, int column, int row, Number undefined, int& errors,
                    Parse parse) {
    // A position outside the grid counts as an error but leaves no mark, since there is no cell to
    // carry one.
    if (!CellInside(grid, column, row)) {
        ++errors;
        return undefined;
    }
    // The text is parsed before it is marked, because marking changes the cell's own text.
    const Number value = parse(CellText(grid, column, row));
    if (value == undefined) {
        ++errors;
        MarkGridCellInvalid(grid, column, row);
    }
    return value;
}

// ---------------------------------------------------------------------------------------------
// Folders

QString AbsoluteDirectory(const QString& directory) {
    // Resolves a relative path against the current directory and removes "..", doubled slashes and
    // a slash at the end. Paths treated this way can be compared as text, which PlaceHolds and the
    // test for a changed directory rely on. Symbolic links are not resolved.
    return QDir::cleanPath(QDir(directory).absolutePath());
}

// The root already ends in a slash; joining it like other directories would give "//usr" instead
// of "/usr".
QString ChildPath(const QString& directory, const QString& name) {
    return directory == u"/"_s ? directory + name : directory + u'/' + name;
}

// The slash is added before comparing so that only whole path parts match: "/home" holds
// "/home/data" but not "/homework". The root is handled apart, because adding a slash to it would
// look for "//". Both paths must be absolute and cleaned.
bool PlaceHolds(const QString& place, const QString& directory) {
    return place == u"/"_s || directory == place || directory.startsWith(place + u'/');
}

// Kernel and memory file systems and system mounts are no places a user keeps data in.
bool IsSystemVolume(const QStorageInfo& volume) {
    static const QStringList systemTypes = {
        u"autofs"_s,   u"binfmt_misc"_s, u"bpf"_s,    u"cgroup"_s,     u"cgroup2"_s,
        u"configfs"_s, u"debugfs"_s,     u"devpts"_s, u"devtmpfs"_s,   u"efivarfs"_s,
        u"fusectl"_s,  u"hugetlbfs"_s,   u"mqueue"_s, u"nsfs"_s,       u"overlay"_s,
        u"proc"_s,     u"pstore"_s,      u"ramfs"_s,  u"rpc_pipefs"_s, u"securityfs"_s,
        u"squashfs"_s, u"sysfs"_s,       u"tmpfs"_s,  u"tracefs"_s};
    if (systemTypes.contains(QString::fromLatin1(volume.fileSystemType())))
        return true;
    // Mounts below the system folders are left out whatever their file system, for example
    // "/boot/efi". Removable media under "/run/media" are the exception and stay, although "/run"
    // is in the list.
    const QString root = volume.rootPath();
    for (const QString& system :
         {u"/proc"_s, u"/sys"_s, u"/dev"_s, u"/run"_s, u"/boot"_s, u"/snap"_s})
        if (PlaceHolds(system, root) && !PlaceHolds(u"/run/media"_s, root))
            return true;
    return !QFileInfo(root).isDir(); // files bound into containers
}

// ---------------------------------------------------------------------------------------------
// Printers

// Kept between calls: a current printer missing from the list selects the item chosen before.
int RememberedPrinterItem = 0;

} // namespace

// Each text is given in English, German and Spanish, and LanguageTextOf picks one. The two "%s" of
// Printed take the date and then the time, in the order DrawPrintPage passes them, so a
// translation has to keep that order.
const TMyInterfaceTexts MyInterfaceTexts = {
    .PdfFilePrinter = {u"PDF file"_s, u"PDF-Datei"_s, u"Archivo PDF"_s},
    .Printed = {u"Printed: %s %s"_s, u"Gedruckt: %s %s"_s, u"Imprimido: %s %s"_s},
};

namespace {

// ---------------------------------------------------------------------------------------------
// Print pages

// Sizes on a page as fractions of its height (PH) or width (PW). The landscape values are the
// portrait ones turned by the page's side ratio 1.41421, so margins, boxes and fonts keep their
// physical size when the page is turned.
struct TPageFractions {
    double SideMargin; // of PW
    double TopMargin;  // of PH
    double BottomMargin;
    double TitleBox;
    double TitlePen;
    double TitleFont;
    double FooterPen;
    double FooterFont;
};

// The values follow the order of the fields. For example, the top margin 0.055 x 1.41421 gives
// 0.07778155, since the turned page is lower, and the side margin 0.0753 / 1.41421 gives
// 0.0532453, since it is wider. A changed portrait value needs its landscape partner changed as
// well.
constexpr TPageFractions PortraitPage = {0.0753,   0.055,   0.055,     0.0342,
                                         0.000855, 0.02736, 0.0012825, 0.01368};
constexpr TPageFractions LandscapePage = {0.05324527474703191, 0.07778155,    0.07778155,
                                          0.048365982,         0.00120914955, 0.0386927856,
                                          0.001813724325,      0.0193463928};

// Writes the text with its top left corner at (x, y).
void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    // Qt places text by its baseline, so the ascent is added to y. The metrics are those of the
    // painter's present font, which must be set before the call.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Marking and checks

void MarkControlValid(QWidget* control) {
    // The normal colour is fetched from the application's palette for this kind of widget, so no
    // earlier colour has to be stored and marking a valid control again changes nothing.
    SetCaptionColor(control, [control](QPalette::ColorGroup group) {
        return QApplication::palette(control).color(group, QPalette::WindowText);
    });
}

// The error is counted before the control is looked at, so it also counts when the label is null
// or cannot be coloured.
void MarkControlInvalid(QWidget* control, int& errors) {
    ++errors;
    SetCaptionColor(control, [](QPalette::ColorGroup) { return QColor(Qt::red); });
}

// Returns true when the input is bad, so a caller can stop on true. A bad value turns the label
// red, selects the text for retyping and then shows the message; a good one restores the label and
// shows nothing.
bool CheckEditValue(QLineEdit* edit, QWidget* label, int inputKind, double min, double max,
                    const QString& title, const QString& message) {
    if (InputValid(TextOf(edit), inputKind, min, max)) {
        MarkControlValid(label);
        return false;
    }
    // MarkControlInvalid needs a counter, but here the return value reports the error, so the
    // count is dropped.
    int errors = 0;
    MarkControlInvalid(label, errors);
    if (edit != nullptr) {
        // The focus moves only to a visible edit; the text is selected either way, so the wrong
        // entry is ready to be replaced once the edit is shown.
        if (edit->isVisible())
            edit->setFocus();
        edit->selectAll();
    }
    ShowMessageBox(message, title, OK, Error);
    return true;
}

bool CheckEditValueWithMessage(QLineEdit* edit, QWidget* label, int inputKind, double min,
                               double max, const QString& title, TResultCode code,
                               TLanguage language) {
    // The message is built before the check runs, so also for valid input, and it includes the
    // text that was typed.
    return CheckEditValue(edit, label, inputKind, min, max, title,
                          ResultCodeMessage(code, language, TextOf(edit)));
}

// Limits of -1.7e308 and 1.7e308 leave the decision for integers to the input kind, since every
// 32-bit integer lies between them.
bool CheckEditValueDefault(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                           const QString& message) {
    return CheckEditValue(edit, label, inputKind, LowestFloat, HighestFloat, title, message);
}

bool CheckEditValueDefaultWithMessage(QLineEdit* edit, QWidget* label, int inputKind,
                                      const QString& title, TResultCode code, TLanguage language) {
    return CheckEditValueWithMessage(edit, label, inputKind, LowestFloat, HighestFloat, title, code,
                                     language);
}

double EditFloatInRange(const QLineEdit* edit, QWidget* label, double min, double max,
                        int& errors) {
    return ReadEditInRange(edit, label, min, max, UndefinedFloat, errors, ParseFloat);
}

double EditFloat(const QLineEdit* edit, QWidget* label, int& errors) {
    return EditFloatInRange(edit, label, LowestFloat, HighestFloat, errors);
}

std::int32_t EditIntegerInRange(const QLineEdit* edit, QWidget* label, std::int32_t min,
                                std::int32_t max, int& errors) {
    return ReadEditInRange(edit, label, min, max, UndefinedInteger, errors, ParseInteger);
}

std::int32_t EditInteger(const QLineEdit* edit, QWidget* label, int& errors) {
    // The limits are symmetric and leave out -2147483648, the one 32-bit integer without a
    // positive counterpart.
    return EditIntegerInRange(edit, label, -2147483647, 2147483647, errors);
}

// Only an index above highestIndex is an error: with highestIndex 2, items 0 to 2 pass and item 3
// is marked. An empty selection or a null box gives -1, which passes for a highestIndex of 0 or
// more, so the caller has to handle -1 itself.
int FindComboBoxText(const QComboBox* box, QWidget* label, int highestIndex, int& errors) {
    const int index = box != nullptr ? box->currentIndex() : -1;
    if (index > highestIndex)
        MarkControlInvalid(label, errors);
    else
        MarkControlValid(label);
    return index;
}

bool CheckComboBoxSelection(QComboBox* box, QWidget* label, int highestIndex, const QString& title,
                            TResultCode code) {
    int errors = 0;
    const int index = FindComboBoxText(box, label, highestIndex, errors);
    if (errors == 0)
        return false;
    // The box is used without a null test here: a null box has index -1, which counts as an error
    // only for a highestIndex below -1.
    if (box->isVisible())
        box->setFocus();
    ShowResultMessage(code, box->itemText(index), title);
    return true;
}

double GridCellFloat(QTableWidget* grid, int column, int row, int& errors) {
    return ReadGridCell(grid, column, row, UndefinedFloat, errors, ParseFloat);
}

std::int32_t GridCellInteger(QTableWidget* grid, int column, int row, int& errors) {
    return ReadGridCell(grid, column, row, UndefinedInteger, errors, ParseInteger);
}

void MarkGridCellInvalid(QTableWidget* grid, int column, int row) {
    if (!CellInside(grid, column, row))
        return;
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr)
        grid->setItem(row, column, new QTableWidgetItem(u"?"_s)); // the grid owns its items
    else if (!item->text().startsWith(u'?'))
        item->setText(u'?' + item->text());
}

// ---------------------------------------------------------------------------------------------
// Captions

namespace {

// The tab widget that shows the control as one of its pages, with the page's index.
std::pair<QTabWidget*, int> TabOfPage(QWidget* control) {
    // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. The index is -1, and the widget null, for a control that is not itself a page.
    QWidget* stack = control->parentWidget();
    auto* tabs = qobject_cast<QTabWidget*>(stack != nullptr ? stack->parentWidget() : nullptr);
    const int index = tabs != nullptr ? tabs->indexOf(control) : -1;
    return {index >= 0 ? tabs : nullptr, index};
}

// Sets the caption (when a text is given); false when the control has no caption to set.
bool SetCaption(QWidget* control, const QString* text) {
    // The name search gives null for an unknown name, which is reported here as a control without
    // a caption.
    if (control == nullptr)
        return false;
    // The order decides which caption is set: a group box that is itself a tab page gets its own
    // title, not the text of its tab. With a null text the same branches run but nothing is
    // changed, which is how CaptionTableFaults tests a table.
    if (auto* groupBox = qobject_cast<QGroupBox*>(control)) {
        if (text != nullptr)
            groupBox->setTitle(*text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (text != nullptr)
            button->setText(*text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        if (text != nullptr)
            label->setText(*text);
    } else if (const auto [tabs, index] = TabOfPage(control); tabs != nullptr) {
        if (text != nullptr)
            tabs->setTabText(index, *text);
    } else {
        return false;
    }
    return true;
}

// The search goes through all levels of children by object name and gives null where no widget has
// that name.
QWidget* ControlOf(const QWidget* window, const char* name) {
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

void ApplyCaptions(QWidget* window, std::span<const TCaption> captions, TLanguage language) {
    for (const TCaption& caption : captions) {
        // The caption is set outside the assertion, because Q_ASSERT_X and its arguments vanish in
        // builds without assertions. There an unknown control is passed over and the remaining
        // captions are still set.
        [[maybe_unused]] const bool captioned =
            SetCaption(ControlOf(window, caption.Control), &LanguageTextOf(caption.Text, language));
        Q_ASSERT_X(captioned, caption.Control, "caption table names no control of the window");
    }
}

// Returns the names that ApplyCaptions could not serve, in table order; an empty list means that
// each entry finds its control.
QStringList CaptionTableFaults(const QWidget* window, std::span<const TCaption> captions) {
    QStringList faults;
    for (const TCaption& caption : captions)
        if (!SetCaption(ControlOf(window, caption.Control), nullptr))
            faults << QString::fromLatin1(caption.Control);
    return faults;
}

// The style hint and the fixed pitch steer Qt to another typewriter font where the named family is
// not installed.
QFont FixedPitchFont() {
    QFont font(u"Courier New"_s, 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// ---------------------------------------------------------------------------------------------
// Layout

void CentreControlHorizontally(const QWidget* reference, QWidget* control, int offset) {
    // Both positions are relative to their parents, so the controls should share one parent. With
    // the reference at x 100 and 200 wide, a control 50 wide and offset 0 go to 100 + 100 - 25 =
    // 175.
    control->move(offset + reference->x() + reference->width() / 2 - control->width() / 2,
                  control->y());
}

void CentreControlVertically(const QWidget* reference, QWidget* control, int offset) {
    control->move(control->x(),
                  offset + reference->y() + reference->height() / 2 - control->height() / 2);
}

void RemeasureComboBoxes(QWidget* window) {
    // A style change is the one event on which a combo box drops both of its cached sizes.
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        // sendEvent handles the event before it returns and does not take ownership, so the event
        // can live on the stack.
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(box, &styleChange);
    }
}

void RemeasureLayouts(QWidget* window) {
    // Layouts inside layouts, and the layout items that hold a widget, keep what they measured
    // until they are told: all of them are. They measure again when the window asks them, as it
    // is shown; hidden pages of tab widgets are not laid out before they are shown.
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->invalidate();
    for (QWidget* widget : window->findChildren<QWidget*>())
        widget->updateGeometry();
}

namespace {

// The room the window system's frame takes around a window: known once the window has been
// shown in its frame; before that the style's title bar and borders stand in for it.
QMargins WindowFrameMargins(const QWidget* window) {
    // Equal rectangles mean that no frame is known yet. The right and bottom edges that QRect
    // gives lie one pixel inside the true ones, but this cancels out in the differences.
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (frame != inside)
        return {inside.left() - frame.left(), inside.top() - frame.top(),
                frame.right() - inside.right(), frame.bottom() - inside.bottom()};
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, titleBar, border, border};
}

// Shrinks the window first and then moves it, since the place depends on the final size. All sizes
// are compared with the frame taken into account, because the title bar has to stay on the screen
// too.
void FitWindowIntoScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size is applied last and wins over the room on the screen, so the window may
    // remain too large; fits is false then, and it is aligned with the top left corner.
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    const bool fits = size.width() <= room.width() && size.height() <= room.height();
    // A window the program never placed is the window system's to place.
    if (fits && !window->testAttribute(Qt::WA_Moved))
        return;
    // The position of a window is that of its frame.
    const QSize outer = size.grownBy(frame);
    // On an area from 0 to 1919, a frame 800 wide may start at 1920 - 800 = 1120 at most, so a
    // window at 1500 moves to 1120. The inner std::max keeps the upper limit from falling below
    // the lower one when the window is larger than the area, a case std::clamp does not allow.
    const QPoint place(std::clamp(window->x(), area.left(),
                                  std::max(area.left(), area.right() + 1 - outer.width())),
                       std::clamp(window->y(), area.top(),
                                  std::max(area.top(), area.bottom() + 1 - outer.height())));
    // Moving a window also sets WA_Moved, so a window that is already in place is left alone.
    if (place != window->pos())
        window->move(place);
}

// Sits on the application object and so sees the events of all its widgets. It acts on show events
// and lets each event go on to its receiver by returning false.
class TScreenKeeper final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window's show event comes before the window system shows it.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // The exact comparison leaves out popups, tooltips, tool windows and splash screens,
            // which have types of their own. Maximised, minimised and full-screen windows are left
            // out as well, as the window system decides their size.
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
                widget->windowState() == Qt::WindowNoState)
                FitWindowIntoScreen(widget);
        }
        return false;
    }
};

} // namespace

// The application object must exist before this is called. The caller owns the result and has to
// hold it as long as windows are to be fitted, because destroying it removes the filter.
std::unique_ptr<QObject> KeepWindowsOnTheirScreens() {
    auto keeper = std::make_unique<TScreenKeeper>();
    QCoreApplication::instance()->installEventFilter(keeper.get());
    return keeper;
}

void CopyControlWidth(QWidget* target, const QWidget* source) {
    target->resize(source->width(), target->height());
}

void InitUpDown(QSpinBox* upDown) {
    // The range comes first, so that 0 is inside it when the value is set. With wrapping, a step
    // up from 32767 goes on at -32768.
    upDown->setRange(-32768, 32767);
    upDown->setValue(0);
    upDown->setWrapping(true);
}

// Turns the spin box into a pair of arrows: its value rests at 0, and each change is passed on as
// direction 1 or -1 and then forgotten. The connection belongs to the box and ends with it; step
// is copied into it, so whatever it refers to must live as long as the box.
void BindUpDown(QSpinBox* upDown, const std::function<void(int direction)>& step) {
    InitUpDown(upDown);
    upDown->setFocusPolicy(Qt::NoFocus);
    QObject::connect(upDown, &QSpinBox::valueChanged, upDown, [upDown, step](int value) {
        if (value == 0)
            return;
        {
            // Resetting to 0 makes the next click readable: were the value left at 1, a step down
            // would give 0 and be ignored. The signals are blocked during the reset so that it
            // does not call this handler again, and they are free again before step runs.
            const QSignalBlocker blocker(upDown);
            upDown->setValue(0);
        }
        step(value > 0 ? 1 : -1);
    });
}

// ---------------------------------------------------------------------------------------------
// Graphics

void FitGraphicRect(QSize& graphicSize, const QRect& rect, int& left, int& top) {
    // graphicSize goes in as the natural size and comes out as the largest size of the same shape
    // that fits into rect; left and top centre it. An empty size is returned unchanged at the
    // corner of rect, which also avoids dividing by zero.
    left = rect.left();
    top = rect.top();
    if (graphicSize.width() <= 0 || graphicSize.height() <= 0)
        return;
    const double aspect = double(graphicSize.width()) / graphicSize.height();
    const int width = rect.width();
    const int height = rect.height();
    // A graphic of 200 x 100 in a square of 300 has aspect 2: 300 is less than 600, so the width
    // decides, giving 300 x 150 moved down by 75. One of 100 x 100 in 300 x 200 takes the full
    // height instead: 200 x 200, moved right by 50.
    if (width >= height * aspect) {
        const int fittedWidth = RoundToInt(height * aspect);
        left += RoundToInt((width - fittedWidth) * 0.5);
        graphicSize = QSize(fittedWidth, height);
    } else {
        const int fittedHeight = RoundToInt(width / aspect);
        top += RoundToInt((height - fittedHeight) * 0.5);
        graphicSize = QSize(width, fittedHeight);
    }
}

void ShowGraphicInImage(QLabel* image, const QSize& graphicSize,
                        const std::function<void(QPainter&)>& drawGraphic, const QRect& rect) {
    QSize fitted = graphicSize;
    int left = 0;
    int top = 0;
    FitGraphicRect(fitted, rect, left, top);
    const qreal ratio = image->devicePixelRatioF();
    // The pixmap is made in device pixels for sharp output on scaled screens, and at least 1 x 1
    // in size because a null pixmap cannot be painted on. Once its ratio is set below, the painter
    // works in the same units as the widget.
    QPixmap picture(fitted.expandedTo(QSize(1, 1)) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // A very flat graphic can round to nothing: 1000 x 1 in a square of 100 gets height 0. The
    // image is then left transparent and drawGraphic is not called.
    if (!fitted.isEmpty() && !graphicSize.isEmpty()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // drawGraphic can draw in the coordinates of graphicSize; the scale brings them to the
        // fitted size. The painter ends with this block, before the pixmap is handed to the label.
        painter.scale(double(fitted.width()) / graphicSize.width(),
                      double(fitted.height()) / graphicSize.height());
        drawGraphic(painter);
    }
    image->setPixmap(picture);
    image->setGeometry(left, top, fitted.width(), fitted.height());
}

// ---------------------------------------------------------------------------------------------
// Colour scales

void DrawColorScale(TMetafile& metafile, const TColorTable& table, int barWidth, int height,
                    bool showLevels, bool showLimits, int fontSize, double minimum, double maximum,
                    const std::function<QString(double)>& format) {
    // Draws one band per colour with the last table entry on top, optionally with ticks and values
    // to the right and the limits above and below. Texts are measured first, because the widest
    // label decides the width of the metafile.
    const int n = ColorTableLength(table);
    const int tick = showLevels ? barWidth / 8 : 0;
    // The limits take twice the font size at each end: with height 200 and font size 8, the bar
    // starts at 16 and is 168 high, leaving 16 below.
    const int barTop = showLimits ? 2 * fontSize : 0;
    const int barHeight = showLimits ? height - 4 * fontSize : height;
    QFont font;
    font.setPointSize(std::max(fontSize, 1));
    const QFontMetricsF metrics(font, &metafile);
    const double textHeight = metrics.height();
    const double step = n > 0 ? static_cast<double>(barHeight) / n : 0.0;
    // A table may have fewer values than colours; the missing ones are labelled as 0.
    const auto valueOf = [&table](int index) {
        return static_cast<std::size_t>(index) < table.Values.size()
                   ? table.Values[static_cast<std::size_t>(index)]
                   : 0.0;
    };

    // Labels from the top down; one that would overlap the last one drawn is left out.
    struct TLabel {
        QString Text;
        // Measured from the top of the bar; barTop is added when the label is drawn.
        int Y;
    };
    std::vector<TLabel> labels;
    double widest = 0.0;
    if (showLevels && format) {
        // With a step of 10 and a text height of 15, the labels stay at 0, 20, 40 and so on: the
        // one at 10 is too close to 0, but 20 is far enough from the last one kept. Each value
        // marks the upper edge of its colour's band.
        for (int i = 0; i < n; ++i) {
            const int y = RoundToInt(i * step);
            if (!labels.empty() && textHeight > y - labels.back().Y)
                continue;
            labels.push_back({format(valueOf(n - 1 - i)), y});
            widest = std::max(widest, metrics.horizontalAdvance(labels.back().Text));
        }
    }

    metafile.Clear();
    // The three ticks are the tick line, the gap before the text and a margin behind it. With a
    // bar 40 wide, ticks of 5 and a widest text of 31.2, the width is 40 + 32 + 15 = 87. The size
    // is set before the painter starts.
    metafile.SetSize(barWidth + static_cast<int>(std::ceil(widest)) + 3 * tick, height);
    QPainter painter(&metafile);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const int top = barTop + RoundToInt(i * step);
        // The lower edge is rounded exactly as the next band's upper edge, so the bands meet
        // without gaps or overlaps. Three bands on a height of 100 have edges at 0, 33, 67 and
        // 100.
        const int bottom = barTop + RoundToInt((i + 1) * step);
        painter.fillRect(QRect(0, top, barWidth, bottom - top),
                         ColorToQColor(table.Colors[static_cast<std::size_t>(n - 1 - i)]));
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const TLabel& label : labels) {
        const int y = barTop + label.Y;
        painter.drawLine(barWidth, y, barWidth + tick, y);
        // The text is centred vertically on its tick, and the ascent turns its top into the
        // baseline.
        painter.drawText(QPointF(barWidth + 2 * tick, y - textHeight / 2 + metrics.ascent()),
                         label.Text);
    }
    if (showLimits && format) {
        const QString top = format(maximum);
        const QString bottom = format(minimum);
        painter.drawText(QPointF((barWidth - metrics.horizontalAdvance(top)) / 2, metrics.ascent()),
                         top);
        painter.drawText(
            QPointF((barWidth - metrics.horizontalAdvance(bottom)) / 2, height - metrics.descent()),
            bottom);
    }
}

void DrawColorScaleMetafile(TMetafile& metafile, const TColorTable& table, int barWidth,
                            int height) {
    // Without levels and limits no text is drawn and there are no ticks, so the metafile is
    // exactly barWidth wide and the font size and limits have no effect.
    DrawColorScale(metafile, table, barWidth, height, false, false, 8, 0.0, 0.0, {});
}

void DrawColorScaleMetafileEx(TMetafile& metafile, const TColorTable& table, int barWidth,
                              int height, int fontSize, double minimum, double maximum,
                              const std::function<QString(double)>& format) {
    DrawColorScale(metafile, table, barWidth, height, true, true, fontSize, minimum, maximum,
                   format);
}

// ---------------------------------------------------------------------------------------------
// Grid cells

void DrawGridCellText(QPainter& painter, const QTableWidget* grid, int column, int row,
                      const QString& text, const QColor& fontColor, const QColor& brushColor,
                      int horizontalInset, int verticalInset, int textMargin, int alignment) {
    // The rectangle is in coordinates of the grid's viewport, so the painter must draw there. It
    // is invalid for a hidden row or column, and nothing is drawn then.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    if (!cell.isValid())
        return;
    const QRect inner =
        cell.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    painter.save();
    painter.setFont(grid->font());
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    int x = inner.left() + textMargin;
    // 1 aligns right, 2 centres and other values align left. Right-aligned text ends at the inset
    // edge without the margin. Centred text in a cell 100 wide at 0, with margin 2 and text width
    // 40, starts at 2 + 57 / 2 = 30 in whole numbers.
    if (alignment == 1)
        x = inner.left() + inner.width() - textWidth;
    else if (alignment == 2)
        x = cell.left() + textMargin + (cell.width() - textMargin - textWidth - 1) / 2;
    const int y = cell.top() + (cell.height() - metrics.height() - 1) / 2;
    painter.fillRect(inner, brushColor);
    // The clip cuts long text at the inset area, so it cannot run into the neighbouring cell.
    painter.setClipRect(inner);
    painter.setPen(fontColor);
    DrawTextAt(painter, x, y, text);
    painter.restore();
}

void DrawCheckedGridCell(QPainter& painter, const QTableWidget* grid, int column, int row,
                         int alignment, int textMargin) {
    // The leading "?" that MarkGridCellInvalid writes into the text is what turns the cell red
    // here, so the colour goes back once the text is replaced.
    const QString text = CellText(grid, column, row);
    const QColor fontColor =
        text.startsWith(u'?') ? QColor(Qt::red) : grid->palette().color(QPalette::WindowText);
    DrawGridCellText(painter, grid, column, row, text, fontColor,
                     grid->palette().color(QPalette::Base), 0, 0, textMargin, alignment);
}

// setItemDelegate does not take ownership; making the grid the parent is what deletes the drawer
// together with it.
TGridCellDrawer::TGridCellDrawer(QTableWidget* grid, TDrawCell drawCell)
    : QStyledItemDelegate(grid), DrawCell(std::move(drawCell)) {
    grid->setItemDelegate(this);
}

void TGridCellDrawer::paint(QPainter* painter, const QStyleOptionViewItem&,
                            const QModelIndex& index) const {
    // DrawCell paints the whole cell, as the base class is not called: selection and focus are not
    // shown unless it draws them. Saving the painter keeps its changes from reaching the next
    // cell. DrawCell must hold a function.
    painter->save();
    DrawCell(*painter, index.column(), index.row());
    painter->restore();
}

void FitControlToGridCell(QWidget* control, const QTableWidget* grid, int column, int row) {
    const QWidget* viewport = grid->viewport();
    const QPoint cellCorner = grid->visualRect(grid->model()->index(row, column)).topLeft();
    QWidget* parent = control->parentWidget();
    // There are three cases: a control without a parent is placed in screen coordinates; one whose
    // parent contains the grid is mapped directly, which mapTo allows for ancestors only; with
    // another parent the way leads through screen coordinates.
    QPoint corner = viewport->mapToGlobal(cellCorner);
    if (parent != nullptr)
        corner = parent->isAncestorOf(viewport) ? viewport->mapTo(parent, cellCorner)
                                                : parent->mapFromGlobal(corner);
    control->setGeometry(QRect(corner, QSize(grid->columnWidth(column), grid->rowHeight(row))));
}

void PlaceControlOnGridCell(QWidget* control, const QTableWidget* grid, int column, int row) {
    FitControlToGridCell(control, grid, column, row);
    const QString text = CellText(grid, column, row);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->selectAll(); // typing replaces the cell's value
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(box->findText(text));
    }
    // The control is shown before it gets the focus, since a hidden widget cannot take it at once,
    // and raised so that the grid does not cover it.
    control->show();
    control->raise();
    control->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Folders

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QTreeWidget(parent) {
    // The tree serves as a fixed list: without root decoration and expandable items the user
    // cannot fold it. Each item carries its full path as user data, which activation passes to
    // SetDirectory.
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        const QString directory = item->data(0, Qt::UserRole).toString(); // fill() deletes item
        if (SetDirectory(directory) != ResultOK)
            Refresh(); // gone since it was listed
    });
    if (SetDirectory(QDir::currentPath()) != ResultOK)
        (void)SetDirectory(QDir::rootPath()); // the root always exists
}

// The directory is checked before anything is changed, so after a failure the old directory and
// its list stay as they were and the result code is passed on.
TResultCode TDirectoryListBox::SetDirectory(const QString& directory) {
    if (directory.isEmpty())
        return ResultDirectoryNotFound;
    const QString absolute = AbsoluteDirectory(directory);
    const TResultCode readable = CheckDirectoryReadable(absolute);
    if (readable != ResultOK)
        return readable;
    // Compared before the member is overwritten. The signal follows fill, so receivers find the
    // new list in place. Setting the same directory again reads it anew but sends no signal.
    const bool changed = absolute != CurrentDirectory;
    CurrentDirectory = absolute;
    fill();
    if (changed)
        emit DirectoryChanged(CurrentDirectory);
    return ResultOK;
}

void TDirectoryListBox::Refresh() {
    fill();
}

// Builds the path from the root down as nested items and puts the subdirectories under the last
// one. For "/home/data" these are "/", "home" and "data" with the paths "/", "/home" and
// "/home/data"; for the root the loop does not run and its item takes the subdirectories itself.
void TDirectoryListBox::fill() {
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    auto* current = new QTreeWidgetItem(this, {u"/"_s}); // the tree owns its items
    current->setData(0, Qt::UserRole, u"/"_s);
    current->setIcon(0, openIcon);
    QString path;
    for (const QString& name : CurrentDirectory.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + name;
        current = new QTreeWidgetItem(current, {name});
        current->setData(0, Qt::UserRole, path);
        current->setIcon(0, openIcon);
    }
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Hidden directories are not listed, since QDir::Hidden is not asked for. A directory that no
    // longer exists gives no names, which leaves just the path.
    const QStringList names =
        QDir(CurrentDirectory)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(current, {name});
        child->setData(0, Qt::UserRole, ChildPath(CurrentDirectory, name));
        child->setIcon(0, closedIcon);
    }
    expandAll();
    setCurrentItem(current);
}

// The root comes first, then the home directory, then the volumes in text order. The contains
// tests drop repeats, such as a root volume, a home on its own volume or one mount point listed
// twice.
QStringList SystemPlaces() {
    QStringList places = {u"/"_s};
    const QString home = AbsoluteDirectory(QDir::homePath());
    if (!places.contains(home))
        places << home;
    QStringList volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !IsSystemVolume(volume))
            volumes << AbsoluteDirectory(volume.rootPath());
    volumes.sort();
    for (const QString& volume : volumes)
        if (!places.contains(volume))
            places << volume;
    return places;
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    SetPlaces(SystemPlaces());
    // activated comes from the user's choice and not from setCurrentIndex, so SelectPlaceOf can
    // move the selection without setting the list's directory again.
    connect(this, &QComboBox::activated, this, &TDriveComboBox::placeChosen);
}

void TDriveComboBox::SetPlaces(const QStringList& places) {
    // Filling would otherwise report index changes for places the user did not choose.
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& place : places) {
        const QString absolute = AbsoluteDirectory(place);
        addItem(absolute, absolute);
    }
    // Clearing loses the selection, so the place of the list's directory is looked up again among
    // the new entries.
    if (DirectoryList != nullptr)
        SelectPlaceOf(DirectoryList->Directory());
}

QStringList TDriveComboBox::Places() const {
    QStringList places;
    for (int i = 0; i < count(); ++i)
        places << itemData(i).toString();
    return places;
}

void TDriveComboBox::SetDirectoryList(TDirectoryListBox* list) {
    // All connections from the old list are cut, including the one for its destruction; otherwise
    // deleting the old list later would reset the pointer to the new one.
    if (DirectoryList != nullptr)
        disconnect(DirectoryList, nullptr, this, nullptr);
    DirectoryList = list;
    if (list == nullptr)
        return;
    connect(list, &TDirectoryListBox::DirectoryChanged, this, &TDriveComboBox::SelectPlaceOf);
    connect(list, &QObject::destroyed, this, [this] { DirectoryList = nullptr; });
    SelectPlaceOf(list->Directory());
}

// Several places may hold a directory, and the longest one wins: with "/" and "/home",
// "/home/data" selects "/home". If none holds it, the selection becomes empty.
void TDriveComboBox::SelectPlaceOf(const QString& directory) {
    const QString absolute = AbsoluteDirectory(directory);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString place = itemData(i).toString();
        if (PlaceHolds(place, absolute) && place.size() > bestLength) {
            best = i;
            bestLength = place.size();
        }
    }
    setCurrentIndex(best);
}

QString TDriveComboBox::Place() const {
    return currentData().toString();
}

void TDriveComboBox::placeChosen(int index) {
    if (DirectoryList == nullptr)
        return;
    // If the chosen place cannot be opened, the list has kept its directory, and the box returns
    // to the place that matches it.
    if (DirectoryList->SetDirectory(itemData(index).toString()) != ResultOK)
        SelectPlaceOf(DirectoryList->Directory());
}

TResultCode SelectDriveOfPath(TDirectoryListBox* list, TDriveComboBox* driveBox,
                              const QString& folder) {
    if (list == nullptr)
        return ResultDirectoryNotFound;
    const TResultCode result = list->SetDirectory(folder);
    // This runs after a failure too, so the box shows the place of the directory the list really
    // has, even when the two are not connected.
    if (driveBox != nullptr)
        driveBox->SelectPlaceOf(list->Directory());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Printers

QStringList PrinterNames(TLanguage language) {
    // The PDF entry stands behind the printers, so its index equals their number.
    // PdfFilePrinterIndex depends on this position, and both must be changed together.
    return QPrinterInfo::availablePrinterNames()
           << LanguageTextOf(MyInterfaceTexts.PdfFilePrinter, language);
}

int PdfFilePrinterIndex() {
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
}

void FillPrinterComboBox(QComboBox* box, TInteger1DArray& sortList, int currentPrinter,
                         TLanguage language) {
    FillPrinterComboBox(box, sortList, currentPrinter, PrinterNames(language));
}

// Fills the box in alphabetical order and records in sortList which printer each item stands for.
// "Zeta", "alpha" and "PDF file" give the items alpha, PDF file, Zeta and the sort list 1, 2, 0.
// With equal names the index counts as text, so 10 comes before 2.
void FillPrinterComboBox(QComboBox* box, TInteger1DArray& sortList, int currentPrinter,
                         const QStringList& printerNames) {
    // "name index" lines sorted as text, so equal names are ordered by their index text.
    QStringList lines;
    for (qsizetype i = 0; i < printerNames.size(); ++i)
        lines << printerNames[i] + u' ' + QString::number(i);
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });

    const QSignalBlocker blocker(box);
    box->clear();
    sortList.assign(static_cast<std::size_t>(lines.size()), 0);
    TSplitString splitter;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // The last part is the index added above; the others are joined again to the name, which
        // may itself contain blanks.
        splitter.Split(lines[k]);
        const int index = StrToIntOrUndefined(splitter.SubStrings.last());
        box->addItem(splitter.SubStrings.mid(0, splitter.NumberOfSubStrings - 1).join(u' '));
        sortList[static_cast<std::size_t>(k)] = index;
        if (index == currentPrinter)
            RememberedPrinterItem = static_cast<int>(k);
    }
    if (box->count() == 0) {
        box->setCurrentIndex(-1);
        return;
    }
    // The remembered item may come from a longer list, so it falls back to the first one when it
    // no longer exists.
    if (RememberedPrinterItem < 0 || RememberedPrinterItem >= box->count())
        RememberedPrinterItem = 0;
    box->setCurrentIndex(RememberedPrinterItem);
}

// Needs the sort list from the last filling of this box. Gives no value when nothing is selected,
// when the list is shorter than the box or when the index is not below printerCount. If
// printerCount covers just the real printers, the PDF entry therefore gives no value.
std::optional<int> SelectedPrinterIndex(const QComboBox* box, const TInteger1DArray& sortList,
                                        int printerCount) {
    const int item = box->currentIndex();
    if (item < 0 || static_cast<std::size_t>(item) >= sortList.size())
        return std::nullopt;
    const int printer = sortList[static_cast<std::size_t>(item)];
    if (printer < 0 || printer >= printerCount)
        return std::nullopt;
    return printer;
}

// ---------------------------------------------------------------------------------------------
// Print pages

QFont FontOfCellHeight(QFont font, int height, const QPaintDevice* device) {
    // The pixel size sets the font's em height, while the cell also covers ascent and descent. The
    // first try is measured and corrected once in proportion: for height 20 and a measured cell of
    // 23, the size becomes 400 / 23, rounded to 17. The result comes close but need not match
    // exactly.
    font.setPixelSize(std::max(height, 1));
    const int cell = QFontMetrics(font, device).height();
    if (cell > 0 && cell != height)
        font.setPixelSize(std::max(RoundToInt(double(height) * height / cell), 1));
    return font;
}

QFont FontOfCellHeight(const QString& family, int height, const QPaintDevice* device) {
    return FontOfCellHeight(QFont(family), height, device);
}

// The sides are sorted first, so it does not matter how the printer reports them: 2000 x 3000 and
// 3000 x 2000 both give 3000 x 2000 for landscape.
QSize PrintPageSize(const QSize& printableSize, bool landscape) {
    const int longSide = std::max(printableSize.width(), printableSize.height());
    const int shortSide = std::min(printableSize.width(), printableSize.height());
    return landscape ? QSize(longSide, shortSide) : QSize(shortSide, longSide);
}

// Draws the white page, the grey title box and the footer, and returns in contentRect the area
// left for the caller. On a portrait page 1000 high the title box runs from 55 to 89 and the
// content starts at 55 + 51 = 106, half a box height below it.
void DrawPrintPage(QPainter& page, const QSize& printableSize, QRect& contentRect, bool landscape,
                   const QString& title, const QString& information, TLanguage language) {
    const QSize size = PrintPageSize(printableSize, landscape);
    const double pw = size.width();
    const double ph = size.height();
    const TPageFractions& f = landscape ? LandscapePage : PortraitPage;
    const int x1 = RoundToInt(pw * f.SideMargin);
    const int x2 = RoundToInt((1 - f.SideMargin) * pw);
    const int y1 = RoundToInt(ph * f.TopMargin);
    const int y2 = RoundToInt((1 - f.BottomMargin) * ph);
    const int titleBoxHeight = RoundToInt(ph * f.TitleBox);
    const int yt = y1 + titleBoxHeight;

    page.save();
    // Without antialiasing the lines and the box keep sharp edges. The save and restore around the
    // drawing give the painter back to the caller unchanged.
    page.setRenderHint(QPainter::Antialiasing, false);
    page.fillRect(QRect(QPoint(0, 0), size), Qt::white);

    QPen pen(Qt::black);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    // On small pages the width may round to 0, which Qt draws as a line one pixel wide, so the box
    // does not lose its border.
    pen.setWidth(RoundToInt(ph * f.TitlePen));
    page.setPen(pen);
    page.setBrush(QColor(192, 192, 192));
    page.drawRect(QRect(x1, y1, x2 - x1 - 1, yt - y1 - 1));
    // The font is fitted to the page's own device, and the metrics are read after it is set;
    // centring the title depends on both.
    page.setFont(FontOfCellHeight(u"Arial"_s, RoundToInt(ph * f.TitleFont), page.device()));
    const QFontMetrics titleMetrics = page.fontMetrics();
    DrawTextAt(page, (x1 + x2 - titleMetrics.horizontalAdvance(title)) / 2,
               (y1 + yt - titleMetrics.height()) / 2, title);

    const QString footer = FormatText(LanguageTextOf(MyInterfaceTexts.Printed, language),
                                      {CurrentDateText(), CurrentTimeText()});
    const int footerPen = RoundToInt(ph * f.FooterPen);
    pen.setWidth(footerPen);
    page.setPen(pen);
    page.setBrush(Qt::NoBrush);
    page.setFont(FontOfCellHeight(u"Arial"_s, RoundToInt(ph * f.FooterFont), page.device()));
    const QFontMetrics footerMetrics = page.fontMetrics();
    const int footerHeight = footerMetrics.height();
    // The line lies one pen width above the footer text. With the bottom margin at 945, text 14
    // high and a pen of 1, it is at 930, and the content ends at 2 x 930 - 945 = 915.
    const int yl = y2 - footerHeight - footerPen;
    page.drawLine(x1, yl, x2, yl);
    DrawTextAt(page, x1, y2 - footerHeight, footer);
    DrawTextAt(page, x2 - footerMetrics.horizontalAdvance(information), y2 - footerHeight,
               information);
    page.restore();

    // The content ends as far above the footer line as the line lies above the bottom margin.
    contentRect =
        QRect(QPoint(x1, y1 + RoundToInt(1.5 * f.TitleBox * ph)), QPoint(x2, 2 * yl - y2));
}
