#pragma once

// ILL "Z" text files: one 64 x 64 detector image in fixed columns. "Z01" files (RawILLZ01)
// hold raw integer counts, "Zee" files (AniILLZee) reduced counts and, optionally, errors.
//
// Layout, lines counted from 0 and columns from 1:
//  0  run (1-6), extension (7-9), then a fixed text
//  1  title
//  2  five 5-column fields, wavelength / 1000 (26-30), collimation (31-35), counting time / 0.6
//     (36-45), total counts (46-54) and ".", a second integer and "."
//  3  names and dates: Z01 file name (1-10), start date (11-20) and time (21-31), end date
//     (32-44) and time (45-55), four blanks, sample name from column 60; Zee sample name (1-8),
//     start date (9-20) and time (21-32), end date (33-44) and time (45-56)
//  4-6 fixed lines
//  then 512 counts lines of 8 values (Z01: integers each followed by ".", joined by ","; Zee:
//  the 10-character fields of anisotropic data files) and, in Zee files only, optionally 512
//  error lines.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Cells per side of every Z file.
inline constexpr std::int32_t ILLZDetectorSize = 64;

// Turns the lines of a Z file of the kind (RawILLZ01 or AniILLZee), every line of the file as
// read, into the header of a raw (Z01) or anisotropic (Zee) data file and its content lines:
// "%Counts" and the counts lines (Z01 without their "."), for Zee then "%Errors" and the error
// lines, or 512 lines of errors 1.000E-06 when the file has none. The header starts empty.
// Line 0 is the first line that is neither empty nor begins with "*"; the six lines after it
// are taken as they stand, whatever they hold; of the lines after those, empty ones and ones
// beginning with "*" do not count. ResultFileErrorInContent when the lines are too few or too
// many (512 counted lines for Z01, 512 or 1024 for Zee) or when the counts or errors do not
// read as 64 x 64 values of a data file of that kind; header and content lines are then empty.
TResultCode ReadILLZLines(const QStringList& fileLines, TFileType kind, TBlockFileHeader& header,
                          QStringList& contentLines);

// Reads the Z file of the work directory, else of the read directory, and converts it with
// ReadILLZLines; an open or read failure gives its result.
TResultCode LoadILLZFile(const QString& fileName, TFileType kind, TBlockFileHeader& header,
                         QStringList& contentLines);

// The lines of a Z file of the kind (RawILLZ01 from a raw, AniILLZee from an anisotropic data
// file) made from the source's header and the lines of its "%Counts" and "%Errors" blocks as
// read (errors for Zee only). outName, outRun and outExtension are the output's name, run and
// extension. Items missing from the header are written as 0 (numbers) or as the text of a
// missing item (texts). A text longer than its field is cut to it; a number too wide for its
// field is written with fewer decimals. ResultWrongFileSize for a detector other than 64 x 64;
// ResultErrorInBlock, with no lines, for a block that is not 512 lines of eight values (Z01:
// integers) or a number that no field can hold.
TResultCode MakeILLZLines(TFileType kind, const QString& outName, std::int32_t outRun,
                          std::int32_t outExtension, const TBlockFileHeader& header,
                          const QStringList& countsLines, const QStringList& errorsLines,
                          std::int32_t detectorSizeX, std::int32_t detectorSizeY,
                          QStringList& lines);
