/*
 * Turns the event stream of a D22 listmode file into channel images, counter values and statistics
 * of a TDataFile. The overload that takes a TListmodeInput does the work, and the two that take a
 * file name lead into it. With a trigger selected the stream is read twice: a first pass gathers
 * TriggerEventTimes, then the input restarts and a second pass counts. Without a trigger only the
 * counting pass runs. Each pass calls ReadHeader before ReadEvents, because the events begin right
 * behind the header. While counting, DecodeStretch puts neutrons into the buffer of the
 * TStretchPass, and the last function in CountD22Run adds them to an image.
 */
#include "formats/ListmodeILLD22.h"

#include "datafiles/DataFile.h"
#include "datafiles/ListmodeDecoding.h"

#include <algorithm>
#include <functional>

namespace {

// The 16-byte header: the number of events, checked against the size of the input before
// anything is sized by it.
TResultCode ReadHeader(TListmodeInput& input, std::int64_t& events) {
    std::array<std::uint8_t, ILLD22LMHeaderBytes> header{};
    std::size_t got = 0;
    if (const TResultCode read = input.Read(header.data(), header.size(), got); read != ResultOK)
        return read;
    if (got < header.size())
        return ResultFileErrorInContent;
    // The bytes are joined as unsigned values, so shifting a high byte by 24 cannot overflow a
    // signed type. Bytes 10 27 00 00 (hex) give 10000; a last byte of 80 or more gives a negative
    // count, which is refused below.
    events = static_cast<std::int32_t>(static_cast<std::uint32_t>(header[12]) |
                                       static_cast<std::uint32_t>(header[13]) << 8 |
                                       static_cast<std::uint32_t>(header[14]) << 16 |
                                       static_cast<std::uint32_t>(header[15]) << 24);
    const std::int64_t size = input.Size();
    // A negative size skips the upper bound, and a count that is too large then shows up as a
    // short part in ReadEvents. With 1016 bytes at most (1016 - 16) / 8 = 125 events are accepted.
    // A smaller count passes, and the bytes after its events are not read.
    if (events < 0 || (size >= 0 && events > (size - ILLD22LMHeaderBytes) / ILLD22LMEventBytes))
        return ResultFileErrorInContent;
    return ResultOK;
}

// Reads the events in bounded parts and hands each part on; a part shorter than announced is
// ResultFileErrorInContent, a failure of the consumer ends the reading with its result.
TResultCode
ReadEvents(TListmodeInput& input, std::int64_t events,
           const std::function<TResultCode(const std::uint8_t*, std::size_t)>& consume) {
    // For 150000 events the parts are 65536, 65536 and 18928. With no events nothing is read,
    // consume is not called and the result is ResultOK.
    for (std::int64_t done = 0; done < events;) {
        const std::int64_t count = std::min(events - done, ILLD22LMPartEvents);
        const auto bytes = static_cast<std::size_t>(count) * ILLD22LMEventBytes;
        const std::uint8_t* part = nullptr;
        std::size_t got = 0;
        if (const TResultCode read = input.ReadInPlace(bytes, part, got); read != ResultOK)
            return read;
        if (got < bytes)
            return ResultFileErrorInContent;
        // The consumer has to be done with the bytes when it returns, since the next round asks
        // the input for a new part.
        if (const TResultCode used = consume(part, static_cast<std::size_t>(count));
            used != ResultOK)
            return used;
        done += count;
    }
    return ResultOK;
}

// What the count of a neutron needs beside the pass: the detector's size, the number of tubes
// in the statistics and the restriction of their statistics to one row.
struct TD22Cells {
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::int32_t Tubes = 0;
    bool StatisticsCell = false;
    // Row that a neutron must lie in to keep its tube; compared only in the AStatisticsCell = true
    // form of DecodeStretch.
    std::int32_t StatisticsCellValue = 0;
};

// A neutron's place in the pass: its cell in the channel's image.
constexpr std::uint32_t Place(std::int32_t AX, std::int32_t AY, std::int32_t ASizeX) {
    // Row by row: x = 5, y = 2 in a detector 128 wide gives 2 * 128 + 5 = 261. The coordinates
    // must be checked first, because a negative x would wrap to a huge unsigned value.
    return static_cast<std::uint32_t>(AY) * static_cast<std::uint32_t>(ASizeX) +
           static_cast<std::uint32_t>(AX);
}

// The events from AStart on (up to ALast) while they lie in the stretch: counter events into
// the pass, neutrons into its Neutrons. Tubes are columns; a column beyond the statistics has
// none.
template <bool AStatisticsCell>
[[gnu::noinline]] TDecodedStretch
DecodeStretch(TStretchPass& APass, const TD22Cells& ACells, const std::uint8_t* ABytes,
              std::size_t AStart, std::size_t ALast, TTimeStretch AStretch, TEventCounts& ACounts) {
    // The buffer is written without a bounds check, so it must have room for ALast - AStart
    // neutrons.
    TStatisticsEvent* const neutronEvents = APass.Neutrons.data();
    const std::int32_t sizeX = ACells.SizeX;
    const std::int32_t sizeY = ACells.SizeY;
    const std::int32_t tubes = ACells.Tubes;
    const std::int32_t statisticsCellValue = ACells.StatisticsCellValue;
    TDecodedStretch stretch;
    std::int64_t latest = stretch.Latest;
    std::size_t neutrons = 0;
    std::size_t i = AStart;
    for (; i < ALast; ++i) {
        const TILLD22LMEventBits event(ABytes + i * ILLD22LMEventBytes);
        const std::int64_t time = ILLD22LMEventTime(event);
        // The first event outside the stretch is not consumed: End stays at its index, and its
        // time does not enter Latest.
        if (!AStretch.Contains(time))
            break;
        latest = std::max(latest, time);
        if (IsILLD22LMTrigger(event)) {
            // On a failure the loop stops at this event, and the neutrons gathered before it are
            // still reported in the stretch.
            if ((stretch.Result = APass.CountCounter(ILLD22LMCounter(event), time, AStretch.Channel,
                                                     ACounts)) != ResultOK)
                break;
            continue;
        }
        const std::int32_t x = ILLD22LMEventX(event);
        const std::int32_t y = ILLD22LMEventY(event);
        // A column byte of 200 gives x = 127 - 200 = -73, hence the test below 0. The row is a
        // byte shifted right by one, so it is 0 .. 127 and needs only the upper test.
        if (x < 0 || x >= sizeX || y >= sizeY) {
            stretch.Result = ResultFileErrorInContent;
            break;
        }
        // A tube of -1 takes the neutron out of the tube statistics only. Its Place is still
        // stored, so the channel image counts it, also when the row restriction below rejects it.
        std::int32_t tube = x < tubes ? x : -1;
        if constexpr (AStatisticsCell)
            if (y != statisticsCellValue)
                tube = -1;
        neutronEvents[neutrons++] = {time, tube, Place(x, y, sizeX)};
    }
    stretch.End = i;
    stretch.Neutrons = neutrons;
    stretch.Latest = latest;
    return stretch;
}

// The events of a part.
template <bool AStatisticsCell>
TResultCode CountD22Run(TStretchPass& APass, const TD22Cells& ACells, const std::uint8_t* ABytes,
                        std::size_t ACount) {
    // CountRun is given three functions: the time of event i, the decoding of a stretch of events,
    // and the adding of decoded neutrons to an image.
    return APass.CountRun(
        ACount, 0,
        [ABytes](std::size_t i) {
            return std::pair(ILLD22LMEventTime(TILLD22LMEventBits(ABytes + i * ILLD22LMEventBytes)),
                             true);
        },
        [&](std::size_t AStart, std::size_t ALast, TTimeStretch AStretch, TEventCounts& ACounts) {
            return DecodeStretch<AStatisticsCell>(APass, ACells, ABytes, AStart, ALast, AStretch,
                                                  ACounts);
        },
        [](std::span<const TStatisticsEvent> ANeutrons, std::int32_t* ACells, TEventCounts&) {
            // ACells is here the image of a channel, not the TD22Cells of the enclosing function.
            // Place needs no check, as DecodeStretch stored only neutrons inside the detector.
            for (const TStatisticsEvent& neutron : ANeutrons)
                ++ACells[neutron.Place];
            return static_cast<std::int32_t>(ANeutrons.size());
        });
}

} // namespace

TResultCode TDataFile::ImportFromILLD22LM(
    const QString& AFileName, const TChannelDefs& AChannelDefs, std::int32_t ATriggerMin,
    std::int32_t ATriggerMax, double ATriggerPeriod, std::int64_t ATimeMin, std::int64_t ATimeMax,
    std::int32_t AMonitor1Static, std::int32_t AMonitor2Static, const TListmodeOptions& AOptions) {
    // The inner call passes a TListmodeInput instead of a name, which selects the overload that
    // decodes.
    return ImportListmodeFile(
        DetILLD22, ListmodeILLD22, AFileName, AChannelDefs, [&](TListmodeInput& AInput) {
            return ImportFromILLD22LM(AInput, AChannelDefs, ATriggerMin, ATriggerMax,
                                      ATriggerPeriod, ATimeMin, ATimeMax, AMonitor1Static,
                                      AMonitor2Static, AOptions);
        });
}

TResultCode TDataFile::ImportFromILLD22LM(const QString& AFileName,
                                          const TChannelDefs& AChannelDefs,
                                          std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                          double ATriggerPeriod, std::int64_t ATimeMin,
                                          std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                          std::int32_t AMonitor2Static) {
    return ImportFromILLD22LM(AFileName, AChannelDefs, ATriggerMin, ATriggerMax, ATriggerPeriod,
                              ATimeMin, ATimeMax, AMonitor1Static, AMonitor2Static,
                              ListmodeOptionsFromSettings(GlobalSettings));
}

TResultCode TDataFile::ImportFromILLD22LM(TListmodeInput& AInput, const TChannelDefs& AChannelDefs,
                                          std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                          double ATriggerPeriod, std::int64_t ATimeMin,
                                          std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                          std::int32_t AMonitor2Static,
                                          const TListmodeOptions& AOptions) {
    // Options that cannot be used leave the object sized and cleared, as a file that is not
    // found does.
    if (const TResultCode begun = BeginListmodeImport(DetILLD22, ListmodeILLD22, AChannelDefs);
        begun != ResultOK)
        return begun;
    if (const TResultCode checked = CheckListmodeOptions(AOptions); checked != ResultOK)
        return checked;
    std::int64_t events = 0;
    if (const TResultCode read = ReadHeader(AInput, events); read != ResultOK)
        return read;

    const TListmodeTrigger trigger = AOptions.Trigger;
    const bool periodic = trigger == ListmodeTriggerFrequency || trigger == ListmodeTriggerPeriod;
    if (trigger != ListmodeTriggerNone) {
        // Trigger options count up from ListmodeTriggerCh1: that value means input 0, the next one
        // input 1. The number is compared only when the trigger is not periodic; startInput is
        // formed the same way and used only for periodic triggers.
        const std::int32_t triggerInput = trigger - ListmodeTriggerCh1;
        const bool startAtFile = AOptions.TriggerStart == ListmodeTriggerStartFile;
        const std::int32_t startInput = AOptions.TriggerStart - ListmodeTriggerStartCh1;
        // The computed triggers of a file start at time 0, not at its first event.
        std::int64_t start = 0;
        bool startKnown = startAtFile;
        std::int64_t latest = 0;
        const TResultCode read =
            ReadEvents(AInput, events, [&](const std::uint8_t* bytes, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint8_t* event = bytes + i * ILLD22LMEventBytes;
                    const std::int64_t time = ILLD22LMEventTime(event);
                    // Neutrons count here too, so that the end time given to BuildPeriodicTriggers
                    // is that of the latest event of any kind, not of the latest counter event.
                    latest = std::max(latest, time);
                    if (!IsILLD22LMTrigger(event))
                        continue;
                    if (!periodic && ILLD22LMCounter(event) == triggerInput)
                        TriggerEventTimes.push_back(time);
                    // Only the first event on the start input sets the start; later ones are
                    // passed over. When the start is the file, startKnown is already true and
                    // start stays 0.
                    if (periodic && !startKnown && ILLD22LMCounter(event) == startInput) {
                        start = time;
                        startKnown = true;
                    }
                }
                return ResultOK;
            });
        if (read != ResultOK)
            return read;
        if (periodic) {
            // The chosen start input never fired, so there is no time from which to compute the
            // triggers.
            if (!startKnown)
                return ResultFileErrorInContent;
            const TResultCode built = BuildPeriodicTriggers(start, latest, ATriggerPeriod,
                                                            TimeUnitILLD22, TriggerEventTimes);
            if (built != ResultOK)
                return built;
        }
        // Event times in the file need not ascend, so the list is put in order before
        // GetEventRange and TStretchPass use it. Equal times are kept.
        if (!std::is_sorted(TriggerEventTimes.begin(), TriggerEventTimes.end()))
            std::sort(TriggerEventTimes.begin(), TriggerEventTimes.end());
        std::int64_t again = 0;
        if (const TResultCode restarted = AInput.Restart(); restarted != ResultOK)
            return restarted;
        // Restarting puts the header in front again, and it must be read past before the events.
        // Comparing the counts makes sure that both passes cover the same number of events.
        if (const TResultCode reread = ReadHeader(AInput, again); reread != ResultOK)
            return reread;
        if (again != events)
            return ResultFileErrorInContent;
    }

    std::int64_t rangeStart = 0;
    std::int64_t rangeEnd = 0;
    // This has to follow the trigger pass, because the range is derived from TriggerEventTimes as
    // well as from the time and trigger limits.
    if (const TResultCode range = GetEventRange(AOptions, TriggerEventTimes, ATimeMin, ATimeMax,
                                                ATriggerMin, ATriggerMax, rangeStart, rangeEnd);
        range != ResultOK)
        return range;

    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    std::int32_t negativeSteps = NegativeTimeSteps;
    TStretchPass counting(ends, TriggerEventTimes, rangeStart, rangeEnd, negativeSteps);
    JoinStretchPass(counting);
    TStretchStatistics statistics(counting, StatisticsDetectorModules, StatisticsDetectorTubes,
                                  StatisticsCounters, HistogramSettings(AOptions), negativeSteps);
    // The number of tubes is taken from the statistics, so they must be constructed before this.
    const TD22Cells cells{DataSizeX, DataSizeY, static_cast<std::int32_t>(statistics.Tubes.size()),
                          AOptions.StatisticsCell, AOptions.StatisticsCellValue};

    // The header's count is at most 2^31 - 1, so no count or cell can overflow.
    const TResultCode read =
        ReadEvents(AInput, events, [&](const std::uint8_t* bytes, std::size_t count) {
            // The row restriction is chosen once per part, which spares DecodeStretch a test of
            // the option for every neutron.
            return AOptions.StatisticsCell ? CountD22Run<true>(counting, cells, bytes, count)
                                           : CountD22Run<false>(counting, cells, bytes, count);
        });
    // Both steps run before the result of the reading is looked at, so that what was counted
    // before a failure stays in the object. A reading failure is then reported ahead of unfinished
    // statistics.
    const bool finished = statistics.Finish();
    KeepStretchCounts(counting, negativeSteps);
    if (read != ResultOK)
        return read;
    if (!finished)
        return ResultFileErrorInContent;
    const std::int64_t latest = counting.MeasurementEnd;

    CountTicks(ListmodeILLD22, latest, rangeEnd, rangeStart);
    if (const TResultCode finished =
            FinishChannels(ListmodeILLD22, AMonitor1Static, AMonitor2Static, AOptions);
        finished != ResultOK)
        return finished;
    // Reached only after every step succeeded: a failed import returns earlier, without marking
    // the object here as raw data with content.
    TypeOfFile = RawData;
    ImportSource = ListmodeILLD22;
    VarContentExists = true;
    AInput.Close();
    return ResultOK;
}
