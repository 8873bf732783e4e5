#pragma once

// Listmode files written byte by byte, to the layouts the readers take: the first Mesydaq
// source (.mdat), the mesytec listmode data of the second one with or without the program's
// pre-header (.md2), and ILL D22 listmode (.lst). Used by the tests, the fuzzing seeds and the
// benchmarks.

#include "datafiles/DataFile.h"
#include "formats/ListmodeMesydaq2.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace ListmodeFixtures {

// A pseudo-random sequence, the same in every run.
struct TRandom {
    std::uint32_t State;
    std::uint32_t operator()() {
        State = State * 1103515245u + 12345u;
        return State >> 8;
    }
};

inline void AppendBigEndian16(QByteArray& bytes, std::uint32_t value) {
    bytes.append(static_cast<char>(value >> 8 & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

inline void AppendBigEndian32(QByteArray& bytes, std::uint32_t value) {
    AppendBigEndian16(bytes, value >> 16);
    AppendBigEndian16(bytes, value & 0xFFFF);
}

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

template <std::size_t N>
QByteArray Bytes(const std::array<std::uint8_t, N>& values) {
    return QByteArray(reinterpret_cast<const char*>(values.data()), static_cast<qsizetype>(N));
}

// Channel definitions of the given widths in ticks (unit in seconds per tick).
inline TChannelDefs ChannelDefsOfWidths(std::initializer_list<std::int64_t> widths,
                                        double unit = 1e-7) {
    TChannelDefs defs;
    std::int64_t end = 0;
    for (const std::int64_t width : widths) {
        TOneChannelDef def;
        def.ChannelNumber = static_cast<std::int32_t>(defs.size());
        def.ChannelStart = static_cast<double>(end) * unit;
        def.ChannelWidthInt64 = width;
        end += width;
        def.ChannelEndInt64 = end;
        def.ChannelWidth = static_cast<double>(width) * unit;
        def.ChannelCenter = def.ChannelStart + def.ChannelWidth / 2;
        defs.push_back(def);
    }
    return defs;
}

// ---------------------------------------------------------------------------------------------
// First Mesydaq source

inline QByteArray Mesydaq1Event(bool neutron, int x, int y, int stamp) {
    return Bytes(
        {y << 1 | (neutron ? 0 : 1), x << 1 | (stamp >> 16 & 1), stamp & 0xFF, stamp >> 8 & 0xFF});
}

// One buffer: the 48-byte header with the monitor totals, then the events.
inline QByteArray Mesydaq1Buffer(const std::vector<QByteArray>& events, std::int32_t monitor1 = 0,
                                 std::int32_t monitor2 = 0) {
    QByteArray buffer(48, '\0');
    buffer[0] = static_cast<char>(0xFF);
    buffer[1] = static_cast<char>(0xAA);
    QByteArray length;
    AppendBigEndian32(length, static_cast<std::uint32_t>(48 + 4 * events.size()));
    buffer.replace(2, 4, length);
    buffer[9] = 48;
    QByteArray monitors;
    AppendBigEndian32(monitors, static_cast<std::uint32_t>(monitor1));
    AppendBigEndian32(monitors, static_cast<std::uint32_t>(monitor2));
    buffer.replace(26, 8, monitors);
    for (const QByteArray& event : events)
        buffer += event;
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Second Mesydaq source: mesytec listmode data

using TEvent6 = std::array<std::uint8_t, 6>;

inline TEvent6 MesytecNeutron(int modId, int slotId, int position, int amplitude, int stamp) {
    return {static_cast<std::uint8_t>(stamp >> 8 & 0xFF),
            static_cast<std::uint8_t>(stamp & 0xFF),
            static_cast<std::uint8_t>((amplitude & 7) << 5 | (position >> 5 & 31)),
            static_cast<std::uint8_t>((position & 31) << 3 | (stamp >> 16 & 7)),
            static_cast<std::uint8_t>((modId & 7) << 4 | (slotId >> 1 & 15)),
            static_cast<std::uint8_t>((slotId & 1) << 7 | (amplitude >> 3 & 0x7F))};
}

// A trigger or counter event of a data source (counter input of module 0: the source).
inline TEvent6 MesytecCounter(int source, int stamp) {
    return {static_cast<std::uint8_t>(stamp >> 8 & 0xFF),
            static_cast<std::uint8_t>(stamp & 0xFF),
            0,
            static_cast<std::uint8_t>(stamp >> 16 & 7),
            static_cast<std::uint8_t>(0x80 | (source & 15)),
            0};
}

// One buffer: 21 header words, the events, the data separator.
inline QByteArray MesytecBuffer(int module, int number, std::int64_t bufferTime,
                                const std::vector<TEvent6>& events) {
    QByteArray buffer;
    AppendBigEndian16(buffer, static_cast<std::uint32_t>(21 + 3 * events.size())); // length
    AppendBigEndian16(buffer, 0);
    AppendBigEndian16(buffer, 21); // header length
    AppendBigEndian16(buffer, static_cast<std::uint32_t>(number));
    AppendBigEndian16(buffer, 0);
    buffer.append(static_cast<char>(module));
    buffer.append('\0'); // status
    AppendBigEndian16(buffer, static_cast<std::uint32_t>(bufferTime & 0xFFFF));
    AppendBigEndian16(buffer, static_cast<std::uint32_t>(bufferTime >> 16 & 0xFFFF));
    AppendBigEndian16(buffer, static_cast<std::uint32_t>(bufferTime >> 32 & 0xFFFF));
    while (buffer.size() < 42)
        AppendBigEndian16(buffer, 0);
    for (const TEvent6& event : events)
        buffer += Bytes(event);
    buffer += Bytes(MesytecDataSeparator);
    return buffer;
}

// The acquisition's file: the text header of headerLines lines, the header separator, the
// buffers and (unless left out) the closing signature.
inline QByteArray MesytecData(const std::vector<QByteArray>& buffers, int headerLines = 2,
                              bool closing = true) {
    QByteArray data = "mesytec psd listmode data\n";
    data += "header length: " + QByteArray::number(headerLines) + " lines\n";
    for (int i = 2; i < headerLines; ++i)
        data += "further header line " + QByteArray::number(i) + "\n";
    data += Bytes(MesytecHeaderSeparator);
    for (const QByteArray& buffer : buffers)
        data += buffer;
    if (closing)
        data += Bytes(MesytecClosingSignature);
    return data;
}

// The column of a position channel in the maps of IdentityTubes: position / 8, and no cell
// from position 960 on.
inline int IdentityColumn(int position) {
    return position < 960 ? position / 8 : WTLMesydaq2MapOutside;
}

// Tube t at map index t and detector row t (t = MCPD8 x 56 + ModID x 8 + SlotID).
inline std::vector<TWTLMesydaq2Tube> IdentityTubes() {
    std::vector<TWTLMesydaq2Tube> tubes(WTLMesydaq2Tubes);
    for (int t = 0; t < WTLMesydaq2Tubes; ++t) {
        TWTLMesydaq2Tube& tube = tubes[static_cast<std::size_t>(t)];
        tube.TrueY = t;
        tube.MCPD8 = t / 56;
        tube.ModID = t % 56 / 8;
        tube.SlotID = t % 8;
        tube.Start = -500.0;
        tube.Step = 1.0;
        for (int j = 0; j < WTLMesydaq2PositionChannels; ++j)
            tube.Columns[static_cast<std::size_t>(j)] = IdentityColumn(j);
    }
    return tubes;
}

// The program's pre-header of IdentityTubes followed by the data: an .md2 file.
inline QByteArray Md2(const QByteArray& data) {
    static const QByteArray preHeader = MakeWTLMesydaq2PreHeader(IdentityTubes());
    return preHeader + data;
}

// The buffers of a long synthetic measurement, for the benchmarks: 99 in 100 events neutrons
// spread over the tubes and positions, the rest counter events, 243 events a buffer, the buffers
// alternating between the two readout modules, a module's buffers bufferSpacing ticks apart.
inline std::vector<QByteArray> SyntheticMesytecBuffers(std::int64_t eventCount, std::uint32_t seed,
                                                       std::int64_t bufferSpacing) {
    TRandom next{seed};
    std::vector<QByteArray> buffers;
    std::int64_t made = 0;
    for (int number = 0; made < eventCount; ++number) {
        std::vector<TEvent6> events;
        const auto count = static_cast<int>(std::min<std::int64_t>(243, eventCount - made));
        for (int i = 0; i < count; ++i) {
            const int stamp = i * 40 + static_cast<int>(next() % 40);
            if (next() % 100 == 0)
                events.push_back(MesytecCounter(static_cast<int>(next() % 4), stamp));
            else
                events.push_back(MesytecNeutron(
                    static_cast<int>(next() % 7), static_cast<int>(next() % 8),
                    static_cast<int>(next() % 1024), static_cast<int>(next() % 1024), stamp));
        }
        made += count;
        buffers.push_back(MesytecBuffer(number % 2, number / 2 & 0xFFFF,
                                        static_cast<std::int64_t>(number / 2) * bufferSpacing,
                                        events));
    }
    return buffers;
}

// ---------------------------------------------------------------------------------------------
// ILL D22 listmode

inline QByteArray D22Neutron(int x, int y, std::int64_t time) {
    QByteArray event = Bytes({y << 1, 127 - x});
    const std::uint64_t bits = static_cast<std::uint64_t>(time) << 1;
    for (int i = 0; i < 6; ++i)
        event.append(static_cast<char>(bits >> (8 * i) & 0xFF));
    return event;
}

inline QByteArray D22Counter(int input, std::int64_t time) {
    QByteArray event = D22Neutron(0, 0, time);
    event[0] = static_cast<char>(input);
    event[1] = 0;
    event[2] = static_cast<char>(event[2] | 1);
    return event;
}

// The 16-byte header announcing the count (by default the number of events given).
inline QByteArray D22File(const std::vector<QByteArray>& events,
                          std::optional<std::int32_t> announced = std::nullopt) {
    QByteArray file(12, '\0');
    const auto count =
        static_cast<std::uint32_t>(announced.value_or(static_cast<std::int32_t>(events.size())));
    for (int i = 0; i < 4; ++i)
        file.append(static_cast<char>(count >> (8 * i) & 0xFF));
    for (const QByteArray& event : events)
        file += event;
    return file;
}

} // namespace ListmodeFixtures
