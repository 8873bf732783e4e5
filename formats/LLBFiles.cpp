#include "formats/LLBFiles.h"

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/ValueFormat.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"

#include <QByteArray>
#include <QChar>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A field of the head: offset and length in bytes.
struct TField {
    qsizetype Offset;
    qsizetype Length;
};

constexpr TField TitleField{6, 6};
constexpr TField SampleNameField{12, 12};
constexpr TField FromDateField{38, 10};
constexpr TField FromTimeField{48, 8};
constexpr TField CommentField{109, 147};
// The number fields in the order of SourceFloatParameters.
constexpr std::array<TField, 8> NumberFields = {{
    {24, 6}, // counting time
    {30, 8}, // monitor
    {61, 5}, // LambdaC
    {66, 2}, // Lambda, in tenths
    {68, 5}, // distance, in thousandths
    {73, 4}, // beam stop x
    {77, 4}, // beam stop y
    {96, 5}, // sample position code
}};

// Elements of SourceFloatParameters.
constexpr std::size_t TimeParameter = 0;
constexpr std::size_t MonitorParameter = 1;
constexpr std::size_t LambdaCParameter = 2;
constexpr std::size_t LambdaParameter = 3;
constexpr std::size_t DistanceParameter = 4;
constexpr std::size_t BeamstopXParameter = 5;
constexpr std::size_t BeamstopYParameter = 6;
constexpr std::size_t PositionCodeParameter = 7;
constexpr std::size_t PositionParameter = 8;

// A bound on the size, for the memory of the counts.
constexpr std::int32_t MaximumSize = 4096;

std::string_view FieldBytes(QByteArrayView bytes, TField field) {
    return std::string_view(bytes.data() + field.Offset, static_cast<std::size_t>(field.Length));
}

// A text field: control characters (line breaks and NULs among them) become blanks, so that
// the text stays on its header line.
QString TextField(QByteArrayView bytes, TField field) {
    const std::string_view raw = FieldBytes(bytes, field);
    QString text = QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}

// A number field, without the blanks and NULs that pad it.
double NumberField(QByteArrayView bytes, TField field) {
    std::string_view text = FieldBytes(bytes, field);
    const auto isPad = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && isPad(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPad(text.back()))
        text.remove_suffix(1);
    return StrToFloatOrUndefined(text);
}

std::int64_t CountsLength(std::int32_t size) {
    return static_cast<std::int64_t>(size) * size * 2;
}

} // namespace

TResultCode ReadLLBPaxePaxyBytes(QByteArrayView ABytes, std::int32_t ADetectorSize,
                                 TSourceData& ASourceData) {
    ASourceData = TSourceData{};
    if (ADetectorSize < 1 || ADetectorSize > MaximumSize)
        return ResultOutOfRange;
    if (ABytes.size() < LLBHeadLength)
        return ResultErrorInBlock;

    ASourceData.SourceStringParameters = {
        TextField(ABytes, TitleField), TextField(ABytes, SampleNameField),
        TextField(ABytes, FromDateField), TextField(ABytes, FromTimeField),
        TextField(ABytes, CommentField)};
    TFloat1DArray& numbers = ASourceData.SourceFloatParameters;
    numbers.assign(NumberFields.size() + 1, 0.0);
    for (std::size_t n = 0; n < NumberFields.size(); ++n) {
        numbers[n] = NumberField(ABytes, NumberFields[n]);
        if (IsUndefinedFloat(numbers[n]))
            return ResultErrorInBlock;
    }
    numbers[LambdaParameter] /= 10;
    numbers[DistanceParameter] /= 1000;
    // Sample positions are coded 900, 2900, 4900, ... for positions 1, 2, 3, ...
    const double position = (numbers[PositionCodeParameter] - 900) / 2000;
    numbers[PositionParameter] = IsWholeNumber(position) ? position + 1 : UndefinedFloat;
    const std::optional<std::int32_t> monitor = RoundToInt32(numbers[MonitorParameter]);
    if (!monitor)
        return ResultErrorInBlock;

    if (ABytes.size() - LLBHeadLength < CountsLength(ADetectorSize))
        return ResultErrorInBlock;
    const auto size = static_cast<std::size_t>(ADetectorSize);
    ASourceData.SourceFinalNumberOfChannels = 1;
    ASourceData.SourceFinalLastChannel = 0;
    ASourceData.SourceFinalDetectorSize = ADetectorSize;
    TSourceDataOneChannel& channel = ASourceData.SourceChannels.emplace_back();
    channel.ChannelTime = numbers[TimeParameter];
    channel.ChannelMoni2 = *monitor;
    channel.ChannelDetector.assign(size, TInteger1DArray(size, 0));
    const auto* word = reinterpret_cast<const unsigned char*>(ABytes.data() + LLBHeadLength);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j, word += 2) {
            const std::int32_t count = word[0] * 256 + word[1]; // big-endian
            channel.ChannelDetector[i][j] = count;
            sum += count;
        }
    }
    // PAXE and PAXY sums stay below 2^31; a larger detector may not.
    if (sum > std::numeric_limits<std::int32_t>::max())
        return ResultErrorInBlock;
    channel.ChannelSum = static_cast<std::int32_t>(sum);
    return ResultOK;
}

TResultCode LoadLLBPaxeLLBPaxyFile(const QString& AFileName, TDetector ADetector,
                                   TSourceData& ASourceData) {
    ASourceData = TSourceData{};
    const std::int32_t size = DetectorTable[ADetector].SizeX;
    if (size < 1 || size > MaximumSize)
        return ResultOutOfRange;
    TUntypedFile file;
    const TResultCode opened =
        OpenUntypedFilesForRead(file, {WorkPath(AFileName), ReadPath(AFileName)});
    if (opened != ResultOK)
        return opened;
    QByteArray bytes(LLBHeadLength + CountsLength(size), Qt::Uninitialized);
    std::int64_t done = 0;
    const TResultCode read = file.Read(bytes.data(), bytes.size(), done);
    (void)CloseUntypedFile(file); // the file was only read: closing it loses nothing
    if (read != ResultOK)
        return read;
    bytes.truncate(done);
    return ReadLLBPaxePaxyBytes(bytes, size, ASourceData);
}

void MakeLLBChannelHeader(const TSourceData& ASourceData, double ASampleWindow,
                          TBlockFileHeader& AHeader) {
    TSourceHeader header(ASourceData, AHeader);
    header.Add(FileBlock, FileFromDate, header.Text(2));
    header.Add(FileBlock, FileFromTime, header.Text(3));
    header.Add(FileBlock, FileTitle, header.Text(0));
    header.Add(SampleBlock, SampleName, header.Text(1));
    header.AddNumber(SampleBlock, SamplePosition, header.Number(PositionParameter));
    header.AddNumber(SetupBlock, SetupLambda, header.Number(LambdaParameter));
    header.AddNumber(SetupBlock, SetupLambdaC, header.Number(LambdaCParameter));
    if (!IsUndefinedFloat(header.Number(DistanceParameter)))
        header.AddNumber(SetupBlock, SetupSD, header.Number(DistanceParameter) + ASampleWindow);
    header.AddNumber(SetupBlock, SetupBeamstopX, header.Number(BeamstopXParameter));
    header.AddNumber(SetupBlock, SetupBeamstopY, header.Number(BeamstopYParameter));
    // A comment line beginning with "%" would be read as a block line, one beginning with "*"
    // as a comment of the file and dropped.
    QString comment = CompressSpaces(header.Text(4), true);
    if (comment.startsWith(u'%') || comment.startsWith(u'*'))
        comment.prepend(u'_');
    header.Add(CommentBlock, CommentComment, comment);
    header.AddChannel(0);
}
