#pragma once

// What the load and save dialog of mask, command and preset files computes, without its window:
// the files of a kind in the work directory, the names a user may save under, the loading and
// checking of a chosen file against the kinds its caller accepts, and the preview of a file.

#include "datafiles/BlockFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

// The word the dialog's title names a kind by.
enum TBlockFileKind : std::uint8_t { MaskKind, CommandKind, PresetKind };
TBlockFileKind BlockFileKindOf(TFileType type);

// The names, without the extension, of the regular files of the directory whose names end in
// the extension, letter case significant: the dialog appends the extension as given, and the
// file system tells "a.SPS" from "a.sps". Sorted, letter case ignored.
QStringList BlockFileNamesInDirectory(const QString& directory, const QString& extension);

// A name is saved under exactly as typed, so it exists only when it is listed with the same
// letter case.
bool BlockFileNameListed(const QStringList& names, const QString& name);

// Reads the file (name with extension) from the work directory and checks it against the kinds
// in order until one fits. The read failure, or the check's result for the last kind; on success
// the file's TypeOfFile is the kind that fitted.
TResultCode LoadBlockFileOfTypes(TBlockFile& file, const QString& fileName,
                                 std::span<const TFileType> types);

// The preview of a loaded file: its date and time of creation, and its comment when it has one
// (the last comment line). The patterns hold "%s %s" for date and time, the first also "%s" for
// the comment.
QString BlockFilePreview(const TBlockFile& file, const QString& commentPattern,
                         const QString& noCommentPattern);
