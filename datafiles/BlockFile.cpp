#include "datafiles/BlockFile.h"

#include <QFileInfo>

TResultCode TInitializationFile::LoadFromFile(const QString& fileName, QString& badItems) {
    badItems.clear();
    if (!QFileInfo(fileName).isFile())
        return ResultFileNotFound;
    return ResultFileNotInitialization;
}
