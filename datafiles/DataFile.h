#pragma once

// Channel data sets: a 2-D detector data file that carries, in memory, a set of time channels
// (one count image with its counters, time and monitors per channel). Listmode event files and
// the ILL D11/D22 data files are imported into it; it writes one raw data file per channel.
//
// The listmode importers, the ILL import and the statistics report are members of the class.
// Each outside format has its own source file in formats/ (ListmodeMesydaq1.cpp,
// ListmodeMesydaq2.cpp, ListmodeILLD22.cpp, ImportILLD11D22.cpp); the report is
// ListmodeStatistics.cpp and the shared listmode rules stand in ListmodeDecoding.h.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TExecutionLog;
class TListmodeInput;
struct TListmodeOptions;
struct TStretchPass;
struct TILLD11D22Options;

// One time channel: its image [y][x], its counter inputs and what was measured in it.
struct TOneChannel {
    TInteger2DBlock ChannelDetector;
    TInteger1DArray ChannelCounters;
    double ChannelTime = 0.0; // s
    std::int32_t ChannelSum = 0;
    std::int32_t ChannelMoni1 = 0;
    std::int32_t ChannelMoni2 = 0;
    std::int64_t ChannelTicks = 0; // sampling ticks that fell into the channel
    // Monitor shares and time of the first Mesydaq source, accumulated buffer by buffer.
    double ChannelMoni1Float = 0.0;
    double ChannelMoni2Float = 0.0;
    std::int64_t ChannelTimeInt64 = 0;
};
using TChannels = std::vector<TOneChannel>;

// The definition of one time channel. Channels are contiguous: channel c starts where channel
// c - 1 ends, the first at 0; the Int64 fields are timer ticks of the source.
struct TOneChannelDef {
    std::int32_t ChannelNumber = UndefinedInteger;
    double ChannelStart = UndefinedFloat; // s
    double ChannelWidth = UndefinedFloat;
    double ChannelCenter = UndefinedFloat;
    double ChannelWeight = UndefinedFloat; // share of the summed widths
    std::int64_t ChannelWidthInt64 = UndefinedInteger;
    std::int64_t ChannelEndInt64 = UndefinedInteger;
};
using TChannelDefs = std::vector<TOneChannelDef>;

// The time differences between successive events of each element (a readout module, a tube or
// a counter input): a running statistic, a histogram of counts per bin (grown on demand), the
// time of the element's previous event and whether it had one.
struct TStatisticsVariables {
    std::vector<TStatisticsX> Statistics;
    TInteger2DArray Histograms;
    TInt641DArray PreviousEventTime;
    TBoolean1DArray FirstEventProcessed;

    std::size_t size() const { return Statistics.size(); }
};

// One event of the second Mesydaq source as stored: three 16-bit words, low word first, each
// high byte first.
using TWTLMesydaq2LMEvent = std::array<std::uint8_t, 6>;

// An event prepared for counting: its time relative to the first buffer of its readout module
// (the buffer time plus the time stamp) and one word with its 48 bits (stored byte i in bits
// 8i .. 8i + 7) and in bit 48 whether its time stamp lies less than 50 ms after the buffer
// time. Sixteen bytes: an import moves every event through a sort cache.
struct TWTLMesydaq2LMCachedEvent {
    std::int64_t EventTime = 0;
    std::uint64_t Event = 0;

    bool EventTimeValid() const { return (Event >> 48 & 1) != 0; }
};

// Events of a full mesytec buffer, and the events a sort cache holds: three buffers.
inline constexpr std::int32_t WTLMesydaq2BufferEvents = 243;
inline constexpr std::int32_t WTLMesydaq2CacheEvents = 3 * WTLMesydaq2BufferEvents;

// The time-sorting cache of one readout module: a ring of CachedCount events from place First
// on, in the order they were read or, once sorted, in time order. Sorted tells that they are
// known to be in time order, as the events of a module mostly come: then nothing is sorted
// and nothing moved.
struct TWTLMesydaq2LMSortCache {
    std::array<TWTLMesydaq2LMCachedEvent, WTLMesydaq2CacheEvents> CachedEvents{};
    std::int32_t First = 0;
    std::int32_t CachedCount = 0;
    bool Sorted = true;
};

// Events of one readout module, in the order they are counted, where a sort cache holds them.
struct TWTLMesydaq2LMEventSpan {
    const TWTLMesydaq2LMCachedEvent* Events = nullptr;
    std::int32_t Count = 0;
    std::int32_t Module = 0;
};
// A batch of events out of the sort caches: up to two spans of each module's ring.
using TWTLMesydaq2LMBatch = std::vector<TWTLMesydaq2LMEventSpan>;

class TDataFile : public TBlockFile {
public:
    // One channel of the free detector's size.
    TDataFile();

    // Loads the header of an existing data file (work directory, then read directory) and
    // checks its kind; the content blocks are then dropped. The monitors "Moni1" and "Moni2"
    // of its "%Counter" block, when defined, become those of channel 0: they are the static
    // monitor totals of a listmode import.
    TResultCode LoadFromFile(const QString& AFileName, TFileType AFileType, TReadMode AReadMode);

    // Sizes the object for a detector of DetectorTable with the number of channels (at least
    // one) and clears it.
    void Dimension(TDetector ADetector, std::int32_t ANumberOfChannels);
    // Takes the sizes of another object and clears this one.
    void DimensionFrom(const TDataFile& AFile);
    // Takes a copy of the channel definitions of another object.
    void GetChannelDefsFrom(const TDataFile& AFile);
    // Appends the header blocks of another object; items added later win.
    void AddHeaderFrom(const TDataFile& AFile);
    // Adds the channel content and the import bookkeeping of another object of the same
    // dimensions and channel count. ResultOutOfRange, with nothing changed, when the
    // dimensions differ or a sum would leave its 32-bit range.
    TResultCode AddContentFrom(const TDataFile& AFile);

    // Writes channel c as run AFirstRun + c with the extension into the work directory, one
    // screen line per file into the log; the names written are appended to AFileNamesWritten.
    // A name out of range or a failed write stops the set with a message line and
    // ResultFileActionNotCompleted; the files written before stay.
    TResultCode SaveToFileSet(std::int32_t AFirstRun, std::int32_t AExtension,
                              const QString& ASourceFileName, TExecutionLog& ALogTextMemoFrame,
                              TDataFileNames& AFileNamesWritten);

    // The listmode importers. The file is looked for in the work directory, then in the read
    // directory, and imported with the options given; without them, with the options of
    // GlobalSettings. The overloads with an input are the importers themselves.
    TResultCode ImportFromWTLMesydaq1LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                        const TListmodeOptions& AOptions);
    TResultCode ImportFromWTLMesydaq1LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax);
    TResultCode ImportFromWTLMesydaq1LM(TListmodeInput& AInput, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                        const TListmodeOptions& AOptions);
    TResultCode ImportFromWTLMesydaq2LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                        double ATriggerPeriod, std::int64_t ATimeMin,
                                        std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                        std::int32_t AMonitor2Static,
                                        const TListmodeOptions& AOptions);
    TResultCode ImportFromWTLMesydaq2LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                        double ATriggerPeriod, std::int64_t ATimeMin,
                                        std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                        std::int32_t AMonitor2Static);
    TResultCode ImportFromWTLMesydaq2LM(TListmodeInput& AInput, const TChannelDefs& AChannelDefs,
                                        std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                        double ATriggerPeriod, std::int64_t ATimeMin,
                                        std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                        std::int32_t AMonitor2Static,
                                        const TListmodeOptions& AOptions);
    TResultCode ImportFromILLD22LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                   std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                   double ATriggerPeriod, std::int64_t ATimeMin,
                                   std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                   std::int32_t AMonitor2Static, const TListmodeOptions& AOptions);
    TResultCode ImportFromILLD22LM(const QString& AFileName, const TChannelDefs& AChannelDefs,
                                   std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                   double ATriggerPeriod, std::int64_t ATimeMin,
                                   std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                   std::int32_t AMonitor2Static);
    TResultCode ImportFromILLD22LM(TListmodeInput& AInput, const TChannelDefs& AChannelDefs,
                                   std::int32_t ATriggerMin, std::int32_t ATriggerMax,
                                   double ATriggerPeriod, std::int64_t ATimeMin,
                                   std::int64_t ATimeMax, std::int32_t AMonitor1Static,
                                   std::int32_t AMonitor2Static, const TListmodeOptions& AOptions);

    // The ILL D11/D22 data-file import: AniILLD11 (plain text), AniILLD22z or AniILLD22gz
    // (decompressed by gunzip first). The IEEE items take the parameters AOptions names. A frame
    // of other than the instrument detector's cells gives ResultFileWrongDetectorSize, any other
    // fault of the content ResultFileErrorInContent.
    TResultCode ImportFromILLD11D22(const QString& AFileName, TFileType AType,
                                    const TILLD11D22Options& AOptions);
    // With the IEEE parameters of GlobalSettings.
    TResultCode ImportFromILLD11D22(const QString& AFileName, TFileType AType);
    // The import of the text's lines (comment and empty lines already dropped).
    TResultCode ImportFromILLD11D22Lines(const QStringList& ALines, const QString& AFileName,
                                         TFileType AType, const TILLD11D22Options& AOptions);

    // The time-difference statistics as a text report next to the data files of the run and
    // extension; the histogram settings come from GlobalSettings.
    TResultCode SaveLMStatisticsResultsToFile(std::int32_t ADestRun, std::int32_t ADestExtension,
                                              TExecutionLog& ALogTextMemoFrame);
    TResultCode SaveLMStatisticsResultsToFile(std::int32_t ADestRun, std::int32_t ADestExtension,
                                              TExecutionLog& ALogTextMemoFrame,
                                              const TListmodeOptions& AOptions);

    // Back to the empty state of the current dimensions.
    void ClearVar();

    TFileType ImportSource = UndefinedType;
    std::int32_t DataSizeX = 0;
    std::int32_t DataSizeY = 0;
    std::int32_t NumberOfChannels = 1;
    std::int32_t LastChannel = 0;
    std::int32_t NumberOfCounters = 0;
    TChannelDefs ChannelDefs;
    TInt641DArray TriggerEventTimes; // ascending
    std::int64_t TicksTotal = 0;
    std::int64_t TicksBeforeRange = 0;
    std::int64_t TicksAfterRange = 0;
    std::int64_t TicksAfterLastChannel = 0;
    std::int64_t MinChannelWidthInt64 = UndefinedInteger;
    TInteger2DArray MapTableX; // per tube the detector column of each position channel
    TInteger1DArray MapTableY; // per tube its detector row
    std::array<std::int64_t, 2> FirstHeaderTimeForModule{};
    std::array<std::int32_t, 2> PreviousDataBlockNumberForModule{};
    std::array<bool, 2> FirstDataBlockProcessedForModule{};
    std::array<bool, 2> FirstHeaderTimeKnownForModule{};
    std::array<TWTLMesydaq2LMSortCache, 2> SortCache;
    QString ImportNameOfFile;
    TChannels Channels;
    TInteger1DArray Counters;
    TStatisticsVariables StatisticsDetectorModules;
    TStatisticsVariables StatisticsDetectorTubes;
    TStatisticsVariables StatisticsCounters;
    std::int32_t DataBlocksUsed = 0;
    std::int32_t DataBlocksLost = 0;
    std::int32_t EventsTotal = 0;
    std::int32_t EventsValid = 0;
    std::int32_t EventsInvalidTime = 0;
    std::int32_t EventsInvalidAddress = 0;
    std::int32_t EventsInvalidAmplitude = 0;
    std::int32_t EventsBeforeRange = 0;
    std::int32_t EventsAfterRange = 0;
    std::int32_t EventsAfterLastChannel = 0;
    std::int32_t SumChannels = 0;
    std::int32_t NegativeTimeSteps = 0;
    double TimeTotal = 0.0;
    double TimeBeforeRange = 0.0;
    double TimeAfterRange = 0.0;
    double TimeAfterLastChannel = 0.0;
    std::int32_t TriggersUsed = 0;
    bool MoreEventsAvailable = false; // events exist beyond the last channel
    bool BrokenEnding = false;        // the file ended inside a buffer or an event

private:
    void AllocateChannels();
    // The header lines of channel c into the buffer, then its image as "%Counts".
    void ConvertVarToBuffer(std::int32_t AChannel);

    // What every file-name importer does: checks the channel definitions, opens the file (work
    // directory, then read directory), hands it to AImport, the importer of an input, and keeps
    // the name of a file that was imported. A file that cannot be opened leaves the object
    // sized for the detector, with the channel definitions.
    TResultCode ImportListmodeFile(TDetector ADetector, TFileType ASource, const QString& AFileName,
                                   const TChannelDefs& AChannelDefs,
                                   const std::function<TResultCode(TListmodeInput&)>& AImport);
    // The first step of every listmode importer: checks the channel definitions, then sizes and
    // clears the object for the detector, with them.
    TResultCode BeginListmodeImport(TDetector ADetector, TFileType ASource,
                                    const TChannelDefs& AChannelDefs);
    // The channel's sum of cells, added to SumChannels; ResultFileErrorInContent when a sum
    // would leave the 32-bit range.
    TResultCode SumChannel(TOneChannel& AChannel);
    // The same for a sum kept while the channel's cells were counted.
    TResultCode AddToSumChannels(const TOneChannel& AChannel);

    // Takes the channel definitions (already checked) and derives the weights (first Mesydaq
    // source) or the smallest width (the others).
    void SetChannelDefs(TFileType ASource, const TChannelDefs& AChannelDefs);
    // Samples the open time of each channel up to the last event.
    void CountTicks(TFileType ASource, std::int64_t ATotalEnd, std::int64_t ARangeEnd,
                    std::int64_t ARangeStart);
    // Counters, times, channel sums and monitors after a main pass; statistics to seconds.
    // ResultFileErrorInContent when a sum leaves the 32-bit range.
    TResultCode FinishChannels(TFileType ASource, std::int32_t AMonitor1Static,
                               std::int32_t AMonitor2Static, const TListmodeOptions& AOptions);
    // The cells of every channel image into ChannelCells, by pointer.
    void CollectChannelCells();
    // Joins a stretch pass to the channel images and counters; its total goes on from the
    // object's.
    void JoinStretchPass(TStretchPass& APass);
    // The counts of a stretch pass, and the negative time steps, into the object.
    void KeepStretchCounts(const TStretchPass& APass, std::int32_t ANegativeTimeSteps);

    // Second Mesydaq source.
    TResultCode ReadPreHeader(TListmodeInput& AInput, bool AFull);
    // The events of the next buffer where the input holds them, followed by the buffer's
    // separator; they stay there until the next read.
    TResultCode ReadDataBuffer(TListmodeInput& AInput, std::int32_t& ABufferNumber,
                               std::span<const std::uint8_t>& AEvents, std::int64_t& AHeaderTime,
                               std::int32_t& AModule);
    TResultCode CountDataBlock(std::int32_t ABufferNumber, std::int32_t AModule);
    // The next batch of events sorted by time within their module: the earliest of a module's
    // cache when a buffer does not fit in beside them, or at the end of the file (also a
    // damaged one) all that both caches hold. The batch lies in the caches: the buffer that
    // pushed it out joins its cache at the next call.
    TResultCode ReadNextEvents(TListmodeInput& AInput, TWTLMesydaq2LMBatch& ABatch);
    void SortCachedEvents(std::int32_t AModule);
    // The events of the buffer read last, prepared, appended to the module's cache.
    void CacheEvents(std::int64_t AHeaderTime, std::int32_t AModule);
    // The first ACount events of the module's cache into the batch, and taken out (they stay
    // where they are until the cache takes new events).
    void TakeCachedEvents(std::int32_t AModule, std::int32_t ACount, TWTLMesydaq2LMBatch& ABatch);
    // Both caches, sorted, module 0 first, into the batch; the caches are emptied.
    void FlushSortCaches(TWTLMesydaq2LMBatch& ABatch);
    void ForgetFirstHeaderTimes();

    std::span<const std::uint8_t> BufferBytes; // the events of the buffer read last
    TWTLMesydaq2LMBatch SortedEvents;          // the batch out of the sort caches
    // The buffer (in BufferBytes) that waits to join its module's cache.
    bool BufferPending = false;
    std::int64_t PendingHeaderTime = 0;
    std::int32_t PendingModule = 0;
    // MapTableX as one table of byte columns, and the cells of every channel image: what the
    // event loops read, kept so that an import allocates nothing.
    std::vector<std::uint8_t> MapColumns;
    std::vector<std::int32_t*> ChannelCells;
};
