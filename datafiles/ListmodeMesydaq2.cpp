/*
 * Writes and reads the text pre-header of these listmode files and turns their event buffers into
 * channel images, counters and statistics. An import first fills the map tables from the
 * pre-header and, when triggers are in use, runs through the buffers once to find the trigger
 * times and then restarts the input. The main pass pulls events through ReadNextEvents, which
 * reads buffers, counts lost ones and can sort events per module, and sorts each event into a
 * cell, a counter or a rejection count. The passes share the object's map tables, BufferBytes and
 * the first buffer time of each module, so those first times must be forgotten before a pass
 * begins.
 */
#include "datafiles/ListmodeMesydaq2.h"

#include "datafiles/Listmode.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyStrings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A pre-header has some 120 lines of a few hundred characters; anything far beyond that is
// no pre-header (a file without one would otherwise be read line by line to its end).
constexpr std::size_t MaximumPreHeaderLineBytes = 65536;
constexpr int MaximumPreHeaderLines = 16384;

// Words are counted from 0 and stored high byte first: word 3 is made of bytes 6 and 7, and the
// bytes 01 02 give 258. The result lies in 0 .. 65535, so a caller must widen it before shifting
// it by 16 or more.
std::int32_t Word(const std::uint8_t* bytes, int word) {
    return bytes[2 * word] << 8 | bytes[2 * word + 1];
}

// Compares just the signature's length, so the bytes may be longer than the signature but must not
// be shorter. ReadDataBuffer uses this to look for the 8-byte closing signature at the front of a
// 42-byte header array.
template <typename Bytes>
bool Equals(const Bytes& bytes, const TMesytecSignature& signature) {
    return std::equal(signature.begin(), signature.end(), bytes.begin());
}

// Reads exactly the signature's length and compares.
TResultCode ReadSignature(TListmodeInput& input, const TMesytecSignature& signature) {
    TMesytecSignature bytes{};
    std::size_t got = 0;
    if (const TResultCode read = input.Read(bytes.data(), bytes.size(), got); read != ResultOK)
        return read;
    // A file that ends inside the signature gives the same content error as wrong bytes, while a
    // failed read keeps its own code.
    return got == bytes.size() && bytes == signature ? ResultOK : ResultFileErrorInContent;
}

} // namespace

// The keys and the field order must match what ReadPreHeader looks up: Type, SizeX, SizeY and
// Tube0 onwards, with seven fields per tube. SizeY is the number of tubes given, so a list of
// another length than 112 yields a pre-header that ReadPreHeader refuses.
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
        // Each column becomes one UTF-16 character, hence the limits 0 and 65535; ReadPreHeader
        // takes the character code back as the column.
        for (const std::int32_t column : tube.Columns)
            map.append(QChar(static_cast<char16_t>(std::clamp(column, 0, 65535))));
        QString packed;
        CompressToBase64(map, packed);
        const QString number = QString::number(t);
        // The blanks shrink as the number grows, so the fields line up: "Tube7=" gets 3 blanks and
        // "Tube111=" gets 1, both reaching 9 characters. At least one blank remains for longer
        // numbers.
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
    // Joining puts CR LF between the lines only; the one added at the end closes "EndOfPreHeader",
    // so that the mesytec data begins on a line of its own.
    return (MakeWTLMesydaq2PreHeaderLines(ATubes).join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
}

// ---------------------------------------------------------------------------------------------
// Reading

TResultCode TDataFile::ReadPreHeader(TListmodeInput& AInput, bool AFull) {
    // The full pass collects the lines and fills the map tables. The other pass, used after a
    // restart, just moves the input past the same lines, so that nothing is appended to the block
    // twice. Both go on through the mesytec header and leave the input at the first buffer.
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
        // A wrong type or size means another kind of file, whereas a faulty tube line further down
        // is reported as an error in the content. The tables have fixed sizes, so the sizes in the
        // file must agree exactly.
        if (FindItemValue(ExternalBlock, u"Type"_s).trimmed() != WTLMesydaq2PreHeaderType ||
            FindItemInteger(ExternalBlock, u"SizeX"_s) != WTLMesydaq2PositionChannels ||
            FindItemInteger(ExternalBlock, u"SizeY"_s) != WTLMesydaq2Tubes)
            return ResultFileNotDataPurpose;
        TSplitString split;
        QString map;
        for (std::int32_t t = 0; t < WTLMesydaq2Tubes; ++t) {
            split.Split(FindItemValue(ExternalBlock, u"Tube"_s + QString::number(t)));
            // The seven parts are the four integers, start, step and the packed map. Start and
            // step are only checked for being numbers; the events are placed by the map alone.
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
            // The place follows the same formula as EventTube: MCPD8 1, ModID 2 and SlotID 3 give
            // 56 + 16 + 3 = 75, which is what an event with these fields yields. It is calculated
            // in 64 bits so that huge numbers in the file cannot overflow before the range check.
            const auto [trueY, mcpd8, modID, slotID] = numbers;
            // The tube's place in the map tables is where its events look it up.
            const std::int64_t index =
                static_cast<std::int64_t>(mcpd8) * WTLMesydaq2TubesPerModule +
                static_cast<std::int64_t>(modID) * 8 + slotID;
            if (index < 0 || index >= WTLMesydaq2Tubes || trueY < 0 || trueY >= DataSizeY)
                return ResultFileErrorInContent;
            // The expected size is passed as the limit for unpacking, and a shorter map is refused
            // as well, because the loop below and the event lookup count on one entry for each of
            // the 1024 position channels.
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
    // This line is compared untrimmed, unlike the pre-header lines: an extra blank makes the file
    // count as no listmode file.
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
    // The announced length includes the two lines already read, so counting starts at 2: a length
    // of 5 skips three more lines, and a length of 2 or less skips none. The separator has to
    // follow directly.
    for (std::int32_t i = 2; i < headerLines; ++i)
        if (const TResultCode read = AInput.ReadLine(line, MaximumPreHeaderLineBytes);
            read != ResultOK)
            return read;
    return ReadSignature(AInput, MesytecHeaderSeparator);
}

// Makes the next buffer of each module the new zero of that module's time. Called before the
// pre-pass and again before the main pass, it gives an event the same time in both, which the
// trigger list relies on.
void TDataFile::ForgetFirstHeaderTimes() {
    FirstHeaderTimeKnownForModule = {};
}

// Reads one buffer with its separator and gives the buffer time relative to the module's first
// buffer since ForgetFirstHeaderTimes. It does not count lost buffers, so the trigger pre-pass can
// use it without changing those counts.
TResultCode TDataFile::ReadDataBuffer(TListmodeInput& AInput, std::int32_t& ABufferNumber,
                                      std::vector<std::uint8_t>& AEvents, std::int64_t& AHeaderTime,
                                      std::int32_t& AModule) {
    AEvents.clear();
    std::array<std::uint8_t, MesytecBufferHeaderBytes> header{};
    std::size_t got = 0;
    if (const TResultCode read = AInput.Read(header.data(), header.size(), got); read != ResultOK)
        return read;
    // The closing signature is shorter than a buffer header, so it shows up as a short read of
    // exactly 8 bytes. Any other short read, including one of 0 bytes, is a file without a proper
    // ending.
    if (got < header.size()) {
        if (got == MesytecClosingSignature.size() && Equals(header, MesytecClosingSignature))
            return ResultEndOfFileFound;
        return ResultFileErrorInContent;
    }
    ABufferNumber = Word(header.data(), 3);
    // The module is used as an index into arrays for two modules, here and in the callers, so it
    // is checked before anything is stored under it.
    AModule = header[10];
    if (AModule > 1)
        return ResultFileErrorInContent;
    // Three 16-bit words make a 48-bit time: low 5, middle 1 and high 0 give 65541 ticks, or
    // 6.5541 ms. The upper two are widened first, since shifting them within 32 bits could
    // overflow.
    const std::int64_t bufferTime = static_cast<std::int64_t>(Word(header.data(), 8)) << 32 |
                                    static_cast<std::int64_t>(Word(header.data(), 7)) << 16 |
                                    Word(header.data(), 6);
    const auto module = static_cast<std::size_t>(AModule);
    if (!FirstHeaderTimeKnownForModule[module]) {
        FirstHeaderTimeForModule[module] = bufferTime;
        FirstHeaderTimeKnownForModule[module] = true;
    }
    // Both modules start at 0 with their own first buffer, whatever their absolute times are.
    AHeaderTime = bufferTime - FirstHeaderTimeForModule[module];
    // A full buffer holds 243 events; a sort cache of three buffers could not take more.
    const std::int32_t events = (Word(header.data(), 0) - Word(header.data(), 2)) / 3;
    if (events < 0 || events > WTLMesydaq2BufferEvents)
        return ResultFileErrorInContent;
    AEvents.resize(static_cast<std::size_t>(events) * MesytecEventBytes);
    if (const TResultCode read = AInput.Read(AEvents.data(), AEvents.size(), got); read != ResultOK)
        return read;
    if (got < AEvents.size())
        return ResultFileErrorInContent;
    return ReadSignature(AInput, MesytecDataSeparator);
}

// Counts a buffer as used and derives the lost ones from the gap to the module's previous number.
// Numbers are followed per module, and the first buffer of a module only sets the starting point.
TResultCode TDataFile::CountDataBlock(std::int32_t ABufferNumber, std::int32_t AModule) {
    const auto module = static_cast<std::size_t>(AModule);
    const auto used = CheckedAdd(DataBlocksUsed, 1);
    if (!used)
        return ResultFileErrorInContent;
    DataBlocksUsed = *used;
    if (FirstDataBlockProcessedForModule[module]) {
        // Buffer numbers count up in 16 bits and wrap.
        std::int32_t step = ABufferNumber - PreviousDataBlockNumberForModule[module];
        // After 65535 the number 0 gives a step of -65535, which becomes 1: nothing lost. A step
        // from 10 to 13 means two lost buffers. An equal number is taken as a full turn and counts
        // as 65535 lost.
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

// Unpacks the raw bytes into events with a time that can be compared across buffers. The caller
// must provide room at the target for as many events as the bytes hold.
void TDataFile::PrepareEvents(const std::vector<std::uint8_t>& ABytes, std::int64_t AHeaderTime,
                              std::int32_t AModule, std::int32_t ABufferNumber,
                              TWTLMesydaq2LMCachedEvent* ATarget) {
    const std::size_t count = ABytes.size() / MesytecEventBytes;
    for (std::size_t i = 0; i < count; ++i) {
        TWTLMesydaq2LMCachedEvent& prepared = ATarget[i];
        std::copy_n(ABytes.data() + i * MesytecEventBytes, MesytecEventBytes,
                    prepared.Event.begin());
        prepared.EventTimePure = EventTimestamp(prepared.Event);
        prepared.EventTime = AHeaderTime + prepared.EventTimePure;
        // Validity depends on the stamp within the buffer alone: 499999 is valid and 500000 is
        // not. An invalid event keeps its calculated time, takes part in sorting and is rejected
        // later by the import.
        prepared.EventTimeValid = prepared.EventTimePure < WTLMesydaq2ValidTimeStamp;
        prepared.EventModule = AModule;
        prepared.EventDataBlock = ABufferNumber;
    }
}

// Only the first CachedCount entries are in use; what lies behind them is left over from earlier
// buffers and must stay out of the sort.
void TDataFile::SortCachedEvents(std::int32_t AModule) {
    TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(AModule)];
    const auto first = cache.CachedEvents.begin();
    const auto last = first + cache.CachedCount;
    const auto earlier = [](const TWTLMesydaq2LMCachedEvent& a,
                            const TWTLMesydaq2LMCachedEvent& b) {
        return a.EventTime < b.EventTime;
    };
    // Stable: events of equal times keep their order. Events of one module mostly come in
    // order, and then nothing is moved.
    if (!std::is_sorted(first, last, earlier))
        std::stable_sort(first, last, earlier);
}

// The remaining events of module 0 come out before those of module 1, each group in time order, so
// the result as a whole need not be in time order. Afterwards both caches are empty and can be
// filled again.
void TDataFile::FlushSortCaches(TWTLMesydaq2LMCachedEvents& AEvents) {
    for (std::int32_t module = 0; module < 2; ++module) {
        SortCachedEvents(module);
        TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(module)];
        AEvents.insert(AEvents.end(), cache.CachedEvents.begin(),
                       cache.CachedEvents.begin() + cache.CachedCount);
        cache.CachedCount = 0;
        cache.FreePlaces = WTLMesydaq2CacheEvents;
    }
}

// Without sorting, one call delivers one buffer. With sorting, buffers are gathered in their
// module's cache until one no longer fits, so a call can read several buffers and delivers events
// of a single module, except at the end. Events can come along with a result other than ResultOK,
// and the caller has to process them before it stops.
TResultCode TDataFile::ReadNextEvents(TListmodeInput& AInput, TWTLMesydaq2LMCachedEvents& AEvents,
                                      bool ASort) {
    AEvents.clear();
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
            if (ASort)
                FlushSortCaches(AEvents);
            return result;
        }
        const auto count = static_cast<std::int32_t>(BufferBytes.size() / MesytecEventBytes);
        if (!ASort) {
            AEvents.resize(static_cast<std::size_t>(count));
            PrepareEvents(BufferBytes, headerTime, module, number, AEvents.data());
            return ResultOK;
        }
        TWTLMesydaq2LMSortCache& cache = SortCache[static_cast<std::size_t>(module)];
        // A buffer that fits delivers nothing yet, and reading goes on. An empty buffer always
        // fits.
        if (count <= cache.FreePlaces) {
            PrepareEvents(BufferBytes, headerTime, module, number,
                          cache.CachedEvents.data() + cache.CachedCount);
            cache.CachedCount += count;
            cache.FreePlaces -= count;
            continue;
        }
        // The cache is full: its earliest events go out, as many as the new buffer brings in.
        SortCachedEvents(module);
        const auto first = cache.CachedEvents.begin();
        // With 700 events cached, 29 places free and a buffer of 100, the 100 earliest go out, 600
        // move to the front and the new ones follow them, which makes 700 again. FreePlaces
        // therefore stays as it is. The new events are sorted in only when the cache overflows
        // next or is flushed.
        AEvents.assign(first, first + count);
        std::copy(first + count, first + cache.CachedCount, first);
        cache.CachedCount -= count;
        PrepareEvents(BufferBytes, headerTime, module, number,
                      cache.CachedEvents.data() + cache.CachedCount);
        cache.CachedCount += count;
        return ResultOK;
    }
}

// ---------------------------------------------------------------------------------------------
// Import

TResultCode TDataFile::ImportFromWTLMesydaq2LM(const QString& AFileName,
                                               const TChannelDefs& AChannelDefs,
                                               std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                               double ATriggerPeriod, std::int64_t ATimeMin,
                                               std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                               std::int32_t AMonitor2Static) {
    TListmodeInput input;
    if (const TResultCode opened =
            BeginFileImport(DetOKRR9_112, ListmodeWTLMesydaq2, AFileName, AChannelDefs, input);
        opened != ResultOK)
        return opened;
    const TListmodeOptions options = ListmodeOptionsFromSettings(GlobalSettings);
    const TResultCode result =
        ImportFromWTLMesydaq2LM(input, AChannelDefs, ATriggerMin, ATriggerMax, ATriggerPeriod,
                                ATimeMin, ATimeMax, AMonitor1Static, AMonitor2Static, options);
    // The name is kept whenever content exists, not just on success: a file with a broken ending
    // returns an error but still leaves its counted events.
    if (VarContentExists)
        ImportNameOfFile = AFileName;
    return result;
}

TResultCode TDataFile::ImportFromWTLMesydaq2LM(
    TListmodeInput& AInput, const TChannelDefs& AChannelDefs, std::int32_t ATriggerMin,
    std::int32_t ATriggerMax, double ATriggerPeriod, std::int64_t ATimeMin, std::int64_t ATimeMax,
    std::int32_t AMonitor1Static, std::int32_t AMonitor2Static, const TListmodeOptions& AOptions) {
    for (const TResultCode checked :
         {CheckChannelDefs(AChannelDefs), CheckListmodeOptions(AOptions)})
        if (checked != ResultOK)
            return checked;
    // This comes before the pre-header because ReadPreHeader checks rows and columns against
    // DataSizeY and DataSizeX.
    Dimension(DetOKRR9_112, static_cast<std::int32_t>(AChannelDefs.size()));
    SetChannelDefs(ListmodeWTLMesydaq2, AChannelDefs);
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
        // This pass reads in file order, without sort caches and without counting blocks. Only
        // counter events of module 0 can serve as triggers, while the latest time is taken over
        // the events of both modules.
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
                TWTLMesydaq2LMEvent event;
                std::copy_n(BufferBytes.data() + i * MesytecEventBytes, MesytecEventBytes,
                            event.begin());
                const std::int64_t time = headerTime + EventTimestamp(event);
                // The first event sets the value instead of being compared with the initial 0, so
                // a latest time below zero would be kept too.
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
        // The input has to be brought back to the first buffer, and the pre-header is skipped
        // rather than parsed, because the map tables are already filled.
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
    // The end of the measurement: the latest event time seen, whatever the order of the events.
    std::int64_t measurementEnd = periodic ? latestTime : 0;

    // Everything the loop reads, taken out of the object once.
    const TInt641DArray ends = ChannelEnds(ChannelDefs);
    // The span only refers to the vector above, so that vector must live as long as the channel
    // search uses it.
    const std::span<const std::int64_t> channelEnds(ends);
    const auto channelCount = static_cast<std::int32_t>(ends.size());
    // The map as one small table (it is read for every neutron), and the rows of every
    // channel image by pointer.
    constexpr std::uint16_t noColumn = 0xFFFF;
    // The flat table is indexed by tube times 1024 plus position: tube 2 and position 5 are entry
    // 2053. Undefined columns keep the marker 0xFFFF, so one comparison tells whether a position
    // has a cell.
    MapColumns.assign(static_cast<std::size_t>(WTLMesydaq2Tubes) * WTLMesydaq2PositionChannels,
                      noColumn);
    for (std::size_t tube = 0; tube < MapTableX.size(); ++tube)
        for (std::size_t j = 0; j < MapTableX[tube].size(); ++j)
            if (const std::int32_t column = MapTableX[tube][j]; column >= 0 && column < noColumn)
                MapColumns[tube * WTLMesydaq2PositionChannels + j] =
                    static_cast<std::uint16_t>(column);
    const std::uint16_t* const columns = MapColumns.data();
    // The pointers lead straight into the channel images, indexed by channel times rows plus row:
    // with 112 rows, channel 2 and row 10 are entry 234. They hold only as long as no image row is
    // resized, which the event loop does not do.
    CellRows.clear();
    for (TOneChannel& channel : Channels)
        for (TInteger1DArray& row : channel.ChannelDetector)
            CellRows.push_back(row.data());
    std::int32_t* const* const cellRows = CellRows.data();
    const auto rowsPerChannel = static_cast<std::size_t>(DataSizeY);
    TChannelSearch channelOf(channelEnds);
    const THistogramSettings histogram = HistogramSettings(AOptions);
    std::int32_t negativeSteps = NegativeTimeSteps;
    TStatisticsPass moduleStatistics(StatisticsDetectorModules, histogram, negativeSteps);
    TStatisticsPass tubeStatistics(StatisticsDetectorTubes, histogram, negativeSteps);
    TStatisticsPass counterStatistics(StatisticsCounters, histogram, negativeSteps);
    const bool threshold = AOptions.WTLMesydaq2Threshold;
    const std::int32_t thresholdValue = AOptions.WTLMesydaq2ThresholdValue;
    const bool statisticsCell = AOptions.StatisticsCell;
    const std::int32_t statisticsCellValue = AOptions.StatisticsCellValue;
    const auto counterCount = static_cast<std::int32_t>(NumberOfCounters);
    TRelativeEventTime relativeTime(TriggerEventTimes, rangeStart);

    struct TEventCounts {
        std::int32_t Total = 0, BeforeRange = 0, AfterRange = 0, InvalidTime = 0;
        std::int32_t AfterLastChannel = 0, InvalidAddress = 0, InvalidAmplitude = 0;
    } counts;
    // The total continues from the object's value, so the overflow check below covers what was
    // counted there before; the other counts start at 0 and replace the object's values.
    counts.Total = EventsTotal;
    const auto keepCounts = [&] {
        NegativeTimeSteps = negativeSteps;
        EventsTotal = counts.Total;
        EventsBeforeRange = counts.BeforeRange;
        EventsAfterRange = counts.AfterRange;
        EventsInvalidTime = counts.InvalidTime;
        EventsAfterLastChannel = counts.AfterLastChannel;
        EventsInvalidAddress = counts.InvalidAddress;
        EventsInvalidAmplitude = counts.InvalidAmplitude;
    };
    // What was counted before a failure stays in the object.
    const auto stop = [&](TResultCode code) {
        keepCounts();
        return code;
    };

    TWTLMesydaq2LMCachedEvents events;
    TResultCode readResult = ResultOK;
    // A result other than ResultOK ends the loop only after the events delivered with it have been
    // counted. A failed read is the exception and returns at once.
    while (readResult == ResultOK) {
        readResult = ReadNextEvents(AInput, events, AOptions.WTLMesydaq2Sort);
        if (readResult == ResultCantReadFile)
            return stop(readResult);
        // Every event lands in one count and the total stays within 32 bits, so no count,
        // cell or statistic can overflow.
        if (static_cast<std::int64_t>(counts.Total) + static_cast<std::int64_t>(events.size()) >
            std::numeric_limits<std::int32_t>::max())
            return stop(ResultFileErrorInContent);
        for (const TWTLMesydaq2LMCachedEvent& prepared : events) {
            const std::int64_t time = prepared.EventTime;
            // Taken before the filters, so events outside the range or with invalid time stamps
            // also extend the measurement.
            measurementEnd = std::max(measurementEnd, time);
            ++counts.Total;
            // The range includes its start and excludes its end: an event exactly at rangeEnd
            // counts as after it. The range is tested before the time stamp, so an invalid event
            // outside it appears only in the range count.
            if (time < rangeStart) {
                ++counts.BeforeRange;
                continue;
            }
            if (time >= rangeEnd) {
                ++counts.AfterRange;
                continue;
            }
            if (!prepared.EventTimeValid) {
                ++counts.InvalidTime;
                continue;
            }
            const std::int64_t relative = relativeTime(time);
            const std::int32_t channel = channelOf(relative);
            const TWTLMesydaq2LMEvent& event = prepared.Event;
            const std::int32_t module = prepared.EventModule;
            if (IsNeutronEvent(event)) {
                // The bits of module 1 reach beyond the detector's tubes: no such tube exists.
                const std::int32_t tube = EventTube(module, event);
                // Module 1 can reach 56 + 7 * 8 + 31 = 143, beyond the 112 entries of the tables.
                // Such a tube ends the import instead of being counted as an invalid address.
                if (tube >= WTLMesydaq2Tubes)
                    return stop(ResultFileErrorInContent);
                const std::uint16_t column =
                    columns[static_cast<std::size_t>(tube) * WTLMesydaq2PositionChannels +
                            static_cast<std::size_t>(EventPosition(event))];
                const std::int32_t x = column == noColumn ? UndefinedInteger : column;
                const std::int32_t y = MapTableY[static_cast<std::size_t>(tube)];
                // Neutrons behind the last channel have no image, so this comes before the cell is
                // touched. The order also decides which count a neutron with several defects falls
                // into: channel first, then address, then amplitude.
                if (channel == channelCount)
                    ++counts.AfterLastChannel;
                else if (column == noColumn)
                    ++counts.InvalidAddress;
                else if (threshold && EventAmplitude(event) < thresholdValue)
                    ++counts.InvalidAmplitude;
                else
                    ++cellRows[static_cast<std::size_t>(channel) * rowsPerChannel +
                               static_cast<std::size_t>(y)][column];
                // The statistics take the neutrons of the range even if no cell counted them, for
                // example those below the threshold or behind the last channel. The tube
                // statistics can be narrowed to one detector column.
                if (moduleStatistics.Add(static_cast<std::size_t>(module), time) != ResultOK)
                    return stop(ResultFileErrorInContent);
                if ((!statisticsCell || x == statisticsCellValue) &&
                    tubeStatistics.Add(static_cast<std::size_t>(y), time) != ResultOK)
                    return stop(ResultFileErrorInContent);
            } else {
                const std::int32_t input = CounterIndex(module, event);
                // The input comes from four bits of the event plus 4 for module 1, so it can
                // exceed the counters present; it is checked before it is used as an index.
                if (input >= counterCount)
                    return stop(ResultFileErrorInContent);
                if (channel == channelCount)
                    ++counts.AfterLastChannel;
                else
                    ++Channels[static_cast<std::size_t>(channel)]
                          .ChannelCounters[static_cast<std::size_t>(input)];
                if (counterStatistics.Add(static_cast<std::size_t>(input), time) != ResultOK)
                    return stop(ResultFileErrorInContent);
            }
        }
    }
    keepCounts();

    CountTicks(ListmodeWTLMesydaq2, measurementEnd, rangeEnd, rangeStart);
    if (const TResultCode finished =
            FinishChannels(ListmodeWTLMesydaq2, AMonitor1Static, AMonitor2Static, AOptions);
        finished != ResultOK)
        return finished;
    // The content is declared present only once the channels are finished. From here on even a
    // broken ending leaves usable data behind.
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
