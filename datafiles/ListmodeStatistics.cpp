/*
 * Turns the time-difference statistics held by a data file object into a text report and saves it.
 * LMStatisticsReportLines only formats: it reads the finished statistics and histograms and
 * returns lines, so the import must have filled them before. The longer
 * SaveLMStatisticsResultsToFile makes the file name, opens the file, writes those lines, closes it
 * and logs the outcome; the shorter one calls it with options taken from the global settings.
 */
#include "datafiles/ListmodeStatistics.h"

#include "datafiles/ListmodeDecoding.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "toolbox/MyFiles.h"
#include "toolbox/MyFormat.h"

using namespace Qt::StringLiterals;

namespace {

// "%4s,%12s,%12s,%12s,%12s,%12s,%17s"
QString StatisticsRow(const std::array<QString, 7>& cells) {
    // The widths add up to 81 characters, and six commas make a row of 87. The heads and the
    // values go through the same widths, which keeps the columns aligned. rightJustified pads but
    // does not cut here, so a cell longer than its width stays whole and moves the rest of its row
    // to the right.
    static constexpr std::array<int, 7> widths = {4, 12, 12, 12, 12, 12, 17};
    QString row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += u',';
        row += cells[i].rightJustified(widths[i]);
    }
    return row;
}

// The statistics are in seconds: milliseconds and hertz in the report.
QString StatisticsValues(const QString& label, const TStatisticsX& statistic) {
    // The frequency is the reciprocal of the mean while that is still in seconds: a mean of 0.002
    // gives 2 ms and 500 Hz. A mean of exactly 0 is reported as 0 Hz instead of being divided by.
    return StatisticsRow(
        {label, QString::number(statistic.Number),
         FormatFloat("0.0000000", statistic.MeanX * 1000.0),
         FormatFloat("0.0000000", statistic.StandardDeviationX * 1000.0),
         FormatFloat("0.0000", statistic.MinimumX * 1000.0),
         FormatFloat("0.0000", statistic.MaximumX * 1000.0),
         FormatFloat("0.000000", statistic.MeanX == 0.0 ? 0.0 : 1.0 / statistic.MeanX)});
}

// The row number as "%3d,   ", then every bin followed by ",".
QString HistogramRow(std::size_t row, const TInteger1DArray& histogram) {
    QString line = FormatInteger(static_cast<std::int64_t>(row), 3) + u",   "_s;
    for (const std::int32_t count : histogram) {
        AppendInteger(line, count);
        line += u',';
    }
    return line;
}

} // namespace

QStringList LMStatisticsReportLines(const TDataFile& AFile, const TListmodeOptions& AOptions) {
    const TStatisticsVariables& modules = AFile.StatisticsDetectorModules;
    const TStatisticsVariables& tubes = AFile.StatisticsDetectorTubes;
    const TStatisticsVariables& counters = AFile.StatisticsCounters;
    // The second Mesydaq source numbers its modules the other way round.
    const bool reversed = AFile.ImportSource == ListmodeWTLMesydaq2;
    // Maps a printed row to the index where its module is stored. With 8 modules in reversed
    // order, row 0 takes index 7 and row 7 takes index 0. The row must be below modules.size(),
    // because the unsigned subtraction would otherwise wrap round to a huge index.
    const auto moduleOfRow = [&](std::size_t row) {
        return reversed ? modules.size() - 1 - row : row;
    };
    const std::array<QString, 7> heads = {u"Mod"_s,           u"Number"_s,   u"Mean [ms]"_s,
                                          u"StdDev [ms]"_s,   u"Min [ms]"_s, u"Max [ms]"_s,
                                          u"Frequency [Hz]"_s};
    std::array<QString, 7> tubeHeads = heads;
    tubeHeads[0] = u"Tube"_s;

    QStringList lines;
    // The histogram limits are printed from AOptions, while the bins further down come from AFile.
    // Nothing here compares the two, so the caller has to pass the options the histograms were
    // built with.
    lines << u"Measurement time = "_s + FormatItemValue(CounterTime, AFile.TimeTotal) + u" s"_s
          << u"Histogram minimum = "_s + QString::number(AOptions.StatisticsHistogramMinimum) +
                 u" Ticks"_s
          << u"Histogram maximum = "_s + QString::number(AOptions.StatisticsHistogramMaximum) +
                 u" Ticks"_s
          << u"Histogram stepwidth = "_s + QString::number(AOptions.StatisticsHistogramStepwidth) +
                 u" Ticks"_s
          << QString();
    lines << u"Statistics of time differences between 2 successive events on the same detector "
             u"module:"_s
          << StatisticsRow(heads);
    // The label is the row number, not the storage index, so in reversed order DET0 shows the last
    // stored module. A module without a result gets no line, and the numbers of the others do not
    // close up.
    for (std::size_t row = 0; row < modules.size(); ++row)
        if (const TStatisticsX& statistic = modules.Statistics[moduleOfRow(row)];
            statistic.ResultExists)
            lines << StatisticsValues(u"DET"_s + QString::number(row), statistic);
    lines << QString()
          << u"Statistics of time differences between 2 successive events on the same detector "
             u"tube:"_s
          << StatisticsRow(tubeHeads);
    // Tubes are printed in storage order, even when the modules are reversed.
    for (std::size_t tube = 0; tube < tubes.size(); ++tube)
        if (tubes.Statistics[tube].ResultExists)
            lines << StatisticsValues(QString::number(tube), tubes.Statistics[tube]);

    // Writes one histogram section. The title and head appear even if no row follows; byModule
    // applies the same row mapping as the module table, so a module has the same number in both
    // places.
    const auto histograms = [&](const QString& what, const QString& head,
                                const TStatisticsVariables& stats, bool byModule) {
        lines << QString()
              << u"Histogram of time differences between 2 successive events on the same "_s +
                     what + u':'
              << head + u",     Number of time differences per time interval"_s;
        for (std::size_t row = 0; row < stats.Histograms.size(); ++row) {
            // The loop counts the histograms but moduleOfRow counts with modules.size(), so for
            // modules the two sizes have to agree.
            const TInteger1DArray& histogram = stats.Histograms[byModule ? moduleOfRow(row) : row];
            if (!histogram.empty())
                lines << HistogramRow(row, histogram);
        }
    };
    histograms(u"detector module"_s, u"Mod"_s, modules, true);
    histograms(u"detector tube"_s, u"Tube"_s, tubes, false);
    histograms(u"counter"_s, u"Counter"_s, counters, false);
    return lines;
}

TResultCode TDataFile::SaveLMStatisticsResultsToFile(std::int32_t ADestRun,
                                                     std::int32_t ADestExtension,
                                                     TExecutionLog& ALogTextMemoFrame) {
    return SaveLMStatisticsResultsToFile(ADestRun, ADestExtension, ALogTextMemoFrame,
                                         ListmodeOptionsFromSettings(GlobalSettings));
}

TResultCode TDataFile::SaveLMStatisticsResultsToFile(std::int32_t ADestRun,
                                                     std::int32_t ADestExtension,
                                                     TExecutionLog& ALogTextMemoFrame,
                                                     const TListmodeOptions& AOptions) {
    QString name;
    TResultCode result = MakeStatisticsFileName(ADestRun, ADestExtension, name);
    if (result == ResultOK) {
        TTextFile file;
        result = OpenTextFileForWrite(file, WorkPath(name));
        if (result == ResultOK) {
            TResultCode written = ResultOK;
            // The list is built once, when the loop starts. Writing stops at the first line that
            // fails, and the file is closed in either case, with the result of the writing handed
            // to CloseWrittenFile.
            for (const QString& line : LMStatisticsReportLines(*this, AOptions)) {
                written = file.WriteLine(line);
                if (written != ResultOK)
                    break;
            }
            result = CloseWrittenFile(file, written);
        }
    }
    // A failure in naming, opening, writing or closing ends up here, so it is logged once and its
    // code goes back to the caller.
    if (result != ResultOK) {
        ALogTextMemoFrame.AddScreenAndMessageLine(
            ResultCodeMessage(result, GlobalSettings.Language, name));
        return result;
    }
    // Below the data files of the set: indented by the width of their read text.
    TDataFileName dataFile;
    std::ignore = MakeDataFileName(ADestRun, ADestExtension, dataFile); // valid: the name above was
    const QString readText = FormatText(BlockFileReadText, {dataFile.FullName});
    // Only the length of the read text matters: if it has 30 characters, the written text starts
    // after 30 spaces.
    ALogTextMemoFrame.AddScreenLine(QString(readText.size(), u' ') +
                                    FormatText(BlockFileWrittenText, {name}));
    return ResultOK;
}
