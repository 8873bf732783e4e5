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

// What a ticker that spaces its ticks for its axis's length keeps: the length it spaced them
// for, so that the chart can tell when the layout gave the axis another one.
class TAxisSpacedTicks {
public:
    virtual ~TAxisSpacedTicks() = default;

    // True when the last ticks were spaced for another length than the pixels given.
    bool SpacedForOtherPixels(int pixels) const { return Spaced && SpacedFor != pixels; }

protected:
    // The ticks are spaced for this length now.
    void SpaceFor(double pixels) {
        SpacedFor = pixels;
        Spaced = true;
    }
    // Ticks the chart spaces itself.
    void LeaveSpacing() { Spaced = false; }
    double SpacedForPixels() const { return SpacedFor; }

private:
    double SpacedFor = 0.0;
    bool Spaced = false;
};

// True when the axis's ticks were spaced for another length than the plot area has now (a
// layout that changed the room the labels take): the chart should be drawn once more.
bool TicksOutOfDate(const QCPAxis* axis);
