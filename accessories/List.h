#pragma once

// The list window: for every data file of its source list one row of chosen header items and of
// values calculated from rectangular areas of the detector (sums, errors, centres, centres of
// gravity, Q values and the beam width), in a results grid with an overview above it and a plot
// of any two numeric columns. With "Automatic update" it keeps scanning the data directories
// and appends the files of the running measurement.

#include "accessories/ListCalculation.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace Ui {
class TListForm;
}

class TListForm final : public TSubWindow1Form,
                        public TDetectorItemsService,
                        public TDataSetTarget,
                        public TListStartService {
    Q_OBJECT

public:
    explicit TListForm(QWidget* parent = nullptr);
    ~TListForm() override;

    void UpdateLanguage() override;
    void SetDetector() override;

    // The window has one list, whatever the role.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Reads the headers of the files (any data file) and lists those that were read.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;
    void StartListing() override;

    void EnableDisableStart();
    // Redraws the plot; a full update lists the x candidates anew and takes "(No.)" as x.
    void UpdatePlot(bool AFullUpdate);
    void AreaClearTable();
    void AreaEnableDisableQBeamWidthInput();
    // One file's row of the results; the grid shows it when it is next filled (FillGrid).
    void ProcessDataFile(const TDataFileName& AFileName);

    // The results of the last Start and the automatic updates since.
    const TResultsTableColumns& ResultsColumns() const { return ResultsTableColumns; }
    const QStringList& ErrorMessages() const { return ErrorMessageList; }
    // From a Start with "Automatic update" until the user returns to the input page.
    bool AutomaticUpdateRunning() const { return AutomaticUpdateOn; }

    // Chooses the mask file of an area row, given the name shown: the block-file load dialog for
    // cell masks.
    std::function<QString(const QString&)> SelectMaskFile;
    // The data files of the directories, as the automatic update scans them.
    std::function<void(TDataFileNames&)> ScanDataFiles;

protected:
    void ToolWindowOnShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListPageControlOnChange(int AIndex);
    void AreaStringGridOnSelectCell(int ARow, int ACol);
    bool AreaEditOnExit();
    void AreaAddBitBtnOnClick();
    void AreaClearTableBitBtnOnClick();
    void LoadMaskFileBitBtnsOnClick(int ARow);
    void NoMaskFileBitBtnsOnClick(int ARow);
    void AreaCalculateCheckBoxOnClick();
    void AreaFeatureCheckBoxesOnClick();
    void AutomaticCheckBoxOnClick();
    void TimeUnitUpDownOnClick(int AValue);
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void XAxisPlot1DContentFrame_ForwardEntryRadioButtonEventBitBtnOnClick();
    void StartBitBtnOnClick();
    void AutomaticTimerOnTimer();

    void DesignAreaGrid();
    void SetAreaRowNumbers();
    void HideAreaEdit();
    // The chooser has items ticked and its items page shown; the ticked items as the last Start
    // took them.
    bool ItemsUsed() const;
    std::vector<TListItem> UsedListItems() const;
    // The limits and Q inputs checked as Start checks them; the number of errors.
    int CheckInputs(std::vector<TListArea>& areas, TAreaGeometry& geometry);
    void ShowPage(QWidget* page);
    // Lists the files under the progress window until "Abort after this file", then shows
    // their rows and the plot.
    void ListFiles(const TDataFileNames& AFileNames);
    // Appends the rows listed since the last filling to the results grid.
    void FillGrid();

    std::unique_ptr<Ui::TListForm> ui;
    QLineEdit* AreaEdit = nullptr;
    int AreaEditRow = -1;
    int AreaEditCol = -1;
    // What the last Start set up; the automatic update lists further files with it.
    TListSetup RunSetup;
    TListFileSettings RunSettings;
    TListWork RunWork;
    TResultsTableColumns ResultsTableColumns;
    // The column each entry of the x list stands for, from the first entry on.
    std::vector<int> PlotEntryColumns;
    QStringList ErrorMessageList;
    // Rows of files listed and not yet in the grid, and when the grid was last filled.
    QList<QStringList> PendingRows;
    QElapsedTimer GridFilled;
    int NumberOfFilesProcessed = 0;
    bool SkipStringGridOnSelectCellEvent = false;
    bool AutomaticUpdateOn = false;
    QTimer* AutomaticTimer = nullptr;
};

// The texts of the list window.
struct TListWindowTexts {
    TLanguageText Caption;
    std::array<TLanguageText, 8> AreaGridTitle;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText PlotTabSheet;
    TLanguageText AreaTabSheet;
    TLanguageText AreaCalculateCheckBox;
    TLanguageText AreaAddBitBtn;
    TLanguageText AreaClearTableBitBtn;
    TLanguageText AreaSumCheckBox;
    TLanguageText AreaErrorSumCheckBox;
    TLanguageText AreaCenterXYCheckBox;
    TLanguageText AreaGravityXYCheckBox;
    TLanguageText AreaCenterQCheckBox;
    TLanguageText AreaGravityQCheckBox;
    TLanguageText AreaBeamWidthCheckBox;
    TLanguageText AreaNormalizeMonitorCheckBox;
    TLanguageText AreaNormalizeDeadtimeCheckBox;
    TLanguageText AreaNormalizeCellsCheckBox;
    TLanguageText AreaLambdaLabel;
    TLanguageText AreaSDLabel;
    TLanguageText AreaBCXLabel;
    TLanguageText AreaBCYLabel;
    TLanguageText ActionGroupBox;
    TLanguageText AutomaticCheckBox;
    TLanguageText TimeUnitLabel;
    TLanguageText StartBitBtn;
};
extern const TListWindowTexts ListWindowTexts;
