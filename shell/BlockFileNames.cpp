/*
 * Lists, loads, checks and previews the block files behind the load and save dialog, with free
 * functions that keep no state between calls. BlockFileNamesInDirectory gives names without
 * extension, and BlockFileNameListed looks a typed name up in such a list. LoadBlockFileOfTypes
 * takes a full file name and fills the file object that BlockFilePreview can then describe.
 */
#include "shell/BlockFileNames.h"

#include "toolbox/MyFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

TBlockFileKind BlockFileKindOf(TFileType type) {
    if (type == AniMask || type == IsoMask)
        return MaskKind;
    // The range test rests on the declaration order of TFileType: a type inserted between
    // SearchPreset and GroupPreset counts as a preset here.
    if (type >= SearchPreset && type <= GroupPreset)
        return PresetKind;
    return CommandKind;
}

QStringList BlockFileNamesInDirectory(const QString& directory, const QString& extension) {
    QStringList names;
    if (extension.isEmpty())
        return names;
    QStringList entries;
    ListFiles(entries, directory, u'*' + extension);
    // The length test drops a file named exactly like the extension, whose name would be empty:
    // with ".sps", "a.sps" gives "a" and ".sps" gives nothing.
    for (const QString& fileName : entries)
        if (fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseSensitive) &&
            QFileInfo(QDir(directory).filePath(fileName)).isFile())
            names << fileName.first(fileName.size() - extension.size());
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

bool BlockFileNameListed(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseSensitive);
}

TResultCode LoadBlockFileOfTypes(TBlockFile& file, const QString& fileName,
                                 std::span<const TFileType> types) {
    TResultCode result = file.TBlockFile::LoadFromFile(fileName, FileLocationWork, ReadFull);
    if (result != ResultOK)
        return result;
    // This value stands when types is empty, so a file checked against no kind is not reported as
    // loaded.
    result = ResultNotOK;
    for (const TFileType type : types) {
        result = file.Check(type);
        if (result == ResultOK)
            break;
    }
    return result;
}

QString BlockFilePreview(const TBlockFile& file, const QString& commentPattern,
                         const QString& noCommentPattern) {
    const QString date = file.ReadItem(FileBlock, FileDate);
    const QString time = file.ReadItem(FileBlock, FileTime);
    const QString comment = file.ReadItem(CommentBlock, CommentComment);
    if (comment == ItemNotFound)
        return FormatText(noCommentPattern, {date, time});
    return FormatText(commentPattern, {date, time, comment});
}
