#pragma once

// Which files of a foreign kind the work and read directories offer for an import: their names
// matched against the kind's pattern as Windows matches it, then checked by the rule of the kind
// for the run number inside the name.

#include "datafiles/BlockFile.h"

#include <QString>
#include <QStringList>

// The kind's pattern, prefix and extension joined: "*DRIM.out", "Z*.Z*", "*." (no extension).
QString ForeignFilePattern(TFileType kind);

// True when the name matches the pattern: "*" any text, "?" one character, letter case ignored;
// a pattern ending in "*." matches only names without an extension.
bool MatchesForeignFilePattern(const QString& name, const QString& pattern);

// True when the name without its extension has the shape the kind's run number is read from:
// listmode files of the two Mesydaq sources 8 characters, the last 7 an integer; DRIM files 9
// characters, the first 5 an integer; ILL numors 6 characters, all an integer; LLB files 6
// characters, the last 4 an integer; ILL "Z" files any name. Other kinds: false.
bool ForeignFileNameAccepted(const QString& name, TFileType kind);

// The names of the two directory listings that match the kind's pattern and pass its rule, in
// one list sorted without regard to letter case; a name both listings hold once. Names that
// differ only in letter case are different files on a case-sensitive file system: each is
// offered.
QStringList ForeignFileCandidates(const QStringList& workNames, const QStringList& readNames,
                                  TFileType kind);

// The candidates of the work directory and the read directory of the settings: regular files
// only.
QStringList ListForeignFileCandidates(TFileType kind);
