#pragma once

// The statistics report of a listmode import: per readout module and per tube the number,
// mean, spread, minimum, maximum and frequency of the time differences between successive
// events, then the histograms of the differences per module, tube and counter input. A text
// file "0012345_001.DAT" next to the data files of the run and extension.

#include "datafiles/DataFile.h"

#include <QStringList>

struct TListmodeOptions;

// The lines of the report of an imported object.
QStringList LMStatisticsReportLines(const TDataFile& AFile, const TListmodeOptions& AOptions);
