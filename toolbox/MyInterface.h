#pragma once

// What the windows share for their controls: the red marking and checks of typed numbers, batch
// reading of edits, combo boxes and grid cells, layout helpers, drawing and editing of string
// grid cells, fitting a graphic into a preview, the places box and directory list, the printer
// list and the frame of every printed page.
//
// Edits are QLineEdit, string grids QTableWidget (cell text = the item's text, no item = empty
// text). A "label" is the caption of an input: a QLabel or a QRadioButton shows a wrong input by
// red text; any other widget, or none, is not coloured.

#include "toolbox/MyColors.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"
#include "toolbox/Reporting.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QFont;
class QLabel;
class QLineEdit;
class QPaintDevice;
class QPainter;
class QSpinBox;
class QTableWidget;
class TMetafile;

// ---------------------------------------------------------------------------------------------
// Marking and checks of typed numbers
//
// Input kinds are those of FilterKeyByInputKind (toolbox/MyStrings.h). Empty text and the
// undefined markers are wrong for every numeric kind; bounds are inclusive.

// The normal window-text colour for a label or radio button.
void MarkControlValid(QWidget* control);
// Counts one error (also without a control) and colours a label or radio button red.
void MarkControlInvalid(QWidget* control, int& errors);

// Exit checks; each returns true when the edit's text is wrong. Then the label turns red, the
// edit (when visible) takes the focus with its whole text selected, and the message is shown with
// OK and the error picture. Otherwise the label turns normal. The text is never changed.
bool CheckEditValue(QLineEdit* edit, QWidget* label, int inputKind, double min, double max,
                    const QString& title, const QString& message);
// The message is the code's text in the language with the edit's text in place of "%s".
bool CheckEditValueWithMessage(QLineEdit* edit, QWidget* label, int inputKind, double min,
                               double max, const QString& title, TResultCode code,
                               TLanguage language);
// Only the kind's own condition applies (range -1.7e308 .. 1.7e308).
bool CheckEditValueDefault(QLineEdit* edit, QWidget* label, int inputKind, const QString& title,
                           const QString& message);
bool CheckEditValueDefaultWithMessage(QLineEdit* edit, QWidget* label, int inputKind,
                                      const QString& title, TResultCode code, TLanguage language);

// Batch reading: no message; a wrong value turns its label red and counts one error, a right one
// turns it normal. The value read is returned in every case (the undefined marker for a text
// that is no number).
double EditFloatInRange(const QLineEdit* edit, QWidget* label, double min, double max, int& errors);
double EditFloat(const QLineEdit* edit, QWidget* label, int& errors);
std::int32_t EditIntegerInRange(const QLineEdit* edit, QWidget* label, std::int32_t min,
                                std::int32_t max, int& errors);
std::int32_t EditInteger(const QLineEdit* edit, QWidget* label, int& errors);

// The selected index of a box whose items are the allowed choices; an index above the highest
// allowed one is wrong (no selection, -1, is not).
int FindComboBoxText(const QComboBox* box, QWidget* label, int highestIndex, int& errors);
// The same as an exit check: a wrong selection focuses the (visible) box, shows the code's
// message with the selected item's text and gives true.
bool CheckComboBoxSelection(QComboBox* box, QWidget* label, int highestIndex, const QString& title,
                            TResultCode code);

// Grid cells holding numbers. A cell that is no number counts one error and gets "?" put in
// front of its text (once: a text already beginning with "?" is kept), so it stays wrong until
// the user edits it. A cell outside the grid counts as wrong and is left alone.
double GridCellFloat(QTableWidget* grid, int column, int row, int& errors);
std::int32_t GridCellInteger(QTableWidget* grid, int column, int row, int& errors);
// For cells that are numbers but break a rule of the caller's.
void MarkGridCellInvalid(QTableWidget* grid, int column, int row);

// ---------------------------------------------------------------------------------------------
// Captions

// A control of a window and its caption in the three languages.
struct TCaption {
    const char* Control; // object name
    TLanguageText Text;
};

// Gives each control of the table its caption: the title of a group box, the text of a button
// or label, the tab text of a page of a tab widget. A name in the table that is no such control
// of the window is a fault of the table: it stops the program in a debug build (the window's
// tests run it) and is skipped otherwise.
void ApplyCaptions(QWidget* window, std::span<const TCaption> captions, TLanguage language);
// The names of the table that ApplyCaptions cannot caption in the window.
QStringList CaptionTableFaults(const QWidget* window, std::span<const TCaption> captions);

// The program's fixed-pitch font, for aligned columns on the screen: "Courier New" 9 points,
// the system's typewriter font where it is missing.
QFont FixedPitchFont();

// ---------------------------------------------------------------------------------------------
// Layout

// control.left := offset + reference.left + reference.width / 2 - control.width / 2.
void CentreControlHorizontally(const QWidget* reference, QWidget* control, int offset);
// The same with top and height.
void CentreControlVertically(const QWidget* reference, QWidget* control, int offset);
void CopyControlWidth(QWidget* target, const QWidget* source);
// A combo box keeps the smallest size it had when a layout first asked for it, and a form lays
// out its first tab page while the lists are still empty. Called once the window has filled its
// lists, the combo boxes in it take their smallest size from their items again.
void RemeasureComboBoxes(QWidget* window);
// A hidden window's layouts keep the sizes they last measured: controls hidden or recaptioned
// since then are measured again only as each one appears, after the window has opened at the
// older size, which it keeps when that is larger. Called before a hidden window is shown, every
// layout in it measures its controls afresh as the window opens.
void RemeasureLayouts(QWidget* window);

// While the returned object lives, every window (not a popup) that is shown in its normal state
// is sized to fit the available area of its screen, frame and title bar included: one larger than
// that area is made smaller, down to its minimum size. Only a window the program placed itself
// (by move or setGeometry) is moved: partly off the area, it is moved onto it; a window the
// program never placed is left where the window system puts it. A window whose minimum size is
// larger than the area, placed or not, is moved to the area's top left, where its title bar and
// the controls at its top left can be reached.
std::unique_ptr<QObject> KeepWindowsOnTheirScreens();

// Value 0 in -32768 .. 32767, wrapping: a box used only for the direction of its arrow clicks.
void InitUpDown(QSpinBox* upDown);
// Such a box as a pair of arrows beside an edit: each click calls step with +1 (up) or -1 (down)
// and the box goes back to 0. It takes no focus, so the edit keeps it.
void BindUpDown(QSpinBox* upDown, const std::function<void(int direction)>& step);

// ---------------------------------------------------------------------------------------------
// Graphics

// The largest size of the graphic's aspect ratio that fits the rectangle (width and height as
// the rectangle's width() and height()), centred in it: graphicSize becomes that size and
// left, top its top left corner. An empty graphic keeps its size at the rectangle's corner.
void FitGraphicRect(QSize& graphicSize, const QRect& rect, int& left, int& top);

// Draws a graphic of the given size, fitted into the rectangle (in the coordinates of the
// image's parent), as the image's picture, and moves and sizes the image to it. drawGraphic
// draws the graphic in its own units, 0 .. size; it is scaled to the fitted size.
void ShowGraphicInImage(QLabel* image, const QSize& graphicSize,
                        const std::function<void(QPainter&)>& drawGraphic, const QRect& rect);

// ---------------------------------------------------------------------------------------------
// Colours and colour scales

inline QColor ColorToQColor(TColor color) {
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}
inline QRgb ColorToRgb(TColor color) {
    return qRgb(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// The bar beside a 2-D image: the table's colours as bands from the highest level at the top to
// the lowest at the bottom, barWidth wide. With showLevels each band's value (the table's Values,
// written by format) labels a tick at its top edge on the right; labels that would overlap the
// last one drawn above them are left out, the top one is always drawn. With showLimits the
// maximum stands centred above the bar and the minimum below it, each in 2 * fontSize of the
// height. Text is black in the default face at fontSize points. The metafile is emptied and
// sized to the bar, ticks and widest label by the height; a table without colours draws no bar.
void DrawColorScale(TMetafile& metafile, const TColorTable& table, int barWidth, int height,
                    bool showLevels, bool showLimits, int fontSize, double minimum, double maximum,
                    const std::function<QString(double)>& format);
// A plain bar, as beside the image on the screen.
void DrawColorScaleMetafile(TMetafile& metafile, const TColorTable& table, int barWidth,
                            int height);
// With levels and limits, as beside a printed or saved image.
void DrawColorScaleMetafileEx(TMetafile& metafile, const TColorTable& table, int barWidth,
                              int height, int fontSize, double minimum, double maximum,
                              const std::function<QString(double)>& format);

// ---------------------------------------------------------------------------------------------
// Grid cells: drawing and editors

// Alignment of a cell's text: 0 left, 1 right, 2 centred.
// Fills the cell shrunk by the insets with the brush colour and writes the text in the font
// colour, clipped to that inner rectangle, with the grid's font.
void DrawGridCellText(QPainter& painter, const QTableWidget* grid, int column, int row,
                      const QString& text, const QColor& fontColor, const QColor& brushColor,
                      int horizontalInset, int verticalInset, int textMargin, int alignment);
// The cell on the grid's base colour, its text red when it begins with "?".
void DrawCheckedGridCell(QPainter& painter, const QTableWidget* grid, int column, int row,
                         int alignment, int textMargin);

// The cell-drawing event of a grid: every cell is drawn by the owner's routine, which calls
// DrawCheckedGridCell or DrawGridCellText. Installs itself as the grid's item delegate.
class TGridCellDrawer final : public QStyledItemDelegate {
public:
    using TDrawCell = std::function<void(QPainter& painter, int column, int row)>;

    TGridCellDrawer(QTableWidget* grid, TDrawCell drawCell);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TDrawCell DrawCell;
};

// Lays the control (an edit or combo box, a child of any widget of the window) over the cell:
// the cell's position, the column's width and the row's height.
void FitControlToGridCell(QWidget* control, const QTableWidget* grid, int column, int row);
// Then gives it the cell's text, shows it and gives it the focus.
void PlaceControlOnGridCell(QWidget* control, const QTableWidget* grid, int column, int row);

// ---------------------------------------------------------------------------------------------
// Folders: a directory list bound to a box of places (Linux has no drives)

// The directory shown with its ancestors from "/" down, then its sub-directories (hidden ones
// left out, case-insensitive order), read when it is set. Activating an entry (double click or
// Return) moves there.
class TDirectoryListBox final : public QTreeWidget {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Absolute, without a trailing "/" ("/" for the root).
    QString Directory() const { return CurrentDirectory; }
    // A relative path counts from the working directory. A directory that does not exist gives
    // ResultDirectoryNotFound, one that exists but cannot be listed ResultCantReadFile
    // (CheckDirectoryReadable); the list then keeps the one it had.
    TResultCode SetDirectory(const QString& directory);
    // Reads the current directory again.
    void Refresh();

signals:
    // Every change of the directory, by the user or by SetDirectory.
    void DirectoryChanged(const QString& directory);

private:
    void fill();

    QString CurrentDirectory;
};

// "/", the home directory and the mounted volumes (pseudo file systems left out), in that order.
QStringList SystemPlaces();

// A box of places. Choosing one shows it in the bound directory list (a place that cannot be
// read leaves the list as it is); a move in the list selects the place that holds it.
class TDriveComboBox final : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent = nullptr); // filled with SystemPlaces()

    void SetPlaces(const QStringList& places);
    QStringList Places() const;
    void SetDirectoryList(TDirectoryListBox* list);
    // Selects the place that holds the directory: the longest place it lies in.
    void SelectPlaceOf(const QString& directory);
    // The selected place, empty when none.
    QString Place() const;

private:
    void placeChosen(int index);

    TDirectoryListBox* DirectoryList = nullptr;
};

// Shows the folder in the list: ResultOK, or ResultDirectoryNotFound for a folder that does not
// exist and ResultCantReadFile for one that cannot be read (the list keeps its directory). In
// every case a given box then selects the place of the list's directory.
TResultCode SelectDriveOfPath(TDirectoryListBox* list, TDriveComboBox* driveBox,
                              const QString& folder);

// ---------------------------------------------------------------------------------------------
// Printers

// The printers the program offers: the system's printers, then the "PDF file" printer, which
// prints into a PDF file, so that there is a printer on every machine. Its name is in the
// language. A printer's index in this list is its number in the settings.
QStringList PrinterNames(TLanguage language);
// The index of the "PDF file" printer in PrinterNames: after the system's printers.
int PdfFilePrinterIndex();

// Fills the box with the printers of PrinterNames sorted by name (case-insensitive; equal names
// by their index text), runs of blanks and commas in names shown as one blank; sortList[k] is
// the index of the printer shown as item k. Selects the current printer, else the item selected
// by the last call when the list still has it, else the first; nothing when there is no printer.
void FillPrinterComboBox(QComboBox* box, TInteger1DArray& sortList, int currentPrinter,
                         TLanguage language);
void FillPrinterComboBox(QComboBox* box, TInteger1DArray& sortList, int currentPrinter,
                         const QStringList& printerNames);

// The index of the printer selected in a box filled by FillPrinterComboBox; none when nothing is
// selected or the index lies outside the printerCount printers known now, so that printing is
// refused rather than sent to a printer that is no longer there.
std::optional<int> SelectedPrinterIndex(const QComboBox* box, const TInteger1DArray& sortList,
                                        int printerCount);

// ---------------------------------------------------------------------------------------------
// Print pages

// A font whose character cell (ascent + descent) is the given height in the device's units: the
// "font height" of printed pages and of the output dialogs' texts.
QFont FontOfCellHeight(QFont font, int height, const QPaintDevice* device);
QFont FontOfCellHeight(const QString& family, int height, const QPaintDevice* device);

// The page in the printer's device units for a printable area: the long side vertical for
// portrait, horizontal for landscape.
QSize PrintPageSize(const QSize& printableSize, bool landscape);

// Draws the frame of a printed page onto a device (printer, image or metafile) of the size
// PrintPageSize gives: white page, grey title box with the title, and the footer line with
// "Printed: date time" on the left and the information on the right. Every size is a fraction
// of the page, so pages look alike on every printer. contentRect receives the area left for
// the content (left, top, right and bottom as the page frame defines them; right() and bottom()
// are the last units, so width() = right - left + 1).
void DrawPrintPage(QPainter& page, const QSize& printableSize, QRect& contentRect, bool landscape,
                   const QString& title, const QString& information, TLanguage language);

// The texts of printed pages and the printer choice.
struct TMyInterfaceTexts {
    TLanguageText PdfFilePrinter;
    TLanguageText Printed;
};
extern const TMyInterfaceTexts MyInterfaceTexts;
