#pragma once

// Block files: the program's own line-oriented file format.

#include "toolbox/MySystem.h"

#include <QString>

// The initialization file named on the command line: language, location, detector and work
// directory.
class TInitializationFile {
public:
    // Applies the file's items to the settings. badItems receives the names of the items that
    // could not be used.
    TResultCode LoadFromFile(const QString& fileName, QString& badItems);
};
