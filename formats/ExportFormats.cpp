#include "formats/ExportFormats.h"

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyMath.h"
#include "toolbox/MyStrings.h"

#include <initializer_list>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

bool IsDATKind(TFileType kind) {
    return kind == RawDAT || kind == AniDAT || kind == IsoDAT;
}

// The content letter of a "ContentY" value: that of the first row of the table holding the
// value, else that of the last row.
QString ContentLetter(const QString& contentY) {
    for (const TFileContentsYRecord& row : FileContentsTable)
        if (row.ItemValue == contentY)
            return row.CreationMethod;
    return FileContentsTable.back().CreationMethod;
}

// Whether a sample name can stand in front of a file name as it is: it must not make the name
// a path nor hold characters that file systems refuse.
bool IsNamePart(const QString& text) {
    if (!IsItemFound(text))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

} // namespace

TResultCode MakeExternalFileName(const TDataFileName& AInFileName, TFileType ADestFileType,
                                 const TBlockFileHeader& AHeader, std::int32_t ANameType,
                                 QString& AOutFileName, std::int32_t& AOutRun,
                                 std::int32_t& AOutExtension) {
    AOutFileName.clear();
    const bool dat = IsDATKind(ADestFileType);
    AOutRun = dat ? AInFileName.Run : AInFileName.Run % 100000;
    AOutExtension = dat ? AInFileName.Extension : AInFileName.Extension % 100;
    const TResultCode result = AOutRun != AInFileName.Run || AOutExtension != AInFileName.Extension
                                   ? ResultShortened
                                   : ResultOK;
    const QString letter = ContentLetter(GetHeaderItemValue(AHeader, FileBlock, FileContentY));
    const QString& extension = FileTypeTable[ADestFileType].Extension;
    QString name;
    switch (ADestFileType) {
    case RawILLZ01:
    case AniILLZee:
        name = u'Z' + FormatInteger(AOutRun, 5) + u".Z"_s + FormatInteger(AOutExtension, 2);
        break;
    case RawDAT:
    case AniDAT:
    case IsoDAT:
        name = FormatInteger(AOutRun, 7) + letter + FormatInteger(AOutExtension, 3) + extension;
        break;
    case IsoEPW:
    case IsoPDH:
    case IsoPRN:
        name = FormatInteger(AOutRun, 5) + letter + FormatInteger(AOutExtension, 2) + extension;
        break;
    default:
        return ResultCantCreateFileName;
    }
    name.replace(u' ', u'0');
    if (dat && ANameType == 2) {
        // A header value never becomes a path: a name that is no plain name part is refused.
        const QString sampleName = GetHeaderItemValue(AHeader, SampleBlock, SampleName);
        if (!IsNamePart(sampleName))
            return ResultCantCreateFileName;
        name = sampleName + u'_' + name;
    }
    AOutFileName = name;
    return result;
}

TResultCode MakeRawDATLines(const TAniPoints& APoints, TDetectorSize ADetector,
                            QStringList& ALines) {
    ALines.clear();
    return WriteCountsFree(ALines, APoints.CellsCounts, ADetector.X, ADetector);
}

TResultCode MakeAniDATLines(const TAniPoints& APoints, TDetectorSize ADetector,
                            QStringList& ALines) {
    ALines.clear();
    QStringList counts;
    QStringList errors;
    const QString separator = u","_s;
    TResultCode result = WriteCountsFixed(counts, APoints.CellsCounts, APoints.CellsInvalid,
                                          CountsBlock, separator, ADetector.X, ADetector);
    if (result == ResultOK)
        result = WriteCountsFixed(errors, APoints.CellsErrors, APoints.CellsInvalid, ErrorsBlock,
                                  separator, ADetector.X, ADetector);
    if (result != ResultOK)
        return result;
    ALines = counts;
    ALines.append(QString());
    ALines += errors;
    return ResultOK;
}

namespace {

// The header as comment lines: each header block stored in data files that holds lines, its
// name and then its lines, each behind "*".
void AppendHeaderComments(const TBlockFileHeader& header, QStringList& lines) {
    for (int b = FileBlock; b <= CommentBlock; ++b) {
        const auto block = static_cast<TBlock>(b);
        const QStringList& blockLines = header[static_cast<std::size_t>(b)];
        if (!BlockTable[block].BlockInDataFile || blockLines.isEmpty())
            continue;
        lines.append(u'*' + BlockTable[block].BlockName);
        for (const QString& line : blockLines)
            lines.append(u'*' + line);
    }
}

// One data line of an isotropic file: x, y and the error of y as numbers, and its text.
struct TIsoDataLine {
    const QString* Text = nullptr;
    double X = UndefinedFloat;
    double Y = UndefinedFloat;
    double Error = UndefinedFloat;
};

// The text of a data line up to its second comma: x and y as written. A line whose fields are
// separated by blanks has no second comma; then up to the end of its second field.
QString XYText(const QString& line) {
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    if (second >= 0)
        return line.left(second);
    qsizetype position = 0;
    for (int field = 0; field < 2; ++field) {
        while (position < line.size() && (line[position] == u' ' || line[position] == u','))
            ++position;
        while (position < line.size() && line[position] != u' ' && line[position] != u',')
            ++position;
    }
    return line.left(position);
}

// The float mask of the PDH columns.
QString PDHField(std::string_view mask, double value) {
    return FormatFloat(mask, value);
}

// A header item of a PDH file: 0 when missing or no number.
double PDHItem(const TBlockFileHeader& header, TBlock block, TItem item) {
    const double value = GetHeaderItemFloat(header, block, item);
    return IsUndefinedFloat(value) ? 0.0 : value;
}

constexpr std::string_view PDHFirst = "  0.000000E+00; -0.000000E+00";
constexpr std::string_view PDHNext = "   0.000000E+00;  -0.000000E+00";

} // namespace

TResultCode MakeIsoExportLines(TFileType ADestFileType, const QString& AOutFileName,
                               std::int32_t AOutRun, std::int32_t AOutExtension,
                               const TBlockFileHeader& AHeader, const QStringList& ADataLines,
                               QStringList& ALines) {
    ALines.clear();
    if (ADestFileType != IsoDAT && ADestFileType != IsoEPW && ADestFileType != IsoPDH &&
        ADestFileType != IsoPRN)
        return ResultErrorInBlock;
    const bool pdh = ADestFileType == IsoPDH;

    std::vector<TIsoDataLine> usable;
    TSplitString split;
    for (const QString& line : ADataLines) {
        split.Split(line);
        if (split.NumberOfSubStrings < 3)
            return ResultErrorInBlock;
        TIsoDataLine data{&line, StrToFloatOrUndefined(split.SubStrings[0]),
                          StrToFloatOrUndefined(split.SubStrings[1]),
                          StrToFloatOrUndefined(split.SubStrings[2])};
        if (IsUndefinedFloat(data.Error) ||
            (pdh && (IsUndefinedFloat(data.X) || IsUndefinedFloat(data.Y))))
            return ResultErrorInBlock;
        // A masked point carries an error of 0 or below: it is no point of the curve.
        if (data.Error > 0)
            usable.push_back(data);
    }

    QStringList lines;
    switch (ADestFileType) {
    case IsoDAT:
        for (const TIsoDataLine& data : usable)
            lines.append(*data.Text);
        break;
    case IsoEPW:
        AppendHeaderComments(AHeader, lines);
        for (const TIsoDataLine& data : usable)
            lines.append(*data.Text);
        break;
    case IsoPDH: {
        lines.append(AOutFileName);
        lines.append(
            u"SANS **** **** **** **** **** **** **** **** **** **** **** **** **** **** ****"_s);
        QString counts = FormatInteger(static_cast<std::int64_t>(usable.size()), 9) +
                         FormatInteger(AOutRun, 10) + FormatInteger(AOutExtension, 10);
        for (int i = 0; i < 5; ++i)
            counts += FormatInteger(0, 10);
        lines.append(counts);
        lines.append(PDHField("  0.000000E+00", 1) + PDHField("   0.000000E+00", 0) +
                     PDHField("   0.000000E+00", 1) + PDHField("   0.000000E+00", 1) +
                     PDHField(PDHNext, PDHItem(AHeader, SetupBlock, SetupLambda)));
        lines.append(PDHField(PDHFirst, PDHItem(AHeader, SampleBlock, SampleTemperature)) +
                     PDHField(PDHNext, PDHItem(AHeader, SampleBlock, SamplePressure)) +
                     PDHField(PDHNext, PDHItem(AHeader, SetupBlock, SetupBeamstopX)) +
                     PDHField(PDHNext, PDHItem(AHeader, SetupBlock, SetupBeamstopY)) +
                     PDHField("   0.000000E+00", 0));
        for (const TIsoDataLine& data : usable)
            lines.append(PDHField(PDHFirst, data.X) + PDHField(PDHNext, data.Y) +
                         PDHField(PDHNext, data.Error));
        AppendHeaderComments(AHeader, lines);
        break;
    }
    case IsoPRN:
        lines.append(u'"' + AOutFileName + u'"');
        lines.append(u"\"X-Axis\""_s);
        lines.append(u"\"Y-Axis\""_s);
        for (const TIsoDataLine& data : usable)
            lines.append(XYText(*data.Text));
        break;
    default:
        break;
    }
    ALines = std::move(lines);
    return ResultOK;
}
