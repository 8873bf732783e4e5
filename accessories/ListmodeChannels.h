#pragma once

// The time channels of a listmode import: how many channels the events are sorted into and how
// wide each is. Widths are typed per channel or made by a width law from A and B; they are then
// quantised to whole ticks of the event clock of the chosen source. Channel boundaries come from
// the rounded running sum of the widths, so rounding never accumulates, and the widths kept
// afterwards are the quantised ones.

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFile.h"

#include <QString>
#include <cstdint>
#include <vector>

// What a source decides: its file kind, the tick length of its clock in seconds and whether it
// has the four counter inputs that can serve as trigger or monitor.
struct TListmodeSourceRecord {
    QString Caption; // the same in every language
    TFileType SourceType;
    double TimeBase;
    bool WithCounters;
};
inline constexpr int ListmodeSourceCount = static_cast<int>(ListmodeSourceILLD22) + 1;
const TListmodeSourceRecord& ListmodeSourceRecord(TListmodeSource source);

// The most channels a table takes; a typed number above it is refused.
inline constexpr std::int32_t MaximumChannelsNumber = 9999;

class TListmodeChannelTable {
public:
    TListmodeChannelTable();

    // The number of channels; the widths of the first channels stay, new channels are empty.
    // Then the table is quantised again. Numbers outside 1 .. MaximumChannelsNumber change
    // nothing and give false.
    bool SetNumberOfChannels(std::int32_t number);
    std::int32_t NumberOfChannels() const { return static_cast<std::int32_t>(Widths.size()); }

    // The tick length the table is quantised with; changing it quantises the shown widths
    // again.
    void SetTimeBase(double timeBase);
    double TimeBase() const { return TickLength; }

    // A width typed into a channel (UndefinedFloat empties it); its mark goes, then the table is
    // quantised again.
    void SetWidth(std::int32_t channel, double width);
    double Width(std::int32_t channel) const;

    // Every width from the law: A converted by its unit (per channel; split over the channels;
    // a frequency split over the channels), then the linear law gives every channel A, the
    // exponential one channel n A * exp(B * n). Nothing changes while A (or, for the
    // exponential law, B) is undefined; false then.
    bool FillChannelWidths(TListmodeChannelsWidth law, TListmodeChannelsA unit, double a, double b);

    // The quantisation: ChannelDefs from the widths, the widths replaced by their quantised
    // values. At the first empty width the running sum stops: that channel gets its start, the
    // later ones no start. A width that is not a positive finite number, that gives 0 ticks, or
    // whose running sum leaves the 64-bit tick range is marked and keeps its value; after a
    // range overflow the later channels get no start either.
    void CalculateChannelDefs();
    const TChannelDefs& ChannelDefs() const { return Defs; }

    // The check of Start: every empty width is marked as well; the number of marked widths.
    // A mark stays until the width is set again.
    std::int32_t MarkUnreadableWidths();
    bool WidthMarked(std::int32_t channel) const;

    // The cell texts: the channel number, the start and the width in the formats of the header
    // items ChannelStart and ChannelWidth (empty for no value); a marked width begins with "?".
    QString NumberText(std::int32_t channel) const;
    QString StartText(std::int32_t channel) const;
    QString WidthText(std::int32_t channel) const;

private:
    double TickLength;
    std::vector<double> Widths;
    std::vector<std::uint8_t> Marks;
    TChannelDefs Defs;
};
