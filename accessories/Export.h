#pragma once

// The export window: writes a set of the program's data files of one kind into a foreign text
// format, one file per source file, into the work directory. The user chooses the source kind,
// the destination format and, for the ".DAT" formats, how the output is named, collects the files
// through the data manager and starts the run (ExportRun.h); the output page holds its log.

#include "accessories/ExportRun.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TFileNamesListFrame;
class TTextMemoFrame;

namespace Ui {
class TExportForm;
}

class TExportForm final : public TSubWindow1Form, public TDataSetTarget {
    Q_OBJECT

public:
    explicit TExportForm(QWidget* parent = nullptr);
    ~TExportForm() override;

    void UpdateLanguage() override;
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

    TFileType DestinationType() const { return DestType; }

    // The parts of the window its tests drive.
    QComboBox* SourceComboBox;
    QComboBox* DestComboBox;
    TFileNamesListFrame* SourceFileNamesListFrame;
    QWidget* DatOptionsPanel;
    QRadioButton* DatName1RadioButton;
    QRadioButton* DatName2RadioButton;
    QPushButton* StartBitBtn;
    QTabWidget* PageControl;
    TTextMemoFrame* LogTextMemoFrame;

protected:
    void ToolWindowOnShow() override;

private:
    void FillSourceComboBox();
    void SourceComboBoxOnChange(int AIndex);
    void DestComboBoxOnChange(int AIndex);
    void StartBitBtnOnClick();

    std::unique_ptr<Ui::TExportForm> ui;
    // True while Start's export runs (and lets window messages through).
    bool ExportRunning = false;
    // The source the list holds files of; the list stays filled between shows.
    std::optional<TExportSource> ListedSource;
    TFileType SourceType = IsoData;
    TFileType DestType = IsoDAT;
    std::vector<TFileType> ApplicableDestTypes;
};

// The texts of the export window.
struct TExportTexts {
    TLanguageText WindowTitle;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText SourceGroupBox;
    TLanguageText DestGroupBox;
    TLanguageText OptionsGroupBox;
    TLanguageText ActionGroupBox;
    TLanguageText DatNameLabel;
    TLanguageText StartBitBtn;
};
extern const TExportTexts ExportTexts;
