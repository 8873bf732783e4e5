/*
 * Records QPainter drawings into a TMetafile and checks what comes back out: enhanced and Windows
 * metafile bytes, the replayed image, saved files, printed pages and the clipboard. DrawSample is
 * the shared source, so a recorded picture can be compared with the same picture drawn directly.
 * The byte tests read fields with U16At, U32At and I32At; enhanced metafiles also go through
 * WalkEmf, which plays the records against a small model of the device context and returns
 * records, texts and faults. Tests that draw for themselves keep the painter in an inner block,
 * because painting must end before the result is read.
 */
#include "toolbox/Metafile.h"

#include "TestSupport.h"
#include "toolbox/EmfWriter.h"
#include "toolbox/MySystemGraphics.h"
#include "toolbox/WmfWriter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <qcustomplot.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Å and µ lie outside ASCII but inside Latin-1, so this one string can be compared whole in both
// formats: as two-byte units in the enhanced metafile and as single bytes in the Windows one.
const QString SampleText = u"Q = 0.5 1/Å, d = 3 µm"_s;
const QString RotatedText = u"Intensity"_s;

// A small picture with every kind of record: lines, a dashed polyline, rectangles, an ellipse,
// a polygon, a path with a hole, text (also rotated), an image and a clipped shape.
void DrawSample(QPainter& painter) {
    painter.fillRect(QRect(0, 0, 400, 300), Qt::white);
    painter.setPen(QPen(Qt::blue, 2));
    painter.drawLine(20, 20, 380, 20);
    painter.setPen(QPen(Qt::red, 3, Qt::DashLine, Qt::FlatCap));
    painter.drawPolyline(QPolygonF({{20, 280}, {100, 240}, {180, 270}, {260, 230}}));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(20, 40, 160, 80);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QRectF(220, 40, 150, 80));
    painter.setBrush(Qt::green);
    painter.drawPolygon(QPolygonF({{40, 110}, {90, 60}, {140, 110}}));
    // The path's default odd-even fill leaves the inner rectangle open: 30 pixels of hole centred
    // in 60 pixels of square, a frame 15 pixels wide on all sides.
    QPainterPath frame;
    frame.addRect(300, 150, 60, 60);
    frame.addRect(315, 165, 30, 30);
    painter.setBrush(Qt::darkMagenta);
    painter.drawPath(frame);
    QFont font(u"Arial"_s);
    // A pixel size, not a point size, keeps the text equally large on devices of different
    // resolution, which the comparisons with a plain image need.
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 160), SampleText);
    // Restoring takes back the shift and the turn, so that the image and the clip below are placed
    // in unturned coordinates. The text starts near the bottom right corner and runs upwards.
    painter.save();
    painter.translate(385, 290);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), RotatedText);
    painter.restore();
    // Twelve cells with different colours, stretched to 80 x 50 pixels. The factors keep each
    // channel within 0 to 255: at most 180 for red and 200 for green.
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(60 * x, 100 * y, 200));
    painter.drawImage(QRect(140, 175, 80, 50), image);
    // The clip is still set when the function ends, so a caller that goes on painting has to undo
    // it. It cuts the ellipse, which spans x 0 to 160 and y 170 to 250, down to x 20 to 120 and y
    // 180 to 220.
    painter.setClipRect(20, 180, 100, 40);
    painter.setBrush(Qt::cyan);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 170, 160, 80));
}

// The size equals the white ground that DrawSample fills, so no part of the picture stays
// unpainted and the replay has a defined colour everywhere.
TMetafile SampleMetafile() {
    TMetafile metafile(400, 300);
    QPainter painter(&metafile);
    DrawSample(painter);
    return metafile;
}

// The offset is not checked: the caller makes sure that four bytes follow it. It need not be
// aligned, since the conversion reads from an untyped pointer. The two readers below work in the
// same way.
std::uint32_t U32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}
std::int32_t I32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}
std::uint16_t U16At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

// Offset and Size count bytes, Offset from the start of the file. The fields of a record begin at
// Offset + 8, behind its type and size.
struct TRecord {
    std::uint32_t Type;
    qsizetype Offset;
    qsizetype Size;
};

// The records of an enhanced metafile, with what a player's object table would see: objects
// are created at free indexes, selected only while they exist and deleted only when no
// current or saved device context state holds them.
struct TEmfWalk {
    std::vector<TRecord> Records;
    // Texts and Advances grow together, so Advances[i] holds one value in device units for each
    // UTF-16 unit of Texts[i].
    std::vector<QString> Texts;
    std::vector<std::vector<std::int32_t>> Advances;
    // Readable descriptions in file order. An empty list means that the walk found nothing to
    // object to.
    QStringList Faults;
};

// Steps from record to record by the stored sizes and keeps going after a fault, so that one run
// reports as many as it can. A bad size alone ends the walk, because the next record can then no
// longer be found.
TEmfWalk WalkEmf(const QByteArray& bytes) {
    TEmfWalk walk;
    struct TState {
        // Zero means that no created object is selected. It cannot be mistaken for a real one, as
        // creating an object at index 0 is reported as a fault.
        std::uint32_t Pen = 0, Brush = 0, Font = 0;
    };
    std::set<std::uint32_t> live;
    // An entry stays behind when its object is deleted, but it is read only after live has
    // confirmed the index, and a new object at that index overwrites it.
    std::map<std::uint32_t, int> kind; // 0 pen, 1 brush, 2 font
    TState state;
    std::vector<TState> saved;
    qsizetype offset = 0;
    while (offset + 8 <= bytes.size()) {
        const std::uint32_t type = U32At(bytes, offset);
        const std::uint32_t size = U32At(bytes, offset + 4);
        // A size of 0 would keep the loop in place forever, and one below 8 cannot even hold type
        // and size. After the break the offset is short of the end, so the check behind the loop
        // adds a second fault.
        if (size < 8 || size % 4 != 0 || offset + size > bytes.size()) {
            walk.Faults << u"bad record size at %1"_s.arg(offset);
            break;
        }
        walk.Records.push_back({type, offset, size});
        // The three creating records share one layout, with the object's index right behind type
        // and size.
        const auto create = [&](int objectKind) {
            const std::uint32_t index = U32At(bytes, offset + 8);
            if (index == 0 || live.contains(index))
                walk.Faults << u"object %1 created while in use"_s.arg(index);
            // The index is entered even after a fault, so that later uses of the object do not add
            // faults of their own.
            live.insert(index);
            kind[index] = objectKind;
        };
        switch (type) {
        case 95: // EXTCREATEPEN
            create(0);
            break;
        case 39: // CREATEBRUSHINDIRECT
            create(1);
            break;
        case 82: // EXTCREATEFONTINDIRECTW
            create(2);
            break;
        case 37: { // SELECTOBJECT
            const std::uint32_t index = U32At(bytes, offset + 8);
            // The high bit marks a stock object, which is neither created nor deleted by the file.
            // 0x80000008 clears the pen; other stock indexes are taken as brushes.
            if (index & 0x80000000U) {
                (index == 0x80000008U ? state.Pen : state.Brush) = 0;
            } else if (!live.contains(index)) {
                walk.Faults << u"object %1 selected but not created"_s.arg(index);
            } else {
                (kind[index] == 0   ? state.Pen
                 : kind[index] == 1 ? state.Brush
                                    : state.Font) = index;
            }
            break;
        }
        case 40: { // DELETEOBJECT
            const std::uint32_t index = U32At(bytes, offset + 8);
            // Saved states count too, because a restore selects their objects again. With pen 1
            // selected, a save, then pen 2 selected, deleting pen 1 is a fault: the restore would
            // bring back a pen that is gone.
            bool selected = state.Pen == index || state.Brush == index || state.Font == index;
            for (const TState& s : saved)
                selected = selected || s.Pen == index || s.Brush == index || s.Font == index;
            if (!live.contains(index) || selected)
                walk.Faults << u"object %1 deleted while missing or selected"_s.arg(index);
            live.erase(index);
            break;
        }
        case 33: // SAVEDC
            saved.push_back(state);
            break;
        case 34: // RESTOREDC
            if (saved.empty()) {
                walk.Faults << u"restore without save"_s;
            } else {
                state = saved.back();
                saved.pop_back();
            }
            break;
        case 84: { // EXTTEXTOUTW
            // The character count is followed by the offsets of the string and of the advances,
            // both counted from the start of this record and not of the file.
            const std::uint32_t count = U32At(bytes, offset + 44);
            const std::uint32_t stringOffset = U32At(bytes, offset + 48);
            const std::uint32_t dxOffset = U32At(bytes, offset + 72);
            // A character takes two bytes and an advance four: the nine letters of RotatedText
            // need 18 bytes for the string and 36 for the advances.
            if (stringOffset + 2 * count > size || dxOffset + 4 * count > size) {
                walk.Faults << u"text outside its record"_s;
                // Leaves the switch only; the walk goes on behind this record, and neither list
                // gets an entry.
                break;
            }
            walk.Texts.push_back(QString(
                reinterpret_cast<const QChar*>(bytes.constData() + offset + stringOffset), count));
            std::vector<std::int32_t> advances;
            for (std::uint32_t i = 0; i < count; ++i)
                advances.push_back(I32At(bytes, offset + dxOffset + 4 * i));
            walk.Advances.push_back(advances);
            break;
        }
        default:
            break;
        }
        offset += size;
    }
    // Up to seven bytes left over are too few for another record head and end the loop quietly, so
    // they are reported here.
    if (offset != bytes.size())
        walk.Faults << u"bytes after the last record"_s;
    if (!saved.empty())
        walk.Faults << u"saved state left at the end"_s;
    return walk;
}

std::vector<std::uint32_t> TypesOf(const TEmfWalk& walk) {
    std::vector<std::uint32_t> types;
    for (const TRecord& record : walk.Records)
        types.push_back(record.Type);
    return types;
}

bool Contains(const std::vector<std::uint32_t>& types, std::uint32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Mean absolute difference of two images per channel, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
    // Converting both to one format drops any alpha channel and makes the channel values
    // comparable. The loops run over the size of the first image, so the second must be at least
    // as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // On 400 x 300 pixels a mean of 1.0 stands for a sum of 360000, which is as much as about 470
    // pixels turned from black to white.
    return sum / (3.0 * x.width() * x.height());
}

using MetafileTest = TempDirTest;

TEST_F(MetafileTest, EnhancedMetafileRecordsAreConsistent) {
    const QByteArray emf = MakeEnhancedMetafile(SampleMetafile());
    // Stops the test early on short output, since the header fields below are read at fixed
    // offsets without a check.
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(U32At(emf, 0), 1U);                  // header record
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF")); // signature
    EXPECT_EQ(U32At(emf, 48), static_cast<std::uint32_t>(emf.size()));
    // Bounds in device units (ten per pixel) and frame in 0.01 mm, inclusive.
    EXPECT_EQ(I32At(emf, 16), 3999);
    EXPECT_EQ(I32At(emf, 20), 2999);
    EXPECT_EQ(I32At(emf, 32), 10583 - 1); // 400 px at 96 dpi = 105.83 mm
    // 300 px are 79.375 mm, thus 7937.5 hundredths, rounded up to 7938 before one is taken off for
    // the inclusive edge.
    EXPECT_EQ(I32At(emf, 36), 7938 - 1);

    const TEmfWalk walk = WalkEmf(emf);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(walk.Faults.empty()) << walk.Faults.front().toStdString();
    // The header's count includes the header itself and the closing record, just as Records does.
    EXPECT_EQ(U32At(emf, 52), walk.Records.size());
    ASSERT_FALSE(walk.Records.empty());
    EXPECT_EQ(walk.Records.back().Type, 14U); // EOF
    std::uint32_t largestIndex = 0;
    for (const TRecord& record : walk.Records)
        if (record.Type == 95 || record.Type == 39 || record.Type == 82)
            largestIndex = std::max(largestIndex, U32At(emf, record.Offset + 8));
    // Index 0 is reserved, so the table needs one entry more than the highest index used: objects
    // at 1 to 3 need 4 entries.
    EXPECT_EQ(U16At(emf, 56), largestIndex + 1); // handles

    const std::vector<std::uint32_t> types = TypesOf(walk);
    // The walk judges the records that are there and would accept a picture with a whole kind left
    // out. This list fails when one of these types is not written for the sample.
    for (const std::uint32_t type : {87U, 86U, 91U, 42U, 43U, 81U, 84U, 30U, 33U, 34U})
        EXPECT_TRUE(Contains(types, type)) << type;
    ASSERT_EQ(walk.Texts.size(), 2U);
    EXPECT_EQ(walk.Texts[0], SampleText);
    EXPECT_EQ(walk.Texts[1], RotatedText);
    // The advances span the text as the layout measured it.
    QFont font(u"Arial"_s);
    font.setPixelSize(20);
    double width = 0.0;
    // Summed in device units first and turned into pixels once, at the comparison, so that
    // dividing does not have to be repeated per character.
    for (const std::int32_t advance : walk.Advances[0])
        width += advance;
    EXPECT_NEAR(width / EmfUnitsPerPixel, QFontMetricsF(font).horizontalAdvance(SampleText), 2.0);
}

TEST_F(MetafileTest, ObjectsOutliveNoClipAndAreDeletedOnce) {
    // Pens changed inside and outside clips: each clip ends by restoring the saved state,
    // which selects the pen of before the clip again.
    TMetafile metafile(200, 200);
    {
        QPainter painter(&metafile);
        // Four colours serve three rounds: round + 1 reaches at most index 3, and (round + 2) % 4
        // gives 2, 3 and 0.
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::black};
        for (int round = 0; round < 3; ++round) {
            painter.setPen(colors[round]);
            painter.drawLine(0, round, 100, round);
            painter.setClipRect(10 * round, 0, 50, 50);
            painter.setPen(colors[round + 1]);
            painter.drawLine(0, 10, 100, 10);
            painter.setClipping(false);
            // The colour from before the clip again: in round 0 red, green inside the clip, then
            // red. A writer that still believes green to be selected, or has already deleted red,
            // is caught by the walk.
            painter.setPen(colors[round]);
            painter.drawLine(0, 20, 100, 20);
            painter.setPen(colors[(round + 2) % 4]);
            painter.drawLine(0, 30, 100, 30);
            // A clip in which no pen changes.
            painter.setClipRect(0, 0, 20, 20);
            painter.drawLine(0, 40, 100, 40);
            painter.setClipping(false);
        }
    }
    // Colours are not compared here. The test is about the order in which objects are created,
    // selected and deleted.
    const TEmfWalk walk = WalkEmf(MakeEnhancedMetafile(metafile));
    EXPECT_TRUE(walk.Faults.empty()) << walk.Faults.join(u"; "_s).toStdString();
}

TEST_F(MetafileTest, WindowsMetafileRecordsAreConsistent) {
    const QByteArray wmf = MakeWindowsMetafile(SampleMetafile());
    // 22 bytes of placeable header and 18 of the metafile's own header must be there before fixed
    // offsets are read.
    ASSERT_GE(wmf.size(), 22 + 18);
    EXPECT_EQ(U32At(wmf, 0), 0x9AC6CDD7U);
    // The checksum is the exclusive or of the ten 16-bit words in front of it, bytes 0 to 19, and
    // is stored in the word after them.
    std::uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= U16At(wmf, i);
    EXPECT_EQ(U16At(wmf, 20), checksum);
    // Bounding box of 400 x 300 pixels at ten units per pixel, 960 units per inch.
    EXPECT_EQ(U16At(wmf, 10), 4000);
    EXPECT_EQ(U16At(wmf, 12), 3000);
    EXPECT_EQ(U16At(wmf, 14), 960);

    const qsizetype header = 22;
    EXPECT_EQ(U16At(wmf, header), 1);
    // The header gives its own length in 16-bit words: 9 words are the 18 bytes after which the
    // first record starts.
    EXPECT_EQ(U16At(wmf, header + 2), 9);
    // The length is counted in words as well and leaves out the placeable header, hence the factor
    // 2 and the subtraction.
    EXPECT_EQ(U32At(wmf, header + 6) * 2, static_cast<std::uint32_t>(wmf.size() - header));
    // Walk the records; the player puts each new object in the first free slot.
    std::vector<bool> objectTable;
    std::uint32_t maxRecord = 0;
    std::vector<std::uint16_t> functions;
    qsizetype offset = header + 18;
    while (offset + 6 <= wmf.size()) {
        const std::uint32_t words = U32At(wmf, offset);
        const std::uint16_t function = U16At(wmf, offset + 4);
        // A record head alone takes three words, four bytes of size and two of function. A smaller
        // size would move the walk too little or, at 0, not at all.
        ASSERT_GE(words, 3U);
        functions.push_back(function);
        maxRecord = std::max(maxRecord, words);
        // These records create an object but carry no index, unlike those of the enhanced format.
        // The writer has to predict the slot, so the test hands out slots by the same first-free
        // rule.
        if (function == 0x02FA || function == 0x02FC || function == 0x02FB) {
            const auto free = std::find(objectTable.begin(), objectTable.end(), false);
            if (free == objectTable.end())
                objectTable.push_back(true);
            else
                *free = true;
        } else if (function == 0x012D || function == 0x01F0) {
            const std::uint16_t index = U16At(wmf, offset + 6);
            ASSERT_LT(index, objectTable.size());
            EXPECT_TRUE(objectTable[index]) << "object " << index << " used but not created";
            // The slot is freed but not removed, so the indexes of the other objects stay valid
            // and the next new object can take it.
            if (function == 0x01F0)
                objectTable[index] = false;
        } else if (function == 0x0A32) {
            const std::uint16_t count = U16At(wmf, offset + 10);
            // Latin-1 text: "Å" and "µ" are one byte each.
            const QString text = QString::fromLatin1(wmf.mid(offset + 14, count));
            EXPECT_TRUE(text == SampleText || text == RotatedText) << text.toStdString();
        }
        // Sizes are in words, offsets in bytes. The cast comes first so that the product is formed
        // in the wider type.
        offset += static_cast<qsizetype>(words) * 2;
    }
    EXPECT_EQ(offset, wmf.size());
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.back(), 0x0000); // EOF
    // The table grows only when no slot is free and never shrinks, so its final size is the
    // largest number of objects alive at one time.
    EXPECT_EQ(U16At(wmf, header + 10), objectTable.size());
    EXPECT_EQ(U32At(wmf, header + 12), maxRecord);
    for (const std::uint16_t function :
         {0x0325, 0x0324, 0x0538, 0x041B, 0x0418, 0x0A32, 0x0F43, 0x0416, 0x001E, 0x0127})
        EXPECT_NE(std::find(functions.begin(), functions.end(), function), functions.end())
            << std::hex << function;
}

TEST_F(MetafileTest, FileHeadersFollowTheSize) {
    // The enhanced bounds are inclusive and the placeable box is not: 400 pixels at ten units give
    // 3999 in one and 4000 in the other.
    struct TCase {
        int Width, Height;
        std::int32_t EmfRight, EmfBottom; // inclusive device bounds, ten units per pixel
        std::int32_t FrameRight;          // inclusive, 0.01 mm
        std::int16_t WmfRight, WmfBottom; // placeable bounding box
        std::uint16_t WmfInch;            // units per inch: 96 per unit per pixel
    };
    // Windows metafile coordinates are signed 16-bit numbers, up to 32767. 5000 pixels at ten
    // units would be 50000 and at seven still 35000, so six are used: 30000 units, with 6 * 96 =
    // 576 per inch. 40000 pixels do not fit even at one unit and are clamped. The enhanced format
    // keeps ten units throughout, so its limit is the million pixels alone.
    const std::vector<TCase> cases = {
        {0, 0, 9, 9, 25, 10, 10, 960}, // an empty size counts as one pixel
        {400, 300, 3999, 2999, 10582, 4000, 3000, 960},
        {5000, 4000, 49999, 39999, 132291, 30000, 24000, 576}, // six units per pixel fit
        {40000, 10, 399999, 99, 1058332, 32767, 10, 96},       // one unit per pixel, clamped
        {3000000, 10, 9999999, 99, 26458332, 32767, 10, 96},   // cut to a million pixels
    };
    for (const TCase& c : cases) {
        TMetafile metafile(c.Width, c.Height);
        {
            QPainter painter(&metafile);
            // A line from corner to corner gives the writers coordinates as far out as the size
            // itself, in the last cases well beyond 16 bits.
            painter.drawLine(0, 0, c.Width, c.Height);
        }
        const QByteArray emf = MakeEnhancedMetafile(metafile);
        const TEmfWalk walk = WalkEmf(emf);
        EXPECT_TRUE(walk.Faults.empty()) << c.Width;
        EXPECT_EQ(U32At(emf, 48), static_cast<std::uint32_t>(emf.size())) << c.Width;
        EXPECT_EQ(I32At(emf, 16), c.EmfRight) << c.Width;
        EXPECT_EQ(I32At(emf, 20), c.EmfBottom) << c.Width;
        EXPECT_EQ(I32At(emf, 32), c.FrameRight) << c.Width;
        const QByteArray wmf = MakeWindowsMetafile(metafile);
        EXPECT_EQ(static_cast<std::int16_t>(U16At(wmf, 10)), c.WmfRight) << c.Width;
        EXPECT_EQ(static_cast<std::int16_t>(U16At(wmf, 12)), c.WmfBottom) << c.Width;
        EXPECT_EQ(U16At(wmf, 14), c.WmfInch) << c.Width;
    }
}

TEST_F(MetafileTest, WindowsMetafileTextIsLatin1) {
    struct TCase {
        QString Text;
        // The expected bytes, one per character and not per UTF-16 unit: the emoji case has four
        // units and three bytes.
        QByteArray Bytes;
    };
    // "α" is not Latin-1; the emoji is a surrogate pair: one character.
    const std::vector<TCase> cases = {
        {u"1/Å µm"_s, "1/\xC5 \xB5m"},
        {u"α = 2"_s, "? = 2"},
        {u"a\U0001F600b"_s, "a?b"},
    };
    for (const TCase& c : cases) {
        TMetafile metafile(200, 50);
        {
            QPainter painter(&metafile);
            painter.drawText(QPointF(5, 30), c.Text);
        }
        const QByteArray wmf = MakeWindowsMetafile(metafile);
        // The first record follows the two headers of 22 and 18 bytes.
        qsizetype offset = 40;
        QByteArray text;
        std::int32_t advances = 0;
        while (offset + 6 <= wmf.size()) {
            const std::uint32_t words = U32At(wmf, offset);
            if (U16At(wmf, offset + 4) == 0x0A32) {
                const std::uint16_t count = U16At(wmf, offset + 10);
                text = wmf.mid(offset + 14, count);
                // The text is padded to an even length before the advances begin: 5 characters
                // take 6 bytes, and 6 also take 6.
                const qsizetype dx = offset + 14 + (count + 1) / 2 * 2;
                for (int i = 0; i < count; ++i)
                    advances += static_cast<std::int16_t>(U16At(wmf, dx + 2 * i));
            }
            offset += static_cast<qsizetype>(words) * 2;
        }
        EXPECT_EQ(text, c.Bytes) << c.Text.toStdString();
        // The advances still span the whole run.
        const double width = QFontMetricsF(QFont(), &metafile).horizontalAdvance(c.Text);
        // Ten units make a pixel at this size. When a surrogate pair shrinks to one byte, the
        // width of both units has to survive in the remaining advances, or the text behind it
        // would move left.
        EXPECT_NEAR(advances / 10.0, width, 1.0) << c.Text.toStdString();
    }
}

TEST_F(MetafileTest, IndependentReadersConvertBothFormats) {
    const TMetafile metafile = SampleMetafile();
    struct TCase {
        TGraphFormat Format;
        QString File;
        QString Tool;
        QStringList Arguments;
    };
    const QString emf = PathOf(u"sample.emf"_s);
    const QString wmf = PathOf(u"sample.wmf"_s);
    const std::vector<TCase> cases = {
        {GraphFormatEMF, emf, u"emf2svg-conv"_s, {u"-i"_s, emf, u"-o"_s, emf + u".svg"_s}},
        {GraphFormatWMF, wmf, u"wmf2svg"_s, {u"-o"_s, wmf + u".svg"_s, wmf}},
    };
    int converted = 0;
    for (const TCase& c : cases) {
        // Saved before the tool is looked for, so that writing the file is tested on machines
        // without the tools too.
        ASSERT_EQ(SaveGraphicToFile(metafile, c.File, c.Format), ResultOK);
        QString output;
        // No exit code means that the tool could not be run, and the case is passed over. A tool
        // that did run has to succeed and to find both texts.
        const std::optional<int> exitCode = RunTool(c.Tool, c.Arguments, &output);
        if (!exitCode)
            continue;
        ++converted;
        EXPECT_EQ(*exitCode, 0) << c.Tool.toStdString() << ": " << output.toStdString();
        const QString text = SvgText(c.File + u".svg"_s);
        EXPECT_TRUE(text.contains(SampleText))
            << c.Tool.toStdString() << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(RotatedText)) << c.Tool.toStdString();
    }
    // One working tool is enough for a result; the test counts as skipped only when neither could
    // judge a file.
    if (converted == 0)
        GTEST_SKIP() << "neither emf2svg-conv nor wmf2svg is installed";
}

TEST_F(MetafileTest, ReplayLooksLikeDirectDrawing) {
    QImage direct(400, 300, QImage::Format_ARGB32);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        // The replay smooths edges, so the direct drawing has to do the same, or the edge pixels
        // alone would add to the difference.
        painter.setRenderHint(QPainter::Antialiasing);
        DrawSample(painter);
    }
    const QImage replayed = SampleMetafile().ToImage();
    ASSERT_EQ(replayed.size(), direct.size());
    EXPECT_LT(MeanDifference(direct, replayed), 1.0);
    // Spot checks: the ellipse's yellow, the clipped cyan only inside the clip.
    EXPECT_EQ(replayed.pixelColor(295, 80), QColor(Qt::yellow));
    EXPECT_EQ(replayed.pixelColor(60, 200), QColor(Qt::cyan));
    // This point lies inside the ellipse but 10 pixels to the right of the clip, so white shows
    // that the clip was replayed and not just the shape.
    EXPECT_EQ(replayed.pixelColor(130, 200), QColor(Qt::white));
}

TEST_F(MetafileTest, AnImageStretchedOnReplayKeepsItsCellsSharp) {
    // A 2 x 1 detector image, black and white, stretched to 200 x 100 by a painter that smooths
    // (as the print preview's does): every pixel stays one of the two cell colours.
    TMetafile picture(2, 1);
    {
        QImage cells(2, 1, QImage::Format_RGB32);
        cells.setPixel(0, 0, qRgb(0, 0, 0));
        cells.setPixel(1, 0, qRgb(255, 255, 255));
        QPainter painter(&picture);
        painter.drawImage(QRectF(0, 0, 2, 1), cells);
    }
    QImage shown(200, 100, QImage::Format_RGB32);
    // Red is neither cell colour, so a pixel that the replay leaves unpainted fails the check
    // below.
    shown.fill(Qt::red);
    {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        picture.StretchDraw(painter, QRectF(0, 0, 200, 100));
        // Keeping cells sharp must not change the caller's painter: the hint has to be set again
        // after the call.
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
    }
    // One row is enough, as the cells lie side by side. Each is 100 pixels wide, so the colour
    // changes between x = 99 and x = 100; smoothing would show as grey around that edge.
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(shown.pixel(x, 50), x < 100 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x;
}

TEST_F(MetafileTest, ADrawingDrawnIntoAnotherKeepsItsLookAndClip) {
    const TMetafile chart = SampleMetafile();
    // Both pages go through this one function and differ only in how the chart gets onto them,
    // recorded or drawn directly.
    const auto drawPage = [](QPainter& painter, const std::function<void()>& drawChart) {
        painter.fillRect(QRect(0, 0, 600, 500), Qt::white);
        drawChart();
        // Drawn after the chart: not clipped by the chart's last clip.
        painter.fillRect(QRect(0, 480, 600, 20), Qt::red);
    };
    TMetafile page(600, 500);
    {
        QPainter painter(&page);
        drawPage(painter, [&] { chart.Draw(painter, QPointF(100, 150)); });
    }
    QImage direct(600, 500, QImage::Format_ARGB32);
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPage(painter, [&] {
            // Saving and restoring drops the shift together with the clip that DrawSample leaves
            // set, so the red strip appears here as well.
            painter.save();
            painter.translate(100, 150);
            DrawSample(painter);
            painter.restore();
        });
    }
    const QImage replayed = page.ToImage();
    EXPECT_LT(MeanDifference(direct, replayed), 1.0);
    EXPECT_EQ(replayed.pixelColor(300, 490), QColor(Qt::red));

    std::vector<std::optional<QRectF>> clips;
    for (const TMetafileRecord& record : page.Records())
        if (const auto* clip = std::get_if<TMetafileClip>(&record))
            clips.push_back(clip->Rect);
    ASSERT_EQ(clips.size(), 2U);
    // The sample's clip at (20, 180) moved by (100, 150). The second record has no rectangle: it
    // ends the clip before the red strip is drawn.
    EXPECT_EQ(clips[0], QRectF(120, 330, 100, 40));
    EXPECT_FALSE(clips[1].has_value());
}

TEST_F(MetafileTest, ChartRendersIntoAMetafileAsOnScreen) {
    QCustomPlot plot;
    plot.resize(400, 300);
    plot.addGraph()->setData({1, 2, 3, 4}, {1, 4, 9, 16});
    plot.graph(0)->setScatterStyle(QCPScatterStyle::ssCircle);
    plot.xAxis->setLabel(u"q (1/Å)"_s);
    plot.yAxis->setLabel(u"Intensity"_s);
    plot.rescaleAxes();
    plot.replot();
    TMetafile metafile(400, 300);
    {
        // The chart library paints through its own subclass of QPainter, so this also covers
        // recording from a painter other than the plain one.
        QCPPainter painter(&metafile);
        plot.toPainter(&painter, 400, 300);
    }
    const QImage screen = plot.toPixmap(400, 300).toImage();
    // The replay smooths all edges, the chart only some (not its dotted grid).
    EXPECT_LT(MeanDifference(screen, metafile.ToImage()), 3.0);

    const TEmfWalk walk = WalkEmf(MakeEnhancedMetafile(metafile));
    EXPECT_TRUE(walk.Faults.empty()) << walk.Faults.front().toStdString();
    // A label must arrive as one text record; split into pieces it would not be found.
    EXPECT_NE(std::find(walk.Texts.begin(), walk.Texts.end(), u"q (1/Å)"_s), walk.Texts.end());
    EXPECT_NE(std::find(walk.Texts.begin(), walk.Texts.end(), u"Intensity"_s), walk.Texts.end());
}

TEST_F(MetafileTest, ResizingStretchesTheDrawing) {
    TMetafile metafile(100, 50);
    {
        QPainter painter(&metafile);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRectF(10, 10, 30, 20));
        QFont font(u"Arial"_s);
        font.setPixelSize(10);
        painter.setFont(font);
        painter.drawText(QPointF(10, 45), u"x"_s);
    }
    // Doubling the size has to double what was already recorded: positions, pen width and font
    // size alike.
    metafile.SetSize(200, 100);
    // Drawing more adds at the new size.
    {
        QPainter painter(&metafile);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(0, 0), QPointF(200, 100));
    }
    const std::vector<TMetafileRecord> records = metafile.Records();
    ASSERT_EQ(records.size(), 3U);
    const auto& rect = std::get<TMetafileRectangle>(records[0]);
    EXPECT_EQ(rect.Rect, QRectF(20, 20, 60, 40));
    EXPECT_DOUBLE_EQ(rect.Pen.Width, 4.0);
    EXPECT_DOUBLE_EQ(std::get<TMetafileText>(records[1]).Font.PixelSize, 20.0);
    const auto& line = std::get<TMetafilePolyline>(records[2]);
    // Recorded after the resize, so it keeps its own coordinates and its pen width of 2 beside the
    // stretched rectangle.
    EXPECT_EQ(line.Points, QPolygonF({{0, 0}, {200, 100}}));
    EXPECT_DOUBLE_EQ(line.Pen.Width, 2.0);

    // Shown smaller, the whole drawing follows; the copy keeps it.
    TMetafile copy = metafile;
    // A quarter of the present size and half of the first one, so the rectangle drawn at (10, 10)
    // with 30 x 20 becomes (5, 5) with 15 x 10.
    copy.SetSize(50, 25);
    EXPECT_EQ(std::get<TMetafileRectangle>(copy.Records()[0]).Rect, QRectF(5, 5, 15, 10));
    const QByteArray emf = MakeEnhancedMetafile(copy);
    EXPECT_EQ(I32At(emf, 16), 499);
    // Resizing the copy must leave its source alone.
    EXPECT_EQ(metafile.Width(), 200);
}

TEST_F(MetafileTest, TransformedShapesAndPathsAreRecordedInDevicePixels) {
    TMetafile metafile(200, 200);
    {
        QPainter painter(&metafile);
        painter.translate(100, 100);
        painter.scale(2, 2);
        // Scaled by 2 and moved by 100, this becomes (100, 100) with 20 x 10, and the pen of width
        // 1 becomes 2 wide.
        painter.drawRect(QRectF(0, 0, 10, 5));
        painter.rotate(90);
        painter.drawRect(QRectF(0, 0, 10, 5)); // no longer axis-aligned
        QPainterPath open;
        open.moveTo(0, 0);
        open.lineTo(10, 0);
        open.lineTo(10, 10);
        painter.setBrush(Qt::red);
        painter.drawPath(open); // filled as closed, outlined open
    }
    const std::vector<TMetafileRecord> records = metafile.Records();
    // Two shapes and one path make four records, because the filled open path is split into a fill
    // without a pen and an outline.
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(std::get<TMetafileRectangle>(records[0]).Rect, QRectF(100, 100, 20, 10));
    EXPECT_DOUBLE_EQ(std::get<TMetafileRectangle>(records[0]).Pen.Width, 2.0);
    const auto& turned = std::get<TMetafilePolygons>(records[1]);
    ASSERT_EQ(turned.Polygons.size(), 1U);
    // Turned by 90 degrees the rectangle covers x 90 to 100 and y 100 to 120, so this point is its
    // centre.
    EXPECT_TRUE(turned.Polygons[0].containsPoint(QPointF(95, 110), Qt::OddEvenFill));
    const auto& fill = std::get<TMetafilePolygons>(records[2]);
    EXPECT_FALSE(fill.Pen.IsVisible());
    EXPECT_TRUE(fill.Brush.Filled);
    const auto& outline = std::get<TMetafilePolyline>(records[3]);
    // Three points and not four: the outline does not return to its start, although the fill is
    // closed.
    EXPECT_EQ(outline.Points.size(), 3);
}

TEST_F(MetafileTest, SaveGraphicToFileWritesTheChosenFormat) {
    TRecordingBusy busy;
    const TMetafile metafile = SampleMetafile();
    const QString emf = PathOf(u"chart.emf"_s);
    const QString wmf = PathOf(u"chart.wmf"_s);
    WriteFile(u"chart.emf"_s, "old content that is replaced");
    ASSERT_EQ(SaveGraphicToFile(metafile, emf, GraphFormatEMF), ResultOK);
    ASSERT_EQ(SaveGraphicToFile(metafile, wmf, GraphFormatWMF), ResultOK);
    QFile emfFile(emf);
    QFile wmfFile(wmf);
    ASSERT_TRUE(emfFile.open(QIODevice::ReadOnly) && wmfFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(emfFile.readAll(), MakeEnhancedMetafile(metafile));
    EXPECT_EQ(wmfFile.readAll(), MakeWindowsMetafile(metafile));

    EXPECT_EQ(SaveGraphicToFile(metafile, PathOf(u"missing/chart.emf"_s), GraphFormatEMF),
              ResultCantWriteFile);

    // A disk that fills up while the picture is written keeps the picture saved before.
    const QStringList before = FolderEntries(TempDir.path());
    {
        const TFileSizeLimit limit(100);
        // The other format is chosen on purpose: had anything been replaced, the file would no
        // longer equal the enhanced metafile.
        EXPECT_EQ(SaveGraphicToFile(metafile, emf, GraphFormatWMF), ResultCantWriteFile);
    }
    EXPECT_EQ(FileBytes(emf), MakeEnhancedMetafile(metafile));
    // The same entries as before, so the failed attempt left no partial file behind.
    EXPECT_EQ(FolderEntries(TempDir.path()), before);
    // Two good saves and two failed ones: the busy state must also end when saving fails.
    EXPECT_EQ(busy.Begun, 4);
    EXPECT_EQ(busy.Ended, 4);
}

TEST_F(MetafileTest, PrintGraphicPrintsOnePageAndRestoresTheOrientation) {
    TRecordingBusy busy;
    const TMetafile metafile = SampleMetafile();
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The opposite of the orientation printed below, so that a missing restore would be noticed.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(PathOf(u"page.pdf"_s));
    EXPECT_EQ(PrintGraphic(metafile, QPageLayout::Portrait, u"Tolvane chart"_s, printer), ResultOK);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.docName(), u"Tolvane chart"_s);
    const QByteArray printed = FileBytes(PathOf(u"page.pdf"_s));
    EXPECT_TRUE(printed.startsWith("%PDF-"));

    // A disk that fills up while the pages are printed into the file: the printer itself
    // reports success, but the cut file must neither be kept nor replace the earlier one.
    const QStringList before = FolderEntries(TempDir.path());
    // The same job again, so that the last limit falls within its last bytes.
    for (const long long limit : {100LL, printed.size() / 2, printed.size() - 10}) {
        const TFileSizeLimit sizeLimit(limit);
        EXPECT_EQ(PrintGraphic(metafile, QPageLayout::Portrait, u"Tolvane chart"_s, printer),
                  ResultCantPrint)
            << limit;
    }
    EXPECT_EQ(FileBytes(PathOf(u"page.pdf"_s)), printed);
    EXPECT_EQ(FolderEntries(TempDir.path()), before);
    // The name set by the caller must still be there after a failed print, whatever was written to
    // meanwhile.
    EXPECT_EQ(printer.outputFileName(), PathOf(u"page.pdf"_s));

    // A printer that cannot start: its output goes to a folder that does not exist.
    printer.setOutputFileName(PathOf(u"missing/page.pdf"_s));
    EXPECT_EQ(PrintGraphic(metafile, QPageLayout::Portrait, u"x"_s, printer), ResultCantPrint);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // No printer: a system printer without a name.
    QPrinter none(QPrinter::ScreenResolution);
    none.setOutputFormat(QPrinter::NativeFormat);
    none.setPrinterName(QString());
    EXPECT_EQ(PrintGraphic(metafile, QPageLayout::Landscape, u"x"_s, none), ResultCantPrint);
    // Only the balance is checked: whatever path a print took, a busy state that began has also
    // ended.
    EXPECT_EQ(busy.Begun, busy.Ended);
}

TEST_F(MetafileTest, CopyGraphicToClipboardGivesImageAndEnhancedMetafile) {
    const TMetafile metafile = SampleMetafile();
    CopyGraphicToClipboard(metafile);
    // The clipboard owns this object, so the test reads from it and does not delete it.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(400, 300));
    // The clipboard carries the same bytes as a saved file, beside the image for programs that
    // cannot read metafiles.
    EXPECT_EQ(data->data(EmfMimeType), MakeEnhancedMetafile(metafile));
}

} // namespace
