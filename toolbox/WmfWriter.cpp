/*
 * Turns a TMetafile into the bytes of a placeable Windows metafile. TWmfWriter supplies the record
 * formats for the drawing steps of TGdiWriter, whose Write drives the work. Begin fixes the scale
 * and writes the mapping setup, the drawing overrides append records to Body, and Finish closes
 * Body and puts the two headers in front. The headers come last because they hold sizes known only
 * at the end. The format is 16-bit throughout, so coordinates are clamped and long point lists are
 * split or thinned.
 */
#include "toolbox/WmfWriter.h"

#include "toolbox/GdiWriter.h"

#include <algorithm>
#include <limits>

namespace {

// Record functions.
enum : std::uint16_t {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetPolyFillMode = 0x0106,
    MetaRestoreDc = 0x0127,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDeleteObject = 0x01F0,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaEllipse = 0x0418,
    MetaIntersectClipRect = 0x0416,
    MetaRectangle = 0x041B,
    MetaPolyPolygon = 0x0538,
    MetaExtTextOut = 0x0A32,
    MetaStretchDib = 0x0F43,
};

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t MapModeAnisotropic = 8;
// Upper limit of the scale chosen in Begin. Several units to a pixel keep fractions of a pixel
// that whole pixels would lose.
constexpr int MaxUnitsPerPixel = 10;
constexpr std::int32_t Int16Max = std::numeric_limits<std::int16_t>::max();
// Point counts are 16-bit.
constexpr std::size_t MaxPoints = static_cast<std::size_t>(Int16Max);

// Clamps instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would give
// -25536 and throw the point to the other side of the drawing.
std::int16_t Short(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -Int16Max, Int16Max));
}

void WritePoints(TLittleEndianBytes& bytes, const std::vector<QPoint>& points) {
    for (const QPoint& point : points) {
        bytes.I16(Short(point.x()));
        bytes.I16(Short(point.y()));
    }
}

// A polygon of more points than the format counts keeps every n-th point.
std::vector<QPoint> Thinned(const std::vector<QPoint>& points) {
    if (points.size() <= MaxPoints)
        return points;
    // Rounded up, so the result always fits: 70000 points give (70000 + 32766) / 32767 = 3, which
    // keeps 23334 points. Losing the last point does no harm to a polygon, as it closes itself.
    const std::size_t step = (points.size() + MaxPoints - 1) / MaxPoints;
    std::vector<QPoint> thinned;
    for (std::size_t i = 0; i < points.size(); i += step)
        thinned.push_back(points[i]);
    return thinned;
}

// The rectangle's parameters as the records take them: bottom, right, top, left.
void WriteBox(TLittleEndianBytes& bytes, const TGdiRect& rect) {
    bytes.I16(Short(rect.Bottom));
    bytes.I16(Short(rect.Right));
    bytes.I16(Short(rect.Top));
    bytes.I16(Short(rect.Left));
}

// Collects the records in Body and remembers the largest one for the header. An object serves one
// metafile, since neither value is ever reset.
class TWmfWriter final : public TGdiWriter {
public:
    TWmfWriter() : TGdiWriter(0) {}

protected:
    void Begin(int width, int height) override {
        // Takes the finest scale at which the longer side still fits 16 bits. 800 by 600 would
        // allow 40 and gets 10; a side of 5000 gets 6, an extent of 30000. A side above 32767 gets
        // 1 and its extent is cut to 32767. The longer side is the divisor and must not be zero.
        UnitsPerPixel = std::clamp(Int16Max / std::max(width, height), 1, MaxUnitsPerPixel);
        CoordinateLimit = Int16Max;
        ExtentX = Short(width * static_cast<std::int32_t>(UnitsPerPixel));
        ExtentY = Short(height * static_cast<std::int32_t>(UnitsPerPixel));
        // The mapping mode goes first, because a window extent takes effect only in a mode that
        // allows scaling.
        Words(MetaSetMapMode, {MapModeAnisotropic});
        Words(MetaSetWindowOrg, {0, 0});
        // Parameters stand in the reverse order of the GDI call, so y comes before x. The same
        // holds for the origins and sizes in the records below.
        Words(MetaSetWindowExt,
              {static_cast<std::uint16_t>(ExtentY), static_cast<std::uint16_t>(ExtentX)});
        Words(MetaSetBkMode, {Gdi::Transparent});
        // Makes the origin that TextOut writes a point on the baseline of the text.
        Words(MetaSetTextAlign, {Gdi::TextAlignBaseline});
    }

    QByteArray Finish() override {
        // The end record has to be in Body before the header is built, as the total size counts
        // it.
        Record(MetaEof, {});

        constexpr std::uint32_t headerWords = 9;
        TLittleEndianBytes placeable;
        placeable.U32(PlaceableKey);
        placeable.U16(0); // no handle
        placeable.I16(0); // bounding box: left, top, right, bottom
        placeable.I16(0);
        placeable.I16(ExtentX);
        placeable.I16(ExtentY);
        // Scaled like the coordinates, so the natural size does not depend on the chosen scale: at
        // 10 units per pixel both the extent and the units per inch are ten times as large.
        placeable.U16(static_cast<std::uint16_t>(MetafileDpi * UnitsPerPixel)); // units per inch
        placeable.U32(0);
        // XOR of the ten 16-bit words written so far, read low byte first. It must follow the last
        // of those fields and precede its own. The casts to unsigned bytes keep a byte above 127
        // from spreading its sign into the high half.
        std::uint16_t checksum = 0;
        for (qsizetype i = 0; i < placeable.Size(); i += 2)
            checksum ^=
                static_cast<std::uint16_t>(static_cast<std::uint8_t>(placeable.Bytes[i]) |
                                           static_cast<std::uint8_t>(placeable.Bytes[i + 1]) << 8);
        placeable.U16(checksum);

        TLittleEndianBytes header;
        header.U16(1); // in memory
        header.U16(headerWords);
        header.U16(0x0300); // version
        // Size in 16-bit words of this header and the records; the placeable header in front is
        // not counted. The division is exact because Record pads each record to whole words.
        header.U32(static_cast<std::uint32_t>(headerWords + Body.Size() / 2));
        header.U16(static_cast<std::uint16_t>(ObjectTableSize()));
        header.U32(MaxRecordWords);
        header.U16(0); // no members
        return placeable.Bytes + header.Bytes + Body.Bytes;
    }

    // The index is not written, here or for brushes and fonts. A player puts each new object into
    // the lowest free slot of its table, so the indexes passed to SelectObject and DeleteObject
    // have to follow that same numbering.
    void CreatePen(std::uint32_t, const TGdiPen& pen) override {
        TLittleEndianBytes bytes;
        bytes.U16(static_cast<std::uint16_t>(pen.Style));
        bytes.I16(Short(pen.Width));
        // The record stores the width as a point, of which only x counts.
        bytes.I16(0);
        bytes.U32(pen.Color);
        Record(MetaCreatePenIndirect, bytes);
    }

    void CreateBrush(std::uint32_t, const TGdiBrush& brush) override {
        TLittleEndianBytes bytes;
        bytes.U16(static_cast<std::uint16_t>(brush.Style));
        bytes.U32(brush.Color);
        bytes.U16(0); // hatch
        Record(MetaCreateBrushIndirect, bytes);
    }

    void CreateFont(std::uint32_t, const TGdiFont& font) override {
        TLittleEndianBytes bytes;
        bytes.I16(Short(font.Height));
        bytes.I16(0); // width: the font's own
        // Written twice, as the angle of the line and the angle of the characters, so that rotated
        // text turns as a whole.
        bytes.I16(Short(font.Escapement));
        bytes.I16(Short(font.Escapement));
        bytes.I16(Short(font.Weight));
        bytes.U8(font.Italic ? 1 : 0);
        bytes.U8(0); // underline
        bytes.U8(0); // strike-out
        bytes.U8(Gdi::AnsiCharset);
        bytes.U8(0); // output precision
        bytes.U8(0); // clip precision
        bytes.U8(0); // quality
        bytes.U8(0); // pitch and family
        // Face name: 32 bytes of Latin-1, null-terminated.
        const QByteArray face = Latin1(font.FaceName.left(31));
        // The field has a fixed length; shorter names are filled up with zeros, and the cut to 31
        // characters leaves at least one zero at the end.
        for (int i = 0; i < 32; ++i)
            bytes.U8(i < face.size() ? static_cast<std::uint8_t>(face.at(i)) : 0);
        Record(MetaCreateFontIndirect, bytes);
    }

    void SelectObject(std::uint32_t index) override {
        Words(MetaSelectObject, {static_cast<std::uint16_t>(index)});
    }
    void DeleteObject(std::uint32_t index) override {
        Words(MetaDeleteObject, {static_cast<std::uint16_t>(index)});
    }

    void SetTextColor(std::uint32_t color) override {
        TLittleEndianBytes bytes;
        bytes.U32(color);
        Record(MetaSetTextColor, bytes);
    }
    void SetPolyFillMode(std::uint32_t mode) override {
        Words(MetaSetPolyFillMode, {static_cast<std::uint16_t>(mode)});
    }
    void SaveDC() override { Record(MetaSaveDc, {}); }
    // -1 means the state saved last, so each call undoes the latest SaveDC that is still open.
    void RestoreDC() override { Words(MetaRestoreDc, {static_cast<std::uint16_t>(-1)}); }

    void IntersectClipRect(const TGdiRect& rect) override {
        TLittleEndianBytes bytes;
        WriteBox(bytes, rect);
        Record(MetaIntersectClipRect, bytes);
    }

    void Polyline(const std::vector<QPoint>& points) override {
        // Longer lines go in pieces that share their end points.
        for (std::size_t start = 0; start + 1 < points.size(); start += MaxPoints - 1) {
            // With 40000 points the first piece holds points 0 to 32766 and the second 32766 to
            // 39999. The shared point keeps the line unbroken. Fewer than two points write no
            // record, since the loop condition asks for a point after the start.
            const std::size_t end = std::min(points.size(), start + MaxPoints);
            const std::vector<QPoint> piece(points.begin() + static_cast<std::ptrdiff_t>(start),
                                            points.begin() + static_cast<std::ptrdiff_t>(end));
            TLittleEndianBytes bytes;
            bytes.I16(static_cast<std::int16_t>(piece.size()));
            WritePoints(bytes, piece);
            Record(MetaPolyline, bytes);
        }
    }

    void PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) override {
        std::vector<std::vector<QPoint>> thinned;
        for (const std::vector<QPoint>& polygon : polygons)
            thinned.push_back(Thinned(polygon));
        TLittleEndianBytes bytes;
        // A single polygon takes the plain polygon record, which has one signed count and no list
        // of counts.
        if (thinned.size() == 1) {
            bytes.I16(static_cast<std::int16_t>(thinned.front().size()));
            WritePoints(bytes, thinned.front());
            Record(MetaPolygon, bytes);
            return;
        }
        bytes.U16(static_cast<std::uint16_t>(std::min<std::size_t>(thinned.size(), 0xFFFF)));
        // The list is cut to the count just written; a mismatch would make a reader take points
        // for counts.
        thinned.resize(std::min<std::size_t>(thinned.size(), 0xFFFF));
        // All the counts come first and then all the points, hence two loops.
        for (const std::vector<QPoint>& polygon : thinned)
            bytes.U16(static_cast<std::uint16_t>(polygon.size()));
        for (const std::vector<QPoint>& polygon : thinned)
            WritePoints(bytes, polygon);
        Record(MetaPolyPolygon, bytes);
    }

    void Rectangle(const TGdiRect& rect) override { Box(MetaRectangle, rect); }
    void Ellipse(const TGdiRect& rect) override { Box(MetaEllipse, rect); }

    void TextOut(const QPoint& origin, const QString& text,
                 const std::vector<std::int32_t>& advances, const TGdiRect&) override {
        // One byte per character: a surrogate pair becomes one "?" with the pair's advance.
        QByteArray characters;
        std::vector<std::int32_t> byteAdvances;
        for (qsizetype i = 0; i < text.size() && characters.size() < Int16Max; ++i) {
            // The advances run parallel to the UTF-16 units, so there must be one for each unit.
            // For "A" and a surrogate pair with advances 6, 12 and 0, the bytes are "A?" and the
            // advances 6 and 12.
            std::int32_t advance = advances[static_cast<std::size_t>(i)];
            const char16_t unit = text.at(i).unicode();
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate())
                advance += advances[static_cast<std::size_t>(++i)];
            // The high half of a pair is above 0xFF, so it takes the "?" branch without a test of
            // its own.
            characters.append(unit <= 0xFF ? static_cast<char>(unit) : '?');
            byteAdvances.push_back(advance);
        }
        TLittleEndianBytes bytes;
        bytes.I16(Short(origin.y()));
        bytes.I16(Short(origin.x()));
        bytes.I16(static_cast<std::int16_t>(characters.size()));
        bytes.U16(0); // options: neither clipped nor opaque
        bytes.Append(characters);
        // The advances must start on a word boundary: three characters take four bytes.
        bytes.PadTo(2);
        for (const std::int32_t advance : byteAdvances)
            bytes.I16(Short(advance));
        Record(MetaExtTextOut, bytes);
    }

    void StretchDib(const TGdiRect& destination, const QImage& image) override {
        // Bitmap sizes are 16-bit as well.
        const QImage fitted = image.width() > Int16Max || image.height() > Int16Max
                                  ? image.scaled(std::min<int>(image.width(), Int16Max),
                                                 std::min<int>(image.height(), Int16Max))
                                  : image;
        // Built from the fitted image, so that the source size below agrees with the bitmap. An
        // image of 40000 by 100 becomes 32767 by 100, and the destination rectangle stretches it
        // back to its proportions.
        const TGdiDib dib = MakeDib(fitted);
        TLittleEndianBytes bytes;
        bytes.U32(Gdi::SourceCopy);
        bytes.U16(Gdi::DibRgbColors);
        bytes.I16(static_cast<std::int16_t>(fitted.height())); // source height, width, y, x
        bytes.I16(static_cast<std::int16_t>(fitted.width()));
        bytes.I16(0);
        bytes.I16(0);
        bytes.I16(Short(destination.Bottom - destination.Top)); // destination height, width
        bytes.I16(Short(destination.Right - destination.Left));
        bytes.I16(Short(destination.Top));
        bytes.I16(Short(destination.Left));
        bytes.Append(dib.Header);
        bytes.Append(dib.Bits);
        Record(MetaStretchDib, bytes);
    }

private:
    // Works on single UTF-16 units, so a surrogate pair gives two "?" here, unlike in TextOut.
    static QByteArray Latin1(const QString& text) {
        QByteArray bytes;
        for (const QChar character : text)
            bytes.append(character.unicode() <= 0xFF ? static_cast<char>(character.unicode())
                                                     : '?');
        return bytes;
    }

    // One record: size in 16-bit words, function and the parameters.
    void Record(std::uint16_t function, const TLittleEndianBytes& parameters) {
        TLittleEndianBytes padded = parameters;
        padded.PadTo(2);
        // The 3 stands for the size field, two words, and the function, one word. A record with
        // two parameter words has the size 5.
        const auto words = static_cast<std::uint32_t>(3 + padded.Size() / 2);
        Body.U32(words);
        Body.U16(function);
        Body.Append(padded.Bytes);
        // The header needs the largest record of the whole file, so whatever goes into Body must
        // pass through here.
        MaxRecordWords = std::max(MaxRecordWords, words);
    }

    void Words(std::uint16_t function, std::initializer_list<std::uint16_t> words) {
        TLittleEndianBytes bytes;
        for (const std::uint16_t word : words)
            bytes.U16(word);
        Record(function, bytes);
    }

    void Box(std::uint16_t function, const TGdiRect& rect) {
        TLittleEndianBytes bytes;
        WriteBox(bytes, rect);
        Record(function, bytes);
    }

    TLittleEndianBytes Body;
    std::uint32_t MaxRecordWords = 0;
    // Set in Begin and kept for the bounding box that Finish writes.
    std::int16_t ExtentX = 0;
    std::int16_t ExtentY = 0;
};

} // namespace

QByteArray MakeWindowsMetafile(const TMetafile& metafile) {
    // A new writer for each call, so no records or sizes carry over from an earlier metafile.
    TWmfWriter writer;
    return writer.Write(metafile);
}
