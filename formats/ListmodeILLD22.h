#pragma once

// ILL D22 listmode files (.lst): a 16-byte header whose bytes 12..15 hold the number of events
// (32-bit signed, little-endian), then 8-byte events. Bit 0 of byte 2 tells a trigger or
// counter event (input in byte 0) from a neutron (row byte 0 shr 1, column 127 - byte 1); bits
// 1 .. 46 of the little-endian 48 bits in bytes 2 .. 7 are the time in 100 ns ticks. The
// detector is DetILLD22: 128 x 128 cells in vertical tubes, one readout module, 4 counter
// inputs.

#include <QtEndian>
#include <array>
#include <cstdint>

inline constexpr int ILLD22LMHeaderBytes = 16;
inline constexpr int ILLD22LMEventBytes = 8;
// Events are read in parts of at most this many, whatever the file announces.
inline constexpr std::int64_t ILLD22LMPartEvents = 65536;

using TILLD22LMEvent = std::array<std::uint8_t, ILLD22LMEventBytes>;

// The 8 bytes of an event in one word, byte i in bits 8i .. 8i + 7: what a decoding loop
// reads at once and keeps in a register.
struct TILLD22LMEventBits {
    // Eight stored bytes.
    TILLD22LMEventBits(const std::uint8_t* ABytes) : Bits(qFromLittleEndian<quint64>(ABytes)) {}
    std::int32_t Byte(int AIndex) const {
        return static_cast<std::int32_t>(Bits >> (8 * AIndex) & 0xFF);
    }

    std::uint64_t Bits = 0;
};

inline bool IsILLD22LMTrigger(TILLD22LMEventBits AEvent) {
    return (AEvent.Byte(2) & 1) != 0;
}
inline std::int32_t ILLD22LMCounter(TILLD22LMEventBits AEvent) {
    return AEvent.Byte(0);
}
// Negative for a byte above 127: no column of the detector.
inline std::int32_t ILLD22LMEventX(TILLD22LMEventBits AEvent) {
    return 127 - AEvent.Byte(1);
}
inline std::int32_t ILLD22LMEventY(TILLD22LMEventBits AEvent) {
    return AEvent.Byte(0) >> 1;
}
// Bits 1 .. 46 of the 48 bits in bytes 2 .. 7.
inline std::int64_t ILLD22LMEventTime(TILLD22LMEventBits AEvent) {
    return static_cast<std::int64_t>(AEvent.Bits >> 17 & ((std::uint64_t{1} << 46) - 1));
}
