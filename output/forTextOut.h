#pragma once

// The text output dialog: prints the text of an execution log or a results grid on pages,
// saves it as a .txt file or copies it to the clipboard. It shows the options of the one
// destination it was opened for and a preview of the pages, and writes the options the user
// changes into the frame's output settings at once, where they stay after a Cancel.

#include "output/OutputDialogs.h"
#include "output/TextOutput.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Ui {
class TTextOutForm;
}

class TTextGridFrame;

class TTextOutForm : public QDialog {
    Q_OBJECT

public:
    explicit TTextOutForm(QWidget* parent = nullptr);
    ~TTextOutForm() override;

    // The frame (a log or a results grid, by the option) and the destination of the next show.
    void DesignForm(TTextOutputSource& AAssociatedTextFrame, TTextOutFormOption AOption,
                    TOutputDestination ADestination);
    // Every text in the language; the caption begins with the frame's output window title.
    void UpdateLanguage(TLanguage ALanguage);

    // The rendered pages: the printed pages, or the one preview page of a save or a copy.
    const std::vector<TMetafile>& OutputMetafile() const { return Pages; }
    int LastPage() const { return static_cast<int>(Pages.size()) - 1; }
    int PreviewPage() const { return PreviewPageIndex; }
    // The printer the pages are laid out on and printed with: the one shown in the printer box.
    QPrinter& OutputPrinter() { return Printer; }

public slots:
    void PrinterComboBoxOnChange();
    void OrientationComboBoxOnChange();
    void ColWidthModeComboBoxOnChange();
    void ColWidthUpDownOnClick();
    void CharSizeUpDownOnClick();
    void PageUpDownOnClick();
    void FileNameEditOnChange();
    void PrintBitBtnOnClick();
    void SaveBitBtnOnClick();
    void ClipboardBitBtnOnClick();
    void CancelBitBtnOnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void MakeOutputPages();
    void UpdateColWidthControls();
    void makePrintedPages(const QStringList& text);
    void makePreviewPage(const QStringList& text);
    void showPage();
    TTextOutputProperties& properties();
    TPrintControls printControls() const;
    TTextGridFrame* gridFrame() const;
    bool isGridOutput() const;

    std::unique_ptr<Ui::TTextOutForm> ui;
    TTextOutFormOption DesignOption = forMemoOutput;
    TTextOutputSource* AssociatedTextFrame = nullptr;
    TLanguage Language = English;
    std::vector<TMetafile> Pages;
    TOutputDestination OutputDestination = OutputDestinationPrint;
    TInteger1DArray PrinterSortList;
    QString PageLabelText;
    QString PrinterPageTitleText;
    int PreviewPageIndex = 0;
    QPrinter Printer{QPrinter::ScreenResolution};
    bool Showing = false; // controls are being filled: their change handlers wait
};

// The texts of the text output dialog.
struct TTextOutTexts {
    TLanguageText Caption;
    TLanguageText Automatic;
    TLanguageText Fixed;
    TLanguageText ColWidthLabel;
    TLanguageText CharSizeLabel;
    TLanguageText PageLabel;
    TLanguageText PageSuffix;
};
extern const TTextOutTexts TextOutTexts;
