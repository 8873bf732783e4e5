#include "datafiles/Common.h"

#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "toolbox/MyStrings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString DecompressorProgram = u"gunzip"_s;

// The decimal value of a run of digits, or no value when any character is no digit.
std::optional<std::int32_t> DigitsValue(QStringView digits) {
    std::int32_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool FullNameLess(const TDataFileName& a, const TDataFileName& b) {
    return a.FullName.compare(b.FullName, Qt::CaseInsensitive) < 0;
}

bool FullNameEqual(const TDataFileName& a, const TDataFileName& b) {
    return a.FullName.compare(b.FullName, Qt::CaseInsensitive) == 0;
}

// Sorted by name, each name once.
void SortUnique(TDataFileNames& names) {
    std::stable_sort(names.begin(), names.end(), FullNameLess);
    names.erase(std::unique(names.begin(), names.end(), FullNameEqual), names.end());
}

} // namespace

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

TResultCode SplitDataFileName(const QString& text, TDataFileName& name) {
    if (text.size() != 12 || text[0] != u'D' || text[8] != u'.')
        return ResultNotOK;
    const std::optional<std::int32_t> run = DigitsValue(QStringView(text).sliced(1, 7));
    const std::optional<std::int32_t> extension = DigitsValue(QStringView(text).sliced(9, 3));
    // Only names that MakeDataFileName can produce: it rebuilds exactly this text.
    if (!run || !extension || MakeDataFileName(*run, *extension, name) != ResultOK) {
        name = {};
        return ResultNotOK;
    }
    return ResultOK;
}

TResultCode SplitExternalFileName(const QString& name, TFileType fileType, std::int32_t& run,
                                  std::int32_t& extension) {
    // Characters counted from 1; an extension of length 0 means the fixed extension 1.
    struct TPositions {
        qsizetype RunFirst, RunLength, ExtensionFirst, ExtensionLength;
    };
    TPositions positions{0, 0, 0, 0};
    switch (fileType) {
    case ListmodeWTLMesydaq1:
    case ListmodeWTLMesydaq2:
        positions = {2, 7, 0, 0};
        break;
    case AniWTLDrim:
        positions = {1, 5, 0, 0};
        break;
    case AniILLD11:
    case AniILLD22z:
    case AniILLD22gz:
    case ListmodeILLD22:
        positions = {1, 6, 0, 0};
        break;
    case RawILLZ01:
    case AniILLZee:
        positions = {2, 5, 9, 2};
        break;
    case AniLLBPaxe:
    case AniLLBPaxy:
        positions = {3, 4, 0, 0};
        break;
    default:
        break;
    }
    run = positions.RunLength == 0
              ? UndefinedInteger
              : StrToIntOrUndefined(name.mid(positions.RunFirst - 1, positions.RunLength));
    extension = positions.ExtensionLength == 0
                    ? 1
                    : StrToIntOrUndefined(
                          name.mid(positions.ExtensionFirst - 1, positions.ExtensionLength));
    if (IsUndefinedInteger(run) || IsUndefinedInteger(extension)) {
        run = UndefinedInteger;
        extension = UndefinedInteger;
        return ResultCantCreateFileName;
    }
    return ResultOK;
}

TResultCode FindFreeExtension(std::int32_t run, std::int32_t extension, TDataFileName& name) {
    bool changed = false;
    for (;;) {
        if (MakeDataFileName(run, extension, name) != ResultOK)
            return ResultNoMore;
        const QFileInfo existing(WorkPath(name.FullName));
        // A dangling link is taken too: writing through it would create its target.
        if (!existing.exists() && !existing.isSymLink())
            return changed ? ResultIncremented : ResultConfirmed;
        ++extension;
        changed = true;
    }
}

void GetRunExtensionRange(const TDataFileNames& fileNames, std::int32_t& minRun,
                          std::int32_t& maxRun, std::int32_t& minExtension,
                          std::int32_t& maxExtension) {
    minRun = MaximumRun;
    maxRun = 1;
    minExtension = MaximumExtension;
    maxExtension = 1;
    for (const TDataFileName& name : fileNames) {
        minRun = std::min(minRun, name.Run);
        maxRun = std::max(maxRun, name.Run);
        minExtension = std::min(minExtension, name.Extension);
        maxExtension = std::max(maxExtension, name.Extension);
    }
}

void ScanDataDirectories(TDataFileNames& fileNames) {
    fileNames.clear();
    const auto scan = [&fileNames](const QString& directory, QString (*path)(const QString&)) {
        QStringList entries;
        ListFiles(entries, directory, u"D*.*"_s);
        for (const QString& entry : entries) {
            TDataFileName name;
            if (SplitDataFileName(entry, name) == ResultOK && QFileInfo(path(entry)).isFile())
                fileNames.push_back(name);
        }
    };
    scan(GlobalSettings.DataDirectoryWork, WorkPath);
    scan(GlobalSettings.DataDirectoryRead, ReadPath);
    SortUnique(fileNames);
}

bool MergeDataFileNames(const TDataFileNames& added, TDataFileNames& list,
                        QStringList& shortNames) {
    if (added.empty())
        return false;
    TDataFileNames merged;
    merged.reserve(list.size() + added.size());
    for (const TDataFileNames* names : {&std::as_const(list), &added})
        for (const TDataFileName& entry : *names) {
            TDataFileName name;
            if (SplitDataFileName(entry.FullName, name) == ResultOK)
                merged.push_back(name);
        }
    SortUnique(merged);
    list = std::move(merged);
    shortNames.clear();
    for (const TDataFileName& name : list)
        shortNames.append(name.ShortName);
    return true;
}

TResultCode ReadBlocksFromFile(const QString& path, TReadMode readMode) {
    BlockLineLists.Clear();
    return ReadTextFileByLocation(path, FileLocationFullPath, [readMode](TTextFile& file) {
        const TResultCode read = ReadBlockLines(file, readMode, BlockLineLists);
        return read == ResultOK ? ResultOK : ResultNotOK;
    });
}

TResultCode ReadForeignTextFile(const QString& fileName, bool keepComment) {
    // The lists are emptied only once the file is open.
    return ReadTextFileByLocation(fileName, FileLocationWorkRead, [keepComment](TTextFile& file) {
        BlockLineLists.Clear();
        const TResultCode read = ReadASCIILines(file, keepComment, BlockLineLists[ExternalBlock]);
        return read == ResultOK ? ResultOK : ResultNotOK;
    });
}

bool CheckToolProgram(TFileType fileType, QString& errorText) {
    errorText.clear();
    if (fileType != AniILLD22z && fileType != AniILLD22gz && fileType != ListmodeILLD22)
        return true;
    if (!QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        return true;
    errorText = FormatText(CommonTexts.ToolProgramNotFound, {DecompressorProgram});
    return false;
}
