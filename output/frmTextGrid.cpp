/*
 * Holds a table whose title row is the column header and whose other rows are grid items, and
 * turns it into text lines for output. DesignFrame comes first, since it resets the settings and
 * empties the grid; rows are then appended, and their texts pass through setCell and cellText,
 * which translate row numbers. LastRowUsed counts appended rows and can be one behind LastRow,
 * because a cleared grid keeps an empty row that the next append takes over. The painting delegate
 * reads FixedCols live, so it follows the chosen design.
 */
#include "output/frmTextGrid.h"

#include "ui_frmTextGrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>
#include <algorithm>

using namespace Qt::StringLiterals;

// Designated initializers have to stay in the order of the struct's fields; an entry left out
// would compile and give empty captions.
const TTextGridTexts TextGridTexts = {
    .FileListGroupBox = {u"Results"_s, u"Ergebnisse"_s, u"Resultados"_s},
    .DataFile = {u"Data file"_s, u"Datenfile"_s, u"Archivo de datos"_s},
    .HeaderItemGroupBox = {u"Header information"_s, u"Kopfinformationen"_s,
                           u"Información de cabeceras"_s},
    .Item = {u"Item"_s, u"Eintrag"_s, u"Ítem"_s},
    .CommonValue = {u"Common"_s, u"Gemeinsam"_s, u"Común"_s},
    .ColWidth = {u"Column width:"_s, u"Spaltenbreite:"_s, u"Ancho de columna:"_s},
};

namespace {

// The file names or item names stay readable whatever width the other columns are given.
constexpr int FirstColWidth = 96;

// Draws the cells of the fixed columns like the title row, never as selected or current.
class TFixedColumnDelegate final : public QStyledItemDelegate {
public:
    // Takes the column count by reference: the delegate is created while FixedCols is still 1, and
    // DesignFrame may raise it to 2 later. The referenced int has to outlive all painting.
    TFixedColumnDelegate(const int& fixedCols, QObject* parent)
        : QStyledItemDelegate(parent), FixedCols(fixedCols) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Runs after the base call, which fills in the option from the item and would otherwise
        // overwrite the brush.
        if (index.column() < FixedCols) {
            option->backgroundBrush = option->palette.button();
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }

private:
    const int& FixedCols;
};

} // namespace

TTextGridFrame::TTextGridFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TTextGridFrame>()) {
    ui->setupUi(this);
    QTableWidget* grid = ui->TextStringGrid;
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The grid does not take ownership of a delegate; passing it as parent is what gets the
    // delegate deleted.
    grid->setItemDelegate(new TFixedColumnDelegate(FixedCols, grid));
    // A column without a title item would show its number in the title row.
    connect(grid->model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { titleNewColumns(first, last); });
    // Columns that setupUi created existed before the connection above, so they need this direct
    // call.
    titleNewColumns(0, grid->columnCount() - 1);
    connect(ui->ColWidthTrackBar, &QSlider::valueChanged, this,
            &TTextGridFrame::ColWidthTrackBarOnChange);
    connect(ui->PrintBitBtn, &QPushButton::clicked, this, &TTextGridFrame::PrintBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TTextGridFrame::SaveBitBtnOnClick);
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            &TTextGridFrame::ClipboardBitBtnOnClick);
    UpdateLanguage(English);
}

TTextGridFrame::~TTextGridFrame() = default;

void TTextGridFrame::DesignFrame(TTextGridFrameOption AOption,
                                 const QString& APrinterPageTitleBegin,
                                 const QString& AOutputDirectory) {
    DesignOption = AOption;
    // Reset before the shared output settings are filled in, so nothing from an earlier design
    // survives. The setters for folder and page title therefore only last when called after
    // DesignFrame.
    Properties = TProperties();
    DesignTextOutputProperties(Properties, APrinterPageTitleBegin, AOutputDirectory);
    Properties.OutputPrinter = CurrentPrinterIndex();
    FixedCols = AOption == frmHeaderItemOutput ? 2 : 1;
    UpdateLanguage(Language); // the titles of the design
    ClearGrid();
}

void TTextGridFrame::ShowFrame() {
    // Applied even when the track bar stands there already, as after DesignFrame.
    {
        // With the signal blocked, the handler runs exactly once, through the call below, whether
        // or not the value changes. The slider limits the value to its own range, and the handler
        // stores that limited value back in Properties.
        const QSignalBlocker blocker(ui->ColWidthTrackBar);
        ui->ColWidthTrackBar->setValue(Properties.ScreenColWidth);
    }
    ColWidthTrackBarOnChange();
}

void TTextGridFrame::UpdateLanguage(TLanguage ALanguage) {
    // Tested before anything is stored, so Language, which the text output also asks for, stays
    // one of the three.
    if (ALanguage > Spanish)
        return;
    Language = ALanguage;
    if (DesignOption == frmFileListOutput) {
        ui->TextGroupBox->setTitle(LanguageTextOf(TextGridTexts.FileListGroupBox, ALanguage));
        setCell(0, 0, LanguageTextOf(TextGridTexts.DataFile, ALanguage));
    } else {
        ui->TextGroupBox->setTitle(LanguageTextOf(TextGridTexts.HeaderItemGroupBox, ALanguage));
        setCell(0, 0, LanguageTextOf(TextGridTexts.Item, ALanguage));
        // Has no effect while the grid has a single column, as setCell ignores columns that do not
        // exist.
        setCell(1, 0, LanguageTextOf(TextGridTexts.CommonValue, ALanguage));
    }
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, ALanguage));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, ALanguage));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, ALanguage));
    ui->ColWidthLabel->setText(LanguageTextOf(TextGridTexts.ColWidth, ALanguage));
}

void TTextGridFrame::SetOutputDirectory(const QString& ADirectory) {
    // Stored with a trailing delimiter, so that a file name can be appended directly.
    Properties.OutputDirectory = WithTrailingPathDelimiter(ADirectory);
}

void TTextGridFrame::SetOutputPrinterPageTitle(const QString& ATitle) {
    Properties.OutputPrinterPageTitle = ATitle;
}

void TTextGridFrame::ClearGrid() {
    // Row 1 is emptied as well, so that a cleared grid never outputs the previous listing.
    ui->TextStringGrid->setRowCount(1);
    clearTableRow(0);
    // LastRow() is now 1 but LastRowUsed is 0, so the next AddRow sets the row count to 1 and
    // reuses the empty row instead of leaving a blank line above the data.
    LastRowUsed = 0;
    TextBeforeGrid.clear();
    ProcessWindowMessages();
}

void TTextGridFrame::SetNumberOfCols(int ACols) {
    // Columns cut off lose their cells and titles; columns added get empty titles through the
    // columnsInserted connection.
    ui->TextStringGrid->setColumnCount(std::max(ACols, 1));
    ProcessWindowMessages();
}

void TTextGridFrame::AddRow() {
    ++LastRowUsed;
    ui->TextStringGrid->setRowCount(LastRowUsed);
    // The row may not be new: after ClearGrid, row 1 already exists and SetCellText can have
    // written to it.
    clearTableRow(LastRowUsed - 1);
    ProcessWindowMessages();
}

void TTextGridFrame::AddRows(const QList<QStringList>& ARows) {
    if (ARows.isEmpty())
        return;
    // With 2 rows in use and 3 to add, first is 3 and LastRowUsed becomes 5; ARows[0] goes to row
    // 3, which is grid row 2. A short list leaves the remaining cells empty, and texts beyond the
    // last column are dropped by setCell.
    const int first = LastRowUsed + 1;
    LastRowUsed += static_cast<int>(ARows.size());
    ui->TextStringGrid->setRowCount(LastRowUsed);
    for (int row = first; row <= LastRowUsed; ++row) {
        clearTableRow(row - 1);
        const QStringList& cells = ARows[row - first];
        for (int column = 0; column < cells.size(); ++column)
            setCell(column, row, cells[column]);
    }
    UpdateDisplay();
}

void TTextGridFrame::SetCellText(int ACol, int ARow, const QString& AText) {
    setCell(ACol, ARow, AText);
    ProcessWindowMessages();
}

void TTextGridFrame::AddTextStringBeforeGrid(const QString& AString) {
    TextBeforeGrid << AString;
}

int TTextGridFrame::LastCol() const {
    return ui->TextStringGrid->columnCount() - 1;
}

int TTextGridFrame::LastRow() const {
    return ui->TextStringGrid->rowCount();
}

void TTextGridFrame::UpdateDisplay() {
    // A table paints in its viewport, and update() only schedules that painting, so the messages
    // are processed afterwards.
    ui->TextStringGrid->viewport()->update();
    ProcessWindowMessages();
}

void TTextGridFrame::GetOutputText(QStringList& AText) const {
    AText = TextBeforeGrid;
    TTextTable table;
    // LastRow() is included because row 0 is the title: a grid of 2 rows gives 3 table rows. A
    // cleared grid still gives its title and one empty row.
    for (int row = 0; row <= LastRow(); ++row) {
        TString1DArray cells;
        cells.reserve(static_cast<std::size_t>(LastCol() + 1));
        for (int column = 0; column <= LastCol(); ++column)
            cells.push_back(cellText(column, row));
        table.AddRow(cells);
    }
    AText += table.GetFormattedLines(u", "_s, Qt::AlignRight, Properties.OutputColWidthMode,
                                     Properties.OutputColWidth);
}

void TTextGridFrame::ColWidthTrackBarOnChange() {
    Properties.ScreenColWidth = ui->ColWidthTrackBar->value();
    QTableWidget* grid = ui->TextStringGrid;
    // The default size serves columns added later; existing ones are set one by one, which also
    // replaces widths dragged by the user. Column 0 comes last, so it ends at FirstColWidth
    // whatever the default did.
    grid->horizontalHeader()->setDefaultSectionSize(Properties.ScreenColWidth);
    for (int column = 1; column < grid->columnCount(); ++column)
        grid->setColumnWidth(column, Properties.ScreenColWidth);
    grid->setColumnWidth(0, FirstColWidth);
}

void TTextGridFrame::PrintBitBtnOnClick() {
    // The frame passes itself as the text source, whose overrides supply lines, settings and
    // language; the three buttons differ only in destination.
    OpenTextOutput(*this, forGridOutput, OutputDestinationPrint);
}

void TTextGridFrame::SaveBitBtnOnClick() {
    OpenTextOutput(*this, forGridOutput, OutputDestinationSave);
}

void TTextGridFrame::ClipboardBitBtnOnClick() {
    OpenTextOutput(*this, forGridOutput, OutputDestinationClipboard);
}

void TTextGridFrame::setCell(int column, int row, const QString& text) {
    QTableWidget* grid = ui->TextStringGrid;
    // Row LastRow() is valid, since row 3 is stored as grid row 2. The grid owns the new item and
    // deletes the one it replaces.
    if (column < 0 || column > LastCol() || row < 0 || row > LastRow())
        return;
    if (row == 0)
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    else
        grid->setItem(row - 1, column, new QTableWidgetItem(text));
}

QString TTextGridFrame::cellText(int column, int row) const {
    const QTableWidgetItem* item = row == 0 ? ui->TextStringGrid->horizontalHeaderItem(column)
                                            : ui->TextStringGrid->item(row - 1, column);
    // Cleared and never written cells have no item at all and read as empty text.
    return item ? item->text() : QString();
}

// Takes a grid row, one less than the row the user counts. takeItem hands over ownership, hence
// the delete; for an empty cell it returns null, which delete accepts.
void TTextGridFrame::clearTableRow(int tableRow) {
    for (int column = 0; column < ui->TextStringGrid->columnCount(); ++column)
        delete ui->TextStringGrid->takeItem(tableRow, column);
}

void TTextGridFrame::titleNewColumns(int first, int last) {
    QTableWidget* grid = ui->TextStringGrid;
    // An existing title is kept; only columns without an item get an empty one.
    for (int column = first; column <= last; ++column)
        if (!grid->horizontalHeaderItem(column))
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
}
