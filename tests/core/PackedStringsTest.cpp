/*
 * Checks two ways to carry a zlib stream inside a text: one packs UTF-16 code units and encodes
 * the stream as Base64, the other puts one packed byte into each character. Besides round trips,
 * streams made directly with zlib are unpacked, which ties the format to zlib and not just to the
 * matching packer. Unpacking takes a size limit from the caller and, on failure, returns
 * ResultNotOK with an empty text.
 */
#include "toolbox/MyStrings.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Far above the length of the texts unpacked with it, so a failure under this limit comes from the
// input itself.
constexpr qsizetype NoLimit = 1 << 24;

QByteArray zlibStream(const QByteArray& bytes) {
    // The size goes into compress2 as the capacity of the buffer and comes back as the length
    // used. Without the final resize, unused zero bytes would follow the checksum.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.constData()),
                        static_cast<uLong>(bytes.size()), 9),
              Z_OK);
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

QString base64Of(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// A pixel map as the calibration writes it: numbers joined by blanks.
QString pixelMapText(int count) {
    // The numbers run from 0 to 976 and start again, which gives long texts that still pack well.
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(i % 977);
    return numbers.join(u' ');
}

} // namespace

TEST(CompressToBase64, EmptyTextIsAnEmptyZlibStream) {
    QString encoded;
    CompressToBase64("", encoded);
    const QByteArray stream = QByteArray::fromBase64(encoded.toLatin1());
    // Two header bytes, two for an empty deflate block and four for the checksum; the next lines
    // index into the stream, so a wrong size must end the test here.
    ASSERT_EQ(stream.size(), 8);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78); // zlib header, level 9
    EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0xDA);
    QString text = "old";
    EXPECT_EQ(DecompressFromBase64(encoded, text, NoLimit), ResultOK);
    EXPECT_TRUE(text.isEmpty());
}

TEST(CompressToBase64, RoundTripKeepsEveryCharacter) {
    // The text with the null character shows that the length decides where a text ends, not a
    // terminator.
    const QString texts[] = {
        "a",
        "Hello, world",
        QString::fromUtf8("Gr\u00FC\u00DFe \u20AC \U0001D11E \u4E2D"), // above 255, surrogates
        QString(1, QChar(0)) + QChar(0xFFFF),
        pixelMapText(20000),
    };
    for (const QString& text : texts) {
        QString encoded;
        CompressToBase64(text, encoded);
        // The encoded text must be one line, because the unpacker refuses line breaks.
        EXPECT_FALSE(encoded.contains(u'\n'));
        EXPECT_FALSE(encoded.contains(u'\r'));
        QString unpacked;
        EXPECT_EQ(DecompressFromBase64(encoded, unpacked, NoLimit), ResultOK);
        EXPECT_EQ(unpacked, text);
    }
}

TEST(CompressToBase64, CharactersAreLittleEndianCodeUnits) {
    // "A\u20AC" as UTF-16 LE bytes, packed by zlib itself.
    const QString encoded = base64Of(zlibStream(QByteArray("A\0\xAC\x20", 4)));
    QString text;
    EXPECT_EQ(DecompressFromBase64(encoded, text, NoLimit), ResultOK);
    EXPECT_EQ(text, QString::fromUtf8("A\u20AC"));

    // An odd trailing byte is dropped.
    EXPECT_EQ(DecompressFromBase64(base64Of(zlibStream(QByteArray("A\0B", 3))), text, NoLimit),
              ResultOK);
    EXPECT_EQ(text, "A");
}

TEST(DecompressFromBase64, BadInputIsAFailure) {
    QString good;
    CompressToBase64(pixelMapText(500), good);
    // The damage is done to the raw stream, which is then encoded again, so the Base64 form stays
    // valid and the zlib checks have to find it.
    const QByteArray stream = QByteArray::fromBase64(good.toLatin1());
    QByteArray badChecksum = stream;
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.back() ^ 1);
    QByteArray badData = stream;
    // Index 5 lies behind the two header bytes, within the packed data.
    badData[5] = static_cast<char>(badData[5] ^ 0x55);

    // The line break replaces the last character, so the length stays right and only the character
    // is wrong. An empty input is a failure, although a packed empty text is a valid stream of
    // eight bytes.
    const std::pair<QString, QString> rows[] = {
        {"not base64!", "invalid characters"},
        {good.left(good.size() - 1) + "\n", "line break"},
        {good + "A", "extra character"},
        {QString::fromUtf8("eNoD\u20ACAAAAAE="), "character above 255"},
        {"AAAA", "no zlib header"},
        {base64Of(stream.left(stream.size() - 4)), "stream without its checksum"},
        {base64Of(stream.left(stream.size() / 2)), "stream cut in half"},
        {base64Of(badChecksum), "wrong checksum"},
        {base64Of(badData), "damaged deflate data"},
        {"", "empty"},
    };
    for (const auto& [encoded, why] : rows) {
        QString text = "old";
        EXPECT_EQ(DecompressFromBase64(encoded, text, NoLimit), ResultNotOK) << why.toStdString();
        EXPECT_TRUE(text.isEmpty()) << why.toStdString();
    }
}

TEST(DecompressFromBase64, StopsAtTheSizeLimit) {
    const QString map = pixelMapText(300);
    QString encoded;
    CompressToBase64(map, encoded);
    QString text;
    // The limit is inclusive and counts characters, not the two bytes that each of them takes in
    // the stream.
    EXPECT_EQ(DecompressFromBase64(encoded, text, map.size()), ResultOK);
    EXPECT_EQ(text, map);
    EXPECT_EQ(DecompressFromBase64(encoded, text, map.size() - 1), ResultNotOK);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(DecompressFromBase64(encoded, text, -1), ResultNotOK);

    // A small field that would inflate to 16 MiB is refused without allocating it.
    const QString bomb = base64Of(zlibStream(QByteArray(16 << 20, '\0')));
    ASSERT_LT(bomb.size(), 50000);
    EXPECT_EQ(DecompressFromBase64(bomb, text, 100000), ResultNotOK);
}

TEST(CompressString, RoundTripOfEightBitTexts) {
    QString allCodes;
    // Covers each value a single byte can have, zero included.
    for (int code = 0; code < 256; ++code)
        allCodes += QChar(code);
    for (const QString& text : {QString(), QString("Hello, world"), pixelMapText(5000), allCodes}) {
        QString packed;
        CompressString(text, packed);
        for (QChar c : packed)
            ASSERT_LT(c.unicode(), 256);
        QString unpacked = "old";
        EXPECT_EQ(DecompressString(packed, unpacked, NoLimit), ResultOK);
        EXPECT_EQ(unpacked, text);
    }
    QString packed;
    CompressString("", packed);
    // The same eight bytes as in the Base64 case, here with one character per byte.
    EXPECT_EQ(packed.size(), 8);
}

TEST(DecompressString, BadInputIsAFailure) {
    QString packed;
    CompressString(pixelMapText(200), packed);
    // Cutting one character removes a byte of the checksum, so the data is complete but cannot be
    // confirmed.
    const std::pair<QString, qsizetype> rows[] = {
        {"plain text, no stream", NoLimit},
        {packed.left(packed.size() - 1), NoLimit},
        {packed, 10}, // inflates to more than the caller allows
        {QString(), NoLimit},
    };
    for (const auto& [input, limit] : rows) {
        QString text = "old";
        EXPECT_EQ(DecompressString(input, text, limit), ResultNotOK);
        EXPECT_TRUE(text.isEmpty());
    }
}
