#pragma once

// The data manager: where the tool windows get their data files. Three lists side by side:
// Clipboard 1 holds every data file of the work and the read directory, Clipboard 2 is the
// user's working list, and the final selection is the data set of the role the calling window
// asked for (its sample list, its cadmium set, sample 3 on page 2 ...). Entries are copied
// between neighbouring lists by buttons, double clicks and the header search; Apply hands the
// final selection to the calling window. One window at a time is served; a new call retargets
// the open data manager.

#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

class QCloseEvent;
class QResizeEvent;
class TFileNamesManagerFrame;

namespace Ui {
class TDataManForm;
}

class TDataManForm : public QWidget, public TDataManagerService, public TLanguageService {
    Q_OBJECT

public:
    explicit TDataManForm(QWidget* parent = nullptr);
    ~TDataManForm() override;

    // Serves the window's role: the final selection becomes the window's list for the role.
    // Every call reads the directories again; a closed data manager then opens, unless they
    // hold no data file.
    void ConnectToCallingWindow(TSubWindow AWindow, TReductionType AReductionType,
                                std::int32_t ASampleSetNumber, std::int32_t ASampleNumber) override;
    // The served window closes: serve the open window with the highest number, or close. Kept
    // open by the user, the data manager serves no window until the next call.
    void ReleaseCallingWindow(TSubWindow AWindow) override;
    void UpdateLanguage() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DataManFormOnShow();
    bool DataManFormOnCloseQuery();
    void DataManFormOnResize();

    void Clip1FileNamesManagerFrame_EntriesListBoxOnClick();
    void Clip1FileNamesManagerFrame_EntriesListBoxOnDblClick();
    void Clip1FileNamesManagerFrame_ClearSelectedBitBtnOnClick();
    void Clip1FileNamesManagerFrame_ClearAllBitBtnOnClick();
    void Clip2FileNamesManagerFrame_EntriesListBoxOnClick();
    void Clip2FileNamesManagerFrame_EntriesListBoxOnDblClick();
    void Clip2FileNamesManagerFrame_ClearSelectedBitBtnOnClick();
    void Clip2FileNamesManagerFrame_ClearAllBitBtnOnClick();
    void FinalFileNamesManagerFrame_EntriesListBoxOnClick();
    void FinalFileNamesManagerFrame_EntriesListBoxOnDblClick();
    void FinalFileNamesManagerFrame_ClearSelectedBitBtnOnClick();
    void FinalFileNamesManagerFrame_ClearAllBitBtnOnClick();

    void Clip2SelectedLeftBitBtnOnClick();
    void Clip2AllLeftBitBtnOnClick();
    void Clip1SearchRightBitBtnOnClick();
    void Clip1SelectedRightBitBtnOnClick();
    void Clip1AllRightBitBtnOnClick();
    void FinalSelectedLeftBitBtnOnClick();
    void FinalAllLeftBitBtnOnClick();
    void Clip2SearchRightBitBtnOnClick();
    void Clip2SelectedRightBitBtnOnClick();
    void Clip2AllRightBitBtnOnClick();
    void UpdateBitBtnOnClick();
    void ApplyBitBtnOnClick();

    // Why the directories are read again.
    enum TRescan : std::uint8_t {
        RescanOpen,      // the window opens: Clipboard 1 shows its last page
        RescanKeepPlace, // another call while it is open: Clipboard 1 stays where the user was
        RescanShowAll,   // "Show all data files": the last page, and the search starts anew
    };
    // Clipboard 1 := the data files of the work and the read directory, the marks kept on the
    // files still there; Clipboard 2 keeps the files still there. The search starts from all
    // files again when they changed or the user asked for all of them.
    void RescanDataDirectories(TRescan AKind);
    QString ReductionTypeButtonText() const;
    QString PolarizationListText() const;
    TDataSetRole Role() const;
    bool Serving() const { return CallingWindow.has_value(); }

    // Enabled states of the buttons that take entries out of a list.
    void UpdateClip1Buttons();
    void UpdateClip2Buttons();
    void UpdateFinalButtons();
    // The final selection differs from what the served window holds.
    void FinalSelectionChanged();
    // The target takes the entries and shows its current bookmark.
    void EntriesAdded(TFileNamesManagerFrame& target);
    // Searches the source's entries; the accepted names go to the target.
    bool SearchInto(const TFileNamesManagerFrame& source, TFileNamesManagerFrame& target);

    std::unique_ptr<Ui::TDataManForm> ui;
    // None after the served window closed while the user kept the data manager open.
    std::optional<TSubWindow> CallingWindow;
    TReductionType ReductionType = NoReduction;
    QString CallingWindowText;
    QString CallingButtonText;
    QString PolarizationAllText;
    QString DataManFormOnCloseQueryText;
    QString NoFilesFoundText;
    std::int32_t SampleSetNumber = UndefinedInteger;
    std::int32_t SampleNumber = UndefinedInteger;
};

// The texts of the data manager.
struct TDataManTexts {
    TLanguageText Caption;
    TLanguageText SelectedLeft;
    TLanguageText AllLeft;
    TLanguageText SearchRight;
    TLanguageText SelectedRight;
    TLanguageText AllRight;
    TLanguageText Apply;
    TLanguageText PolarizationAll;
    TLanguageText CloseQuery;
    TLanguageText NoFilesFound;
    // The captions of the controls of these names.
    TLanguageText UpdateBitBtn;
};
extern const TDataManTexts DataManTexts;
