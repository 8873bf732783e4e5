#pragma once

// What the lists of data-file names in the windows need beyond merging: finding an entry by
// its text, picking the records of chosen lines, and the names of the polarisation lists.

#include "datafiles/BlockFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

// The four spin states of a polarisation measurement (flipper / analyzer) in channel order;
// the same in every language.
extern const std::array<QString, 4> OnOffStateNames;

// Where typing the leading characters of an entry leads: the first entry, in list order, that
// shares the longest leading part with the typed text. 0 when the typed text is empty or no
// entry shares even its first character (also for an empty list).
qsizetype GotoEntryIndex(const QStringList& entries, QStringView typed);

// The index of the entry with this text, letter case ignored; -1 when there is none.
qsizetype IndexOfEntryText(const QStringList& entries, QStringView text);

// The records of the given lines, in the order given. A line without a record (past the end of
// the records, as the lines of foreign files are) contributes nothing.
TDataFileNames EntriesOfLines(const TDataFileNames& names, const QList<qsizetype>& lines);

// The records whose short name is one of the shown texts (letter case ignored), in their order.
TDataFileNames EntriesShownIn(const TDataFileNames& names, const QStringList& shown);

// The full names of the records, each once.
QSet<QString> FullNamesOf(const TDataFileNames& names);

// The largest extension of the records; 0 for none.
std::int32_t MaxExtensionOf(const TDataFileNames& names);
