#include "OutputRecorder.h"
#include "TestSupport.h"
#include "output/forPlot1DSettings.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace {

template <typename Control>
Control* ControlOf(const QWidget& parent, const QString& name) {
    auto* control = parent.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

TCurveData Curve(const TFloat1DArray& x, const TFloat1DArray& y, const QString& name,
                 const TFloat1DArray& errors = {}) {
    TCurveData data;
    for (std::size_t point = 0; point < x.size(); ++point)
        AddPointToCurveData(data, x[point], y[point], 0, errors.empty() ? 0 : errors[point], false);
    data.LegendNameYShort = name;
    data.LegendNameYLong = name + u" long"_s;
    data.ContentNameX = u"Q"_s;
    data.ContentNameY = u"I"_s;
    return data;
}

// A window as the header list window builds it: the chart with the table, an X and a Y list and
// the settings strip beside it.
class Plot1DFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        auto* layout = new QGridLayout(&Host);
        layout->addWidget(Chart, 0, 0, 1, 3);
        layout->addWidget(ContentX, 1, 0);
        layout->addWidget(ContentY, 1, 1);
        layout->addWidget(Settings, 1, 2);
        Chart->DesignFrameWithExternalSettings(Settings, ContentX, ContentY,
                                               frm1DChartTableControls, frm1DSettingsErrorBars);
        Chart->Properties.OutputWindowTitle = u"Plot"_s;
    }
    void TearDown() override { Chart->FreeFrame(); }

    // The owner's show: Properties set before.
    void Show() {
        Chart->InitFrame();
        Chart->UpdateLanguage(English);
        Host.resize(1100, 640);
        Host.show();
        Chart->ShowFrame();
        QApplication::processEvents();
    }

    // The curves of the table examples.
    void AddTwoCurves() {
        Chart->AddCurve(Curve({0.1, 0.2, 0.3}, {1, 2, 3}, u"a"_s));
        Chart->AddCurve(Curve({0.2, 0.3, 0.4}, {20, 30, 40}, u"b"_s));
    }

    QTableWidget* Grid() const { return ControlOf<QTableWidget>(*Chart, u"TableStringGrid"_s); }
    QCustomPlot* Screen() const { return ControlOf<QCustomPlot>(*Chart, u"ScreenChart"_s); }
    template <typename Control>
    Control* Of(const QString& name) const {
        return ControlOf<Control>(Host, name);
    }
    template <typename Control>
    Control* InY(const QString& name) const {
        return ControlOf<Control>(*ContentY, name);
    }

    void ClickCell(int curve, int row) {
        QTableWidget* grid = Grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, curve - Chart->FirstCurve()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The chart draws when the window gets its turn; the counts and range edits follow it.
    static void Draw() { QApplication::processEvents(); }

    void Type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The points a series of a curve draws, as "x/y".
    QStringList Drawn(const QCPGraph* series) const {
        QStringList points;
        for (auto data = series->data()->constBegin(); data != series->data()->constEnd(); ++data)
            points << QString::number(data->key) + u'/' + QString::number(data->value);
        return points;
    }

    bool Masked(int curve, int point) const {
        return Chart->Curves()[static_cast<std::size_t>(curve)]
                   .DataMasked[static_cast<std::size_t>(point)] != 0;
    }
    bool Excluded(int curve, int point) const {
        return Chart->Curves()[static_cast<std::size_t>(curve)]
                   .DataExcluded[static_cast<std::size_t>(point)] != 0;
    }

    TRecordingMessages Messages;
    QWidget Host;
    TPlot1DChartFrame* Chart = new TPlot1DChartFrame;
    TPlot1DContentFrame* ContentX = new TPlot1DContentFrame;
    TPlot1DContentFrame* ContentY = new TPlot1DContentFrame;
    TPlot1DSettingsFrame* Settings = new TPlot1DSettingsFrame;
};

// The graphs of the screen chart that belong to a curve, found by their pen or marker colour is
// fragile; the frame creates them in a fixed order per curve, five per curve, so they are taken
// by that order from the chart's list of plottables as created.
struct TCurveSeries {
    QCPGraph* Line;
    QCPGraph* Points;
    QCPGraph* Masked;
    QCPGraph* Area;
    QCPErrorBars* Errors;
};

TCurveSeries SeriesOfCurve(QCustomPlot* chart, int curve) {
    // Plottables are reordered when the current curve changes; the graphs keep their creation
    // index in the chart's graph list, and the error bars point at their point graph.
    const int first = (curve - 1) * 4;
    TCurveSeries series{chart->graph(first), chart->graph(first + 1), chart->graph(first + 2),
                        chart->graph(first + 3), nullptr};
    for (int index = 0; index < chart->plottableCount(); ++index)
        if (auto* errors = qobject_cast<QCPErrorBars*>(chart->plottable(index)))
            if (errors->dataPlottable() == series.Points)
                series.Errors = errors;
    return series;
}

} // namespace

TEST_F(Plot1DFrames, CaptionsInEveryLanguage) {
    Show();
    AddTwoCurves();
    const struct {
        TLanguage Language;
        QStringList Texts;
    } cases[] = {
        {English,
         {u"Plot"_s, u"Data file:"_s, u"Multiplier:"_s, u"Offset:"_s, u"X - Axis"_s, u"Y - Axis"_s,
          u"Plot settings"_s, u"Print"_s, u"Save"_s, u"Clipboard"_s, u"Error bars"_s, u"to"_s,
          u"Line + Points"_s}},
        {German,
         {u"Grafik"_s, u"Datenfile:"_s, u"Faktor:"_s, u"Offset:"_s, u"X - Achse"_s, u"Y - Achse"_s,
          u"Grafikeinstellungen"_s, u"Drucken"_s, u"Speichern"_s, u"Ablage"_s, u"Fehlerbalken"_s,
          u"bis"_s, u"Linie + Punkte"_s}},
        {Spanish,
         {u"Trazar"_s, u"Archivo:"_s, u"Factor:"_s, u"Offset:"_s, u"Eje - X"_s, u"Eje - Y"_s,
          u"Opciones de gráfica"_s, u"Imprimir"_s, u"Guardar"_s, u"Copiar"_s, u"~Error bars"_s,
          u"a"_s, u"Línea + Puntos"_s}},
    };
    for (const auto& c : cases) {
        Chart->UpdateLanguage(c.Language);
        const QStringList seen = {
            Of<QGroupBox>(u"PlotGroupBox"_s)->title(),
            Of<QLabel>(u"DataFileLabel"_s)->text(),
            Of<QLabel>(u"MultiplierLabel"_s)->text(),
            Of<QLabel>(u"OffsetLabel"_s)->text(),
            ContentX->findChild<QGroupBox*>(u"ContentGroupBox"_s)->title(),
            ContentY->findChild<QGroupBox*>(u"ContentGroupBox"_s)->title(),
            Of<QGroupBox>(u"SettingsGroupBox"_s)->title(),
            Of<QPushButton>(u"PrintBitBtn"_s)->text(),
            Of<QPushButton>(u"SaveBitBtn"_s)->text(),
            Of<QPushButton>(u"ClipboardBitBtn"_s)->text(),
            Of<QCheckBox>(u"ErrorBarsCheckBox"_s)->text(),
            Of<QLabel>(u"XToLabel"_s)->text(),
            Of<QComboBox>(u"PlotTypeComboBox"_s)->itemText(2),
        };
        EXPECT_EQ(seen, c.Texts) << int(c.Language);
    }
    // The lists of the strip in the order of their enumerations.
    EXPECT_EQ(Of<QComboBox>(u"XTrafoComboBox"_s)->count(), 12);
    EXPECT_EQ(Of<QComboBox>(u"YTrafoComboBox"_s)->itemText(21), u"arcsinh(y)"_s);
    EXPECT_EQ(Of<QComboBox>(u"PlotTrafoComboBox"_s)->count(), 11);
}

// The first resize of any 1-D chart's panel in the program splits it in halves, whatever the
// owner's ratio; every later resize gives the table the owner's share.
TEST_F(Plot1DFrames, TheFirstResizeInTheProgramSplitsThePanelInHalves) {
    struct TFirstResizeScope {
        bool Before = TPlot1DChartFrame::FirstResizeDone;
        ~TFirstResizeScope() { TPlot1DChartFrame::FirstResizeDone = Before; }
    } scope;
    TPlot1DChartFrame::FirstResizeDone = false;
    Chart->Properties.TableChartRatio = 0.6;
    const auto tableShare = [this] {
        return double(ControlOf<QWidget>(*Chart, u"TablePanel"_s)->width()) /
               ControlOf<QWidget>(*Chart, u"TableChartSplitter"_s)->width();
    };
    Show();
    EXPECT_TRUE(TPlot1DChartFrame::FirstResizeDone);
    EXPECT_NEAR(tableShare(), 0.5, 0.01);
    Host.resize(Host.width() + 100, Host.height());
    QApplication::processEvents();
    EXPECT_NEAR(tableShare(), 0.6, 0.01);
}

TEST_F(Plot1DFrames, CurvesFillTheTableTheListAndTheChart) {
    Show();
    EXPECT_TRUE(Of<QWidget>(u"HidePanel"_s)->isVisible());
    EXPECT_FALSE(InY<QScrollArea>(u"ContentScrollBox"_s)->isVisible());
    AddTwoCurves();
    EXPECT_FALSE(Of<QWidget>(u"HidePanel"_s)->isVisible());
    EXPECT_EQ(Chart->NumberOfCurves(), 2);

    // Rows are the distinct x of both curves; a curve without a point at a row shows nothing.
    QTableWidget* grid = Grid();
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(Chart->TableRowText(0), u" 1.000e-01"_s);
    EXPECT_EQ(Chart->TableRowText(3), u" 4.000e-01"_s);
    EXPECT_EQ(Chart->TableCellText(1, 0), u" 1.000e+00"_s);
    EXPECT_EQ(Chart->TableCellText(1, 3), QString());
    EXPECT_EQ(Chart->TableCellText(2, 0), QString());
    EXPECT_EQ(Chart->TableCellText(2, 3), u" 4.000e+01"_s);
    EXPECT_EQ(Of<QLabel>(u"ContentNameXLabel"_s)->text(), u"Q"_s);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), u"I"_s);

    // The last curve added is current: its name button is down and only its edits are open.
    EXPECT_EQ(Chart->CurrentCurve(), 2);
    EXPECT_TRUE(Of<QToolButton>(u"NameSpeedButton2"_s)->isChecked());
    EXPECT_FALSE(Of<QToolButton>(u"NameSpeedButton1"_s)->isChecked());
    EXPECT_EQ(Of<QToolButton>(u"NameSpeedButton1"_s)->text(), u"a"_s);
    EXPECT_FALSE(Of<QLineEdit>(u"MultiplierEdit1"_s)->isEnabled());
    EXPECT_TRUE(Of<QLineEdit>(u"MultiplierEdit2"_s)->isEnabled());
    EXPECT_EQ(Of<QLineEdit>(u"MultiplierEdit2"_s)->text(), u"1.000"_s);
    EXPECT_EQ(Of<QLineEdit>(u"OffsetEdit2"_s)->text(), u"0"_s);
    EXPECT_TRUE(Of<QSpinBox>(u"MultiplierUpDown2"_s)->isVisible());
    EXPECT_FALSE(Of<QSpinBox>(u"MultiplierUpDown1"_s)->isVisible());

    // The Y list: one drawn entry per curve, 16 pixels apart, scrolled to its end.
    EXPECT_EQ(ContentY->EntryCount(), 3);
    EXPECT_EQ(Of<QLabel>(u"EntryLabel1"_s)->y(), 2);
    EXPECT_EQ(Of<QLabel>(u"EntryLabel2"_s)->y(), 18);
    EXPECT_TRUE(ContentY->EntryIsSelectedForY(2));
    Chart->AddCurve(Curve({0.5}, {5}, u"c"_s));
    EXPECT_EQ(ContentY->LastPosY(), 34);
    EXPECT_EQ(InY<QWidget>(u"ContentPanel"_s)->height(), 52);

    // New names reach the name button and the list.
    Chart->SetLegendNameY(1, u"b longer"_s, u"b2"_s);
    EXPECT_EQ(Of<QToolButton>(u"NameSpeedButton2"_s)->text(), u"b2"_s);
    EXPECT_EQ(InY<QLabel>(u"EntryLabel2"_s)->text(), u"b2"_s);
    EXPECT_EQ(Chart->GetCurrentCurveLegendNameYShort(), u"c"_s);

    // A curve of another x quantity makes the x header "???".
    TCurveData other = Curve({0.6}, {6}, u"d"_s);
    other.ContentNameX = u"Time"_s;
    Chart->AddCurve(other);
    EXPECT_EQ(Of<QLabel>(u"ContentNameXLabel"_s)->text(), u"???"_s);

    // Removing all curves covers the frame and empties the Y list.
    Chart->RemoveAllCurves();
    EXPECT_TRUE(Of<QWidget>(u"HidePanel"_s)->isVisible());
    EXPECT_EQ(ContentY->EntryCount(), Chart->FirstCurve());
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(Screen()->plottableCount(), 0);
}

TEST_F(Plot1DFrames, AddingCurvesHandsOutPointTypes) {
    Show();
    Chart->ReservePointType(5);
    Chart->ReservePointType(6);
    EXPECT_EQ(Chart->AddCurve(Curve({1}, {1}, u"a"_s)), 7);
    // No point with defined x and y: nothing added, the last curve's type comes back.
    EXPECT_EQ(Chart->AddCurve(Curve({UndefinedFloat, UndefinedFloat}, {1, 2}, u"x"_s)), 7);
    EXPECT_EQ(Chart->NumberOfCurves(), 1);
    TCurveData stored = Curve({1}, {1}, u"b"_s);
    stored.PointType = 300; // outside the glyph table: the next free type instead
    EXPECT_EQ(Chart->AddCurve(stored), 8);
    TLegendData legend;
    Chart->GetOutputLegendData(legend);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].LegendGlyph, nullptr);
    EXPECT_EQ(legend[2].LegendTextLong, u"b long"_s);
    EXPECT_EQ(legend[2].LegendGlyph, &Chart->Glyphs(8).PointGlyph);
    Chart->Properties.PlotType = Plot1DTypeArea;
    Chart->GetOutputLegendData(legend);
    EXPECT_EQ(legend[1].LegendGlyph, &Chart->Glyphs(7).LineGlyph);
}

TEST_F(Plot1DFrames, ClicksAndKeysInTheTableToggleMasks) {
    Show();
    AddTwoCurves();
    int told = 0;
    QObject::connect(Chart, &TPlot1DChartFrame::CurrentCurveChanged, [&told] { ++told; });
    // A click on the first curve's cell makes it current and masks its point; a second click on
    // the same cell unmasks it.
    ClickCell(1, 1);
    EXPECT_EQ(Chart->CurrentCurve(), 1);
    EXPECT_EQ(told, 1); // the owner hears of the new current curve
    EXPECT_TRUE(Masked(1, 1));
    ClickCell(1, 1);
    EXPECT_FALSE(Masked(1, 1));
    ClickCell(1, 1);
    EXPECT_TRUE(Masked(1, 1));
    // Moving with the keyboard toggles each cell reached.
    QTest::keyClick(Grid(), Qt::Key_Down);
    EXPECT_TRUE(Masked(1, 2));
    QTest::keyClick(Grid(), Qt::Key_Right);
    EXPECT_EQ(Chart->CurrentCurve(), 2);
    EXPECT_TRUE(Masked(2, 1));
    QTest::keyClick(Grid(), Qt::Key_Left);
    EXPECT_EQ(Chart->CurrentCurve(), 1);
    EXPECT_FALSE(Masked(1, 2));
    // An empty cell toggles nothing.
    ClickCell(1, 3);
    EXPECT_FALSE(Masked(1, 2));

    // The merged data keep masked points with their flag, sorted by x, the first curve first.
    TCurveData merged;
    Chart->GetMergedCurve(merged);
    EXPECT_EQ(merged.DataX, (TFloat1DArray{0.1, 0.2, 0.2, 0.3, 0.3, 0.4}));
    EXPECT_EQ(merged.DataMasked, (TBoolean1DArray{0, 1, 0, 0, 1, 0}));
    TCurveData current;
    current.LegendNameYShort = u"kept"_s;
    Chart->GetCurrentCurve(current);
    EXPECT_EQ(current.DataY, (TFloat1DArray{1, 2, 3}));
    EXPECT_EQ(current.LegendNameYShort, u"kept"_s);
}

TEST_F(Plot1DFrames, OneYPerXMovesAnXToTheClickedCurve) {
    Chart->Properties.Only1YPerX = true;
    Show();
    AddTwoCurves();
    EXPECT_TRUE(Excluded(2, 0));
    EXPECT_TRUE(Excluded(2, 1));
    TCurveData merged;
    Chart->GetMergedCurve(merged);
    EXPECT_EQ(merged.DataY, (TFloat1DArray{1, 2, 3, 40}));
    ClickCell(2, 1);
    EXPECT_FALSE(Excluded(2, 0));
    EXPECT_FALSE(Masked(2, 0));
    EXPECT_TRUE(Excluded(1, 1));
    Chart->GetMergedCurve(merged);
    EXPECT_EQ(merged.DataY, (TFloat1DArray{1, 20, 3, 40}));
    // Excluded points are drawn apart, like masked ones.
    const TCurveSeries first = SeriesOfCurve(Screen(), 1);
    EXPECT_EQ(Drawn(first.Masked), QStringList{u"0.2/2"_s});
    EXPECT_EQ(Drawn(first.Line), (QStringList{u"0.1/1"_s, u"0.3/3"_s}));
    // Switching the rule off gives every point back.
    Chart->SetOnly1YPerX(false);
    Chart->GetMergedCurve(merged);
    EXPECT_EQ(merged.DataX.size(), 6u);
}

TEST_F(Plot1DFrames, MultipliersAndOffsets) {
    Show();
    AddTwoCurves();
    QLineEdit* multiplier = Of<QLineEdit>(u"MultiplierEdit2"_s);
    QSpinBox* upDown = Of<QSpinBox>(u"MultiplierUpDown2"_s);
    Type(multiplier, u"3"_s);
    EXPECT_EQ(multiplier->text(), u"3.000"_s);
    EXPECT_EQ(Chart->TableCellText(2, 3), u" 1.200e+02"_s);
    upDown->stepUp();
    EXPECT_EQ(multiplier->text(), u"6.000"_s);
    upDown->stepDown();
    EXPECT_EQ(multiplier->text(), u"3.000"_s);
    EXPECT_EQ(upDown->value(), 0); // only the direction of a click counts
    QSpinBox* offsetUpDown = Of<QSpinBox>(u"OffsetUpDown2"_s);
    offsetUpDown->stepDown();
    offsetUpDown->stepDown();
    EXPECT_EQ(Of<QLineEdit>(u"OffsetEdit2"_s)->text(), u"-2.000e-1"_s);
    EXPECT_EQ(Chart->GetFormattedMultiplier(1), u"3.000"_s);
    Type(Of<QLineEdit>(u"OffsetEdit2"_s), u"-0.5"_s);
    EXPECT_EQ(Chart->GetFormattedOffset(1), u"-5.000e-1"_s);
    EXPECT_EQ(Chart->TableCellText(2, 3), u" 1.195e+02"_s);

    // A multiplier of -2 is refused: message, arrows off, the old multiplier kept, and the
    // current curve cannot change until the text is right.
    Type(multiplier, u"-2"_s);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, u"\"-2\" is not a valid floating point number."_s);
    EXPECT_EQ(Messages.Shown[0].Title, u"Plot"_s);
    EXPECT_FALSE(upDown->isEnabled());
    EXPECT_EQ(Chart->Curves()[2].Multiplier, 3);
    Of<QToolButton>(u"NameSpeedButton1"_s)->click();
    EXPECT_EQ(Chart->CurrentCurve(), 2);
    EXPECT_TRUE(Of<QToolButton>(u"NameSpeedButton2"_s)->isChecked());
    // Nor does a click on the other curve's cell toggle any point.
    ClickCell(1, 1);
    EXPECT_EQ(Chart->CurrentCurve(), 2);
    EXPECT_FALSE(Masked(1, 1));
    EXPECT_FALSE(Masked(2, 0));
    Type(multiplier, u"0.0005"_s);
    EXPECT_TRUE(upDown->isEnabled());
    EXPECT_EQ(multiplier->text(), u"5.000e-4"_s);
    Of<QToolButton>(u"NameSpeedButton1"_s)->click();
    EXPECT_EQ(Chart->CurrentCurve(), 1);

    // Common values act on all curves on top of their own.
    Chart->Properties.CommonMultiplier = 2;
    Chart->Properties.CommonOffset = 1;
    Chart->ApplyAllMultipliersOffsets();
    EXPECT_EQ(Chart->TableCellText(1, 0), u" 3.000e+00"_s);
    EXPECT_EQ(Chart->GetFormattedOffset(0), u"1.000"_s);
}

TEST_F(Plot1DFrames, MasksGoInOnlyWhenEveryArrayFits) {
    Show();
    AddTwoCurves();
    const TBoolean1DArray none{0, 0, 0};
    // Arrays that do not fit the curves are refused with the mask messages; nothing changes.
    EXPECT_EQ(Chart->ApplyMask({2}, {0, 0}, {none, none}, {none, none}), ResultNotOK);
    EXPECT_EQ(Chart->ApplyMask({2, 2}, {0, 0}, {none, none}, {none, {1, 1}}), ResultNotOK);
    ASSERT_EQ(Messages.Shown.size(), 2u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"Different number of data files is loaded than described in the mask."_s);
    EXPECT_EQ(Messages.Shown[1].Message,
              u"\"b long\": Number of points in data file and mask do not match."_s);
    EXPECT_EQ(Chart->Curves()[1].Multiplier, 1);

    // A fitting mask sets flags, multipliers and offsets; a multiplier of 0 fails its check
    // and that curve keeps its multiplier.
    EXPECT_EQ(Chart->ApplyMask({2.5, 0}, {-1, 0.25}, {none, {1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}}),
              ResultOK);
    EXPECT_EQ(Messages.Shown.size(), 3u);
    EXPECT_EQ(Chart->Curves()[1].Multiplier, 2.5);
    EXPECT_EQ(Chart->Curves()[1].Offset, -1);
    EXPECT_EQ(Chart->Curves()[2].Multiplier, 1);
    EXPECT_EQ(Chart->Curves()[2].Offset, 0.25);
    EXPECT_TRUE(Masked(1, 1));
    EXPECT_TRUE(Excluded(2, 0));
    TFloat1DArray multipliers, offsets;
    TPointFlags excluded, masked;
    Chart->GetMask(multipliers, offsets, excluded, masked);
    EXPECT_EQ(multipliers, (TFloat1DArray{2.5, 1}));
    EXPECT_EQ(masked, (TPointFlags{{0, 1, 0}, {1, 0, 0}}));
    QStringList lines;
    EXPECT_EQ(Chart->CheckMask(false, {none}, lines), ResultNotOK);
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(Plot1DFrames, EveryTransformIsDrawnOnLinearAndLogarithmicAxes) {
    Show();
    const TFloat1DArray x{-2, -0.5, 0, 0.5, 1, 3};
    const TFloat1DArray y{-4, 0, 0.25, 2, 5, 7};
    Chart->AddCurve(Curve(x, y, u"a"_s));
    const TCurveSeries series = SeriesOfCurve(Screen(), 1);
    for (const TAxisStyle style : {AxisLinear, AxisLogarithmic})
        for (int trafoX = 0; trafoX < Value1DTrafoXCount; ++trafoX)
            for (int trafoY = 0; trafoY < Value1DTrafoYCount; ++trafoY) {
                Chart->Properties.ValueTrafoX = static_cast<TValue1DTrafoX>(trafoX);
                Chart->Properties.ValueTrafoY = static_cast<TValue1DTrafoY>(trafoY);
                Chart->Properties.AxisStyleX = style;
                Chart->Properties.AxisStyleY = style;
                Chart->SetAxisStyles();
                Chart->UpdateAllCurves();
                Draw();
                QStringList expected;
                std::vector<std::pair<double, double>> points;
                int invalid = 0;
                for (std::size_t p = 0; p < x.size(); ++p) {
                    const double tx = TransformValueX(Chart->Properties.ValueTrafoX, x[p]);
                    const double ty = TransformValueY(Chart->Properties.ValueTrafoY, y[p], x[p]);
                    if (TransformDefined(style, tx) && TransformDefined(style, ty))
                        points.emplace_back(tx, ty);
                    else
                        ++invalid;
                }
                std::stable_sort(points.begin(), points.end(),
                                 [](auto a, auto b) { return a.first < b.first; });
                for (const auto& [px, py] : points)
                    expected << QString::number(px) + u'/' + QString::number(py);
                EXPECT_EQ(Drawn(series.Points), expected)
                    << trafoX << " " << trafoY << " " << style;
                EXPECT_EQ(Chart->PlotStatistics.PointsInvalid, invalid);
                EXPECT_EQ(Chart->PlotStatistics.PointsTotal, 6);
            }
    // The axes follow the styles.
    EXPECT_EQ(Screen()->xAxis->scaleType(), QCPAxis::stLogarithmic);
}

TEST_F(Plot1DFrames, ErrorBarsFollowTheTransformAndStopAtItsDomain) {
    Chart->Properties.ErrorBars = true;
    Show();
    Chart->AddCurve(Curve({1, 2, 3}, {2, -5, 1}, u"a"_s, {1, 1, 2}));
    const TCurveSeries series = SeriesOfCurve(Screen(), 1);
    const auto bars = [&series] {
        QStringList texts;
        for (const QCPErrorBarsData& bar : *series.Errors->data())
            texts << QString::number(bar.errorMinus, 'g', 4) + u'/' +
                         QString::number(bar.errorPlus, 'g', 4);
        return texts;
    };
    // Linear y: symmetric, also below zero, never negative lengths.
    EXPECT_EQ(bars(), (QStringList{u"1/1"_s, u"1/1"_s, u"2/2"_s}));
    EXPECT_TRUE(series.Errors->visible());
    // y^-1 turns the ends over: the upper end comes from y - e.
    Chart->Properties.ValueTrafoY = Value1DYPowerMinus1;
    Chart->UpdateAllCurves();
    EXPECT_EQ(bars(), (QStringList{u"0.1667/0.5"_s, u"0.05/0.03333"_s, u"2/nan"_s}));
    // ln(y): no bar below where y - e leaves the domain; the point at y = -5 is not drawn.
    Chart->Properties.ValueTrafoY = Value1DLogEY;
    Chart->UpdateAllCurves();
    Draw();
    EXPECT_EQ(bars(), (QStringList{u"0.6931/0.4055"_s, u"nan/1.099"_s}));
    EXPECT_EQ(Chart->PlotStatistics.PointsInvalid, 1);
    // No error bars in the line plot type or when switched off.
    Chart->Properties.PlotType = Plot1DTypeLine;
    Chart->SetPlotTypeAndContent();
    EXPECT_FALSE(series.Errors->visible());
}

TEST_F(Plot1DFrames, PlotTypesMaskedPointsAndTheCurveList) {
    Chart->Properties.PlotType = Plot1DTypePoint;
    Chart->Properties.ErrorBars = true;
    Show();
    AddTwoCurves();
    ClickCell(1, 1);
    const TCurveSeries first = SeriesOfCurve(Screen(), 1);
    // A masked point is drawn hollow, without bar, and is no part of the line.
    EXPECT_EQ(Drawn(first.Masked), QStringList{u"0.2/2"_s});
    EXPECT_EQ(Drawn(first.Points), (QStringList{u"0.1/1"_s, u"0.3/3"_s}));
    EXPECT_EQ(first.Errors->dataCount(), 2);
    EXPECT_TRUE(first.Masked->visible());
    EXPECT_FALSE(first.Line->visible());

    const struct {
        TPlot1DType Type;
        bool Line, Points, Masked, Area;
    } cases[] = {
        {Plot1DTypeLine, true, false, false, false},
        {Plot1DTypePoint, false, true, true, false},
        {Plot1DTypeLinePoint, true, true, true, false},
        {Plot1DTypeArea, false, false, false, true},
    };
    QComboBox* box = Of<QComboBox>(u"PlotTypeComboBox"_s);
    for (const auto& c : cases) {
        box->setCurrentIndex(c.Type);
        emit box->activated(c.Type);
        EXPECT_EQ(first.Line->visible(), c.Line) << int(c.Type);
        EXPECT_EQ(first.Points->visible(), c.Points) << int(c.Type);
        EXPECT_EQ(first.Masked->visible(), c.Masked) << int(c.Type);
        EXPECT_EQ(first.Area->visible(), c.Area) << int(c.Type);
    }

    // The list shows the colour square for line and area types, the marker for point types.
    const QLabel* image = Of<QLabel>(u"EntryImage1"_s);
    const QImage square = image->pixmap().toImage();
    box->setCurrentIndex(Plot1DTypePoint);
    emit box->activated(Plot1DTypePoint);
    EXPECT_NE(image->pixmap().toImage(), square);

    // Clearing a curve's box takes it off the chart but not out of the table.
    QCheckBox* check = Of<QCheckBox>(u"EntryCheckBox1"_s);
    check->click();
    Draw();
    EXPECT_FALSE(first.Points->visible());
    EXPECT_FALSE(first.Masked->visible());
    EXPECT_FALSE(first.Errors->visible());
    EXPECT_EQ(Chart->PlotStatistics.CurvesVisible, 1);
    EXPECT_EQ(Chart->TableCellText(1, 0), u" 1.000e+00"_s);
    check->click();
    Draw();
    EXPECT_TRUE(first.Points->visible());
    EXPECT_EQ(Chart->PlotStatistics.CurvesVisible, 2);

    // Clicking an entry's name makes its curve current.
    QTest::mouseClick(Of<QLabel>(u"EntryLabel2"_s), Qt::LeftButton);
    EXPECT_EQ(Chart->CurrentCurve(), 2);
}

TEST_F(Plot1DFrames, TheCurrentCurveIsDrawnOnTop) {
    Show();
    AddTwoCurves();
    Chart->SetCurrentCurve(1);
    const QList<QCPLayerable*> drawn = Screen()->layer(u"main"_s)->children();
    const TCurveSeries first = SeriesOfCurve(Screen(), 1);
    ASSERT_GE(drawn.size(), 5);
    EXPECT_EQ(drawn.last(), first.Errors);
    EXPECT_EQ(drawn[drawn.size() - 5], first.Line);
    // So is it in the output.
    TMetafile metafile;
    Chart->GetOutputMetafile(metafile, OutputDestinationSave, GraphFormatEMF,
                             GraphOrientationSquare, true);
    auto* output = ControlOf<QCustomPlot>(*Chart, u"OutputChart"_s);
    const QList<QCPLayerable*> outputDrawn = output->layer(u"main"_s)->children();
    const auto* lastPoints = qobject_cast<QCPGraph*>(outputDrawn[outputDrawn.size() - 4]);
    ASSERT_NE(lastPoints, nullptr);
    EXPECT_EQ(lastPoints->data()->size(), 3);
    EXPECT_EQ(lastPoints->data()->at(0)->value, 1);
}

TEST_F(Plot1DFrames, AClickOnAMarkerTogglesItsPoint) {
    Show();
    AddTwoCurves();
    Screen()->replot();
    const TCurveSeries first = SeriesOfCurve(Screen(), 1);
    const QPointF marker = first.Points->coordsToPixels(0.3, 3);
    QTest::mouseClick(Screen(), Qt::LeftButton, {}, marker.toPoint());
    EXPECT_EQ(Chart->CurrentCurve(), 1);
    EXPECT_TRUE(Masked(1, 2));
    EXPECT_EQ(Drawn(first.Masked), QStringList{u"0.3/3"_s});
    QTest::mouseClick(Screen(), Qt::LeftButton, {}, marker.toPoint());
    EXPECT_FALSE(Masked(1, 2));
}

TEST_F(Plot1DFrames, ControlsOfColumnsOutOfViewAreHidden) {
    Show();
    for (int curve = 0; curve < 12; ++curve)
        Chart->AddCurve(Curve({1, 2}, {1, 2}, u"c%1"_s.arg(curve)));
    QTableWidget* grid = Grid();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_FALSE(Of<QToolButton>(u"NameSpeedButton1"_s)->isVisible());
    EXPECT_FALSE(Of<QLineEdit>(u"MultiplierEdit1"_s)->isVisible());
    EXPECT_TRUE(Of<QToolButton>(u"NameSpeedButton12"_s)->isVisible());
    EXPECT_TRUE(Of<QSpinBox>(u"OffsetUpDown12"_s)->isVisible());
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(Of<QToolButton>(u"NameSpeedButton1"_s)->isVisible());
    EXPECT_FALSE(Of<QToolButton>(u"NameSpeedButton12"_s)->isVisible());
}

TEST_F(Plot1DFrames, PresetsSelectTheirTransforms) {
    Show();
    AddTwoCurves();
    QComboBox* presets = Of<QComboBox>(u"PlotTrafoComboBox"_s);
    const auto choose = [](QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose(presets, 5); // Kratky
    EXPECT_EQ(Chart->Properties.ValueTrafoX, Value1DX);
    EXPECT_EQ(Chart->Properties.ValueTrafoY, Value1DYXPower2);
    EXPECT_EQ(Of<QComboBox>(u"YTrafoComboBox"_s)->currentText(), u"y*x^2"_s);
    choose(presets, Plot1DBlankPreset);
    EXPECT_EQ(presets->currentText(), u"Kratky"_s);
    choose(presets, 8);
    EXPECT_EQ(Chart->Properties.ValueTrafoY, Value1DYXPower4);
    choose(presets, 7);
    EXPECT_EQ(presets->currentText(), u"Log-Log"_s);
    EXPECT_EQ(Screen()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    choose(Of<QComboBox>(u"YStyleComboBox"_s), AxisLinear);
    EXPECT_EQ(presets->currentText(), QString());
    EXPECT_EQ(Chart->Properties.AxisStyleY, AxisLinear);
    // Every preset's transform choice shows that preset, mixed axes none.
    for (int preset = 0; preset < Plot1DPresetCount; ++preset) {
        const TPlot1DPreset& p = Plot1DPresets[static_cast<std::size_t>(preset)];
        EXPECT_EQ(MatchingPreset(p.TrafoX, p.TrafoY, p.StyleX, p.StyleY), preset);
    }
    EXPECT_EQ(MatchingPreset(Value1DX, Value1DY, AxisLinear, AxisLogarithmic), Plot1DBlankPreset);
}

TEST_F(Plot1DFrames, TypedRangesAreCheckedAgainstTheAxisStyle) {
    Show();
    AddTwoCurves();
    QRadioButton* manual = Of<QRadioButton>(u"XManualRadioButton"_s);
    QLineEdit* minimum = Of<QLineEdit>(u"XMinEdit"_s);
    QLineEdit* maximum = Of<QLineEdit>(u"XMaxEdit"_s);
    EXPECT_FALSE(minimum->isEnabled());
    minimum->setText(u"-1"_s);
    maximum->setText(u"5"_s);
    manual->click();
    Draw();
    EXPECT_TRUE(minimum->isEnabled());
    EXPECT_FALSE(Chart->AxisAutomatic(Plot1DAxisBottom));
    EXPECT_EQ(Screen()->xAxis->range().lower, -1);
    EXPECT_EQ(Screen()->xAxis->range().upper, 5);
    EXPECT_TRUE(Messages.Shown.empty());

    // A logarithmic style with a minimum of -1 is refused and the box returns to "lin".
    QComboBox* style = Of<QComboBox>(u"XStyleComboBox"_s);
    style->setCurrentIndex(AxisLogarithmic);
    emit style->activated(AxisLogarithmic);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message, u"\"-1.000e+0\" is not allowed on a logarithmic axis."_s);
    EXPECT_EQ(style->currentIndex(), AxisLinear);
    EXPECT_EQ(Chart->Properties.AxisStyleX, AxisLinear);

    // A minimum not below the maximum: the axis keeps its range.
    Messages.Shown.clear();
    minimum->setText(u"5"_s);
    maximum->setText(u"1"_s);
    QTest::keyClick(maximum, Qt::Key_Return);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"\"X\"-axis: The minimum must be smaller than the maximum."_s);
    EXPECT_EQ(Screen()->xAxis->range().upper, 5);

    // Points outside a typed range are counted in the info line.
    minimum->setText(u"0.15"_s);
    maximum->setText(u"0.35"_s);
    QTest::keyClick(maximum, Qt::Key_Return);
    Draw();
    EXPECT_EQ(Chart->PlotStatistics.PointsOutOfLimits, 2);
    Chart->Properties.ValueTrafoY = Value1DLogEY;
    Chart->Properties.CommonOffset = -1.5;
    Chart->ApplyAllMultipliersOffsets();
    Draw();
    QCursor::setPos(Host.mapToGlobal(QPoint(1, 1)));
    Settings->UpdateInfo();
    EXPECT_EQ(Of<QLabel>(u"InfoStaticText"_s)->text(),
              u" Curves: 2, Points: 6 total, 1 invalid for axis, 1 outside limits"_s);
    EXPECT_TRUE(Of<QLabel>(u"InfoStaticText"_s)->alignment() & Qt::AlignLeft);

    // A double click on the chart returns both axes to automatic.
    QTest::mouseDClick(Screen(), Qt::LeftButton, {}, QPoint(5, 5));
    Draw();
    EXPECT_TRUE(Chart->AxisAutomatic(Plot1DAxisBottom));
    EXPECT_TRUE(Of<QRadioButton>(u"XAutoRadioButton"_s)->isChecked());
    EXPECT_FALSE(minimum->isEnabled());
}

TEST_F(Plot1DFrames, TheInfoLineShowsTheCursorInsideThePlot) {
    Show();
    Chart->AddCurve(Curve({1, 2}, {10000, 30000}, u"a"_s));
    Screen()->replot();
    const QPoint inside(qRound(Screen()->xAxis->coordToPixel(1.5)),
                        qRound(Screen()->yAxis->coordToPixel(20000)));
    QCursor::setPos(Screen()->mapToGlobal(inside));
    Settings->UpdateInfo();
    // The values under the cursor's pixel, close to 1.5 and 20000.
    const double x = Screen()->xAxis->pixelToCoord(inside.x());
    const double y = Screen()->yAxis->pixelToCoord(inside.y());
    EXPECT_NEAR(x, 1.5, 0.005);
    EXPECT_NEAR(y, 20000, 100);
    EXPECT_EQ(Of<QLabel>(u"InfoStaticText"_s)->text(),
              u"X = "_s + FormatRangeValue(x) + u"  |  Y = "_s + FormatRangeValue(y) + u"  "_s);
    EXPECT_TRUE(FormatRangeValue(y).endsWith(u"e+4"_s));
    EXPECT_TRUE(Of<QLabel>(u"InfoStaticText"_s)->alignment() & Qt::AlignRight);
}

TEST_F(Plot1DFrames, ZoomingByMouseMakesBothAxesManual) {
    Show();
    AddTwoCurves();
    Screen()->replot();
    const QRect plot = Screen()->axisRect()->rect();
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.center();
    const double expectedMinimum = Screen()->xAxis->pixelToCoord(from.x());
    QTest::mousePress(Screen(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, Screen()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Screen(), &move);
    QTest::mouseRelease(Screen(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(Chart->AxisAutomatic(Plot1DAxisBottom));
    EXPECT_FALSE(Chart->AxisAutomatic(Plot1DAxisLeft));
    EXPECT_TRUE(Of<QRadioButton>(u"YManualRadioButton"_s)->isChecked());
    const double zoomedMinimum = Screen()->xAxis->range().lower;
    EXPECT_EQ(Of<QLineEdit>(u"XMinEdit"_s)->text(), FormatRangeValue(zoomedMinimum));
    EXPECT_NEAR(zoomedMinimum, expectedMinimum, 0.001);
}

TEST_F(Plot1DFrames, OutputAreasHaveTheStyleDiagonal) {
    Show();
    AddTwoCurves();
    auto* output = ControlOf<QCustomPlot>(*Chart, u"OutputChart"_s);
    const struct {
        TOutputDestination Destination;
        TGraphOrientation Orientation;
        bool Legend;
        int Height;
        int Width;
    } cases[] = {
        {OutputDestinationPrint, GraphOrientationPortrait, false, 920, 690},
        {OutputDestinationSave, GraphOrientationLandscape, true, 300, 400},
        {OutputDestinationClipboard, GraphOrientationSquare, false, 354, 354},
    };
    for (const auto& c : cases) {
        TMetafile metafile;
        Chart->GetOutputMetafile(metafile, c.Destination, GraphFormatWMF, c.Orientation, c.Legend);
        const QRect plot = output->axisRect()->rect();
        EXPECT_NEAR(plot.height(), c.Height, 2) << int(c.Destination);
        EXPECT_NEAR(plot.width(), c.Width, 2) << int(c.Destination);
        EXPECT_GT(metafile.Width(), plot.width());
        EXPECT_FALSE(metafile.IsEmpty());
        EXPECT_EQ(output->legend->visible(), c.Legend);
    }
}

// Every tick label, read back, is its tick's value to the label's last digit, and no two labels
// of an axis are the same: on logarithmic axes of every span, and on narrow linear ones. The
// printed and saved chart labels its axes the same way.
TEST_F(Plot1DFrames, AxisLabelsShowTheValuesOfTheirTicks) {
    Show();
    AddTwoCurves();
    const struct {
        TAxisStyle Style;
        double Min, Max;
    } ranges[] = {
        {AxisLogarithmic, 0.01, 0.35},     {AxisLogarithmic, 0.3, 10},
        {AxisLogarithmic, 2, 64.5},        {AxisLogarithmic, 0.05, 2},
        {AxisLogarithmic, 0.02, 1.5},      {AxisLogarithmic, 0.001, 1},
        {AxisLogarithmic, 1e-5, 1e5},      {AxisLogarithmic, 10, 200},
        {AxisLogarithmic, 1e-7, 3e-6},     {AxisLogarithmic, 1000, 1001},
        {AxisLogarithmic, 0.0123, 0.0125}, {AxisLinear, -1, 5},
        {AxisLinear, 1e6, 1e6 + 1},        {AxisLinear, 0.5, 0.5001},
    };
    // The unit of a label's last digit: "2.5e-03" 1e-4, "1000.25" 0.01, "5e-02" 0.01.
    const auto lastDigit = [](const QString& label) {
        const qsizetype e = label.indexOf(u'e', 0, Qt::CaseInsensitive);
        const QString mantissa = e < 0 ? label : label.left(e);
        const int exponent = e < 0 ? 0 : label.mid(e + 1).toInt();
        const qsizetype point = mantissa.indexOf(u'.');
        const auto decimals = point < 0 ? 0 : static_cast<int>(mantissa.size() - point - 1);
        return std::pow(10.0, exponent - decimals);
    };
    const auto checkLabels = [&](const QCPAxis* axis, const QString& where) {
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_EQ(ticks.size(), labels.size());
        EXPECT_GE(ticks.size(), 2) << where.toStdString();
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            bool read = false;
            const double value = QLocale::c().toDouble(labels[i], &read);
            EXPECT_TRUE(read) << where.toStdString() << " " << labels[i].toStdString();
            EXPECT_LE(std::fabs(value - ticks[i]), lastDigit(labels[i]) * (0.5 + 1e-9))
                << where.toStdString() << ": " << labels[i].toStdString() << " for " << ticks[i];
        }
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << where.toStdString() << ": " << QStringList(labels).join(u' ').toStdString();
    };
    QComboBox* style = Of<QComboBox>(u"XStyleComboBox"_s);
    auto* output = ControlOf<QCustomPlot>(*Chart, u"OutputChart"_s);
    for (const auto& r : ranges) {
        // From the automatic axes, whose range the edits show, not from the previous range,
        // which the edits show too coarsely to be taken again.
        QTest::mouseDClick(Screen(), Qt::LeftButton, {}, QPoint(5, 5));
        Draw();
        style->setCurrentIndex(AxisLinear);
        emit style->activated(AxisLinear);
        Of<QRadioButton>(u"XManualRadioButton"_s)->click();
        Of<QLineEdit>(u"XMinEdit"_s)->setText(QString::number(r.Min, 'g', 17));
        Type(Of<QLineEdit>(u"XMaxEdit"_s), QString::number(r.Max, 'g', 17));
        style->setCurrentIndex(r.Style);
        emit style->activated(r.Style);
        Draw();
        const QString where = u"%1 .. %2"_s.arg(r.Min).arg(r.Max);
        ASSERT_EQ(Screen()->xAxis->range().lower, r.Min) << where.toStdString();
        checkLabels(Screen()->xAxis, where);
        TMetafile metafile;
        Chart->GetOutputMetafile(metafile, OutputDestinationSave, GraphFormatEMF,
                                 GraphOrientationPortrait, false);
        checkLabels(output->xAxis, where + u" output"_s);
    }
    for (const auto& shown : Messages.Shown)
        ADD_FAILURE() << shown.Message.toStdString();
}

// In a small window the labels of a short axis keep their distance: only some ticks keep a
// label, the minimum and the maximum among them; with room, every tick has its label again. The
// printed chart spaces its labels for its own size, not for the window's.
TEST_F(Plot1DFrames, AxisLabelsNeverRunTogether) {
    Show();
    AddTwoCurves();
    Of<QRadioButton>(u"XManualRadioButton"_s)->click();
    Of<QLineEdit>(u"XMinEdit"_s)->setText(u"0.012295"_s);
    Type(Of<QLineEdit>(u"XMaxEdit"_s), u"0.012505"_s);
    Draw();
    // The labels of an axis, each with its place and its extent along the axis.
    // A logarithmic axis labels powers of ten and their multiples, not its limits.
    const auto checkApart = [](const QCPAxis* axis, qsizetype expected, const char* where) {
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_EQ(ticks.size(), labels.size()) << where;
        if (expected > 0) {
            EXPECT_EQ(labels.size(), expected) << where;
        }
        if (axis->scaleType() == QCPAxis::stLinear) {
            ASSERT_GE(labels.size(), 2) << where;
            EXPECT_EQ(ticks.first(), axis->range().lower) << where;
            EXPECT_EQ(ticks.last(), axis->range().upper) << where;
        } else {
            ASSERT_GE(labels.size(), 1) << where;
        }
        const QFontMetricsF metrics(axis->tickLabelFont());
        const auto extent = [&](const QString& label) {
            return axis->orientation() == Qt::Horizontal ? metrics.horizontalAdvance(label)
                                                         : metrics.height();
        };
        for (qsizetype i = 1; i < ticks.size(); ++i)
            EXPECT_GT(std::fabs(axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1])),
                      0.5 * (extent(labels[i]) + extent(labels[i - 1])))
                << where << ": " << labels[i - 1].toStdString() << " " << labels[i].toStdString();
    };
    // The chart leaves out a label that would cross its border: the limits' labels fit in.
    const auto checkLimitsInside = [this](const char* where) {
        const QCPAxis* axis = Screen()->xAxis;
        const QFontMetricsF metrics(axis->tickLabelFont());
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_FALSE(labels.isEmpty()) << where;
        EXPECT_GE(axis->coordToPixel(axis->range().lower) -
                      0.5 * metrics.horizontalAdvance(labels.first()),
                  0)
            << where;
        EXPECT_LE(axis->coordToPixel(axis->range().upper) +
                      0.5 * metrics.horizontalAdvance(labels.last()),
                  Screen()->width())
            << where;
    };
    checkApart(Screen()->xAxis, 5, "wide window, x");
    checkApart(Screen()->yAxis, 5, "wide window, y");
    checkLimitsInside("wide window");

    // The chart as small as a crowded screen leaves it.
    Chart->setMaximumSize(340, 130);
    for (int turn = 0; turn < 5; ++turn)
        Draw();
    ASSERT_LT(Screen()->axisRect()->width(), 200);
    checkApart(Screen()->xAxis, 0, "small window, x");
    checkApart(Screen()->yAxis, 0, "small window, y");
    checkLimitsInside("small window");
    EXPECT_LT(Screen()->xAxis->tickVector().size(), 5);
    EXPECT_LT(Screen()->yAxis->tickVector().size(), 5);

    // A logarithmic axis over a factor of 40 has its ticks at 1, 2 and 5 times the powers of
    // ten: in the small window the powers alone keep their labels.
    const auto setXAxis = [this](TAxisStyle axisStyle, const QString& minimum,
                                 const QString& maximum) {
        QComboBox* style = Of<QComboBox>(u"XStyleComboBox"_s);
        style->setCurrentIndex(axisStyle);
        emit style->activated(axisStyle);
        Of<QLineEdit>(u"XMinEdit"_s)->setText(minimum);
        Type(Of<QLineEdit>(u"XMaxEdit"_s), maximum);
        for (int turn = 0; turn < 5; ++turn)
            Draw();
    };
    setXAxis(AxisLogarithmic, u"0.005"_s, u"0.2"_s);
    ASSERT_EQ(Screen()->xAxis->scaleType(), QCPAxis::stLogarithmic);
    checkApart(Screen()->xAxis, 0, "small window, logarithmic x");
    setXAxis(AxisLinear, u"0.012295"_s, u"0.012505"_s);

    auto* output = ControlOf<QCustomPlot>(*Chart, u"OutputChart"_s);
    TMetafile metafile;
    Chart->GetOutputMetafile(metafile, OutputDestinationPrint, GraphFormatWMF,
                             GraphOrientationPortrait, false);
    checkApart(output->xAxis, 5, "output, x");
    checkApart(output->yAxis, 5, "output, y");
    // Without a legend beside it, the printed chart makes room for a long label at its maximum.
    setXAxis(AxisLinear, u"-0.012505"_s, u"-0.012295"_s);
    Chart->GetOutputMetafile(metafile, OutputDestinationPrint, GraphFormatWMF,
                             GraphOrientationPortrait, false);
    ASSERT_EQ(output->xAxis->tickVectorLabels().last(), u"-0.012295"_s);
    const std::vector<TMetafileRecord> drawn = metafile.Records();
    EXPECT_TRUE(std::ranges::any_of(drawn, [](const TMetafileRecord& record) {
        const auto* text = std::get_if<TMetafileText>(&record);
        return text != nullptr && text->Text == u"-0.012295"_s;
    }));

    Chart->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (int turn = 0; turn < 5; ++turn)
        Draw();
    checkApart(Screen()->xAxis, 5, "wide again, x");
    checkApart(Screen()->yAxis, 5, "wide again, y");
    for (const auto& shown : Messages.Shown)
        ADD_FAILURE() << shown.Message.toStdString();
    EXPECT_TRUE(Chart->isVisible());
}

TEST_F(Plot1DFrames, OutputButtonsAskForTheChartOutput) {
    Show();
    AddTwoCurves();
    TOutputRequestRecorder recorder;
    Of<QPushButton>(u"PrintBitBtn"_s)->click();
    Of<QPushButton>(u"ClipboardBitBtn"_s)->click();
    ASSERT_EQ(recorder.Requests.size(), 2u);
    EXPECT_EQ(recorder.Requests[0].Kind, TOutputRequest::Chart1DRequest);
    EXPECT_EQ(recorder.Requests[0].Source, Chart);
    EXPECT_EQ(recorder.Requests[0].ContentY, ContentY);
    EXPECT_EQ(recorder.Requests[1].Destination, OutputDestinationClipboard);

    Chart->SetOutputDirectory(u"/data/plots"_s);
    EXPECT_EQ(Chart->Properties.OutputDirectory, u"/data/plots/"_s);
    Chart->SetOutputDirectory(u"/data/"_s);
    EXPECT_EQ(Chart->Properties.OutputDirectory, u"/data/"_s);
}

TEST_F(Plot1DFrames, TheXListNamesTheXAxisAndTellsTheOwner) {
    Show();
    AddTwoCurves();
    ContentX->AddEntry(u"Q"_s, nullptr, nullptr, true);
    ContentX->AddEntry(u"Time"_s, nullptr, nullptr, false);
    int told = 0;
    QObject::connect(ContentX, &TPlot1DContentFrame::EntryRadioButtonClicked, [&told] { ++told; });
    Of<QRadioButton>(u"EntryRadioButton2"_s)->click();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ContentX->SelectedEntryX, 2);
    EXPECT_EQ(Chart->LegendNameX(), u"Time"_s);
    EXPECT_FALSE(Of<QRadioButton>(u"EntryRadioButton1"_s)->isChecked());
    // The X list keeps its entries when the curves go.
    Chart->RemoveAllCurves();
    EXPECT_EQ(ContentX->EntryCount(), 3);
}

TEST(Plot1DInternalSettings, TheSettingsButtonOpensTheDialog) {
    ResetProgramState();
    TPlot1DChartFrame chart;
    chart.DesignFrameWithInternalSettings(frm1DChartTableControls, frm1DSettingsNoErrorBars);
    chart.Properties.OutputWindowTitle = u"Viewer - "_s;
    chart.Properties.ErrorBars = true;
    chart.InitFrame();
    chart.UpdateLanguage(German);
    chart.resize(800, 400);
    chart.show();
    chart.ShowFrame();
    chart.AddCurve(Curve({1, 2}, {1, 2}, u"a"_s));
    EXPECT_FALSE(chart.Properties.ErrorBars); // the design offers no error bars
    auto* button = ControlOf<QToolButton>(chart, u"SettingsSpeedButton"_s);
    auto* dialog = chart.findChild<TPlot1DSettingsForm*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(ControlOf<QLabel>(chart, u"InfoInternalStaticText"_s)->isVisible());
    button->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Viewer - Grafikeinstellungen"_s);
    EXPECT_FALSE(ControlOf<QCheckBox>(*dialog, u"ErrorBarsCheckBox"_s)->isVisible());
    // The dialog's list is the chart's Y list.
    EXPECT_EQ(dialog->ContentYFrame()->EntryCount(), 2);
    chart.UpdateLanguage(English);
    EXPECT_EQ(dialog->windowTitle(), u"Viewer - Plot settings"_s);
    ControlOf<QPushButton>(*dialog, u"OKBitBtn"_s)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(button->isChecked());
    chart.FreeFrame();
}

TEST(Plot1DPlain, TheTableIsHiddenButItsDataWork) {
    ResetProgramState();
    QWidget host;
    auto* layout = new QGridLayout(&host);
    auto* chart = new TPlot1DChartFrame;
    auto* contentY = new TPlot1DContentFrame;
    auto* settings = new TPlot1DSettingsFrame;
    layout->addWidget(chart, 0, 0, 1, 2);
    layout->addWidget(contentY, 1, 0);
    layout->addWidget(settings, 1, 1);
    chart->DesignFrameWithExternalSettings(settings, nullptr, contentY, frm1DChartPlain,
                                           frm1DSettingsNoErrorBars);
    chart->Properties.Only1YPerX = true;
    chart->InitFrame();
    chart->UpdateLanguage(English);
    host.resize(900, 500);
    host.show();
    chart->ShowFrame();
    chart->AddCurve(Curve({1, 2}, {1, 2}, u"a"_s));
    chart->AddCurve(Curve({2, 3}, {20, 30}, u"b"_s));
    EXPECT_FALSE(ControlOf<QWidget>(*chart, u"TablePanel"_s)->isVisible());
    EXPECT_FALSE(ControlOf<QCheckBox>(*settings, u"ErrorBarsCheckBox"_s)->isVisible());
    EXPECT_FALSE(chart->Properties.Only1YPerX);
    EXPECT_EQ(chart->Properties.TableChartRatio, 0);
    TCurveData merged;
    chart->GetMergedCurve(merged);
    EXPECT_EQ(merged.DataY, (TFloat1DArray{1, 2, 20, 30}));
    chart->FreeFrame();
}
