#pragma once

// The import window: converts 2-D files of other instruments into the program's data files in
// the work directory. The user chooses a source format, picks its files in the foreign-file
// selection dialog, sets the format's options and output runs, and starts the run (ImportRun.h);
// the output page holds the run's log.

#include "accessories/ImportRun.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class TTextMemoFrame;

namespace Ui {
class TImportForm;
}

class TImportForm final : public TSubWindow1Form {
    Q_OBJECT

public:
    explicit TImportForm(QWidget* parent = nullptr);
    ~TImportForm() override;

    void UpdateLanguage() override;

    // Takes the chosen source files (names without folder): the file list and, for DRIM and ILL
    // sources, a run list of one line per file.
    void LoadExtDataSet(const QStringList& AFileNames);

    // Chooses the files: given the names listed and the kind, the names to take, or no value
    // when the user cancels. By default the foreign-file selection dialog.
    std::function<std::optional<QStringList>(const QStringList&, TFileType)> ChooseFiles;

    // The parts of the window its tests drive.
    QComboBox* SourceComboBox;
    QComboBox* DestComboBox;
    QListWidget* SourceFilesListBox;
    QLabel* SourceFilesLabel;
    QPushButton* SourceFilesBitBtn;
    QComboBox* WTLDrimChannelsComboBox;
    QComboBox* WTLDrimDetectorComboBox;
    QPlainTextEdit* WTLDrimOutputRunsMemo;
    QLabel* WTLDrimOutputRunsLabel;
    QTableWidget* ILLD11D22IEEEStringGrid;
    QLineEdit* ILLD11D22IEEEEdit;
    QSpinBox* ILLD11D22WaitEdit;
    QPlainTextEdit* ILLD11D22OutputRunsMemo;
    QLabel* ILLD11D22OutputRunsLabel;
    QPushButton* ILLD11D22OutputSuggestion1BitBtn;
    QLineEdit* LLBPaxePaxySampleWindowEdit;
    QLabel* LLBPaxePaxySampleWindowLabel;
    QWidget* WTLDrimOptionsPanel;
    QWidget* ILLD11D22OptionsPanel;
    QWidget* LLBPaxePaxyOptionsPanel;
    QPushButton* StartBitBtn;
    QTabWidget* PageControl;
    TTextMemoFrame* LogTextMemoFrame;

protected:
    void ToolWindowOnShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SourceComboBoxOnChange(int AIndex);
    void FillSourceComboBox();
    void FillOptionLists();
    void SourceFilesBitBtnOnClick();
    void SuggestionBitBtnOnClick();
    void StartBitBtnOnClick();
    void IEEEGridOnSelect(int row, int column);
    // True when the editor is hidden or its number was taken.
    bool IEEEEditOnExit();
    void ShowIEEEParameters();
    QStringList ListedFiles() const;
    static QStringList MemoLines(const QPlainTextEdit* memo);

    std::unique_ptr<Ui::TImportForm> ui;
    // The source the lists hold files of; they stay filled between shows.
    std::optional<TImportSource> ListedSource;
    TFileType SourceType = AniILLD22gz;
    TFileType DestType = RawData;
    std::vector<TFileType> ApplicableDestTypes;
    QString NumberOfFilesText;
};

// The texts of the import window.
struct TImportTexts {
    TLanguageText WindowTitle;
    std::array<TLanguageText, 2> GridHeader;
    TLanguageText NumberOfFiles;
    // The captions of the controls of these names.
    TLanguageText InputTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText SourceGroupBox;
    TLanguageText DestGroupBox;
    TLanguageText OptionsGroupBox;
    TLanguageText ActionGroupBox;
    TLanguageText FilesGroupBox;
    TLanguageText SourceFilesBitBtn;
    TLanguageText StartBitBtn;
    TLanguageText WTLDrimDetectorLabel;
    TLanguageText WTLDrimChannelsLabel;
    TLanguageText WTLDrimOutputRunsLabel;
    TLanguageText ILLD11D22IEEELabel;
    TLanguageText ILLD11D22WaitLabel;
    TLanguageText ILLD11D22OutputRunsLabel;
    TLanguageText ILLD11D22SuggestionsLabel;
    TLanguageText LLBPaxePaxySampleWindowLabel;
};
extern const TImportTexts ImportTexts;
