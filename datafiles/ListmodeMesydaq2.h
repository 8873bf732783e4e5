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

// The fields of an event.
inline bool IsNeutronEvent(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[4] & 0x80) == 0;
}
inline bool IsTriggerEvent(const TWTLMesydaq2LMEvent& AEvent) {
    return !IsNeutronEvent(AEvent);
}
// The 19-bit time stamp in 100 ns ticks after the buffer time.
inline std::int32_t EventTimestamp(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[3] & 7) * 65536 + AEvent[0] * 256 + AEvent[1];
}
inline std::int32_t EventModID(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[4] >> 4) & 7;
}
inline std::int32_t EventSlotID(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[4] & 15) * 2 + (AEvent[5] >> 7);
}
inline std::int32_t EventAmplitude(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[5] & 0x7F) * 8 + (AEvent[2] >> 5);
}
inline std::int32_t EventPosition(const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[2] & 31) * 32 + (AEvent[3] >> 3);
}
// The tube of a neutron: 0 .. 111 for the detector's tubes; the bits allow more.
inline std::int32_t EventTube(std::int32_t AModule, const TWTLMesydaq2LMEvent& AEvent) {
    return AModule * WTLMesydaq2TubesPerModule + EventModID(AEvent) * 8 + EventSlotID(AEvent);
}
// Counter input of a trigger or counter event: module 0 has inputs 0 .. 3, module 1 4 .. 7.
inline std::int32_t CounterIndex(std::int32_t AModule, const TWTLMesydaq2LMEvent& AEvent) {
    return (AEvent[4] & 15) + 4 * AModule;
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
