/*
 * Builds the bytes of an enhanced metafile from a drawing. The base class's Write walks the
 * drawing and calls the overrides, which lay out the parameters of a record and pass them to
 * Record; that adds type and size and appends the result to Body. The header states the total size
 * and the record count, so Finish closes Body with the end record first and only then builds the
 * header and puts it in front. Begin has to run before any coordinate is converted, as it sets the
 * scale and the limit that the base class's conversions use.
 */
#include "toolbox/EmfWriter.h"

#include "toolbox/GdiWriter.h"
#include "toolbox/MyMath.h"

#include <algorithm>
#include <limits>

namespace {

// Record types.
enum : std::uint32_t {
    EmrHeader = 1,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrPolyPolygon = 8,
    EmrEof = 14,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrIntersectClipRect = 30,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSelectObject = 37,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrStretchDiBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutW = 84,
    EmrPolygon16 = 86,
    EmrPolyline16 = 87,
    EmrPolyPolygon16 = 91,
    EmrExtCreatePen = 95,
};

constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t PenGeometric = 0x00010000;
// Stock objects have the top bit set, so they cannot be mistaken for indices into the file's own
// object table, and they are selected without being created or deleted.
constexpr std::uint32_t StockNullBrush = 0x80000005;
constexpr std::uint32_t StockNullPen = 0x80000008;
constexpr std::uint32_t GraphicsModeCompatible = 1;
// Bytes of the header record that Finish writes field by field; adding or removing a field there
// means changing this too.
constexpr std::uint32_t HeaderSize = 108;
// Type and size (8 bytes) plus the three 32-bit fields written in Finish: 8 + 12 = 20.
constexpr std::uint32_t EofSize = 20;
// The reference device: 9600 x 9600 units on 254 x 254 mm, 960 dots per inch.
constexpr std::int32_t DeviceUnits = 9600;
constexpr std::int32_t DeviceMillimetres = 254;
// The scales of text from page units to 0.01 mm, for players in the compatible mode.
constexpr float TextScale = 2540.0F / (MetafileDpi * EmfUnitsPerPixel);

// A record has one coordinate width for all its points, so a single point outside the range moves
// the whole record to the 32-bit form. At ten units per pixel the limit of 32767 is reached at
// about 3277 pixels.
bool Fits16Bit(const std::vector<QPoint>& points) {
    return std::all_of(points.begin(), points.end(), [](const QPoint& point) {
        return point.x() >= std::numeric_limits<std::int16_t>::min() &&
               point.x() <= std::numeric_limits<std::int16_t>::max() &&
               point.y() >= std::numeric_limits<std::int16_t>::min() &&
               point.y() <= std::numeric_limits<std::int16_t>::max();
    });
}

void WriteRect(TLittleEndianBytes& bytes, const TGdiRect& rect) {
    bytes.I32(rect.Left);
    bytes.I32(rect.Top);
    bytes.I32(rect.Right);
    bytes.I32(rect.Bottom);
}

// With short16 the coordinates are cut to 16 bits without a check, so the flag has to come from
// Fits16Bit on the same points, and the record type has to be chosen by the same flag.
void WritePoints(TLittleEndianBytes& bytes, const std::vector<QPoint>& points, bool short16) {
    for (const QPoint& point : points) {
        if (short16) {
            bytes.I16(static_cast<std::int16_t>(point.x()));
            bytes.I16(static_cast<std::int16_t>(point.y()));
        } else {
            bytes.I32(point.x());
            bytes.I32(point.y());
        }
    }
}

// Offsets inside a record count from the start of its type field, while the overrides build only
// what follows the first 8 bytes. That is why the fixedSize constants below are 8 larger than the
// parameters written before the variable data.
class TEmfWriter final : public TGdiWriter {
public:
    // Index 0 of the object table stands for the metafile itself, so created objects are numbered
    // from 1.
    TEmfWriter() : TGdiWriter(1) {}

protected:
    void Begin(int width, int height) override {
        UnitsPerPixel = EmfUnitsPerPixel;
        // Half the range keeps the difference of two coordinates within 32 bits: from -1073741823
        // to 1073741823 is 2147483646. StretchDib and the text advances subtract coordinates this
        // way.
        CoordinateLimit = std::numeric_limits<std::int32_t>::max() / 2;
        Width = width;
        Height = height;
        // Both settings are written once, before any state is saved, and so hold for the whole
        // file: text leaves its background alone, and its origin lies on the baseline.
        Simple(EmrSetBkMode, Gdi::Transparent);
        Simple(EmrSetTextAlign, Gdi::TextAlignBaseline);
    }

    QByteArray Finish() override {
        TLittleEndianBytes eof;
        eof.U32(0);  // palette entries
        eof.U32(16); // their offset
        // The end record repeats its own size in its last field, which lets a reader step back
        // from the end of the file.
        eof.U32(EofSize);
        Record(EmrEof, eof);

        // A width of 200 pixels gives 2000 units and so an inclusive right edge of 1999. Write
        // keeps sizes between 1 and 1,000,000 pixels, so the product stays far inside 32 bits.
        const auto units = [](int pixels) { return pixels * EmfUnitsPerPixel; };
        const auto hundredthsMm = [](int pixels) {
            return static_cast<std::int32_t>(Round(pixels * 2540.0 / MetafileDpi));
        };
        TLittleEndianBytes header;
        header.U32(EmrHeader);
        header.U32(HeaderSize);
        // Bounds in device units and frame in 0.01 mm, both with inclusive edges.
        WriteRect(header, {0, 0, units(Width) - 1, units(Height) - 1});
        WriteRect(header, {0, 0, hundredthsMm(Width) - 1, hundredthsMm(Height) - 1});
        header.U32(EmfSignature);
        header.U32(0x10000); // version
        // Read after the end record has been added, so this is the length of the whole file.
        header.U32(static_cast<std::uint32_t>(HeaderSize + Body.Size()));
        // One more than the count, because the header does not pass through Record.
        header.U32(RecordCount + 1);
        header.U16(static_cast<std::uint16_t>(ObjectTableSize()));
        header.U16(0);
        header.U32(0); // no description
        header.U32(0);
        header.U32(0); // no palette
        header.I32(DeviceUnits);
        header.I32(DeviceUnits);
        header.I32(DeviceMillimetres);
        header.I32(DeviceMillimetres);
        header.U32(0); // no pixel format
        header.U32(0);
        header.U32(0); // not OpenGL
        // The same device size in micrometres, 254 mm being 254000; it has to agree with the
        // millimetres above.
        header.I32(DeviceMillimetres * 1000);
        header.I32(DeviceMillimetres * 1000);
        return header.Bytes + Body.Bytes;
    }

    void CreatePen(std::uint32_t index, const TGdiPen& pen) override {
        // Extended geometric pens keep their end caps, joins and dashes at any width.
        TLittleEndianBytes bytes;
        bytes.U32(index);
        bytes.U32(0); // no bitmap: offset and size of its header and bits
        bytes.U32(0);
        bytes.U32(0);
        bytes.U32(0);
        // The style already holds the dash, cap and join bits that UsePen combined. The geometric
        // flag makes the width count in drawing units.
        bytes.U32(PenGeometric | pen.Style);
        bytes.U32(static_cast<std::uint32_t>(pen.Width));
        bytes.U32(Gdi::BrushSolid);
        bytes.U32(pen.Color);
        bytes.U32(0); // hatch
        bytes.U32(0); // no custom dashes
        Record(EmrExtCreatePen, bytes);
    }

    void CreateBrush(std::uint32_t index, const TGdiBrush& brush) override {
        TLittleEndianBytes bytes;
        bytes.U32(index);
        bytes.U32(brush.Style);
        bytes.U32(brush.Color);
        bytes.U32(0); // hatch
        Record(EmrCreateBrushIndirect, bytes);
    }

    void CreateFont(std::uint32_t index, const TGdiFont& font) override {
        TLittleEndianBytes bytes;
        bytes.U32(index);
        // WriteText passes a negative height, which asks for this em size rather than this height
        // of the character cell.
        bytes.I32(font.Height);
        bytes.I32(0); // width: the font's own
        bytes.I32(font.Escapement);
        bytes.I32(font.Escapement); // orientation of each character as the baseline's
        bytes.I32(font.Weight);
        bytes.U8(font.Italic ? 1 : 0);
        bytes.U8(0); // underline
        bytes.U8(0); // strike-out
        bytes.U8(Gdi::DefaultCharset);
        bytes.U8(0); // output precision
        bytes.U8(0); // clip precision
        bytes.U8(0); // quality
        bytes.U8(0); // pitch and family
        // Face name: 32 UTF-16 units, null-terminated.
        const QString face = font.FaceName.left(31);
        // The field has a fixed length, so all 32 units are written; a name of 5 units is followed
        // by 27 zeros.
        for (int i = 0; i < 32; ++i)
            bytes.U16(i < face.size() ? face.at(i).unicode() : 0);
        Record(EmrExtCreateFontIndirectW, bytes);
    }

    void SelectObject(std::uint32_t index) override { Simple(EmrSelectObject, index); }
    void DeleteObject(std::uint32_t index) override { Simple(EmrDeleteObject, index); }

    // With a value the base class selects this stock object; without one it allocates an index and
    // calls CreatePen.
    std::optional<std::uint32_t> StockPen(const TGdiPen& pen) const override {
        return pen.Style == Gdi::PenNull ? std::optional(StockNullPen) : std::nullopt;
    }
    std::optional<std::uint32_t> StockBrush(const TGdiBrush& brush) const override {
        return brush.Style == Gdi::BrushNull ? std::optional(StockNullBrush) : std::nullopt;
    }

    void SetTextColor(std::uint32_t color) override { Simple(EmrSetTextColor, color); }
    void SetPolyFillMode(std::uint32_t mode) override { Simple(EmrSetPolyFillMode, mode); }
    void SaveDC() override { Record(EmrSaveDc, {}); }
    // A negative number is relative: -1 goes back to the latest saved state, which matches the one
    // SaveDC of each PushClip.
    void RestoreDC() override { Simple(EmrRestoreDc, static_cast<std::uint32_t>(-1)); }

    void IntersectClipRect(const TGdiRect& rect) override {
        TLittleEndianBytes bytes;
        WriteRect(bytes, rect);
        Record(EmrIntersectClipRect, bytes);
    }

    void Polyline(const std::vector<QPoint>& points) override {
        // Decides both the width of the points and the record type below; the two must agree or a
        // reader would misread the points.
        const bool short16 = Fits16Bit(points);
        TLittleEndianBytes bytes;
        WriteRect(bytes, Bounds(points));
        bytes.U32(static_cast<std::uint32_t>(points.size()));
        WritePoints(bytes, points, short16);
        Record(short16 ? EmrPolyline16 : EmrPolyline, bytes);
    }

    void PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) override {
        std::vector<QPoint> all;
        for (const std::vector<QPoint>& polygon : polygons)
            all.insert(all.end(), polygon.begin(), polygon.end());
        const bool short16 = Fits16Bit(all);
        TLittleEndianBytes bytes;
        WriteRect(bytes, Bounds(all));
        // Several outlines need their sizes ahead of the joined points: a triangle and a square
        // give 2, 7, 3, 4 and then seven points. A single outline uses the plain polygon record,
        // which has only the total.
        if (polygons.size() > 1) {
            bytes.U32(static_cast<std::uint32_t>(polygons.size()));
            bytes.U32(static_cast<std::uint32_t>(all.size()));
            for (const std::vector<QPoint>& polygon : polygons)
                bytes.U32(static_cast<std::uint32_t>(polygon.size()));
        } else {
            bytes.U32(static_cast<std::uint32_t>(all.size()));
        }
        WritePoints(bytes, all, short16);
        if (polygons.size() > 1)
            Record(short16 ? EmrPolyPolygon16 : EmrPolyPolygon, bytes);
        else
            Record(short16 ? EmrPolygon16 : EmrPolygon, bytes);
    }

    void Rectangle(const TGdiRect& rect) override { Box(EmrRectangle, rect); }
    void Ellipse(const TGdiRect& rect) override { Box(EmrEllipse, rect); }

    void TextOut(const QPoint& origin, const QString& text,
                 const std::vector<std::int32_t>& advances, const TGdiRect& bounds) override {
        // 8 bytes of type and size plus the 68 bytes of fields written below, up to the string.
        constexpr std::uint32_t fixedSize = 76; // record up to the string
        const auto count = static_cast<std::uint32_t>(text.size());
        // UTF-16 bytes rounded up to a multiple of 4: three units take 6 bytes and are stored in
        // 8. PadTo below adds the same padding, as the fields before the string fill 68 bytes, so
        // the offset of the advances is right.
        const std::uint32_t stringBytes = (count * 2 + 3) / 4 * 4;
        TLittleEndianBytes bytes;
        WriteRect(bytes, bounds);
        bytes.U32(GraphicsModeCompatible);
        bytes.F32(TextScale);
        bytes.F32(TextScale);
        bytes.I32(origin.x());
        bytes.I32(origin.y());
        bytes.U32(count);
        bytes.U32(fixedSize);               // offset of the string
        bytes.U32(0);                       // options: neither clipped nor opaque
        WriteRect(bytes, {0, 0, -1, -1});   // no clip or opaque rectangle
        bytes.U32(fixedSize + stringBytes); // offset of the advances
        for (const QChar unit : text)
            bytes.U16(unit.unicode());
        bytes.PadTo(4);
        // A reader expects one advance for each UTF-16 unit counted above; WriteText sizes the
        // list to match.
        for (const std::int32_t advance : advances)
            bytes.I32(advance);
        Record(EmrExtTextOutW, bytes);
    }

    void StretchDib(const TGdiRect& destination, const QImage& image) override {
        const TGdiDib dib = MakeDib(image);
        // 8 bytes of type and size plus 72 bytes of fields; the bitmap header starts right after
        // them.
        constexpr std::uint32_t fixedSize = 80;
        TLittleEndianBytes bytes;
        WriteRect(bytes, destination);
        bytes.I32(destination.Left);
        bytes.I32(destination.Top);
        bytes.I32(0); // source origin
        bytes.I32(0);
        bytes.I32(image.width());
        bytes.I32(image.height());
        bytes.U32(fixedSize); // bitmap header: offset and size
        bytes.U32(static_cast<std::uint32_t>(dib.Header.size()));
        // The pixels follow the 40-byte bitmap header directly, at offset 80 + 40 = 120.
        bytes.U32(fixedSize + static_cast<std::uint32_t>(dib.Header.size())); // bits
        bytes.U32(static_cast<std::uint32_t>(dib.Bits.size()));
        bytes.U32(Gdi::DibRgbColors);
        bytes.U32(Gdi::SourceCopy);
        // The rectangle comes normalized from Units, so neither extent is negative and the image
        // is not mirrored.
        bytes.I32(destination.Right - destination.Left);
        bytes.I32(destination.Bottom - destination.Top);
        bytes.Append(dib.Header);
        bytes.Append(dib.Bits);
        Record(EmrStretchDiBits, bytes);
    }

private:
    // One record: type, size (a multiple of 4) and the parameters.
    void Record(std::uint32_t type, const TLittleEndianBytes& parameters) {
        // Padded in a copy, and before the size is taken, because the size field has to include
        // the padding.
        TLittleEndianBytes padded = parameters;
        padded.PadTo(4);
        Body.U32(type);
        // The size includes the type and size fields themselves: a record with one 32-bit value is
        // 12 bytes long.
        Body.U32(static_cast<std::uint32_t>(8 + padded.Size()));
        Body.Append(padded.Bytes);
        ++RecordCount;
    }

    void Simple(std::uint32_t type, std::uint32_t value) {
        TLittleEndianBytes bytes;
        bytes.U32(value);
        Record(type, bytes);
    }

    void Box(std::uint32_t type, const TGdiRect& rect) {
        TLittleEndianBytes bytes;
        WriteRect(bytes, rect);
        Record(type, bytes);
    }

    // The records after the header, in drawing order. Nothing resets it or the count, so a writer
    // serves for one file.
    TLittleEndianBytes Body;
    std::uint32_t RecordCount = 0;
    int Width = 0;
    int Height = 0;
};

} // namespace

QByteArray MakeEnhancedMetafile(const TMetafile& metafile) {
    TEmfWriter writer;
    return writer.Write(metafile);
}
