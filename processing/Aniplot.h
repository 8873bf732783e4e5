#pragma once

// The 2-D viewer "Plot and Mask". It shows the raw and reduced 2-D data files of the current
// detector one at a time as a colour image: from a list filled by the data manager, or from a
// second list of files selected out of it, stepped through by hand or played automatically. The
// user chooses the colour table, the number of colours, a linear or logarithmic display and
// levels typed by hand, reads statistics of the image and the headers of all files side by
// side, and edits the cell mask of the detector by mouse, by data values and by position, and
// loads, merges and saves it as a mask file. The mask belongs to the window and outlives the
// files shown.

#include "datafiles/BlockFile.h"
#include "datafiles/MaskFiles.h"
#include "processing/AniplotCore.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QHideEvent;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TFileNamesListFrame;
class TPlot2DChartFrame;

namespace Ui {
class TAniplotForm;
}

class TAniplotForm final : public TSubWindow1Form,
                           public TDetectorSizeService,
                           public TDataSetTarget {
    Q_OBJECT

public:
    explicit TAniplotForm(QWidget* parent = nullptr);
    ~TAniplotForm() override;

    void UpdateLanguage() override;
    // The chart and the mask take the size of the current detector; the mask is cleared.
    void SetDetectorSize() override;

    // The role's SampleNumber is the list: 0 the available files, 1 the selected files.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    // The block-file dialog of cell masks ("Load" and "Merge"): the file the user loaded, none
    // when nothing was loaded (no file of the kind, or cancelled).
    std::function<std::optional<TLoadedBlockFile>()> LoadMaskFileDialog;
    // The save dialog of cell masks ("Save"): writes the mask with the memo's lines as its
    // comment under the name the user chooses; ResultOK when written, otherwise nothing was
    // written (a failure has been shown).
    std::function<TResultCode(TAniMaskFile& AMaskFile, QPlainTextEdit* ACommentMemo)>
        SaveMaskFileDialog;

    // A modified mask not saved yet: its question; saved by "Save".
    std::optional<QString> UnsavedWorkQuestion() const override;
    void SaveUnsavedWork() override;

protected:
    void ToolWindowOnShow() override;
    bool ToolWindowOnCloseQuery() override;
    void hideEvent(QHideEvent* event) override;

private:
    // Data files and the image.
    TFileNamesListFrame* CurrentFileNamesListFrame() const;
    TFileNamesListFrame* OtherFileNamesListFrame() const;
    int CurrentEntryIndex() const;
    void ShowSelectedDataFile();
    void ShowUnreadableFile(TResultCode AResult, const QString& AFileName);
    // The chart frame hidden, with the statistics, the data range and the output text of the
    // file that was shown.
    void HideImage();
    void UpdatePlot();
    void UpdateDataRangeGrid();
    void UpdateColorsGrid();
    void ScaleColorsToDataFile();
    void ApplyColorsGrid();
    void UpdateStatistics();
    void ClearStatistics();
    void UpdateOutputText();
    void SetPagesVisible(bool AVisible);

    // Mask.
    void EnableDisableEditMaskValue();
    void SetMaskSaveEnabled(bool AEnabled);
    void ShowMaskFileName();
    void ClearMask();
    // The frame shows and edits the mask file's cells; after anything that may have replaced
    // them the frame is bound again.
    void ApplyMaskToFrame();
    void TakeMaskFromFrame();
    void SetPositionEditRanges();
    QLineEdit* PositionEdit(TMaskPositionEdit AEdit) const;
    QWidget* PositionLabel(TMaskPositionEdit AEdit) const;

    // Timers: a tick while a message or dialog of the window is open, or while another
    // operation lets window messages through, does nothing.
    bool TickRefused() const;
    TAutoPlay AutoPlay() const;

    // Handlers.
    void AvailableFileNamesListFrame_EntriesListBoxOnClick();
    void AvailableFileNamesListFrame_EntriesListBoxOnDblClick();
    void SelectedFileNamesListFrame_EntriesListBoxOnClick();
    void DataManagerBitBtnsOnClick(std::int32_t AList);
    void SelectBitBtnOnClick();
    void BackwardForwardSpeedButtonsOnClick();
    void StopSpeedButtonOnClick();
    void PlayTimerOnTimer();
    void TimeUpDownOnClick(int AStep);
    void ChartFrame_UpdateCurveEvent();
    void ChartFrame_UpdateMaskEvent();
    void ControlPageControlOnChange();
    void ScaleToFileComboBoxOnChange(int AIndex);
    void ScaleNowBitBtnOnClick();
    void UseMaskCheckBoxOnClick();
    void ColorTableComboBoxOnChange(int AIndex);
    void NumberOfColorsUpDownOnClick(int AStep);
    bool NumberOfColorsEditOnExit();
    void TrafoComboBoxOnChange(int AIndex);
    void ColorsStringGridOnSelectCell(int ARow, int AColumn);
    bool LevelEditOnExit();
    void HideLevelEdit();
    void EditMaskActionRadioButtonsOnClick();
    void ClearAllBitBtnOnClick();
    void InvertAllBitBtnOnClick();
    void CompareComboBoxesOnChange();
    void ValueNowBitBtnOnClick();
    void PositionComboBoxOnChange(int AIndex);
    void PositionNowBitBtnOnClick();
    void LoadBitBtnOnClick();
    void MergeBitBtnOnClick();
    void SaveBitBtnOnClick();
    void CommentMemoOnChange();
    void ShowMaskCheckBoxOnClick();
    void BlinkStartSpeedButtonOnClick();
    void BlinkStopSpeedButtonOnClick();
    void BlinkTimerOnTimer();
    void BlinkTimeUpDownOnClick(int AStep);

    void DesignColorsGrids();
    void DrawColorsCell(QPainter& APainter, int AColumn, int ARow);

    std::unique_ptr<Ui::TAniplotForm> ui;
    TPlot2DChartFrame* Chart = nullptr;
    TAniMaskFile CurrentMaskFile;
    bool AvailableListIsCurrent = true;
    TBlockFileHeaders AvailableFileHeaders;
    TBlockFileHeader CommonHeader;
    // The header of the file shown, as read with it.
    TBlockFileHeader ShownFileHeader;
    QString StatisticsSumText;
    QString StatisticsAverageText;
    QString StatisticsBCXText;
    QString StatisticsBCYText;
    QString MaskFileGroupBoxText;
    QString AniplotFormOnCloseQueryText;
    bool ColorsStringGridContentOnceAssigned = false;
    bool JustAfterDataManager = false;
    QTimer PlayTimer;
    QTimer BlinkTimer;
    // Messages and dialogs of the window open now.
    int ModalDepth = 0;
    QLineEdit* NumberOfColorsEdit = nullptr;
    QSpinBox* NumberOfColorsUpDown = nullptr;
    QComboBox* TrafoComboBox = nullptr;
    QLineEdit* LevelEdit = nullptr;
    // The level and column of the cell the level editor lies over.
    int LevelEditRow = -1;
    int LevelEditColumn = -1;
};

// The texts of the 2-D viewer.
struct TAniplotTexts {
    TLanguageText WindowTitle;
    TLanguageText StatisticsSum;
    TLanguageText StatisticsAverage;
    TLanguageText StatisticsBCX;
    TLanguageText StatisticsBCY;
    TLanguageText MaskFileGroupBox;
    TLanguageText CloseQuery;
    std::array<TLanguageText, 3> ScaleToFile;
    std::array<TLanguageText, 4> Position;
    std::array<TLanguageText, 3> GridTitle;
    TLanguageText To;
    // The captions of the controls of these names.
    TLanguageText PlotTabSheet;
    TLanguageText HeaderTabSheet;
    TLanguageText DataFilesTabSheet;
    TLanguageText DisplayTabSheet;
    TLanguageText MaskTabSheet;
    TLanguageText CutTabSheet;
    TLanguageText SelectBitBtn;
    TLanguageText AutoPlayGroupBox;
    TLanguageText BackwardSpeedButton;
    TLanguageText StopSpeedButton;
    TLanguageText ForwardSpeedButton;
    TLanguageText TimeLabel;
    TLanguageText ScaleGroupBox;
    TLanguageText ScaleNowBitBtn;
    TLanguageText UseMaskCheckBox;
    TLanguageText ColorsGroupBox;
    TLanguageText ColorTableLabel;
    TLanguageText ApplyColorsBitBtn;
    TLanguageText StatisticsGroupBox;
    TLanguageText EditMaskGroupBox;
    TLanguageText SelectionResultLabel;
    TLanguageText AddRadioButton;
    TLanguageText RemoveRadioButton;
    TLanguageText InvertRadioButton;
    TLanguageText ClearAllBitBtn;
    TLanguageText InvertAllBitBtn;
    TLanguageText ValueSelectionLabel;
    TLanguageText ValueLabel;
    TLanguageText ValueNowBitBtn;
    TLanguageText PositionSelectionLabel;
    TLanguageText PositionNowBitBtn;
    TLanguageText BeamcenterXLabel;
    TLanguageText BeamcenterYLabel;
    TLanguageText CommentLabel;
    TLanguageText MaskLoadBitBtn;
    TLanguageText MaskMergeBitBtn;
    TLanguageText MaskSaveBitBtn;
    TLanguageText ShowMaskGroupBox;
    TLanguageText ShowMaskCheckBox;
    TLanguageText BlinkStartSpeedButton;
    TLanguageText BlinkStopSpeedButton;
    TLanguageText BlinkTimeLabel;
    TLanguageText CutLabel;
};
extern const TAniplotTexts AniplotTexts;
