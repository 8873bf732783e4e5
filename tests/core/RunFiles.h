#pragma once

// Small data files of a 6 x 4 detector for the tests of processing runs, written into the work
// directory.

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace RunFiles {

constexpr int SizeX = 6;
constexpr int SizeY = 4;

using TCellValue = std::function<double(int x, int y)>;

// A test in its own work directory, which is also the read directory, with the 6 x 4 detector.
class RunDirTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        GlobalSettings.DataDirectoryRead = TempDir.path();
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
    }
};

inline void Write(const QString& name, const QString& text) {
    QFile file(WorkPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
}

// The raw "%Counts" lines of the counts, one row a line, and their total.
inline QString RawCountLines(const TCellValue& counts, long long& total) {
    QString rows;
    total = 0;
    for (int y = 0; y < SizeY; ++y) {
        QStringList row;
        for (int x = 0; x < SizeX; ++x) {
            const auto value = static_cast<long long>(counts(x, y));
            total += value;
            row << QString::number(value);
        }
        rows += row.join(u',') + u'\n';
    }
    return rows;
}

// The anisotropic "%Counts" and "%Errors" blocks: errors a tenth of the counts; cells for which
// invalid is true carry the invalid error (and their counts, which only the error makes
// invalid).
inline QString AniCountBlocks(const TCellValue& counts,
                              const std::function<bool(int x, int y)>& invalid = {}) {
    QString countLines;
    QString errorLines;
    for (int y = 0; y < SizeY; ++y) {
        for (int x = 0; x < SizeX; ++x) {
            const bool bad = invalid && invalid(x, y);
            countLines += QString::asprintf("%10.3e", counts(x, y));
            errorLines += QString::asprintf("%10.3e", bad ? 9.999e99 : 0.1 * counts(x, y));
        }
        countLines += u'\n';
        errorLines += u'\n';
    }
    return QStringLiteral("%Counts\n") + countLines + QStringLiteral("%Errors\n") + errorLines;
}

// A raw file: counts per cell, "Sum" their total, and the monitor 2 and time counters. Lines in
// extraSample go into "%Sample".
inline void WriteRaw(int run, int extension, const TCellValue& counts, double moni2,
                     const QString& sampleName, const QString& extraSample = QString(),
                     double time = 100.0, const QString& sum = QString()) {
    long long total = 0;
    const QString rows = RawCountLines(counts, total);
    Write(Name(run, extension).FullName,
          QStringLiteral("%File\nType=SANSDRaw\nDataSizeX=6\nDataSizeY=4\n"
                         "FromDate=0%1-Jan-2026\nFromTime=10:00:0%1\nToDate=0%1-Jan-2026\n"
                         "ToTime=11:00:0%1\n%Sample\nSampleName=%2\n%3%Counter\nSum=%4\nTime=%5\n"
                         "Moni2=%6\n%Counts\n")
                  .arg(run % 10)
                  .arg(sampleName, extraSample, sum.isEmpty() ? QString::number(total) : sum)
                  .arg(time)
                  .arg(moni2) +
              rows);
}

// An anisotropic file.
inline void WriteAni(int run, int extension, const TCellValue& counts, const QString& sampleName,
                     const std::function<bool(int x, int y)>& invalid = {}) {
    Write(Name(run, extension).FullName,
          QStringLiteral("%File\nType=SANSDAni\nDataSizeX=6\nDataSizeY=4\n%Sample\nSampleName=%1\n"
                         "%History\nTotalTime=600\n")
                  .arg(sampleName) +
              AniCountBlocks(counts, invalid));
}

} // namespace RunFiles
