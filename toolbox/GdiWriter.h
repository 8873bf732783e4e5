#pragma once

// What the Windows metafile (.wmf) and enhanced metafile (.emf) writers share: both formats
// are recorded calls of the Windows graphics device interface (GDI), so a drawing is written as
// the same sequence of calls in both: create a pen, brush or font object, select it, draw, and
// delete objects no longer selected. This base walks the records of a TMetafile, keeps track of
// the device context's state (selected objects, text colour, fill mode, saved states for clip
// rectangles) and calls the format's record writers only when something changes.

#include "toolbox/Metafile.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Little-endian field writers for the record layouts.
class TLittleEndianBytes {
public:
    void U8(std::uint8_t value) { Bytes.append(static_cast<char>(value)); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value);
    void Append(const QByteArray& bytes) { Bytes.append(bytes); }
    // Zero bytes up to the next multiple of the alignment.
    void PadTo(int alignment);
    qsizetype Size() const { return Bytes.size(); }

    QByteArray Bytes;
};

// A rectangle in file units; right and bottom as GDI takes them for the call.
struct TGdiRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// GDI constants shared by both formats.
namespace Gdi {
inline constexpr std::uint32_t PenSolid = 0;
inline constexpr std::uint32_t PenDash = 1;
inline constexpr std::uint32_t PenDot = 2;
inline constexpr std::uint32_t PenDashDot = 3;
inline constexpr std::uint32_t PenDashDotDot = 4;
inline constexpr std::uint32_t PenNull = 5;
inline constexpr std::uint32_t PenEndCapRound = 0x0000;
inline constexpr std::uint32_t PenEndCapSquare = 0x0100;
inline constexpr std::uint32_t PenEndCapFlat = 0x0200;
inline constexpr std::uint32_t PenJoinRound = 0x0000;
inline constexpr std::uint32_t PenJoinBevel = 0x1000;
inline constexpr std::uint32_t PenJoinMiter = 0x2000;
inline constexpr std::uint32_t PenStyleMask = 0x000F;
inline constexpr std::uint32_t BrushSolid = 0;
inline constexpr std::uint32_t BrushNull = 1;
inline constexpr std::uint32_t Alternate = 1; // polygon fill modes
inline constexpr std::uint32_t Winding = 2;
inline constexpr std::uint32_t Transparent = 1; // background mode
inline constexpr std::uint32_t TextAlignBaseline = 24;
inline constexpr std::uint32_t SourceCopy = 0x00CC0020; // raster operation
inline constexpr std::uint32_t DibRgbColors = 0;
inline constexpr std::uint8_t DefaultCharset = 1;
inline constexpr std::uint8_t AnsiCharset = 0;
} // namespace Gdi

struct TGdiPen {
    std::uint32_t Style = Gdi::PenNull; // dash style | end cap | join
    std::int32_t Width = 0;             // file units
    std::uint32_t Color = 0;            // COLORREF 0x00BBGGRR
    friend bool operator==(const TGdiPen&, const TGdiPen&) = default;
};

struct TGdiBrush {
    std::uint32_t Style = Gdi::BrushNull;
    std::uint32_t Color = 0;
    friend bool operator==(const TGdiBrush&, const TGdiBrush&) = default;
};

struct TGdiFont {
    std::int32_t Height = 0;     // negative: the em height in file units
    std::int32_t Escapement = 0; // tenths of a degree, counter-clockwise
    std::int32_t Weight = 400;
    bool Italic = false;
    QString FaceName;
    friend bool operator==(const TGdiFont&, const TGdiFont&) = default;
};

// COLORREF of an RGB colour.
std::uint32_t GdiColor(const QColor& color);

// A device-independent bitmap of the image: a BITMAPINFOHEADER and 24-bit rows bottom-up, each
// padded to 4 bytes. Transparent pixels are laid on white, as the formats have no alpha.
struct TGdiDib {
    QByteArray Header;
    QByteArray Bits;
};
TGdiDib MakeDib(const QImage& image);

class TGdiWriter {
public:
    virtual ~TGdiWriter() = default;
    TGdiWriter(const TGdiWriter&) = delete;
    TGdiWriter& operator=(const TGdiWriter&) = delete;

    // The file's bytes for the drawing at its natural size.
    QByteArray Write(const TMetafile& metafile);

protected:
    // Object indexes below the first are reserved by the format.
    explicit TGdiWriter(std::uint32_t firstObjectIndex) : Used(firstObjectIndex, true) {}

    // Called first with the natural size in pixels; sets UnitsPerPixel and CoordinateLimit and
    // writes the records that set up the device context.
    virtual void Begin(int width, int height) = 0;
    // Called last: the complete file.
    virtual QByteArray Finish() = 0;

    virtual void CreatePen(std::uint32_t index, const TGdiPen& pen) = 0;
    virtual void CreateBrush(std::uint32_t index, const TGdiBrush& brush) = 0;
    virtual void CreateFont(std::uint32_t index, const TGdiFont& font) = 0;
    virtual void SelectObject(std::uint32_t index) = 0;
    virtual void DeleteObject(std::uint32_t index) = 0;
    // A stock object that stands for the pen or brush, so none need be created.
    virtual std::optional<std::uint32_t> StockPen(const TGdiPen&) const { return std::nullopt; }
    virtual std::optional<std::uint32_t> StockBrush(const TGdiBrush&) const { return std::nullopt; }

    virtual void SetTextColor(std::uint32_t color) = 0;
    virtual void SetPolyFillMode(std::uint32_t mode) = 0;
    virtual void SaveDC() = 0;
    virtual void RestoreDC() = 0;
    virtual void IntersectClipRect(const TGdiRect& rect) = 0;

    virtual void Polyline(const std::vector<QPoint>& points) = 0;
    virtual void PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) = 0;
    virtual void Rectangle(const TGdiRect& rect) = 0;
    virtual void Ellipse(const TGdiRect& rect) = 0;
    // Text from the origin on the baseline; advances in file units, one per UTF-16 unit.
    virtual void TextOut(const QPoint& origin, const QString& text,
                         const std::vector<std::int32_t>& advances, const TGdiRect& bounds) = 0;
    virtual void StretchDib(const TGdiRect& destination, const QImage& image) = 0;

    // Largest object index used so far plus one: the size of the player's object table.
    std::uint32_t ObjectTableSize() const { return static_cast<std::uint32_t>(Used.size()); }

    // Smallest rectangle around the points, both edges inclusive.
    static TGdiRect Bounds(const std::vector<QPoint>& points);

    double UnitsPerPixel = 1.0;
    std::int32_t CoordinateLimit = 32767;

private:
    template <typename Key>
    struct TSelection {
        std::optional<Key> Current;
        std::optional<std::uint32_t> Object; // none while nothing or a stock object is selected
    };

    struct TDcState {
        TSelection<TGdiPen> Pen;
        TSelection<TGdiBrush> Brush;
        TSelection<TGdiFont> Font;
        std::optional<std::uint32_t> TextColor;
        std::optional<std::uint32_t> FillMode;
    };

    template <typename Key, typename Create>
    void Use(TSelection<Key>& selection, const Key& key, std::optional<std::uint32_t> stock,
             Create create);
    void UsePen(const TMetafilePen& pen);
    void UseBrush(const TMetafileBrush& brush);
    void UseFillMode(Qt::FillRule rule);
    void UseTextColor(const QColor& color);

    std::uint32_t AllocateObject();
    bool IsSelected(std::uint32_t index) const;
    // Deletes an object no state selects, or keeps it for deletion once none does.
    void Release(std::uint32_t index);
    void DeleteReleased();

    void PushClip(const QRectF& rect);
    void PopClip();

    std::int32_t Unit(double pixels) const;
    QPoint Units(const QPointF& point) const;
    std::vector<QPoint> Units(const QPolygonF& polygon) const;
    TGdiRect Units(const QRectF& rect) const;

    void WriteText(const TMetafileText& text);

    std::vector<bool> Used;              // by object index
    std::vector<std::uint32_t> Released; // objects to delete once no state selects them
    TDcState State;
    std::vector<TDcState> SavedStates;
};
