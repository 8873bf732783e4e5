#pragma once

// Listmode files of the first Mesydaq acquisition source (.mdat), a 128 x 128 area detector:
// a sequence of buffers, each a 48-byte header (bytes 0 and 1 the mark $FF $AA, bytes 2..5 the
// buffer length in bytes, byte 9 the header length, bytes 26..29 and 30..33 the running totals
// of monitor 1 and 2; numbers high byte first) followed by 4-byte events. An event holds the
// cell and a 17-bit microsecond timer that wraps at 131072; a trigger resets that timer.

#include <array>
#include <cstdint>

inline constexpr int WTLMesydaq1BufferHeaderBytes = 48;
inline constexpr int WTLMesydaq1EventBytes = 4;
inline constexpr std::int64_t WTLMesydaq1TimerWrap = 131072;
// Rows 11 .. 17 of the detector share their counts with their neighbours; the repair gives
// them back.
inline constexpr int WTLMesydaq1RepairFirstRow = 11;
inline constexpr int WTLMesydaq1RepairLastRow = 17;

// Four bytes, the first one highest, as a signed 32-bit number.
inline std::int32_t ReadBigEndian32(const std::uint8_t* ABytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ABytes[0]) << 24 |
                                     static_cast<std::uint32_t>(ABytes[1]) << 16 |
                                     static_cast<std::uint32_t>(ABytes[2]) << 8 | ABytes[3]);
}
inline std::int32_t BufferMonitor1(const std::uint8_t* AHeader) {
    return ReadBigEndian32(AHeader + 26);
}
inline std::int32_t BufferMonitor2(const std::uint8_t* AHeader) {
    return ReadBigEndian32(AHeader + 30);
}

using TWTLMesydaq1Event = std::array<std::uint8_t, WTLMesydaq1EventBytes>;

// The 4 bytes of an event in one word, byte i in bits 8i .. 8i + 7: what a decoding loop
// reads at once and keeps in a register. All four bytes 0 is a filler.
struct TWTLMesydaq1EventBits {
    TWTLMesydaq1EventBits(const std::uint8_t* ABytes)
        : Bits(static_cast<std::uint32_t>(ABytes[0]) | static_cast<std::uint32_t>(ABytes[1]) << 8 |
               static_cast<std::uint32_t>(ABytes[2]) << 16 |
               static_cast<std::uint32_t>(ABytes[3]) << 24) {}
    TWTLMesydaq1EventBits(const TWTLMesydaq1Event& AEvent) : TWTLMesydaq1EventBits(AEvent.data()) {}
    std::int32_t Byte(int AIndex) const {
        return static_cast<std::int32_t>(Bits >> (8 * AIndex) & 0xFF);
    }

    std::uint32_t Bits = 0;
};

// Bit 0 of the first byte clear: a neutron; set: something else, an invalid address.
inline bool IsWTLMesydaq1Neutron(TWTLMesydaq1EventBits AEvent) {
    return (AEvent.Byte(0) & 1) == 0;
}
inline std::int32_t WTLMesydaq1EventX(TWTLMesydaq1EventBits AEvent) {
    return AEvent.Byte(1) >> 1;
}
inline std::int32_t WTLMesydaq1EventY(TWTLMesydaq1EventBits AEvent) {
    return AEvent.Byte(0) >> 1;
}
// The 17-bit time stamp in 1 µs ticks.
inline std::int32_t WTLMesydaq1EventTime(TWTLMesydaq1EventBits AEvent) {
    return (AEvent.Byte(1) & 1) * 65536 + AEvent.Byte(3) * 256 + AEvent.Byte(2);
}
