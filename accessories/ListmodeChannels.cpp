/*
 * Keeps a table of consecutive time channels whose edges lie on whole ticks of the source's clock.
 * Changes to the channel number, the tick length, one width or all widths end in
 * CalculateChannelDefs, which rebuilds the tick positions from the widths and writes the rounded
 * widths back. Widths, marks and definitions are parallel arrays of equal length, indexed by
 * channel from 0. A mark flags a width that cannot be used, and the text functions show it to the
 * user.
 */
#include "accessories/ListmodeChannels.h"

#include "datafiles/ListmodeDecoding.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyMath.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const std::array<TListmodeSourceRecord, ListmodeSourceCount> SourceTable = {{
    {u"WTL - Mesydaq 1"_s, ListmodeWTLMesydaq1, TimeUnitWTLMesydaq1, false},
    {u"WTL - Mesydaq 2"_s, ListmodeWTLMesydaq2, TimeUnitWTLMesydaq2, true},
    {u"ILL - D22"_s, ListmodeILLD22, TimeUnitILLD22, true},
}};
// clang-format on

bool Defined(double value) {
    // An exact comparison with the sentinel; NaN counts as defined, so CalculateChannelDefs tests
    // for finite widths separately.
    return value != UndefinedFloat;
}

} // namespace

const TListmodeSourceRecord& ListmodeSourceRecord(TListmodeSource source) {
    const auto index = static_cast<std::size_t>(source);
    // A value outside the table, negative ones included after the cast, falls back to entry 1,
    // Mesydaq 2.
    return SourceTable[index < SourceTable.size() ? index : 1];
}

TListmodeChannelTable::TListmodeChannelTable()
    : TickLength(ListmodeSourceRecord(ListmodeSourceWTLMesydaq2).TimeBase),
      Widths(1, UndefinedFloat), Marks(1, 0) {
    CalculateChannelDefs();
}

bool TListmodeChannelTable::SetNumberOfChannels(std::int32_t number) {
    if (number < 1 || number > MaximumChannelsNumber)
        return false;
    // Existing widths survive a change of number; added channels start undefined and so end the
    // placed part of the table.
    Widths.resize(static_cast<std::size_t>(number), UndefinedFloat);
    Marks.resize(static_cast<std::size_t>(number), 0);
    CalculateChannelDefs();
    return true;
}

void TListmodeChannelTable::SetTimeBase(double timeBase) {
    // Written as a negated comparison so that NaN is refused too; the old tick length then stays.
    if (!(timeBase > 0.0) || !std::isfinite(timeBase))
        return;
    TickLength = timeBase;
    // The stored widths are already rounded, so a coarser tick loses digits that a later return to
    // the finer one does not restore.
    CalculateChannelDefs();
}

void TListmodeChannelTable::SetWidth(std::int32_t channel, double width) {
    if (channel < 0 || channel >= NumberOfChannels())
        return;
    Widths[static_cast<std::size_t>(channel)] = width;
    Marks[static_cast<std::size_t>(channel)] = 0;
    CalculateChannelDefs();
}

double TListmodeChannelTable::Width(std::int32_t channel) const {
    return ElementAt(Widths, channel).value_or(UndefinedFloat);
}

bool TListmodeChannelTable::FillChannelWidths(TListmodeChannelsWidth law, TListmodeChannelsA unit,
                                              double a, double b) {
    if (!Defined(a) || (law == ListmodeChannelsWidthExponential && !Defined(b)))
        return false;
    const auto number = static_cast<double>(NumberOfChannels());
    switch (unit) {
    case ListmodeChannelsASecSplit:
        a /= number;
        break;
    case ListmodeChannelsAHzSplit:
        // The frequency becomes a period shared by the channels: 50 Hz with 4 channels gives 1 /
        // 50 / 4 = 0.005 s.
        a = 1.0 / a / number;
        break;
    default:
        break;
    }
    for (std::size_t n = 0; n < Widths.size(); ++n) {
        Widths[n] =
            law == ListmodeChannelsWidthExponential ? a * std::exp(b * static_cast<double>(n)) : a;
        Marks[n] = 0;
    }
    CalculateChannelDefs();
    return true;
}

void TListmodeChannelTable::CalculateChannelDefs() {
    Defs.assign(Widths.size(), TOneChannelDef());
    double sum = 0.0;
    std::int64_t previousEnd = 0;
    bool running = true;
    for (std::size_t c = 0; c < Widths.size(); ++c) {
        TOneChannelDef& def = Defs[c];
        def.ChannelNumber = static_cast<std::int32_t>(c);
        def.ChannelWidth = Widths[c];
        // Channels behind the stop keep just their number and requested width; their marks stay as
        // they were.
        if (!running)
            continue;
        if (!Defined(Widths[c])) {
            // The first empty width ends the sum; its channel still knows where it starts.
            def.ChannelStart = static_cast<double>(previousEnd) * TickLength;
            running = false;
            continue;
        }
        const double width = Widths[c];
        const double nextSum = sum + width;
        const auto end =
            std::isfinite(width) && width > 0.0 ? RoundToInt64(nextSum / TickLength) : std::nullopt;
        if (!end) {
            // Beyond the tick range (or no width at all): nothing after it can be placed.
            Marks[c] = 1;
            def.ChannelStart = static_cast<double>(previousEnd) * TickLength;
            running = false;
            continue;
        }
        if (*end <= previousEnd) {
            // A channel of 0 ticks would have no open time, and the run divides by it later.
            Marks[c] = 1;
            def.ChannelStart = static_cast<double>(previousEnd) * TickLength;
            // The sum still grows, so the time passes to the next channel: after 0.4 ticks,
            // another 0.4 ends at 0.8, rounded to tick 1.
            sum = nextSum;
            continue;
        }
        Marks[c] = 0;
        sum = nextSum;
        def.ChannelEndInt64 = *end;
        def.ChannelWidthInt64 = *end - previousEnd;
        def.ChannelStart = static_cast<double>(previousEnd) * TickLength;
        def.ChannelWidth = static_cast<double>(def.ChannelWidthInt64) * TickLength;
        def.ChannelCenter = def.ChannelStart + def.ChannelWidth / 2.0;
        // With the rounded width stored, the grid shows what the run uses.
        Widths[c] = def.ChannelWidth;
        previousEnd = *end;
    }
}

std::int32_t TListmodeChannelTable::MarkUnreadableWidths() {
    std::int32_t marked = 0;
    for (std::size_t c = 0; c < Widths.size(); ++c) {
        if (!Defined(Widths[c]))
            Marks[c] = 1;
        // Marks left by CalculateChannelDefs count as well, so 0 means that every channel was
        // placed.
        marked += Marks[c] != 0 ? 1 : 0;
    }
    return marked;
}

bool TListmodeChannelTable::WidthMarked(std::int32_t channel) const {
    return ElementAt(Marks, channel).value_or(0) != 0;
}

QString TListmodeChannelTable::NumberText(std::int32_t channel) const {
    return QString::number(channel);
}

QString TListmodeChannelTable::StartText(std::int32_t channel) const {
    const TOneChannelDef def = ElementAt(Defs, channel).value_or(TOneChannelDef());
    return FormatItemValue(HistoryChannelStart, def.ChannelStart);
}

QString TListmodeChannelTable::WidthText(std::int32_t channel) const {
    const QString text = FormatItemValue(HistoryChannelWidth, Width(channel));
    return WidthMarked(channel) ? u'?' + text : text;
}
