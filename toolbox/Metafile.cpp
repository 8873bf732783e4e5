/*
 * Turns what a QPainter draws into a list of simple records in device pixels, and plays that list
 * back or hands it out at another size. A painter opened on a TMetafile gets the paint engine
 * below, which applies transform, opacity and clip itself and appends records to the target's
 * RecordList. The list keeps the size it was recorded at: Records() returns a copy scaled to the
 * current size, while StretchDraw() leaves the list alone and scales the painter. Clip records are
 * changes of state that hold until the next one, so the order of the list matters. Before a new
 * painter appends anything, begin() works a pending stretch into the older records, so that old
 * and new ones share one scale.
 */
#include "toolbox/Metafile.h"

#include "toolbox/MyMath.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

// Merges several lambdas into one callable, so that std::visit picks the overload for the record's
// type. There is no catch-all, so a record type that none of the lambdas accepts stops the build
// instead of being skipped.
template <typename... Visitors>
struct TOverloaded : Visitors... {
    using Visitors::operator()...;
};

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Qt orders the transform types by complexity, so this accepts identity, translation and scaling,
// mirroring by a negative factor included. A turn by 90 degrees counts as TxRotate and gives
// false, although its rectangles would still be upright.
bool IsAxisAligned(const QTransform& transform) {
    return transform.type() <= QTransform::TxScale;
}

// Visible colour of a pen or brush with the painter's opacity: none when nothing would show.
// Metafile colours are opaque, so partial transparency is dropped.
std::optional<QColor> OpaqueColor(const QColor& color, double opacity) {
    // The product only decides between drawn and not drawn: alpha 0.5 under opacity 0.1 gives
    // 0.05, which is above zero, so the colour is kept and made fully opaque.
    if (!color.isValid() || color.alphaF() * opacity <= 0.0)
        return std::nullopt;
    QColor opaque = color.toRgb();
    opaque.setAlpha(255);
    return opaque;
}

QColor BrushColor(const QBrush& brush) {
    // The metafile formats have no gradients or textures: a gradient fills in its first
    // colour, a texture in its mean colour.
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().first().second;
    // Smooth scaling down to a single pixel does the averaging.
    if (brush.style() == Qt::TexturePattern && !brush.textureImage().isNull())
        return brush.textureImage()
            .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .pixelColor(0, 0);
    return brush.color();
}

// Scales a pen's width with the drawing; a cosmetic pen stays one device pixel.
void ScalePen(TMetafilePen& pen, double factor) {
    if (!pen.Cosmetic)
        pen.Width *= factor;
}

QPolygonF Scaled(const QPolygonF& polygon, const QTransform& scale) {
    return scale.map(polygon);
}

// The record as drawn on a picture stretched by sx horizontally and sy vertically.
void ScaleRecord(TMetafileRecord& record, double sx, double sy) {
    const QTransform scale = QTransform::fromScale(sx, sy);
    // A pen has one width for both directions, so it grows by the geometric mean of the two
    // factors: 4 and 1 give 2, while 2 and 0.5 leave the width as it was.
    const double penFactor = std::sqrt(std::abs(sx * sy));
    std::visit(TOverloaded{
                   [&](TMetafilePolyline& r) {
                       ScalePen(r.Pen, penFactor);
                       r.Points = Scaled(r.Points, scale);
                   },
                   [&](TMetafilePolygons& r) {
                       ScalePen(r.Pen, penFactor);
                       for (QPolygonF& polygon : r.Polygons)
                           polygon = Scaled(polygon, scale);
                   },
                   [&](TMetafileRectangle& r) {
                       ScalePen(r.Pen, penFactor);
                       r.Rect = scale.mapRect(r.Rect);
                   },
                   [&](TMetafileEllipse& r) {
                       ScalePen(r.Pen, penFactor);
                       r.Rect = scale.mapRect(r.Rect);
                   },
                   [&](TMetafileText& r) {
                       // The unit vectors along and across the baseline are stretched separately:
                       // the first gives the new angle and the factor for the advances, the second
                       // the factor for the font size. For text at 90 degrees with sx = 2 and sy =
                       // 1, along becomes (0, 1) and across (-2, 0), so angle and advances stay
                       // and the font size doubles. The old angle must be read before r.Angle is
                       // overwritten.
                       const double angle = r.Angle / DegreesPerRadian;
                       const QPointF along(std::cos(angle) * sx, std::sin(angle) * sy);
                       const QPointF across(-std::sin(angle) * sx, std::cos(angle) * sy);
                       const double alongFactor = std::hypot(along.x(), along.y());
                       r.Origin = scale.map(r.Origin);
                       r.Angle = std::atan2(along.y(), along.x()) * DegreesPerRadian;
                       r.Font.PixelSize *= std::hypot(across.x(), across.y());
                       for (double& advance : r.Advances)
                           advance *= alongFactor;
                   },
                   [&](TMetafileImage& r) { r.Rect = scale.mapRect(r.Rect); },
                   [&](TMetafileClip& r) {
                       // A clip record without a rectangle means no clipping and has nothing to
                       // scale.
                       if (r.Rect)
                           r.Rect = scale.mapRect(*r.Rect);
                   },
               },
               record);
}

QPen ToQPen(const TMetafilePen& pen) {
    if (!pen.IsVisible())
        return Qt::NoPen;
    // The recorded width goes in unscaled, because StretchDraw has already put its scale on the
    // painter, which widens the pen with it. A cosmetic pen is exempt from that through the flag
    // set next.
    QPen result(QBrush(pen.Color), pen.Width, pen.Style, pen.Cap, pen.Join);
    result.setCosmetic(pen.Cosmetic);
    return result;
}

QBrush ToQBrush(const TMetafileBrush& brush) {
    return brush.Filled ? QBrush(brush.Color) : QBrush(Qt::NoBrush);
}

// Draws the text at the painter's origin after moving and turning the painter, and undoes both
// with restore(). The recorded advances are not used here: drawText lays the text out afresh from
// the font.
void ReplayText(QPainter& painter, const TMetafileText& text) {
    const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : MetafileDpi;
    // Inverts the conversion the painter makes from points to pixels at its device's resolution,
    // so the recorded pixel size comes out on devices of different dpi. On a 96 dpi device, 16
    // pixels become 12 points. Points are used because setPointSizeF takes fractions, while
    // setPixelSize takes whole pixels only.
    const double pointSize = text.Font.PixelSize * 72.0 / std::max(dpi, 1);
    // Written as a negation so that a NaN size is rejected along with zero and negative ones.
    if (!(pointSize > 0.0) || text.Text.isEmpty())
        return;
    QFont font(text.Font.Family);
    font.setPointSizeF(pointSize);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(text.Font.Weight, 100, 900)));
    font.setItalic(text.Font.Italic);
    painter.save();
    painter.translate(text.Origin);
    painter.rotate(text.Angle);
    painter.setFont(font);
    painter.setPen(text.Color);
    painter.drawText(QPointF(0.0, 0.0), text.Text);
    painter.restore();
}

void ReplayRecord(QPainter& painter, const TMetafileRecord& record) {
    std::visit(TOverloaded{
                   [&](const TMetafilePolyline& r) {
                       painter.setPen(ToQPen(r.Pen));
                       painter.drawPolyline(r.Points);
                   },
                   [&](const TMetafilePolygons& r) {
                       painter.setPen(ToQPen(r.Pen));
                       painter.setBrush(ToQBrush(r.Brush));
                       // One polygon goes to drawPolygon, which closes the outline itself. Several
                       // have to form one path, because the fill rule must see them together for
                       // an inner polygon to cut a hole in an outer one.
                       if (r.Polygons.size() == 1) {
                           painter.drawPolygon(r.Polygons.front(), r.FillRule);
                           return;
                       }
                       QPainterPath path;
                       path.setFillRule(r.FillRule);
                       for (const QPolygonF& polygon : r.Polygons)
                           path.addPolygon(polygon);
                       // Closes the last subpath only. The others don't depend on it: the engine
                       // below records groups of several polygons either with equal first and last
                       // points or without a pen, and filling closes a subpath by itself.
                       path.closeSubpath();
                       painter.drawPath(path);
                   },
                   [&](const TMetafileRectangle& r) {
                       painter.setPen(ToQPen(r.Pen));
                       painter.setBrush(ToQBrush(r.Brush));
                       painter.drawRect(r.Rect);
                   },
                   [&](const TMetafileEllipse& r) {
                       painter.setPen(ToQPen(r.Pen));
                       painter.setBrush(ToQBrush(r.Brush));
                       painter.drawEllipse(r.Rect);
                   },
                   [&](const TMetafileText& r) { ReplayText(painter, r); },
                   [&](const TMetafileImage& r) {
                       // A detector image is drawn as its cells: smoothing would blur the
                       // boundaries of masked and hot cells on the preview and the printed page.
                       const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
                       painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                       painter.drawImage(r.Rect, r.Image);
                       painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
                   },
                   [&](const TMetafileClip& r) {
                       // The painter's state before the first clip is saved one level down.
                       painter.restore();
                       // Saving again at once keeps the stack depth constant, so clip records can
                       // follow one another without limit. The restore has removed the previous
                       // record's rectangle, so the new one replaces it and is intersected only
                       // with the clip the caller had set. Pen and brush fall back too, which does
                       // no harm because the shape records set what they need.
                       painter.save();
                       if (r.Rect)
                           painter.setClipRect(*r.Rect, Qt::IntersectClip);
                   },
               },
               record);
}

} // namespace

// Records what a painter draws on a TMetafile. The painter hands over every primitive with its
// transform (all features are claimed), so the engine maps the geometry to device pixels itself.
class TMetafilePaintEngine final : public QPaintEngine {
public:
    TMetafilePaintEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice* device) override {
        // The cast holds because TMetafile::paintEngine() creates this engine for its own device.
        // The same engine object serves one painter after another, so the state left by the last
        // one has to be reset here.
        Target = static_cast<TMetafile*>(device);
        Target->FixScale();
        Transform = QTransform();
        Pen = QPen();
        Brush = QBrush();
        Opacity = 1.0;
        DeviceClip.reset();
        ClipEnabled = false;
        // Matches the list, because end() appends an empty clip record whenever a clip was still
        // in force.
        RecordedClip.reset();
        setActive(true);
        return true;
    }

    bool end() override {
        // The next painter starts unclipped.
        if (RecordedClip)
            Append(TMetafileClip{});
        setActive(false);
        Target = nullptr;
        return true;
    }

    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        // The transform has to be taken over before the clips further down, which arrive in
        // logical coordinates and are mapped with the member Transform. State that isn't flagged
        // as dirty keeps its earlier value.
        if (flags & DirtyTransform)
            Transform = state.transform();
        if (flags & DirtyPen)
            Pen = state.pen();
        if (flags & DirtyBrush)
            Brush = state.brush();
        if (flags & DirtyOpacity)
            Opacity = state.opacity();
        if (flags & DirtyClipEnabled)
            ClipEnabled = state.isClipEnabled();
        // Clips are kept as device rectangles: the formats clip to rectangles only, and the
        // clips painters set (plot areas, cells) are rectangles.
        if (flags & DirtyClipRegion)
            ApplyClip(state.clipOperation(), Transform.map(state.clipRegion()).boundingRect());
        if (flags & DirtyClipPath)
            ApplyClip(state.clipOperation(), Transform.map(state.clipPath()).boundingRect());
    }

    void drawRects(const QRectF* rects, int rectCount) override {
        for (int i = 0; i < rectCount; ++i) {
            // A rectangle record can hold upright edges only, so under rotation or shear the
            // mapped corners are recorded as a polygon instead.
            if (IsAxisAligned(Transform)) {
                AppendShape(TMetafileRectangle{RecordPen(), RecordBrush(),
                                               Transform.mapRect(rects[i].normalized())});
            } else {
                AppendPolygons({Transform.map(QPolygonF(rects[i]))}, Qt::OddEvenFill);
            }
        }
    }

    void drawEllipse(const QRectF& rect) override {
        if (IsAxisAligned(Transform)) {
            AppendShape(
                TMetafileEllipse{RecordPen(), RecordBrush(), Transform.mapRect(rect.normalized())});
            return;
        }
        // An ellipse record is upright as well, so a turned ellipse is flattened into a polygon by
        // drawPath.
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
    }

    void drawLines(const QLineF* lines, int lineCount) override {
        // Lines that continue one another become one polyline.
        QPolygonF points;
        for (int i = 0; i < lineCount; ++i) {
            // Lines (0,0)-(5,0), (5,0)-(5,5) and (9,9)-(10,9) give one polyline of three points
            // and one of two. On the first pass the list is still empty, and AppendPolyline
            // ignores it as having fewer than two points.
            if (points.isEmpty() || points.back() != lines[i].p1()) {
                AppendPolyline(points);
                points = QPolygonF{lines[i].p1()};
            }
            points << lines[i].p2();
        }
        AppendPolyline(points);
    }

    void drawPoints(const QPointF* points, int pointCount) override {
        // A point is a dot of the pen's width in the pen's colour.
        const TMetafilePen pen = RecordPen();
        if (!pen.IsVisible())
            return;
        // Dots are at least one pixel wide, so thin pens still leave a mark. A pen of width 3 at
        // (10, 10) fills the square from 8.5 to 11.5 in both directions.
        const double size = std::max(pen.Width, 1.0);
        const TMetafileBrush brush{pen.Color, true};
        TMetafilePen noPen;
        noPen.Style = Qt::NoPen;
        for (int i = 0; i < pointCount; ++i) {
            const QPointF centre = Transform.map(points[i]);
            const QRectF dot(centre.x() - size / 2, centre.y() - size / 2, size, size);
            if (pen.Cap == Qt::RoundCap)
                AppendShape(TMetafileEllipse{noPen, brush, dot});
            else
                AppendShape(TMetafileRectangle{noPen, brush, dot});
        }
    }

    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override {
        QPolygonF polygon(pointCount);
        std::copy(points, points + pointCount, polygon.begin());
        // AppendPolyline maps the points itself, while AppendPolygons expects device coordinates,
        // so only the second call maps them here. Mapping in both places would apply the transform
        // twice.
        if (mode == PolylineMode) {
            AppendPolyline(polygon);
            return;
        }
        AppendPolygons({Transform.map(polygon)},
                       mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    void drawPath(const QPainterPath& path) override {
        // Curves are flattened after the transform, so the polygons are already in device
        // coordinates. That is why the polylines below go straight to AppendRecord and not through
        // AppendPolyline, which would map them again.
        const QList<QPolygonF> subpaths = path.toSubpathPolygons(Transform);
        std::vector<QPolygonF> closed;
        std::vector<QPolygonF> open;
        for (const QPolygonF& subpath : subpaths) {
            // Points A, B, C, A make a closed subpath; A, B, C, or a plain line of two points,
            // make an open one.
            if (subpath.size() > 2 && subpath.front() == subpath.back())
                closed.push_back(subpath);
            else
                open.push_back(subpath);
        }
        const TMetafilePen pen = RecordPen();
        const TMetafileBrush brush = RecordBrush();
        // When everything is closed, one record carries both fill and outline. Otherwise the two
        // are split, and the fill is recorded first so that the outlines are painted over it.
        if (brush.Filled && open.empty()) {
            AppendPolygons(closed, path.fillRule());
        } else {
            if (brush.Filled) {
                // Open subpaths are filled as if closed but outlined open.
                std::vector<QPolygonF> all(subpaths.begin(), subpaths.end());
                TMetafilePen noPen = pen;
                noPen.Style = Qt::NoPen;
                AppendRecord(TMetafilePolygons{noPen, brush, std::move(all), path.fillRule()});
            }
            if (pen.IsVisible()) {
                if (!closed.empty())
                    AppendRecord(TMetafilePolygons{pen, TMetafileBrush{}, closed, path.fillRule()});
                for (const QPolygonF& subpath : open)
                    AppendRecord(TMetafilePolyline{pen, subpath});
            }
        }
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        if (image.isNull() || rect.isEmpty())
            return;
        // The source is widened to whole pixels before cropping. When it covers the entire image,
        // the image is used as it is.
        QImage part =
            source.toAlignedRect() == image.rect() ? image : image.copy(source.toAlignedRect());
        // Keep a mirroring transform's effect; rotated images keep their bounding rectangle.
        const bool mirrorX = Transform.m11() < 0.0;
        // mapRect returns an upright rectangle in which a mirroring is no longer visible, so it
        // has to go into the pixels. A turn by 180 degrees makes both factors negative and is
        // reproduced exactly by mirroring both ways.
        const bool mirrorY = Transform.m22() < 0.0;
        if (mirrorX || mirrorY)
            part = part.mirrored(mirrorX, mirrorY);
        SyncClip();
        Append(TMetafileImage{Transform.mapRect(rect), part});
    }

    void drawTextItem(const QPointF& position, const QTextItem& textItem) override {
        const QString text = textItem.text();
        const std::optional<QColor> color = OpaqueColor(Pen.color(), Opacity);
        if (text.isEmpty() || !color || Pen.style() == Qt::NoPen)
            return;
        const QFont font = textItem.font();
        // Lengths of the mapped x and y unit vectors. Advances follow the first and the font size
        // the second, so a painter scaled by (2, 1) doubles the advances and leaves the size
        // alone.
        const double alongScale = std::hypot(Transform.m11(), Transform.m12());
        const double acrossScale = std::hypot(Transform.m21(), Transform.m22());
        TMetafileText record;
        record.Font.Family = font.family();
        // pixelSize() is -1 for a font set in points, and its point size is then converted with
        // MetafileDpi, the same resolution metric() reports to Qt.
        record.Font.PixelSize =
            (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * MetafileDpi / 72.0) *
            acrossScale;
        record.Font.Weight = font.weight();
        record.Font.Italic = font.style() != QFont::StyleNormal;
        record.Color = *color;
        record.Origin = Transform.map(position);
        record.Angle = std::atan2(Transform.m12(), Transform.m11()) * DegreesPerRadian;
        record.Text = text;
        record.Advances = Advances(font, text, textItem.width());
        for (double& advance : record.Advances)
            advance *= alongScale;
        SyncClip();
        Append(std::move(record));
    }

private:
    // Distance from each UTF-16 unit to the next; a surrogate pair's low half gets 0. The
    // advances are stretched to the width the layout gave the run, which includes kerning.
    std::vector<double> Advances(const QFont& font, const QString& text, double width) const {
        // Measured on the target device, so that a font given in points resolves to the metafile's
        // resolution and not the screen's.
        const QFontMetricsF metrics(font, Target);
        std::vector<double> advances(static_cast<std::size_t>(text.size()), 0.0);
        double sum = 0.0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                              text.at(i + 1).isLowSurrogate();
            const double advance = metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1));
            advances[static_cast<std::size_t>(i)] = advance;
            sum += advance;
            if (pair)
                ++i;
        }
        // Measured advances 6 and 4 in a run laid out 9 wide become 5.4 and 3.6. The check on the
        // sum prevents a division by zero for text made up of zero-width characters.
        if (sum > 0.0 && width > 0.0)
            for (double& advance : advances)
                advance *= width / sum;
        return advances;
    }

    TMetafilePen RecordPen() const {
        TMetafilePen pen;
        const std::optional<QColor> color = OpaqueColor(Pen.color(), Opacity);
        if (Pen.style() == Qt::NoPen || !color) {
            pen.Style = Qt::NoPen;
            return pen;
        }
        pen.Color = *color;
        pen.Style = Pen.style();
        pen.Cap = Pen.capStyle();
        pen.Join = Pen.joinStyle();
        pen.Cosmetic = Pen.isCosmetic();
        // The root of the determinant is the mean scale of the transform: scaling by 2 both ways
        // gives 4 and so a factor of 2, while a pure rotation gives 1. Qt also treats a pen of
        // width 0 as cosmetic, and the lower limit turns it into one pixel.
        pen.Width = pen.Cosmetic ? std::max(Pen.widthF(), 1.0)
                                 : Pen.widthF() * std::sqrt(std::abs(Transform.determinant()));
        return pen;
    }

    TMetafileBrush RecordBrush() const {
        if (Brush.style() == Qt::NoBrush)
            return {};
        const std::optional<QColor> color = OpaqueColor(BrushColor(Brush), Opacity);
        return color ? TMetafileBrush{*color, true} : TMetafileBrush{};
    }

    void ApplyClip(Qt::ClipOperation operation, const QRectF& rect) {
        switch (operation) {
        case Qt::NoClip:
            DeviceClip.reset();
            break;
        case Qt::ReplaceClip:
            DeviceClip = rect;
            break;
        case Qt::IntersectClip:
            // Without an earlier clip the new rectangle stands alone. Rectangles that don't
            // overlap give an empty one, which is still a clip and not the same as having none.
            DeviceClip = DeviceClip ? DeviceClip->intersected(rect) : rect;
            break;
        }
    }

    // Records the clip in force before something is drawn, when it changed.
    void SyncClip() {
        // Clips are compared only when something is drawn, so changes that nothing is drawn under
        // leave no records behind.
        const std::optional<QRectF> effective = ClipEnabled ? DeviceClip : std::optional<QRectF>();
        if (effective != RecordedClip) {
            Append(TMetafileClip{effective});
            RecordedClip = effective;
        }
    }

    // Adds the record without looking at the clip. SyncClip has to use this and not AppendRecord,
    // which would call SyncClip again before RecordedClip is updated.
    void Append(TMetafileRecord record) { Target->RecordList.push_back(std::move(record)); }

    // A drawing record in device coordinates, with the clip before it.
    void AppendRecord(TMetafileRecord record) {
        SyncClip();
        Append(std::move(record));
    }

    // A shape with neither outline nor fill is dropped before the clip is synchronized, so it
    // leaves no clip record either.
    template <typename Shape>
    void AppendShape(Shape shape) {
        if (shape.Pen.IsVisible() || shape.Brush.Filled)
            AppendRecord(std::move(shape));
    }

    void AppendPolyline(const QPolygonF& points) {
        const TMetafilePen pen = RecordPen();
        if (points.size() >= 2 && pen.IsVisible())
            AppendRecord(TMetafilePolyline{pen, Transform.map(points)});
    }

    // Takes polygons already in device coordinates, unlike AppendPolyline. Those with fewer than
    // two points are removed first, and if none remain nothing is recorded.
    void AppendPolygons(std::vector<QPolygonF> polygons, Qt::FillRule fillRule) {
        const TMetafilePen pen = RecordPen();
        const TMetafileBrush brush = RecordBrush();
        std::erase_if(polygons, [](const QPolygonF& polygon) { return polygon.size() < 2; });
        if (!polygons.empty() && (pen.IsVisible() || brush.Filled))
            AppendRecord(TMetafilePolygons{pen, brush, std::move(polygons), fillRule});
    }

    // Not owned, and set only between begin() and end().
    TMetafile* Target = nullptr;
    QTransform Transform;
    QPen Pen;
    QBrush Brush;
    double Opacity = 1.0;
    // Kept while clipping is switched off, so that switching it on again brings the same rectangle
    // back.
    std::optional<QRectF> DeviceClip;
    bool ClipEnabled = false;
    // The clip the records so far leave in force.
    std::optional<QRectF> RecordedClip;
};

TMetafile::TMetafile() = default;

TMetafile::TMetafile(int width, int height) {
    SetSize(width, height);
}

// The engine is not copied: it belongs to the drawing that created it, and a copy makes its own
// when first painted on.
TMetafile::TMetafile(const TMetafile& other)
    : QPaintDevice(), RecordList(other.RecordList), SizeWidth(other.SizeWidth),
      SizeHeight(other.SizeHeight), RecordedWidth(other.RecordedWidth),
      RecordedHeight(other.RecordedHeight) {}

TMetafile& TMetafile::operator=(const TMetafile& other) {
    if (this != &other) {
        RecordList = other.RecordList;
        SizeWidth = other.SizeWidth;
        SizeHeight = other.SizeHeight;
        RecordedWidth = other.RecordedWidth;
        RecordedHeight = other.RecordedHeight;
    }
    return *this;
}

TMetafile::~TMetafile() = default;

void TMetafile::SetSize(int width, int height) {
    SizeWidth = std::max(width, 0);
    SizeHeight = std::max(height, 0);
    // The recorded size follows only while the list is empty. After recording at 200 by 100,
    // SetSize(400, 100) leaves the recorded width at 200, and this difference is what stretches
    // the drawing by 2 horizontally.
    if (RecordList.empty()) {
        RecordedWidth = SizeWidth;
        RecordedHeight = SizeHeight;
    }
}

void TMetafile::Clear() {
    RecordList.clear();
    RecordedWidth = SizeWidth;
    RecordedHeight = SizeHeight;
}

namespace {

// Factor from the recorded size to the shown size; a drawing recorded on an empty size is
// shown one to one.
double StretchFactor(double shown, double recorded) {
    return recorded > 0.0 ? shown / recorded : 1.0;
}

} // namespace

std::vector<TMetafileRecord> TMetafile::Records() const {
    // Scaling works on a copy, so repeated resizing starts from the recorded geometry each time
    // and rounding errors don't build up.
    std::vector<TMetafileRecord> records = RecordList;
    const double sx = StretchFactor(SizeWidth, RecordedWidth);
    const double sy = StretchFactor(SizeHeight, RecordedHeight);
    if (sx != 1.0 || sy != 1.0)
        for (TMetafileRecord& record : records)
            ScaleRecord(record, sx, sy);
    return records;
}

void TMetafile::FixScale() {
    // Records() must run before the recorded size changes, since it derives its factors from the
    // old one; in the other order both would be 1 and the stretch would be lost.
    RecordList = Records();
    RecordedWidth = SizeWidth;
    RecordedHeight = SizeHeight;
}

void TMetafile::Draw(QPainter& painter, const QPointF& topLeft) const {
    StretchDraw(painter, QRectF(topLeft, QSizeF(SizeWidth, SizeHeight)));
}

void TMetafile::StretchDraw(QPainter& painter, const QRectF& target) const {
    if (RecordList.empty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // The target is compared with the recorded size, not the current one, because the list is
    // replayed unscaled. Recorded 200 wide and drawn into 300, it is scaled by 1.5.
    painter.scale(StretchFactor(target.width(), RecordedWidth),
                  StretchFactor(target.height(), RecordedHeight));
    // The second level holds the painter with the scale applied but no recorded clip, and each
    // clip record returns to it. The outer level gives the caller its own state back.
    painter.save();
    for (const TMetafileRecord& record : RecordList)
        ReplayRecord(painter, record);
    painter.restore();
    painter.restore();
}

QImage TMetafile::ToImage(const QColor& background) const {
    // At least one pixel each way, since a painter can't be opened on an empty image.
    QImage image(std::max(SizeWidth, 1), std::max(SizeHeight, 1), QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw(painter, QPointF(0.0, 0.0));
    painter.end();
    return image;
}

QPaintEngine* TMetafile::paintEngine() const {
    // Created on first use and kept for later painters, which is why begin() resets its state.
    if (!Engine)
        Engine = std::make_unique<TMetafilePaintEngine>();
    return Engine.get();
}

int TMetafile::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return SizeWidth;
    case PdmHeight:
        return SizeHeight;
    case PdmWidthMM:
        return static_cast<int>(Round(SizeWidth * 25.4 / MetafileDpi));
    case PdmHeightMM:
        return static_cast<int>(Round(SizeHeight * 25.4 / MetafileDpi));
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // Logical and physical resolution agree in both directions, so text is laid out at the
        // resolution that drawTextItem and the millimetre sizes above assume.
        return MetafileDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt reads this metric as the ratio multiplied by this scale, so returning the scale alone
        // means a ratio of 1, in agreement with the case above.
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
