#pragma once

// The header search: picks data files out of a list the data manager hands it, in two stages.
// First by name: a run range and an extension range, optionally thinned by a run pattern
// (starting with the first run of the range, alternately use some runs and skip some). Then,
// when asked, by header items: each selected file's header is read and the file is kept when
// every chosen item matches (an exact text, a substring of a comment line, a numeric range;
// texts optionally as regular expressions). The dialog ends with the accepted files, or is
// cancelled. Its three options stay in the settings for the whole run.

#include "datafiles/BlockFile.h"
#include "shell/HeaderSearch.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace Ui {
class TSearchDataForm;
}

class TSearchDataForm : public QDialog, public TDataSearchService, public TDetectorItemsService {
    Q_OBJECT

public:
    explicit TSearchDataForm(QWidget* parent = nullptr);
    ~TSearchDataForm() override;

    // The list to search in, for the window the data manager serves (its name is the caption's).
    void ConnectToCallingWindow(TSubWindow AWindow, const TDataFileNames& AFileNames) override;
    // SearchModalResultOK when files were accepted ("Accept all selected", or a search that
    // found files); 0 when cancelled.
    int ShowModalSearch() override;
    TDataFileNames GetFileNames() const override { return FileNamesFound; }
    // The item chooser offers the items of the current detector; the choice is lost.
    void SetDetector() override;

    void UpdateLanguage();
    // Whether the run belongs to the pattern of the range and pattern edits.
    bool RunInPattern(std::int32_t ARun) const;
    // The files of the list inside the range (and pattern) now typed; their number.
    int SelectFilesInCurrentRange();
    void EnableDisablePatternScreenElements(bool AEnabled);

public slots:
    // Cancel, Escape and the window's close button; refused while the search runs, which goes
    // on for the current file after "Abort after this file".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SearchDataFormOnShow();
    void AllAvailableBitBtnOnClick();
    void AllBitBtnOnClick();
    void SearchBitBtnOnClick();
    void RangeUpDownOnClick(int edit, int direction);
    void PatternUpDownOnClick(bool use, int direction);
    void PatternCheckBoxOnClick();
    void SearchCheckBoxOnClick();
    void RegularExpressionsCheckBoxOnClick();
    void SearchItemPanelFrame_ItemPageControlOnChange();
    void SearchItemPanelFrame_RemoveItemsBitBtnOnClick();
    void SearchItemPanelFrame_ForwardScreenCheckBoxEventBitBtnOnClick();

    // The range, the pattern, the options and the chosen items decide together what the
    // selection is, what the dialog says and what can be pressed.
    void UpdateSelection();
    void UpdateAcceptButtons();
    TRunExtensionRange TypedRange() const;
    TRunPattern TypedPattern() const;
    void SetRange(const TRunExtensionRange& range);
    void SetPattern1Text(std::int32_t minimumRun);
    void LayOutPatternLine();
    void ShowPicture(QWidget* picture);

    std::unique_ptr<Ui::TSearchDataForm> ui;
    TSubWindow CallingWindow = DataManWindow;
    TDataFileNames FileNamesAvailable;
    TDataFileNames FileNamesSelected;
    TDataFileNames FileNamesFound;
    TRunExtensionRange Totals{MaximumRun, 1, MaximumExtension, 1};
    QString CallingWindowText;
    QString AvailableText;
    QString NumberOfFilesForSelectText;
    QString NumberOfFilesForSearchText;
    QString InvalidRangeSelectionText;
    QString InvalidPatternSelectionText;
    QString Pattern1LabelText;
    QString InvalidRegularExpressionText;
    QString MatchingFilesFoundText;
    QString NoMatchingFilesFoundText;
    bool Updating = false;
};

// The texts of the search window.
struct TSearchDataTexts {
    TLanguageText Caption;
    TLanguageText Merge;
    TLanguageText Available;
    TLanguageText NumberOfFilesForSearch;
    TLanguageText NumberOfFilesForSelect;
    TLanguageText InvalidRangeSelection;
    TLanguageText InvalidPatternSelection;
    TLanguageText Pattern1Label;
    TLanguageText InvalidRegularExpression;
    TLanguageText MatchingFilesFound;
    TLanguageText NoMatchingFilesFound;
    // The captions of the controls of these names.
    TLanguageText SelectGroupBox;
    TLanguageText AllAvailableBitBtn;
    TLanguageText AllBitBtn;
    TLanguageText SearchBitBtn;
    TLanguageText CancelBitBtn;
    TLanguageText PatternCheckBox;
    TLanguageText SearchCheckBox;
    TLanguageText RegularExpressionsCheckBox;
    TLanguageText RunLabel;
    TLanguageText ExtensionLabel;
    TLanguageText Pattern2Label;
    TLanguageText Pattern3Label;
};
extern const TSearchDataTexts SearchDataTexts;
