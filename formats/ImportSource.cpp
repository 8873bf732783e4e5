/*
 * Builds the header and the counts lines of a raw data file from source data held in memory, and
 * writes finished files to the work directory. A TSourceHeader clears and starts the header,
 * further items are added through it, and AddChannel puts in the counters, rates and times of one
 * channel; GetCountsBlockFromSource supplies the content lines for the same channel number.
 * WriteImportedDataFile then takes header and content as separate arguments, so the caller has to
 * pair them.
 */
#include "formats/ImportSource.h"

#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Negative numbers are tested first, because the cast to size_t would turn -1 into a huge index.
// The pointer refers into data and must not outlive it.
const TSourceDataOneChannel* ChannelOf(const TSourceData& data, std::int32_t channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= data.SourceChannels.size())
        return nullptr;
    return &data.SourceChannels[static_cast<std::size_t>(channel)];
}

void AddNumberItem(TBlock block, TItem item, double value, TBlockFileHeader& header) {
    // AddHeaderItem cannot fail.
    std::ignore = AddHeaderItem(block, item, FormatItemValue(item, value), header);
}

// A rate of the channel's sum; a divisor of 0 removes the item, since an earlier line of the
// header may hold it.
void AddRateItem(TItem item, double sum, double divisor, double factor, TBlockFileHeader& header) {
    // A sum of 50000 with a monitor of 20000 and factor 1000 gives 2500.
    if (divisor == 0)
        std::ignore = AddHeaderItem(CounterBlock, item, ItemRemove, header);
    else
        AddNumberItem(CounterBlock, item, sum / divisor * factor, header);
}

} // namespace

void GetHeaderChannelFromSource(TBlockFileHeader& AOutputHeader, const TSourceData& ASourceData,
                                std::int32_t AChannel) {
    const TSourceDataOneChannel* channel = ChannelOf(ASourceData, AChannel);
    // An unknown channel leaves the header as it is, including counters added for another channel
    // before.
    if (!channel)
        return;
    AddNumberItem(CounterBlock, CounterSum, channel->ChannelSum, AOutputHeader);
    AddNumberItem(CounterBlock, CounterTime, channel->ChannelTime, AOutputHeader);
    AddNumberItem(CounterBlock, CounterMoni1, channel->ChannelMoni1, AOutputHeader);
    AddNumberItem(CounterBlock, CounterMoni2, channel->ChannelMoni2, AOutputHeader);
    AddRateItem(CounterSumTime, channel->ChannelSum, channel->ChannelTime, 1.0, AOutputHeader);
    AddRateItem(CounterSumMoni1, channel->ChannelSum, channel->ChannelMoni1, 1000.0, AOutputHeader);
    AddRateItem(CounterSumMoni2, channel->ChannelSum, channel->ChannelMoni2, 1000.0, AOutputHeader);
    // Relies on the four counter items having consecutive numbers from CounterCounter1 on.
    for (int i = 0; i < 4; ++i)
        AddNumberItem(CounterBlock, static_cast<TItem>(CounterCounter1 + i),
                      channel->ChannelCounters[static_cast<std::size_t>(i)], AOutputHeader);
    AddNumberItem(HistoryBlock, HistoryChannelNumber, channel->ChannelNumber, AOutputHeader);
    AddNumberItem(HistoryBlock, HistoryChannelStart, channel->ChannelStart, AOutputHeader);
    AddNumberItem(HistoryBlock, HistoryChannelWidth, channel->ChannelWidth, AOutputHeader);
    AddNumberItem(HistoryBlock, HistoryChannelCenter, channel->ChannelCenter, AOutputHeader);
}

void GetCountsBlockFromSource(QStringList& ACountsLines, const TSourceData& ASourceData,
                              std::int32_t AChannel) {
    const TSourceDataOneChannel* channel = ChannelOf(ASourceData, AChannel);
    if (!channel)
        return;
    // Appended, so lines the caller already has stay in front.
    ACountsLines.append(BlockTable[CountsBlock].BlockName);
    QString line;
    int onLine = 0;
    // The eight values of a line run on across row ends: a 64 x 64 image gives 512 lines, a 3 x 3
    // one a line of eight values and a line of one.
    for (const TInteger1DArray& row : channel->ChannelDetector) {
        for (const std::int32_t count : row) {
            if (onLine > 0)
                line += u',';
            AppendInteger(line, count);
            if (++onLine == 8) {
                ACountsLines.append(line);
                line.clear();
                onLine = 0;
            }
        }
    }
    if (onLine > 0)
        ACountsLines.append(line);
}

TSourceHeader::TSourceHeader(const TSourceData& ASourceData, TBlockFileHeader& AHeader)
    : SourceData(ASourceData), Header(AHeader) {
    // Whatever the header held is dropped. Source and header are kept for the later Add calls, so
    // both must outlive this object.
    ClearHeaderLines(Header);
    Add(FileBlock, FileType, FileTypeTable[RawData].Code);
    // One size serves both directions, so the detector is taken as square.
    AddNumber(FileBlock, FileDataSizeX, SourceData.SourceFinalDetectorSize);
    AddNumber(FileBlock, FileDataSizeY, SourceData.SourceFinalDetectorSize);
}

// An index beyond the list gives UndefinedFloat, so a source with fewer parameters can be asked
// for any of them.
double TSourceHeader::Number(std::size_t AIndex) const {
    return AIndex < SourceData.SourceFloatParameters.size()
               ? SourceData.SourceFloatParameters[AIndex]
               : UndefinedFloat;
}

QString TSourceHeader::Text(std::size_t AIndex) const {
    return AIndex < SourceData.SourceStringParameters.size()
               ? SourceData.SourceStringParameters[AIndex]
               : QString();
}

void TSourceHeader::Add(TBlock ABlock, TItem AItem, const QString& AValue) {
    std::ignore = AddHeaderItem(ABlock, AItem, AValue, Header); // cannot fail
}

void TSourceHeader::AddNumber(TBlock ABlock, TItem AItem, double AValue) {
    AddNumberItem(ABlock, AItem, AValue, Header);
}

void TSourceHeader::AddChannel(std::int32_t AChannel) {
    GetHeaderChannelFromSource(Header, SourceData, AChannel);
}

TResultCode WriteImportedDataFile(const TDataFileName& AFileName, const TBlockFileHeader& AHeader,
                                  const QStringList& AContentLines) {
    TTextFile file;
    const TResultCode opened = OpenTextFileForWrite(file, WorkPath(AFileName.FullName));
    if (opened != ResultOK)
        return opened;
    // Once the file is open, each path ends in CloseWrittenFile, which receives the first failure.
    // The content is skipped when the header could not be written.
    TResultCode result = WriteHeaderBlocks(AHeader, AFileName.FullName, file);
    if (result == ResultOK)
        result = WriteBlockLines(NoBlock, AContentLines, file);
    return CloseWrittenFile(file, result);
}
