#pragma once

// What the charts measure to keep the tick labels of an axis apart: the length the axis will
// have, and the room each label takes along it. Ticks are made before the chart lays itself out,
// so the length is taken ahead of the layout, and a chart whose layout then gives the axis
// another length makes its ticks again.

class QCPAxis;
class QString;

// The pixels the plot area will have along the axis: the chart's viewport less the chart's
// margins and the room the labels took at the last layout. Right for a chart whose plot area
// has the viewport to itself.
double AxisPixelsAhead(const QCPAxis* axis);
// The pixels the plot area has along the axis as last laid out.
int AxisPixelsLaidOut(const QCPAxis* axis);
// The extent of a tick label along its axis: on a horizontal axis its width, on a vertical one
// the height of a line.
double TickLabelExtent(const QCPAxis* axis, const QString& label);
// The room a tick label takes along its axis with the gap that keeps it from the next: on a
// horizontal axis its width, on a vertical one the height of a line, and half a line's height
// between two labels.
double TickLabelRoom(const QCPAxis* axis, const QString& label);
