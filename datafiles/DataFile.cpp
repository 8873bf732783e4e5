/*
 * Holds a measurement as one or more channels, with a detector image, counters, monitors and times
 * for each, and moves it between listmode input, memory and the text blocks of data files.
 * Dimension or DimensionFrom sets the sizes, and AllocateChannels and ClearVar then build an empty
 * object, so anything to be kept must be set after them. An import fills the channels through a
 * function passed in, AddContentFrom adds another object of the same shape, and SaveToFileSet
 * writes one file per channel. Buffer is shared by the channels: ConvertVarToBuffer overwrites its
 * items and counts for the channel to be saved next. VarContentExists tells whether the variables
 * hold imported or added data.
 */
#include "datafiles/DataFile.h"

#include "datafiles/ListmodeDecoding.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFormat.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Whether the 32-bit sum of two values stays in range.
bool SumFits(std::int32_t a, std::int32_t b) {
    // The sum itself is dropped; the callers first test all their sums and add afterwards. For
    // 2147483647 and 1 the result is false.
    return CheckedAdd(a, b).has_value();
}

// Whether every cell of two images of the same size can be added within 32 bits: one pass
// over both blocks without a branch per cell. A sum overflows when its sign differs from the
// signs of both values.
bool CellSumsFit(const TInteger2DBlock& a, const TInteger2DBlock& b) {
    // The cells are read as one flat block, and b is read as far as a has cells, so the caller
    // must have compared width and height before.
    const std::int32_t* x = a.data();
    const std::int32_t* y = b.data();
    std::uint32_t overflow = 0;
    for (std::size_t i = 0; i < a.CellCount(); ++i) {
        // Unsigned, because unsigned addition wraps in a defined way while an overflow of signed
        // integers is undefined behaviour.
        const auto u = static_cast<std::uint32_t>(x[i]);
        const auto v = static_cast<std::uint32_t>(y[i]);
        const std::uint32_t sum = u + v;
        // Bit 31 is set here just when both signs differ from the sign of the sum. 0x7FFFFFFF + 1
        // gives 0x80000000, and both XORs have bit 31 set: overflow. For -1 + 1 the sum is 0; the
        // XOR with -1 has the bit set but the one with 1 has not, so the AND clears it.
        overflow |= (u ^ sum) & (v ^ sum);
    }
    // The lower bits gather meaningless remains of the XORs, so the sign bit alone decides. An
    // image without cells passes.
    return (overflow >> 31) == 0;
}

// Removes every line of the item's key from the block's lines, then appends the item line
// when the value is not empty. A channel's file then shows the channel's own value, never one
// left from an earlier channel or from an added header.
void ReplaceItem(TBufferBlocks& buffer, TBlock block, TItem item, const QString& value) {
    // The old lines go even when no new one follows, which is how an empty value deletes an item.
    // A replaced item moves to the end of its block.
    QStringList& lines = buffer[block];
    // The "=" belongs to the key, so that an item whose name merely begins with this name keeps
    // its line.
    const QString key = ItemTable[item].ItemName + u'=';
    lines.removeIf([&](const QString& line) { return line.startsWith(key); });
    const QString line = MakeItemLine(block, item, value);
    if (!line.isEmpty())
        lines.append(line);
}

// Integers arrive here as double, which represents each 32-bit value exactly.
void ReplaceItemNumber(TBufferBlocks& buffer, TBlock block, TItem item, double value) {
    ReplaceItem(buffer, block, item, FormatItemValue(item, value));
}

// A ratio item: the value, or ItemRemove when the divisor is 0.
void ReplaceRatioItem(TBufferBlocks& buffer, TItem item, double numerator, double divisor,
                      double factor) {
    // Removing the item also takes away a ratio left by the channel before, which would otherwise
    // be saved with this one. Sum 500, monitor 20000 and factor 1000 give 25. The parameters are
    // double, so integer counts are divided without truncation.
    if (divisor == 0.0)
        ReplaceItem(buffer, CounterBlock, item, ItemRemove);
    else
        ReplaceItemNumber(buffer, CounterBlock, item, numerator / divisor * factor);
}

} // namespace

// A new object already has one empty channel, so Channels[0] exists before anything is loaded or
// imported.
TDataFile::TDataFile() {
    Dimension(DetOther, 1);
}

// Reads a file for its header: the lines go into the blocks, the type is checked, and the content
// blocks are then dropped. The cells are not turned into a channel image here; besides the blocks,
// just the two monitor totals of the first channel are taken over.
TResultCode TDataFile::LoadFromFile(const QString& AFileName, TFileType AFileType,
                                    TReadMode AReadMode) {
    const TResultCode loaded = TBlockFile::LoadFromFile(AFileName, FileLocationWorkRead, AReadMode);
    if (loaded != ResultOK)
        return loaded;
    // The images in memory do not come from the file just read, so they no longer count as
    // content.
    VarContentExists = false;
    // The check has to run while the content blocks are still filled. They are cleared whatever
    // its result, so a rejected file leaves no content lines either.
    const TResultCode checked = Check(AFileType);
    ClearContentBlocks();
    if (checked == ResultOK && !Channels.empty()) {
        // The static monitor totals of a listmode import: without them every channel monitor
        // would be 0, and a later normalisation would divide by it.
        const auto take = [this](TItem item, std::int32_t& monitor) {
            // A missing, undefined or too large value leaves the monitor as it was: the rounded
            // number is stored only if it fits into 32 bits and is not the marker for undefined.
            const double value = ReadItemFloat(CounterBlock, item);
            if (const auto rounded = RoundToInt32(value);
                rounded && !IsUndefinedIntegerValue(value))
                monitor = *rounded;
        };
        take(CounterMoni1, Channels[0].ChannelMoni1);
        take(CounterMoni2, Channels[0].ChannelMoni2);
    }
    return checked;
}

// Sets the shape of the object from the detector table and empties it. Previous images, channel
// definitions and totals are lost, also when the sizes stay the same.
void TDataFile::Dimension(TDetector ADetector, std::int32_t ANumberOfChannels) {
    // A detector number beyond the table uses the last entry instead of reading past the end.
    const TDetectorProperties& detector =
        DetectorTable[std::min<std::size_t>(ADetector, DetectorTable.size() - 1)];
    // A negative size becomes 0. It would otherwise turn into a huge number when ClearVar converts
    // it to std::size_t for the image.
    DataSizeX = std::max(detector.SizeX, 0);
    DataSizeY = std::max(detector.SizeY, 0);
    // At least one channel is kept, because other methods use Channels[0] and LastChannel must not
    // become -1.
    NumberOfChannels = std::max(ANumberOfChannels, 1);
    NumberOfCounters = std::max(detector.CounterInputs, 0);
    SetupStatisticsVariables(StatisticsDetectorModules, detector.DetectorModules);
    // Stays 0 for other detection types, which then have no tube statistics. A detector of 128 x
    // 64 cells has 64 tubes if they lie horizontally and 128 if they stand vertically.
    std::int32_t tubes = 0;
    if (detector.DetectionType == DetectionTypeHorizontal)
        tubes = DataSizeY; // rows are tubes
    else if (detector.DetectionType == DetectionTypeVertical)
        tubes = DataSizeX; // columns are tubes
    SetupStatisticsVariables(StatisticsDetectorTubes, tubes);
    // Comes last, since it reads the sizes and numbers set above.
    AllocateChannels();
}

// Expects DataSizeX, DataSizeY, NumberOfChannels and NumberOfCounters to be set. It gives the
// vectors their lengths and leaves the images and the other values to ClearVar.
void TDataFile::AllocateChannels() {
    LastChannel = NumberOfChannels - 1;
    // Channels of the same size keep their arrays: an object imports file after file.
    Channels.resize(static_cast<std::size_t>(NumberOfChannels));
    ChannelDefs.assign(static_cast<std::size_t>(NumberOfChannels), TOneChannelDef());
    Counters.assign(static_cast<std::size_t>(NumberOfCounters), 0);
    SetupStatisticsVariables(StatisticsCounters, NumberOfCounters);
    ClearVar();
}

// Empties the object but keeps its shape, meaning sizes and numbers of channels and counters.
// ClearVar relies on the vectors having their lengths already, because it walks over the existing
// channels and definitions.
void TDataFile::ClearVar() {
    TBlockFile::Clear();
    ImportNameOfFile.clear();
    ImportSource = UndefinedType;
    // An import decides per module whether a first header time or data block has been seen, so
    // these marks must not survive from the file before.
    FirstHeaderTimeKnownForModule = {};
    FirstDataBlockProcessedForModule = {};
    // Resetting the positions is enough to empty a cache; its old entries remain but no longer
    // count. An empty cache counts as sorted.
    for (TWTLMesydaq2LMSortCache& cache : SortCache) {
        cache.First = 0;
        cache.CachedCount = 0;
        cache.Sorted = true;
    }
    BufferPending = false;
    DataBlocksUsed = DataBlocksLost = 0;
    EventsTotal = EventsValid = EventsInvalidTime = EventsInvalidAddress = 0;
    EventsInvalidAmplitude = EventsBeforeRange = EventsAfterRange = EventsAfterLastChannel = 0;
    TicksTotal = TicksBeforeRange = TicksAfterRange = TicksAfterLastChannel = 0;
    SumChannels = 0;
    NegativeTimeSteps = 0;
    TimeTotal = TimeBeforeRange = TimeAfterRange = TimeAfterLastChannel = 0.0;
    TriggersUsed = 0;
    MoreEventsAvailable = false;
    BrokenEnding = false;
    for (TOneChannel& channel : Channels) {
        // Sizes are never negative; an image of that size already is zeroed in place.
        channel.ChannelDetector.Assign(static_cast<std::size_t>(DataSizeX),
                                       static_cast<std::size_t>(DataSizeY), 0);
        channel.ChannelCounters.assign(static_cast<std::size_t>(NumberOfCounters), 0);
        channel.ChannelTime = 0.0;
        channel.ChannelSum = channel.ChannelMoni1 = channel.ChannelMoni2 = 0;
        channel.ChannelTicks = 0;
        channel.ChannelMoni1Float = channel.ChannelMoni2Float = 0.0;
        channel.ChannelTimeInt64 = 0;
    }
    std::fill(Counters.begin(), Counters.end(), 0);
    ClearStatisticsVariables(StatisticsDetectorModules);
    ClearStatisticsVariables(StatisticsDetectorTubes);
    ClearStatisticsVariables(StatisticsCounters);
    TriggerEventTimes.clear();
    // The definitions are reset as well. They therefore have to be set after Dimension,
    // AllocateChannels or ClearVar, as BeginListmodeImport does.
    for (TOneChannelDef& def : ChannelDefs)
        def = TOneChannelDef();
    // Belongs to the channel definitions and becomes undefined together with them.
    MinChannelWidthInt64 = UndefinedInteger;
    VarContentExists = false;
}

// Gives this object the shape of another one, but none of its data, without going through the
// detector table. The statistics take their lengths from the other object's vectors, so that
// AddContentFrom finds matching sizes. The channel definitions are not copied; GetChannelDefsFrom
// does that afterwards.
void TDataFile::DimensionFrom(const TDataFile& AFile) {
    DataSizeX = AFile.DataSizeX;
    DataSizeY = AFile.DataSizeY;
    NumberOfChannels = std::max(AFile.NumberOfChannels, 1);
    NumberOfCounters = AFile.NumberOfCounters;
    SetupStatisticsVariables(StatisticsDetectorModules,
                             static_cast<std::int32_t>(AFile.StatisticsDetectorModules.size()));
    SetupStatisticsVariables(StatisticsDetectorTubes,
                             static_cast<std::int32_t>(AFile.StatisticsDetectorTubes.size()));
    AllocateChannels();
    TypeOfFile = AFile.TypeOfFile;
}

// Sets the number of channels from the definitions but does not resize Channels. Both objects
// should therefore already have the same number of channels, as they have after DimensionFrom.
void TDataFile::GetChannelDefsFrom(const TDataFile& AFile) {
    ChannelDefs = AFile.ChannelDefs;
    NumberOfChannels = static_cast<std::int32_t>(ChannelDefs.size());
    LastChannel = NumberOfChannels - 1;
    MinChannelWidthInt64 = AFile.MinChannelWidthInt64;
}

// The lines are appended without a search for duplicates, so adding several headers repeats their
// items. ReplaceItem later removes the repeated lines of the items it writes; the others stay.
// Blocks outside FileBlock to CommentBlock are not touched.
void TDataFile::AddHeaderFrom(const TDataFile& AFile) {
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        Buffer[block].append(AFile.Buffer[block]);
    }
}

// Works in two passes over the same fields, first testing and then adding, and needs both objects
// to have the same shape. If EventsTotal is 2000000000 here and 200000000 in AFile, the sum
// exceeds 2147483647; the result is ResultOutOfRange and this object is unchanged. A new summed
// field must be entered in both passes.
TResultCode TDataFile::AddContentFrom(const TDataFile& AFile) {
    if (DataSizeX != AFile.DataSizeX || DataSizeY != AFile.DataSizeY ||
        Channels.size() != AFile.Channels.size() || Counters.size() != AFile.Counters.size())
        return ResultOutOfRange;

    // Every sum is checked before anything is added, so a failure changes nothing.
    const std::array<std::int32_t TDataFile::*, 13> counts = {&TDataFile::DataBlocksUsed,
                                                              &TDataFile::DataBlocksLost,
                                                              &TDataFile::EventsTotal,
                                                              &TDataFile::EventsValid,
                                                              &TDataFile::EventsInvalidTime,
                                                              &TDataFile::EventsInvalidAddress,
                                                              &TDataFile::EventsInvalidAmplitude,
                                                              &TDataFile::EventsBeforeRange,
                                                              &TDataFile::EventsAfterRange,
                                                              &TDataFile::EventsAfterLastChannel,
                                                              &TDataFile::SumChannels,
                                                              &TDataFile::NegativeTimeSteps,
                                                              &TDataFile::TriggersUsed};
    // The lists of member pointers serve the test here and the addition below, so a count entered
    // in the list is handled in both.
    for (const auto field : counts)
        if (!SumFits(this->*field, AFile.*field))
            return ResultOutOfRange;
    const std::array<std::int64_t TDataFile::*, 4> ticks = {
        &TDataFile::TicksTotal, &TDataFile::TicksBeforeRange, &TDataFile::TicksAfterRange,
        &TDataFile::TicksAfterLastChannel};
    for (const auto field : ticks)
        if (!CheckedAdd(this->*field, AFile.*field))
            return ResultOutOfRange;
    for (std::size_t c = 0; c < Channels.size(); ++c) {
        const TOneChannel& to = Channels[c];
        const TOneChannel& from = AFile.Channels[c];
        // The image sizes are compared before CellSumsFit runs, because that function relies on
        // equal cell counts. The order of the conditions matters.
        if (to.ChannelDetector.Width() != from.ChannelDetector.Width() ||
            to.ChannelDetector.Height() != from.ChannelDetector.Height() ||
            to.ChannelCounters.size() != from.ChannelCounters.size() ||
            !CellSumsFit(to.ChannelDetector, from.ChannelDetector))
            return ResultOutOfRange;
        for (std::size_t k = 0; k < to.ChannelCounters.size(); ++k)
            if (!SumFits(to.ChannelCounters[k], from.ChannelCounters[k]))
                return ResultOutOfRange;
        // The times are left out of the test: they are floating-point numbers and have no integer
        // overflow.
        if (!SumFits(to.ChannelSum, from.ChannelSum) ||
            !SumFits(to.ChannelMoni1, from.ChannelMoni1) ||
            !SumFits(to.ChannelMoni2, from.ChannelMoni2) ||
            !CheckedAdd(to.ChannelTicks, from.ChannelTicks))
            return ResultOutOfRange;
    }
    for (std::size_t k = 0; k < Counters.size(); ++k)
        if (!SumFits(Counters[k], AFile.Counters[k]))
            return ResultOutOfRange;
    if (!StatisticsAddable(StatisticsDetectorModules, AFile.StatisticsDetectorModules) ||
        !StatisticsAddable(StatisticsDetectorTubes, AFile.StatisticsDetectorTubes) ||
        !StatisticsAddable(StatisticsCounters, AFile.StatisticsCounters))
        return ResultOutOfRange;

    // From here on nothing can fail. The name and the source are those of the object added last.
    ImportNameOfFile = AFile.ImportNameOfFile;
    ImportSource = AFile.ImportSource;
    for (const auto field : counts)
        this->*field += AFile.*field;
    for (const auto field : ticks)
        this->*field += AFile.*field;
    TimeTotal += AFile.TimeTotal;
    TimeBeforeRange += AFile.TimeBeforeRange;
    TimeAfterRange += AFile.TimeAfterRange;
    TimeAfterLastChannel += AFile.TimeAfterLastChannel;
    // One incomplete or broken part marks the whole sum.
    MoreEventsAvailable = MoreEventsAvailable || AFile.MoreEventsAvailable;
    BrokenEnding = BrokenEnding || AFile.BrokenEnding;
    for (std::size_t c = 0; c < Channels.size(); ++c) {
        TOneChannel& to = Channels[c];
        const TOneChannel& from = AFile.Channels[c];
        // Adds into the image in place; the first pass has shown that no cell overflows.
        std::transform(to.ChannelDetector.data(),
                       to.ChannelDetector.data() + to.ChannelDetector.CellCount(),
                       from.ChannelDetector.data(), to.ChannelDetector.data(), std::plus<>());
        for (std::size_t k = 0; k < to.ChannelCounters.size(); ++k)
            to.ChannelCounters[k] += from.ChannelCounters[k];
        to.ChannelTime += from.ChannelTime;
        to.ChannelSum += from.ChannelSum;
        to.ChannelMoni1 += from.ChannelMoni1;
        to.ChannelMoni2 += from.ChannelMoni2;
        to.ChannelTicks += from.ChannelTicks;
        // These values are not carried into a sum. The saved items come from ChannelMoni1,
        // ChannelMoni2 and ChannelTime, which are added above.
        to.ChannelMoni1Float = to.ChannelMoni2Float = 0.0;
        to.ChannelTimeInt64 = 0;
    }
    for (std::size_t k = 0; k < Counters.size(); ++k)
        Counters[k] += AFile.Counters[k];
    std::ignore = AddStatisticsVariablesFrom(StatisticsDetectorModules,
                                             AFile.StatisticsDetectorModules); // checked above
    std::ignore =
        AddStatisticsVariablesFrom(StatisticsDetectorTubes, AFile.StatisticsDetectorTubes);
    std::ignore = AddStatisticsVariablesFrom(StatisticsCounters, AFile.StatisticsCounters);
    VarContentExists = true;
    return ResultOK;
}

TResultCode
TDataFile::ImportListmodeFile(TDetector ADetector, TFileType ASource, const QString& AFileName,
                              const TChannelDefs& AChannelDefs,
                              const std::function<TResultCode(TListmodeInput&)>& AImport) {
    // Tested before anything else, so wrong definitions leave the object with its former content.
    if (const TResultCode checked = CheckChannelDefs(AChannelDefs); checked != ResultOK)
        return checked;
    TListmodeInput input;
    if (const TResultCode opened = input.OpenFile(AFileName); opened != ResultOK) {
        // A file that cannot be opened still leaves an empty object of the requested shape, not
        // the data of the previous file. The result can be ignored because the definitions have
        // passed the same check above.
        std::ignore = BeginListmodeImport(ADetector, ASource, AChannelDefs);
        return opened;
    }
    // The importer sizes and clears the object once, as its first step.
    const TResultCode result = AImport(input);
    // The name is stored after the import because clearing the object erases it. The condition is
    // the content and not the result, so an import that reports an error but has delivered data
    // still names its source.
    if (VarContentExists)
        ImportNameOfFile = AFileName;
    return result;
}

TResultCode TDataFile::BeginListmodeImport(TDetector ADetector, TFileType ASource,
                                           const TChannelDefs& AChannelDefs) {
    // Checked before Dimension, which would already have erased the old content.
    if (const TResultCode checked = CheckChannelDefs(AChannelDefs); checked != ResultOK)
        return checked;
    Dimension(ADetector, static_cast<std::int32_t>(AChannelDefs.size()));
    // Has to follow Dimension, which resets the definitions to their defaults.
    SetChannelDefs(ASource, AChannelDefs);
    return ResultOK;
}

// Adds up the image of a finished channel and then adds its sum to the total of the object. If the
// image has no valid sum, neither value changes; if just the total overflows, ChannelSum is
// already set.
TResultCode TDataFile::SumChannel(TOneChannel& AChannel) {
    const auto sum = SumInteger2D(AChannel.ChannelDetector);
    if (!sum)
        return ResultFileErrorInContent;
    AChannel.ChannelSum = *sum;
    return AddToSumChannels(AChannel);
}

// SumChannels starts at 0 in ClearVar and grows with each call, so a channel must be added once:
// sums of 100 and 250 give 350, and a repeated call would count a channel twice.
TResultCode TDataFile::AddToSumChannels(const TOneChannel& AChannel) {
    const auto total = CheckedAdd(SumChannels, AChannel.ChannelSum);
    if (!total)
        return ResultFileErrorInContent;
    SumChannels = *total;
    return ResultOK;
}

// Writes one channel into the text blocks, replacing what the channel before left there. AChannel
// must be a valid index into Channels.
void TDataFile::ConvertVarToBuffer(std::int32_t AChannel) {
    // Type and size are the same for the whole set and are written with channel 0. Later channels
    // rely on these lines still being in Buffer, so channel 0 has to be converted first.
    if (AChannel == 0) {
        ReplaceItem(Buffer, FileBlock, FileType,
                    FileTypeTable[std::min<std::size_t>(TypeOfFile, FileTypeCount - 1)].Code);
        ReplaceItemNumber(Buffer, FileBlock, FileDataSizeX, DataSizeX);
        ReplaceItemNumber(Buffer, FileBlock, FileDataSizeY, DataSizeY);
    }
    const TOneChannel& channel = Channels[static_cast<std::size_t>(AChannel)];
    ReplaceItemNumber(Buffer, CounterBlock, CounterSum, channel.ChannelSum);
    ReplaceItemNumber(Buffer, CounterBlock, CounterTime, channel.ChannelTime);
    ReplaceItemNumber(Buffer, CounterBlock, CounterMoni1, channel.ChannelMoni1);
    ReplaceItemNumber(Buffer, CounterBlock, CounterMoni2, channel.ChannelMoni2);
    ReplaceRatioItem(Buffer, CounterSumTime, channel.ChannelSum, channel.ChannelTime, 1.0);
    // The factor expresses the sum per 1000 monitor counts, while the ratio to the time above is a
    // plain rate.
    ReplaceRatioItem(Buffer, CounterSumMoni1, channel.ChannelSum, channel.ChannelMoni1, 1000.0);
    ReplaceRatioItem(Buffer, CounterSumMoni2, channel.ChannelSum, channel.ChannelMoni2, 1000.0);
    // The item numbers of the counters follow one another, so counter k belongs to CounterCounter1
    // + k. Counters beyond the last such item are not written.
    const int counterItems = CounterCounter8 - CounterCounter1 + 1;
    for (std::size_t k = 0; k < channel.ChannelCounters.size() && k < counterItems; ++k)
        ReplaceItemNumber(Buffer, CounterBlock, static_cast<TItem>(CounterCounter1 + k),
                          channel.ChannelCounters[k]);
    // A channel without a definition gets the default one, so its items are still replaced and do
    // not keep the values of another channel.
    const TOneChannelDef def = ElementAt(ChannelDefs, AChannel).value_or(TOneChannelDef());
    // The integer marker for undefined has to be exchanged for the floating-point one; otherwise
    // it would be formatted like an ordinary channel number.
    ReplaceItemNumber(Buffer, HistoryBlock, HistoryChannelNumber,
                      IsUndefinedInteger(def.ChannelNumber) ? UndefinedFloat : def.ChannelNumber);
    ReplaceItemNumber(Buffer, HistoryBlock, HistoryChannelStart, def.ChannelStart);
    ReplaceItemNumber(Buffer, HistoryBlock, HistoryChannelWidth, def.ChannelWidth);
    ReplaceItemNumber(Buffer, HistoryBlock, HistoryChannelCenter, def.ChannelCenter);

    // The raw layout: the cells row by row, eight decimal integers per line joined by ",".
    ClearContentBlocks();
    QStringList& counts = Buffer[CountsBlock];
    QString line;
    int inLine = 0;
    for (const auto row : channel.ChannelDetector) {
        for (const std::int32_t value : row) {
            if (inLine > 0)
                line += u',';
            AppendInteger(line, value);
            // The count runs on across the ends of rows. With rows of 10 cells, the second line
            // holds the last 2 cells of the first row and the first 6 of the next.
            if (++inLine == 8) {
                counts.append(line);
                line.clear();
                inLine = 0;
            }
        }
    }
    // Writes the shorter last line: 20 cells give lines of 8, 8 and 4. Without cells there is no
    // line at all.
    if (inLine > 0)
        counts.append(line);
    BufferContentExists = true;
}

// Saves channel c under the run number AFirstRun + c with the same extension, so three channels
// from run 1200 go to runs 1200, 1201 and 1202. It stops at the first failure; files written
// before that remain and are listed in AFileNamesWritten.
TResultCode TDataFile::SaveToFileSet(std::int32_t AFirstRun, std::int32_t AExtension,
                                     const QString& ASourceFileName,
                                     TExecutionLog& ALogTextMemoFrame,
                                     TDataFileNames& AFileNamesWritten) {
    const QString readText = FormatText(BlockFileReadText, {ASourceFileName});
    TResultCode result = ResultOK;
    for (std::size_t c = 0; c < Channels.size(); ++c) {
        // 64-bit: a first run near the largest integer plus the channel must not wrap.
        const std::int64_t run =
            static_cast<std::int64_t>(AFirstRun) + static_cast<std::int64_t>(c);
        TDataFileName name;
        // The limit is tested before the conversion to 32 bits, so the conversion cannot change
        // the number.
        result = run <= MaximumRun
                     ? MakeDataFileName(static_cast<std::int32_t>(run), AExtension, name)
                     : ResultCantCreateFileName;
        if (result == ResultOK) {
            // Must directly precede the saving, because the blocks hold one channel at a time.
            ConvertVarToBuffer(static_cast<std::int32_t>(c));
            result = TBlockFile::SaveToFile(name.FullName, QString(), QString());
        }
        if (result != ResultOK) {
            // A name out of range has no file name: the message names run and extension.
            const QString shownName = name.FullName.isEmpty() ? QString::number(run) + u" / "_s +
                                                                    QString::number(AExtension)
                                                              : name.FullName;
            ALogTextMemoFrame.AddScreenAndMessageLine(
                ResultCodeMessage(result, GlobalSettings.Language, shownName));
            // The exact cause has just been shown to the user; the caller learns only that the set
            // is incomplete.
            result = ResultFileActionNotCompleted;
            break;
        }
        const QString writtenText = FormatText(BlockFileWrittenText, {name.FullName});
        // The first line names the source file. The following ones have blanks of the same length
        // instead, so the names of the written files stand below one another.
        ALogTextMemoFrame.AddScreenLine((c == 0 ? readText : QString(readText.size(), u' ')) +
                                        writtenText);
        AFileNamesWritten.push_back(name);
    }
    // Also reached after a failure. It drops the count lines of the channel converted last; the
    // images themselves stay in Channels.
    ClearContentBlocks();
    return result;
}
