#pragma once

// Listmode files of the second Mesydaq acquisition source (.md2): the 120 x 112 detector of
// 112 horizontal position-sensitive tubes read by two readout modules (MCPD8 0 and 1) with 8
// counter inputs in all. The file is the instrument's mesytec listmode data with a text
// pre-header in front that maps every tube and position channel to a detector cell:
//
//   pre-header   lines up to "EndOfPreHeader": "Type=OKR-R9-Listmode", "SizeX=1024" (position
//                channels per tube), "SizeY=112" (tubes) and one line "Tube<t>=" per tube with
//                TrueY, MCPD8, ModID, SlotID, Start, Step and the zlib- and Base64-packed map
//                of 1024 characters (character j: the column of position channel j, 255
//                outside the detector); empty lines and lines beginning with "*" are comments
//   mesytec      "mesytec psd listmode data", "header length: N lines" and N - 2 more lines,
//                the header separator, then buffers: 21 header words, events of 3 words, the
//                data separator; the closing signature at the end. Words are stored high byte
//                first.
//
// A buffer header holds the buffer length (word 0) and header length (word 2) in words, the
// buffer number (word 3), the module (byte 10) and the buffer time in 100 ns ticks (words 6, 7,
// 8: low, middle, high). An event's three words come low word first; bit 47 tells a neutron
// (0) from a trigger or counter event (1).

#include "datafiles/DataFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <vector>

using TMesytecSignature = std::array<std::uint8_t, 8>;
inline constexpr TMesytecSignature MesytecHeaderSeparator = {0x00, 0x00, 0x55, 0x55,
                                                             0xAA, 0xAA, 0xFF, 0xFF};
inline constexpr TMesytecSignature MesytecDataSeparator = {0x00, 0x00, 0xFF, 0xFF,
                                                           0x55, 0x55, 0xAA, 0xAA};
inline constexpr TMesytecSignature MesytecClosingSignature = {0xFF, 0xFF, 0xAA, 0xAA,
                                                              0x55, 0x55, 0x00, 0x00};

inline constexpr int MesytecBufferHeaderBytes = 42;
inline constexpr int MesytecEventBytes = 6;
inline constexpr std::int32_t WTLMesydaq2Tubes = 112;
inline constexpr std::int32_t WTLMesydaq2TubesPerModule = 56;
inline constexpr std::int32_t WTLMesydaq2PositionChannels = 1024;
inline constexpr std::int32_t WTLMesydaq2MapOutside = 255;
// A time stamp this far after its buffer time (50 ms) or more is no valid time.
inline constexpr std::int32_t WTLMesydaq2ValidTimeStamp = 500000;

inline const QString WTLMesydaq2PreHeaderType = QStringLiteral("OKR-R9-Listmode");
inline const QString WTLMesydaq2PreHeaderEnd = QStringLiteral("EndOfPreHeader");
inline const QString MesytecHeaderLine = QStringLiteral("mesytec psd listmode data");
inline const QString MesytecHeaderLengthLine = QStringLiteral("header length: ");

// The 48 bits of an event in one word: stored byte i in bits 8i .. 8i + 7. The fields are
// read from the word, where a decoding loop has it in a register.
struct TWTLMesydaq2LMEventBits {
    constexpr explicit TWTLMesydaq2LMEventBits(std::uint64_t ABits) : Bits(ABits & EventMask) {}
    // Six stored bytes.
    explicit TWTLMesydaq2LMEventBits(const std::uint8_t* ABytes)
        : Bits(static_cast<std::uint64_t>(ABytes[0]) | static_cast<std::uint64_t>(ABytes[1]) << 8 |
               static_cast<std::uint64_t>(ABytes[2]) << 16 |
               static_cast<std::uint64_t>(ABytes[3]) << 24 |
               static_cast<std::uint64_t>(ABytes[4]) << 32 |
               static_cast<std::uint64_t>(ABytes[5]) << 40) {}
    TWTLMesydaq2LMEventBits(const TWTLMesydaq2LMEvent& AEvent)
        : TWTLMesydaq2LMEventBits(AEvent.data()) {}
    // Six stored bytes followed by two more that belong to the same array: one read.
    static TWTLMesydaq2LMEventBits Padded(const std::uint8_t* ABytes) {
        return TWTLMesydaq2LMEventBits(qFromLittleEndian<quint64>(ABytes));
    }

    // Bits ALow .. ALow + ACount - 1 of the word.
    std::int32_t Field(int ALow, int ACount) const {
        return static_cast<std::int32_t>(Bits >> ALow & ((std::uint64_t{1} << ACount) - 1));
    }

    static constexpr std::uint64_t EventMask = (std::uint64_t{1} << 48) - 1;
    std::uint64_t Bits;
};

// The fields of an event: bits 15 .. 0 of the event are stored bytes 0 and 1, bits 31 .. 16
// bytes 2 and 3, bits 47 .. 32 bytes 4 and 5, each pair high byte first.
inline bool IsNeutronEvent(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(39, 1) == 0; // event bit 47
}
inline bool IsTriggerEvent(TWTLMesydaq2LMEventBits AEvent) {
    return !IsNeutronEvent(AEvent);
}
// The 19-bit time stamp in 100 ns ticks after the buffer time: event bits 18 .. 0.
inline std::int32_t EventTimestamp(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(24, 3) << 16 | AEvent.Field(0, 8) << 8 | AEvent.Field(8, 8);
}
// Event bits 46 .. 44.
inline std::int32_t EventModID(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(36, 3);
}
// Event bits 43 .. 39.
inline std::int32_t EventSlotID(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(32, 4) << 1 | AEvent.Field(47, 1);
}
// Event bits 38 .. 29.
inline std::int32_t EventAmplitude(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(40, 7) << 3 | AEvent.Field(21, 3);
}
// Event bits 28 .. 19.
inline std::int32_t EventPosition(TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(16, 5) << 5 | AEvent.Field(27, 5);
}
// The tube of a neutron: 0 .. 111 for the detector's tubes; the bits allow more.
inline std::int32_t EventTube(std::int32_t AModule, TWTLMesydaq2LMEventBits AEvent) {
    return AModule * WTLMesydaq2TubesPerModule + EventModID(AEvent) * 8 + EventSlotID(AEvent);
}
// Counter input of a trigger or counter event (data source, event bits 43 .. 40): module 0 has
// inputs 0 .. 3, module 1 4 .. 7.
inline std::int32_t CounterIndex(std::int32_t AModule, TWTLMesydaq2LMEventBits AEvent) {
    return AEvent.Field(32, 4) + 4 * AModule;
}

// One tube line of the pre-header.
struct TWTLMesydaq2Tube {
    std::int32_t TrueY = 0; // detector row
    std::int32_t MCPD8 = 0; // readout module
    std::int32_t ModID = 0;
    std::int32_t SlotID = 0;
    double Start = 0.0; // mm
    double Step = 0.0;  // mm per position channel
    // The detector column of each position channel, WTLMesydaq2MapOutside outside the detector.
    std::vector<std::int32_t> Columns = std::vector<std::int32_t>(WTLMesydaq2PositionChannels, 0);
};

// The lines of the pre-header of the tubes: type, version, sizes, the column comment, one line
// per tube ("Tube<t>=" padded with blanks to nine characters, then its fields and packed map),
// an empty line and "EndOfPreHeader".
QStringList MakeWTLMesydaq2PreHeaderLines(const std::vector<TWTLMesydaq2Tube>& ATubes);
// The same lines each ending in CR LF, ready to be followed by the mesytec listmode data.
QByteArray MakeWTLMesydaq2PreHeader(const std::vector<TWTLMesydaq2Tube>& ATubes);
