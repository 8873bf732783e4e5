#pragma once

// The control strip of a 1-D chart frame: the info line, the x and y transforms and axis styles,
// automatic or typed axis ranges, the plot presets, the plot type, the error-bar switch and the
// buttons that print, save or copy the chart. The settings live in the chart frame's Properties;
// the strip keeps no copy and writes the user's choices back at once.

#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class TPlot1DSettingsFrame;
}

class QComboBox;
class QLineEdit;
class QRadioButton;
class TPlot1DChartFrame;
class TPlot1DContentFrame;
enum TPlot1DSettingsFrameOption : std::uint8_t;

// What each entry of the preset box sets; the last entry (blank) sets nothing.
struct TPlot1DPreset {
    TValue1DTrafoX TrafoX;
    TValue1DTrafoY TrafoY;
    TAxisStyle StyleX;
    TAxisStyle StyleY;
};
inline constexpr int Plot1DPresetCount = 10;
inline constexpr int Plot1DBlankPreset = 10;
extern const std::array<TPlot1DPreset, Plot1DPresetCount> Plot1DPresets;

// The entry of the preset box that matches the settings: with both axes linear the first preset
// with the same transforms (Log-Log excluded), with both logarithmic and plain x and y Log-Log,
// else the blank entry.
int MatchingPreset(TValue1DTrafoX ATrafoX, TValue1DTrafoY ATrafoY, TAxisStyle AStyleX,
                   TAxisStyle AStyleY);

class TPlot1DSettingsFrame : public QFrame {
    Q_OBJECT

public:
    explicit TPlot1DSettingsFrame(QWidget* parent = nullptr);
    ~TPlot1DSettingsFrame() override;

    void DesignFrame(TPlot1DChartFrame* AAssociatedPlotChartFrame,
                     TPlot1DContentFrame* AAssociatedPlotContentYFrame,
                     TPlot1DSettingsFrameOption AOption);
    // The error-bar box by the design, the automatic flags and ranges applied, contents hidden.
    void InitFrame();
    void SetFrameVisible(bool AVisible);
    // Checking a radio button runs its handler.
    void SetXYAxesToAuto();
    void SetXYAxesToManual();
    void SetXYEdits(double AXMin, double AXMax, double AYMin, double AYMax);
    // The cursor's values over the plot area, else the counts of the last drawing.
    void UpdateInfo();
    void UpdateLanguage();

private:
    bool applyRange(bool xAxis, TAxisStyle style);
    void radioButtonsClicked(bool xAxis);
    void checkRadioButtons(bool manual);
    void trafoChanged(bool xAxis);
    void styleChanged(bool xAxis);
    void presetChosen();
    void selectMatchingPreset();
    void plotTypeChanged();
    void errorBarsClicked();
    void outputClicked(TOutputDestination destination);
    TLanguage language() const;
    QString windowTitle() const;

    std::unique_ptr<Ui::TPlot1DSettingsFrame> ui;
    TPlot1DSettingsFrameOption DesignOption;
    TPlot1DChartFrame* AssociatedPlotChartFrame = nullptr;
    TPlot1DContentFrame* AssociatedPlotContentYFrame = nullptr;
    QString InfoCursorText;
    QString InfoTotalText;
    QString InfoInvalidText;
    QString InfoOutOfLimitsText;
};

// An axis limit in the range edits: the rule of the multiplier edits.
QString FormatRangeValue(double AValue);

// The texts of the 1-D plot settings frame.
struct TPlot1DSettingsFrameTexts {
    TLanguageText SettingsGroupBox;
    TLanguageText Auto;
    std::array<TLanguageText, 4> PlotType;
    TLanguageText ErrorBars;
    TLanguageText To;
    TLanguageText InfoTotal;
    TLanguageText InfoInvalid;
    TLanguageText InfoOutOfLimits;
};
extern const TPlot1DSettingsFrameTexts Plot1DSettingsFrameTexts;
