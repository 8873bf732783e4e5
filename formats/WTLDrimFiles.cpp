#include "formats/WTLDrimFiles.h"

#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype SeparatorLength = 39;
constexpr int SeparatorCount = 7;
constexpr std::size_t ParameterCount = 128;
constexpr int ParameterFieldWidth = 10;
constexpr int IntegerFieldWidth = 8;
constexpr int SpareBlockCount = 140;
constexpr int ToTheEnd = std::numeric_limits<int>::max();

// The parameters the reader needs, by their index.
constexpr std::size_t ParameterTime = 2;
constexpr std::size_t ParameterChannels = 35;
constexpr std::size_t ParameterClock = 36;
constexpr std::size_t ParameterWidth = 40;
constexpr std::size_t ParameterCells = 49;
constexpr std::size_t ParameterSpareLength = 55;
// And those the header takes.
constexpr std::size_t ParameterSD = 19;
constexpr std::size_t ParameterBeamstopX = 46;
constexpr std::size_t ParameterBeamstopY = 47;
constexpr std::size_t ParameterChopperSpeed = 86;

bool IsSeparator(const QString& line) {
    if (line.size() < SeparatorLength)
        return false;
    for (qsizetype i = 0; i < SeparatorLength; ++i)
        if (line[i] != u'R')
            return false;
    return true;
}

// A whole number of at least the minimum that fits a 32-bit integer; no value otherwise.
std::optional<std::int32_t> WholeParameter(double value, std::int32_t minimum) {
    if (IsUndefinedFloat(value) || !IsWholeNumber(value) || value < minimum ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Reads the integer blocks behind the seventh separator one after the other: a block ends on
// the line of its last value, and the next one begins on the following line.
class TIntegerBlocks {
public:
    TIntegerBlocks(const QStringList& lines, qsizetype first) : Lines(lines), Next(first) {}

    // False when the block holds a field that is no integer or the lines end before it does.
    bool Read(std::int32_t count, TInteger1DArray& values) {
        values.clear();
        if (count == 0)
            return true;
        if (Next >= Lines.size())
            return false;
        int lastLine = 0;
        const bool undefined = ReadIntegersFromLines(Lines, static_cast<int>(Next), ToTheEnd, count,
                                                     IntegerFieldWidth, values, lastLine);
        if (undefined || values.size() != static_cast<std::size_t>(count))
            return false;
        Next = lastLine; // the number of the last line read, from 1: the index of the next one
        return true;
    }

private:
    const QStringList& Lines;
    qsizetype Next;
};

// Reads the monitor spectrum, the spare blocks and the cells into the record, whose sizes are
// set.
TResultCode ReadIntegerBlocks(const QStringList& lines, qsizetype first, std::int32_t spareLength,
                              TSourceData& data) {
    const std::int32_t originalChannels = data.SourceOriginalNumberOfChannels;
    const std::int32_t finalChannels = data.SourceFinalNumberOfChannels;
    const std::int32_t originalSize = data.SourceOriginalDetectorSize;
    const std::int32_t finalSize = data.SourceFinalDetectorSize;
    TIntegerBlocks blocks(lines, first);
    TInteger1DArray values;

    if (!blocks.Read(originalChannels, values))
        return ResultErrorInBlock;
    std::int64_t monitorSum = 0;
    for (const std::int32_t value : values)
        monitorSum += value;
    // The mean monitor count of a source channel, times the source channels per output channel.
    const std::optional<std::int32_t> monitor =
        RoundToInt32(static_cast<double>(monitorSum) / finalChannels);
    if (!monitor)
        return ResultErrorInBlock;
    for (TSourceDataOneChannel& channel : data.SourceChannels) {
        channel.ChannelMoni1 = 0;
        channel.ChannelMoni2 = *monitor;
    }

    for (int block = 0; block < SpareBlockCount; ++block)
        if (!blocks.Read(spareLength, values))
            return ResultErrorInBlock;

    // Binning in integers: exactly where the fractions final / original put each source cell
    // and channel, without the rounding errors of a floating-point ratio.
    const std::int64_t cells = static_cast<std::int64_t>(originalSize) * originalSize;
    for (std::int64_t k = 0; k < cells; ++k) {
        if (!blocks.Read(originalChannels, values))
            return ResultErrorInBlock;
        const auto i = static_cast<std::size_t>(k / originalSize * finalSize / originalSize);
        const auto j = static_cast<std::size_t>(k % originalSize * finalSize / originalSize);
        for (std::int32_t t = 0; t < originalChannels; ++t) {
            const auto c = static_cast<std::size_t>(static_cast<std::int64_t>(t) * finalChannels /
                                                    originalChannels);
            std::int32_t& cell = data.SourceChannels[c].ChannelDetector[i][j];
            const std::optional<std::int32_t> sum =
                CheckedAdd(cell, values[static_cast<std::size_t>(t)]);
            if (!sum)
                return ResultErrorInBlock;
            cell = *sum;
        }
    }
    return ResultOK;
}

} // namespace

TResultCode ReadWTLDrimLines(const QStringList& ALines, std::int32_t AMaxDestNumberOfChannels,
                             std::int32_t AMaxDestDetectorSize, TSourceData& ASourceData) {
    ASourceData = TSourceData{};
    if (AMaxDestNumberOfChannels < 1 || AMaxDestDetectorSize < 1)
        return ResultOutOfRange;

    std::array<qsizetype, SeparatorCount> separators{};
    qsizetype from = 0;
    for (qsizetype& separator : separators) {
        while (from < ALines.size() && !IsSeparator(ALines[from]))
            ++from;
        if (from == ALines.size())
            return ResultErrorInBlock;
        separator = from++;
    }

    // The line after the second separator: user and title.
    TSplitString split;
    split.Split(ALines[separators[1] + 1]);
    ASourceData.SourceStringParameters = {split.NumberOfSubStrings > 0 ? split.SubStrings[0] : "",
                                          split.NumberOfSubStrings > 1 ? split.SubStrings[1] : ""};

    TFloat1DArray& parameters = ASourceData.SourceFloatParameters;
    int lastLine = 0;
    // One value more than the block may hold is enough to refuse it.
    std::ignore = ReadFloatsFromLines(
        ALines, static_cast<int>(separators[2] + 1), static_cast<int>(separators[3] - 1),
        static_cast<int>(ParameterCount + 1), ParameterFieldWidth, parameters, lastLine);
    if (parameters.size() != ParameterCount)
        return ResultErrorInBlock;

    const double time = parameters[ParameterTime];
    const std::optional<std::int32_t> channels = WholeParameter(parameters[ParameterChannels], 1);
    const double clock = parameters[ParameterClock];
    const std::optional<std::int32_t> width = WholeParameter(parameters[ParameterWidth], 1);
    const std::optional<std::int32_t> cells = WholeParameter(parameters[ParameterCells], 1);
    const std::optional<std::int32_t> spareLength =
        WholeParameter(parameters[ParameterSpareLength], 0);
    const double side = cells ? std::sqrt(static_cast<double>(*cells)) : 0.0;
    if (IsUndefinedFloat(time) || !std::isfinite(time) || !channels || IsUndefinedFloat(clock) ||
        !(clock > 0) || !std::isfinite(clock) || !width || !cells || !IsWholeNumber(side) ||
        !spareLength)
        return ResultErrorInBlock;

    ASourceData.SourceOriginalNumberOfChannels = *channels;
    ASourceData.SourceOriginalLastChannel = *channels - 1;
    ASourceData.SourceOriginalDetectorSize = static_cast<std::int32_t>(side);
    const std::int32_t finalChannels = std::min(*channels, AMaxDestNumberOfChannels);
    const std::int32_t finalSize =
        std::min(ASourceData.SourceOriginalDetectorSize, AMaxDestDetectorSize);
    ASourceData.SourceFinalNumberOfChannels = finalChannels;
    ASourceData.SourceFinalLastChannel = finalChannels - 1;
    ASourceData.SourceFinalDetectorSize = finalSize;
    ASourceData.SourceChannels.resize(static_cast<std::size_t>(finalChannels));
    for (TSourceDataOneChannel& channel : ASourceData.SourceChannels)
        channel.ChannelDetector.assign(static_cast<std::size_t>(finalSize),
                                       TInteger1DArray(static_cast<std::size_t>(finalSize), 0));

    const TResultCode read =
        ReadIntegerBlocks(ALines, separators[6] + 1, *spareLength, ASourceData);
    if (read != ResultOK)
        return read;

    // Output channel c spans original / final source channels of width W ticks of 1 / F s.
    const double channelWidth =
        *width * (1.0 / clock) / (static_cast<double>(finalChannels) / *channels);
    for (std::int32_t c = 0; c < finalChannels; ++c) {
        TSourceDataOneChannel& channel = ASourceData.SourceChannels[static_cast<std::size_t>(c)];
        const std::optional<std::int32_t> sum = SumInteger2D(channel.ChannelDetector);
        if (!sum)
            return ResultErrorInBlock;
        channel.ChannelNumber = c;
        channel.ChannelSum = *sum;
        channel.ChannelTime = time / finalChannels;
        channel.ChannelWidth = channelWidth;
        channel.ChannelStart = c * channelWidth;
        channel.ChannelCenter = channel.ChannelStart + channelWidth / 2;
    }
    return ResultOK;
}

TResultCode LoadWTLDrimFile(const QString& AFileName, std::int32_t AMaxDestNumberOfChannels,
                            std::int32_t AMaxDestDetectorSize, TSourceData& ASourceData) {
    ASourceData = TSourceData{};
    const TResultCode read = ReadForeignTextFile(AFileName, true);
    if (read != ResultOK)
        return read;
    const TResultCode result = ReadWTLDrimLines(
        BlockLineLists[ExternalBlock], AMaxDestNumberOfChannels, AMaxDestDetectorSize, ASourceData);
    // The lines of a large file take megabytes; they are not needed any more.
    BlockLineLists[ExternalBlock].clear();
    return result;
}

void MakeWTLDrimChannelHeader(const TSourceData& ASourceData, std::int32_t AChannel,
                              TBlockFileHeader& AHeader) {
    TSourceHeader header(ASourceData, AHeader);
    header.Add(FileBlock, FileTitle, header.Text(1));
    header.Add(FileBlock, FileUser, header.Text(0));
    // The undefined marker divided by 1000 would be a distance: no distance then.
    if (!IsUndefinedFloat(header.Number(ParameterSD)))
        header.AddNumber(SetupBlock, SetupSD, header.Number(ParameterSD) / 1000);
    header.AddNumber(SetupBlock, SetupBeamstopX, header.Number(ParameterBeamstopX));
    header.AddNumber(SetupBlock, SetupBeamstopY, header.Number(ParameterBeamstopY));
    header.AddNumber(SetupBlock, SetupChp1Speed, header.Number(ParameterChopperSpeed));
    header.AddChannel(AChannel);
}
