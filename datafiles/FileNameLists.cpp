/*
 * Searches and filters lists of data-file names: an entry by its typed or whole text, records by
 * line number or shown short name, and a summary of extensions and full names. The functions keep
 * no state and do not call each other. Those that pick records copy them into a new list, so the
 * caller's lists stay as they are.
 */
#include "datafiles/FileNameLists.h"

#include "datafiles/Common.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

const std::array<QString, 4> OnOffStateNames = {u"On / On"_s, u"On / Off"_s, u"Off / On"_s,
                                                u"Off / Off"_s};

qsizetype GotoEntryIndex(const QStringList& entries, QStringView typed) {
    // An entry that agrees with the typed text in its first k characters beats every entry that
    // agrees in fewer; among equals the first in the list wins, so typing the leading digits
    // of a run lands on the run's first extension.
    qsizetype target = 0;
    qsizetype longest = 0;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QStringView entry = entries[index];
        const qsizetype limit = std::min(entry.size(), typed.size());
        qsizetype common = 0;
        while (common < limit && entry[common] == typed[common])
            ++common;
        // Only a strictly longer match replaces the target. With the entries D10, D20 and D21 and
        // D2 typed, D20 sets longest to 2 and D21, equal at 2, does not displace it.
        if (common > longest) {
            longest = common;
            target = index;
        }
    }
    return target;
}

qsizetype IndexOfEntryText(const QStringList& entries, QStringView text) {
    for (qsizetype index = 0; index < entries.size(); ++index)
        if (text.compare(entries[index], Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

TDataFileNames EntriesOfLines(const TDataFileNames& names, const QList<qsizetype>& lines) {
    TDataFileNames chosen;
    // A line listed twice gives its record twice. The sign is tested before the cast, which would
    // turn a negative line into a huge index.
    for (const qsizetype line : lines)
        if (line >= 0 && static_cast<std::size_t>(line) < names.size())
            chosen.push_back(names[static_cast<std::size_t>(line)]);
    return chosen;
}

TDataFileNames EntriesShownIn(const TDataFileNames& names, const QStringList& shown) {
    // Both sides are case-folded, so one hash lookup per record replaces a comparison with every
    // shown text.
    QSet<QString> folded;
    folded.reserve(shown.size());
    for (const QString& text : shown)
        folded.insert(text.toCaseFolded());
    TDataFileNames kept;
    for (const TDataFileName& name : names)
        if (folded.contains(name.ShortName.toCaseFolded()))
            kept.push_back(name);
    return kept;
}

std::int32_t MaxExtensionOf(const TDataFileNames& names) {
    if (names.empty())
        return 0;
    std::int32_t minRun = 0, maxRun = 0, minExtension = 0, maxExtension = 0;
    GetRunExtensionRange(names, minRun, maxRun, minExtension, maxExtension);
    return maxExtension;
}

QSet<QString> FullNamesOf(const TDataFileNames& names) {
    QSet<QString> fullNames;
    for (const TDataFileName& name : names)
        fullNames.insert(name.FullName);
    return fullNames;
}
