/*
 * Shared ground of the fuzz harnesses: it fills the program's global tables once per process and
 * puts each input into a file of a scratch directory. InitializeFuzzing makes that directory both
 * the work and the read directory, so a harness can load by bare name what WriteFuzzFile wrote.
 */
#include "FuzzSupport.h"

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "toolbox/MySystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

QTemporaryDir& ScratchDirectory() {
    // In memory where the system offers it: the harnesses write a file per input.
    static QTemporaryDir directory(QDir("/dev/shm").exists()
                                       ? QStringLiteral("/dev/shm/tolvane-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/tolvane-fuzz-XXXXXX"));
    // Being static, the directory lasts for the whole process and is removed at its normal end.
    return directory;
}

} // namespace

void InitializeFuzzing() {
    // The initializer of a static local runs once, so later inputs skip this work.
    static const bool initialized = [] {
        InitializeNumberFormat();
        FillLocationTable();
        FillDetectorTable();
        UpdateCommonTexts();
        GlobalSettings.DataDirectoryWork = ScratchDirectory().path();
        GlobalSettings.DataDirectoryRead = ScratchDirectory().path();
        return true;
    }();
    (void)initialized;
}

QString WriteFuzzFile(const QString& name, const std::uint8_t* data, std::size_t size) {
    const QString path = ScratchDirectory().filePath(name);
    QFile file(path);
    // Truncate keeps the tail of a longer earlier input out of a shorter one under the same name.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}
