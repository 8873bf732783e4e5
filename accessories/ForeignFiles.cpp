/*
 * Lists the files that can be offered for an import of a given kind. The regular files of the work
 * and read directories are gathered, and each name has to match the wildcard pattern of the kind
 * and then pass a check of its length and digits. Only names are examined; no file is opened.
 */
#include "accessories/ForeignFiles.h"

#include "datafiles/CommonDefs.h"
#include "toolbox/MyStrings.h"
#include "toolbox/MySystem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The conversion reports failure through UndefinedInteger, so a text that spelled that very value
// would also count as no integer.
bool IsInteger(const QString& text) {
    return StrToIntOrUndefined(text) != UndefinedInteger;
}

QStringList RegularFiles(const QString& directory) {
    QStringList names;
    // An empty path would make QDir list the current directory, so an unset directory setting has
    // to end here.
    if (directory.isEmpty())
        return names;
    const QDir folder(directory);
    // The System filter also lets through entries such as pipes and devices on Unix; isFile drops
    // them.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.isFile())
            names.append(entry.fileName());
    return names;
}

} // namespace

QString ForeignFilePattern(TFileType kind) {
    const TFileTypeRecord& record = FileTypeTable[static_cast<std::size_t>(kind)];
    return record.Prefix + record.Extension;
}

bool MatchesForeignFilePattern(const QString& name, const QString& pattern) {
    QString mask = pattern;
    if (mask.endsWith(u'.')) {
        // "*." is Windows' way of asking for names without an extension.
        if (name.contains(u'.'))
            return false;
        // The final dot is removed once the name is known to have none: "*." becomes "*", which
        // accepts "123456", while "123456.gz" was already turned away.
        mask.chop(1);
    }
    // Names hold no folder, so the path rules of the conversion never apply.
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(mask),
                                        QRegularExpression::CaseInsensitiveOption);
    // The converted wildcard is anchored at both ends, so the whole name has to match, not just a
    // part of it.
    return expression.match(name).hasMatch();
}

bool ForeignFileNameAccepted(const QString& name, TFileType kind) {
    const QString base = FileNameWithoutExt(name);
    switch (kind) {
    case ListmodeWTLMesydaq1:
    case ListmodeWTLMesydaq2:
        // "M1234567" passes: 8 characters, and the 7 from index 1 on are an integer.
        return base.size() == 8 && IsInteger(base.mid(1, 7));
    case AniWTLDrim:
        return base.size() == 9 && IsInteger(base.left(5));
    case AniILLD11:
    case AniILLD22z:
    case AniILLD22gz:
    case ListmodeILLD22:
        return base.size() == 6 && IsInteger(base);
    case RawILLZ01:
    case AniILLZee:
        return true;
    case AniLLBPaxe:
    case AniLLBPaxy:
        // "XY1234" passes: 6 characters, and the 4 from index 2 on are an integer.
        return base.size() == 6 && IsInteger(base.mid(2, 4));
    default:
        return false;
    }
}

QStringList ForeignFileCandidates(const QStringList& workNames, const QStringList& readNames,
                                  TFileType kind) {
    const QString pattern = ForeignFilePattern(kind);
    QStringList candidates;
    for (const QStringList* names : {&workNames, &readNames})
        for (const QString& name : *names)
            if (MatchesForeignFilePattern(name, pattern) && ForeignFileNameAccepted(name, kind) &&
                !candidates.contains(name))
                candidates.append(name);
    // The sort is stable, so names that differ only in letter case keep their order, those of the
    // work directory first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return candidates;
}

QStringList ListForeignFileCandidates(TFileType kind) {
    return ForeignFileCandidates(RegularFiles(GlobalSettings.DataDirectoryWork),
                                 RegularFiles(GlobalSettings.DataDirectoryRead), kind);
}
