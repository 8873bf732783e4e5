// The readers of data-file contents on any bytes: raw and anisotropic files of a 6 x 4
// detector with their counts, isotropic curves, and the counts parsers on the lines.

#include "FuzzSupport.h"
#include "datafiles/DataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitializeFuzzing();
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    WriteFuzzFile(QStringLiteral("D0000001.001"), data, size);
    TDataFileName name;
    std::ignore = MakeDataFileName(1, 1, name);
    TBlockFileHeader header;
    TAniPoints points;
    for (const TNormalizer normalizer : {NormalizerMoni1, NormalizerTime, NoNormalizer})
        std::ignore = LoadDataFileContent(name, header, points, normalizer);
    TIsoPoints curve;
    std::ignore = LoadIsotropicDataFile(name, header, curve);

    const QStringList lines = QString::fromLatin1(FuzzBytes(data, size)).split(u'\n');
    TFloat2DArray counts;
    TFloat2DArray errors;
    TBoolean2DArray invalid;
    std::ignore = ParseCountsFree(lines, counts, errors, invalid);
    std::ignore = ParseCountsFixed(lines, counts, invalid, CountsBlock);
    std::ignore = ParseCountsFixed(lines, errors, invalid, ErrorsBlock);
    return 0;
}
