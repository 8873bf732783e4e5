/*
 * Turns the layout of a QCustomPlot chart into pixel lengths along one axis, choosing width or
 * height by the axis's orientation. One length is predicted from the margins of the last layout,
 * the other read from the finished layout; the room of a label comes from the tick label font.
 */
#include "output/AxisLabelRoom.h"

#include <QFontMetricsF>
#include <QMargins>
#include <QRect>
#include <QString>
#include <qcustomplot.h>

namespace {

bool Horizontal(const QCPAxis* axis) {
    return axis->orientation() == Qt::Horizontal;
}

} // namespace

double AxisPixelsAhead(const QCPAxis* axis) {
    const QCustomPlot* chart = axis->parentPlot();
    const QRect view = chart->viewport();
    const QMargins margins = chart->plotLayout()->margins();
    const QMargins labels = axis->axisRect()->margins();
    return Horizontal(axis)
               ? view.width() - margins.left() - margins.right() - labels.left() - labels.right()
               : view.height() - margins.top() - margins.bottom() - labels.top() - labels.bottom();
}

int AxisPixelsLaidOut(const QCPAxis* axis) {
    const QRect area = axis->axisRect()->rect();
    return Horizontal(axis) ? area.width() : area.height();
}

bool TicksOutOfDate(const QCPAxis* axis) {
    const auto* ticker = dynamic_cast<const TAxisSpacedTicks*>(axis->ticker().data());
    // An exact comparison works for a length from AxisPixelsAhead, which is whole because it is
    // computed from integers. A ticker of another class counts as up to date.
    return ticker != nullptr && ticker->SpacedForOtherPixels(AxisPixelsLaidOut(axis));
}

double TickLabelExtent(const QCPAxis* axis, const QString& label) {
    const QFontMetricsF metrics(axis->tickLabelFont());
    return Horizontal(axis) ? metrics.horizontalAdvance(label) : metrics.height();
}

double TickLabelRoom(const QCPAxis* axis, const QString& label) {
    // With a font 16 pixels high the gap is 8, so a label on a vertical axis takes 24 whatever its
    // text.
    return TickLabelExtent(axis, label) + 0.5 * QFontMetricsF(axis->tickLabelFont()).height();
}
