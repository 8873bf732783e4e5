#pragma once

// Export of data files into the text formats of other programs: ASCII matrices of raw and
// anisotropic data, and X-Y-E, EasyPlot, PDH and PeakFit files of isotropic curves. (ILL "Z"
// files: ILLZFiles.h.) The writers make the lines of the output file from the source as
// loaded; they write nothing themselves.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/DataFiles.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The output name of an export of the file AInFileName, whose header is AHeader, into the kind
// ADestFileType. The ".DAT" kinds keep run and extension; the others take the run modulo 100000
// and the extension modulo 100, with ResultShortened when that changes either. The name holds
// the content letter of the source's "ContentY" ("U" when it is none of the known contents):
// Z01234.Z01, 0001234U001.DAT, 34567F90.EPW. With ANameType 2 a ".DAT" name is preceded by the
// source's SampleName and "_"; a SampleName that is missing or could not be part of a file
// name (a folder separator, one of : * ? " < > | or a control character) gives
// ResultCantCreateFileName and an empty name.
TResultCode MakeExternalFileName(const TDataFileName& AInFileName, TFileType ADestFileType,
                                 const TBlockFileHeader& AHeader, std::int32_t ANameType,
                                 QString& AOutFileName, std::int32_t& AOutRun,
                                 std::int32_t& AOutExtension);

// Raw counts of the detector as an ASCII matrix: one line per detector row, integers joined by
// ",". ResultOutOfRange as WriteCountsFree.
TResultCode MakeRawDATLines(const TAniPoints& APoints, TDetectorSize ADetector,
                            QStringList& ALines);

// Anisotropic counts of the detector, one empty line, then the errors, each an ASCII matrix of
// 10-character fields joined by ","; invalid cells as 0 and 9.999e+99. ResultOutOfRange as
// WriteCountsFixed.
TResultCode MakeAniDATLines(const TAniPoints& APoints, TDetectorSize ADetector,
                            QStringList& ALines);

// The lines of an isotropic curve in the kind IsoDAT, IsoEPW, IsoPDH or IsoPRN, from the
// source's header and the lines of its "%Counts" block as read. Only usable points are written:
// those with an error (third field) greater than 0. outName, outRun and outExtension are the
// output's name, run and extension (PDH and PeakFit write them). ResultErrorInBlock, with no
// lines, for a data line of fewer than three fields or whose error is no number (for PDH also
// x or y).
TResultCode MakeIsoExportLines(TFileType ADestFileType, const QString& AOutFileName,
                               std::int32_t AOutRun, std::int32_t AOutExtension,
                               const TBlockFileHeader& AHeader, const QStringList& ADataLines,
                               QStringList& ALines);
