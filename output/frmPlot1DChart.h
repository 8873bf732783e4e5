#pragma once

// The 1-D chart frame: shows curves (intensity over Q, or one header quantity over another) with
// their errors on a screen chart through the value transforms, lists the points of all curves
// side by side in a table whose rows are the distinct x values, lets the user mask points by
// clicking them in the table or on the chart, scale each curve by a multiplier and an offset,
// and hands out the data of the current curve or of all curves merged along x. A second, hidden
// chart renders the output for printing, saving and copying.
//
// The curves' data and their bookkeeping live in TPlot1DCurves; the frame draws them and keeps
// the series and table controls of each curve. The markers, colours and axis ticks of both
// charts are in Plot1DChartDrawing.h, the output chart in Plot1DOutputChart.h. Curves are
// numbered as in TPlot1DCurves: element 0 of Curves() is never a curve, curves start at
// FirstCurve(); operations that take an external curve number, and the arrays of 1-D masks,
// count from 0.

#include "output/Plot1DCurves.h"
#include "output/TextOutput.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TPlot1DChartFrame;
}

class QCPAbstractPlottable;
class QCPAxis;
class QCPErrorBars;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QSpinBox;
class QToolButton;
class QButtonGroup;
class TPlot1DContentFrame;
class TPlot1DOutputChart;
class TPlot1DSettingsForm;
class TPlot1DSettingsFrame;

// Whether the curve table with its per-curve controls is shown.
enum TPlot1DChartFrameOption : std::uint8_t { frm1DChartPlain, frm1DChartTableControls };
// Whether the settings frame offers the error-bar box.
enum TPlot1DSettingsFrameOption : std::uint8_t { frm1DSettingsErrorBars, frm1DSettingsNoErrorBars };

// The chart's axes as the settings frame addresses them.
enum TPlot1DAxis : std::uint8_t { Plot1DAxisBottom, Plot1DAxisLeft };

struct TPlotStatistics {
    std::int32_t CurvesVisible = 0;
    std::int32_t PointsTotal = 0;
    std::int32_t PointsInvalid = 0;
    std::int32_t PointsOutOfLimits = 0;
};

// One entry of the legend of a printed page. The glyph belongs to the frame.
struct TLegendDataEntry {
    QString LegendTextLong;
    QString LegendTextShort;
    const TMetafile* LegendGlyph = nullptr;
};
using TLegendData = std::vector<TLegendDataEntry>;

// The look of a point type: a colour square for lines and areas, and the marker as a bitmap on
// white and as a drawing.
struct TPointTypeGlyph {
    TMetafile LineGlyph;
    QPixmap PointBitmap;
    TMetafile PointGlyph;
};

class TPlot1DChartFrame : public QFrame {
    Q_OBJECT

public:
    struct TProperties : TChartOutputProperties {
        TLanguage Language = English;
        double TableChartRatio = 0.5; // table width / width of the frame's panel
        bool Only1YPerX = false;
        bool MaskNegative = false; // merged data mark a scaled y <= 0 as masked
        double MultiplierIncrement = 2.0;
        double OffsetIncrement = 0.1;
        double CommonMultiplier = 1.0;
        double CommonOffset = 0.0;
        TValue1DTrafoX ValueTrafoX = Value1DX;
        TValue1DTrafoY ValueTrafoY = Value1DY;
        TAxisStyle AxisStyleX = AxisLinear;
        TAxisStyle AxisStyleY = AxisLinear;
        TPlot1DType PlotType = Plot1DTypePoint;
        bool ErrorBars = false;
        // The output dialog appends the number of curves printed to OutputPrinterPageTitle.
        TGraphOrientation OutputOrientation = GraphOrientationPortrait;
    };

    explicit TPlot1DChartFrame(QWidget* parent = nullptr);
    ~TPlot1DChartFrame() override;

    // One for all 1-D chart frames of the process: False until the panel of any of them was
    // first resized, which splits it in halves whatever its owner's ratio.
    inline static bool FirstResizeDone = false;

    // Design, in the owner's create handler. With external settings the owner places the
    // settings frame and the content frames (each may be absent) and the settings frame shows
    // the info line; the frames are designed for this chart. Both set the default Properties.
    void DesignFrameWithExternalSettings(TPlot1DSettingsFrame* AAssociatedPlotSettingsFrame,
                                         TPlot1DContentFrame* AAssociatedPlotContentXFrame,
                                         TPlot1DContentFrame* AAssociatedPlotContentYFrame,
                                         TPlot1DChartFrameOption AChartOption,
                                         TPlot1DSettingsFrameOption ASettingsOption);
    // The chart makes its own settings dialog, opened by its settings button.
    void DesignFrameWithInternalSettings(TPlot1DChartFrameOption AChartOption,
                                         TPlot1DSettingsFrameOption ASettingsOption);
    // After the owner has set Properties: glyphs, table, panels, no curves.
    void InitFrame();
    // On every show of the owner.
    void ShowFrame();
    void UpdateLanguage(TLanguage ALanguage);
    // In the owner's destroy handler: the content frames, the curves and the glyphs.
    void FreeFrame();

    // Adds a curve and makes it current; returns the last curve's point type (the new curve's
    // when it was added; 0 when there is no curve).
    int AddCurve(const TCurveData& ACurveData);
    void ReservePointType(int APointType);
    void RemoveAllCurves();
    void SetCurrentCurve(int ACurve);
    int CurrentCurve() const { return CurrentCurveIndex; }
    void UpdateAllCurves();
    void ApplyAllMultipliersOffsets();
    int NumberOfCurves() const { return Model.NumberOfCurves(); }
    int FirstCurve() const { return Plot1DFirstCurve; }
    const std::vector<TCurvePoints>& Curves() const { return Model.Curves; }
    const TPlot1DCurves& CurveModel() const { return Model; }

    void SetOnly1YPerX(bool AValue);
    void SetAxisStyles();
    void SetPlotTypeAndContent();
    void SetLegendNameX(const QString& ALegendName);
    QString LegendNameX() const { return OutputLegendNameX; }
    void SetLegendNameY(int AExternalCurveNumber, const QString& ANameYLong,
                        const QString& ANameYShort);
    void SetOutputDirectory(const QString& ADirectory);
    void SetFrameVisible(bool AVisible);

    void GetCurrentCurve(TCurveData& ACurveData) const;
    void GetMergedCurve(TCurveData& ACurveData) const;

    // The mask operations; the first index of the arrays is the external curve number, as of
    // the names that CheckMask gives the curves in its lines instead of their long legends.
    TResultCode CheckMask(bool AOnly1YPerX, const TPointFlags& APointsExcluded,
                          QStringList& AResultTextList, const QStringList& ACurveNames = {});
    // Refuses arrays that do not fit the curves (mask files come from outside) with the
    // messages of CheckMask and ResultNotOK; otherwise takes the flags and runs each curve's
    // multiplier and offset through its edit's check, as if typed.
    TResultCode ApplyMask(const TFloat1DArray& AIndividualMultipliers,
                          const TFloat1DArray& AIndividualOffsets,
                          const TPointFlags& APointsExcluded, const TPointFlags& APointsMasked);
    void GetMask(TFloat1DArray& AIndividualMultipliers, TFloat1DArray& AIndividualOffsets,
                 TPointFlags& APointsExcluded, TPointFlags& APointsMasked) const;

    // The output chart rendered as a drawing for the destination's style and the orientation's
    // shape; the format is the caller's business when the drawing is saved (it is the same).
    void GetOutputMetafile(TMetafile& AMetafile, TOutputDestination ADestination,
                           TGraphFormat AFormat, TGraphOrientation AOrientation, bool ALegend);
    // One entry per element of Curves(), element 0 empty.
    void GetOutputLegendData(TLegendData& ALegendDataY) const;

    QString GetCurrentCurveLegendNameYShort() const;
    QString GetFormattedMultiplier(int AExternalCurveNumber) const;
    QString GetFormattedOffset(int AExternalCurveNumber) const;

    // Replaces the points of a curve when the data hold a valid point.
    void SetDataPoints(int AExternalCurveNumber, const TCurveData& ACurveData);
    void RepaintDisplay();

    // The glyphs of a point type (valid from InitFrame to FreeFrame).
    const TPointTypeGlyph& Glyphs(int APointType) const;

    // What the settings frame reads and sets on the screen chart.
    bool AxisAutomatic(TPlot1DAxis AAxis) const;
    void SetAxisAutomatic(TPlot1DAxis AAxis, bool AAutomatic);
    double AxisMinimum(TPlot1DAxis AAxis) const;
    double AxisMaximum(TPlot1DAxis AAxis) const;
    void SetAxisMinMax(TPlot1DAxis AAxis, double AMinimum, double AMaximum);
    // The axis values (in the transformed units the axes show) under a point of the screen
    // chart given in its own pixel coordinates.
    QPointF ChartValuesAt(const QPoint& AChartPosition) const;
    // The screen chart's widget, for the mouse position of the info line.
    QWidget* ScreenChartWidget() const;
    void SetInfoInternalText(const QString& AText, Qt::Alignment AAlignment);
    // The settings button of the internal settings, without opening or closing the dialog.
    void SetSettingsButtonDown(bool ADown);
    // The text a cell of the table shows (a row counted from 0, a curve by its index).
    QString TableCellText(int ACurve, int ARow) const;
    // The x a row of the table shows in its fixed column.
    QString TableRowText(int ARow) const;

    TProperties Properties;
    TPlotStatistics PlotStatistics;

signals:
    // The current curve changed (after SetCurrentCurve did its work).
    void CurrentCurveChanged();

private:
    struct TCurveControls {
        QCPGraph* ScreenLineSeries = nullptr;
        QCPGraph* ScreenPointSeries = nullptr;
        QCPGraph* ScreenPointMaskedSeries = nullptr;
        QCPGraph* ScreenAreaSeries = nullptr;
        QCPErrorBars* ScreenErrorSeries = nullptr;
        QToolButton* NameSpeedButton = nullptr;
        QLineEdit* MultiplierEdit = nullptr;
        QLineEdit* OffsetEdit = nullptr;
        QSpinBox* MultiplierUpDown = nullptr;
        QSpinBox* OffsetUpDown = nullptr;
    };

    void setDefaultProperties();
    void designFrames(TPlot1DSettingsFrame* settings, TPlot1DContentFrame* contentX,
                      TPlot1DContentFrame* contentY, TPlot1DChartFrameOption chartOption,
                      TPlot1DSettingsFrameOption settingsOption);
    void buildGlyphs();
    void createCurveControls(int curve);
    void rebuildCurveSeries(int curve);
    void addSeriesWithCurveOnTop(int curve);
    bool curveSelected(int curve) const;

    // Table
    void buildTable();
    void fillTableColumn(int curve);
    void repaintGrid();
    void placeTableControls();
    void placeCornerPanel();
    // The table takes the ratio of the panel's width, the chart the rest.
    void layOutPanels(double ratio);
    void togglePointAtRow(int curve, int row);
    void gridCellSelected(int row, int column);
    void gridPressed(int row, int column);
    void scrollGridTo(int curve, int row);
    // Checks the curve's multiplier or offset edit and applies its value: true when wrong.
    bool checkAndApplyEdit(int curve, bool multiplier);
    void scaleCurve(int curve);
    void nameButtonClicked(int curve);
    void upDownStepped(int curve, bool multiplier, int direction);

    // Chart events
    void beforeScreenReplot();
    void afterScreenReplot();
    void chartMousePressed(QMouseEvent* event);
    void chartMouseReleased(QMouseEvent* event);
    void chartDoubleClicked();
    void chartZoomed();
    void chartMouseMoved();
    void computeStatistics();
    void replotScreen();

    QCPAxis* axisOf(TPlot1DAxis axis) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TPlot1DChartFrame> ui;
    std::unique_ptr<TPlot1DOutputChart> OutputChart;
    // The corner of the table, over the fixed column's header rows: the captions of the
    // name, multiplier and offset rows, a separator and the x quantity.
    QWidget* TableCornerPanel = nullptr;
    QLabel* DataFileLabel = nullptr;
    QLabel* MultiplierLabel = nullptr;
    QLabel* OffsetLabel = nullptr;
    QFrame* CornerSeparator = nullptr;
    QLabel* ContentNameXLabel = nullptr;
    QButtonGroup* NameButtonGroup = nullptr;

    TPlot1DChartFrameOption DesignOption = frm1DChartTableControls;
    TPlot1DSettingsForm* SettingsForm = nullptr;
    TPlot1DSettingsFrame* AssociatedPlotSettingsFrame = nullptr;
    TPlot1DContentFrame* AssociatedPlotContentXFrame = nullptr;
    TPlot1DContentFrame* AssociatedPlotContentYFrame = nullptr;

    TPlot1DCurves Model;
    std::vector<TCurveControls> CurveControls; // parallel to Model.Curves
    std::vector<TPointTypeGlyph> GlyphImages;  // 72 from InitFrame to FreeFrame
    QString OutputLegendNameX;
    QString TableContentNameXText;
    int CurrentCurveIndex = 0;
    std::array<bool, 2> AxisAuto{true, true};
    // Drawings in a row whose layout gave an axis another length than its labels were spaced for.
    int LabelRelayouts = 0;
    bool LabelRelayoutQueued = false;

    bool SkipStringGridOnSelectCellEvent = false;
    bool SkipMultiplierOffsetEditsOnExitEvent = false;
    // The grid cell that was current when a mouse button went down on the grid: a press on it
    // selects nothing new, and toggles its point once more.
    int PressedOnCurrentRow = -1;
    int PressedOnCurrentColumn = -1;
    QPoint ChartPressPosition;
};

// The captions of the 1-D chart frame.
struct TPlot1DChartTexts {
    TLanguageText PlotGroupBox;
    TLanguageText DataFile;
    TLanguageText Multiplier;
    TLanguageText Offset;
};
extern const TPlot1DChartTexts Plot1DChartTexts;
