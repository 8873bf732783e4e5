/*
 * Turns the text of one measurement into the channels and header items of a raw data file. The
 * entry points that take a file name load plain text for AniILLD11 and unpack the file with an
 * external program for other types; both then hand the lines to ImportFromILLD11D22Lines, which
 * opens no file. That function walks the marker lines forward, each search starting behind the
 * previous hit, and keeps a parameter list that later steps look up by number. Each frame is read
 * and checked against the detector before Dimension sizes the object, so a failure up to there
 * leaves the object as it was.
 */
#include "formats/ImportILLD11D22.h"

#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/DataFile.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyStrings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// The order matters: position k becomes item SampleIEEE1 + k in the import, and the third one (k =
// 2) is written times 10.
TILLD11D22Options ILLD11D22OptionsFromSettings(const TSetGlb& ASettings) {
    return {{ASettings.ImportILLD11D22IEEE1, ASettings.ImportILLD11D22IEEE2,
             ASettings.ImportILLD11D22IEEE3, ASettings.ImportILLD11D22IEEE4,
             ASettings.ImportILLD11D22IEEE5, ASettings.ImportILLD11D22IEEE6,
             ASettings.ImportILLD11D22IEEE7, ASettings.ImportILLD11D22IEEE8}};
}

// ALines is emptied first and filled by the last step, so a failure leaves it empty instead of
// holding lines from an earlier call.
TResultCode DecompressedTextLines(const QString& AFileName, QStringList& ALines,
                                  const TDecompressorLimits& ALimits) {
    ALines.clear();
    // A directory of its own: no other import or program can meet the files, and nothing is
    // left behind.
    QTemporaryDir directory;
    if (!directory.isValid())
        return ResultErrorInTemporaryFile;
    // The copy gets a fixed name whatever the source is called, because gunzip goes by the suffix
    // and refuses one it does not know.
    const QString packedName = u"TempImportFile.z"_s;
    const QString textPath = directory.filePath(u"TempImportFile"_s);
    const TResultCode copied = CopyFiles({WorkPath(AFileName), ReadPath(AFileName)},
                                         directory.filePath(packedName), CopyModeReplace);
    if (copied != ResultOK)
        return copied;

    // The program's arguments as a list: no shell sees the names. The text goes to a file, and
    // it is read only after the program has ended.
    QProcess gunzip;
    gunzip.setWorkingDirectory(directory.path());
    // Output sent to a file cannot fill a pipe that nobody reads and so stall the program, and the
    // loop below can watch the file grow.
    gunzip.setStandardOutputFile(textPath);
    gunzip.setStandardErrorFile(QProcess::nullDevice());
    // With -c gunzip writes to standard output, and -- ends the options. The packed name is
    // relative, so it depends on the working directory set above.
    gunzip.start(DecompressorProgram, {u"-c"_s, u"--"_s, packedName});
    if (!gunzip.waitForStarted())
        return ResultErrorInTemporaryFile;
    QElapsedTimer elapsed;
    elapsed.start();
    // Each pass waits up to 100 ms and then compares size and time, so a limit can be overrun by
    // about one interval. A program that ends within the first wait never enters the body, which
    // is why the size is tested again after the loop.
    while (!gunzip.waitForFinished(100)) {
        // A small file can unpack into a huge one: stop it before it fills memory or disk.
        const bool tooLarge = QFileInfo(textPath).size() > ALimits.MaximumBytes;
        const bool tooLong = elapsed.elapsed() > ALimits.TimeoutMilliseconds;
        if (tooLarge || tooLong) {
            gunzip.kill();
            // Waiting after kill lets the program end and release its output file before the
            // directory is removed on return.
            gunzip.waitForFinished();
            return tooLarge ? ResultErrorInTemporaryFile : ResultFileActionNotCompleted;
        }
    }
    // Exit status 2 is a warning only (such as trailing bytes after the compressed data).
    if (gunzip.exitStatus() != QProcess::NormalExit ||
        (gunzip.exitCode() != 0 && gunzip.exitCode() != 2) ||
        QFileInfo(textPath).size() > ALimits.MaximumBytes)
        return ResultErrorInTemporaryFile;
    // A load failure is reported as a temporary file error whatever its own code, since the path
    // that failed is the unpacked copy and not the user's file.
    TASCIIFile text;
    if (text.LoadFromFile(textPath, FileLocationFullPath, false) != ResultOK)
        return ResultErrorInTemporaryFile;
    ALines = std::move(text.Lines);
    return ResultOK;
}

namespace {

constexpr int MarkerLength = 30;
constexpr int ParameterFieldWidth = 16;
// Values are cut by position, so neighbours may touch without a blank: characters 0 to 7 are the
// first value of a line, 8 to 15 the second.
constexpr int ValueFieldWidth = 8;

// The first 30 characters decide: a longer line still counts when it begins with 30 equal letters,
// while 29 letters are no marker.
bool IsMarker(const QString& line, QChar letter) {
    if (line.size() < MarkerLength)
        return false;
    for (int i = 0; i < MarkerLength; ++i)
        if (line[i] != letter)
            return false;
    return true;
}

// The parsing state: the kept lines and the parameters, numbered from 1.
struct TILLText {
    // Held by reference, so the caller's list must outlive this object.
    const QStringList& Lines;
    TFloat1DArray Parameters;

    // The index of the next marker line at or after from; no value when there is none.
    std::optional<qsizetype> Find(QChar letter, qsizetype from) const {
        // The line at from is examined too, so callers pass the index after a marker to move past
        // it; otherwise the same line would be found again.
        for (qsizetype i = std::max<qsizetype>(from, 0); i < Lines.size(); ++i)
            if (IsMarker(Lines[i], letter))
                return i;
        return std::nullopt;
    }
    // Lets callers add a fixed offset to a marker index without first checking where the file
    // ends.
    std::optional<QString> Line(qsizetype index) const {
        if (index < 0 || index >= Lines.size())
            return std::nullopt;
        return Lines[index];
    }
    // UndefinedFloat for a number the file does not have.
    double Parameter(std::int64_t number) const {
        return ElementAt(Parameters, number - 1).value_or(UndefinedFloat);
    }
};

// One block of integers: the marker, a count line with exactly one field, then from the second
// line after the marker the values in 8-character fields. next is the line after the last
// value line.
TResultCode ReadValueBlock(const TILLText& text, qsizetype from, TInteger1DArray& values,
                           qsizetype& next) {
    const auto marker = text.Find(u'I', from);
    if (!marker)
        return ResultFileErrorInContent;
    const auto countLine = text.Line(*marker + 1);
    if (!countLine)
        return ResultFileErrorInContent;
    TSplitString split;
    split.Split(*countLine);
    const std::int32_t count =
        split.NumberOfSubStrings == 1 ? StrToIntOrUndefined(split.SubStrings[0]) : UndefinedInteger;
    if (IsUndefinedInteger(count) || count < 0)
        return ResultFileErrorInContent;
    const qsizetype first = *marker + 2;
    int lastLineNumber = static_cast<int>(std::min<qsizetype>(first, text.Lines.size()));
    const bool undefined =
        ReadIntegersFromLines(text.Lines, static_cast<int>(first), UndefinedInteger, count,
                              ValueFieldWidth, values, lastLineNumber);
    // Unlike in the parameter list, a value that does not read fails the whole block; a list cut
    // short by the end of the file fails through the size comparison.
    if (undefined || values.size() != static_cast<std::size_t>(count))
        return ResultFileErrorInContent;
    // A count of 0 consumes no value line, so the next search starts where the values would have
    // been.
    next = count == 0 ? first : lastLineNumber;
    return ResultOK;
}

// A frame's cells into a channel image, value i at [i div width][i mod width].
TResultCode FillImage(const TInteger1DArray& values, TInteger2DBlock& image) {
    // Equal counts make the copy below fill the image exactly. With a width of 128, value 130
    // lands in row 1, column 2.
    if (image.Width() < 1 || values.size() != image.CellCount())
        return ResultFileErrorInContent;
    std::copy(values.begin(), values.end(), image.data());
    return ResultOK;
}

} // namespace

TResultCode TDataFile::ImportFromILLD11D22(const QString& AFileName, TFileType AType) {
    return ImportFromILLD11D22(AFileName, AType, ILLD11D22OptionsFromSettings(GlobalSettings));
}

TResultCode TDataFile::ImportFromILLD11D22(const QString& AFileName, TFileType AType,
                                           const TILLD11D22Options& AOptions) {
    QStringList lines;
    // AniILLD11 is read as it stands; every other type takes the decompression path, so a further
    // plain text type would need its own case here.
    if (AType == AniILLD11) {
        TASCIIFile text;
        if (const TResultCode loaded = text.LoadFromFile(AFileName, FileLocationWorkRead, false);
            loaded != ResultOK)
            return loaded;
        lines = std::move(text.Lines);
    } else if (const TResultCode unpacked = DecompressedTextLines(AFileName, lines);
               unpacked != ResultOK) {
        return unpacked;
    }
    return ImportFromILLD11D22Lines(lines, AFileName, AType, AOptions);
}

// AType picks the detector and is recorded as the source; the instrument name in the text just
// decides whether the file is accepted. AFileName is recorded and not opened.
TResultCode TDataFile::ImportFromILLD11D22Lines(const QStringList& ALines, const QString& AFileName,
                                                TFileType AType,
                                                const TILLD11D22Options& AOptions) {
    TILLText text{ALines, {}};
    // The header blocks, in their order; a file that ends before a marker is no complete file.
    const auto r = text.Find(u'R', 0);
    // An empty result passes down the chain: without an R or A marker the instrument line is empty
    // too, so one test covers all three lookups.
    const auto a1 = r ? text.Find(u'A', *r + 1) : std::nullopt;
    const auto instrument = a1 ? text.Line(*a1 + 2) : std::nullopt;
    if (!instrument)
        return ResultFileErrorInContent;
    if (!instrument->startsWith(u"D11"_s) && !instrument->startsWith(u"D22"_s))
        return ResultFileNotDataPurpose;
    const auto i1 = text.Find(u'I', *a1 + 1);
    const auto a2 = i1 ? text.Find(u'A', *i1 + 1) : std::nullopt;
    const auto information = a2 ? text.Line(*a2 + 2) : std::nullopt;
    const auto dates = a2 ? text.Line(*a2 + 3) : std::nullopt;
    const auto f = a2 ? text.Find(u'F', *a2 + 1) : std::nullopt;
    const auto countLine = f ? text.Line(*f + 1) : std::nullopt;
    if (!information || !dates || !countLine)
        return ResultFileErrorInContent;

    TSplitString split;
    split.Split(*countLine);
    if (split.NumberOfSubStrings < 2)
        return ResultFileErrorInContent;
    const std::int32_t parameterCount = StrToIntOrUndefined(split.SubStrings[0]);
    const std::int32_t nameLines = StrToIntOrUndefined(split.SubStrings[1]);
    if (IsUndefinedInteger(parameterCount) || IsUndefinedInteger(nameLines) || parameterCount < 0 ||
        nameLines < 0)
        return ResultFileErrorInContent;
    // The sum is made in 64 bits because nameLines comes from the file and may be close to the
    // 32-bit limit. With F at index 30 and 5 name lines, the values start at 30 + 2 + 5 = 37.
    const std::int64_t firstValueLine = static_cast<std::int64_t>(*f) + 2 + nameLines;
    int lastLineNumber = 0;
    // This test also keeps the cast to int in range. When the start lies past the end nothing is
    // read, and the size comparison below rejects a parameterCount above 0.
    if (firstValueLine < ALines.size())
        std::ignore =
            ReadFloatsFromLines(ALines, static_cast<int>(firstValueLine), UndefinedInteger,
                                parameterCount, ParameterFieldWidth, text.Parameters,
                                lastLineNumber); // a field that is no number stays undefined
    if (text.Parameters.size() != static_cast<std::size_t>(parameterCount))
        return ResultFileErrorInContent;
    const auto i2 = text.Find(u'I', *f + 1);
    const auto s1 = i2 ? text.Find(u'S', *i2 + 1) : std::nullopt;
    if (!s1)
        return ResultFileErrorInContent;

    // The frames, and what a channel needs of the parameters.
    const double frameParameter = text.Parameter(85);
    const double countingTime = text.Parameter(3);
    const double width = text.Parameter(87);
    const auto frames = RoundToInt32(frameParameter);
    if (!frames || IsUndefinedIntegerValue(frameParameter) || IsUndefinedFloat(countingTime) ||
        IsUndefinedFloat(width))
        return ResultFileErrorInContent;
    // A frame number of 1, 0 or less means a measurement with a single channel.
    const std::int32_t channels = *frames > 1 ? *frames : 1;
    const TDetector detector = AType == AniILLD11 ? DetILLD11 : DetILLD22;
    const TDetectorProperties& properties = DetectorTable[detector];
    const std::int64_t cells = static_cast<std::int64_t>(properties.SizeX) * properties.SizeY;
    if (cells < 1 || properties.SizeX < 1)
        return ResultFileErrorInContent;

    // The frames are read before any image is sized: each holds only as many values as the file
    // has fields, however many frames the parameters announce. A whole block of another length
    // than the detector's cells is a measurement of another detector size.
    std::vector<TInteger1DArray> frameValues;
    std::vector<std::int32_t> monitors;
    // The start is taken by value, so readFrame(next, next) can search from the old position while
    // it stores the new one in the same variable. Frames collect in file order, which becomes the
    // channel order.
    const auto readFrame = [&](qsizetype from, qsizetype& next) {
        TInteger1DArray values;
        if (const TResultCode read = ReadValueBlock(text, from, values, next); read != ResultOK)
            return read;
        if (values.size() != static_cast<std::size_t>(cells))
            return ResultFileWrongDetectorSize;
        frameValues.push_back(std::move(values));
        return ResultOK;
    };
    qsizetype next = *s1;
    const auto frameMarker = text.Line(*s1 + 2);
    const bool ownParameters = frameMarker && IsMarker(*frameMarker, u'F');
    if (!ownParameters && channels == 1) {
        if (const TResultCode read = readFrame(*s1 + 1, next); read != ResultOK)
            return read;
    } else if (!ownParameters) {
        // First a list with the monitor of every frame, then one block per frame.
        if (const TResultCode read = ReadValueBlock(text, *s1 + 1, monitors, next);
            read != ResultOK)
            return read;
        if (monitors.size() != static_cast<std::size_t>(channels))
            return ResultFileErrorInContent;
        for (std::int32_t c = 0; c < channels; ++c)
            if (const TResultCode read = readFrame(next, next); read != ResultOK)
                return read;
    } else {
        // Each frame has a parameter line of its own: its second field is the monitor.
        for (std::int32_t c = 0; c < channels; ++c) {
            // With S at index 100 the first parameter line is 105. After a frame, next stands
            // behind its last value line and the same offset applies from there, so an extra line
            // between frames would shift it.
            const auto parameterLine = text.Line(next + 5);
            if (!parameterLine)
                return ResultFileErrorInContent;
            split.Split(*parameterLine);
            const double monitor = split.NumberOfSubStrings == 3
                                       ? StrToFloatOrUndefined(split.SubStrings[1])
                                       : UndefinedFloat;
            const auto rounded = RoundToInt32(monitor);
            if (IsUndefinedFloat(monitor) || !rounded)
                return ResultFileErrorInContent;
            monitors.push_back(*rounded);
            if (const TResultCode read = readFrame(next + 1, next); read != ResultOK)
                return read;
        }
    }
    // Has to come before the loops below, which write into Channels and ChannelDefs.
    Dimension(detector, channels);
    for (std::size_t c = 0; c < frameValues.size(); ++c)
        if (FillImage(frameValues[c], Channels[c].ChannelDetector) != ResultOK)
            return ResultFileErrorInContent;
    // A single frame without its own parameters has stored no monitor, so this creates the element
    // assigned below; the other layouts already hold one per channel.
    monitors.resize(static_cast<std::size_t>(channels), 0);

    // One channel has the monitor of the measurement.
    if (channels == 1) {
        // Parameter 5 also replaces a monitor that was read from the frame's own parameter line.
        const auto monitor = RoundToInt32(text.Parameter(5));
        if (!monitor || IsUndefinedFloat(text.Parameter(5)))
            return ResultFileErrorInContent;
        monitors[0] = *monitor;
    }

    // The channels.
    for (std::size_t c = 0; c < Channels.size(); ++c) {
        TOneChannel& channel = Channels[c];
        TOneChannelDef& def = ChannelDefs[c];
        if (const TResultCode summed = SumChannel(channel); summed != ResultOK)
            return summed;
        channel.ChannelMoni1 = 0;
        channel.ChannelMoni2 = monitors[c];
        if (channels == 1) {
            const auto number = RoundToInt32(text.Parameter(90));
            if (!number || IsUndefinedFloat(text.Parameter(105)))
                return ResultFileErrorInContent;
            // A counting time of 6000 gives 600; a width of 500 and a start of 1000 give 0.5 and
            // 1, hence a center of 1.25.
            channel.ChannelTime = countingTime / 10.0;
            def.ChannelNumber = *number;
            def.ChannelWidth = width / 1000.0;
            def.ChannelStart = text.Parameter(105) / 1000.0;
        } else {
            // The total time is shared equally, and the width is divided by a thousand more than
            // for one channel. With time 6000, width 50000 and 10 channels, each gets 60 and is
            // 0.05 wide; channel 3 starts at 0.15 and has its center at 0.175.
            channel.ChannelTime = countingTime / 10.0 / channels;
            def.ChannelNumber = static_cast<std::int32_t>(c);
            def.ChannelWidth = width / 1'000'000.0;
            def.ChannelStart = static_cast<double>(c) * def.ChannelWidth;
        }
        def.ChannelCenter = def.ChannelStart + def.ChannelWidth / 2.0;
    }

    // The header items.
    const auto item = [this](TBlock block, TItem key, const QString& value) {
        WriteItem(block, key, value);
    };
    const auto number = [this, &text](TBlock block, TItem key, std::int64_t parameter,
                                      double factor = 1.0) {
        // Tested before the factor is applied, since a scaled UndefinedFloat might no longer be
        // recognized as undefined.
        const double value = text.Parameter(parameter);
        if (!IsUndefinedFloat(value))
            WriteItemNumber(block, key, value * factor);
    };
    const auto chars = [](const QString& line, int first, int count) {
        // Columns count from 1: chars(line, 11, 10) takes columns 11 to 20. A line that ends early
        // yields a shorter or empty text, not a failure.
        return line.mid(first - 1, count);
    };
    item(FileBlock, FileType, FileTypeTable[RawData].Code);
    WriteItemNumber(FileBlock, FileDataSizeX, DataSizeX);
    WriteItemNumber(FileBlock, FileDataSizeY, DataSizeY);
    item(FileBlock, FileFromDate, chars(*dates, 1, 10));
    item(FileBlock, FileFromTime, chars(*dates, 11, 10));
    item(FileBlock, FileToDate, chars(*dates, 21, 10));
    item(FileBlock, FileToTime, chars(*dates, 31, 10));
    // The separator is written even when the proposal columns are blank.
    item(FileBlock, FileTitle,
         CompressSpaces(chars(*information, 11, 32), false) + u" - Proposal: "_s +
             CompressSpaces(chars(*information, 43, 18), false));
    item(FileBlock, FileUser, chars(*information, 1, 10));
    item(SampleBlock, SampleName, chars(*information, 61, 20));
    number(SampleBlock, SamplePosition, 66);
    number(SampleBlock, SampleOmega, 65);
    number(SampleBlock, SamplePhi, 102);
    number(SampleBlock, SampleTemperature, 31);
    number(SampleBlock, SampleTemp1, 29);
    number(SampleBlock, SampleTemp2, 30);
    number(SampleBlock, SampleMagnet, 82);
    number(SampleBlock, SamplePressure, 83);
    number(SampleBlock, SampleFl1Frequency, 106);
    number(SampleBlock, SampleFl1Amplitude, 107);
    number(SampleBlock, SampleFl1Pickup, 108);
    // A threshold turns the reading into a switch: -5 gives 1, while -2 and anything above give 0.
    if (const double flipper = text.Parameter(97); !IsUndefinedFloat(flipper))
        WriteItemNumber(SampleBlock, SampleFl1Setting, flipper < -2.0 ? 1 : 0);
    number(SampleBlock, SampleGen1Frequency, 77);
    number(SampleBlock, SampleGen1Amplitude, 78);
    number(SampleBlock, SampleGen2Frequency, 117);
    number(SampleBlock, SampleGen2Amplitude, 118);
    number(SampleBlock, SampleGen3Frequency, 79);
    number(SampleBlock, SampleGen3Amplitude, 80);
    number(SampleBlock, SampleGen3Phase, 81);
    // The user's choice of parameters; one the file does not have gives no item.
    for (std::size_t k = 0; k < AOptions.IEEE.size(); ++k)
        number(SampleBlock, static_cast<TItem>(SampleIEEE1 + k), AOptions.IEEE[k],
               k == 2 ? 10.0 : 1.0);
    number(SetupBlock, SetupLambda, 53, 0.1);
    number(SetupBlock, SetupLambdaC, 20);
    number(SetupBlock, SetupTilting, 63);
    const auto attenuator = RoundToInt32(text.Parameter(59));
    // The number from parameter 59 is used when parameter 60 is exactly 1. Otherwise the item
    // becomes "0", so unlike those written through number it is not left out.
    item(SetupBlock, SetupAttenuator,
         text.Parameter(60) == 1.0 && attenuator ? QString::number(*attenuator) : u"0"_s);
    number(SetupBlock, SetupCollimation, 58);
    number(SetupBlock, SetupPolarization, 109);
    number(SetupBlock, SetupSD, 19);
    number(SetupBlock, SetupSY, 62);
    // Written as text with up to 15 significant digits, so 4.0 becomes "4".
    if (const double beamstop = text.Parameter(75); !IsUndefinedFloat(beamstop))
        item(SetupBlock, SetupBeamstop, QString::number(beamstop, 'g', 15));
    number(SetupBlock, SetupBeamstopX, 17);
    number(SetupBlock, SetupBeamstopY, 16);
    number(SetupBlock, SetupChp1Speed, 34);
    number(SetupBlock, SetupChp1Phase, 35);
    number(SetupBlock, SetupChp2Speed, 119);
    number(SetupBlock, SetupChp2Phase, 120);
    number(HistoryBlock, HistoryCycles, 7);

    // Set at the very end, so an import that fails on the way does not mark the content as
    // existing.
    TypeOfFile = RawData;
    ImportNameOfFile = AFileName;
    ImportSource = AType;
    VarContentExists = true;
    return ResultOK;
}
