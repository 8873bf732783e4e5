#pragma once

// The standard report lines of processing runs: the settings of a run and the header of each
// data role before its files are read. Each writes a screen line in the user's language and a
// log line in English.

#include "datafiles/Common.h"
#include "datafiles/CommonDefs.h"
#include "output/ExecutionLog.h"

#include <cstdint>

class TAniMaskFile;

// The column heads a role header writes into the log.
enum TRunTableKind : std::uint8_t { RunTableReduction, RunTableTransmission };

// The language of screen lines: the user's, English for a setting outside the three.
TLanguage ReportLanguage();

// The same line on screen (the pattern in the user's language) and in the log (the English
// pattern), filled with the same arguments.
void ReportScreenAndLogLine(TExecutionLog& ALogFrame, const QString& AScreenPattern,
                            const QString& ALogPattern, const QStringList& AArguments);

// The name of a role on screen, in the user's language; for SampleN the sample's number.
QString ReductionTypeScreenName(TReductionType AReductionType, std::int32_t ASampleNumber = 0);

void ReportDeadtime(TExecutionLog& ALogFrame, double ADeadtime);
void ReportNormalization(TNormalizer ANormalizer, TExecutionLog& ALogFrame);
// The mask file's name when the mask was read from a file, else "No mask file used.".
void ReportMaskFile(const TAniMaskFile& AMaskFile, TExecutionLog& ALogFrame);
void ReportDetectorCells(std::int32_t AX1, std::int32_t AX2, std::int32_t AY1, std::int32_t AY2,
                         TExecutionLog& ALogFrame);
void ReportDataTypeHeader(TReductionType AReductionType, std::int32_t ANumberOfFiles,
                          TRunTableKind AKind, TExecutionLog& ALogFrame);
void ReportSampleHeader(std::int32_t ASampleNumber, std::int32_t ANumberOfFiles,
                        TRunTableKind AKind, TExecutionLog& ALogFrame);
void ReportUnusedDataType(TReductionType AReductionType, TExecutionLog& ALogFrame);

// The stop of a run: an empty screen and log line, the stop text on screen and the English
// abort line in the log, preceded there by ALogStopText when the stop names what failed.
void ReportRunStopped(const QString& AStopText, TExecutionLog& ALogFrame,
                      const QString& ALogStopText = {});
