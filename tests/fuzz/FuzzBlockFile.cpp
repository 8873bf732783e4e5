// The block-file reader and the checks of every kind of block file, and the initialization
// file, on any bytes. The settings the initialization file changes are put back afterwards.

#include "FuzzSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"

// Results are ignored on purpose: a run fails only by a crash or a sanitizer report, and any input
// may be refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    const QString path = WriteFuzzFile(QStringLiteral("block"), data, size);
    for (const TReadMode mode : {ReadFast, ReadFull}) {
        TBlockFile file;
        if (file.LoadFromFile(path, FileLocationFullPath, mode) != ResultOK)
            continue;
        // The loops over kinds and items count through the enumerations as integers, so they
        // depend on the order of the enumerators.
        for (int kind = Data; kind <= MainInitialization; ++kind)
            std::ignore = file.Check(static_cast<TFileType>(kind));
        TBufferSubBlocks subBlocks;
        for (const TBlock block : {CommandBlock, PresetBlock, MaskBlock})
            if (TBlockFile::SplitIntoSubBlocks(file.Buffer[block], subBlocks) == ResultOK)
                for (const QStringList& subBlock : subBlocks)
                    for (int item = SubDataType; item <= SubPoints; ++item)
                        std::ignore =
                            TBlockFile::ReadSubItemFloat(subBlock, static_cast<TSubItem>(item));
        for (int item = 0; item < NoItem; ++item) {
            const auto key = static_cast<TItem>(item);
            // Items that belong to no block are looked up in FileBlock, so that the reader gets a
            // real block for every key.
            std::ignore = file.ReadItemInteger(
                BlockOfItem(key) == NoBlock ? FileBlock : BlockOfItem(key), key);
        }
    }
    // Copied before the initialization file is read, as even a refused file may have changed some
    // settings. Without putting them back, a result would depend on the inputs before it.
    const TSetGlb settings = GlobalSettings;
    const auto detectors = DetectorTable;
    TInitializationFile initialization;
    QString badItems;
    std::ignore = initialization.LoadFromFile(path, badItems);
    GlobalSettings = settings;
    DetectorTable = detectors;
    return 0;
}
