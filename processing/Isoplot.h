#pragma once

// The 1-D viewer "Plot and Merge". It plots a set of isotropic curves (I(Q) and the like) in the
// order of their mean x, from the data manager or group by group from its data-group window,
// with legends from a header item; the user scales and shifts the curves against each other,
// excludes and masks points, and writes the current curve or all curves merged into one as a new
// isotropic data file. The point masks, multipliers and offsets of a set can be kept as a 1-D
// mask file, loaded again and applied to a set of the same shape.

#include "datafiles/BlockFile.h"
#include "datafiles/MaskFiles.h"
#include "processing/IsoplotCore.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <memory>
#include <optional>

class TPlot1DChartFrame;

namespace Ui {
class TIsoplotForm;
}

class TIsoplotForm final : public TSubWindow1Form,
                           public TDataSetTarget,
                           public TGroupButtonsTarget {
    Q_OBJECT

public:
    explicit TIsoplotForm(QWidget* parent = nullptr);
    ~TIsoplotForm() override;

    void UpdateLanguage() override;

    // The window has one list; the role is ignored.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // ResultOK when at least one file is shown; an empty list empties the window.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;
    void EnableDisableGroupBitBtns() override;

    // A modified mask not saved yet: its question; saved by "Save".
    std::optional<QString> UnsavedWorkQuestion() const override;
    void SaveUnsavedWork() override;

    const TIsoDataSet& DataSet() const { return IsodataSet; }

protected:
    void ToolWindowOnShow() override;
    bool ToolWindowOnCloseQuery() override;

private:
    TResultCode LoadFiles(const TDataFileNames& AFileNames);
    void SetLoadedState(bool ALoaded);
    std::optional<TInfoItemKey> ShownInfoItem() const;
    void CaptionSaveButton();

    // True when the edit's value was right and has been applied.
    bool CheckAndApplyCommonMultiplier();
    bool CheckAndApplyCommonOffset();
    void MultiplierUpDownOnClick(int ADirection);
    void OffsetUpDownOnClick(int ADirection);
    void MultiplierTrackBarOnChange(int APosition);
    void OffsetTrackBarOnChange(int APosition);
    void InfoComboBoxOnChange(int AIndex);

    void SaveBitBtnsOnClick(bool AMerged);
    void Only1YPerXCheckBoxOnClick();
    void MaskNegativeCheckBoxOnClick();
    void ApplyMaskBitBtnOnClick();
    void MaskUpdateBitBtnOnClick();
    void MaskLoadBitBtnOnClick();
    void MaskSaveBitBtnOnClick();
    void CommentMemoOnChange();
    void ShowMaskSettings();

    void DataManagerBitBtnOnClick();
    void DefineBitBtnOnClick();
    void SelectBitBtnOnClick();
    void PreviousBitBtnOnClick();
    void NextBitBtnOnClick();

    std::unique_ptr<Ui::TIsoplotForm> ui;
    TPlot1DChartFrame* Chart = nullptr;
    TIsoDataSet IsodataSet;
    TBlockFileHeader CommonFileHeader;
    TIsoMaskFile MaskFile;
    QString MultiplierIncrementText;
    QString OffsetIncrementText;
    QString MaskNotAppliedText;
    QString IsoplotFormOnCloseQueryText;
};

// The texts of the 1-D viewer.
struct TIsoplotTexts {
    TLanguageText WindowTitle;
    TLanguageText MultiplierIncrement;
    TLanguageText OffsetIncrement;
    TLanguageText MaskNotApplied;
    TLanguageText CloseQuery;
    TLanguageText TooManyPoints;
    TLanguageText ValuesTooLarge;
    TLanguageText TooManyFiles;
    // The captions of the controls of these names.
    TLanguageText PlotTabSheet;
    TLanguageText HeaderTabSheet;
    TLanguageText MaskTabSheet;
    TLanguageText NoFilesLabel;
    TLanguageText SaveGroupBox;
    TLanguageText MergedSaveBitBtn;
    TLanguageText AllFilesGroupBox;
    TLanguageText CommonMultiplierLabel;
    TLanguageText CommonOffsetLabel;
    TLanguageText InfoGroupBox;
    TLanguageText MaskingGroupBox;
    TLanguageText Only1YPerXCheckBox;
    TLanguageText MaskNegativeCheckBox;
    TLanguageText ApplyMaskBitBtn;
    TLanguageText DataManagerBitBtn;
    TLanguageText GroupGroupBox;
    TLanguageText DefineBitBtn;
    TLanguageText SelectBitBtn;
    TLanguageText PreviousBitBtn;
    TLanguageText NextBitBtn;
    TLanguageText MaskFileGroupBox;
    TLanguageText MaskLoadBitBtn;
    TLanguageText MaskSaveBitBtn;
    TLanguageText MaskUpdateBitBtn;
    TLanguageText CommentGroupBox;
    TLanguageText MaskSettingsGroupBox;
};
extern const TIsoplotTexts IsoplotTexts;
