#pragma once

// The pre-header of the second Mesydaq listmode files: a text head that tells the importer how
// the tubes of the OKR-R9 detector are wired (readout address, detector row) and which detector
// column each position channel of a tube falls into. Its tube tables come from the nominal
// detector geometry or from a slit measurement.

#include "datafiles/CommonDefs.h"
#include "formats/ListmodeMesydaq2.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The position channels of a tube that cover its active length; the others map nowhere.
inline constexpr std::int32_t PreHeaderUsedChannels = 960;

// One entry per tube index i: the detector row TrueY (always N - 1 - i), the position of
// position channel 0 along the tube (mm), the step per position channel (mm) and, per position
// channel, the detector column or UndefinedInteger.
struct TTubeTables {
    TInteger1DArray TrueY;
    TFloat1DArray Start;
    TFloat1DArray Step;
    TInteger2DArray Map;
};

// Fills row AIndex of AMap (resized to WTLMesydaq2PositionChannels, 1024). The tube's active length
// L of the detector row ATrueY[AIndex] lies centred in a 1000 mm frame; position channel k < 960 at
// k · step + start within it maps to the column position / cell size rounded half to even when
// that is a column of the detector. All other channels map to UndefinedInteger; so do all of a
// tube whose row the detector does not have.
void MakeTubePixelMap(TInteger2DArray& AMap, const TInteger1DArray& ATrueY,
                      const TFloat1DArray& AStep, const TFloat1DArray& AStart, std::int32_t AIndex,
                      const TDetectorProperties& ADetector);

// The tables of the nominal geometry: for each tube start (1000 - L) / 2, step L / 960.
void MakeGeometryTubeTables(const TDetectorProperties& ADetector, TTubeTables& ATables);

// The tables of a slit measurement, one line per tube, each of six words separated by blanks or
// commas whose second (a) and fourth (b) describe position channel = a + b · position (mm):
// start -a / b, step 1 / b. ResultFileErrorInContent, with empty tables, when the number of
// lines is not the number of tubes, a line has not six words, a or b is no number, b is 0, or
// start or step is not finite.
TResultCode MakeSlitTubeTables(const QStringList& ASlitLines, const TDetectorProperties& ADetector,
                               TTubeTables& ATables);

// Reads the slit file of the work directory and makes its tables. A name that is no plain file
// name gives ResultCantCreateFileName; a file that cannot be read ResultCantReadFile.
TResultCode LoadSlitTubeTables(const QString& AFileName, const TDetectorProperties& ADetector,
                               TTubeTables& ATables);

// The lines of the pre-header: type, version, sizes, the column comment, one line per tube with
// its row, readout address (MCPD8 i div 56, ModID (i mod 56) div 8, SlotID i mod 8), start,
// step and packed map (1024 characters, a column or 255 each, compressed and Base64-encoded),
// and "EndOfPreHeader". ResultOutOfRange, with no lines, when the tables disagree in length or
// a map row is not 1024 channels long.
TResultCode MakePreHeaderLines(const TFloat1DArray& AStart, const TInteger1DArray& ATrueY,
                               const TInteger2DArray& AMap, const TFloat1DArray& AStep,
                               QStringList& ALines);

// Writes the pre-header into the work directory, each line ended by CR LF. A name that is no
// plain file name gives ResultCantCreateFileName; otherwise the result of MakePreHeaderLines
// or of the writing.
TResultCode WritePreHeaderFile(const QString& AFileName, const TFloat1DArray& AStart,
                               const TInteger1DArray& ATrueY, const TInteger2DArray& AMap,
                               const TFloat1DArray& AStep);
