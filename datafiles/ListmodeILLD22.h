#pragma once

// ILL D22 listmode files (.lst): a 16-byte header whose bytes 12..15 hold the number of events
// (32-bit signed, little-endian), then 8-byte events. Bit 0 of byte 2 tells a trigger or
// counter event (input in byte 0) from a neutron (row byte 0 shr 1, column 127 - byte 1); bits
// 1 .. 46 of the little-endian 48 bits in bytes 2 .. 7 are the time in 100 ns ticks. The
// detector is DetILLD22: 128 x 128 cells in vertical tubes, one readout module, 4 counter
// inputs.

#include <array>
#include <cstdint>

inline constexpr int ILLD22LMHeaderBytes = 16;
inline constexpr int ILLD22LMEventBytes = 8;
// Events are read in parts of at most this many, whatever the file announces.
inline constexpr std::int64_t ILLD22LMPartEvents = 65536;

using TILLD22LMEvent = std::array<std::uint8_t, ILLD22LMEventBytes>;

inline bool IsILLD22LMTrigger(const std::uint8_t* AEvent) {
    return (AEvent[2] & 1) != 0;
}
inline std::int32_t ILLD22LMCounter(const std::uint8_t* AEvent) {
    return AEvent[0];
}
// Negative for a byte above 127: no column of the detector.
inline std::int32_t ILLD22LMEventX(const std::uint8_t* AEvent) {
    return 127 - AEvent[1];
}
inline std::int32_t ILLD22LMEventY(const std::uint8_t* AEvent) {
    return AEvent[0] >> 1;
}
inline std::int64_t ILLD22LMEventTime(const std::uint8_t* AEvent) {
    const std::uint64_t bits = static_cast<std::uint64_t>(AEvent[7] & 0x7F) << 40 |
                               static_cast<std::uint64_t>(AEvent[6]) << 32 |
                               static_cast<std::uint64_t>(AEvent[5]) << 24 |
                               static_cast<std::uint64_t>(AEvent[4]) << 16 |
                               static_cast<std::uint64_t>(AEvent[3]) << 8 | (AEvent[2] & 0xFE);
    return static_cast<std::int64_t>(bits >> 1);
}
