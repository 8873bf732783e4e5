/*
 * Defines the global settings record and builds detector size and geometry from it at each call,
 * as copies that later settings changes do not reach.
 */
#include "datafiles/CommonDefs.h"

#include <QDir>

const std::array<QString, 2> ReductionKindNames = {QStringLiteral("Standard"),
                                                   QStringLiteral("Flipper")};

// In TNormalizer order: NormalizerTime (3) gives CounterTime, NoNormalizer (4) gives NoItem.
const std::array<TItem, 5> NormalizerItems = {CounterMoni1, CounterMoni2, CounterMoni3, CounterTime,
                                              NoItem};

// Constructed before main, which already runs DefaultDataDirectory, so that function must not
// depend on globals of other source files.
TSetGlb GlobalSettings;

QString TSetGlb::DefaultDataDirectory() {
    QString home = QDir::homePath();
    // "/home/a" becomes "/home/a/"; a home of "/" stays single.
    if (!home.endsWith(u'/'))
        home += u'/';
    return home;
}

TDetectorSize CurrentDetectorSize() {
    return {GlobalSettings.DetectorSizeX, GlobalSettings.DetectorSizeY};
}

TDetectorGeometry CurrentDetectorGeometry() {
    return {.SizeX = GlobalSettings.DetectorSizeX,
            .SizeY = GlobalSettings.DetectorSizeY,
            .CellSize = GlobalSettings.DetectorCellSize,
            .Deadtime = GlobalSettings.DetectorDeadtime};
}

std::optional<TDetector> CurrentDetector() {
    return DetectorAtLocation(GlobalSettings.Location, GlobalSettings.DetectorNumber);
}

// Leaves Location and DetectorNumber alone; unless the caller sets them to match, CurrentDetector
// looks up another entry.
void CopyDetectorToSettings(const TDetectorProperties& detector, TSetGlb& settings) {
    settings.DetectorSizeX = detector.SizeX;
    settings.DetectorSizeY = detector.SizeY;
    settings.DetectorCellSize = detector.CellSize;
    settings.DetectorDeadtime = detector.Deadtime;
    settings.FlipperFrequency = detector.FlipperFrequency;
    settings.FlipperAmplitude = detector.FlipperAmplitude;
    settings.FlipperPickup = detector.FlipperPickup;
}
