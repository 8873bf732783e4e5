#pragma once

// The 2-D chart frame: one detector image of DataSizeX x DataSizeY cells drawn as square
// coloured cells, each in the colour of the level its value falls in, with its cell mask, a
// colour scale beside it and the value under the mouse. The left mouse button zooms, the middle
// button shifts, the right button draws a rectangle that edits the mask, a double click shows
// all cells. The frame renders the image with axes and colour scale into a metafile for the
// chart output dialog.
//
// The level range is kept in transformed units (the values themselves, or their decimal
// logarithm); LevelTable holds the upper bound of each level in both units. The visible cell
// range lives in the chart's axes: cell x covers the axis interval x - 0.5 .. x + 0.5.
//
// The frame works with one settings frame (the ranges, the scroll bar of the levels, the info
// line and the output buttons) and calls into it only while one is bound.

#include "output/Plot2DCore.h"
#include "output/TextOutput.h"
#include "toolbox/MyColors.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TPlot2DChartFrame;
}

class QCustomPlot;
class QMouseEvent;
class QRubberBand;
class TCellImage;
class TChartRectangle;
class TMetafile;
class TPlot2DSettingsFrame;

enum TPlot2DChartFrameOption : std::uint8_t { frm2DChartLegend, frm2DChartNoLegend };

class TPlot2DChartFrame : public QFrame {
    Q_OBJECT

public:
    // The data handed to the frame (not the 1-D chart's record of the same name).
    struct TCurveData {
        TFloat2DArray Data; // [y][x]
        QString DataFileName;
    };

    struct TProperties : TChartOutputProperties {
        TLanguage Language = English;
        std::int32_t DataSizeX = 128;
        std::int32_t DataSizeY = 128;
        TValue2DTrafo DataTrafoType = Value2DX;
        bool ShowMask = true;        // masked cells in the mask colour
        bool ScaleToFileMask = true; // the data range leaves masked cells out
        TEditMaskAction EditMaskAction = EditMaskInvert;
        TColorTableType ColorTableType = ColorTableTypeSmall;
        std::int32_t NumberOfColors = 1000;
        // The output dialog appends " - " and the data file's name to OutputPrinterPageTitle.
        bool OutputAxes = true;
    };

    explicit TPlot2DChartFrame(QWidget* parent = nullptr);
    ~TPlot2DChartFrame() override;

    // Once, after creation: binds the settings frame (or none), sets the default properties
    // with the output folder given (the owner passes the work directory), hides the image.
    void DesignFrame(TPlot2DSettingsFrame* AAssociatedPlotSettingsFrame,
                     TPlot2DChartFrameOption AOption, const QString& AOutputDirectory);
    void UpdateLanguage(TLanguage ALanguage);
    // Each time the owner is shown.
    void ShowFrame();
    void SetOutputDirectory(const QString& ADirectory);

    // Settings. SetDataSize gives the frame zeroed data and an empty mask of its own.
    void SetDataSize(std::int32_t ADataSizeX, std::int32_t ADataSizeY);
    void SetTrafoType(TValue2DTrafo ATrafoType);
    void SetShowMask(bool AShow);
    // The first call after ShowFrame keeps the owner's number of colours when the table has as
    // many; every later call takes all colours of the table.
    void SetColorTableType(TColorTableType AType);
    // At most the table's number of colours are used; NumberOfColors follows the table made.
    void SetNumberOfColors(std::int32_t ANumber);

    // The data shown (a copy); no redraw.
    void AddCurve(const TCurveData& ACurveData);
    void AddCurve(TCurveData&& ACurveData);
    // The mask shown and edited is the caller's array itself: mask edits in the frame change
    // it. It must live until another mask is applied or SetDataSize is called. Redraws.
    void ApplyMask(TBoolean2DArray& AMask);
    TBoolean2DArray& CurrentMask() { return *MaskArray; }
    const TBoolean2DArray& CurrentMask() const { return *MaskArray; }

    void SetFrameVisible(bool AVisible);

    void CalculateDataMinMaxTrafo();
    // While data are shown: the levels over the data range, through the settings frame's
    // "auto" levels when one is bound.
    void ScaleLevelsToFullCurve();
    // The level range in transformed units. A range that gives no finite levels (no usable
    // cell, an inverted range) keeps the levels as they were, 0 .. 1 at first.
    void ApplyLRange(double AMin, double AMax);
    void UpdateCurve();

    // View range.
    void AdjustXYRange(std::int32_t& ACellXMin, std::int32_t& ACellXMax, std::int32_t& ACellYMin,
                       std::int32_t& ACellYMax, TPlot2DChartAdjust AAdjust);
    void ApplyXYRange(std::int32_t ACellXMin, std::int32_t ACellXMax, std::int32_t ACellYMin,
                      std::int32_t ACellYMax);

    void EditMaskByValue(double AMin, TCompareOperation AMinOperation,
                         TCompareOperation AMaxOperation, double AMax);

    // Sum, mean and centre of gravity of the cells (the unmasked ones with UseMaskYes); a
    // result that does not exist (no cell counted, a mask that does not cover the data) is
    // UndefinedFloat.
    void CalculateStatistics(double& ASum, double& AAverage, double& ABCX, double& ABCY,
                             TUseMask AUseMask) const;
    QString FormatDataValue(double AValue) const;

    // Text blocks printed below the image.
    void ResetOutputText();
    void AddOutputTextBlock(const QString& ATitle, TOutputTextLayout ALayout);
    // Adds a line to the last block; without a block, to a new one without title.
    void AddOutputTextItem(const QString& AItem, const QString& AValue, const QString& AUnit);
    // The image with the current view range, optionally with axes and colour scale, for
    // printing or for saving and copying (sizes by destination); the format is the caller's
    // business when the metafile is saved.
    void GetOutputMetafile(TMetafile& AMetafile, TOutputDestination ADestination,
                           TGraphFormat AFormat, bool AAxes, bool ALegend);
    void FreeFrame();

    // The axes, for the settings frame: intervals, automatic flags (all cells), the axis values
    // under a pixel of the screen chart, the last mouse position over it (none outside) and the
    // plot area's width in pixels.
    struct TAxisInterval {
        double Min = 0.0;
        double Max = 0.0;
    };
    TAxisInterval BottomAxisInterval() const;
    TAxisInterval LeftAxisInterval() const;
    void SetBottomAxisAutomatic(bool AAutomatic);
    void SetLeftAxisAutomatic(bool AAutomatic);
    bool BottomAxisAutomatic() const { return BottomAutomatic; }
    bool LeftAxisAutomatic() const { return LeftAutomatic; }
    QPointF ScreenChartValueAt(const QPointF& APixel) const;
    std::optional<QPoint> ScreenChartMousePosition() const { return MousePosition; }
    int ScreenChartPlotWidth() const;
    QCustomPlot* ScreenChartPlot() const;

    TProperties Properties;
    TPlot2DSettingsFrame* AssociatedPlotSettingsFrame = nullptr;
    TPlot2DChartFrameOption DesignOption = frm2DChartLegend;
    std::unique_ptr<TMetafile> OutputLegendMetafile; // with frm2DChartLegend only
    QRect EditMaskRect;                              // rubber band of a mask edit, pixels
    bool FirstSetColorTableTypeDone = false;
    bool DrawLegend = false;
    TFloat2DArray CurrentData; // [y][x]
    TColorTable ColorTable;
    std::vector<TOutputText> OutputText;
    TFloat2DArray LevelTable; // row 0 data units, row 1 transformed units
    QString CurrentDataFileName;
    double DataMinTrafo = UndefinedFloat;
    double DataMaxTrafo = -UndefinedFloat;
    double LevelMinTrafo = 0.0;
    double LevelMaxTrafo = 1.0;
    bool AnyDataFileLoaded = false;
    bool DataAutomatic = true;
    bool EditMaskAllowed = false;
    bool SkipScrollBarOnChangeEvent = false;

signals:
    // The image was redrawn.
    void ForwardUpdateCurveEvent();
    // The mask was edited by mouse (after the redraw).
    void ForwardUpdateMaskEvent();

public slots:
    void ScreenChartOnMouseDown(QMouseEvent* event);
    void ScreenChartOnMouseMove(QMouseEvent* event);
    void ScreenChartOnMouseUp(QMouseEvent* event);
    void ScreenChartOnDblClick(QMouseEvent* event);
    void ScreenChartOnAfterDraw();
    void ResizeScreenChartTimerOnTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillColorGrid(TCellImage& image);
    void showLegend();
    void copyLevelsToColorTable();
    double dataLimit(double trafo) const;
    void drawLegendImage();
    void showLegendValue(int y);
    void applyAxisRanges();
    void replotScreen();
    QPointF valueAt(const QPointF& pixel) const;
    QRect zoomDragRect(const QPoint& end) const;
    void zoomTo(const QRect& rect);
    void shiftBy(const QPoint& pixels);
    bool shiftAllowed(double min, double max, std::int32_t size) const;

    std::unique_ptr<Ui::TPlot2DChartFrame> ui;
    QCustomPlot* OutputChart = nullptr;
    TCellImage* ScreenSeries = nullptr;
    TCellImage* OutputSeries = nullptr;
    QTimer ResizeScreenChartTimer;
    TChartRectangle* ZoomRectangle = nullptr;
    TChartRectangle* MaskRectangle = nullptr;
    TBoolean2DArray OwnMask;
    TBoolean2DArray* MaskArray = &OwnMask;
    std::vector<std::int32_t> ColorIndexes;
    bool BottomAutomatic = true;
    bool LeftAutomatic = true;
    TChartMargins ScreenMargins;
    int MarginSteps = 0; // margin changes since the last resize
    std::optional<QPoint> MousePosition;
    // A drag in progress: the button and where it went down.
    Qt::MouseButton DragButton = Qt::NoButton;
    QPoint DragStart;
    TAxisInterval ShiftStartX;
    TAxisInterval ShiftStartY;
};

// The texts of the 2-D chart frame.
struct TPlot2DChartTexts {
    TLanguageText Plot;
    TLanguageText Mask;
};
extern const TPlot2DChartTexts Plot2DChartTexts;
