#pragma once

// The staging record of the foreign 2-D readers (DRIM text output, LLB binary files): the
// source's header fields and one detector image per output time channel, and what turns one
// channel into the header items and the "%Counts" block of an imported raw data file.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct TSourceDataOneChannel {
    TInteger2DArray ChannelDetector;               // S x S counts, cell (i, j) at [i][j]
    std::array<std::int32_t, 5> ChannelCounters{}; // extra counters; 0 for these readers
    double ChannelTime = 0.0;                      // s
    std::int32_t ChannelNumber = 0;                // 0-based
    std::int32_t ChannelSum = 0;                   // the sum of ChannelDetector
    std::int32_t ChannelMoni1 = 0;
    std::int32_t ChannelMoni2 = 0;
    double ChannelStart = 0.0; // time of flight, s
    double ChannelWidth = 0.0;
    double ChannelCenter = 0.0;
};

// A reader fills the record anew for every source file: nothing of an earlier file stays.
struct TSourceData {
    std::int32_t SourceOriginalDetectorSize = 0; // cells per side in the source
    std::int32_t SourceFinalDetectorSize = 0;    // cells per side of the output (S)
    std::int32_t SourceOriginalNumberOfChannels = 0;
    std::int32_t SourceFinalNumberOfChannels = 0; // one output file per channel
    std::int32_t SourceOriginalLastChannel = 0;
    std::int32_t SourceFinalLastChannel = 0;
    double SourceTime = 0.0; // declared for the record's users; no reader sets them
    double SourceTimeBeforeRange = 0.0;
    double SourceTimeAfterRange = 0.0;
    double SourceTimeAfterLastChannel = 0.0;
    TString1DArray SourceStringParameters;
    TFloat1DArray SourceFloatParameters; // UndefinedFloat where a field holds no number
    std::vector<TSourceDataOneChannel> SourceChannels;
};

// Adds the counter and channel items of channel AChannel to the header: Sum, Time, Moni1,
// Moni2, the rates Sum/Time, Sum/Moni1 and Sum/Moni2 (per 1000 monitor counts; ItemRemove when
// the divisor is 0), Counter1 .. Counter4, and the history items ChannelNumber, ChannelStart,
// ChannelWidth and ChannelCenter. Nothing for a channel the record does not have.
void GetHeaderChannelFromSource(TBlockFileHeader& AOutputHeader, const TSourceData& ASourceData,
                                std::int32_t AChannel);

// Appends "%Counts" and the S x S counts of channel AChannel in cell order (row i, then column
// j), eight decimal integers per line joined by ",". Nothing for a channel the record does not
// have.
void GetCountsBlockFromSource(QStringList& ACountsLines, const TSourceData& ASourceData,
                              std::int32_t AChannel);

// Builds the header of the raw data file of one output channel anew: it begins with the items
// of every imported raw data file, Type and the size S.
class TSourceHeader {
public:
    TSourceHeader(const TSourceData& ASourceData, TBlockFileHeader& AHeader);

    // An element of SourceFloatParameters, UndefinedFloat beyond their end.
    double Number(std::size_t AIndex) const;
    // An element of SourceStringParameters, empty beyond their end.
    QString Text(std::size_t AIndex) const;
    // AddHeaderItem; the number in the item's format (nothing when undefined).
    void Add(TBlock ABlock, TItem AItem, const QString& AValue);
    void AddNumber(TBlock ABlock, TItem AItem, double AValue);
    // The counter and channel items of the channel (GetHeaderChannelFromSource).
    void AddChannel(std::int32_t AChannel);

private:
    const TSourceData& SourceData;
    TBlockFileHeader& Header;
};

// Writes an imported data file into the work directory, replacing a file of that name: the
// header blocks ("%File" with the name and the moment of writing) and then the content lines as
// they stand (they begin with their block lines). The result of the first failing step.
TResultCode WriteImportedDataFile(const TDataFileName& AFileName, const TBlockFileHeader& AHeader,
                                  const QStringList& AContentLines);
