#pragma once

// Data files of a polarisation measurement on the 6 x 4 detector: the header items that sort a
// file into its group (flipper, analyzer, beam stop) and the times of the measurement.

#include "RunFiles.h"

namespace RunFiles {

struct TPolarisFile {
    int Run = 1;
    int Extension = 1;
    TCellValue Counts = [](int, int) { return 1.0; };
    QString From = QStringLiteral("10:00:00");
    QString To = QStringLiteral("10:10:00");
    QString Flipper = QStringLiteral("1");    // "Fl1Setting"; empty: none
    QString Analyzer = QStringLiteral("1");   // "IEEE1"; empty: none
    QString BeamstopY = QStringLiteral("50"); // empty: none
    QString SampleName = QStringLiteral("sample");
    QString ExtraSample = {}; // further "%Sample" lines
    double Moni2 = 10.0;
    bool Reduced = false;                           // anisotropic instead of raw
    std::function<bool(int x, int y)> Invalid = {}; // reduced files only
};

inline QString ItemLine(const QString& key, const QString& value) {
    return value.isEmpty() ? QString() : key + u'=' + value + u'\n';
}

inline void WritePolaris(const TPolarisFile& f) {
    QString text =
        QStringLiteral("%File\nType=") +
        (f.Reduced ? QStringLiteral("SANSDAni") : QStringLiteral("SANSDRaw")) +
        QStringLiteral("\nDataSizeX=6\nDataSizeY=4\nFromDate=01-Jan-2026\n") +
        ItemLine(QStringLiteral("FromTime"), f.From) + QStringLiteral("ToDate=01-Jan-2026\n") +
        ItemLine(QStringLiteral("ToTime"), f.To) + QStringLiteral("%Sample\nSampleName=") +
        f.SampleName + u'\n' + ItemLine(QStringLiteral("Fl1Setting"), f.Flipper) +
        ItemLine(QStringLiteral("IEEE1"), f.Analyzer) + f.ExtraSample + QStringLiteral("%Setup\n") +
        ItemLine(QStringLiteral("BeamstopY"), f.BeamstopY);
    if (f.Reduced) {
        text += QStringLiteral("%History\nTotalTime=600\n") + AniCountBlocks(f.Counts, f.Invalid);
    } else {
        long long total = 0;
        const QString rows = RawCountLines(f.Counts, total);
        text += QStringLiteral("%Counter\nSum=%1\nTime=100\nMoni2=%2\n%Counts\n")
                    .arg(total)
                    .arg(f.Moni2) +
                rows;
    }
    Write(Name(f.Run, f.Extension).FullName, text);
}

} // namespace RunFiles
