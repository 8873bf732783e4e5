#include "output/Plot1DChartDrawing.h"

#include "output/AxisLabelRoom.h"
#include "output/Plot1DCurves.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <qcustomplot.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// clang-format off

// Colours of the point types, by the type's colour number.
const std::array<QColor, PointColorCount> PointColors = {
    QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
    QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255),
    QColor(128, 128, 128), QColor(255, 127, 0), QColor(0, 0, 0)};
// clang-format on

// The three markers the chart has no shape for, in the units of a marker of size 6.
QPainterPath LeftTriangle() {
    QPainterPath path;
    path.moveTo(-2.93, 0);
    path.lineTo(2.27, -3);
    path.lineTo(2.27, 3);
    path.closeSubpath();
    return path;
}

QPainterPath RightTriangle() {
    QPainterPath path;
    path.moveTo(2.93, 0);
    path.lineTo(-2.27, -3);
    path.lineTo(-2.27, 3);
    path.closeSubpath();
    return path;
}

QPainterPath Hexagon() {
    QPainterPath path;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = corner * M_PI / 3;
        const QPointF point(3 * std::cos(angle), 3 * std::sin(angle));
        if (corner == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// What the tickers of the chart share: the axis and the pixels it has, and the thinning out of
// labels that would run together, the ticks without a label staying as small ticks.
class TSpacedLabels : public TAxisSpacedTicks {
public:
    TSpacedLabels(const QCPAxis* axis, std::optional<double> axisPixels)
        : Axis(axis), AxisPixels(axisPixels) {}

    std::pair<double, double> LimitLabelOverhang() const { return LimitOverhang; }

protected:
    // The axis's pixels for this drawing, taken before the labels are spaced.
    void TakePixels() { SpaceFor(AxisPixels.value_or(AxisPixelsAhead(Axis))); }
    // How far the labels of the first and last ticks reach beyond them; taken before the labels
    // are thinned out, so that the room the chart leaves for them does not change with it.
    void TakeLimitOverhang(const QVector<QString>& labels) {
        LimitOverhang = {0.5 * TickLabelExtent(Axis, labels.first()),
                         0.5 * TickLabelExtent(Axis, labels.last())};
    }
    // Which labels keep apart (LabelIncrementStride), measured by the texts the chart shows: 1
    // where every label fits.
    std::size_t LabelStride(const QCPRange& range, const QVector<double>& ticks,
                            const QVector<QString>& labels) const {
        std::vector<double> rooms;
        for (const QString& label : labels)
            rooms.push_back(TickLabelRoom(Axis, ShownText(label)));
        return LabelIncrementStride(std::vector<double>(ticks.cbegin(), ticks.cend()), rooms,
                                    range.lower, range.upper,
                                    Axis->scaleType() == QCPAxis::stLogarithmic, SpacedForPixels());
    }
    // Only every stride-th label kept, from the first.
    static void KeepEvery(std::size_t stride, QVector<double>& ticks, QVector<double>* subTicks,
                          QVector<QString>& labels) {
        if (stride > 1)
            KeepLabels(ticks, subTicks, labels, [stride](qsizetype i, double) {
                return static_cast<std::size_t>(i) % stride == 0;
            });
    }
    // Only the ticks for which keep(index, value) holds keep their label.
    template <typename Keep>
    static void KeepLabels(QVector<double>& ticks, QVector<double>* subTicks,
                           QVector<QString>& labels, Keep keep) {
        QVector<double> kept;
        QVector<QString> keptLabels;
        QVector<double> small = subTicks != nullptr ? *subTicks : QVector<double>();
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (keep(i, ticks[i])) {
                kept << ticks[i];
                keptLabels << labels[i];
            } else {
                small << ticks[i];
            }
        }
        ticks = kept;
        labels = keptLabels;
        if (subTicks != nullptr) {
            std::sort(small.begin(), small.end());
            *subTicks = small;
        }
    }

    const QCPAxis* Axis;

private:
    // The text a label is drawn as: a number in powers of ten ("5e-03") is drawn as "5·10" with
    // the exponent raised, and without "1·" for a power itself.
    QString ShownText(const QString& label) const {
        if (!Axis->numberFormat().contains(u'b'))
            return label;
        const qsizetype e = label.indexOf(u'e', 0, Qt::CaseInsensitive);
        if (e < 0)
            return label;
        const QString mantissa = label.left(e);
        const QString exponent = QString::number(label.mid(e + 1).toInt());
        return (mantissa == u"1"_s ? QString() : mantissa + QChar(0x00B7)) + u"10"_s + exponent;
    }

    std::optional<double> AxisPixels; // known ahead, or measured at each drawing
    std::pair<double, double> LimitOverhang{0.0, 0.0};
};

// Ticks from the axis minimum on in a fixed step, so that both limits are labelled. The labels
// take as many digits as the step needs, so that neighbouring ticks never share a label. Where
// the labels would run together, only every second or fourth tick keeps its label, or the
// minimum alone.
class TSteppedTicker final : public QCPAxisTicker, public TSpacedLabels {
public:
    TSteppedTicker(double step, const QCPAxis* axis, std::optional<double> axisPixels)
        : TSpacedLabels(axis, axisPixels), Step(step) {}

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override {
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
        TakePixels();
        if (tickLabels == nullptr || tickLabels->size() != ticks.size() || ticks.isEmpty())
            return;
        TakeLimitOverhang(*tickLabels);
        KeepEvery(LabelStride(range, ticks, *tickLabels), ticks, subTicks, *tickLabels);
    }

protected:
    double getTickStep(const QCPRange&) override { return Step; }
    int getSubTickCount(double) override { return 1; }
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        QVector<double> ticks;
        if (!(tickStep > 0))
            return ticks;
        // The last tick is the maximum itself, not a sum that rounding may put beyond it.
        const int steps =
            std::min(static_cast<int>(std::floor(range.size() / tickStep + 1e-9)), 100);
        for (int step = 0; step <= steps; ++step) {
            const double tick = range.lower + step * tickStep;
            ticks << (std::fabs(tick - range.upper) < tickStep * 1e-6 ? range.upper : tick);
        }
        return ticks;
    }
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar formatChar, int precision) override {
        double largest = 0;
        for (const double tick : ticks)
            largest = std::max(largest, std::fabs(tick));
        // Digits down to a tenth of the step's leading digit: two ticks a step apart round to
        // labels at least nine units of the last digit apart.
        if (largest > 0 && Step > 0) {
            const int digits =
                static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(Step))) +
                2;
            precision = std::clamp(digits, precision, MaximumLabelDigits);
        }
        return QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    }

private:
    static constexpr int MaximumLabelDigits = 15; // what a double holds
    double Step;
};

// A logarithmic axis over less than two decades holds at most two powers of ten, and the chart
// would then fall back to linear steps that its powers-of-ten labels (no decimals) cannot show.
// There the ticks are 1, 2 and 5 times a power of ten, which such labels show exactly, and the
// other whole multiples of a power of ten are the minor ticks. Where their labels would run
// together, the powers of ten alone keep theirs, and of those as many as fit.
class TLogTicker final : public QCPAxisTickerLog, public TSpacedLabels {
public:
    using TSpacedLabels::TSpacedLabels;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override {
        QCPAxisTickerLog::generate(range, locale, formatChar, precision, ticks, subTicks,
                                   tickLabels);
        if (!FewDecades) {
            LeaveSpacing();
            return;
        }
        TakePixels();
        if (tickLabels == nullptr || tickLabels->size() != ticks.size() || ticks.isEmpty())
            return;
        if (LabelStride(range, ticks, *tickLabels) <= 1)
            return;
        KeepLabels(ticks, subTicks, *tickLabels, [](qsizetype, double value) {
            const double exponent = std::log10(value);
            return std::fabs(exponent - std::round(exponent)) < 1e-9;
        });
        KeepEvery(LabelStride(range, ticks, *tickLabels), ticks, subTicks, *tickLabels);
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        FewDecades =
            range.lower > 0 && range.upper > 0 && std::log10(range.upper / range.lower) < 2;
        if (!FewDecades)
            return QCPAxisTickerLog::createTickVector(tickStep, range);
        return Multiples(range, {1, 2, 5});
    }
    QVector<double> createSubTickVector(int subTickCount, const QVector<double>& ticks) override {
        if (!FewDecades || ticks.isEmpty())
            return QCPAxisTickerLog::createSubTickVector(subTickCount, ticks);
        QVector<double> subTicks;
        for (const double value :
             Multiples(QCPRange(ticks.first(), ticks.last()), {1, 2, 3, 4, 5, 6, 7, 8, 9}))
            if (!ticks.contains(value))
                subTicks << value;
        return subTicks;
    }

private:
    // m times a power of ten for each m, from the decade below the range to the one above it;
    // the ticker trims what lies outside. Negative powers divide, so that every value is the
    // double nearest to its decimal.
    static QVector<double> Multiples(const QCPRange& range, std::initializer_list<int> factors) {
        QVector<double> values;
        const int first = static_cast<int>(std::floor(std::log10(range.lower)));
        const int last = static_cast<int>(std::ceil(std::log10(range.upper)));
        for (int decade = first; decade <= last; ++decade) {
            const double power = std::pow(10.0, std::abs(decade));
            for (const int factor : factors)
                values << (decade < 0 ? factor / power : factor * power);
        }
        return values;
    }

    bool FewDecades = false; // of the range last ticked
};

} // namespace

QColor ColorOfPointType(int pointType) {
    return PointColors[static_cast<std::size_t>(ColorNumberOfPointType(pointType))];
}

QCPScatterStyle MarkerOfPointType(int pointType, const QPen& pen, const QBrush& brush,
                                  double size) {
    switch (MarkerStyleOfPointType(pointType)) {
    case 0:
        return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, brush, size);
    case 1:
        return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, brush, size);
    case 2:
        return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, brush, size);
    case 3:
        return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, brush, size);
    case 4:
        return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, brush, size);
    case 5:
        return QCPScatterStyle(LeftTriangle(), pen, brush, size);
    case 6:
        return QCPScatterStyle(Hexagon(), pen, brush, size);
    default:
        return QCPScatterStyle(RightTriangle(), pen, brush, size);
    }
}

void ApplyLabelSteps(QCPAxis* axis, std::optional<double> axisPixels) {
    const bool logarithmic = axis->scaleType() == QCPAxis::stLogarithmic;
    const double increment =
        AxisLabelIncrement(axis->range().lower, axis->range().upper, logarithmic);
    if (increment > 0) {
        axis->setTicker(QSharedPointer<TSteppedTicker>::create(increment, axis, axisPixels));
        axis->setNumberFormat(u"g"_s);
        axis->setNumberPrecision(4);
    } else if (logarithmic) {
        axis->setTicker(QSharedPointer<TLogTicker>::create(axis, axisPixels));
        axis->setNumberFormat(u"eb"_s);
        axis->setNumberPrecision(0);
    } else {
        axis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        axis->setNumberFormat(u"gb"_s);
        axis->setNumberPrecision(6);
    }
}

std::pair<double, double> LimitLabelOverhang(const QCPAxis* axis) {
    const auto* ticker = dynamic_cast<const TSpacedLabels*>(axis->ticker().data());
    return ticker != nullptr ? ticker->LimitLabelOverhang() : std::pair{0.0, 0.0};
}

QMargins LimitLabelRoom(const QCPAxis* bottomAxis, const QMargins& room) {
    const auto [left, right] = LimitLabelOverhang(bottomAxis);
    return {std::max(room.left(), static_cast<int>(std::ceil(left)) + 2), room.top(),
            std::max(room.right(), static_cast<int>(std::ceil(right)) + 2), room.bottom()};
}
