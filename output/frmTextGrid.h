#pragma once

// The results grid of a tool window: a table of texts, one row per data file with the values
// of chosen header items (file-list design) or one row per header item with its value in each
// file (header-item design), optional lines of text that stand before it in the output, and the
// buttons that print, save or copy the table as aligned text lines.
//
// Rows and columns count as in the table the user sees: row 0 is the title row, which is the
// grid's column header (it stays in view while the rows scroll, and its borders resize the
// columns); rows 1 and on are the grid's rows 0 and on. Columns below the design's number of
// fixed columns (the file names, or the item and common value) are shown as title cells.
// Owners fill the grid through the operations below only.

#include "output/ExecutionLog.h"
#include "output/TextOutput.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace Ui {
class TTextGridFrame;
}

enum TTextGridFrameOption : std::uint8_t { frmFileListOutput, frmHeaderItemOutput };

class TTextGridFrame : public QFrame, public TTextOutputSource {
    Q_OBJECT

public:
    struct TProperties : TTextOutputProperties {
        std::int32_t ScreenColWidth = 96; // default column width on screen, in pixels
        std::int32_t OutputColWidth = 15; // characters per column of fixed-width output
        TColWidthMode OutputColWidthMode = ColWidthModeAutomatic;
    };

    explicit TTextGridFrame(QWidget* parent = nullptr);
    ~TTextGridFrame() override;

    // Once, when the owner is created: output settings to their defaults (printer: the
    // system's default; folder: the given one, the work directory), the design's fixed columns,
    // an empty grid.
    void DesignFrame(TTextGridFrameOption AOption, const QString& APrinterPageTitleBegin,
                     const QString& AOutputDirectory);
    // Each time the owner is shown: the screen column width from Properties.
    void ShowFrame();
    // Captions and title cells; a value outside the three languages changes nothing.
    void UpdateLanguage(TLanguage ALanguage);
    void SetOutputDirectory(const QString& ADirectory);
    void SetOutputPrinterPageTitle(const QString& ATitle);

    // The title row and one empty row; no lines before the grid. Columns and titles stay.
    void ClearGrid();
    // At least one column.
    void SetNumberOfCols(int ACols);
    // Appends an empty row; the first after ClearGrid is row 1.
    void AddRow();
    // Appends the rows, each filled from column 0 on, and redraws once: an owner that lists
    // thousands of files would otherwise spend its time redrawing the growing grid.
    void AddRows(const QList<QStringList>& ARows);
    // A cell outside the grid is not written.
    void SetCellText(int ACol, int ARow, const QString& AText);
    void AddTextStringBeforeGrid(const QString& AString);
    int LastCol() const;
    int LastRow() const;
    void UpdateDisplay();

    // The lines before the grid, then the whole grid (title row included) as aligned lines:
    // cells right-justified, columns joined by ", ", their width by Properties.
    void GetOutputText(QStringList& AText) const override;
    TTextOutputProperties& OutputProperties() override { return Properties; }
    TLanguage OutputLanguage() const override { return Language; }

    TProperties Properties;

public slots:
    void ColWidthTrackBarOnChange();
    void PrintBitBtnOnClick();
    void SaveBitBtnOnClick();
    void ClipboardBitBtnOnClick();

private:
    // Cells as the user counts them; writing outside the grid does nothing.
    void setCell(int column, int row, const QString& text);
    QString cellText(int column, int row) const;
    void clearTableRow(int tableRow);
    void titleNewColumns(int first, int last);

    std::unique_ptr<Ui::TTextGridFrame> ui;
    TTextGridFrameOption DesignOption = frmFileListOutput;
    int FixedCols = 1;
    QStringList TextBeforeGrid;
    int LastRowUsed = 0;
    TLanguage Language = English;
};

// The texts of the text grid frame.
struct TTextGridTexts {
    TLanguageText FileListGroupBox;
    TLanguageText DataFile;
    TLanguageText HeaderItemGroupBox;
    TLanguageText Item;
    TLanguageText CommonValue;
    TLanguageText ColWidth;
};
extern const TTextGridTexts TextGridTexts;
