#pragma once

// ILL D11/D22 data files (one numor): text blocks, each opened by a marker line of 30 equal
// letters (R, A, I, F or S). The header gives the instrument ("D11" or "D22"), the user, title
// and sample, the dates and a list of parameter values (16-character fields); the data blocks
// hold the cells of one or more time frames (8-character fields), with a monitor per frame.
// D22 files come compressed (.z or .gz) and are decompressed by gunzip first.

#include "datafiles/CommonDefs.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The numbers of the parameters that become the items IEEE1 .. IEEE8.
struct TILLD11D22Options {
    std::array<std::int32_t, 8> IEEE{};
};

TILLD11D22Options ILLD11D22OptionsFromSettings(const TSetGlb& ASettings);

// The longest decompressed text and the longest wait for the decompressor.
struct TDecompressorLimits {
    qint64 MaximumBytes = 256LL * 1024 * 1024;
    int TimeoutMilliseconds = 60000;
};

// The lines of a compressed file of the work directory (else the read directory), decompressed
// by DecompressorProgram in a temporary directory of its own: every line that is not empty and
// does not begin with "*". The program is started with its arguments as a list, never through a
// shell. The failure of the copy, ResultFileActionNotCompleted when the decompressor does not
// finish within the limit's time, ResultErrorInTemporaryFile when it cannot be started, fails
// (an exit code other than 0 or the warning 2), writes more than the limit's bytes, or its
// output cannot be read. The program's one decompressor.
TResultCode DecompressedTextLines(const QString& AFileName, QStringList& ALines,
                                  const TDecompressorLimits& ALimits = {});
