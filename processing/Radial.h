#pragma once

// The radial-averaging window. Its input page holds the data files to average (through the data
// manager) and the settings of the averaging: the experimental conditions used where a file has
// none, the mask, the sectors, the step width and the x variable of the curves, the sin^2(Psi)
// analysis and the Q resolution. "Create command file" writes them as a radial command file into
// the command page, which loads, saves, adopts and executes such files; the output page holds the
// log of the last run. A run reads only the command file, never the input page.

#include "datafiles/BlockFile.h"
#include "datafiles/DataFiles.h"
#include "processing/RadialCommandFile.h"
#include "processing/frmCommandFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace Ui {
class TRadialForm;
}

class TRadialForm final : public TSubWindow1Form, public TDataSetTarget {
    Q_OBJECT

public:
    explicit TRadialForm(QWidget* parent = nullptr);
    ~TRadialForm() override;

    void UpdateLanguage() override;

    // The window has one list, whatever the role.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Reads the headers of the files (raw or anisotropic) and lists those that were read, sorted
    // by name; their wavelength, distance and beam centre go with them.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    TCommandFileFrame* CommandFileFrame() const;
    // The data set as the window holds it: one header and one record per listed file.
    const TBlockFileHeaders& FileHeaders() const { return RadialFileHeaders; }
    const TRadialIndividualValues& IndividualValues() const { return RadialIndividualValues; }

    // Chooses the mask file, given the name shown: the block-file load dialog for cell masks.
    std::function<QString(const QString&)> SelectMaskFile;

protected:
    void ToolWindowOnShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindEdits();
    // The edits in the order of TRadialInput (up to the output extension) and their captions.
    std::array<QLineEdit*, RadialTextInputCount> InputEdits() const;
    std::array<QWidget*, RadialInputCount> InputLabels() const;
    // The inputs shown only while "Sectors" is selected.
    std::array<QWidget*, 9> SectorControls() const;
    void ShowFirstValues();
    void FillComboBoxes();
    TRadialCommandInput CommandInput() const;
    void ShowCommandInput(const TRadialCommandInput& AInput);
    void MarkInputs(const TRadialCommandCheck& ACheck);
    void UpdateCommandPageCaption();
    void UpdateExtensionControls();

    void FullSectorsRadioButtonsOnClick();
    bool SectorsEditOnExit();
    bool MinOutputExtensionEditOnExit();
    void ComboBoxOnExit(QComboBox* ABox);
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void LoadMaskFileBitBtnOnClick();
    void NoMaskFileBitBtnOnClick();
    void CreateCommandBitBtnOnClick();
    void ThisCommandFileFrame_AdoptBitBtnOnClick();
    void ThisCommandFileFrame_LoadFileBitBtnOnClick();
    void ThisCommandFileFrame_SaveFileBitBtnOnClick();
    void ThisCommandFileFrame_ExecuteBitBtnOnClick();

    std::unique_ptr<Ui::TRadialForm> ui;
    TBlockFileHeaders RadialFileHeaders;
    TRadialIndividualValues RadialIndividualValues;
    std::int32_t MaxInputExtension = 0;
    bool FirstShow = true;
};

// The texts of the radial averaging window.
struct TRadialTexts {
    TLanguageText Title;
    std::array<TLanguageText, RadialCalcModeCount> CalcMode;
    std::array<TLanguageText, RadialSin2PsiCount> Sin2Psi;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText ConditionsGroupBox;
    TLanguageText LambdaLabel;
    TLanguageText SDLabel;
    TLanguageText BCXLabel;
    TLanguageText BCYLabel;
    TLanguageText UseDefaultCheckBox;
    TLanguageText MaskGroupBox;
    TLanguageText MaskFileNameLabel;
    TLanguageText LoadMaskFileBitBtn;
    TLanguageText NoMaskFileBitBtn;
    TLanguageText SectorsGroupBox;
    TLanguageText FullRadioButton;
    TLanguageText SectorsRadioButton;
    TLanguageText SectorsLabel;
    TLanguageText SectorStartLabel;
    TLanguageText SectorWidthLabel;
    TLanguageText SectorIncrementLabel;
    TLanguageText SectorOppositeCheckBox;
    TLanguageText SpecialGroupBox;
    TLanguageText StepsLabel;
    TLanguageText CalcModeLabel;
    TLanguageText Sin2PsiLabel;
    TLanguageText ResolutionGroupBox;
    TLanguageText ResolutionLambdaLabel;
    TLanguageText ResolutionBeamLabel;
    TLanguageText ActionGroupBox;
    TLanguageText MinOutputExtensionLabel;
    TLanguageText CreateCommandBitBtn;
};
extern const TRadialTexts RadialTexts;
