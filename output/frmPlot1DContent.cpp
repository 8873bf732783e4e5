/*
 * Builds a scrolling list by hand: each entry is a row of child widgets placed at absolute
 * positions in a panel that grows with the list. DesignFrame has to come before the first
 * AddEntry, because the option it stores decides which widgets a row gets and whether a click on a
 * name counts. The entry vector starts with empty placeholders, so an index here is also the curve
 * index of the chart. The list draws no curves: clicks go to the associated chart, which the list
 * does not own and which may be absent, and the chart or the owner reads the marks back.
 */
#include "output/frmPlot1DContent.h"

#include "output/frmPlot1DChart.h"
#include "ui_frmPlot1DContent.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

const TPlot1DContentTexts Plot1DContentTexts = {
    .XAxis = {u"X - Axis"_s, u"X - Achse"_s, u"Eje - X"_s},
    .YAxis = {u"Y - Axis"_s, u"Y - Achse"_s, u"Eje - Y"_s},
};

namespace {

// With n entries the last top is -14 + 16n and the panel is 4 + 16n high: the first entry lies at
// 2 in a panel of 20, the second at 18 in one of 36. That leaves 2 pixels free above the first and
// below the last, so these values must change together.
constexpr int EntryStep = 16;
constexpr int EmptyLastPosY = -14;
constexpr int EmptyPanelHeight = 4;
constexpr int ControlSize = 16;

} // namespace

TPlot1DContentFrame::TPlot1DContentFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TPlot1DContentFrame>()) {
    ui->setupUi(this);
    // The list follows the scroll bar's thumb while it is dragged.
    ui->ContentScrollBox->verticalScrollBar()->setTracking(true);
    // The viewport's resize events reach eventFilter through this, which is how the names keep up
    // with the list's width.
    ui->ContentScrollBox->viewport()->installEventFilter(this);
    // Placeholders without widgets fill the indexes below the first curve. Code that walks the
    // whole vector therefore has to expect null pointers.
    Entries.resize(Plot1DFirstCurve);
}

TPlot1DContentFrame::~TPlot1DContentFrame() = default;

void TPlot1DContentFrame::DesignFrame(TPlot1DChartFrame* AAssociatedPlotChartFrame,
                                      TPlot1DContentFrameOption AOption) {
    AssociatedPlotChartFrame = AAssociatedPlotChartFrame;
    DesignOption = AOption;
}

void TPlot1DContentFrame::InitFrame() {
    RemoveAllEntries();
    SetFrameVisible(false);
}

void TPlot1DContentFrame::FreeFrame() {
    RemoveAllEntries();
}

void TPlot1DContentFrame::SetFrameVisible(bool AVisible) {
    ui->ContentScrollBox->setVisible(AVisible);
}

int TPlot1DContentFrame::firstEntry() const {
    return Plot1DFirstCurve;
}

// The row is placed one step below LastEntryTop and the panel grows by the same step, so both are
// changed together and only RemoveAllEntries takes them back.
void TPlot1DContentFrame::AddEntry(const QString& AName, const TMetafile* ALineGlyph,
                                   const TMetafile* APointGlyph, bool ASetMarked) {
    QWidget* panel = ui->ContentPanel;
    // Taken before the vector grows, so it is the index of the new entry. The radio button's
    // handler captures this number and not the entry's address, which a later emplace_back may
    // move.
    const int index = EntryCount();
    Entries.emplace_back();
    TEntry& entry = Entries.back();
    LastEntryTop += EntryStep;
    panel->resize(ui->ContentScrollBox->viewport()->width(), panel->height() + EntryStep);
    const int width = panel->width();

    entry.EntryLabel = new QLabel(AName, panel);
    entry.EntryLabel->setObjectName(u"EntryLabel%1"_s.arg(index));
    entry.EntryLabel->installEventFilter(this);
    if (DesignOption == frmXAxis) {
        entry.EntryLabel->setGeometry(20, LastEntryTop, width - 20, ControlSize);
        entry.EntryRadioButton = new QRadioButton(panel);
        entry.EntryRadioButton->setObjectName(u"EntryRadioButton%1"_s.arg(index));
        entry.EntryRadioButton->setGeometry(4, LastEntryTop, ControlSize, ControlSize);
        // Checking the button here only sets the mark: SelectedEntryX stays as it is until a
        // click. The buttons share the panel as parent, so Qt keeps at most one of them checked.
        entry.EntryRadioButton->setChecked(ASetMarked);
        connect(entry.EntryRadioButton, &QRadioButton::clicked, this,
                [this, index] { radioButtonClicked(index); });
        entry.EntryRadioButton->show();
    } else {
        // The list keeps its own copies, so the caller's drawings may go away afterwards. A null
        // glyph leaves the pointer empty and showGlyph then shows a blank image.
        if (ALineGlyph)
            entry.EntryLineGlyph = std::make_unique<TMetafile>(*ALineGlyph);
        if (APointGlyph)
            entry.EntryPointGlyph = std::make_unique<TMetafile>(*APointGlyph);
        entry.EntryLabel->setGeometry(40, LastEntryTop, width - 40, ControlSize);
        entry.EntryImage = new QLabel(panel);
        entry.EntryImage->setObjectName(u"EntryImage%1"_s.arg(index));
        entry.EntryImage->setGeometry(20, LastEntryTop, ControlSize, ControlSize);
        entry.EntryImage->setAlignment(Qt::AlignCenter);
        entry.EntryImage->installEventFilter(this);
        // Needs the image label and the glyph copies made above.
        showGlyph(entry);
        entry.EntryImage->show();
        entry.EntryCheckBox = new QCheckBox(panel);
        entry.EntryCheckBox->setObjectName(u"EntryCheckBox%1"_s.arg(index));
        entry.EntryCheckBox->setGeometry(4, LastEntryTop, ControlSize, ControlSize);
        entry.EntryCheckBox->setChecked(ASetMarked);
        // The handler passes no index; the state of a box is read through EntryIsSelectedForY.
        connect(entry.EntryCheckBox, &QCheckBox::clicked, this, [this] {
            if (AssociatedPlotChartFrame)
                AssociatedPlotChartFrame->SetPlotTypeAndContent();
        });
        entry.EntryCheckBox->show();
    }
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    entry.EntryLabel->show();
    ui->ContentScrollBox->ensureVisible(0, panel->height(), 0, 0);
    QScrollBar* bar = ui->ContentScrollBox->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// The panel is the Qt parent of these widgets and would keep them until its own end, so they are
// deleted one by one; deleting the null pointers of the other list kind or of a placeholder does
// nothing. Deletion is immediate, so this must not run inside a signal of one of these widgets.
void TPlot1DContentFrame::RemoveAllEntries() {
    for (TEntry& entry : Entries) {
        delete entry.EntryLabel;
        delete entry.EntryImage;
        delete entry.EntryRadioButton;
        delete entry.EntryCheckBox;
    }
    Entries.clear();
    // Restores the placeholders, so that the next entry gets the first curve's index again.
    Entries.resize(static_cast<std::size_t>(firstEntry()));
    LastEntryTop = EmptyLastPosY;
    ui->ContentPanel->resize(ui->ContentScrollBox->viewport()->width(), EmptyPanelHeight);
}

// Entries beyond the end of the chart's curves keep their old name.
void TPlot1DContentFrame::SetEntryNamesY() {
    if (!AssociatedPlotChartFrame)
        return;
    const std::vector<TCurvePoints>& curves = AssociatedPlotChartFrame->Curves();
    for (int index = firstEntry(); index < EntryCount(); ++index)
        if (static_cast<std::size_t>(index) < curves.size())
            Entries[static_cast<std::size_t>(index)].EntryLabel->setText(
                curves[static_cast<std::size_t>(index)].LegendNameYShort);
}

void TPlot1DContentFrame::SetEntryGlyphsForPlotType() {
    for (int index = firstEntry(); index < EntryCount(); ++index)
        showGlyph(Entries[static_cast<std::size_t>(index)]);
}

void TPlot1DContentFrame::showGlyph(const TEntry& entry) {
    if (!entry.EntryImage)
        return;
    // Without a chart the marker is chosen, as for a point plot.
    const TPlot1DType plotType =
        AssociatedPlotChartFrame ? AssociatedPlotChartFrame->Properties.PlotType : Plot1DTypePoint;
    const bool points = plotType == Plot1DTypePoint || plotType == Plot1DTypeLinePoint;
    const TMetafile* glyph = points ? entry.EntryPointGlyph.get() : entry.EntryLineGlyph.get();
    QPixmap pixmap(ControlSize, ControlSize);
    // A new pixmap has undefined content, so it is cleared even when no glyph follows.
    pixmap.fill(Qt::transparent);
    if (glyph) {
        // The painter ends with this block, before the pixmap is handed to the label. The offsets
        // centre the drawing: a glyph 10 wide starts at (16 - 10) / 2 = 3.
        QPainter painter(&pixmap);
        glyph->Draw(painter, QPointF((ControlSize - glyph->Width()) / 2.0,
                                     (ControlSize - glyph->Height()) / 2.0));
    }
    entry.EntryImage->setPixmap(pixmap);
}

bool TPlot1DContentFrame::EntryIsSelectedForY(int AEntryNumber) const {
    if (AEntryNumber < firstEntry() || AEntryNumber >= EntryCount())
        return false;
    // Entries of an X list have no check box and so count as not selected.
    const QCheckBox* box = Entries[static_cast<std::size_t>(AEntryNumber)].EntryCheckBox;
    return box && box->isChecked();
}

void TPlot1DContentFrame::UpdateLanguage() {
    const TLanguage language =
        AssociatedPlotChartFrame ? AssociatedPlotChartFrame->Properties.Language : English;
    ui->ContentGroupBox->setTitle(LanguageTextOf(
        DesignOption == frmXAxis ? Plot1DContentTexts.XAxis : Plot1DContentTexts.YAxis, language));
}

void TPlot1DContentFrame::radioButtonClicked(int entry) {
    // The selection and the chart's x name are set before the signal, so its receivers already
    // find the new choice.
    SelectedEntryX = entry;
    if (AssociatedPlotChartFrame)
        AssociatedPlotChartFrame->SetLegendNameX(
            Entries[static_cast<std::size_t>(entry)].EntryLabel->text());
    emit EntryRadioButtonClicked();
}

void TPlot1DContentFrame::fitWidths() {
    QWidget* panel = ui->ContentPanel;
    panel->resize(ui->ContentScrollBox->viewport()->width(), panel->height());
    // Names keep their left edge and take the rest of the width: at x = 40 in a panel of 200 a
    // name becomes 160 wide. Placeholders have no label.
    for (const TEntry& entry : Entries)
        if (entry.EntryLabel)
            entry.EntryLabel->resize(panel->width() - entry.EntryLabel->x(),
                                     entry.EntryLabel->height());
}

bool TPlot1DContentFrame::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed; the event still goes on to the viewport.
    if (watched == ui->ContentScrollBox->viewport() && event->type() == QEvent::Resize)
        fitWidths();
    // Only Y lists react to clicks on names and images. The release is consumed once an entry
    // matches; a release elsewhere goes on as usual.
    if (DesignOption == frmYAxis && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && AssociatedPlotChartFrame)
        for (int index = firstEntry(); index < EntryCount(); ++index) {
            const TEntry& entry = Entries[static_cast<std::size_t>(index)];
            if (watched == entry.EntryLabel || watched == entry.EntryImage) {
                AssociatedPlotChartFrame->SetCurrentCurve(index);
                return true;
            }
        }
    return QFrame::eventFilter(watched, event);
}
