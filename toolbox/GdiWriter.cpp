/*
 * Walks a drawing and turns it into GDI calls that a derived class writes in its own format, with
 * helpers for little-endian bytes, bitmaps and styles. Write calls Begin, then for each record
 * selects the pen, brush or font it needs and passes on converted coordinates, and ends with
 * Finish. State mirrors what a player has selected, so unchanged settings are not written again,
 * and SavedStates follows SaveDC and RestoreDC. Used marks the occupied object slots; an object is
 * deleted only when neither the current state nor a saved one holds it.
 */
#include "toolbox/GdiWriter.h"

#include "toolbox/MyMath.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

void TLittleEndianBytes::U16(std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    Bytes.append(bytes, 2);
}

void TLittleEndianBytes::U32(std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    Bytes.append(bytes, 4);
}

void TLittleEndianBytes::F32(float value) {
    U32(std::bit_cast<std::uint32_t>(value));
}

// Counts from the start of this buffer, so the buffer itself has to land on an aligned place in
// the file.
void TLittleEndianBytes::PadTo(int alignment) {
    while (Bytes.size() % alignment != 0)
        Bytes.append('\0');
}

// Red is in the lowest byte: pure red is 0x0000FF and pure blue 0xFF0000. Alpha is dropped.
std::uint32_t GdiColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

TGdiDib MakeDib(const QImage& image) {
    // Gives every image one layout, 32-bit pixels with colours not multiplied by alpha, which the
    // cast of the lines and the blending below depend on.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    // Rows take a multiple of 4 bytes: 5 pixels are 15 bytes and are stored in 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    TLittleEndianBytes bits;
    bits.Bytes.reserve(static_cast<qsizetype>(rowBytes) * height);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Lay the pixel on white: c * a + 255 * (1 - a).
            const int alpha = qAlpha(line[x]);
            // Adding 127 rounds the division to nearest: channel 100 at alpha 128 gives (12800 +
            // 32385 + 127) / 255 = 177. Alpha 255 keeps the channel and alpha 0 gives white.
            const auto onWhite = [alpha](int channel) {
                return static_cast<std::uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) /
                                                 255);
            };
            // Pixels of a 24-bit bitmap are stored blue, green, red.
            bits.U8(onWhite(qBlue(line[x])));
            bits.U8(onWhite(qGreen(line[x])));
            bits.U8(onWhite(qRed(line[x])));
        }
        // The rows before this one are already padded, so aligning the whole buffer pads just this
        // row.
        bits.PadTo(4);
    }
    TLittleEndianBytes header;
    header.U32(40); // biSize
    header.I32(width);
    header.I32(height); // positive: rows bottom-up
    header.U16(1);      // planes
    header.U16(24);     // bits per pixel
    header.U32(0);      // BI_RGB
    header.U32(static_cast<std::uint32_t>(bits.Size()));
    header.I32(3780); // pixels per metre: 96 dpi
    header.I32(3780);
    header.U32(0); // colours used
    header.U32(0); // colours important
    return {header.Bytes, bits.Bytes};
}

namespace {

std::uint32_t DashStyle(Qt::PenStyle style) {
    switch (style) {
    case Qt::DashLine:
    // The lengths of a custom pattern are not carried over; the plain dash style stands in for
    // them.
    case Qt::CustomDashLine:
        return Gdi::PenDash;
    case Qt::DotLine:
        return Gdi::PenDot;
    case Qt::DashDotLine:
        return Gdi::PenDashDot;
    case Qt::DashDotDotLine:
        return Gdi::PenDashDotDot;
    default:
        return Gdi::PenSolid;
    }
}

std::uint32_t EndCap(Qt::PenCapStyle cap) {
    switch (cap) {
    case Qt::RoundCap:
        return Gdi::PenEndCapRound;
    case Qt::FlatCap:
        return Gdi::PenEndCapFlat;
    default:
        return Gdi::PenEndCapSquare;
    }
}

std::uint32_t Join(Qt::PenJoinStyle join) {
    switch (join) {
    case Qt::RoundJoin:
        return Gdi::PenJoinRound;
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        return Gdi::PenJoinMiter;
    default:
        return Gdi::PenJoinBevel;
    }
}

// Escapement of a baseline turned clockwise on the screen by the angle: GDI counts tenths of a
// degree counter-clockwise, 0 to 3599.
std::int32_t Escapement(double clockwiseDegrees) {
    // The sign changes because GDI turns the other way. 64 bits leave room for angles of many
    // turns.
    const auto tenths = static_cast<std::int64_t>(Round(-clockwiseDegrees * 10.0));
    // The remainder keeps the sign in C++, so 3600 is added and the remainder taken again: 30
    // degrees clockwise gives -300 and then 3300, while 0 stays 0.
    return static_cast<std::int32_t>(((tenths % 3600) + 3600) % 3600);
}

} // namespace

QByteArray TGdiWriter::Write(const TMetafile& metafile) {
    // Sizes beyond any real picture are cut, so every header field stays in range.
    constexpr int largestSize = 1'000'000;
    // At least 1, so that a format with inclusive edges does not get a right edge left of the left
    // one.
    Begin(std::clamp(metafile.Width(), 1, largestSize),
          std::clamp(metafile.Height(), 1, largestSize));
    // True while one PushClip is open. Clips do not nest here: the old one is popped before the
    // next is pushed, so SavedStates holds at most one entry.
    bool clipped = false;
    for (const TMetafileRecord& record : metafile.Records()) {
        if (const auto* r = std::get_if<TMetafilePolyline>(&record)) {
            if (!r->Pen.IsVisible() || r->Points.size() < 2)
                continue;
            UsePen(r->Pen);
            Polyline(Units(r->Points));
        } else if (const auto* r = std::get_if<TMetafilePolygons>(&record)) {
            UsePen(r->Pen);
            UseBrush(r->Brush);
            if (r->Brush.Filled)
                UseFillMode(r->FillRule);
            // Outlines with fewer than two points are left out, and with none left no polygon
            // record is written.
            std::vector<std::vector<QPoint>> polygons;
            for (const QPolygonF& polygon : r->Polygons)
                if (polygon.size() >= 2)
                    polygons.push_back(Units(polygon));
            if (!polygons.empty())
                PolyPolygon(polygons);
        } else if (const auto* r = std::get_if<TMetafileRectangle>(&record)) {
            UsePen(r->Pen);
            UseBrush(r->Brush);
            Rectangle(Units(r->Rect));
        } else if (const auto* r = std::get_if<TMetafileEllipse>(&record)) {
            UsePen(r->Pen);
            UseBrush(r->Brush);
            Ellipse(Units(r->Rect));
        } else if (const auto* r = std::get_if<TMetafileText>(&record)) {
            WriteText(*r);
        } else if (const auto* r = std::get_if<TMetafileImage>(&record)) {
            if (!r->Image.isNull())
                StretchDib(Units(r->Rect), r->Image);
        } else if (const auto* r = std::get_if<TMetafileClip>(&record)) {
            // A clip rectangle only narrows: the clip before it comes back with the state
            // saved before it was set.
            if (clipped)
                PopClip();
            // A clip record without a rectangle just ends the clipping.
            clipped = r->Rect.has_value();
            if (clipped)
                PushClip(*r->Rect);
        }
    }
    // Balances the last SaveDC before the file is closed.
    if (clipped)
        PopClip();
    return Finish();
}

// Makes the object described by key the selected one, and does nothing if it already is. The new
// object is selected before the old one is released, since GDI does not delete an object that is
// still selected.
template <typename Key, typename Create>
void TGdiWriter::Use(TSelection<Key>& selection, const Key& key, std::optional<std::uint32_t> stock,
                     Create create) {
    if (selection.Current == key)
        return;
    const std::optional<std::uint32_t> previous = selection.Object;
    if (stock) {
        SelectObject(*stock);
        // A stock object has no slot in the table, so there is nothing to release later.
        selection.Object.reset();
    } else {
        const std::uint32_t index = AllocateObject();
        create(index);
        SelectObject(index);
        selection.Object = index;
    }
    selection.Current = key;
    // Has to follow the change of selection.Object; before it, IsSelected would still find the old
    // object and put off its deletion.
    if (previous)
        Release(*previous);
}

void TGdiWriter::UsePen(const TMetafilePen& pen) {
    TGdiPen gdiPen;
    if (pen.IsVisible()) {
        // Dashes get flat ends: GDI caps each dash, and square or round caps would close
        // the gaps of dotted lines, which the screen draws open.
        const std::uint32_t dashes = DashStyle(pen.Style);
        gdiPen.Style = dashes | (dashes == Gdi::PenSolid ? EndCap(pen.Cap) : Gdi::PenEndCapFlat) |
                       Join(pen.Join);
        // A width that rounds to 0, or is not finite and so becomes 0 in Unit, is drawn one unit
        // wide.
        gdiPen.Width = std::max(Unit(pen.Width), 1);
        gdiPen.Color = GdiColor(pen.Color);
    }
    // The comparison uses the converted pen, so pens that differ by less than a unit in width
    // share one object.
    Use(State.Pen, gdiPen, StockPen(gdiPen),
        [this, &gdiPen](std::uint32_t index) { CreatePen(index, gdiPen); });
}

void TGdiWriter::UseBrush(const TMetafileBrush& brush) {
    TGdiBrush gdiBrush;
    if (brush.Filled) {
        gdiBrush.Style = Gdi::BrushSolid;
        gdiBrush.Color = GdiColor(brush.Color);
    }
    Use(State.Brush, gdiBrush, StockBrush(gdiBrush),
        [this, &gdiBrush](std::uint32_t index) { CreateBrush(index, gdiBrush); });
}

void TGdiWriter::UseFillMode(Qt::FillRule rule) {
    const std::uint32_t mode = rule == Qt::WindingFill ? Gdi::Winding : Gdi::Alternate;
    // The mode is kept in State, so PopClip brings back the remembered value together with the
    // player's.
    if (State.FillMode != mode) {
        SetPolyFillMode(mode);
        State.FillMode = mode;
    }
}

void TGdiWriter::UseTextColor(const QColor& color) {
    const std::uint32_t colorRef = GdiColor(color);
    if (State.TextColor != colorRef) {
        SetTextColor(colorRef);
        State.TextColor = colorRef;
    }
}

void TGdiWriter::WriteText(const TMetafileText& text) {
    // Also 0 for a size that is not finite, so such text is skipped below.
    const std::int32_t height = Unit(text.Font.PixelSize);
    if (text.Text.isEmpty() || height <= 0)
        return;
    TGdiFont font;
    font.Height = -height;
    font.Escapement = Escapement(text.Angle);
    font.Weight = std::clamp(text.Font.Weight, 100, 900);
    font.Italic = text.Font.Italic;
    font.FaceName = text.Font.Family;
    Use(State.Font, font, std::nullopt,
        [this, &font](std::uint32_t index) { CreateFont(index, font); });
    UseTextColor(text.Color);

    // Advances rounded from the running sum, so rounding does not add up along the line.
    std::vector<std::int32_t> advances;
    advances.reserve(text.Advances.size());
    double sum = 0.0;
    std::int32_t placed = 0;
    for (const double advance : text.Advances) {
        // Three advances of 0.33 pixels at ten units per pixel end at 3.3, 6.6 and 9.9, rounded to
        // 3, 7 and 10. The advances are then 3, 4 and 3, ten in total, where rounding each alone
        // would give nine.
        sum += advance;
        const std::int32_t next = Unit(sum);
        advances.push_back(next - placed);
        placed = next;
    }
    // Formats store one advance per UTF-16 unit: missing ones become 0 and surplus ones are cut.
    advances.resize(static_cast<std::size_t>(text.Text.size()), 0);

    // Bounds of the run: the baseline's length, an em above it and a fifth below.
    const double angle = text.Angle * std::numbers::pi / 180.0;
    const QPointF along(std::cos(angle), std::sin(angle));
    // Perpendicular to the baseline, with y growing downwards: at angle 0 it is (0, -1), at 90
    // degrees clockwise (1, 0).
    const QPointF up(along.y(), -along.x());
    const double em = text.Font.PixelSize;
    const QPointF corners[4] = {text.Origin + up * em, text.Origin - up * (em / 5),
                                text.Origin + along * sum + up * em,
                                text.Origin + along * sum - up * (em / 5)};
    // With turned text any corner can be the outermost, so the bounds are taken over all four.
    std::vector<QPoint> cornerUnits;
    for (const QPointF& corner : corners)
        cornerUnits.push_back(Units(corner));
    TextOut(Units(text.Origin), text.Text, advances, Bounds(cornerUnits));
}

// Takes the lowest free slot and grows the table only when there is none: with slots 0 and 2 in
// use it returns 1, with 0 to 2 in use it returns 3.
std::uint32_t TGdiWriter::AllocateObject() {
    const auto free = std::find(Used.begin(), Used.end(), false);
    const auto index = static_cast<std::uint32_t>(free - Used.begin());
    if (free == Used.end())
        Used.resize(index + 1, false);
    Used[index] = true;
    return index;
}

// Saved states count as well, because RestoreDC selects their objects again.
bool TGdiWriter::IsSelected(std::uint32_t index) const {
    const auto holds = [index](const TDcState& state) {
        return state.Pen.Object == index || state.Brush.Object == index ||
               state.Font.Object == index;
    };
    return holds(State) || std::any_of(SavedStates.begin(), SavedStates.end(), holds);
}

// Deletes the object, or notes it in Released while a state still holds it. Erasing the index
// first keeps it from being listed twice, or staying listed after its deletion.
void TGdiWriter::Release(std::uint32_t index) {
    std::erase(Released, index);
    if (IsSelected(index)) {
        Released.push_back(index);
        return;
    }
    DeleteObject(index);
    // The slot becomes free only after the delete call, so a new object cannot take it while the
    // old one exists.
    Used[index] = false;
}

void TGdiWriter::DeleteReleased() {
    // Works on a copy, because Release changes the list during the loop.
    const std::vector<std::uint32_t> pending = Released;
    for (const std::uint32_t index : pending)
        Release(index);
}

void TGdiWriter::PushClip(const QRectF& rect) {
    // Saved before the clip is narrowed, so that restoring removes the clip. The copy of State has
    // to be taken at the same point to stay in step with the player.
    SaveDC();
    SavedStates.push_back(State);
    IntersectClipRect(Units(rect));
}

// Needs a matching PushClip, as it takes the last saved state. The restore is written first, so
// that objects selected only inside the clip are no longer selected when they are deleted.
void TGdiWriter::PopClip() {
    RestoreDC();
    // The restored state selects again what was selected when it was saved; what the
    // dropped state had selected instead is no longer needed.
    const TDcState dropped = State;
    // Replaced before the releases below, so IsSelected judges by the restored selection.
    State = SavedStates.back();
    SavedStates.pop_back();
    for (const std::optional<std::uint32_t>& object :
         {dropped.Pen.Object, dropped.Brush.Object, dropped.Font.Object})
        if (object)
            Release(*object);
    // Objects replaced inside the clip were kept for the saved state. Those the restored state
    // still uses go back on the list and wait for a later release.
    DeleteReleased();
}

TGdiRect TGdiWriter::Bounds(const std::vector<QPoint>& points) {
    if (points.empty())
        return {};
    // Starts from the first point rather than from zero, which would stretch the box to the
    // origin.
    TGdiRect bounds{points.front().x(), points.front().y(), points.front().x(), points.front().y()};
    for (const QPoint& point : points) {
        bounds.Left = std::min(bounds.Left, point.x());
        bounds.Top = std::min(bounds.Top, point.y());
        bounds.Right = std::max(bounds.Right, point.x());
        bounds.Bottom = std::max(bounds.Bottom, point.y());
    }
    return bounds;
}

std::int32_t TGdiWriter::Unit(double pixels) const {
    const double units = pixels * UnitsPerPixel;
    // Neither infinity nor NaN can be converted to an integer, so both become 0.
    if (!std::isfinite(units))
        return 0;
    const double limit = CoordinateLimit;
    // Limited while still a double, because converting a value outside the integer's range is
    // undefined.
    return static_cast<std::int32_t>(Round(std::clamp(units, -limit, limit)));
}

QPoint TGdiWriter::Units(const QPointF& point) const {
    return {Unit(point.x()), Unit(point.y())};
}

std::vector<QPoint> TGdiWriter::Units(const QPolygonF& polygon) const {
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& point : polygon)
        points.push_back(Units(point));
    return points;
}

TGdiRect TGdiWriter::Units(const QRectF& rect) const {
    // Puts left before right and top before bottom. Each edge is then rounded by itself, so
    // rectangles that share an edge still share it in units.
    const QRectF normal = rect.normalized();
    return {Unit(normal.left()), Unit(normal.top()), Unit(normal.right()), Unit(normal.bottom())};
}
