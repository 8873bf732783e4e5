/*
 * Turns a listmode event stream into per-channel detector images and counter totals held by the
 * data file object. One overload opens a named file and takes the options from the global
 * settings, then hands over to the stream overload, which does the work. With a trigger selected,
 * the stream is read twice: first to collect or compute the trigger times, then, after a restart,
 * to sort the events into channels. Without a trigger, the second pass alone runs. Both passes
 * share one part buffer, and the content is marked as existing only after the last step has
 * succeeded.
 */
#include "datafiles/ListmodeILLD22.h"

#include "datafiles/DataFile.h"
#include "datafiles/Listmode.h"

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
    // Assembled byte by byte, lowest byte first, so the result does not depend on the byte order
    // of the host. Bytes 10 27 00 00 (hex) give 10000; a top byte of 80 or more gives a negative
    // count, which is refused below.
    events = static_cast<std::int32_t>(static_cast<std::uint32_t>(header[12]) |
                                       static_cast<std::uint32_t>(header[13]) << 8 |
                                       static_cast<std::uint32_t>(header[14]) << 16 |
                                       static_cast<std::uint32_t>(header[15]) << 24);
    // A negative size skips the comparison with the length, and a short input then shows up in
    // ReadEvents. The division rounds down, so an incomplete event at the end does not count as
    // available.
    const std::int64_t size = input.Size();
    if (events < 0 || (size >= 0 && events > (size - ILLD22LMHeaderBytes) / ILLD22LMEventBytes))
        return ResultFileErrorInContent;
    return ResultOK;
}

// Reads the events in bounded parts and hands each part on; a part shorter than announced is
// ResultFileErrorInContent, a failure of the consumer ends the reading with its result.
TResultCode
ReadEvents(TListmodeInput& input, std::int64_t events, std::vector<std::uint8_t>& part,
           const std::function<TResultCode(const std::uint8_t*, std::size_t)>& consume) {
    for (std::int64_t done = 0; done < events;) {
        // The last part is usually smaller: with 10 events left and a larger limit, count is 10.
        // The buffer therefore never grows beyond ILLD22LMPartEvents events, however large the
        // file is.
        const std::int64_t count = std::min(events - done, ILLD22LMPartEvents);
        part.resize(static_cast<std::size_t>(count) * ILLD22LMEventBytes);
        std::size_t got = 0;
        if (const TResultCode read = input.Read(part.data(), part.size(), got); read != ResultOK)
            return read;
        if (got < part.size())
            return ResultFileErrorInContent;
        if (const TResultCode used = consume(part.data(), static_cast<std::size_t>(count));
            used != ResultOK)
            return used;
        done += count;
    }
    return ResultOK;
}

} // namespace

TResultCode TDataFile::ImportFromILLD22LM(const QString& AFileName,
                                          const TChannelDefs& AChannelDefs,
                                          std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                          double ATriggerPeriod, std::int64_t ATimeMin,
                                          std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                          std::int32_t AMonitor2Static) {
    TListmodeInput input;
    if (const TResultCode opened =
            BeginFileImport(DetILLD22, ListmodeILLD22, AFileName, AChannelDefs, input);
        opened != ResultOK)
        return opened;
    const TListmodeOptions options = ListmodeOptionsFromSettings(GlobalSettings);
    const TResultCode result =
        ImportFromILLD22LM(input, AChannelDefs, ATriggerMin, ATriggerMax, ATriggerPeriod, ATimeMin,
                           ATimeMax, AMonitor1Static, AMonitor2Static, options);
    // The flag decides here, not the result. The stream overload sets it as one of its final
    // steps, once the channels are finished.
    if (VarContentExists)
        ImportNameOfFile = AFileName;
    return result;
}

TResultCode TDataFile::ImportFromILLD22LM(TListmodeInput& AInput, const TChannelDefs& AChannelDefs,
                                          std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                          double ATriggerPeriod, std::int64_t ATimeMin,
                                          std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                          std::int32_t AMonitor2Static,
                                          const TListmodeOptions& AOptions) {
    // Both checks come before Dimension, so bad arguments are refused while the present content is
    // still untouched. If both fail, the result for the channel definitions is returned.
    for (const TResultCode checked :
         {CheckChannelDefs(AChannelDefs), CheckListmodeOptions(AOptions)})
        if (checked != ResultOK)
            return checked;
    Dimension(DetILLD22, static_cast<std::int32_t>(AChannelDefs.size()));
    SetChannelDefs(ListmodeILLD22, AChannelDefs);
    std::int64_t events = 0;
    if (const TResultCode read = ReadHeader(AInput, events); read != ResultOK)
        return read;
    std::vector<std::uint8_t> part;

    const TListmodeTrigger trigger = AOptions.Trigger;
    const bool periodic = trigger == ListmodeTriggerFrequency || trigger == ListmodeTriggerPeriod;
    if (trigger != ListmodeTriggerNone) {
        // The offset from the first channel trigger gives a zero-based counter input. It has a
        // meaning only for a trigger on a channel, and is compared only when periodic is false.
        const std::int32_t triggerInput = trigger - ListmodeTriggerCh1;
        const bool startAtFile = AOptions.TriggerStart == ListmodeTriggerStartFile;
        const std::int32_t startInput = AOptions.TriggerStart - ListmodeTriggerStartCh1;
        // The computed triggers of a file start at time 0, not at its first event.
        std::int64_t start = 0;
        bool startKnown = startAtFile;
        std::int64_t latest = 0;
        const TResultCode read =
            ReadEvents(AInput, events, part, [&](const std::uint8_t* bytes, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint8_t* event = bytes + i * ILLD22LMEventBytes;
                    const std::int64_t time = ILLD22LMEventTime(event);
                    // Takes in detector events as well as triggers, because the computed triggers
                    // have to reach to the last event of any kind.
                    latest = std::max(latest, time);
                    if (!IsILLD22LMTrigger(event))
                        continue;
                    if (!periodic && ILLD22LMCounter(event) == triggerInput)
                        TriggerEventTimes.push_back(time);
                    // The first matching trigger in file order sets the start; later ones are
                    // ignored, even if their time is earlier.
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
            // A start input that never fired leaves no origin for the computed triggers.
            if (!startKnown)
                return ResultFileErrorInContent;
            const TResultCode built = BuildPeriodicTriggers(start, latest, ATriggerPeriod,
                                                            TimeUnitILLD22, TriggerEventTimes);
            if (built != ResultOK)
                return built;
        }
        // Events need not be stored in time order, while the range and the relative times below
        // work on the trigger times as a sequence. The check saves the sort in the usual ordered
        // case.
        if (!std::is_sorted(TriggerEventTimes.begin(), TriggerEventTimes.end()))
            std::sort(TriggerEventTimes.begin(), TriggerEventTimes.end());
        std::int64_t again = 0;
        // The first pass has used up the input. Reading the header again places the stream at the
        // first event, and a differing count means that the two passes would not see the same
        // data.
        if (const TResultCode restarted = AInput.Restart(); restarted != ResultOK)
            return restarted;
        if (const TResultCode reread = ReadHeader(AInput, again); reread != ResultOK)
            return reread;
        if (again != events)
            return ResultFileErrorInContent;
    }

    std::int64_t rangeStart = 0;
    std::int64_t rangeEnd = 0;
    if (const TResultCode range = GetEventRange(AOptions, TriggerEventTimes, ATimeMin, ATimeMax,
                                                ATriggerMin, ATriggerMax, rangeStart, rangeEnd);
        range != ResultOK)
        return range;

    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    const std::span<const std::int64_t> channelEnds(ends);
    const auto channelCount = static_cast<std::int32_t>(ends.size());
    const THistogramSettings histogram = HistogramSettings(AOptions);
    const bool statisticsCell = AOptions.StatisticsCell;
    const std::int32_t statisticsCellValue = AOptions.StatisticsCellValue;
    // Built only now, since it needs the finished, sorted trigger times and the start of the
    // range.
    TRelativeEventTime relativeTime(TriggerEventTimes, rangeStart);
    // The end of the measurement: the latest event time, whatever the order of the events.
    std::int64_t latest = 0;

    const TResultCode read =
        ReadEvents(AInput, events, part, [&](const std::uint8_t* bytes, std::size_t count) {
            // The header's count is at most 2^31 - 1, so no count or cell can overflow.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* event = bytes + i * ILLD22LMEventBytes;
                const std::int64_t time = ILLD22LMEventTime(event);
                ++EventsTotal;
                // Updated before the range tests, so events outside the range still extend the
                // measurement time given to CountTicks.
                latest = std::max(latest, time);
                if (time < rangeStart) {
                    ++EventsBeforeRange;
                    continue;
                }
                // The range includes its start and excludes its end: with 100 to 200, an event at
                // 100 is kept and one at 200 is counted as after the range.
                if (time >= rangeEnd) {
                    ++EventsAfterRange;
                    continue;
                }
                // A result equal to channelCount means that the time lies behind the last channel.
                // With 3 channels, 0 to 2 are valid indexes and 3 must not be used as one.
                const std::int32_t channel = ChannelOfTime(channelEnds, relativeTime(time));
                if (IsILLD22LMTrigger(event)) {
                    const std::int32_t input = ILLD22LMCounter(event);
                    // The input number comes from the file and is used as an index below, so an
                    // unknown input ends the import.
                    if (input >= NumberOfCounters)
                        return ResultFileErrorInContent;
                    if (channel == channelCount)
                        ++EventsAfterLastChannel;
                    else
                        ++Channels[static_cast<std::size_t>(channel)]
                              .ChannelCounters[static_cast<std::size_t>(input)];
                    // The statistics use the absolute event time, not the time since the trigger,
                    // and also take in events behind the last channel.
                    if (AddEventTime(StatisticsCounters, static_cast<std::size_t>(input), time,
                                     histogram, NegativeTimeSteps) != ResultOK)
                        return ResultFileErrorInContent;
                    continue;
                }
                const std::int32_t x = ILLD22LMEventX(event);
                const std::int32_t y = ILLD22LMEventY(event);
                // Checked before x and y index the detector array. One such event fails the whole
                // import instead of being dropped.
                if (x < 0 || x >= DataSizeX || y >= DataSizeY)
                    return ResultFileErrorInContent;
                if (channel == channelCount)
                    ++EventsAfterLastChannel;
                else
                    ++Channels[static_cast<std::size_t>(channel)]
                          .ChannelDetector[static_cast<std::size_t>(y)]
                                          [static_cast<std::size_t>(x)];
                if (AddEventTime(StatisticsDetectorModules, 0, time, histogram,
                                 NegativeTimeSteps) != ResultOK)
                    return ResultFileErrorInContent;
                // x selects the tube and y the cell along it. With a statistics cell chosen, only
                // events of that y enter the tube histograms; an x without a histogram is passed
                // over without an error.
                if ((!statisticsCell || y == statisticsCellValue) &&
                    static_cast<std::size_t>(x) < StatisticsDetectorTubes.size() &&
                    AddEventTime(StatisticsDetectorTubes, static_cast<std::size_t>(x), time,
                                 histogram, NegativeTimeSteps) != ResultOK)
                    return ResultFileErrorInContent;
            }
            return ResultOK;
        });
    if (read != ResultOK)
        return read;

    // Needs the complete second pass, as latest is final only after the last event.
    CountTicks(ListmodeILLD22, latest, rangeEnd, rangeStart);
    if (const TResultCode finished =
            FinishChannels(ListmodeILLD22, AMonitor1Static, AMonitor2Static, AOptions);
        finished != ResultOK)
        return finished;
    // Reached only when every step has succeeded; an earlier return leaves these three members as
    // they were before this point.
    TypeOfFile = RawData;
    ImportSource = ListmodeILLD22;
    VarContentExists = true;
    AInput.Close();
    return ResultOK;
}
