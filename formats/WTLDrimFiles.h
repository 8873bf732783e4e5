#pragma once

// The 2-D text output of the WTL-DRIM instrument ("12345DRIM.out"): a time-of-flight measurement
// of a square detector. Sections are separated by lines that begin with 39 capital "R"; after
// the second comes the user and title line, after the third a block of 128 parameters in
// 10-character fields, after the seventh the monitor spectrum, 140 spare blocks and one block of
// time channels per detector cell, all integers in 8-character fields.

#include "datafiles/BlockFileDefs.h"
#include "formats/ImportSource.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Reads the lines of a DRIM file (empty lines left out) into the record, which starts anew.
// The time channels are summed into at most AMaxDestNumberOfChannels output channels and the
// cells into at most AMaxDestDetectorSize cells per side; a source channel t goes to output
// channel t · final / original (integer division), a source cell to row and column
// index · final size / original size. The monitor of every output channel is the mean monitor
// count per output channel, rounded. ResultErrorInBlock for a missing separator, a parameter
// block without exactly 128 values, a required parameter that is no number or out of range
// (time P[2]; channels P[35], clock P[36], channel width P[40] and cells P[49] positive, P[35],
// P[40] and P[55] whole, P[49] a square; spare length P[55] not negative), an integer block that
// holds a field that is no integer or ends early, or a sum beyond 32 bits. ResultOutOfRange for
// limits below 1.
TResultCode ReadWTLDrimLines(const QStringList& ALines, std::int32_t AMaxDestNumberOfChannels,
                             std::int32_t AMaxDestDetectorSize, TSourceData& ASourceData);

// Reads the DRIM file of the work directory, else of the read directory (ReadForeignTextFile,
// lines beginning with "*" kept), with ReadWTLDrimLines. An open failure gives its result.
TResultCode LoadWTLDrimFile(const QString& AFileName, std::int32_t AMaxDestNumberOfChannels,
                            std::int32_t AMaxDestDetectorSize, TSourceData& ASourceData);

// The header of the raw data file of output channel AChannel, made anew: Type, the size S,
// Title and User from the title line, SD (parameter 19 / 1000, when it is a number), BeamstopX,
// BeamstopY and Chp1Speed (parameters 46, 47, 86), then the channel's items
// (GetHeaderChannelFromSource).
void MakeWTLDrimChannelHeader(const TSourceData& ASourceData, std::int32_t AChannel,
                              TBlockFileHeader& AHeader);
