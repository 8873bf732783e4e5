/*
 * Keeps a table of curve values, a screen chart and a set of controls per curve in step with one
 * model. Points, flags and scaling live in Model; a handler changes Model first, then rebuilds the
 * chart series concerned, repaints the table, which reads its texts from Model while painting, and
 * queues a drawing. CurveControls runs parallel to Model.Curves under the same curve number, and
 * table column 0 belongs to FirstCurve(). Hooks around a drawing fit the automatic axes before it
 * and pass ranges and statistics on after it. A design method attaches the optional settings and
 * content frames and resets Properties, so it comes before InitFrame, which empties the frame and
 * lays it out for the curves to come.
 */
#include "output/frmPlot1DChart.h"

#include "output/AxisLabelRoom.h"
#include "output/ExecutionLog.h"
#include "output/Plot1DChartDrawing.h"
#include "output/Plot1DOutputChart.h"
#include "output/TextOutput.h"
#include "output/forPlot1DSettings.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_frmPlot1DChart.h"

#include <QButtonGroup>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <qcustomplot.h>
#include <utility>

using namespace Qt::StringLiterals;

// An entry lists its English, German and Spanish text in this order, and UpdateLanguage picks one
// of them by language. A text added here has to be set there as well, since the controls get their
// wording nowhere else in the frame.
const TPlot1DChartTexts Plot1DChartTexts = {
    .PlotGroupBox = {u"Plot"_s, u"Grafik"_s, u"Trazar"_s},
    .DataFile = {u"Data file:"_s, u"Datenfile:"_s, u"Archivo:"_s},
    .Multiplier = {u"Multiplier:"_s, u"Faktor:"_s, u"Factor:"_s},
    .Offset = {u"Offset:"_s, u"Offset:"_s, u"Offset:"_s},
};

namespace {

// The table: one fixed column, curve columns; the header rows hold the name button, the
// multiplier and offset edits, a separator and the y quantity.
constexpr int FixedColumnWidth = 72;
constexpr int CurveColumnWidth = 88;
constexpr int RowHeight = 22;
constexpr int SeparatorHeight = 2;
constexpr int MultiplierRowTop = RowHeight;
constexpr int OffsetRowTop = 2 * RowHeight;
constexpr int SeparatorTop = 3 * RowHeight;
// Four rows of 22 pixels and the 2 pixel separator make 90. From the top: the name button at 0,
// the multiplier at 22, the offset at 44, the separator at 66 and the y quantity at 68. The corner
// labels use the same offsets, so a changed row height moves both together.
constexpr int HeaderHeight = 4 * RowHeight + SeparatorHeight;

// Markers on the screen and in the glyphs, in pixels.
constexpr double ScreenMarkerSize = 8;
constexpr int GlyphSize = 14;
constexpr double GlyphMarkerSize = 10;
constexpr int LineGlyphSize = 10;
constexpr double ErrorBarWidth = 14;
// Left, top, right and bottom margin in pixels. These are the least margins of the plot area and
// also the base from which afterScreenReplot asks for wider ones, so the room can shrink back to
// them when the labels get shorter.
const QMargins LabelRoom(24, 12, 28, 12);
// Drawings in a row after which the labels stay as they are, even where the layout changed the
// axis again: a chart whose labels cannot settle must not keep redrawing.
constexpr int MaximumLabelRelayouts = 3;

const QColor ExcludedTextColor(255, 255, 0);
const QColor ExcludedCellColor(255, 0, 0);
const QColor MaskedTextColor(255, 255, 255);
const QColor MaskedCellColor(128, 128, 128);

// The fixed rows of the table: the upper rows are covered by the curve controls; the separator
// and the y quantity are drawn here.
class TCurveTableHeader final : public QHeaderView {
public:
    explicit TCurveTableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Hands the base class just the bottom row, so that the section's label lands there and not in
    // the middle of the tall header. With a section 90 pixels high, the controls' background takes
    // 0 to 65, the separator 66 and 67, and the label 68 to 89; the + 1 is needed because bottom()
    // is the last pixel inside the rectangle. In the plain layout the header is one row high, and
    // the upper part is skipped.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QRect nameRow(rect.left(), rect.bottom() - RowHeight + 1, rect.width(), RowHeight);
        if (rect.height() > RowHeight) {
            const QRect controls(rect.left(), rect.top(), rect.width(),
                                 rect.height() - RowHeight - SeparatorHeight);
            painter->fillRect(controls, palette().color(QPalette::Window));
            painter->fillRect(
                QRect(rect.left(), controls.bottom() + 1, rect.width(), SeparatorHeight),
                palette().color(QPalette::Dark));
        }
        QHeaderView::paintSection(painter, nameRow, logicalIndex);
    }
};

// The fixed column: the x of each row, drawn from the curves, so that a table of thousands of
// rows needs no header items.
class TCurveTableRows final : public QHeaderView {
public:
    using TText = std::function<QString(int row)>;

    TCurveTableRows(QWidget* parent, TText text)
        : QHeaderView(Qt::Vertical, parent), Text(std::move(text)) {}

protected:
    // Asks for the text at the moment of painting, so a change of the rows needs a repaint and no
    // update of header items. initStyleOption comes first because it fills in the widget's general
    // state; the fields of this section are then set on top of it.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text = Text(logicalIndex);
        option.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }

private:
    TText Text;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Design and life

TPlot1DChartFrame::TPlot1DChartFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TPlot1DChartFrame>()) {
    ui->setupUi(this);
    QTableWidget* grid = ui->TableStringGrid;
    // Tab leaves the table: moving from cell to cell toggles points, and an edit of the header
    // that is disabled passes the focus on by a Tab.
    grid->setTabKeyNavigation(false);
    // Both headers are replaced before anything is set on them: sizes, resize modes and the
    // connection to sectionResized belong to the header object and would be lost with a header
    // exchanged later.
    grid->setHorizontalHeader(new TCurveTableHeader(grid));
    grid->setVerticalHeader(
        new TCurveTableRows(grid, [this](int row) { return TableRowText(row); }));
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(CurveColumnWidth);
    header->setMinimumSectionSize(8);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setFixedHeight(HeaderHeight);
    QHeaderView* rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(8);
    rows->setDefaultSectionSize(RowHeight);
    rows->setFixedWidth(FixedColumnWidth);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    // Draws a cell straight from Model, as the table holds no items. The rows are shared by the
    // curves, so a curve may have no point in a row; its point index is then undefined and has to
    // be tested before it serves as a subscript. Such a cell, like one with an undefined y, keeps
    // the table's normal colours.
    new TGridCellDrawer(grid, [this](QPainter& painter, int column, int row) {
        const int curve = column + FirstCurve();
        const std::int32_t point = Model.PointIndexAtRow(curve, row);
        QColor text = ui->TableStringGrid->palette().color(QPalette::Text);
        QColor brush = ui->TableStringGrid->palette().color(QPalette::Base);
        if (!IsUndefinedInteger(point) && !IsUndefinedFloat(Model.YOriginalAtRow(curve, row))) {
            const TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
            // Exclusion is tested before the mask, so a point with both flags shows the exclusion
            // colours.
            if (points.DataExcluded[static_cast<std::size_t>(point)]) {
                text = ExcludedTextColor;
                brush = ExcludedCellColor;
            } else if (points.DataMasked[static_cast<std::size_t>(point)]) {
                text = MaskedTextColor;
                brush = MaskedCellColor;
            }
        }
        DrawGridCellText(painter, ui->TableStringGrid, column, row, TableCellText(curve, row), text,
                         brush, 0, 0, 0, 2);
        // The custom drawing replaces the usual focus mark, so the current cell gets its dotted
        // frame here, and just while the table has the keyboard focus. The frame is drawn last, or
        // the cell's background would cover it.
        if (ui->TableStringGrid->hasFocus() && row == ui->TableStringGrid->currentRow() &&
            column == ui->TableStringGrid->currentColumn()) {
            painter.setPen(
                QPen(ui->TableStringGrid->palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(
                ui->TableStringGrid->visualRect(ui->TableStringGrid->model()->index(row, column))
                    .adjusted(1, 1, -2, -2));
        }
    });
    // The signal comes for the mouse and for the arrow keys alike, so moving to a cell by keyboard
    // toggles its point too. A press on the cell that is already current sends no such signal;
    // cellPressed covers that case.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { gridCellSelected(row, column); });
    connect(grid, &QTableWidget::cellPressed, this,
            [this](int row, int column) { gridPressed(row, column); });
    // Both objects are watched because mouse presses arrive at the viewport, while the resize that
    // matters for the corner panel is that of the table itself.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // The curve controls are free widgets over the header, outside the table's own layout. After a
    // scroll or a changed column width they have to be fitted to their columns again, which also
    // hides those whose column has left the view.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeTableControls(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { placeTableControls(); });

    TableCornerPanel = new QWidget(grid);
    TableCornerPanel->setObjectName(u"TableCornerPanel"_s);
    TableCornerPanel->setAutoFillBackground(true);
    // A label starts 4 pixels from the left and is 66 wide, which leaves 2 pixels free at the
    // right of the 72 pixel column. The labels belong to TableCornerPanel and move, hide and die
    // with it.
    const auto cornerLabel = [this](const QString& name, int top) {
        auto* label = new QLabel(TableCornerPanel);
        label->setObjectName(name);
        label->setGeometry(4, top, FixedColumnWidth - 6, RowHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    DataFileLabel = cornerLabel(u"DataFileLabel"_s, 0);
    MultiplierLabel = cornerLabel(u"MultiplierLabel"_s, MultiplierRowTop);
    OffsetLabel = cornerLabel(u"OffsetLabel"_s, OffsetRowTop);
    CornerSeparator = new QFrame(TableCornerPanel);
    CornerSeparator->setObjectName(u"CornerSeparator"_s);
    CornerSeparator->setGeometry(0, SeparatorTop, FixedColumnWidth, SeparatorHeight);
    CornerSeparator->setAutoFillBackground(true);
    CornerSeparator->setBackgroundRole(QPalette::Dark);
    ContentNameXLabel = cornerLabel(u"ContentNameXLabel"_s, SeparatorTop + SeparatorHeight);
    placeCornerPanel();

    // Exclusive, so checking one curve's button releases the former one. SetCurrentCurve relies on
    // this and checks just the new button.
    NameButtonGroup = new QButtonGroup(this);
    NameButtonGroup->setExclusive(true);

    ui->TableChartSplitter->installEventFilter(this);
    // Remembers the share the table was dragged to, and eventFilter lays the panels out by it
    // after a resize. A table of 300 pixels in a splitter of 1200 gives 0.25. A splitter without
    // width is left out, as the division would have no meaning.
    connect(ui->TableChartSplitter, &QSplitter::splitterMoved, this, [this] {
        const int total = ui->TableChartSplitter->width();
        if (total > 0)
            Properties.TableChartRatio = double(ui->TablePanel->width()) / total;
        placeTableControls();
    });

    QCustomPlot* chart = ui->ScreenChart;
    chart->setBackground(QBrush(Qt::white));
    chart->setInteractions(QCP::Interactions());
    chart->setAutoAddPlottableToLegend(false);
    chart->legend->setVisible(false);
    chart->setSelectionRectMode(QCP::srmZoom);
    // The chart leaves out tick labels that would cross its border: room for the last one,
    // widened for longer ones once they are known.
    chart->axisRect()->setMinimumMargins(LabelRoom);
    // After the chart's own zoom, which is connected when the mode is set.
    connect(chart->selectionRect(), &QCPSelectionRect::accepted, this, [this] { chartZoomed(); });
    connect(chart, &QCustomPlot::beforeReplot, this, [this] { beforeScreenReplot(); });
    connect(chart, &QCustomPlot::afterReplot, this, [this] { afterScreenReplot(); });
    connect(chart, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { chartMousePressed(event); });
    connect(chart, &QCustomPlot::mouseRelease, this,
            [this](QMouseEvent* event) { chartMouseReleased(event); });
    connect(chart, &QCustomPlot::mouseDoubleClick, this, [this] { chartDoubleClicked(); });
    connect(chart, &QCustomPlot::mouseMove, this, [this] { chartMouseMoved(); });
    chart->installEventFilter(this);

    OutputChart = std::make_unique<TPlot1DOutputChart>(this);

    // With external settings no form exists, and the button does nothing. The handler reacts to
    // the state and not to a click, which is why SetSettingsButtonDown has to block signals when
    // it merely shows the state.
    connect(ui->SettingsSpeedButton, &QToolButton::toggled, this, [this](bool down) {
        if (!SettingsForm)
            return;
        if (down)
            SettingsForm->show();
        else
            SettingsForm->hide();
    });

    setDefaultProperties();
    SetFrameVisible(false);
}

TPlot1DChartFrame::~TPlot1DChartFrame() {
    // The children outlive this object's own parts: nothing they signal while they are
    // destroyed may reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Puts everything in Properties back to its default except the language, which is carried over the
// assignment. The printer and the directory are filled in afterwards because they depend on the
// machine the program runs on.
void TPlot1DChartFrame::setDefaultProperties() {
    const TLanguage language = Properties.Language;
    Properties = TProperties();
    Properties.Language = language;
    Properties.OutputPrinter = CurrentPrinterIndex();
    Properties.OutputDirectory = WithTrailingPathDelimiter(QDir::homePath());
}

// The shared part of both design methods. A frame may be null, and the code elsewhere tests for
// that before using one. The defaults are set last, so settings written to Properties before the
// design are lost, apart from the language.
void TPlot1DChartFrame::designFrames(TPlot1DSettingsFrame* settings, TPlot1DContentFrame* contentX,
                                     TPlot1DContentFrame* contentY,
                                     TPlot1DChartFrameOption chartOption,
                                     TPlot1DSettingsFrameOption settingsOption) {
    DesignOption = chartOption;
    AssociatedPlotSettingsFrame = settings;
    AssociatedPlotContentXFrame = contentX;
    AssociatedPlotContentYFrame = contentY;
    if (settings)
        settings->DesignFrame(this, contentY, settingsOption);
    if (contentX)
        contentX->DesignFrame(this, frmXAxis);
    if (contentY)
        contentY->DesignFrame(this, frmYAxis);
    setDefaultProperties();
}

void TPlot1DChartFrame::DesignFrameWithExternalSettings(
    TPlot1DSettingsFrame* AAssociatedPlotSettingsFrame,
    TPlot1DContentFrame* AAssociatedPlotContentXFrame,
    TPlot1DContentFrame* AAssociatedPlotContentYFrame, TPlot1DChartFrameOption AChartOption,
    TPlot1DSettingsFrameOption ASettingsOption) {
    designFrames(AAssociatedPlotSettingsFrame, AAssociatedPlotContentXFrame,
                 AAssociatedPlotContentYFrame, AChartOption, ASettingsOption);
    // The external settings frame shows the info line: the chart takes its place.
    ui->InfoInternalStaticText->hide();
    ui->SettingsSpeedButton->hide();
}

void TPlot1DChartFrame::DesignFrameWithInternalSettings(
    TPlot1DChartFrameOption AChartOption, TPlot1DSettingsFrameOption ASettingsOption) {
    // The form is created once and used again by a later design. It has to exist before
    // designFrames is called, since the settings frame and the y content frame are parts of it.
    // There is no x content frame in this arrangement, hence the null.
    if (!SettingsForm)
        SettingsForm = new TPlot1DSettingsForm(this);
    SettingsForm->DesignForm(this);
    designFrames(SettingsForm->SettingsFrame(), nullptr, SettingsForm->ContentYFrame(),
                 AChartOption, ASettingsOption);
    ui->InfoInternalStaticText->show();
    ui->SettingsSpeedButton->show();
}

// Brings the frame to its empty start state. The glyphs are built before curves can ask for them,
// the panels are laid out for the design option, and the attached frames are initialised last,
// when no curve is left that they could show.
void TPlot1DChartFrame::InitFrame() {
    ui->HidePanel->raise();
    buildGlyphs();
    OutputChart->SetLegendFont(font().family());

    {
        // Emptying the table can move its current cell, which would reach gridCellSelected as if
        // the user had chosen a cell. The blocker silences the table's signals, and the flag makes
        // the handler return at once.
        const QSignalBlocker blocker(ui->TableStringGrid);
        SkipStringGridOnSelectCellEvent = true;
        ui->TableStringGrid->setRowCount(0);
        ui->TableStringGrid->setColumnCount(0);
        SkipStringGridOnSelectCellEvent = false;
    }
    const bool plain = DesignOption == frm1DChartPlain;
    ui->TableStringGrid->horizontalHeader()->setFixedHeight(plain ? RowHeight : HeaderHeight);
    for (QWidget* control : std::initializer_list<QWidget*>{DataFileLabel, MultiplierLabel,
                                                            OffsetLabel, CornerSeparator})
        control->setVisible(!plain);
    ContentNameXLabel->move(ContentNameXLabel->x(), plain ? 0 : SeparatorTop + SeparatorHeight);
    placeCornerPanel();
    // The plain layout has no table: the splitter handle and panel are hidden, the ratio becomes 0
    // and the rule of one y per x is switched off, so AddCurve passes false for it to the model.
    // The other layouts keep the ratio they have.
    if (plain) {
        ui->TableChartSplitter->handle(1)->hide();
        ui->TablePanel->hide();
        Properties.TableChartRatio = 0;
        Properties.Only1YPerX = false;
    } else {
        ui->TableChartSplitter->handle(1)->show();
        ui->TablePanel->show();
    }
    layOutPanels(Properties.TableChartRatio);
    RemoveAllCurves();
    if (AssociatedPlotSettingsFrame)
        AssociatedPlotSettingsFrame->InitFrame();
    if (AssociatedPlotContentXFrame)
        AssociatedPlotContentXFrame->InitFrame();
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->InitFrame();
}

// Clears both skip flags, so that the handlers work again whatever state they were left in. The
// controls are placed anew because their geometry depends on the header's width, which may have
// changed since the last placing.
void TPlot1DChartFrame::ShowFrame() {
    SkipStringGridOnSelectCellEvent = false;
    SkipMultiplierOffsetEditsOnExitEvent = false;
    SetAxisStyles();
    placeTableControls();
}

void TPlot1DChartFrame::UpdateLanguage(TLanguage ALanguage) {
    // A value above Spanish is ignored as a whole: Properties and the texts on the controls keep
    // the former language together.
    if (ALanguage > Spanish)
        return;
    Properties.Language = ALanguage;
    ui->PlotGroupBox->setTitle(LanguageTextOf(Plot1DChartTexts.PlotGroupBox, ALanguage));
    DataFileLabel->setText(LanguageTextOf(Plot1DChartTexts.DataFile, ALanguage));
    MultiplierLabel->setText(LanguageTextOf(Plot1DChartTexts.Multiplier, ALanguage));
    OffsetLabel->setText(LanguageTextOf(Plot1DChartTexts.Offset, ALanguage));
    if (AssociatedPlotSettingsFrame)
        AssociatedPlotSettingsFrame->UpdateLanguage();
    if (AssociatedPlotContentXFrame)
        AssociatedPlotContentXFrame->UpdateLanguage();
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->UpdateLanguage();
    if (SettingsForm)
        SettingsForm->UpdateLanguage();
}

// The glyph images go last because AddCurve has given the y content frame pointers to them, and
// its entries must be gone before the images are. A later AddCurve builds them again, as
// buildGlyphs tests for an empty list.
void TPlot1DChartFrame::FreeFrame() {
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->FreeFrame();
    if (AssociatedPlotContentXFrame)
        AssociatedPlotContentXFrame->FreeFrame();
    RemoveAllCurves();
    GlyphImages.clear();
}

// Builds the images once and returns at once while they exist. The list gets its full size before
// anything is drawn, since its elements must not move later: content entries and output legends
// hold pointers to them until FreeFrame clears the list.
void TPlot1DChartFrame::buildGlyphs() {
    if (!GlyphImages.empty())
        return;
    GlyphImages.resize(PointTypeCount);
    for (int type = 0; type < PointTypeCount; ++type) {
        TPointTypeGlyph& glyph = GlyphImages[static_cast<std::size_t>(type)];
        const QColor color = ColorOfPointType(type);
        const QCPScatterStyle marker =
            MarkerOfPointType(type, QPen(Qt::black), QBrush(color), GlyphMarkerSize);
        // Draws the same marker on a pixmap or a metafile. Its centre is at 7 in a glyph of 14
        // pixels, so a marker of size 10 leaves 2 free on every side. The painter ends when the
        // lambda returns, so the drawing is complete before the pixmap is copied into the glyph.
        const auto drawMarker = [&marker](QPaintDevice* device) {
            QCPPainter painter(device);
            painter.setRenderHint(QPainter::Antialiasing);
            marker.applyTo(&painter, QPen(Qt::black));
            marker.drawShape(&painter, GlyphSize / 2.0, GlyphSize / 2.0);
        };
        QPixmap bitmap(GlyphSize, GlyphSize);
        bitmap.fill(Qt::white);
        drawMarker(&bitmap);
        glyph.PointBitmap = bitmap;
        glyph.PointGlyph.SetSize(GlyphSize, GlyphSize);
        drawMarker(&glyph.PointGlyph);
        glyph.LineGlyph.SetSize(LineGlyphSize, LineGlyphSize);
        QPainter painter(&glyph.LineGlyph);
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        // The half pixel keeps the outline inside the glyph. The rectangle runs from 0.5 to 9.5,
        // and a pen of width 1 adds half a unit on either side, which fills exactly 0 to 10.
        painter.drawRect(QRectF(0.5, 0.5, LineGlyphSize - 1, LineGlyphSize - 1));
    }
}

// A type outside the list, or a call before the glyphs are built, yields one shared empty glyph.
// It is static, so callers may keep its address just as they keep that of a real one.
const TPointTypeGlyph& TPlot1DChartFrame::Glyphs(int APointType) const {
    static const TPointTypeGlyph none;
    if (APointType < 0 || static_cast<std::size_t>(APointType) >= GlyphImages.size())
        return none;
    return GlyphImages[static_cast<std::size_t>(APointType)];
}

// ---------------------------------------------------------------------------------------------
// Curves

int TPlot1DChartFrame::AddCurve(const TCurveData& ACurveData) {
    // Model takes the curve first and assigns its number and point type; the content entry, chart
    // series, header controls and table follow from these. The point type is returned so that the
    // caller can mark the curve the same way.
    buildGlyphs();
    const int curve = Model.AddCurve(ACurveData, Properties.Only1YPerX);
    // Number 0 stands for no curve, so nothing was added and the frame stays as it is. The result
    // is then the point type of the last curve present, or 0 when there is none.
    if (curve == 0)
        return Model.LastCurve() >= FirstCurve()
                   ? Model.Curves[static_cast<std::size_t>(Model.LastCurve())].PointType
                   : 0;
    const int pointType = Model.Curves[static_cast<std::size_t>(curve)].PointType;

    // The entry comes before SetPlotTypeAndContent, which asks this frame through curveSelected
    // whether the new curve is to be shown.
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->AddEntry(ACurveData.LegendNameYShort,
                                              &Glyphs(pointType).LineGlyph,
                                              &Glyphs(pointType).PointGlyph, true);
    // The controls have to exist before the table gets its new column. A changed column can lead
    // to placeTableControls, which looks up CurveControls for the curves up to Model.LastCurve(),
    // and that already counts the new one.
    createCurveControls(curve);
    buildTable();
    TableContentNameXText =
        TableContentNameX(TableContentNameXText, curve == FirstCurve(), ACurveData.ContentNameX);
    ContentNameXLabel->setText(TableContentNameXText);
    // A new curve resets the exclusions of all curves to the rule.
    if (Properties.Only1YPerX)
        for (int other = FirstCurve(); other < curve; ++other)
            rebuildCurveSeries(other);
    rebuildCurveSeries(curve);
    // Visibility is settled first, then the new curve becomes current, which raises its series
    // above the others and enables its edits. This calls SetCurrentCurve directly and not through
    // the name button, so the edits of the former curve are not checked on the way.
    SetPlotTypeAndContent();
    SetCurrentCurve(curve);

    SetFrameVisible(true);
    placeTableControls();
    return pointType;
}

void TPlot1DChartFrame::ReservePointType(int APointType) {
    Model.PointTypes.Reserve(APointType);
}

// Creates what the screen shows of one curve, empty at first; rebuildCurveSeries fills in the
// points. The handlers below capture the curve's number and no reference to controls, because the
// resize for a later curve can move the entries in memory.
void TPlot1DChartFrame::createCurveControls(int curve) {
    CurveControls.resize(static_cast<std::size_t>(curve) + 1);
    TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
    const TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
    const int type = points.PointType;
    const QColor color = ColorOfPointType(type);
    QCustomPlot* chart = ui->ScreenChart;

    controls.ScreenLineSeries = chart->addGraph();
    controls.ScreenLineSeries->setPen(QPen(color));
    controls.ScreenLineSeries->setLineStyle(QCPGraph::lsLine);
    controls.ScreenPointSeries = chart->addGraph();
    controls.ScreenPointSeries->setLineStyle(QCPGraph::lsNone);
    controls.ScreenPointSeries->setScatterStyle(
        MarkerOfPointType(type, QPen(Qt::black), QBrush(color), ScreenMarkerSize));
    // Masked and excluded points share this series. Its markers have the curve's colour as outline
    // and a white filling, the reverse of the filled markers with a black outline, so they can be
    // told apart while keeping the shape of their curve.
    controls.ScreenPointMaskedSeries = chart->addGraph();
    controls.ScreenPointMaskedSeries->setLineStyle(QCPGraph::lsNone);
    controls.ScreenPointMaskedSeries->setScatterStyle(
        MarkerOfPointType(type, QPen(color), QBrush(Qt::white), ScreenMarkerSize));
    // An area is a line graph without a pen: the line style is still needed because the filling
    // follows the line, and the brush does the visible work.
    controls.ScreenAreaSeries = chart->addGraph();
    controls.ScreenAreaSeries->setLineStyle(QCPGraph::lsLine);
    controls.ScreenAreaSeries->setPen(Qt::NoPen);
    controls.ScreenAreaSeries->setBrush(QBrush(color));
    controls.ScreenErrorSeries = new QCPErrorBars(chart->xAxis, chart->yAxis);
    // The bars have no positions of their own and take them from the point series, entry by entry.
    // Both must therefore hold the same points in the same order. The gap of one marker size keeps
    // a bar from running through its marker.
    controls.ScreenErrorSeries->setDataPlottable(controls.ScreenPointSeries);
    controls.ScreenErrorSeries->setErrorType(QCPErrorBars::etValueError);
    controls.ScreenErrorSeries->setPen(QPen(color));
    controls.ScreenErrorSeries->setWhiskerWidth(ErrorBarWidth);
    controls.ScreenErrorSeries->setSymbolGap(ScreenMarkerSize);

    QWidget* header = ui->TableStringGrid->horizontalHeader()->viewport();
    controls.NameSpeedButton = new QToolButton(header);
    controls.NameSpeedButton->setObjectName(u"NameSpeedButton%1"_s.arg(curve));
    controls.NameSpeedButton->setCheckable(true);
    controls.NameSpeedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    controls.NameSpeedButton->setIcon(QIcon(Glyphs(type).PointBitmap));
    controls.NameSpeedButton->setIconSize(QSize(GlyphSize, GlyphSize));
    controls.NameSpeedButton->setText(points.LegendNameYShort);
    NameButtonGroup->addButton(controls.NameSpeedButton);
    connect(controls.NameSpeedButton, &QToolButton::clicked, this,
            [this, curve] { nameButtonClicked(curve); });

    const auto makeEdit = [this, header, curve](const QString& name, const QString& text,
                                                bool multiplier) {
        auto* edit = new QLineEdit(text, header);
        edit->setObjectName(name);
        // The callback reports true for a text that may stay, while checkAndApplyEdit returns true
        // for a wrong one, hence the negation. The skip flag covers the moment in which
        // SetCurrentCurve disables the edit that has the focus, which would otherwise be checked a
        // second time.
        BindNumericEdit(edit, InputKindFloat, [this, edit, curve, multiplier] {
            // Edits being disabled while the current curve changes were checked before.
            if (SkipMultiplierOffsetEditsOnExitEvent || !edit->isEnabled())
                return true;
            return !checkAndApplyEdit(curve, multiplier);
        });
        return edit;
    };
    controls.MultiplierEdit =
        makeEdit(u"MultiplierEdit%1"_s.arg(curve), FormatControlValue(points.Multiplier), true);
    controls.OffsetEdit =
        makeEdit(u"OffsetEdit%1"_s.arg(curve), FormatControlValue(points.Offset), false);

    const auto makeUpDown = [this, header, curve](const QString& name, bool multiplier) {
        auto* upDown = new QSpinBox(header);
        upDown->setObjectName(name);
        // The arrows pass on just a direction. The value itself is kept in Model and shown in the
        // edit beside them, so nothing reads the number in the spin box.
        BindUpDown(upDown, [this, curve, multiplier](int direction) {
            upDownStepped(curve, multiplier, direction);
        });
        return upDown;
    };
    controls.MultiplierUpDown = makeUpDown(u"MultiplierUpDown%1"_s.arg(curve), true);
    controls.OffsetUpDown = makeUpDown(u"OffsetUpDown%1"_s.arg(curve), false);
}

// Undoes AddCurve for the whole list. The screen objects go while their numbers still match, then
// Model is emptied, and the table is built last so that it takes its new size of no rows and
// columns from the empty model.
void TPlot1DChartFrame::RemoveAllCurves() {
    QCustomPlot* chart = ui->ScreenChart;
    for (std::size_t curve = static_cast<std::size_t>(FirstCurve()); curve < CurveControls.size();
         ++curve) {
        TCurveControls& controls = CurveControls[curve];
        // The error bars are removed first, as they refer to the point series for their positions.
        for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*>{
                 controls.ScreenErrorSeries, controls.ScreenLineSeries, controls.ScreenPointSeries,
                 controls.ScreenPointMaskedSeries, controls.ScreenAreaSeries})
            if (series)
                chart->removePlottable(series);
        if (controls.NameSpeedButton)
            NameButtonGroup->removeButton(controls.NameSpeedButton);
        delete controls.NameSpeedButton;
        delete controls.MultiplierEdit;
        delete controls.OffsetEdit;
        delete controls.MultiplierUpDown;
        delete controls.OffsetUpDown;
    }
    CurveControls.clear();
    // The unused entries below FirstCurve() stay in the list, so that a curve's number remains its
    // subscript without an offset.
    CurveControls.resize(static_cast<std::size_t>(FirstCurve()));
    OutputChart->Clear();
    Model.RemoveAllCurves();
    CurrentCurveIndex = 0;
    TableContentNameXText.clear();
    ContentNameXLabel->clear();
    buildTable();
    SetFrameVisible(false);
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->RemoveAllEntries();
    replotScreen();
}

// Makes a curve current without checking the edits of the former one; nameButtonClicked does that
// before it calls here. setChecked sends no clicked signal, so the call does not come back through
// the button. A number that is no curve changes nothing and sends no signal.
void TPlot1DChartFrame::SetCurrentCurve(int ACurve) {
    if (!Model.IsCurve(ACurve))
        return;
    CurrentCurveIndex = ACurve;
    CurveControls[static_cast<std::size_t>(ACurve)].NameSpeedButton->setChecked(true);
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        controls.MultiplierEdit->setEnabled(curve == ACurve);
        controls.OffsetEdit->setEnabled(curve == ACurve);
    }
    // Comes after the edits are enabled or disabled, because the arrows are shown just beside an
    // enabled edit.
    placeTableControls();
    addSeriesWithCurveOnTop(ACurve);
    replotScreen();
    emit CurrentCurveChanged();
}

// Sets the drawing order: the curves in ascending order, then the chosen one above them. Within a
// curve the later series of the list cover the earlier ones. chartMouseReleased searches in the
// matching order, so a change here has to be followed there.
void TPlot1DChartFrame::addSeriesWithCurveOnTop(int ACurve) {
    QCPLayer* layer = ui->ScreenChart->layer(u"main"_s);
    const auto raise = [this, layer](int curve) {
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*>{
                 controls.ScreenLineSeries, controls.ScreenPointSeries,
                 controls.ScreenPointMaskedSeries, controls.ScreenAreaSeries,
                 controls.ScreenErrorSeries})
            series->setLayer(layer); // moves it to the top of the layer
    };
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve)
        if (curve != ACurve)
            raise(curve);
    if (Model.IsCurve(ACurve))
        raise(ACurve);
}

void TPlot1DChartFrame::UpdateAllCurves() {
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve)
        rebuildCurveSeries(curve);
    replotScreen();
}

// Turns the points of one curve into chart data. A point whose transformed x or y cannot be shown
// with the axis style is dropped; a masked or excluded one goes to the hollow markers and so
// leaves the line, the area and the error bars. Nothing is drawn here: the callers queue a
// drawing, so that several curves can be rebuilt for one.
void TPlot1DChartFrame::rebuildCurveSeries(int curve) {
    if (!Model.IsCurve(curve))
        return;
    const TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
    const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
    struct TDrawn {
        double X, Y, Minus, Plus;
    };
    std::vector<TDrawn> valid;
    QVector<double> maskedX, maskedY;
    const TProperties& p = Properties;
    const double noBar = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t point = 0; point < points.DataX.size(); ++point) {
        const double x = points.DataX[point];
        const double y = points.DataYScaled[point];
        const double e = points.DataYEScaled[point];
        const double tx = TransformValueX(p.ValueTrafoX, x);
        const double ty = TransformValueY(p.ValueTrafoY, y, x);
        if (!TransformDefined(p.AxisStyleX, tx) || !TransformDefined(p.AxisStyleY, ty))
            continue;
        if (points.DataMasked[point] || points.DataExcluded[point]) {
            maskedX << tx;
            maskedY << ty;
            continue;
        }
        // The bar runs to the transformed ends of y - e and y + e, whichever way the transform
        // turns them; an end outside the transform's domain has no bar on its side.
        double plus = noBar;
        double minus = noBar;
        // An untransformed y of 10 with e of 2 gives ends 12 and 8, so 2 up and 2 down. A
        // transform like 1/y swaps them: y 2 and e 1 give 0.5 with ends 0.33 and 1, so 0.5 up and
        // 0.17 down. Where both ends fall on one side, as with a square around 0, the longer
        // distance is kept and the other side stays without a bar.
        for (const double end :
             {TransformValueY(p.ValueTrafoY, y + e, x), TransformValueY(p.ValueTrafoY, y - e, x)}) {
            if (IsUndefinedFloat(end))
                continue;
            if (end >= ty)
                plus = std::isnan(plus) ? end - ty : std::max(plus, end - ty);
            else
                minus = std::isnan(minus) ? ty - end : std::max(minus, ty - end);
        }
        valid.push_back({tx, ty, minus, plus});
    }
    // The chart keeps a series' points in the order of x; the bars follow the same order.
    std::stable_sort(valid.begin(), valid.end(),
                     [](const TDrawn& a, const TDrawn& b) { return a.X < b.X; });
    QVector<double> keys, values, minus, plus;
    for (const TDrawn& drawn : valid) {
        keys << drawn.X;
        values << drawn.Y;
        minus << drawn.Minus;
        plus << drawn.Plus;
    }
    // The last argument says that the keys are sorted, so the chart keeps this order. A bar finds
    // its point by position in the list, and points of equal x keep the order of the data thanks
    // to the stable sort. The masked points have no bars, so their sorting is left to the chart.
    controls.ScreenLineSeries->setData(keys, values, true);
    controls.ScreenPointSeries->setData(keys, values, true);
    controls.ScreenAreaSeries->setData(keys, values, true);
    controls.ScreenPointMaskedSeries->setData(maskedX, maskedY);
    controls.ScreenErrorSeries->setData(minus, plus);
}

bool TPlot1DChartFrame::curveSelected(int curve) const {
    // Without a y content frame there is no list to choose from, and every curve counts as
    // selected.
    return AssociatedPlotContentYFrame ? AssociatedPlotContentYFrame->EntryIsSelectedForY(curve)
                                       : true;
}

void TPlot1DChartFrame::SetPlotTypeAndContent() {
    // Visibility decides more than the picture: hidden series are left out when automatic axes are
    // fitted, hidden curves are not counted in the statistics, and hidden markers cannot be
    // clicked. Error bars need visible markers in addition to their own option.
    const TPlot1DType type = Properties.PlotType;
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const bool selected = curveSelected(curve);
        const bool points = type == Plot1DTypePoint || type == Plot1DTypeLinePoint;
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        controls.ScreenLineSeries->setVisible(
            selected && (type == Plot1DTypeLine || type == Plot1DTypeLinePoint));
        controls.ScreenPointSeries->setVisible(selected && points);
        controls.ScreenPointMaskedSeries->setVisible(selected && points);
        controls.ScreenAreaSeries->setVisible(selected && type == Plot1DTypeArea);
        controls.ScreenErrorSeries->setVisible(selected && points && Properties.ErrorBars);
    }
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->SetEntryGlyphsForPlotType();
    replotScreen();
}

void TPlot1DChartFrame::SetAxisStyles() {
    // Changes the scales of the axes and nothing in the series. The axis style also decides in
    // rebuildCurveSeries which points can be drawn, so the points chosen for the former style stay
    // until the curves are rebuilt.
    ui->ScreenChart->xAxis->setScaleType(
        Properties.AxisStyleX == AxisLogarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    ui->ScreenChart->yAxis->setScaleType(
        Properties.AxisStyleY == AxisLogarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    replotScreen();
}

void TPlot1DChartFrame::SetOnly1YPerX(bool AValue) {
    Properties.Only1YPerX = AValue;
    // The flags are recomputed in Model before the series are rebuilt, because rebuildCurveSeries
    // sorts the points into filled and hollow markers by them.
    Model.UpdateExclusionOnly1YPerX(AValue);
    repaintGrid();
    UpdateAllCurves();
}

void TPlot1DChartFrame::ApplyAllMultipliersOffsets() {
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        Model.ScaleCurve(curve, Properties.CommonMultiplier, Properties.CommonOffset);
        rebuildCurveSeries(curve);
    }
    repaintGrid();
    replotScreen();
}

void TPlot1DChartFrame::SetLegendNameX(const QString& ALegendName) {
    OutputLegendNameX = ALegendName;
}

void TPlot1DChartFrame::SetLegendNameY(int AExternalCurveNumber, const QString& ANameYLong,
                                       const QString& ANameYShort) {
    // Callers count curves by their external number, which is converted before Model is asked; a
    // number without a curve is ignored. The short name appears on the button and in the drawn
    // output, the long one in the output legend data.
    const int curve = TPlot1DCurves::CurveIndexOfExternal(AExternalCurveNumber);
    if (!Model.IsCurve(curve))
        return;
    TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
    points.LegendNameYLong = ANameYLong;
    points.LegendNameYShort = ANameYShort;
    CurveControls[static_cast<std::size_t>(curve)].NameSpeedButton->setText(ANameYShort);
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->SetEntryNamesY();
}

void TPlot1DChartFrame::SetOutputDirectory(const QString& ADirectory) {
    Properties.OutputDirectory = WithTrailingPathDelimiter(ADirectory);
}

void TPlot1DChartFrame::SetFrameVisible(bool AVisible) {
    ui->HidePanel->setVisible(!AVisible);
    // Raised each time the frame is hidden, since widgets created in the meantime may lie above
    // the panel that has to cover them.
    if (!AVisible)
        ui->HidePanel->raise();
    if (AssociatedPlotSettingsFrame)
        AssociatedPlotSettingsFrame->SetFrameVisible(AVisible);
    if (AssociatedPlotContentXFrame)
        AssociatedPlotContentXFrame->SetFrameVisible(AVisible);
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->SetFrameVisible(AVisible);
}

void TPlot1DChartFrame::GetCurrentCurve(TCurveData& ACurveData) const {
    // The same number as first and last curve limits the result to the current one; GetMergedCurve
    // passes the whole range instead and takes the ID of the last curve. With no curve present,
    // the ID is left as the model's method set it.
    Model.BuildCurveDataFromTable(ACurveData, CurrentCurveIndex, CurrentCurveIndex,
                                  Properties.MaskNegative);
    if (Model.IsCurve(CurrentCurveIndex))
        ACurveData.IDNumber = Model.Curves[static_cast<std::size_t>(CurrentCurveIndex)].IDNumber;
}

void TPlot1DChartFrame::GetMergedCurve(TCurveData& ACurveData) const {
    Model.BuildCurveDataFromTable(ACurveData, FirstCurve(), Model.LastCurve(),
                                  Properties.MaskNegative);
    if (Model.IsCurve(Model.LastCurve()))
        ACurveData.IDNumber = Model.Curves[static_cast<std::size_t>(Model.LastCurve())].IDNumber;
}

TResultCode TPlot1DChartFrame::CheckMask(bool AOnly1YPerX, const TPointFlags& APointsExcluded,
                                         QStringList& AResultTextList,
                                         const QStringList& ACurveNames) {
    return Model.CheckMask(AOnly1YPerX, APointsExcluded, AResultTextList, Properties.Language,
                           ACurveNames);
}

TResultCode TPlot1DChartFrame::ApplyMask(const TFloat1DArray& AIndividualMultipliers,
                                         const TFloat1DArray& AIndividualOffsets,
                                         const TPointFlags& APointsExcluded,
                                         const TPointFlags& APointsMasked) {
    QStringList lines;
    // The four arrays are checked together before anything changes, so a wrong one leaves flags
    // and scaling as they were. After that the flags are set first, and the factors take the same
    // way as typed ones, through the edits. The arrays are indexed by external curve number.
    if (Model.CheckMaskArrays(AIndividualMultipliers, AIndividualOffsets, APointsExcluded,
                              APointsMasked, lines, Properties.Language) != ResultOK) {
        ShowMessageBox(lines.join(u"\r\n"_s), Properties.OutputWindowTitle, OK, Error);
        return ResultNotOK;
    }
    Model.ApplyMaskFlags(APointsExcluded, APointsMasked);
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const auto external = static_cast<std::size_t>(TPlot1DCurves::ExternalOfCurveIndex(curve));
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        // The general conversion with 15 significant digits, read back as if typed; an
        // undefined value fails the check with its message.
        controls.MultiplierEdit->setText(
            QString::number(AIndividualMultipliers[external], 'g', 15));
        std::ignore = checkAndApplyEdit(curve, true); // a failure has shown its message
        controls.OffsetEdit->setText(QString::number(AIndividualOffsets[external], 'g', 15));
        std::ignore = checkAndApplyEdit(curve, false);
    }
    repaintGrid();
    // Each accepted edit has rebuilt its curve already, but one that failed its check has not.
    // This last pass makes sure that the new flags show for those curves too.
    UpdateAllCurves();
    return ResultOK;
}

void TPlot1DChartFrame::GetMask(TFloat1DArray& AIndividualMultipliers,
                                TFloat1DArray& AIndividualOffsets, TPointFlags& APointsExcluded,
                                TPointFlags& APointsMasked) const {
    Model.GetMask(AIndividualMultipliers, AIndividualOffsets, APointsExcluded, APointsMasked);
}

QString TPlot1DChartFrame::GetCurrentCurveLegendNameYShort() const {
    return Model.IsCurve(CurrentCurveIndex)
               ? Model.Curves[static_cast<std::size_t>(CurrentCurveIndex)].LegendNameYShort
               : QString();
}

QString TPlot1DChartFrame::GetFormattedMultiplier(int AExternalCurveNumber) const {
    const int curve = TPlot1DCurves::CurveIndexOfExternal(AExternalCurveNumber);
    if (!Model.IsCurve(curve))
        return QString();
    // The curve's own multiplier and the common one are multiplied, while the offsets are added:
    // own values of 2 and 0.5 with common ones of 3 and 1 show as 6 and 1.5. The edits in the
    // table show just the own values.
    return FormatControlValue(Model.Curves[static_cast<std::size_t>(curve)].Multiplier *
                              Properties.CommonMultiplier);
}

QString TPlot1DChartFrame::GetFormattedOffset(int AExternalCurveNumber) const {
    const int curve = TPlot1DCurves::CurveIndexOfExternal(AExternalCurveNumber);
    if (!Model.IsCurve(curve))
        return QString();
    return FormatControlValue(Model.Curves[static_cast<std::size_t>(curve)].Offset +
                              Properties.CommonOffset);
}

void TPlot1DChartFrame::SetDataPoints(int AExternalCurveNumber, const TCurveData& ACurveData) {
    const int curve = TPlot1DCurves::CurveIndexOfExternal(AExternalCurveNumber);
    if (!Model.SetDataPoints(curve, ACurveData, Properties.Only1YPerX))
        return;
    // The curve keeps its multiplier and offset, so its new points are scaled by them.
    Model.ScaleCurve(curve, Properties.CommonMultiplier, Properties.CommonOffset);
    // New points can bring new x values, so the table is sized again from Model. Under the rule of
    // one y per x they can also change which points of other curves are excluded, and then all
    // series have to be rebuilt, not just this one.
    buildTable();
    if (Properties.Only1YPerX)
        UpdateAllCurves();
    else
        rebuildCurveSeries(curve);
    replotScreen();
}

void TPlot1DChartFrame::RepaintDisplay() {
    update();
    ui->TableStringGrid->viewport()->update();
    replotScreen();
    if (AssociatedPlotSettingsFrame)
        AssociatedPlotSettingsFrame->update();
    if (AssociatedPlotContentYFrame)
        AssociatedPlotContentYFrame->update();
}

// ---------------------------------------------------------------------------------------------
// Table

QString TPlot1DChartFrame::TableCellText(int ACurve, int ARow) const {
    return FormatTableValue(Model.YScaledAtRow(ACurve, ARow));
}

QString TPlot1DChartFrame::TableRowText(int ARow) const {
    return ARow >= 0 && ARow < Model.NumberOfRows()
               ? FormatTableValue(Model.TableX[static_cast<std::size_t>(ARow)])
               : QString();
}

void TPlot1DChartFrame::buildTable() {
    QTableWidget* grid = ui->TableStringGrid;
    {
        // Choosing the first cell here must not toggle its point, so the selection handler is
        // switched off for the while. As that cell is current afterwards, a click on it is handled
        // by gridPressed and not by the change of the current cell.
        SkipStringGridOnSelectCellEvent = true;
        grid->setRowCount(Model.NumberOfRows());
        grid->setColumnCount(Model.NumberOfCurves());
        if (grid->rowCount() > 0 && grid->columnCount() > 0)
            grid->setCurrentCell(0, 0);
        SkipStringGridOnSelectCellEvent = false;
    }
    QStringList names;
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve)
        names << Model.Curves[static_cast<std::size_t>(curve)].ContentNameY;
    grid->setHorizontalHeaderLabels(names);
    repaintGrid();
}

void TPlot1DChartFrame::repaintGrid() {
    ui->TableStringGrid->viewport()->update();
}

void TPlot1DChartFrame::placeCornerPanel() {
    // The frame width moves the panel inside the table's border, and its height follows the
    // header, 22 pixels in the plain layout and 90 otherwise. It has to be placed again after
    // either changes.
    const int frame = ui->TableStringGrid->frameWidth();
    TableCornerPanel->setGeometry(frame, frame, FixedColumnWidth,
                                  ui->TableStringGrid->horizontalHeader()->height());
    TableCornerPanel->raise();
}

void TPlot1DChartFrame::layOutPanels(double ratio) {
    QSplitter* splitter = ui->TableChartSplitter;
    const int total = splitter->width();
    if (DesignOption == frm1DChartPlain) {
        splitter->setSizes({0, total});
        return;
    }
    // A width of 1000 and a ratio of 0.4 give the table 400 and the chart 600. A ratio above 1
    // would make the chart's size negative, which the limit of 0 prevents.
    const int table = static_cast<int>(total * ratio);
    splitter->setSizes({table, std::max(total - table, 0)});
    placeTableControls();
}

// Lays the controls of each curve over its column. They are shown in the layout with table
// controls alone; in the others they exist and are kept hidden, so the rest of the code need not
// tell the layouts apart.
void TPlot1DChartFrame::placeTableControls() {
    QHeaderView* header = ui->TableStringGrid->horizontalHeader();
    const int viewportWidth = header->viewport()->width();
    const bool shown = DesignOption == frm1DChartTableControls;
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        const int column = curve - FirstCurve();
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        // A column scrolled out of view hides its controls.
        const bool visible = shown && left >= 0 && left < viewportWidth;
        controls.NameSpeedButton->setGeometry(left, 0, width, RowHeight);
        controls.NameSpeedButton->setVisible(visible);
        // In a column of 88 pixels the edit gets 70, from 1 to 70, and the arrows the 16 pixels
        // from 72 to 87. The arrows follow the edit's enabled state, so they appear for the
        // current curve alone.
        const int editWidth = static_cast<int>(Round(0.8 * width));
        for (const auto& [edit, upDown, top] :
             {std::tuple{controls.MultiplierEdit, controls.MultiplierUpDown, MultiplierRowTop},
              std::tuple{controls.OffsetEdit, controls.OffsetUpDown, OffsetRowTop}}) {
            edit->setGeometry(left + 1, top + 1, editWidth, RowHeight - 2);
            edit->setVisible(visible);
            const QRect arrows(left + editWidth + 2, top, width - editWidth - 2, RowHeight);
            upDown->setGeometry(arrows);
            upDown->setVisible(visible && edit->isEnabled() &&
                               arrows.right() - 3 < left + width - 1);
        }
    }
}

void TPlot1DChartFrame::gridPressed(int row, int column) {
    // A press on the cell that was current already selects nothing new: it toggles the point
    // back, as a second click on a cell should.
    if (row == PressedOnCurrentRow && column == PressedOnCurrentColumn)
        gridCellSelected(row, column);
    // The remembered cell is good for one press. Without the reset, a later cellPressed could be
    // compared with a cell noted long before.
    PressedOnCurrentRow = -1;
    PressedOnCurrentColumn = -1;
}

void TPlot1DChartFrame::gridCellSelected(int row, int column) {
    // Negative numbers come when the table loses its current cell, for instance while it is
    // emptied.
    if (SkipStringGridOnSelectCellEvent || row < 0 || column < 0)
        return;
    const int curve = column + FirstCurve();
    if (!Model.IsCurve(curve))
        return;
    // A real click is imitated so that nameButtonClicked checks the former curve's edits first. It
    // runs before click() returns, so the comparison below already sees whether the change was
    // accepted.
    if (curve != CurrentCurveIndex)
        CurveControls[static_cast<std::size_t>(curve)].NameSpeedButton->click();
    // A curve that could not become current (its predecessor's edit is wrong) keeps its points.
    if (curve == CurrentCurveIndex)
        togglePointAtRow(curve, row);
}

void TPlot1DChartFrame::togglePointAtRow(int curve, int row) {
    // Under the rule of one y per x, switching one point can switch points of other curves. The
    // model names the curves it has changed, and just these are rebuilt.
    for (const int changed : Model.TogglePointAtRow(curve, row, Properties.Only1YPerX))
        rebuildCurveSeries(changed);
    repaintGrid();
    replotScreen();
}

void TPlot1DChartFrame::scrollGridTo(int curve, int row) {
    QTableWidget* grid = ui->TableStringGrid;
    const QModelIndex index = grid->model()->index(row, curve - FirstCurve());
    if (!index.isValid())
        return;
    // A cell that is wholly visible stays where it is, so clicks on neighbouring markers do not
    // make the table jump. The current cell is not moved, which would toggle a point by itself.
    if (!grid->viewport()->rect().contains(grid->visualRect(index)))
        grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Returns true when the text is wrong, after its message was shown; Model then keeps the former
// value and the arrows are disabled. A good text is stored, written back in the standard format
// and applied to the curve. The text is parsed anew on every call, so code that changes the value
// in Model has to write the edit too, as upDownStepped does.
bool TPlot1DChartFrame::checkAndApplyEdit(int curve, bool multiplier) {
    const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
    QLineEdit* edit = multiplier ? controls.MultiplierEdit : controls.OffsetEdit;
    // A multiplier must be above 0, an offset any number.
    const bool wrong = CheckEditValueDefaultWithMessage(
        edit, nullptr, multiplier ? InputKindFloatPositive : InputKindFloat,
        Properties.OutputWindowTitle, ResultNotFloatNumber, Properties.Language);
    (multiplier ? controls.MultiplierUpDown : controls.OffsetUpDown)->setEnabled(!wrong);
    if (!wrong) {
        TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
        double& value = multiplier ? points.Multiplier : points.Offset;
        value = StrToFloatOrUndefined(edit->text());
        edit->setText(FormatControlValue(value));
        scaleCurve(curve);
    }
    return wrong;
}

void TPlot1DChartFrame::scaleCurve(int curve) {
    // The scaled values have to be in Model before the other steps, because the table and the
    // series both read them from there.
    Model.ScaleCurve(curve, Properties.CommonMultiplier, Properties.CommonOffset);
    repaintGrid();
    rebuildCurveSeries(curve);
    replotScreen();
}

void TPlot1DChartFrame::upDownStepped(int curve, bool multiplier, int direction) {
    // Only the current curve's arrows are shown; a click counts only while the text is right.
    if (curve != CurrentCurveIndex || !Model.IsCurve(curve) || checkAndApplyEdit(curve, multiplier))
        return;
    // The check above has just stored the typed text, so the step starts from what the user sees:
    // a 5 typed without leaving the edit is stepped from 5 and not from the value before it.
    TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
    const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
    double& value = multiplier ? points.Multiplier : points.Offset;
    // A step that would leave the allowed values changes nothing.
    const std::optional<double> stepped =
        multiplier ? StepMultiplier(value, Properties.MultiplierIncrement, direction)
                   : StepOffset(value, Properties.OffsetIncrement, direction);
    if (!stepped)
        return;
    value = *stepped;
    (multiplier ? controls.MultiplierEdit : controls.OffsetEdit)
        ->setText(FormatControlValue(value));
    scaleCurve(curve);
}

// Both edits of the former curve must be right before another curve becomes current. The second is
// not checked when the first is wrong, so the user gets one message at a time. A click on the
// current curve's own button goes the same way and applies its edits.
void TPlot1DChartFrame::nameButtonClicked(int curve) {
    const int current = CurrentCurveIndex;
    const bool wrong = Model.IsCurve(current) &&
                       (checkAndApplyEdit(current, true) || checkAndApplyEdit(current, false));
    if (wrong) {
        // The button group has already moved the check mark to the clicked button, so it is given
        // back to the curve that stays current.
        CurveControls[static_cast<std::size_t>(current)].NameSpeedButton->setChecked(true);
        return;
    }
    SkipMultiplierOffsetEditsOnExitEvent = true;
    SetCurrentCurve(curve);
    SkipMultiplierOffsetEditsOnExitEvent = false;
}

// ---------------------------------------------------------------------------------------------
// Screen chart

QCPAxis* TPlot1DChartFrame::axisOf(TPlot1DAxis axis) const {
    return axis == Plot1DAxisBottom ? ui->ScreenChart->xAxis : ui->ScreenChart->yAxis;
}

bool TPlot1DChartFrame::AxisAutomatic(TPlot1DAxis AAxis) const {
    return AxisAuto[AAxis];
}

void TPlot1DChartFrame::SetAxisAutomatic(TPlot1DAxis AAxis, bool AAutomatic) {
    AxisAuto[AAxis] = AAutomatic;
    // A manual axis keeps its range until one is set; drawing now would put it into the range
    // edits before they are read.
    if (AAutomatic)
        replotScreen();
}

double TPlot1DChartFrame::AxisMinimum(TPlot1DAxis AAxis) const {
    return axisOf(AAxis)->range().lower;
}

double TPlot1DChartFrame::AxisMaximum(TPlot1DAxis AAxis) const {
    return axisOf(AAxis)->range().upper;
}

void TPlot1DChartFrame::SetAxisMinMax(TPlot1DAxis AAxis, double AMinimum, double AMaximum) {
    // The range lasts on a manual axis. An automatic one is fitted to the data again in the next
    // drawing, so it has to be switched to manual first.
    axisOf(AAxis)->setRange(AMinimum, AMaximum);
    replotScreen();
}

QPointF TPlot1DChartFrame::ChartValuesAt(const QPoint& AChartPosition) const {
    // The results are in the units of the axes, that is transformed values where a transform is
    // set, and not the x and y in the table.
    return QPointF(ui->ScreenChart->xAxis->pixelToCoord(AChartPosition.x()),
                   ui->ScreenChart->yAxis->pixelToCoord(AChartPosition.y()));
}

QWidget* TPlot1DChartFrame::ScreenChartWidget() const {
    return ui->ScreenChart;
}

void TPlot1DChartFrame::SetInfoInternalText(const QString& AText, Qt::Alignment AAlignment) {
    ui->InfoInternalStaticText->setText(AText);
    ui->InfoInternalStaticText->setAlignment(AAlignment);
}

void TPlot1DChartFrame::SetSettingsButtonDown(bool ADown) {
    // The button shall show the form's state. Without the blocker its toggled handler would show
    // or hide the form in return.
    const QSignalBlocker blocker(ui->SettingsSpeedButton);
    ui->SettingsSpeedButton->setChecked(ADown);
}

// Drawing waits for the window's next turn, so that a series of changes draws once.
void TPlot1DChartFrame::replotScreen() {
    ui->ScreenChart->replot(QCustomPlot::rpQueuedReplot);
}

// Runs at the start of a drawing, so the ranges set here are the ones drawn. A manual axis keeps
// its range, and so does an automatic one when no visible series has a value for it. On a
// logarithmic axis just the positive values are asked for, as others have no place there.
void TPlot1DChartFrame::beforeScreenReplot() {
    for (const TPlot1DAxis axis : {Plot1DAxisBottom, Plot1DAxisLeft}) {
        QCPAxis* chartAxis = axisOf(axis);
        if (AxisAuto[axis]) {
            bool found = false;
            const QCP::SignDomain domain =
                chartAxis->scaleType() == QCPAxis::stLogarithmic ? QCP::sdPositive : QCP::sdBoth;
            QCPRange range;
            for (int index = 0; index < ui->ScreenChart->plottableCount(); ++index) {
                const QCPAbstractPlottable* series = ui->ScreenChart->plottable(index);
                if (!series->visible())
                    continue;
                bool seriesFound = false;
                const QCPRange seriesRange = axis == Plot1DAxisBottom
                                                 ? series->getKeyRange(seriesFound, domain)
                                                 : series->getValueRange(seriesFound, domain);
                if (!seriesFound)
                    continue;
                if (found)
                    range.expand(seriesRange);
                else
                    range = seriesRange;
                found = true;
            }
            if (found) {
                // A range without width cannot be drawn. On a linear axis a single 50 becomes 45
                // to 55 and a single 0 becomes -1 to 1; on a logarithmic axis 10 becomes 5 to 20,
                // which puts it in the middle there.
                if (range.size() == 0) {
                    // A single value: a range around it.
                    const double half = range.lower == 0 ? 1 : std::fabs(range.lower) * 0.1;
                    range = domain == QCP::sdPositive
                                ? QCPRange(range.lower / 2, range.lower * 2)
                                : QCPRange(range.lower - half, range.lower + half);
                }
                chartAxis->setRange(range);
                // The 5 percent are shared by both ends: 0 to 100 becomes -2.5 to 102.5.
                chartAxis->scaleRange(1.05); // markers at the ends stay whole
            }
        }
        // Done for manual axes too, and after the range is final, since the spacing of the labels
        // depends on it.
        ApplyLabelSteps(chartAxis);
    }
}

void TPlot1DChartFrame::afterScreenReplot() {
    // The labels were spaced for the axes' length before the layout; where the layout changed it
    // (labels of another width beside the plot), they are spaced again in the next drawing.
    // The chart leaves out a tick label that would cross its border: the margins beside the
    // bottom axis make room for the labels of its limits. A drawing asked for by anything else
    // starts the count again.
    QCustomPlot* chart = ui->ScreenChart;
    // Takes the flag and clears it in one step. It is set when this method has queued the drawing
    // itself; the count then goes on. Otherwise a new series begins at 0 and can queue three more
    // drawings before the layout is accepted as it is.
    if (!std::exchange(LabelRelayoutQueued, false))
        LabelRelayouts = 0;
    const QMargins room = LimitLabelRoom(chart->xAxis, LabelRoom);
    const bool roomChanged = chart->axisRect()->minimumMargins() != room;
    if (roomChanged)
        chart->axisRect()->setMinimumMargins(room);
    if ((roomChanged || TicksOutOfDate(chart->xAxis) || TicksOutOfDate(chart->yAxis)) &&
        LabelRelayouts < MaximumLabelRelayouts) {
        ++LabelRelayouts;
        LabelRelayoutQueued = true;
        replotScreen();
    }
    // Waits until the drawing is done, because the ranges of automatic axes are settled in it. The
    // settings frame gets the ranges before UpdateInfo is called, and the statistics are ready by
    // then.
    computeStatistics();
    if (AssociatedPlotSettingsFrame) {
        AssociatedPlotSettingsFrame->SetXYEdits(
            AxisMinimum(Plot1DAxisBottom), AxisMaximum(Plot1DAxisBottom),
            AxisMinimum(Plot1DAxisLeft), AxisMaximum(Plot1DAxisLeft));
        AssociatedPlotSettingsFrame->UpdateInfo();
    }
}

// Counts from zero after each drawing. A curve counts as visible when its line, markers or area
// are shown, and its masked and excluded points are counted like the others. A point that cannot
// be drawn is invalid and is not tested against the limits as well.
void TPlot1DChartFrame::computeStatistics() {
    PlotStatistics = TPlotStatistics();
    const QCPRange xRange = ui->ScreenChart->xAxis->range();
    const QCPRange yRange = ui->ScreenChart->yAxis->range();
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        if (!controls.ScreenLineSeries->visible() && !controls.ScreenPointSeries->visible() &&
            !controls.ScreenAreaSeries->visible())
            continue;
        ++PlotStatistics.CurvesVisible;
        const TCurvePoints& points = Model.Curves[static_cast<std::size_t>(curve)];
        for (std::size_t point = 0; point < points.DataX.size(); ++point) {
            ++PlotStatistics.PointsTotal;
            const double x = points.DataX[point];
            const double tx = TransformValueX(Properties.ValueTrafoX, x);
            const double ty = TransformValueY(Properties.ValueTrafoY, points.DataYScaled[point], x);
            if (!TransformDefined(Properties.AxisStyleX, tx) ||
                !TransformDefined(Properties.AxisStyleY, ty))
                ++PlotStatistics.PointsInvalid;
            else if ((!AxisAuto[Plot1DAxisBottom] && !xRange.contains(tx)) ||
                     (!AxisAuto[Plot1DAxisLeft] && !yRange.contains(ty)))
                ++PlotStatistics.PointsOutOfLimits;
        }
    }
}

void TPlot1DChartFrame::chartMousePressed(QMouseEvent* event) {
    ChartPressPosition = event->pos();
}

void TPlot1DChartFrame::chartMouseReleased(QMouseEvent* event) {
    // A movement of 3 pixels or more since the press belongs to a zoom rectangle and not to a
    // click on a marker. Horizontal and vertical distance are added for this.
    if (event->button() != Qt::LeftButton ||
        (event->pos() - ChartPressPosition).manhattanLength() >= 3)
        return;
    // The marker under the mouse, the uppermost one first: the current curve, then the curves
    // from the last down.
    std::vector<int> order;
    if (Model.IsCurve(CurrentCurveIndex))
        order.push_back(CurrentCurveIndex);
    for (int curve = Model.LastCurve(); curve >= FirstCurve(); --curve)
        if (curve != CurrentCurveIndex)
            order.push_back(curve);
    const QPointF mouse = event->position();
    // Half a marker of 8 pixels plus 3 gives a reach of 7 pixels around a marker's centre.
    const double tolerance = ScreenMarkerSize / 2 + 3;
    int hitCurve = 0;
    QPointF hit;
    double best = tolerance;
    for (const int curve : order) {
        const TCurveControls& controls = CurveControls[static_cast<std::size_t>(curve)];
        for (const QCPGraph* series :
             {controls.ScreenPointSeries, controls.ScreenPointMaskedSeries}) {
            if (!series->visible())
                continue;
            for (auto data = series->data()->constBegin(); data != series->data()->constEnd();
                 ++data) {
                const QPointF pixel = series->coordsToPixels(data->key, data->value);
                const double distance = std::hypot(pixel.x() - mouse.x(), pixel.y() - mouse.y());
                // The nearest marker wins. At equal distance the one found first stays, which is
                // the upper one in the drawing order, so a click on stacked markers meets the one
                // that is seen.
                if (distance < best) {
                    best = distance;
                    hitCurve = curve;
                    hit = QPointF(data->key, data->value);
                }
            }
        }
    }
    if (hitCurve == 0)
        return;
    if (hitCurve != CurrentCurveIndex)
        CurveControls[static_cast<std::size_t>(hitCurve)].NameSpeedButton->click();
    // The click on the name button is refused while an edit of the former curve is wrong, and then
    // the point is left alone.
    if (hitCurve != CurrentCurveIndex)
        return;
    // The row whose transformed values are the marker's.
    for (int row = 0; row < Model.NumberOfRows(); ++row) {
        // The chart's data do not know their rows, so the row is found by its values. Comparing
        // for exact equality works because rebuildCurveSeries computed them with the same
        // functions. If two rows have the same position, the first one is toggled.
        const double x = Model.XAtRow(hitCurve, row);
        if (TransformValueX(Properties.ValueTrafoX, x) == hit.x() &&
            TransformValueY(Properties.ValueTrafoY, Model.YScaledAtRow(hitCurve, row), x) ==
                hit.y()) {
            scrollGridTo(hitCurve, row);
            togglePointAtRow(hitCurve, row);
            return;
        }
    }
}

void TPlot1DChartFrame::chartDoubleClicked() {
    if (AssociatedPlotSettingsFrame) {
        AssociatedPlotSettingsFrame->SetXYAxesToAuto();
    } else {
        AxisAuto = {true, true};
        replotScreen();
    }
}

void TPlot1DChartFrame::chartZoomed() {
    // The zoomed ranges go into the range edits first, as the switch to manual applies them.
    if (AssociatedPlotSettingsFrame) {
        AssociatedPlotSettingsFrame->SetXYEdits(
            AxisMinimum(Plot1DAxisBottom), AxisMaximum(Plot1DAxisBottom),
            AxisMinimum(Plot1DAxisLeft), AxisMaximum(Plot1DAxisLeft));
        AssociatedPlotSettingsFrame->SetXYAxesToManual();
    }
    // Both axes must be manual before the next drawing, or beforeScreenReplot would fit them to
    // the data again and the zoom would be lost.
    AxisAuto = {false, false};
    replotScreen();
}

void TPlot1DChartFrame::chartMouseMoved() {
    if (AssociatedPlotSettingsFrame)
        AssociatedPlotSettingsFrame->UpdateInfo();
}

bool TPlot1DChartFrame::eventFilter(QObject* watched, QEvent* event) {
    QTableWidget* grid = ui->TableStringGrid;
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Noted before the table handles the press, while the old cell is still current. With row
        // 3 current, a click on row 5 notes 3, the change of cell toggles the point, and
        // gridPressed finds 5 unequal to 3. A second click notes 5, changes no cell, and
        // gridPressed toggles the point back.
        PressedOnCurrentRow = grid->currentRow();
        PressedOnCurrentColumn = grid->currentColumn();
    } else if (watched == ui->TableChartSplitter && event->type() == QEvent::Resize) {
        // The first resize in the process may come before any owner has set its ratio.
        layOutPanels(FirstResizeDone ? Properties.TableChartRatio : 0.5);
        FirstResizeDone = true;
    } else if (watched == grid && event->type() == QEvent::Resize) {
        placeCornerPanel();
        placeTableControls();
    } else if (watched == ui->ScreenChart && event->type() == QEvent::Leave) {
        if (AssociatedPlotSettingsFrame)
            AssociatedPlotSettingsFrame->UpdateInfo();
    }
    // The filter just listens: the events go on to their widgets, which still have to handle
    // presses and resizes themselves.
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Output

void TPlot1DChartFrame::GetOutputMetafile(TMetafile& AMetafile, TOutputDestination ADestination,
                                          TGraphFormat AFormat, TGraphOrientation AOrientation,
                                          bool ALegend) {
    // The drawing is the same for both file formats; the format is chosen when it is saved.
    (void)AFormat;
    // Drawn at once and not queued, so that the hooks have fitted the automatic axes before the
    // ranges are read.
    ui->ScreenChart->replot(); // the output takes the screen's ranges as drawn now
    std::vector<TPlot1DDrawnCurve> curves;
    std::optional<std::size_t> current;
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const TCurveControls& screen = CurveControls[static_cast<std::size_t>(curve)];
        // The current curve is passed as a position in the list built here, which starts at 0, and
        // not as its curve number. It stays empty when no curve is current. Hidden curves are
        // passed too, with their hidden series.
        if (curve == CurrentCurveIndex)
            current = curves.size();
        curves.push_back({Model.Curves[static_cast<std::size_t>(curve)].LegendNameYShort,
                          screen.ScreenLineSeries, screen.ScreenPointSeries,
                          screen.ScreenPointMaskedSeries, screen.ScreenAreaSeries,
                          screen.ScreenErrorSeries});
    }
    TPlot1DOutputOptions options;
    options.Destination = ADestination;
    options.Orientation = AOrientation;
    options.Legend = ALegend;
    options.LinesInLegend = Properties.PlotType != Plot1DTypeLinePoint;
    options.LegendNameX = OutputLegendNameX;
    options.FontFamily = font().family();
    OutputChart->Render(AMetafile, curves, current, *ui->ScreenChart, options);
}

void TPlot1DChartFrame::GetOutputLegendData(TLegendData& ALegendDataY) const {
    // The list has the size of Model.Curves, so an entry has the number of its curve and those
    // below FirstCurve() stay empty. The glyphs are passed as pointers into the frame's images and
    // hold until FreeFrame. Lines with points use the marker glyph, as pure points do.
    ALegendDataY.assign(Model.Curves.size(), TLegendDataEntry());
    const bool points =
        Properties.PlotType == Plot1DTypePoint || Properties.PlotType == Plot1DTypeLinePoint;
    for (int curve = FirstCurve(); curve <= Model.LastCurve(); ++curve) {
        const TCurvePoints& data = Model.Curves[static_cast<std::size_t>(curve)];
        TLegendDataEntry& entry = ALegendDataY[static_cast<std::size_t>(curve)];
        entry.LegendTextLong = data.LegendNameYLong;
        entry.LegendTextShort = data.LegendNameYShort;
        const TPointTypeGlyph& glyph = Glyphs(data.PointType);
        entry.LegendGlyph = points ? &glyph.PointGlyph : &glyph.LineGlyph;
    }
}
