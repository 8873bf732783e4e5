/*
 * Drives the 2-D chart frame and its settings frame through synthetic mouse, key and button input,
 * then compares the chart's fields, widget texts, screen pixels and recorded metafiles with values
 * worked out by hand. The fixture builds both frames in one shown window and ties them together.
 * Its Show loads an image in the order the chart needs: size, colour table, data, mask, data
 * range, levels, drawing. Chart and fixture work on the same Mask array, so an edit made on either
 * side is seen by the other. Two tests do without the fixture: one runs a chart with no settings
 * frame, the other draws colour scales straight into metafiles.
 */
#include "OutputRecorder.h"
#include "TestSupport.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "toolbox/Metafile.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace {

// A small-angle pattern: a bright beam spot, a falling ring and a background, on any detector.
TFloat2DArray ScatteringImage(int sizeX, int sizeY) {
    // Rows are the outer index, so a cell is data[y][x], and an image of 6 columns and 4 rows is 4
    // arrays of 6 values.
    TFloat2DArray data(static_cast<std::size_t>(sizeY), TFloat1DArray(sizeX));
    const double cx = sizeX * 0.45;
    const double cy = sizeY * 0.55;
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            // Rounding gives whole numbers like detector counts. On the ring, at r = 30, the first
            // term has died away, the ring gives 800 and the background 400 / 4.75, so about 884.
            // The last term adds a fixed pattern of 0, 5, 10, 15 or 20, which keeps the image the
            // same on each run.
            data[y][x] = std::round(5000.0 * std::exp(-r * r / 30.0) +
                                    800.0 * std::exp(-std::pow((r - 30.0) / 6.0, 2)) +
                                    400.0 / (1.0 + r / 8.0) + 5.0 * ((x * 7 + y * 13) % 5));
        }
    return data;
}

// The beam stop and a strip at the left edge.
TBoolean2DArray ScatteringMask(int sizeX, int sizeY) {
    TBoolean2DArray mask;
    // Assign takes the columns first, while the elements are addressed as mask[y][x]. Swapping the
    // two would go unnoticed on a square image but not on 6 x 4.
    mask.Assign(sizeX, sizeY, false);
    const double cx = sizeX * 0.45;
    const double cy = sizeY * 0.55;
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x)
            if (std::hypot(x - cx, y - cy) < 5.0 || x < 4)
                mask[y][x] = 1;
    return mask;
}

// Gives a mask with nothing masked. Its size has to match the data it is applied to.
TBoolean2DArray Empty(int sizeX, int sizeY) {
    TBoolean2DArray mask;
    mask.Assign(sizeX, sizeY, false);
    return mask;
}

// Colours are compared as text, so a failed check prints the three components. Alpha and the way a
// QColor stores its colour stay out of the comparison.
QString RGB(const QColor& color) {
    return u"%1,%2,%3"_s.arg(color.red()).arg(color.green()).arg(color.blue());
}

QString RGB(TColor color) {
    return RGB(ColorToQColor(color));
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // Qt wants the button that caused the event and, separately, the buttons down after it. A
    // press therefore names its button twice, a move has NoButton first, and a release has
    // NoButton last. sendEvent delivers at once, so the effects can be checked as soon as the call
    // returns.
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press, two moves and release, the button held in between, as a user drags.
void Drag(QWidget* widget, Qt::MouseButton button, const QPoint& from, const QPoint& to,
          const std::function<void()>& whileHeld = {}) {
    SendMouse(widget, QEvent::MouseButtonPress, from, button, button);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, button);
    // Runs after the last move and before the release, the moment at which a zoom or mask
    // rectangle is on screen and the mask must still be unchanged.
    if (whileHeld)
        whileHeld();
    SendMouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// setText replaces the whole text and bypasses any validator, so tests can enter text that could
// not be typed. The Return key then makes the frame take over the values, including one set
// earlier in the partner edit without Return.
void TypeAndReturn(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Holds one window with a chart and its settings below it, built anew for each test. The usual
// course is to fill Mask, call Show, send input and then read the result through Find, Text,
// ShownColor or the chart's own fields.
class Plot2DFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(4, 4, 4, 4);
        Chart = new TPlot2DChartFrame(Window.get());
        Settings = new TPlot2DSettingsFrame(Window.get());
        layout->addWidget(Chart, 1);
        layout->addWidget(Settings, 0, Qt::AlignHCenter);
        // Each frame is given the other here, so choices in the settings reach the chart and
        // changes in the chart come back to the edits and radio buttons.
        Chart->DesignFrame(Settings, frm2DChartLegend, u"/tmp/out"_s);
        Settings->DesignFrame(Chart);
        Chart->UpdateLanguage(English);
        Chart->Properties.OutputWindowTitle = u" Tolvane - Plot and Mask"_s;
        Window->resize(600, 720);
        Window->show();
        // The window has to be on screen because tests read isVisible, pixel colours and axis
        // positions. A fatal failure here makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // As the 2-D viewer shows a file.
    void Show(TFloat2DArray data, int sizeX, int sizeY, TColorTableType table) {
        // ShowFrame has to come before the colour table choice. The first choice after it keeps
        // Properties.NumberOfColors, limited to the size of the table, while a later choice takes
        // all colours of the table.
        Chart->ShowFrame();
        Chart->SetDataSize(sizeX, sizeY);
        Chart->SetColorTableType(table);
        Chart->AddCurve({std::move(data), u"D0012345.001"_s});
        // The chart goes on using this very array. Code that changes Mask afterwards must ask for
        // a new data range or a redraw itself, since writing to the array tells the chart nothing.
        Chart->ApplyMask(Mask);
        Chart->SetFrameVisible(true);
        // The range covers usable cells only, so data and mask must be in place first. The levels
        // are then spread over that range, and the drawing comes last because it needs the levels.
        Chart->CalculateDataMinMaxTrafo();
        Chart->ScaleLevelsToFullCurve();
        Chart->UpdateCurve();
        QTest::qWait(30); // the margins settle after the drawing
    }

    template <typename T>
    T* Find(const QString& name) const {
        // Searches by object name below Window and so reaches the widgets of both frames. A
        // missing name is recorded as a failure and null is returned.
        T* widget = Window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QCustomPlot* Plot() const { return Chart->ScreenChartPlot(); }

    // The pixel at the centre of a cell, in the screen chart.
    QPoint CellPixel(double x, double y) const {
        // Whole coordinates are cell centres and a cell reaches half a unit to each side.
        // Fractions therefore pick a spot inside a cell: 9.6 lies in column 10, and -0.4 still in
        // column 0. The result depends on the current zoom, so it must be computed again after the
        // view changes.
        return QPoint(qRound(Plot()->xAxis->coordToPixel(x)),
                      qRound(Plot()->yAxis->coordToPixel(y)));
    }
    QColor ShownColor(int x, int y) const {
        // grab renders the plot anew, so the colour is the one drawn now. The widget position
        // serves as image position, which holds at a device pixel ratio of 1.
        const QImage image = Plot()->grab().toImage();
        return image.pixelColor(CellPixel(x, y));
    }
    QString Text(const QString& name) const {
        // Labels are tried before edits, so one helper reads both kinds. If neither has the name,
        // the test fails with that name and gets an empty text.
        if (auto* label = Window->findChild<QLabel*>(name))
            return label->text();
        if (auto* edit = Window->findChild<QLineEdit*>(name))
            return edit->text();
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    // The standard small image: cell (x, y) holds 6 * y + x, so the values run from 0 to 23 and
    // each occurs once. The mask is replaced before Show hands it to the chart.
    void ShowCounting6x4() {
        Mask = Empty(6, 4);
        Show(CountingCells(6, 4), 6, 4, ColorTableTypeSmall);
    }

    // Owns both frames through Qt's parent and child relation, so the two pointers below must not
    // be deleted.
    std::unique_ptr<QWidget> Window;
    TPlot2DChartFrame* Chart = nullptr;
    TPlot2DSettingsFrame* Settings = nullptr;
    // Belongs to the test as the chart's owner. Mouse edits in the chart write straight into it.
    TBoolean2DArray Mask;
};

TEST_F(Plot2DFramesTest, CellsShowTheirLevelColourAndMaskedCellsOnlyWithShowMask) {
    // Must be set before Show, which keeps this count when it chooses the colour table.
    Chart->Properties.NumberOfColors = 6;
    Mask = Empty(6, 4);
    Mask[1][4] = 1; // holds 10
    Show(CountingCells(6, 4), 6, 4, ColorTableTypeSmall);

    // Six colours of the small table (entries 0, 3, 6, 9, 12, 17) over 0 .. 23.
    ASSERT_EQ(Chart->Properties.NumberOfColors, 6);
    // The entries are the upper limits of the levels, 23 * (i + 1) / 6: 3.83, 7.67, 11.5, 15.33,
    // 19.17 and 23. Value 4 is above 3.83 and takes the second colour, while 23 equals the last
    // limit and still belongs to the last level.
    ASSERT_EQ(Chart->LevelTable[0].size(), 6u);
    EXPECT_DOUBLE_EQ(Chart->LevelTable[0][5], 23.0);
    const TColorArray& small = ColorTableOf(ColorTableTypeSmall).Colors;
    const struct {
        int X, Y;
        TColor Color;
    } cells[] = {
        {0, 0, small[0]},                    // 0: first level
        {3, 0, small[0]},                    // 3 <= 23 / 6
        {4, 0, small[3]},                    // 4: second level
        {2, 1, small[6]},                    // 8
        {4, 1, ColorFromRGB(255, 255, 255)}, // masked: the small table's mask colour
        {5, 3, small[17]},                   // 23: last level
    };
    for (const auto& cell : cells)
        EXPECT_EQ(RGB(ShownColor(cell.X, cell.Y)), RGB(cell.Color)) << cell.X << "," << cell.Y;
    EXPECT_TRUE(Find<QLabel>(u"MaskLabel"_s)->isVisible());

    // Switching the mask off redraws with unchanged levels. The cell holding 10 lies between 7.67
    // and 11.5 and so gets the third colour.
    Chart->SetShowMask(false);
    EXPECT_EQ(RGB(ShownColor(4, 1)), RGB(small[6])) << "10 lies in the third level";
    EXPECT_FALSE(Find<QLabel>(u"MaskLabel"_s)->isVisible());
    EXPECT_EQ(Text(u"MinLabel"_s), u"0"_s);
    EXPECT_EQ(Text(u"MaxLabel"_s), u"23"_s);
}

TEST_F(Plot2DFramesTest, ColourTableChoiceKeepsTheOwnersCountOnlyAtShowTime) {
    // Checks that both rows of LevelTable are as long as the colour list before it returns the
    // count. A difference would leave levels without a colour or colours without a level.
    const auto colours = [this] {
        EXPECT_EQ(Chart->LevelTable[0].size(), Chart->ColorTable.Colors.size());
        EXPECT_EQ(Chart->LevelTable[1].size(), Chart->ColorTable.Colors.size());
        return Chart->Properties.NumberOfColors;
    };
    ShowCounting6x4(); // NumberOfColors 1000 from the design
    // The small table has only 18 colours, so the wish for 1000 is cut to 18.
    EXPECT_EQ(colours(), 18);
    Chart->SetColorTableType(ColorTableTypeRainbow);
    EXPECT_EQ(colours(), 256);
    Chart->SetNumberOfColors(5);
    EXPECT_EQ(colours(), 5);
    Chart->SetColorTableType(ColorTableTypeGray1);
    EXPECT_EQ(colours(), 256) << "a later choice brings all colours of the table";
    Chart->SetNumberOfColors(300);
    EXPECT_EQ(colours(), 256) << "no more levels than colours";

    // Showing the frame again lets the next choice keep the owner's count once more: Jet gets the
    // 40 asked for. The choice after that is a later one and brings all 18 colours of the small
    // table.
    Chart->ShowFrame();
    Chart->Properties.NumberOfColors = 40;
    Chart->SetColorTableType(ColorTableTypeJet);
    EXPECT_EQ(colours(), 40);
    Chart->SetColorTableType(ColorTableTypeSmall);
    EXPECT_EQ(colours(), 18);

    // Each of these puts the levels back to "auto" over the data range.
    auto* manual = Find<QRadioButton>(u"LManualRadioButton"_s);
    const std::function<void()> changes[] = {
        [this] { Chart->SetNumberOfColors(7); },
        [this] { Chart->SetColorTableType(ColorTableTypeRainbow); },
        [this] { Chart->SetTrafoType(Value2DLog10X); },
    };
    for (const auto& change : changes) {
        // Each round must start from manual levels, or the return to "auto" would prove nothing.
        // Typing 5 as the lower level does this, and the ASSERT confirms it before the change is
        // made.
        manual->click();
        TypeAndReturn(Find<QLineEdit>(u"LMinEdit"_s), u"5"_s);
        ASSERT_FALSE(Chart->DataAutomatic);
        change();
        EXPECT_TRUE(Find<QRadioButton>(u"LAutoRadioButton"_s)->isChecked());
        EXPECT_EQ(Chart->LevelMinTrafo, Chart->DataMinTrafo);
        EXPECT_EQ(Chart->LevelMaxTrafo, Chart->DataMaxTrafo);
    }
}

TEST_F(Plot2DFramesTest, WithoutAUsableCellTheLevelsStayAndTheLabelsAreEmpty) {
    // Never had levels: 0 .. 1.
    Mask = Empty(6, 4);
    // With all cells masked before the first Show there is no data range, and no earlier levels
    // exist that could be kept.
    Mask.Fill(true);
    Show(CountingCells(6, 4), 6, 4, ColorTableTypeSmall);
    EXPECT_FALSE(DataRangeExists(Chart->DataMinTrafo, Chart->DataMaxTrafo));
    EXPECT_EQ(Chart->LevelMinTrafo, 0.0);
    EXPECT_EQ(Chart->LevelMaxTrafo, 1.0);

    Mask.Fill(false);
    // Mask was changed directly, so range and levels have to be computed again by hand. This sets
    // up the 0 .. 23 that both cases below must leave alone.
    Chart->CalculateDataMinMaxTrafo();
    Chart->ScaleLevelsToFullCurve();
    EXPECT_EQ(Chart->LevelMaxTrafo, 23.0);

    // All masked, or nothing above 0 under the logarithm: the levels of 0 .. 23 stay.
    const std::function<void()> noUsableCell[] = {
        [this] {
            Mask.Fill(true);
            Chart->CalculateDataMinMaxTrafo();
            Chart->ScaleLevelsToFullCurve();
        },
        [this] {
            // The mask is cleared so that only the logarithm rules the cells out: all 24 hold -2,
            // which has no logarithm. SetTrafoType works out range and levels itself, so no
            // further call follows.
            Mask.Fill(false);
            Chart->AddCurve({TFloat2DArray(4, TFloat1DArray(6, -2.0)), u"D0012345.002"_s});
            Chart->SetTrafoType(Value2DLog10X);
        },
    };
    for (const auto& make : noUsableCell) {
        make();
        EXPECT_EQ(Chart->LevelMinTrafo, 0.0);
        EXPECT_EQ(Chart->LevelMaxTrafo, 23.0);
        for (const TFloat1DArray& row : Chart->LevelTable)
            for (const double level : row)
                EXPECT_TRUE(std::isfinite(level));
        EXPECT_EQ(Text(u"MinLabel"_s), QString());
        EXPECT_EQ(Text(u"MaxLabel"_s), QString());
        const QScrollBar* bar = Find<QScrollBar>(u"LRangeScrollBar"_s);
        // The scroll bar spreads the data range over 300000 steps. Value 0 with a page of 300000
        // means that the level window fills the bar.
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->pageStep(), 300000);
        TMetafile output;
        Chart->GetOutputMetafile(output, OutputDestinationSave, GraphFormatEMF, true, true);
        for (const TMetafileRecord& record : output.Records())
            if (const auto* text = std::get_if<TMetafileText>(&record)) {
                // Doubles end near 1.8e+308. Such a number in the output would mean that the
                // limits of an empty range had been printed as if they were data.
                EXPECT_FALSE(text->Text.contains(u"e+308"_s)) << text->Text.toStdString();
            }
    }
}

TEST_F(Plot2DFramesTest, TypedLevelsScrollBarAndHoverValue) {
    // Collects the messages raised while it lives, so the test can count them and compare their
    // texts. It has to exist before the first wrong input.
    TRecordingMessages messages;
    ShowCounting6x4();
    EXPECT_EQ(Text(u"LMinEdit"_s), u"0"_s);
    EXPECT_EQ(Text(u"LMaxEdit"_s), u"23"_s);
    QScrollBar* bar = Find<QScrollBar>(u"LRangeScrollBar"_s);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->pageStep(), 300000);

    Find<QRadioButton>(u"LManualRadioButton"_s)->click();
    // Only the second edit gets the Return key. Both levels are taken over together, giving the
    // window 5 .. 10.
    Find<QLineEdit>(u"LMinEdit"_s)->setText(u"5"_s);
    TypeAndReturn(Find<QLineEdit>(u"LMaxEdit"_s), u"10"_s);
    EXPECT_EQ(Chart->LevelMinTrafo, 5.0);
    EXPECT_EQ(Chart->LevelMaxTrafo, 10.0);
    EXPECT_DOUBLE_EQ(Chart->LevelTable[0].back(), 10.0);
    // The labels keep the data range; the scroll bar shows the window.
    EXPECT_EQ(Text(u"MinLabel"_s), u"0"_s);
    EXPECT_EQ(Text(u"MaxLabel"_s), u"23"_s);
    // Start and width of the window are both 5, so both numbers are 5 * 300000 / 23 = 65217.4,
    // rounded to 65217.
    EXPECT_EQ(bar->value(), qRound(5 * 300000 / 23.0));
    EXPECT_EQ(bar->pageStep(), qRound(5 * 300000 / 23.0));

    // The value under the mouse on the colour scale follows the levels.
    QLabel* legend = Find<QLabel>(u"LegendImage"_s);
    SendMouse(legend, QEvent::MouseMove, QPoint(5, legend->height() / 2), Qt::NoButton,
              Qt::NoButton);
    // Mouse positions count from the top, where the highest level is, so the distance from the
    // bottom is used. With a height of 501 the mouse is at 250 and the value is 5 + 5 * 251 / 501,
    // about 7.505. The product is formed first, which keeps the division in floating point.
    EXPECT_EQ(
        Text(u"LegendValueStaticText"_s),
        FormatPlotValue(5.0 + 5.0 * (legend->height() - legend->height() / 2) / legend->height()));

    // Moving the bar keeps the window's width and stops at the end of the data.
    bar->setValue(bar->maximum());
    // The levels become 18 .. 23. One step of the bar is 23 / 300000, about 0.00008, so rounding
    // to whole steps stays well within the tolerance of 0.001.
    EXPECT_NEAR(Chart->LevelMaxTrafo - Chart->LevelMinTrafo, 5.0, 1e-3);
    EXPECT_NEAR(Chart->LevelMaxTrafo, 23.0, 1e-3);
    EXPECT_EQ(bar->pageStep(), qRound(5 * 300000 / 23.0));

    ASSERT_TRUE(messages.Shown.empty());
    Find<QLineEdit>(u"LMinEdit"_s)->setText(u"10"_s);
    TypeAndReturn(Find<QLineEdit>(u"LMaxEdit"_s), u"5"_s);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Message,
              ResultCodeMessage(ResultNotMinLessThanMaxAxis, English, u"I"_s));
    EXPECT_EQ(messages.Shown[0].Title, u" Tolvane - Plot and Mask"_s);
    EXPECT_NEAR(Chart->LevelMaxTrafo, 23.0, 1e-3) << "nothing changed";

    Chart->SetTrafoType(Value2DLog10X);
    // Changing the transformation has put the levels back to "auto", so manual has to be chosen
    // again before typing.
    Find<QRadioButton>(u"LManualRadioButton"_s)->click();
    Find<QLineEdit>(u"LMaxEdit"_s)->setText(u"10"_s);
    TypeAndReturn(Find<QLineEdit>(u"LMinEdit"_s), u"0"_s);
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[1].Message,
              ResultCodeMessage(ResultNotAllowedOnLogAxis, English, u"0"_s));
    Find<QLineEdit>(u"LMinEdit"_s)->setText(u"1"_s);
    TypeAndReturn(Find<QLineEdit>(u"LMaxEdit"_s), u"100"_s);
    // Levels are held transformed, as log10: 1 becomes 0 and 100 becomes 2. The edits go on
    // showing the plain numbers. An upper level above the largest value of the data, 23, is
    // accepted.
    EXPECT_EQ(Chart->LevelMinTrafo, 0.0);
    EXPECT_EQ(Chart->LevelMaxTrafo, 2.0);
    EXPECT_EQ(Text(u"LMaxEdit"_s), u"100"_s);
}

TEST_F(Plot2DFramesTest, TypedCellRangesStaySquare) {
    TRecordingMessages messages;
    Mask = Empty(128, 128);
    Show(ScatteringImage(128, 128), 128, 128, ColorTableTypeRainbow);
    EXPECT_EQ(Text(u"XMaxEdit"_s), u"127"_s);
    EXPECT_FALSE(Find<QLineEdit>(u"XMinEdit"_s)->isEnabled());

    Find<QRadioButton>(u"XManualRadioButton"_s)->click();
    EXPECT_TRUE(Find<QRadioButton>(u"YManualRadioButton"_s)->isChecked());
    // Cell edits take digits only, level edits floats.
    QTest::keyClicks(Find<QLineEdit>(u"XMinEdit"_s), u"-1a.2"_s);
    // Typed keys do pass the validator, one at a time. The edit held 0, then minus, a and the
    // point are turned away and 1 and 2 are added at the end.
    EXPECT_EQ(Text(u"XMinEdit"_s), u"012"_s);
    Find<QRadioButton>(u"LManualRadioButton"_s)->click();
    Find<QLineEdit>(u"LMinEdit"_s)->clear();
    QTest::keyClicks(Find<QLineEdit>(u"LMinEdit"_s), u"-1.5e3x"_s);
    EXPECT_EQ(Text(u"LMinEdit"_s), u"-1.5e3"_s);
    EXPECT_TRUE(Find<QLineEdit>(u"YMinEdit"_s)->isEnabled());
    Find<QLineEdit>(u"XMinEdit"_s)->setText(u"20"_s);
    TypeAndReturn(Find<QLineEdit>(u"XMaxEdit"_s), u"40"_s);
    const auto edits = [this] {
        return QStringList{Text(u"XMinEdit"_s), Text(u"XMaxEdit"_s), Text(u"YMinEdit"_s),
                           Text(u"YMaxEdit"_s)};
    };
    // Columns 20 .. 40 are 21 cells, so 21 rows are needed as well. They are taken from the middle
    // of the 128 rows, which gives 53 .. 73. The axes reach half a cell further at each end: 19.5
    // .. 40.5 and 52.5 .. 73.5.
    EXPECT_EQ(edits(), (QStringList{u"20"_s, u"40"_s, u"53"_s, u"73"_s}));
    EXPECT_EQ(Chart->BottomAxisInterval().Min, 19.5);
    EXPECT_EQ(Chart->LeftAxisInterval().Max, 73.5);
    EXPECT_TRUE(messages.Shown.empty());

    Find<QLineEdit>(u"XMinEdit"_s)->setText(u"40"_s);
    TypeAndReturn(Find<QLineEdit>(u"XMaxEdit"_s), u"20"_s);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Message,
              ResultCodeMessage(ResultNotMinLessThanMaxAxis, English, u"X"_s));
    TypeAndReturn(Find<QLineEdit>(u"XMaxEdit"_s), u"128"_s); // beyond the last column
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[1].Message,
              ResultCodeMessage(ResultNotIntegerNumber, English, u"128"_s));
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 40.5) << "nothing changed";

    // Text in the rows that is no range of rows gives way to the rows shown.
    for (const auto& [yMin, yMax] :
         {std::pair{u"abc"_s, u"60"_s}, std::pair{u""_s, u""_s}, std::pair{u"0"_s, u"2147483647"_s},
          std::pair{u"90"_s, u"80"_s}}) {
        // setText gets these texts past the digit check. The new columns 30 .. 50 are again 21
        // cells, so the rows shown before, 53 .. 73, fit unchanged. The last row number in the
        // third pair is the largest 32-bit integer, where adding 1 would overflow.
        Find<QLineEdit>(u"YMinEdit"_s)->setText(yMin);
        Find<QLineEdit>(u"YMaxEdit"_s)->setText(yMax);
        Find<QLineEdit>(u"XMinEdit"_s)->setText(u"30"_s);
        TypeAndReturn(Find<QLineEdit>(u"XMaxEdit"_s), u"50"_s);
        EXPECT_EQ(edits(), (QStringList{u"30"_s, u"50"_s, u"53"_s, u"73"_s}))
            << yMin.toStdString() << " " << yMax.toStdString();
        // Puts the columns back to 20 .. 40, so each pair starts from the same view and the change
        // to 30 .. 50 is a real one.
        Find<QLineEdit>(u"XMinEdit"_s)->setText(u"20"_s);
        TypeAndReturn(Find<QLineEdit>(u"XMaxEdit"_s), u"40"_s);
    }
    EXPECT_EQ(messages.Shown.size(), 2u);

    // The two axes switch together in this direction too: "auto" for the rows also frees the
    // columns, and the whole image is shown.
    Find<QRadioButton>(u"YAutoRadioButton"_s)->click();
    EXPECT_TRUE(Find<QRadioButton>(u"XAutoRadioButton"_s)->isChecked());
    EXPECT_EQ(edits(), (QStringList{u"0"_s, u"127"_s, u"0"_s, u"127"_s}));
}

TEST_F(Plot2DFramesTest, ZoomShiftAndDoubleClickByMouse) {
    Mask = Empty(128, 128);
    Show(ScatteringImage(128, 128), 128, 128, ColorTableTypeJet);
    QCustomPlot* plot = Plot();

    // Columns 10 .. 29 and rows 10 .. 24 become rows 8 .. 27.
    Drag(plot, Qt::LeftButton, CellPixel(9.6, 24.4), CellPixel(29.4, 9.6),
         [&] { EXPECT_TRUE(Find<QWidget>(u"ZoomRectangle"_s)->isVisible()); });
    EXPECT_FALSE(Find<QWidget>(u"ZoomRectangle"_s)->isVisible());
    EXPECT_EQ(Chart->BottomAxisInterval().Min, 9.5);
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 29.5);
    // The drag covers 20 columns but 15 rows, so the rows are widened to 20. The middle of 9.5 ..
    // 24.5 is 17, and 7 .. 27 around it snaps to the cell edges 7.5 .. 27.5.
    EXPECT_EQ(Chart->LeftAxisInterval().Min, 7.5);
    EXPECT_EQ(Chart->LeftAxisInterval().Max, 27.5);
    EXPECT_TRUE(Find<QRadioButton>(u"XManualRadioButton"_s)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(u"YManualRadioButton"_s)->isChecked());
    EXPECT_EQ(Text(u"YMinEdit"_s), u"8"_s);
    for (const QString& label : plot->xAxis->tickVectorLabels())
        EXPECT_TRUE(IsWholeNumber(StrToFloatOrUndefined(label))) << label.toStdString();

    // A drag up and to the left zooms as well; one shorter than 8 pixels does not.
    const QPoint centre = CellPixel(20, 18);
    // Moves 30 pixels vertically but only 5 horizontally, so the length in one direction alone is
    // not enough for a zoom.
    Drag(plot, Qt::LeftButton, centre, centre - QPoint(5, 30));
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 29.5);
    Drag(plot, Qt::LeftButton, CellPixel(25.4, 24.4), CellPixel(14.6, 15.6));
    // Columns 15 .. 25 are 11 cells and rows 16 .. 24 only 9, so 11 x 11 cells are shown. The
    // pixel size of a cell below relies on this 11.
    EXPECT_EQ(Chart->BottomAxisInterval().Min, 14.5);
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 25.5);

    // The middle button shifts; the release snaps to whole cells, never beyond the cells.
    const double pixelsPerCell = plot->axisRect()->width() / 11.0;
    const QPoint start = CellPixel(20, 20);
    Drag(plot, Qt::MiddleButton, start, start + QPoint(qRound(3.4 * pixelsPerCell), 0));
    // A shift of 3.4 cells snaps to 3. The picture follows the mouse to the right, so lower
    // columns come into view: 14.5 - 3 = 11.5.
    EXPECT_EQ(Chart->BottomAxisInterval().Min, 11.5);
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 22.5);
    EXPECT_TRUE(Find<QRadioButton>(u"XManualRadioButton"_s)->isChecked());
    EXPECT_EQ(Text(u"XMinEdit"_s), u"12"_s);
    Drag(plot, Qt::MiddleButton, start, start + QPoint(plot->width() * 4, -plot->height() * 4));
    EXPECT_EQ(Chart->BottomAxisInterval().Min, -0.5);
    EXPECT_EQ(Chart->LeftAxisInterval().Min, -0.5);
    // From the low end to the high end the view has to travel 117 cells. Forty plot widths are at
    // least 440 cells, so the shift is sure to reach the limit, and the view must still be 11
    // cells wide there.
    Drag(plot, Qt::MiddleButton, start, start - QPoint(plot->width() * 40, -plot->height() * 40));
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 127.5);
    EXPECT_EQ(Chart->LeftAxisInterval().Max, 127.5);
    EXPECT_EQ(Chart->BottomAxisInterval().Max - Chart->BottomAxisInterval().Min, 11.0);

    SendMouse(plot, QEvent::MouseButtonDblClick, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>(u"XAutoRadioButton"_s)->isChecked());
    EXPECT_EQ(Chart->BottomAxisInterval().Min, -0.5);
    EXPECT_EQ(Chart->BottomAxisInterval().Max, 127.5);
    EXPECT_EQ(Chart->LeftAxisInterval().Max, 127.5);
}

TEST_F(Plot2DFramesTest, MaskRectanglesByMouseEditTheOwnersMask) {
    ShowCounting6x4();
    Chart->EditMaskAllowed = true;
    Chart->Properties.EditMaskAction = EditMaskAdd;
    // One list for both signals keeps their order: the redraw is announced before the change of
    // the mask.
    std::vector<QString> events;
    QObject::connect(Chart, &TPlot2DChartFrame::ForwardUpdateCurveEvent,
                     [&] { events.push_back(u"curve"_s); });
    QObject::connect(Chart, &TPlot2DChartFrame::ForwardUpdateMaskEvent,
                     [&] { events.push_back(u"mask"_s); });
    QCustomPlot* plot = Plot();
    // One text per row, row 0 first, with # for a masked cell. The drag from (1, 0) to (3, 2)
    // includes both corner cells.
    const QStringList rectangle = {u"-###--"_s, u"-###--"_s, u"-###--"_s, u"------"_s};

    Drag(plot, Qt::RightButton, CellPixel(1, 0), CellPixel(3, 2), [&] {
        EXPECT_TRUE(Find<QWidget>(u"EditMaskRectangle"_s)->isVisible());
        EXPECT_EQ(MaskRows(Mask)[0], u"------"_s) << "nothing changes before the release";
    });
    EXPECT_FALSE(Find<QWidget>(u"EditMaskRectangle"_s)->isVisible());
    EXPECT_EQ(MaskRows(Mask), rectangle) << "the owner's own array";
    EXPECT_EQ(events, (std::vector<QString>{u"curve"_s, u"mask"_s}));
    EXPECT_EQ(RGB(ShownColor(2, 1)), RGB(ColorTableOf(ColorTableTypeSmall).MaskColor));

    Mask.Fill(false);
    Drag(plot, Qt::RightButton, CellPixel(3.3, 2.4), CellPixel(0.6, -0.4));
    EXPECT_EQ(MaskRows(Mask), rectangle) << "dragged the other way";

    // Beyond the data only the cells inside; inverting the same rectangle twice restores.
    Mask.Fill(false);
    // The top right pixel of the plot. Rows count upwards on screen, so this point lies beyond the
    // last column and the last row, and the rectangle from (4, 2) is cut to columns 4 .. 5 and
    // rows 2 .. 3.
    const QPoint outside(plot->width() - 1, 0);
    Drag(plot, Qt::RightButton, CellPixel(4, 2), outside);
    EXPECT_EQ(MaskRows(Mask), (QStringList{u"------"_s, u"------"_s, u"----##"_s, u"----##"_s}));
    Chart->Properties.EditMaskAction = EditMaskInvert;
    const QStringList before = MaskRows(Mask);
    Drag(plot, Qt::RightButton, CellPixel(0, 0), CellPixel(4, 3));
    EXPECT_NE(MaskRows(Mask), before);
    Drag(plot, Qt::RightButton, CellPixel(4, 3), CellPixel(0, 0));
    EXPECT_EQ(MaskRows(Mask), before);

    // The release point closes the rectangle, not the last corner drawn.
    const TBoolean2DArray saved = Mask;
    Mask.Fill(false);
    Chart->Properties.EditMaskAction = EditMaskAdd;
    SendMouse(plot, QEvent::MouseButtonPress, CellPixel(0, 0), Qt::RightButton, Qt::RightButton);
    SendMouse(plot, QEvent::MouseMove, CellPixel(5, 3), Qt::NoButton, Qt::RightButton);
    SendMouse(plot, QEvent::MouseButtonRelease, CellPixel(1, 1), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(MaskRows(Mask), (QStringList{u"##----"_s, u"##----"_s, u"------"_s, u"------"_s}));
    Mask = saved;
    Chart->Properties.EditMaskAction = EditMaskInvert;

    // A click without a drag edits the cell under the mouse.
    SendMouse(plot, QEvent::MouseButtonPress, CellPixel(0, 3), Qt::RightButton, Qt::RightButton);
    SendMouse(plot, QEvent::MouseButtonRelease, CellPixel(0, 3), Qt::RightButton, Qt::NoButton);
    // Inverting acts on the one cell (0, 3): the row was ----## and only its first cell changes.
    EXPECT_EQ(MaskRows(Mask)[3], u"#---##"_s);

    events.clear();
    // Without permission the right button must do nothing at all: no rectangle, no change in the
    // array and no signal.
    Chart->EditMaskAllowed = false;
    Drag(plot, Qt::RightButton, CellPixel(0, 0), CellPixel(5, 3),
         [&] { EXPECT_FALSE(Find<QWidget>(u"EditMaskRectangle"_s)->isVisible()); });
    EXPECT_EQ(MaskRows(Mask)[3], u"#---##"_s);
    EXPECT_TRUE(events.empty());

    // With ShowMask off the edited cells keep their colours, but the statistics leave them out.
    Mask.Fill(false);
    Chart->SetShowMask(false);
    Chart->EditMaskAllowed = true;
    Chart->Properties.EditMaskAction = EditMaskAdd;
    const QString colour = RGB(ShownColor(5, 3));
    // Masks the cells (5, 3) and (5, 2), which hold 23 and 17.
    Drag(plot, Qt::RightButton, CellPixel(5, 3), CellPixel(5, 2));
    EXPECT_EQ(RGB(ShownColor(5, 3)), colour);
    double sum = 0, average = 0, bcx = 0, bcy = 0;
    Chart->CalculateStatistics(sum, average, bcx, bcy, UseMaskYes);
    // All cells add up to 0 + 1 + .. + 23 = 276. Without the two masked cells 236 is left, spread
    // over 22 cells. Ignoring the mask gives 276 / 24 = 11.5.
    EXPECT_EQ(sum, 276.0 - 23.0 - 17.0);
    EXPECT_DOUBLE_EQ(average, (276.0 - 40.0) / 22.0);
    Chart->CalculateStatistics(sum, average, bcx, bcy, UseMaskNo);
    EXPECT_EQ(sum, 276.0);
    EXPECT_DOUBLE_EQ(average, 11.5);
    Mask.Fill(true);
    Chart->CalculateStatistics(sum, average, bcx, bcy, UseMaskYes);
    EXPECT_EQ(sum, 0.0);
    // With no cell left there is nothing to divide by, so average and beam centre are reported as
    // undefined, while the sum is a plain 0.
    EXPECT_EQ(average, UndefinedFloat);
    EXPECT_EQ(bcx, UndefinedFloat);
}

TEST_F(Plot2DFramesTest, MaskByValueRedrawsOnly) {
    ShowCounting6x4();
    Chart->Properties.EditMaskAction = EditMaskAdd;
    QSignalSpy curve(Chart, &TPlot2DChartFrame::ForwardUpdateCurveEvent);
    QSignalSpy mask(Chart, &TPlot2DChartFrame::ForwardUpdateMaskEvent);
    // Reads as 7 < I <= 10. Row 1 holds 6 .. 11, so 8, 9 and 10 in columns 2 .. 4 are masked and 7
    // is not. Unlike a mouse edit, this sends no mask signal.
    Chart->EditMaskByValue(7, CompareLT, CompareLE, 10);
    EXPECT_EQ(MaskRows(Mask), (QStringList{u"------"_s, u"--###-"_s, u"------"_s, u"------"_s}));
    EXPECT_EQ(curve.count(), 1);
    EXPECT_EQ(mask.count(), 0);
    // With both comparisons ignored no cell is chosen and the mask stays as it was, yet the redraw
    // is still announced.
    Chart->EditMaskByValue(0, CompareIgnore, CompareIgnore, 100);
    EXPECT_EQ(MaskRows(Mask)[1], u"--###-"_s);
    EXPECT_EQ(curve.count(), 2);
}

TEST_F(Plot2DFramesTest, InfoLineShowsTheCellUnderTheMouse) {
    ShowCounting6x4();
    QCustomPlot* plot = Plot();
    SendMouse(plot, QEvent::MouseMove, CellPixel(3, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"X =   3  |  Y =   2  |  I = 15"_s);
    SendMouse(plot, QEvent::MouseMove, CellPixel(5.45, -0.45), Qt::NoButton, Qt::NoButton);
    // The position is rounded to the nearest cell: (5.45, -0.45) is still inside cell (5, 0),
    // which holds 5. Column 6.2 lies past the edge at 5.5, so the help text replaces the values.
    EXPECT_EQ(Text(u"InfoLabel"_s), u"X =   5  |  Y =   0  |  I = 5"_s);
    const QString help = u"Mouse: LEFT=Zoom | MIDDLE=Shift | RIGHT = Mask"_s;
    SendMouse(plot, QEvent::MouseMove, CellPixel(6.2, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Text(u"InfoLabel"_s), help);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    EXPECT_EQ(Text(u"InfoLabel"_s), help);
    EXPECT_EQ(Text(u"ResolutionLabel"_s),
              u"Resolution: 1 cell = %1 pixels"_s.arg(plot->axisRect()->width() / 6.0, 0, 'f', 1));

    Chart->SetFrameVisible(false);
    EXPECT_EQ(Text(u"InfoLabel"_s), QString());
    EXPECT_EQ(Text(u"ResolutionLabel"_s), QString());
    EXPECT_TRUE(Find<QWidget>(u"HidePanel"_s)->isVisible());
    // Both frames are asked for a panel of this name. The check fails only if both panels found
    // are visible.
    EXPECT_FALSE(Find<QWidget>(u"BasicPanel"_s)->isVisible() &&
                 Settings->findChild<QWidget*>(u"BasicPanel"_s)->isVisible());
}

TEST_F(Plot2DFramesTest, CellsStaySquareWhenTheWindowIsResized) {
    ShowCounting6x4();
    for (const QSize size : {QSize(900, 700), QSize(560, 1000), QSize(600, 720)}) {
        Window->resize(size);
        // The margins settle on the frame's resize timer, which a loaded machine delays.
        const auto square = [this] {
            const QRect area = Plot()->axisRect()->rect();
            // Six columns by four rows make the area 1.5 times as wide as high. The tolerance of
            // 1.5 pixels allows for rounding to whole pixels.
            return std::abs(area.width() - area.height() * 1.5) <= 1.5;
        };
        const bool settled = QTest::qWaitFor(square, 5000);
        const QRect area = Plot()->axisRect()->rect();
        EXPECT_TRUE(settled) << area.width() << " x " << area.height();
    }
}

TEST_F(Plot2DFramesTest, OutputMetafileSizesAxesAndColourScale) {
    ShowCounting6x4();
    // Returns where the first image record is placed, or an empty rectangle if the metafile has
    // none.
    const auto image = [](const TMetafile& metafile) {
        for (const TMetafileRecord& record : metafile.Records())
            if (const auto* found = std::get_if<TMetafileImage>(&record))
                return found->Rect;
        return QRectF();
    };
    const auto texts = [](const TMetafile& metafile) {
        QStringList found;
        for (const TMetafileRecord& record : metafile.Records())
            if (const auto* text = std::get_if<TMetafileText>(&record))
                found << text->Text;
        return found;
    };

    TMetafile plain;
    Chart->GetOutputMetafile(plain, OutputDestinationSave, GraphFormatWMF, false, false);
    const QRectF cells = image(plain);
    EXPECT_NEAR(cells.width() / cells.height(), 1.5, 0.01);
    // The size is set by the diagonal of the cell area: 500 for saving, here about 416 x 277, and
    // 1150 for printing. Axes and colour scale come on top of that.
    EXPECT_NEAR(std::hypot(cells.width(), cells.height()), 500.0, 2.0);
    EXPECT_TRUE(texts(plain).isEmpty()) << "no axes, no scale";
    EXPECT_FALSE(Chart->DrawLegend);

    TMetafile saved;
    Chart->GetOutputMetafile(saved, OutputDestinationSave, GraphFormatEMF, true, true);
    EXPECT_TRUE(Chart->DrawLegend);
    EXPECT_GT(saved.Width(), plain.Width() + 30);
    const QStringList labels = texts(saved);
    // 0 and 23 are the ends of the range. The other two are level limits of the 18 colours: 23 /
    // 18 = 1.278 and 17 * 23 / 18 = 21.722.
    for (const QString& label : {u"0"_s, u"23"_s, u"1.278"_s, u"21.722"_s})
        EXPECT_TRUE(labels.contains(label))
            << label.toStdString() << " in " << labels.join(u' ').toStdString();

    TMetafile printed;
    Chart->GetOutputMetafile(printed, OutputDestinationPrint, GraphFormatEMF, true, true);
    const QRectF printedCells = image(printed);
    EXPECT_NEAR(std::hypot(printedCells.width(), printedCells.height()), 1150.0, 2.0);

    // The view range goes to the output.
    Chart->ApplyXYRange(1, 3, 1, 2);
    TMetafile zoomed;
    Chart->GetOutputMetafile(zoomed, OutputDestinationSave, GraphFormatEMF, false, false);
    for (const TMetafileRecord& record : zoomed.Records())
        if (const auto* part = std::get_if<TMetafileImage>(&record)) {
            // The image has one pixel per cell, so columns 1 .. 3 and rows 1 .. 2 give 3 x 2.
            // Scaling is left to the rectangle it is drawn in.
            EXPECT_EQ(part->Image.size(), QSize(3, 2));
        }

    // Has to exist before the clicks, since it collects the requests the buttons send, in the
    // order of the clicks.
    TOutputRequestRecorder requests;
    Find<QPushButton>(u"PrintBitBtn"_s)->click();
    Find<QPushButton>(u"SaveBitBtn"_s)->click();
    Find<QPushButton>(u"ClipboardBitBtn"_s)->click();
    ASSERT_EQ(requests.Requests.size(), 3u);
    EXPECT_EQ(requests.Requests[0].Kind, TOutputRequest::Chart2DRequest);
    EXPECT_EQ(requests.Requests[0].Source, Chart);
    EXPECT_EQ(requests.Requests[0].Destination, OutputDestinationPrint);
    EXPECT_EQ(requests.Requests[1].Destination, OutputDestinationSave);
    EXPECT_EQ(requests.Requests[2].Destination, OutputDestinationClipboard);

    Chart->ResetOutputText();
    Chart->AddOutputTextItem(u"Lost"_s, u"1"_s, u"s"_s); // before any block: a block of its own
    Chart->AddOutputTextBlock(u"Sample"_s, LayoutTwoColumns);
    Chart->AddOutputTextItem(u"Name"_s, u"Water"_s, QString());
    Chart->AddOutputTextItem(u"Time"_s, u"600"_s, u"s"_s);
    ASSERT_EQ(Chart->OutputText.size(), 2u);
    EXPECT_EQ(Chart->OutputText[1].Items, (TString1DArray{u"Name"_s, u"Time"_s}));
    // An item without a unit still adds an empty entry, so the item, value and unit lists of a
    // block stay equally long and can be read by index.
    EXPECT_EQ(Chart->OutputText[1].Units, (TString1DArray{QString(), u"s"_s}));
    EXPECT_EQ(Chart->OutputText[0].Values, (TString1DArray{u"1"_s}));
    // The directory was given without a trailing slash, and the frame adds it.
    EXPECT_EQ(Chart->Properties.OutputDirectory, u"/tmp/out/"_s);
}

TEST_F(Plot2DFramesTest, TextsFollowTheLanguage) {
    ShowCounting6x4();
    // Only the chart is told the language. The texts of the settings frame have to follow through
    // it, as do the lines already shown under the plot.
    Chart->UpdateLanguage(German);
    EXPECT_EQ(Find<QGroupBox>(u"PlotGroupBox"_s)->title(), u"Grafik"_s);
    EXPECT_EQ(Text(u"MaskLabel"_s), u"Maske:"_s);
    EXPECT_EQ(Find<QGroupBox>(u"SettingsGroupBox"_s)->title(), u"Grafikeinstellungen"_s);
    EXPECT_EQ(Find<QPushButton>(u"ClipboardBitBtn"_s)->text(), u"Ablage"_s);
    EXPECT_EQ(Text(u"YToLabel"_s), u"bis"_s);
    EXPECT_EQ(Find<QRadioButton>(u"LAutoRadioButton"_s)->text(), u"auto"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"Maus: LINKS=Zoom | MITTE=Schieben | RECHTS=Maske"_s);
    EXPECT_TRUE(Text(u"ResolutionLabel"_s).startsWith(u"Auflösung: 1 Zelle = "_s));
    Chart->UpdateLanguage(Spanish);
    EXPECT_EQ(Find<QGroupBox>(u"PlotGroupBox"_s)->title(), u"Trazar"_s);
    EXPECT_EQ(Text(u"MaskLabel"_s), u"Máscara:"_s);
    EXPECT_EQ(Find<QPushButton>(u"PrintBitBtn"_s)->text(), u"Imprimir"_s);
    EXPECT_EQ(Text(u"XToLabel"_s), u"a"_s);
    EXPECT_EQ(Text(u"InfoLabel"_s), u"~Mouse: IZQ=Zoom | MED=Shift | DERECHO=Máscara"_s);
}

// A chart without settings frame and without colour-scale column works on its own.
TEST(Plot2DChartAlone, WithoutSettingsFrameOrColourScaleColumn) {
    TPlot2DChartFrame chart;
    chart.DesignFrame(nullptr, frm2DChartNoLegend, u"/tmp"_s);
    chart.resize(500, 400);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_FALSE(chart.findChild<QWidget*>(u"LegendPanel"_s)->isVisible());
    // The mask stays a local array of this test, which here plays the part of the chart's owner.
    // The calls that follow keep the same order as Show in the fixture.
    TBoolean2DArray mask = Empty(6, 4);
    chart.ShowFrame();
    chart.SetDataSize(6, 4);
    chart.SetColorTableType(ColorTableTypeGray1);
    chart.AddCurve({CountingCells(6, 4), u"D0000001.001"_s});
    chart.ApplyMask(mask);
    chart.SetFrameVisible(true);
    chart.CalculateDataMinMaxTrafo();
    chart.ScaleLevelsToFullCurve();
    EXPECT_EQ(chart.LevelMaxTrafo, 23.0);
    EXPECT_EQ(chart.Properties.NumberOfColors, 256);

    // Narrows the view first, so that the double click has something to undo.
    chart.ApplyXYRange(0, 2, 1, 2);
    QCustomPlot* plot = chart.ScreenChartPlot();
    SendMouse(plot, QEvent::MouseButtonDblClick, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(chart.BottomAxisAutomatic());
    EXPECT_EQ(chart.BottomAxisInterval().Max, 5.5);
    EXPECT_EQ(chart.LeftAxisInterval().Min, -0.5);

    TMetafile output;
    chart.GetOutputMetafile(output, OutputDestinationClipboard, GraphFormatEMF, true, true);
    // The colour scale in the output depends on the request alone, not on whether the screen has a
    // column for it.
    EXPECT_TRUE(chart.DrawLegend);
    EXPECT_GT(output.Width(), 300);
    chart.FreeFrame();
}

TEST(ColorScale, PlainBarAndLabelledScale) {
    TMetafile bar;
    DrawColorScaleMetafile(bar, ColorTableOf(ColorTableTypeSmall), 20, 500);
    EXPECT_EQ(bar.Width(), 20);
    EXPECT_EQ(bar.Height(), 500);
    int bands = 0;
    for (const TMetafileRecord& record : bar.Records()) {
        EXPECT_FALSE(std::holds_alternative<TMetafileText>(record));
        // A band may be recorded as a rectangle or as a polygon, and either counts as one. The
        // small table must give exactly 18.
        bands += std::holds_alternative<TMetafileRectangle>(record) ||
                 std::holds_alternative<TMetafilePolygons>(record);
    }
    EXPECT_EQ(bands, 18);
    const QImage picture = bar.ToImage();
    // A band is 500 / 18, about 28 pixels high, so rows 2 and 497 lie well inside the top and
    // bottom bands.
    EXPECT_EQ(RGB(picture.pixelColor(10, 2)), RGB(ColorFromRGB(255, 255, 0))) << "highest on top";
    EXPECT_EQ(RGB(picture.pixelColor(10, 497)), RGB(ColorFromRGB(0, 0, 0)));

    // 256 levels on a bar of 300: labels thinned out so that none overlaps the one above.
    TColorTable table = ColorTableOf(ColorTableTypeRainbow);
    // Gives the levels the limits 1 .. 256, so each label can be told by its number.
    for (std::size_t i = 0; i < table.Values.size(); ++i)
        table.Values[i] = static_cast<double>(i + 1);
    TMetafile scale;
    DrawColorScaleMetafileEx(scale, table, 30, 300 + 4 * 8, 8, -1.0, 256.0, FormatPlotValue);
    std::vector<const TMetafileText*> labels;
    const TMetafileText* top = nullptr;
    const TMetafileText* bottom = nullptr;
    // labels, top and bottom point into this vector, so it is kept in a named variable until the
    // last check.
    const std::vector<TMetafileRecord> records = scale.Records();
    for (const TMetafileRecord& record : records)
        if (const auto* text = std::get_if<TMetafileText>(&record)) {
            // The text 256 occurs twice, as the upper limit over the bar and as the first label
            // beside it. Only the x position tells them apart: the bar is 30 wide and the labels
            // start to its right.
            if (text->Origin.x() < 30)
                (text->Text == u"256"_s ? top : bottom) = text; // the limits over the bar
            else
                labels.push_back(text);
        }
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->Text, u"-1"_s);
    ASSERT_GT(labels.size(), 5u);
    EXPECT_LT(labels.size(), 40u);
    EXPECT_EQ(labels.front()->Text, u"256"_s) << "the top label is always drawn";
    // y grows downwards and the labels come from top to bottom, so each must start at least one
    // line below the one before, with 1 allowed for rounding. The font is measured for the
    // metafile, whose resolution can differ from the screen's.
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i]->Origin.y() - labels[i - 1]->Origin.y(),
                  QFontMetricsF(QFont(), &scale).height() - 1);
    EXPECT_EQ(scale.Height(), 332);
    // 30 / 8 is an integer division and gives 3, so the limit is 39.
    EXPECT_GT(scale.Width(), 30 + 3 * (30 / 8));
}

// Pictures to look at: a 128 x 128 image with its mask in every colour table, linear and
// logarithmic. Written when TOLVANE_SHOTS names a folder.
TEST_F(Plot2DFramesTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Mask = ScatteringMask(128, 128);
    // Indexed by the number of the colour table, so the names must stay in the order of
    // TColorTableType, with one for each table.
    const char* names[] = {"small", "rainbow", "jet", "gray1", "gray2"};
    for (int table = 0; table < ColorTableTypeCount; ++table) {
        for (const TValue2DTrafo trafo : {Value2DX, Value2DLog10X}) {
            Chart->Properties.DataTrafoType = trafo;
            // Show cuts the count to the size of the table, so it is raised again in each round.
            // Otherwise a small table would limit the larger ones after it.
            Chart->Properties.NumberOfColors = 1000;
            Show(ScatteringImage(128, 128), 128, 128, static_cast<TColorTableType>(table));
            Chart->SetTrafoType(trafo);
            QTest::qWait(30);
            const QString name = u"%1/chart2d_%2_%3.png"_s.arg(
                folder, QString::fromLatin1(names[table]), trafo == Value2DX ? u"lin"_s : u"log"_s);
            EXPECT_TRUE(Window->grab().save(name));
        }
    }
    Chart->Properties.DataTrafoType = Value2DX;
    Show(ScatteringImage(128, 128), 128, 128, ColorTableTypeRainbow);
    // Zoomed, with the mouse over a cell and a mask rectangle being drawn, in German.
    Chart->UpdateLanguage(German);
    Chart->EditMaskAllowed = true;
    // The zoom changes what CellPixel returns, so the positions below are worked out afterwards.
    // They lie inside the view of columns 30 .. 80 and rows 40 .. 90.
    Drag(Plot(), Qt::LeftButton, CellPixel(30, 90), CellPixel(80, 40));
    SendMouse(Plot(), QEvent::MouseMove, CellPixel(60, 70), Qt::NoButton, Qt::NoButton);
    SendMouse(Plot(), QEvent::MouseButtonPress, CellPixel(35, 50), Qt::RightButton,
              Qt::RightButton);
    SendMouse(Plot(), QEvent::MouseMove, CellPixel(45, 60), Qt::NoButton, Qt::RightButton);
    QTest::qWait(30);
    // The picture is taken while the right button is still held, because the release removes the
    // rectangle. That release also edits Mask, which is replaced before the next picture.
    EXPECT_TRUE(Window->grab().save(folder + u"/chart2d_zoom_german.png"_s));
    SendMouse(Plot(), QEvent::MouseButtonRelease, CellPixel(45, 60), Qt::RightButton, Qt::NoButton);
    Chart->UpdateLanguage(English);
    Mask = Empty(6, 4);
    Show(CountingCells(6, 4), 6, 4, ColorTableTypeJet);
    Window->resize(700, 500);
    // The resize settles on a timer, so the picture waits for the margins.
    QTest::qWait(100);
    EXPECT_TRUE(Window->grab().save(folder + u"/chart2d_6x4.png"_s));
    Mask = ScatteringMask(128, 128);
    Show(ScatteringImage(128, 128), 128, 128, ColorTableTypeRainbow);
    for (const auto& [destination, name] :
         {std::pair{OutputDestinationPrint, "print"}, std::pair{OutputDestinationSave, "save"}}) {
        TMetafile output;
        Chart->GetOutputMetafile(output, destination, GraphFormatEMF, true, true);
        EXPECT_TRUE(output.ToImage().save(
            u"%1/chart2d_output_%2.png"_s.arg(folder, QString::fromLatin1(name))));
    }
}

} // namespace
