#pragma once

// How a text frame (the execution log or the results grid) hands its text to the text output
// dialog, which prints it, saves it as a .txt file or copies it to the clipboard. The dialog
// installs its opener at start-up; until one is installed the frames' output buttons do nothing.

#include "output/ExecutionLog.h"
#include "toolbox/MySystem.h"

#include <QStringList>
#include <cstdint>
#include <functional>

enum TTextOutFormOption : std::uint8_t { forMemoOutput, forGridOutput };

// A frame whose text can be output. The dialog reads the text each time it renders, and reads
// and changes the frame's output settings, which the frame keeps for its next output.
class TTextOutputSource {
public:
    virtual ~TTextOutputSource() = default;
    // Empties the list, then adds the lines to output.
    virtual void GetOutputText(QStringList& AText) const = 0;
    virtual TTextOutputProperties& OutputProperties() = 0;
    // The language the dialog is to speak: the frame's.
    virtual TLanguage OutputLanguage() const = 0;
};

using TTextOutputOpener = std::function<void(TTextOutputSource& source, TTextOutFormOption option,
                                             TOutputDestination destination)>;

// Installs the opener (an empty one removes it) and returns the previous one.
TTextOutputOpener SetTextOutputOpener(TTextOutputOpener opener);
// Opens the output of the source for one destination through the installed opener, if any.
void OpenTextOutput(TTextOutputSource& source, TTextOutFormOption option,
                    TOutputDestination destination);

// Captions of the Print, Save and Clipboard buttons of the frames and the output dialog.
extern const TLanguageText PrintButtonTexts;
extern const TLanguageText SaveButtonTexts;
extern const TLanguageText ClipboardButtonTexts;

// The index of the system's default printer in its list of printers; 0 when there is none.
int CurrentPrinterIndex();
