#pragma once

// The control strip of a 2-D chart frame: the visible columns (X) and rows (Y) and the level
// range (I), each "auto" or typed; a scroll bar that moves a level window of fixed width over
// the data range; the info line with the cell under the mouse and the screen resolution; and
// the buttons that open the chart output dialog. It keeps no range of its own: everything it
// shows is read from the bound chart frame, which calls back into it.

#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <memory>

namespace Ui {
class TPlot2DSettingsFrame;
}

class QLabel;
class QLineEdit;
class TNumericEdit;
class TPlot2DChartFrame;

class TPlot2DSettingsFrame : public QFrame {
    Q_OBJECT

public:
    explicit TPlot2DSettingsFrame(QWidget* parent = nullptr);
    ~TPlot2DSettingsFrame() override;

    // Once: binds the chart frame and applies the X, Y and level choices; hidden until the
    // chart frame shows data.
    void DesignFrame(TPlot2DChartFrame* AAssociatedPlotChartFrame);
    void SetFrameVisible(bool AVisible);

    // Both X and Y "auto" (or both manual); each change runs its handler.
    void SetXYAxesToAuto();
    void SetXYAxesToManual();
    // "auto" levels, re-applied also when they were "auto" already.
    void SetLevelsToAuto();

    // Axis intervals: the edits show the first and last cell.
    void SetXYEdits(double AXMin, double AXMax, double AYMin, double AYMax);
    // Transformed units: the edits show data units.
    void SetLEdits(double ALMin, double ALMax);
    void SetLScrollBar(double ALMin, double ALMax);

    // The info line: the cell and value under the mouse, or the mouse help; the resolution.
    void UpdateInfo();
    // Texts in the chart frame's language, then the info line.
    void UpdateLanguage();

public slots:
    void XAutoManualRadioButtonsOnClick();
    void YAutoManualRadioButtonsOnClick();
    void LAutoManualRadioButtonsOnClick();
    void LRangeScrollBarOnChange();
    void PrintBitBtnOnClick();
    void SaveBitBtnOnClick();
    void ClipboardBitBtnOnClick();

private:
    enum TAxis { AxisX, AxisY };

    void axisChoiceClicked(TAxis axis);
    void enableTypedRange(QLineEdit* minEdit, QLineEdit* maxEdit, QLabel* toLabel, bool enabled);
    void applyRange(TAxis axis);
    void ApplyLevelRange();
    void updateEditChecks();
    QString title() const;
    TLanguage language() const;

    std::unique_ptr<Ui::TPlot2DSettingsFrame> ui;
    TPlot2DChartFrame* AssociatedPlotChartFrame = nullptr;
    QString ResolutionText;
    QString CursorText;
    QString MouseText;
    TNumericEdit* XMinCheck = nullptr;
    TNumericEdit* XMaxCheck = nullptr;
    TNumericEdit* YMinCheck = nullptr;
    TNumericEdit* YMaxCheck = nullptr;
    TNumericEdit* LMinCheck = nullptr;
    TNumericEdit* LMaxCheck = nullptr;
};

// The texts of the 2-D plot settings frame.
struct TPlot2DSettingsTexts {
    TLanguageText Settings;
    TLanguageText To;
    TLanguageText Resolution;
    TLanguageText Cursor;
    TLanguageText Mouse;
};
extern const TPlot2DSettingsTexts Plot2DSettingsTexts;
