#pragma once

// The binary files of the LLB instruments PAXE ("xe1234.dat", 64 x 64 cells) and PAXY
// ("xy1234.dat", 128 x 128 cells): a head of 256 bytes of text fields at fixed offsets, then the
// counts as unsigned 16-bit big-endian words, row after row.

#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "formats/ImportSource.h"
#include "toolbox/MySystem.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

inline constexpr std::int64_t LLBHeadLength = 256;

// Reads a file's bytes into the record, which starts anew, for a detector of ADetectorSize
// cells per side: one channel of the counts, its time and monitor, the head's text fields
// (title, sample name, start date and time, comment) and numbers (time, monitor, wavelength,
// its tenth, distance / 1000, beam stop x and y, sample position code, and the sample position
// made of the code). Numbers are read with blanks and NULs around them removed; in texts every
// control character becomes a blank. ResultErrorInBlock when the bytes end before the counts
// do, or when a number field holds no number (or a monitor beyond 32 bits); ResultOutOfRange
// for a size below 1. Bytes after the counts are not read.
TResultCode ReadLLBPaxePaxyBytes(QByteArrayView ABytes, std::int32_t ADetectorSize,
                                 TSourceData& ASourceData);

// Reads the file of the work directory, else of the read directory, for the detector
// (DetLLBPaxe or DetLLBPaxy, whose SizeX is the size); only the head and the counts are read.
// An open or read failure gives its result.
TResultCode LoadLLBPaxeLLBPaxyFile(const QString& AFileName, TDetector ADetector,
                                   TSourceData& ASourceData);

// The header of the raw data file, made anew: Type, the size, FromDate, FromTime, Title,
// SampleName, Position (when the code gives one), Lambda, LambdaC, SD plus the sample-window
// distance ASampleWindow (m), BeamstopX, BeamstopY and the comment, then the channel's items
// (GetHeaderChannelFromSource). A comment that would begin with "%" or "*" gets a leading "_",
// so that it stays a comment when the file is read.
void MakeLLBChannelHeader(const TSourceData& ASourceData, double ASampleWindow,
                          TBlockFileHeader& AHeader);
