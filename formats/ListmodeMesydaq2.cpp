#include "formats/ListmodeMesydaq2.h"

#include "datafiles/ListmodeDecoding.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"

#include <algorithm>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A pre-header has some 120 lines of a few hundred characters; anything far beyond that is
// no pre-header (a file without one would otherwise be read line by line to its end).
constexpr std::size_t MaximumPreHeaderLineBytes = 65536;
constexpr int MaximumPreHeaderLines = 16384;

std::int32_t Word(const std::uint8_t* bytes, int word) {
    return bytes[2 * word] << 8 | bytes[2 * word + 1];
}

// Reads exactly the signature's length and compares.
TResultCode ReadSignature(TListmodeInput& input, const TMesytecSignature& signature) {
    TMesytecSignature bytes{};
    std::size_t got = 0;
    if (const TResultCode read = input.Read(bytes.data(), bytes.size(), got); read != ResultOK)
        return read;
    return got == bytes.size() && bytes == signature ? ResultOK : ResultFileErrorInContent;
}

} // namespace

QStringList MakeWTLMesydaq2PreHeaderLines(const std::vector<TWTLMesydaq2Tube>& ATubes) {
    QStringList lines;
    lines << u"Type="_s + WTLMesydaq2PreHeaderType << u"Version=1"_s
          << u"SizeX="_s + QString::number(WTLMesydaq2PositionChannels)
          << u"SizeY="_s + QString::number(ATubes.size()) << QString()
          << u"* TrueY (0..111), MCPD8 (0..1), ModID (0..6), SlotID (0..7), Start(mm), "
             u"Step(mm/pixel), MIME-String"_s;
    for (std::size_t t = 0; t < ATubes.size(); ++t) {
        const TWTLMesydaq2Tube& tube = ATubes[t];
        QString map;
        map.reserve(WTLMesydaq2PositionChannels);
        for (const std::int32_t column : tube.Columns)
            map.append(QChar(static_cast<char16_t>(std::clamp(column, 0, 65535))));
        QString packed;
        CompressToBase64(map, packed);
        const QString number = QString::number(t);
        lines << u"Tube"_s + number + u'=' +
                     QString(std::max<qsizetype>(4 - number.size(), 1), u' ') +
                     FormatInteger(tube.TrueY, 3) + u", "_s + FormatInteger(tube.MCPD8) + u", "_s +
                     FormatInteger(tube.ModID) + u", "_s + FormatInteger(tube.SlotID) + u", "_s +
                     FormatFloat("%12.8f", tube.Start) + u", "_s +
                     FormatFloat("%10.8f", tube.Step) + u", "_s + packed;
    }
    lines << QString() << WTLMesydaq2PreHeaderEnd;
    return lines;
}

QByteArray MakeWTLMesydaq2PreHeader(const std::vector<TWTLMesydaq2Tube>& ATubes) {
    return (MakeWTLMesydaq2PreHeaderLines(ATubes).join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
}

// ---------------------------------------------------------------------------------------------
// Reading

TResultCode TDataFile::ReadPreHeader(TListmodeInput& AInput, bool AFull) {
    if (AFull) {
        MapTableX.assign(WTLMesydaq2Tubes, TInteger1DArray(WTLMesydaq2PositionChannels, 0));
        MapTableY.assign(WTLMesydaq2Tubes, 0);
    }
    QString line;
    for (int count = 0;; ++count) {
        if (count == MaximumPreHeaderLines)
            return ResultFileNotDataPurpose;
        if (const TResultCode read = AInput.ReadLine(line, MaximumPreHeaderLineBytes);
            read != ResultOK)
            return read;
        // Trimmed in both passes, so that both find the same end.
        const QString trimmed = CompressSpaces(line, true);
        if (AFull && !trimmed.isEmpty() && !trimmed.startsWith(u'*'))
            Buffer[ExternalBlock].append(trimmed);
        if (trimmed == WTLMesydaq2PreHeaderEnd)
            break;
    }

    if (AFull) {
        if (FindItemValue(ExternalBlock, u"Type"_s).trimmed() != WTLMesydaq2PreHeaderType ||
            FindItemInteger(ExternalBlock, u"SizeX"_s) != WTLMesydaq2PositionChannels ||
            FindItemInteger(ExternalBlock, u"SizeY"_s) != WTLMesydaq2Tubes)
            return ResultFileNotDataPurpose;
        TSplitString split;
        QString map;
        for (std::int32_t t = 0; t < WTLMesydaq2Tubes; ++t) {
            split.Split(FindItemValue(ExternalBlock, u"Tube"_s + QString::number(t)));
            if (split.NumberOfSubStrings != 7)
                return ResultFileErrorInContent;
            std::array<std::int32_t, 4> numbers{};
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                numbers[i] = StrToIntOrUndefined(split.SubStrings[static_cast<qsizetype>(i)]);
                if (IsUndefinedInteger(numbers[i]))
                    return ResultFileErrorInContent;
            }
            if (IsUndefinedFloat(StrToFloatOrUndefined(split.SubStrings[4])) ||
                IsUndefinedFloat(StrToFloatOrUndefined(split.SubStrings[5])))
                return ResultFileErrorInContent;
            const auto [trueY, mcpd8, modID, slotID] = numbers;
            // The tube's place in the map tables is where its events look it up.
            const std::int64_t index =
                static_cast<std::int64_t>(mcpd8) * WTLMesydaq2TubesPerModule +
                static_cast<std::int64_t>(modID) * 8 + slotID;
            if (index < 0 || index >= WTLMesydaq2Tubes || trueY < 0 || trueY >= DataSizeY)
                return ResultFileErrorInContent;
            if (DecompressFromBase64(split.SubStrings[6], map, WTLMesydaq2PositionChannels) !=
                    ResultOK ||
                map.size() != WTLMesydaq2PositionChannels)
                return ResultFileErrorInContent;
            MapTableY[static_cast<std::size_t>(index)] = trueY;
            TInteger1DArray& columns = MapTableX[static_cast<std::size_t>(index)];
            for (qsizetype j = 0; j < map.size(); ++j) {
                // A column beyond the detector is no cell, like the marker 255.
                const std::int32_t column = map[j].unicode();
                columns[static_cast<std::size_t>(j)] =
                    column == WTLMesydaq2MapOutside || column >= DataSizeX ? UndefinedInteger
                                                                           : column;
            }
        }
    }

    if (const TResultCode read = AInput.ReadLine(line, MaximumPreHeaderLineBytes); read != ResultOK)
        return read;
    if (line != MesytecHeaderLine)
        return ResultFileNotDataPurpose;
    if (const TResultCode read = AInput.ReadLine(line, MaximumPreHeaderLineBytes); read != ResultOK)
        return read;
    TSplitString split;
    split.Split(line);
    const std::int32_t headerLines =
        split.NumberOfSubStrings == 4 ? StrToIntOrUndefined(split.SubStrings[2]) : UndefinedInteger;
    if (!line.startsWith(MesytecHeaderLengthLine) || IsUndefinedInteger(headerLines))
        return ResultFileErrorInContent;
    for (std::int32_t i = 2; i < headerLines; ++i)
        if (const TResultCode read = AInput.ReadLine(line, MaximumPreHeaderLineBytes);
            read != ResultOK)
            return read;
    return ReadSignature(AInput, MesytecHeaderSeparator);
}

void TDataFile::ForgetFirstHeaderTimes() {
    FirstHeaderTimeKnownForModule = {};
}

TResultCode TDataFile::ReadDataBuffer(TListmodeInput& AInput, std::int32_t& ABufferNumber,
                                      std::span<const std::uint8_t>& AEvents,
                                      std::int64_t& AHeaderTime, std::int32_t& AModule) {
    AEvents = {};
    const std::uint8_t* header = nullptr;
    std::size_t got = 0;
    if (const TResultCode read = AInput.ReadInPlace(MesytecBufferHeaderBytes, header, got);
        read != ResultOK)
        return read;
    if (got < MesytecBufferHeaderBytes) {
        if (got == MesytecClosingSignature.size() &&
            std::equal(MesytecClosingSignature.begin(), MesytecClosingSignature.end(), header))
            return ResultEndOfFileFound;
        return ResultFileErrorInContent;
    }
    ABufferNumber = Word(header, 3);
    AModule = header[10];
    if (AModule > 1)
        return ResultFileErrorInContent;
    const std::int64_t bufferTime = static_cast<std::int64_t>(Word(header, 8)) << 32 |
                                    static_cast<std::int64_t>(Word(header, 7)) << 16 |
                                    Word(header, 6);
    const auto module = static_cast<std::size_t>(AModule);
    if (!FirstHeaderTimeKnownForModule[module]) {
        FirstHeaderTimeForModule[module] = bufferTime;
        FirstHeaderTimeKnownForModule[module] = true;
    }
    AHeaderTime = bufferTime - FirstHeaderTimeForModule[module];
    // A full buffer holds 243 events; a sort cache of three buffers could not take more.
    const std::int32_t events = (Word(header, 0) - Word(header, 2)) / 3;
    if (events < 0 || events > WTLMesydaq2BufferEvents)
        return ResultFileErrorInContent;
    // The events and the separator after them in one read: the separator's bytes let each
    // event be read as one word.
    const std::size_t bytes = static_cast<std::size_t>(events) * MesytecEventBytes;
    const std::size_t withSeparator = bytes + MesytecDataSeparator.size();
    const std::uint8_t* data = nullptr;
    if (const TResultCode read = AInput.ReadInPlace(withSeparator, data, got); read != ResultOK)
        return read;
    if (got < withSeparator ||
        !std::equal(MesytecDataSeparator.begin(), MesytecDataSeparator.end(), data + bytes))
        return ResultFileErrorInContent;
    AEvents = {data, bytes};
    return ResultOK;
}

TResultCode TDataFile::CountDataBlock(std::int32_t ABufferNumber, std::int32_t AModule) {
    const auto module = static_cast<std::size_t>(AModule);
    const auto used = CheckedAdd(DataBlocksUsed, 1);
    if (!used)
        return ResultFileErrorInContent;
    DataBlocksUsed = *used;
    if (FirstDataBlockProcessedForModule[module]) {
        // Buffer numbers count up in 16 bits and wrap.
        std::int32_t step = ABufferNumber - PreviousDataBlockNumberForModule[module];
        if (step < 1)
            step += 65536;
        const auto lost = CheckedAdd(DataBlocksLost, step - 1);
        if (!lost)
            return ResultFileErrorInContent;
        DataBlocksLost = *lost;
    }
    FirstDataBlockProcessedForModule[module] = true;
    PreviousDataBlockNumberForModule[module] = ABufferNumber;
    return ResultOK;
}

namespace {

// Event AIndex of a buffer's bytes: its bits, its time from the buffer's header time on, and
// whether its stamp is a valid time.
std::tuple<TWTLMesydaq2LMEventBits, std::int64_t, bool>
BufferEvent(const std::uint8_t* ABytes, std::size_t AIndex, std::int64_t AHeaderTime) {
    const auto event = TWTLMesydaq2LMEventBits::Padded(ABytes + AIndex * MesytecEventBytes);
    const std::int32_t stamp = EventTimestamp(event);
    return {event, AHeaderTime + stamp, stamp < WTLMesydaq2ValidTimeStamp};
}

// The events of a buffer's bytes, prepared; whether they come in time order after the time
// ALatest, which becomes the time of the last one.
bool PrepareEvents(const std::uint8_t* ABytes, std::size_t ACount, std::int64_t AHeaderTime,
                   TWTLMesydaq2LMCachedEvent* ATarget, std::int64_t& ALatest) {
    std::int64_t latest = ALatest;
    bool ordered = true;
    for (std::size_t i = 0; i < ACount; ++i) {
        const auto [event, time, valid] = BufferEvent(ABytes, i, AHeaderTime);
        ATarget[i].EventTime = time;
        ATarget[i].Event = event.Bits | static_cast<std::uint64_t>(valid) << 48;
        ordered &= time >= latest;
        latest = time;
    }
    ALatest = latest;
    return ordered;
}

} // namespace

void TDataFile::CacheEvents(std::int64_t AHeaderTime, std::int32_t AModule) {
    TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(AModule)];
    const auto count = static_cast<std::int32_t>(BufferBytes.size() / MesytecEventBytes);
    // The ring's free places from its end on, up to the end of the array and then from its
    // start.
    const std::int32_t end = (cache.First + cache.CachedCount) % WTLMesydaq2CacheEvents;
    const std::int32_t run = std::min(count, WTLMesydaq2CacheEvents - end);
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    if (cache.CachedCount > 0)
        latest = cache
                     .CachedEvents[static_cast<std::size_t>((end + WTLMesydaq2CacheEvents - 1) %
                                                            WTLMesydaq2CacheEvents)]
                     .EventTime;
    const bool first = PrepareEvents(BufferBytes.data(), static_cast<std::size_t>(run), AHeaderTime,
                                     cache.CachedEvents.data() + end, latest);
    const bool second = PrepareEvents(
        BufferBytes.data() + static_cast<std::size_t>(run) * MesytecEventBytes,
        static_cast<std::size_t>(count - run), AHeaderTime, cache.CachedEvents.data(), latest);
    cache.Sorted = cache.Sorted && first && second;
    cache.CachedCount += count;
}

void TDataFile::SortCachedEvents(std::int32_t AModule) {
    TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(AModule)];
    if (cache.Sorted)
        return;
    // The ring from place 0 on, then sorted. Stable: events of equal times keep their order.
    const auto begin = cache.CachedEvents.begin();
    std::rotate(begin, begin + cache.First, cache.CachedEvents.end());
    cache.First = 0;
    std::stable_sort(begin, begin + cache.CachedCount,
                     [](const TWTLMesydaq2LMCachedEvent& a, const TWTLMesydaq2LMCachedEvent& b) {
                         return a.EventTime < b.EventTime;
                     });
    cache.Sorted = true;
}

void TDataFile::TakeCachedEvents(std::int32_t AModule, std::int32_t ACount,
                                 TWTLMesydaq2LMBatch& ABatch) {
    TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(AModule)];
    const TWTLMesydaq2LMCachedEvent* const events = cache.CachedEvents.data();
    const std::int32_t run = std::min(ACount, WTLMesydaq2CacheEvents - cache.First);
    ABatch.push_back({events + cache.First, run, AModule});
    if (ACount > run)
        ABatch.push_back({events, ACount - run, AModule});
    cache.First = (cache.First + ACount) % WTLMesydaq2CacheEvents;
    cache.CachedCount -= ACount;
}

void TDataFile::FlushSortCaches(TWTLMesydaq2LMBatch& ABatch) {
    for (std::int32_t module = 0; module < 2; ++module) {
        SortCachedEvents(module);
        TakeCachedEvents(module, SortCache[static_cast<std::size_t>(module)].CachedCount, ABatch);
    }
}

TResultCode TDataFile::ReadNextEvents(TListmodeInput& AInput, TWTLMesydaq2LMBatch& ABatch) {
    ABatch.clear();
    if (BufferPending) {
        CacheEvents(PendingHeaderTime, PendingModule);
        BufferPending = false;
    }
    std::int32_t number = 0;
    std::int32_t module = 0;
    std::int64_t headerTime = 0;
    for (;;) {
        TResultCode result = ReadDataBuffer(AInput, number, BufferBytes, headerTime, module);
        if (result == ResultOK)
            result = CountDataBlock(number, module);
        if (result != ResultOK) {
            // The end of the file, a file that ends without its closing signature or a damaged
            // buffer: what the caches hold was read and is counted before the reader stops.
            FlushSortCaches(ABatch);
            return result;
        }
        const auto count = static_cast<std::int32_t>(BufferBytes.size() / MesytecEventBytes);
        const TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(module)];
        if (count <= WTLMesydaq2CacheEvents - cache.CachedCount) {
            CacheEvents(headerTime, module);
            continue;
        }
        // The cache is full: its earliest events go out, as many as the new buffer brings in.
        SortCachedEvents(module);
        TakeCachedEvents(module, count, ABatch);
        BufferPending = true;
        PendingHeaderTime = headerTime;
        PendingModule = module;
        return ResultOK;
    }
}

namespace {

constexpr std::uint8_t NoColumn = 0xFF;
constexpr std::uint32_t BelowThreshold = 0x80000000;

// What the main pass needs beside the pass: the map as one table of byte columns per tube and
// position (NoColumn for no cell; half the size of wider columns, so more of it stays in the
// cache), the rows of the tubes, the width of a row in the images, and the options of the
// neutrons.
struct TMesydaq2Map {
    const std::uint8_t* Columns = nullptr;
    const std::int32_t* Rows = nullptr;
    std::size_t SizeX = 0;
    std::int32_t ThresholdValue = 0;
    bool StatisticsCell = false;
    std::int32_t StatisticsCellValue = 0;
};

// The events from AStart on (up to ALast) while they lie in the stretch and are valid: counter
// events into the pass, neutrons into its Neutrons with their place in the map (tube x 1024 +
// position, BelowThreshold added for an amplitude below the threshold).
template <bool AThreshold, bool AStatisticsCell, typename TEventAt>
[[gnu::noinline]] TDecodedStretch DecodeStretch(TStretchPass& APass, const TMesydaq2Map& AMap,
                                                TEventAt AEventAt, std::size_t AStart,
                                                std::size_t ALast, TTimeStretch AStretch,
                                                std::int32_t AModule, TEventCounts& ACounts) {
    TStatisticsEvent* const neutronEvents = APass.Neutrons.data();
    const std::int32_t* const rows = AMap.Rows;
    const std::int32_t moduleTubes = AModule * WTLMesydaq2TubesPerModule;
    const std::uint8_t* const columns = AMap.Columns;
    const std::int32_t thresholdValue = AMap.ThresholdValue;
    const std::int32_t statisticsCellValue = AMap.StatisticsCellValue;
    TDecodedStretch stretch;
    std::int64_t latest = stretch.Latest;
    std::size_t neutrons = 0;
    std::size_t i = AStart;
    for (; i < ALast; ++i) {
        const auto [event, time, valid] = AEventAt(i);
        if (!AStretch.Contains(time) || !valid)
            break;
        latest = std::max(latest, time);
        if (!IsNeutronEvent(event)) {
            if ((stretch.Result = APass.CountCounter(CounterIndex(AModule, event), time,
                                                     AStretch.Channel, ACounts)) != ResultOK)
                break;
            continue;
        }
        // The bits of module 1 reach beyond the detector's tubes: no such tube exists.
        const std::int32_t tube = moduleTubes + EventModID(event) * 8 + EventSlotID(event);
        if (tube >= WTLMesydaq2Tubes) {
            stretch.Result = ResultFileErrorInContent;
            break;
        }
        std::uint32_t place =
            static_cast<std::uint32_t>(tube * WTLMesydaq2PositionChannels + EventPosition(event));
        std::int32_t tubeRow = rows[tube];
        if constexpr (AStatisticsCell) {
            // No tube statistics beside the one column.
            const std::uint8_t column = columns[place];
            if ((column == NoColumn ? UndefinedInteger : column) != statisticsCellValue)
                tubeRow = -1;
        }
        if constexpr (AThreshold)
            if (EventAmplitude(event) < thresholdValue)
                place |= BelowThreshold;
        neutronEvents[neutrons++] = {time, tubeRow, place};
    }
    stretch.End = i;
    stretch.Neutrons = neutrons;
    stretch.Latest = latest;
    return stretch;
}

// ACount events of module AModule; AEventAt(i) gives the bits, time and validity of event i.
template <typename TEventAt>
TResultCode CountMesydaq2Run(TStretchPass& APass, const TMesydaq2Map& AMap, bool AThreshold,
                             std::size_t ACount, std::int32_t AModule, TEventAt AEventAt) {
    const std::uint8_t* const columns = AMap.Columns;
    const std::int32_t* const rows = AMap.Rows;
    const std::size_t sizeX = AMap.SizeX;
    return APass.CountRun(
        ACount, static_cast<std::size_t>(AModule),
        [&](std::size_t i) {
            const auto [event, time, valid] = AEventAt(i);
            (void)event;
            return std::pair(time, valid);
        },
        [&](std::size_t AStart, std::size_t ALast, TTimeStretch AStretch, TEventCounts& ACounts) {
            // The options as template arguments: the loop tests nothing it need not.
            const auto decode = [&](auto AThresholdOn, auto AStatisticsCellOn) {
                return DecodeStretch<decltype(AThresholdOn)::value,
                                     decltype(AStatisticsCellOn)::value>(
                    APass, AMap, AEventAt, AStart, ALast, AStretch, AModule, ACounts);
            };
            if (AThreshold)
                return AMap.StatisticsCell ? decode(std::true_type(), std::true_type())
                                           : decode(std::true_type(), std::false_type());
            return AMap.StatisticsCell ? decode(std::false_type(), std::true_type())
                                       : decode(std::false_type(), std::false_type());
        },
        [&](std::span<const TStatisticsEvent> ANeutrons, std::int32_t* ACells,
            TEventCounts& ACounts) {
            std::int32_t counted = 0;
            for (const TStatisticsEvent& neutron : ANeutrons) {
                const std::uint32_t place = neutron.Place & ~BelowThreshold;
                const std::uint8_t column = columns[place];
                if (column == NoColumn) {
                    ++ACounts.InvalidAddress;
                } else if (neutron.Place & BelowThreshold) {
                    ++ACounts.InvalidAmplitude;
                } else {
                    const auto row =
                        static_cast<std::size_t>(rows[place / WTLMesydaq2PositionChannels]);
                    ++ACells[row * sizeX + column];
                    ++counted;
                }
            }
            return counted;
        });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Import

TResultCode TDataFile::ImportFromWTLMesydaq2LM(
    const QString& AFileName, const TChannelDefs& AChannelDefs, std::int32_t ATriggerMin,
    std::int32_t ATriggerMax, double ATriggerPeriod, std::int64_t ATimeMin, std::int64_t ATimeMax,
    std::int32_t AMonitor1Static, std::int32_t AMonitor2Static, const TListmodeOptions& AOptions) {
    return ImportListmodeFile(
        DetOKRR9_112, ListmodeWTLMesydaq2, AFileName, AChannelDefs, [&](TListmodeInput& AInput) {
            return ImportFromWTLMesydaq2LM(AInput, AChannelDefs, ATriggerMin, ATriggerMax,
                                           ATriggerPeriod, ATimeMin, ATimeMax, AMonitor1Static,
                                           AMonitor2Static, AOptions);
        });
}

TResultCode TDataFile::ImportFromWTLMesydaq2LM(const QString& AFileName,
                                               const TChannelDefs& AChannelDefs,
                                               std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                               double ATriggerPeriod, std::int64_t ATimeMin,
                                               std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                               std::int32_t AMonitor2Static) {
    return ImportFromWTLMesydaq2LM(AFileName, AChannelDefs, ATriggerMin, ATriggerMax,
                                   ATriggerPeriod, ATimeMin, ATimeMax, AMonitor1Static,
                                   AMonitor2Static, ListmodeOptionsFromSettings(GlobalSettings));
}

TResultCode TDataFile::ImportFromWTLMesydaq2LM(
    TListmodeInput& AInput, const TChannelDefs& AChannelDefs, std::int32_t ATriggerMin,
    std::int32_t ATriggerMax, double ATriggerPeriod, std::int64_t ATimeMin, std::int64_t ATimeMax,
    std::int32_t AMonitor1Static, std::int32_t AMonitor2Static, const TListmodeOptions& AOptions) {
    // Options that cannot be used leave the object sized and cleared, as a file that is not
    // found does.
    if (const TResultCode begun =
            BeginListmodeImport(DetOKRR9_112, ListmodeWTLMesydaq2, AChannelDefs);
        begun != ResultOK)
        return begun;
    if (const TResultCode checked = CheckListmodeOptions(AOptions); checked != ResultOK)
        return checked;
    if (const TResultCode read = ReadPreHeader(AInput, true); read != ResultOK)
        return read;

    const TListmodeTrigger trigger = AOptions.Trigger;
    const bool periodic = trigger == ListmodeTriggerFrequency || trigger == ListmodeTriggerPeriod;
    std::int64_t latestTime = 0;
    if (trigger != ListmodeTriggerNone) {
        // Trigger pre-pass: the trigger list, or the start and end of the periodic triggers.
        const std::int32_t triggerInput = trigger - ListmodeTriggerCh1;
        const bool startAtFile = AOptions.TriggerStart == ListmodeTriggerStartFile;
        const std::int32_t startInput = AOptions.TriggerStart - ListmodeTriggerStartCh1;
        std::int64_t start = 0;
        bool startKnown = false;
        bool anyEvent = false;
        ForgetFirstHeaderTimes();
        std::int32_t number = 0;
        std::int32_t module = 0;
        std::int64_t headerTime = 0;
        for (;;) {
            const TResultCode read =
                ReadDataBuffer(AInput, number, BufferBytes, headerTime, module);
            if (read == ResultCantReadFile)
                return read;
            // A damaged or unfinished ending: the main pass meets it again, counts what came
            // before and reports it.
            if (read != ResultOK)
                break;
            const std::size_t count = BufferBytes.size() / MesytecEventBytes;
            for (std::size_t i = 0; i < count; ++i) {
                const TWTLMesydaq2LMEventBits event(BufferBytes.data() + i * MesytecEventBytes);
                const std::int64_t time = headerTime + EventTimestamp(event);
                latestTime = anyEvent ? std::max(latestTime, time) : time;
                anyEvent = true;
                const bool counterOfModule0 = module == 0 && IsTriggerEvent(event);
                if (!periodic) {
                    if (counterOfModule0 && CounterIndex(0, event) == triggerInput)
                        TriggerEventTimes.push_back(time);
                } else if (!startKnown && (startAtFile || (counterOfModule0 &&
                                                           CounterIndex(0, event) == startInput))) {
                    start = time;
                    startKnown = true;
                }
            }
        }
        if (periodic) {
            // No start: no event at all, or no trigger event of the chosen input.
            if (!startKnown)
                return ResultFileErrorInContent;
            const TResultCode built = BuildPeriodicTriggers(start, latestTime, ATriggerPeriod,
                                                            TimeUnitWTLMesydaq2, TriggerEventTimes);
            if (built != ResultOK)
                return built;
        }
        // In file order the trigger events of a module can be a little out of time order.
        if (!std::is_sorted(TriggerEventTimes.begin(), TriggerEventTimes.end()))
            std::sort(TriggerEventTimes.begin(), TriggerEventTimes.end());
        if (const TResultCode restarted = AInput.Restart(); restarted != ResultOK)
            return restarted;
        if (const TResultCode read = ReadPreHeader(AInput, false); read != ResultOK)
            return read;
    }

    std::int64_t rangeStart = 0;
    std::int64_t rangeEnd = 0;
    if (const TResultCode range = GetEventRange(AOptions, TriggerEventTimes, ATimeMin, ATimeMax,
                                                ATriggerMin, ATriggerMax, rangeStart, rangeEnd);
        range != ResultOK)
        return range;
    ForgetFirstHeaderTimes();

    // Everything the loop reads, taken out of the object once.
    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    std::int32_t negativeSteps = NegativeTimeSteps;
    TStretchPass counting(ends, TriggerEventTimes, rangeStart, rangeEnd, negativeSteps);
    counting.MeasurementEnd = periodic ? latestTime : 0;
    // The map as one small table (it is read for every neutron). The detector's 120 columns
    // and the marker fit in a byte.
    if (DataSizeX > NoColumn)
        return ResultOutOfRange;
    MapColumns.assign(static_cast<std::size_t>(WTLMesydaq2Tubes) * WTLMesydaq2PositionChannels,
                      NoColumn);
    for (std::size_t tube = 0; tube < MapTableX.size(); ++tube)
        for (std::size_t j = 0; j < MapTableX[tube].size(); ++j)
            if (const std::int32_t column = MapTableX[tube][j]; column >= 0 && column < NoColumn)
                MapColumns[tube * WTLMesydaq2PositionChannels + j] =
                    static_cast<std::uint8_t>(column);
    const TMesydaq2Map map{MapColumns.data(),
                           MapTableY.data(),
                           static_cast<std::size_t>(DataSizeX),
                           AOptions.WTLMesydaq2ThresholdValue,
                           AOptions.StatisticsCell,
                           AOptions.StatisticsCellValue};
    const bool threshold = AOptions.WTLMesydaq2Threshold;
    JoinStretchPass(counting);
    TStretchStatistics statistics(counting, StatisticsDetectorModules, StatisticsDetectorTubes,
                                  StatisticsCounters, HistogramSettings(AOptions), negativeSteps);

    // What was counted, also before a failure, stays in the object.
    const auto keepCounts = [&] {
        const bool finished = statistics.Finish();
        KeepStretchCounts(counting, negativeSteps);
        return finished;
    };
    const auto stop = [&](TResultCode code) {
        keepCounts();
        return code;
    };

    // Sorted, the events come in batches out of the sort caches (one module after the
    // other); unsorted, each buffer's events are counted straight from its bytes.
    const bool sort = AOptions.WTLMesydaq2Sort;
    TResultCode readResult = ResultOK;
    while (readResult == ResultOK) {
        std::int32_t number = 0;
        std::int32_t module = 0;
        std::int64_t headerTime = 0;
        std::size_t count = 0;
        if (sort) {
            readResult = ReadNextEvents(AInput, SortedEvents);
            for (const TWTLMesydaq2LMEventSpan& span : SortedEvents)
                count += static_cast<std::size_t>(span.Count);
        } else {
            readResult = ReadDataBuffer(AInput, number, BufferBytes, headerTime, module);
            if (readResult == ResultOK)
                readResult = CountDataBlock(number, module);
            count = readResult == ResultOK ? BufferBytes.size() / MesytecEventBytes : 0;
        }
        if (readResult == ResultCantReadFile)
            return stop(readResult);
        // Every event lands in one count and the total stays within 32 bits, so no count,
        // cell or statistic can overflow.
        if (static_cast<std::int64_t>(counting.Counts.Total) + static_cast<std::int64_t>(count) >
            std::numeric_limits<std::int32_t>::max())
            return stop(ResultFileErrorInContent);
        TResultCode counted = ResultOK;
        if (sort) {
            for (const TWTLMesydaq2LMEventSpan& span : SortedEvents) {
                const TWTLMesydaq2LMCachedEvent* const events = span.Events;
                counted = CountMesydaq2Run(
                    counting, map, threshold, static_cast<std::size_t>(span.Count), span.Module,
                    [events](std::size_t i) {
                        return std::tuple(TWTLMesydaq2LMEventBits(events[i].Event),
                                          events[i].EventTime, events[i].EventTimeValid());
                    });
                if (counted != ResultOK)
                    break;
            }
        } else {
            const std::uint8_t* const bytes = BufferBytes.data();
            counted = CountMesydaq2Run(
                counting, map, threshold, count, module,
                [bytes, headerTime](std::size_t i) { return BufferEvent(bytes, i, headerTime); });
        }
        if (counted != ResultOK)
            return stop(counted);
    }
    if (!keepCounts())
        return ResultFileErrorInContent;
    const std::int64_t measurementEnd = counting.MeasurementEnd;

    CountTicks(ListmodeWTLMesydaq2, measurementEnd, rangeEnd, rangeStart);
    if (const TResultCode finished =
            FinishChannels(ListmodeWTLMesydaq2, AMonitor1Static, AMonitor2Static, AOptions);
        finished != ResultOK)
        return finished;
    TypeOfFile = RawData;
    ImportSource = ListmodeWTLMesydaq2;
    VarContentExists = true;
    AInput.Close();
    if (readResult == ResultEndOfFileFound)
        return ResultOK;
    // The events before a damaged or missing ending are counted; the ending is still reported.
    BrokenEnding = true;
    return readResult;
}
