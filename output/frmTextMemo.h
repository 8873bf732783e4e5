#pragma once

// The execution-log frame of a tool window: the screen lines of a run in a read-only text box,
// and the buttons that print, save or copy them. The lines come through the TExecutionLog the
// frame is, so processing code writes into it without knowing the window.

#include "output/ExecutionLog.h"
#include "output/TextOutput.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace Ui {
class TTextMemoFrame;
}

enum TTextMemoFrameOption : std::uint8_t { frmTextLogOutput };

class TTextMemoFrame : public QFrame, public TExecutionLog, public TTextOutputSource {
    Q_OBJECT

public:
    explicit TTextMemoFrame(QWidget* parent = nullptr);
    ~TTextMemoFrame() override;

    // Once, when the owner is created: output settings to their defaults (printer: the
    // system's default; folder: the given one, the work directory), the fixed-pitch font of the
    // screen lines.
    void DesignFrame(TTextMemoFrameOption AOption, const QString& APrinterPageTitleBegin,
                     const QString& AOutputDirectory);
    // Each time the owner is shown: an empty log.
    void ShowFrame();
    // Captions and screen texts; the log texts stay English.
    void UpdateLanguage(TLanguage ALanguage) override;

    // The selected part of the screen lines, split at its line breaks, or all screen lines
    // when nothing is selected. The log and message lines are never output.
    void GetOutputText(QStringList& AText) const override;
    TTextOutputProperties& OutputProperties() override { return Properties; }
    TLanguage OutputLanguage() const override { return Language; }

public slots:
    void PrintBitBtnOnClick();
    void SaveBitBtnOnClick();
    void ClipboardBitBtnOnClick();

protected:
    void screenLinesAdded(const QStringList& lines) override;
    void screenCleared() override;
    void displayUpdated() override;

private:
    void enableOutputButtons(bool enabled);

    std::unique_ptr<Ui::TTextMemoFrame> ui;
    TTextMemoFrameOption DesignOption = frmTextLogOutput;
};

// The texts of the text memo frame.
struct TTextMemoTexts {
    TLanguageText TextGroupBox;
};
extern const TTextMemoTexts TextMemoTexts;
