#pragma once

// Small isotropic data files (1-D curves) written into the work directory.

#include "core/RunFiles.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace IsoFiles {

struct TPoint {
    double X;
    double Y;
    double E; // the y error; negative for a masked point
};

// A curve file of run / extension 1 with the points and the header lines (blocks included).
inline void WriteIso(int run, const std::vector<TPoint>& points, const QString& headerLines = {}) {
    QString text =
        QStringLiteral("%File\nType=SANSDIso\n") + headerLines + QStringLiteral("%Counts\n");
    for (const TPoint& point : points)
        text += QStringLiteral("%1 %2 %3 0\n").arg(point.X).arg(point.Y).arg(point.E);
    RunFiles::Write(Name(run, 1).FullName, text);
}

// Points at x = first, first + step, ... with y = yOf(x) and an error of a tenth of y.
template <typename YOf>
std::vector<TPoint> Points(double first, double step, int count, YOf yOf) {
    std::vector<TPoint> points;
    for (int i = 0; i < count; ++i) {
        const double x = first + step * i;
        points.push_back({x, yOf(x), 0.1 * yOf(x)});
    }
    return points;
}

} // namespace IsoFiles
