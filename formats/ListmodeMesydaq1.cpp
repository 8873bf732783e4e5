#include "formats/ListmodeMesydaq1.h"

#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <algorithm>

namespace {

// The repair of rows 11 .. 17: parts of each cell that the readout put into the wrong row go
// back to the rows they came from; the rest stays.
struct TRepairShare {
    double Part;
    int Target; // row; 0 for no share
};
constexpr std::array<std::array<TRepairShare, 2>, 7> RepairShares = {{
    {{{0.35, 12}, {0.25, 13}}}, // row 11
    {{{0.35, 11}, {0.0, 0}}},   // row 12
    {{{0.25, 11}, {0.25, 14}}}, // row 13
    {{{0.25, 13}, {0.2, 15}}},  // row 14
    {{{0.2, 14}, {0.25, 17}}},  // row 15
    {{{0.35, 17}, {0.0, 0}}},   // row 16
    {{{0.35, 16}, {0.25, 15}}}, // row 17
}};

// The repaired image; false when a cell would leave the 32-bit range.
bool RepairRows(TInteger2DBlock& image) {
    if (image.Height() <= static_cast<std::size_t>(WTLMesydaq1RepairLastRow))
        return true;
    // Only rows 11 .. 17 change. Each cell shares what it held before the repair; the parts
    // move in place, so the work follows the cells that hold counts.
    constexpr std::size_t first = WTLMesydaq1RepairFirstRow;
    constexpr std::size_t rows = WTLMesydaq1RepairLastRow - WTLMesydaq1RepairFirstRow + 1;
    const std::size_t width = image.Width();
    std::int32_t* const cells = image[first].data();
    const std::vector<std::int32_t> counted(cells, cells + rows * width);
    for (std::size_t i = 0; i < counted.size(); ++i) {
        const std::int32_t v = counted[i];
        if (v == 0)
            continue; // most cells of a short file: nothing to share
        const std::size_t x = i % width;
        for (const TRepairShare& share : RepairShares[i / width]) {
            if (share.Target == 0)
                continue;
            // A part is never larger than the cell it comes from.
            const auto part = static_cast<std::int32_t>(Round(share.Part * v));
            std::int32_t& target =
                cells[(static_cast<std::size_t>(share.Target) - first) * width + x];
            const auto given = CheckedSub(cells[i], part);
            const auto taken = CheckedAdd(target, part);
            if (!given || !taken)
                return false;
            cells[i] = *given;
            target = *taken;
        }
    }
    return true;
}

// What the events of a stretch change, carried into and out of CountStretch.
struct TStretch {
    std::int64_t Time;          // running time of the period
    std::int32_t PreviousStamp; // time stamp of the last event
    std::int32_t* Cells;        // the image of the channel, [y][x] at y x SizeX + x
    std::size_t SizeX;
    std::int64_t ChannelTime = 0;
    std::int64_t Neutrons = 0;
    std::int64_t Invalid = 0; // invalid addresses
};

// Most events need only their time, a count and their cell: an event of the current channel
// in the trigger window, neither a trigger nor a zero time stamp. This counts such events
// from AFirst on with its state in registers and returns the first event that needs more; that
// event is left as it was, for the whole rules.
template <TListmodeTriggerWTLMesydaq1 Trigger>
std::size_t CountStretch(const std::uint8_t* AEvents, std::size_t AFirst, std::size_t AEnd,
                         std::int64_t AChannelEnd, TStretch& AStretch) {
    std::int32_t* const cells = AStretch.Cells;
    const std::size_t sizeX = AStretch.SizeX;
    std::int64_t time = AStretch.Time;
    std::int32_t previousStamp = AStretch.PreviousStamp;
    std::int64_t channelTime = 0;
    std::int64_t neutrons = 0;
    std::int64_t invalid = 0;
    std::size_t e = AFirst;
    for (; e < AEnd; ++e) {
        const TWTLMesydaq1EventBits event(AEvents + e * WTLMesydaq1EventBytes);
        if (event.Bits == 0)
            continue; // a filler changes nothing
        const std::int32_t stamp = WTLMesydaq1EventTime(event);
        if (stamp == 0)
            break;
        // A timer behind the last one: with fast triggers a trigger, else the timer wrapped.
        if (Trigger == ListmodeTriggerWTLMesydaq1Fast && stamp < previousStamp)
            break;
        const std::int64_t delta =
            stamp - previousStamp + (stamp < previousStamp ? WTLMesydaq1TimerWrap : 0);
        if (time + delta >= AChannelEnd)
            break;
        time += delta;
        previousStamp = stamp;
        channelTime += delta;
        if (IsWTLMesydaq1Neutron(event)) {
            ++cells[static_cast<std::size_t>(WTLMesydaq1EventY(event)) * sizeX +
                    static_cast<std::size_t>(WTLMesydaq1EventX(event))];
            ++neutrons;
        } else {
            ++invalid;
        }
    }
    AStretch.Time = time;
    AStretch.PreviousStamp = previousStamp;
    AStretch.ChannelTime = channelTime;
    AStretch.Neutrons = neutrons;
    AStretch.Invalid = invalid;
    return e;
}

std::size_t CountStretch(TListmodeTriggerWTLMesydaq1 ATrigger, const std::uint8_t* AEvents,
                         std::size_t AFirst, std::size_t AEnd, std::int64_t AChannelEnd,
                         TStretch& AStretch) {
    switch (ATrigger) {
    case ListmodeTriggerWTLMesydaq1Fast:
        return CountStretch<ListmodeTriggerWTLMesydaq1Fast>(AEvents, AFirst, AEnd, AChannelEnd,
                                                            AStretch);
    case ListmodeTriggerWTLMesydaq1Slow:
        return CountStretch<ListmodeTriggerWTLMesydaq1Slow>(AEvents, AFirst, AEnd, AChannelEnd,
                                                            AStretch);
    case ListmodeTriggerWTLMesydaq1None:
        break;
    }
    return CountStretch<ListmodeTriggerWTLMesydaq1None>(AEvents, AFirst, AEnd, AChannelEnd,
                                                        AStretch);
}

} // namespace

TResultCode TDataFile::ImportFromWTLMesydaq1LM(const QString& AFileName,
                                               const TChannelDefs& AChannelDefs,
                                               std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                               const TListmodeOptions& AOptions) {
    return ImportListmodeFile(DetOKRR9_128, ListmodeWTLMesydaq1, AFileName, AChannelDefs,
                              [&](TListmodeInput& AInput) {
                                  return ImportFromWTLMesydaq1LM(AInput, AChannelDefs, ATriggerMin,
                                                                 ATriggerMax, AOptions);
                              });
}

TResultCode TDataFile::ImportFromWTLMesydaq1LM(const QString& AFileName,
                                               const TChannelDefs& AChannelDefs,
                                               std::int32_t ATriggerMin, std::int32_t ATriggerMax) {
    return ImportFromWTLMesydaq1LM(AFileName, AChannelDefs, ATriggerMin, ATriggerMax,
                                   ListmodeOptionsFromSettings(GlobalSettings));
}

TResultCode TDataFile::ImportFromWTLMesydaq1LM(TListmodeInput& AInput,
                                               const TChannelDefs& AChannelDefs,
                                               std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                               const TListmodeOptions& AOptions) {
    if (const TResultCode begun =
            BeginListmodeImport(DetOKRR9_128, ListmodeWTLMesydaq1, AChannelDefs);
        begun != ResultOK)
        return begun;

    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    const std::int64_t lastEnd = ends.back();
    const TListmodeTriggerWTLMesydaq1 trigger = AOptions.TriggerWTLMesydaq1;
    std::int64_t previousMonitor1 = 0;
    std::int64_t previousMonitor2 = 0;

    std::int64_t time = 0; // running time of the current period
    std::size_t channel = 0;
    std::int64_t delta = 0;
    std::int32_t previousStamp = 0;
    std::int64_t triggerCounter = -1; // 64-bit: a file can hold more triggers than 2^31
    bool firstEvent = true;
    bool armed = true;
    bool anyEvent = false;
    std::int64_t buffersDecoded = 0;
    std::int64_t eventsCounted = 0; // EventsValid + EventsInvalidAddress, checked

    // Valid neutrons of the current buffer per channel, and the channels that got any.
    std::vector<std::int64_t> bufferCounts(Channels.size(), 0);
    std::vector<std::size_t> touched;
    touched.reserve(Channels.size());

    // The cells of every channel image by pointer. What an event changes is held in locals:
    // the counts, and the time and valid neutrons of the current channel, which go into the
    // channel when the events move on to another one.
    CollectChannelCells();
    const auto sizeX = static_cast<std::size_t>(DataSizeX);
    const auto sizeY = static_cast<std::size_t>(DataSizeY);
    // The event bits give rows and columns 0 .. 127: a detector of that size takes each.
    const bool checkCell = sizeX < 128 || sizeY < 128;
    // Whether the trigger period lies in the window; it changes only at a trigger.
    bool inWindow = triggerCounter >= ATriggerMin && triggerCounter <= ATriggerMax;
    std::int32_t* cells = ChannelCells[channel];
    std::int64_t channelTime = 0;
    std::int64_t channelNeutrons = 0;
    std::int32_t eventsValid = EventsValid;
    std::int32_t eventsInvalidAddress = EventsInvalidAddress;
    std::int32_t triggersUsed = TriggersUsed;
    // The channel's sum is kept while counting (it cannot pass the 32-bit events counted), so
    // the images are never summed; the repair moves counts between cells and keeps it.
    const auto leaveChannel = [&] {
        Channels[channel].ChannelTimeInt64 += channelTime;
        Channels[channel].ChannelSum += static_cast<std::int32_t>(channelNeutrons);
        eventsValid += static_cast<std::int32_t>(channelNeutrons);
        if (channelNeutrons > 0) {
            if (bufferCounts[channel] == 0)
                touched.push_back(channel);
            bufferCounts[channel] += channelNeutrons;
        }
        channelTime = 0;
        channelNeutrons = 0;
    };
    std::int64_t channelEnd = ends[channel];
    const auto enterChannel = [&](std::size_t AChannel) {
        leaveChannel();
        channel = AChannel;
        channelEnd = ends[channel];
        cells = ChannelCells[channel];
    };
    // What was counted, also before a failure, stays in the object.
    const auto keepCounts = [&] {
        leaveChannel();
        EventsValid = eventsValid;
        EventsInvalidAddress = eventsInvalidAddress;
        TriggersUsed = triggersUsed;
    };
    const auto stop = [&](TResultCode code) {
        keepCounts();
        return code;
    };

    TResultCode result = ResultOK;
    std::array<std::uint8_t, WTLMesydaq1BufferHeaderBytes> header{};
    bool reading = true;
    while (reading) {
        std::size_t got = 0;
        if ((result = AInput.Read(header.data(), header.size(), got)) != ResultOK)
            return stop(result);
        if (got == 0 && anyEvent)
            break; // the normal end of the file
        if (got < header.size() || header[0] != 0xFF || header[1] != 0xAA) {
            BrokenEnding = true;
            break;
        }
        ++buffersDecoded;
        const std::int64_t eventCount =
            (static_cast<std::int64_t>(ReadBigEndian32(&header[2])) - header[9]) /
            WTLMesydaq1EventBytes;
        std::int64_t bufferCount = 0;
        for (const std::size_t c : touched)
            bufferCounts[c] = 0;
        touched.clear();

        // The events in parts of a bounded size, whatever the header announces.
        for (std::int64_t done = 0; done < eventCount && reading;) {
            const std::int64_t part = std::min<std::int64_t>(eventCount - done, 4096);
            const auto bytes = static_cast<std::size_t>(part) * WTLMesydaq1EventBytes;
            const std::uint8_t* events = nullptr;
            if ((result = AInput.ReadInPlace(bytes, events, got)) != ResultOK)
                return stop(result);
            // An event cut by the end of the file ends the reading after the whole ones.
            const std::size_t whole = got / WTLMesydaq1EventBytes;
            if (got < bytes) {
                BrokenEnding = true;
                reading = false;
            }
            done += part;
            for (std::size_t e = 0; e < whole; ++e) {
                // The stretch cannot take the counted events past the 32-bit range.
                if (!firstEvent && inWindow && !checkCell &&
                    eventsCounted + static_cast<std::int64_t>(whole - e) <=
                        std::numeric_limits<std::int32_t>::max()) {
                    TStretch stretch{time, previousStamp, cells, sizeX};
                    e = CountStretch(trigger, events, e, whole, channelEnd, stretch);
                    time = stretch.Time;
                    previousStamp = stretch.PreviousStamp;
                    channelTime += stretch.ChannelTime;
                    channelNeutrons += stretch.Neutrons;
                    bufferCount += stretch.Neutrons;
                    eventsInvalidAddress += static_cast<std::int32_t>(stretch.Invalid);
                    eventsCounted += stretch.Neutrons + stretch.Invalid;
                    if (stretch.Neutrons + stretch.Invalid > 0)
                        armed = true; // an event that is no trigger arms the next
                    if (e == whole)
                        break;
                }
                const TWTLMesydaq1EventBits event(events + e * WTLMesydaq1EventBytes);
                if (event.Bits == 0)
                    continue; // a filler changes nothing
                anyEvent = true;
                const std::int32_t stamp = WTLMesydaq1EventTime(event);
                if (trigger == ListmodeTriggerWTLMesydaq1None) {
                    if (firstEvent) {
                        time = 0;
                        enterChannel(0);
                        delta = 0;
                        triggerCounter = 1;
                        inWindow = triggerCounter >= ATriggerMin && triggerCounter <= ATriggerMax;
                    } else {
                        std::int64_t advanced = stamp;
                        if (stamp < previousStamp)
                            advanced += WTLMesydaq1TimerWrap;
                        delta = advanced - previousStamp;
                        time += delta;
                    }
                } else {
                    const bool restart = (stamp == 0 && previousStamp == 0);
                    const bool isTrigger =
                        firstEvent || restart ||
                        (trigger == ListmodeTriggerWTLMesydaq1Fast && stamp < previousStamp);
                    if (isTrigger) {
                        time = trigger == ListmodeTriggerWTLMesydaq1Fast ? stamp : 0;
                        delta = time;
                        enterChannel(0);
                        if (armed) {
                            ++triggerCounter;
                            inWindow =
                                triggerCounter >= ATriggerMin && triggerCounter <= ATriggerMax;
                            if (inWindow) {
                                if (triggersUsed == std::numeric_limits<std::int32_t>::max())
                                    return stop(ResultFileErrorInContent);
                                ++triggersUsed;
                            }
                        }
                        armed = false;
                    } else {
                        std::int64_t advanced = stamp;
                        if (stamp < previousStamp) // the Slow kind: the timer wrapped
                            advanced += WTLMesydaq1TimerWrap;
                        delta = advanced - previousStamp;
                        time += delta;
                        armed = true;
                    }
                }
                firstEvent = false;
                previousStamp = stamp;

                if (stamp == 0 || !inWindow) {
                    ++bufferCount;
                    continue;
                }
                if (time >= channelEnd) {
                    if (time >= lastEnd) {
                        ++bufferCount;
                        if (trigger == ListmodeTriggerWTLMesydaq1None)
                            MoreEventsAvailable = true;
                        continue;
                    }
                    std::size_t next = channel;
                    while (ends[next] <= time)
                        ++next;
                    enterChannel(next);
                }
                channelTime += delta;
                if (++eventsCounted > std::numeric_limits<std::int32_t>::max())
                    return stop(ResultFileErrorInContent);
                if (!IsWTLMesydaq1Neutron(event)) {
                    ++eventsInvalidAddress;
                    continue;
                }
                const auto x = static_cast<std::uint32_t>(WTLMesydaq1EventX(event));
                const auto y = static_cast<std::uint32_t>(WTLMesydaq1EventY(event));
                if (checkCell && (y >= sizeY || x >= sizeX))
                    return stop(ResultFileErrorInContent);
                ++cells[y * sizeX + x];
                ++bufferCount;
                ++channelNeutrons;
            }
        }
        if (!reading)
            break;

        // The monitor counts of the buffer are shared by the channels as their neutrons are.
        leaveChannel();
        const std::int64_t monitor1 = BufferMonitor1(header.data());
        const std::int64_t monitor2 = BufferMonitor2(header.data());
        if (bufferCount > 0) {
            for (const std::size_t c : touched) {
                const double share =
                    static_cast<double>(bufferCounts[c]) / static_cast<double>(bufferCount);
                Channels[c].ChannelMoni1Float +=
                    share * static_cast<double>(monitor1 - previousMonitor1);
                Channels[c].ChannelMoni2Float +=
                    share * static_cast<double>(monitor2 - previousMonitor2);
            }
        }
        previousMonitor1 = monitor1;
        previousMonitor2 = monitor2;
        if (MoreEventsAvailable || triggerCounter > ATriggerMax)
            break;
    }
    keepCounts();
    // Nothing of this layout was found: the file is of another kind, not a measurement with
    // an empty ending.
    if (buffersDecoded == 0 && BrokenEnding)
        return ResultFileErrorInContent;

    for (TOneChannel& target : Channels) {
        if (AOptions.WTLMesydaq1Repair && target.ChannelSum > 0 &&
            !RepairRows(target.ChannelDetector))
            return ResultFileErrorInContent;
        const auto moni1 = RoundToInt32(target.ChannelMoni1Float);
        const auto moni2 = RoundToInt32(target.ChannelMoni2Float);
        if (AddToSumChannels(target) != ResultOK || !moni1 || !moni2)
            return ResultFileErrorInContent;
        target.ChannelTime = static_cast<double>(target.ChannelTimeInt64) * TimeUnitWTLMesydaq1;
        target.ChannelMoni1 = *moni1;
        target.ChannelMoni2 = *moni2;
    }
    if (trigger == ListmodeTriggerWTLMesydaq1Fast) {
        // The periods are cut by triggers at random points: the channels share the summed
        // time and monitors by their widths.
        double timeSum = 0.0;
        std::int64_t moni1Sum = 0;
        std::int64_t moni2Sum = 0;
        for (const TOneChannel& target : Channels) {
            timeSum += target.ChannelTime;
            moni1Sum += target.ChannelMoni1;
            moni2Sum += target.ChannelMoni2;
        }
        for (std::size_t c = 0; c < Channels.size(); ++c) {
            const double weight = ChannelDefs[c].ChannelWeight;
            const auto moni1 = RoundToInt32(static_cast<double>(moni1Sum) * weight);
            const auto moni2 = RoundToInt32(static_cast<double>(moni2Sum) * weight);
            if (!moni1 || !moni2)
                return ResultFileErrorInContent;
            Channels[c].ChannelTime = timeSum * weight;
            Channels[c].ChannelMoni1 = *moni1;
            Channels[c].ChannelMoni2 = *moni2;
        }
    }
    TypeOfFile = RawData;
    ImportSource = ListmodeWTLMesydaq1;
    VarContentExists = true;
    AInput.Close();
    return ResultOK;
}
