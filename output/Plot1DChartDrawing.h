#pragma once

// How the charts of a 1-D chart frame draw, the screen chart and the hidden output chart alike:
// the marker and colour of each point type, and the steps and labels of the axis ticks.

#include <QColor>

class QBrush;
class QCPAxis;
class QCPScatterStyle;
class QPen;

// The colour of a point type, by its colour number.
QColor ColorOfPointType(int pointType);
// The marker of a point type, by its marker style number, in the pen, brush and size given.
QCPScatterStyle MarkerOfPointType(int pointType, const QPen& pen, const QBrush& brush, double size);
// The axis's label steps for its range: chosen by the chart, or a quarter of the range.
void ApplyLabelSteps(QCPAxis* axis);
