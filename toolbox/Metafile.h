#pragma once

// A recorded drawing ("metafile"): a paint device that keeps what is painted on it as a list of
// simple records (lines, filled shapes, text runs, images, clip rectangles) in device pixels at
// 96 dpi, like the screen. It replays onto any painter (screen, printer, image) at its natural
// size or stretched, and the file writers turn the same records into Windows metafiles (.wmf)
// and enhanced metafiles (.emf).
//
// The records hold device coordinates: the painter's transform is applied while recording.
// Shapes that a transform no longer keeps axis-aligned (a rotated rectangle or ellipse) are
// recorded as polygons; paths are flattened into polygons.

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QPaintEngine;

// The screen resolution the drawing's pixels refer to.
inline constexpr int MetafileDpi = 96;

struct TMetafilePen {
    QColor Color = Qt::black; // opaque; an invisible pen is Style Qt::NoPen
    double Width = 1.0;       // pixels; a cosmetic pen is one device pixel wide whatever this says
    Qt::PenStyle Style = Qt::SolidLine;
    Qt::PenCapStyle Cap = Qt::SquareCap;
    Qt::PenJoinStyle Join = Qt::BevelJoin;
    bool Cosmetic = false;

    bool IsVisible() const { return Style != Qt::NoPen; }
    friend bool operator==(const TMetafilePen&, const TMetafilePen&) = default;
};

struct TMetafileBrush {
    QColor Color = Qt::white;
    bool Filled = false; // solid fill in Color, else no fill

    friend bool operator==(const TMetafileBrush&, const TMetafileBrush&) = default;
};

struct TMetafileFont {
    QString Family;
    double PixelSize = 12.0; // em height in pixels
    int Weight = 400;        // 100 .. 900, 400 normal, 700 bold
    bool Italic = false;

    friend bool operator==(const TMetafileFont&, const TMetafileFont&) = default;
};

// An open line through the points.
struct TMetafilePolyline {
    TMetafilePen Pen;
    QPolygonF Points;
};

// One or more closed polygons filled together (holes by the fill rule) and outlined.
struct TMetafilePolygons {
    TMetafilePen Pen;
    TMetafileBrush Brush;
    std::vector<QPolygonF> Polygons;
    Qt::FillRule FillRule = Qt::OddEvenFill;
};

struct TMetafileRectangle {
    TMetafilePen Pen;
    TMetafileBrush Brush;
    QRectF Rect;
};

struct TMetafileEllipse {
    TMetafilePen Pen;
    TMetafileBrush Brush;
    QRectF Rect; // the bounding rectangle
};

// A run of text written from Origin (left end of the baseline) along a baseline turned by
// Angle degrees clockwise (screen y points down). Advances holds the distance from each
// UTF-16 unit of Text to the next, along the baseline.
struct TMetafileText {
    TMetafileFont Font;
    QColor Color = Qt::black;
    QPointF Origin;
    double Angle = 0.0;
    QString Text;
    std::vector<double> Advances;
};

struct TMetafileImage {
    QRectF Rect; // the image is stretched into it
    QImage Image;
};

// From here on, drawing is clipped to the rectangle; no rectangle ends the clipping.
struct TMetafileClip {
    std::optional<QRectF> Rect;
};

using TMetafileRecord =
    std::variant<TMetafilePolyline, TMetafilePolygons, TMetafileRectangle, TMetafileEllipse,
                 TMetafileText, TMetafileImage, TMetafileClip>;

class TMetafilePaintEngine;

class TMetafile final : public QPaintDevice {
public:
    TMetafile();
    TMetafile(int width, int height);
    TMetafile(const TMetafile& other);
    TMetafile& operator=(const TMetafile& other);
    ~TMetafile() override;

    // The natural size in pixels. Changing it stretches what is already drawn to the new size,
    // as the drawing is shown, saved and printed at its size.
    int Width() const { return SizeWidth; }
    int Height() const { return SizeHeight; }
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, SizeHeight); }
    void SetHeight(int height) { SetSize(SizeWidth, height); }

    // Removes the drawing, keeps the size.
    void Clear();
    bool IsEmpty() const { return RecordList.empty(); }

    // The records stretched to the natural size.
    std::vector<TMetafileRecord> Records() const;

    // Replays the drawing at its natural size with its top left corner at the point, or
    // stretched into the rectangle.
    void Draw(QPainter& painter, const QPointF& topLeft) const;
    void StretchDraw(QPainter& painter, const QRectF& target) const;

    // The drawing at its natural size on the background colour.
    QImage ToImage(const QColor& background = Qt::white) const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class TMetafilePaintEngine;

    // Stretches the records to the natural size, so new drawing adds to them one to one.
    void FixScale();

    std::vector<TMetafileRecord> RecordList;
    int SizeWidth = 0;
    int SizeHeight = 0;
    // The size at which the records were drawn.
    double RecordedWidth = 0.0;
    double RecordedHeight = 0.0;
    mutable std::unique_ptr<TMetafilePaintEngine> Engine;
};
