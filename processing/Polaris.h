#pragma once

// The polarisation-analysis window. Its input page collects the files of a polarisation
// measurement in ten groups: the available list, which the window sorts into the channel groups
// by the files' headers, the cadmium and empty-beam files of the transmission measurement, and
// the files of the four spin channels, once with the beam stop out of the beam (transmission)
// and once in it (sample scattering). It holds the efficiencies of polarizer and flipper, the
// transmission of the empty analyzer cell, the detector area and mask of the transmissions, and
// starts the run, once or for the lines of a batch file; the output page holds the run's log.

#include "processing/PolarisGroups.h"
#include "processing/PolarisRun.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTableWidget;

namespace Ui {
class TPolarisForm;
}

class TPolarisForm final : public TSubWindow1Form,
                           public TDataSetTarget,
                           private TPolarisRunWindow {
    Q_OBJECT

public:
    explicit TPolarisForm(QWidget* parent = nullptr);
    ~TPolarisForm() override;

    void UpdateLanguage() override;

    // The role's SampleNumber is the group: 0 the available list, 1 cadmium, 2 empty beam,
    // 3 .. 6 transmission and 7 .. 10 sample scattering On / On .. Off / Off.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    // Reads the headers of the group's files and shows the group in its table row (title row +
    // the group's place in the table); the texts of files that could not be read are returned.
    QStringList AddListToScreenTable(QTableWidget* AStringGrid, TTableContent& ATableContent,
                                     std::int32_t AList);
    // Sort when the available list holds files; Start when the groups of the kind hold files.
    void EnableDisableStart();
    // The four channel groups of a table emptied and their rows blanked.
    void ClearTransSampleTable();
    void ClearAniSampleTable();

    // The groups as the window holds them.
    const TPolarisGroups& Groups() const { return TableContents; }

    // Chooses the mask file of the transmissions, given the name shown: the block-file load
    // dialog for cell masks.
    std::function<QString(const QString&)> SelectMaskFile;

protected:
    void ToolWindowOnShow() override;

private:
    void MarkInputs(const TPolarisInputCheck& ACheck) override;
    void GroupLoaded(std::int32_t AGroup, const TTableContent& AContent) override;
    void ShowInputPage() override;
    void ShowOutputPage() override;

    void AvailableFileNamesListFrame_DataManagerBitBtnOnClick();
    void DataManagerBitBtnsOnClick(std::int32_t AGroup);
    void KindSpeedButtonsOnClick();
    void InfoComboBoxOnChange(int AIndex);
    void SortTransAniComboBoxOnChange(int AIndex);
    void SortBitBtnOnClick();
    void TransAreaRadioButtonsOnClick();
    void LoadMaskFileBitBtnOnClick();
    void NoMaskFileBitBtnOnClick();
    void StartBitBtnOnClick();
    void StartBatchBitBtnOnClick();

    // The table and row of a group.
    QTableWidget* GridOfGroup(std::int32_t AGroup) const;
    int RowOfGroup(std::int32_t AGroup) const;
    void ShowGroupRow(std::int32_t AGroup);
    void BlankGroupRow(std::int32_t AGroup);
    void DesignGrids();
    void ShowEfficiencies();
    // The inputs of the page as a run reads them.
    TPolarisRunInput RunInput() const;

    std::unique_ptr<Ui::TPolarisForm> ui;
    TPolarisGroups TableContents;
    // Group 1 .. 10: its data-manager button.
    std::array<QPushButton*, LastGroup + 1> GroupButtons{};
    bool FirstShow = true;
};

// The texts of the polarisation analysis window.
struct TPolarisTexts {
    std::array<TLanguageText, 5> GridTitle;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText KindGroupBox;
    TLanguageText KindMagicBoxSpeedButton;
    TLanguageText KindMagnetCellSpeedButton;
    TLanguageText InfoGroupBox;
    TLanguageText InstrumentGroupBox;
    TLanguageText PolarizerEfficiencyLabel;
    TLanguageText FlipperEfficiencyLabel;
    TLanguageText TransGroupBox;
    TLanguageText TransCorrectionLabel;
    TLanguageText TransSampleLabel;
    TLanguageText TransCellTransmissionLabel;
    TLanguageText TransAreaFullRadioButton;
    TLanguageText TransAreaRangeRadioButton;
    TLanguageText TransAreaXLabel;
    TLanguageText TransAreaXToLabel;
    TLanguageText TransAreaYLabel;
    TLanguageText TransAreaYToLabel;
    TLanguageText TransMaskFileNameLabel;
    TLanguageText TransLoadMaskFileBitBtn;
    TLanguageText TransNoMaskFileBitBtn;
    TLanguageText AniGroupBox;
    TLanguageText AniSampleLabel;
    TLanguageText SortGroupBox;
    TLanguageText SortTransAniLabel;
    TLanguageText SortAnalyzerLabel;
    TLanguageText SortBitBtn;
    TLanguageText ActionGroupBox;
    TLanguageText StartBitBtn;
    TLanguageText BatchLabel;
    TLanguageText StartBatchBitBtn;
};
extern const TPolarisTexts PolarisTexts;
