#pragma once

// How the charts of a 1-D chart frame draw, the screen chart and the hidden output chart alike:
// the marker and colour of each point type, and the steps and labels of the axis ticks.

#include <QColor>
#include <QMargins>
#include <optional>
#include <utility>

class QBrush;
class QCPAxis;
class QCPScatterStyle;
class QPen;

// The colour of a point type, by its colour number.
QColor ColorOfPointType(int pointType);
// The marker of a point type, by its marker style number, in the pen, brush and size given.
QCPScatterStyle MarkerOfPointType(int pointType, const QPen& pen, const QBrush& brush, double size);
// The axis's label steps for its range: chosen by the chart, or a quarter of the range, whose
// labels are thinned out where they would run together. The axis's length in pixels is given
// where it is known ahead (an output of a given size); otherwise it is measured at each drawing.
void ApplyLabelSteps(QCPAxis* axis, std::optional<double> axisPixels = std::nullopt);
// How far the labels of the axis's minimum and maximum reach beyond the ends of the plot area,
// in pixels (half of each label along the axis); none where the chart chooses the ticks.
std::pair<double, double> LimitLabelOverhang(const QCPAxis* axis);
// The room beside the plot area for the tick labels: at least the room given, and beside the
// bottom axis as much as the labels of its limits reach beyond it, since the chart leaves out a
// label that would cross its border.
QMargins LimitLabelRoom(const QCPAxis* bottomAxis, const QMargins& room);
