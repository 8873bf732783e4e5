#pragma once

// The transmission of each spin channel as a function of time. The transmission through the
// analyzer changes while a measurement goes on, so every data file gets a centre time (seconds
// from the middle of a reference measurement to the middle of its own, counted forward over
// midnight), the transmissions of a channel are described by a straight line in time ("Magic
// Box") or a fixed exponential decay (magnet cell), and the model transmissions are corrected for
// the polarizer efficiency p and the flipper efficiency e:
//
//   channel 0 (On / On):   (p·T0 - (1 - p·e)·T2) / D      channel 2 (Off / On):  (p·e·T2 - (1 -
//   p)·T0) / D channel 1 (On / Off):  (p·T1 - (1 - p·e)·T3) / D      channel 3 (Off / Off): (p·e·T3
//   - (1 - p)·T1) / D
//
// with D = p·e + p - 1 and Tk the model transmission of channel k at the same time. Channel
// index 0 .. 3: flipper / analyzer On / On, On / Off, Off / On, Off / Off.

#include "datafiles/CommonDefs.h"
#include "processing/PolarisGroups.h"
#include "toolbox/MyMath.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <array>
#include <cstdint>

// One channel's transmission against time t (s): A + B·t ("Magic Box"), A + B·exp(-t / C)
// (magnet cell).
struct TFitParameter {
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
};
using TFitParameterLists = std::array<TFitParameter, PolarisChannelCount>;
using TFloat1DArrayLists = std::array<TFloat1DArray, PolarisChannelCount>;
using TFloatLists = std::array<double, PolarisChannelCount>;
// Per channel: element 0 empty, then one data file per element in the order of the group.
using TSampleUsedFileNamesLists = std::array<std::vector<TDataFileNames>, PolarisChannelCount>;

// The time offsets (days) of the non-empty groups against the reference file: the first file
// of the last group (transmission 0 .. 3, then sample 0 .. 3) whose first file has the lowest
// run of all groups' first files. Offset = mean time of the group's first file minus that of
// the reference, the group's taken a day later when the reference's is later. ResultOK, or
// ResultNoTimeInformation with AFileName the reference when its times cannot be read, else the
// first file of the group whose times cannot be read. Offsets of empty groups are 0.
TResultCode CalculateGroupTimeOffsets(const TTableContentLists& ATransTables,
                                      const TTableContentLists& AAniTables,
                                      TFloatLists& ATransOffsets, TFloatLists& AAniOffsets,
                                      QString& AFileName);

// For each channel whose list holds a file: the centre time (s, whole milliseconds) of each of
// its files, element 0 staying 0; the first file of a channel has its group's offset, and each
// further file adds the forward step from the middle of the previous one. ResultOK, or
// ResultNoTimeInformation at the first header whose FromTime or ToTime cannot be read (AFileName
// names its file; channels not handled yet stay unfilled).
TResultCode CalculateCenterTimes(TFloat1DArrayLists& ACenterTimes,
                                 const TSampleUsedFileNamesLists& ASampleFileNames,
                                 const TTableContentLists& ASampleTableContent,
                                 const TFloatLists& ATimeOffsets, QString& AFileName);

// The model transmission of one channel at a centre time (s); UndefinedFloat for a magnet-cell
// channel without a decay time.
double TransValueMeasured(TPolarisKind APolarisKind, double ACenterTime,
                          const TFitParameter& AFitParameter);
// The corrected transmission of channel AList at a centre time; UndefinedFloat when D = 0, and
// for the magnet-cell channels 0 and 2, which it does not measure.
double TransValueCorrected(TPolarisKind APolarisKind, std::int32_t AList, double ACenterTime,
                           const TFitParameterLists& AFitParameters, double APolarizerEfficiency,
                           double AFlipperEfficiency);
// Corrected transmissions carry no error estimate.
double TransErrorCorrected(TPolarisKind APolarisKind, std::int32_t AList, double ACenterTime,
                           double APolarizerEfficiency, double AFlipperEfficiency);

// D = p·e + p - 1, the divisor of every corrected transmission.
double PolarisEfficiencyDivisor(double APolarizerEfficiency, double AFlipperEfficiency);

// "Magic Box": per channel with transmissions (element 0 unused) a least-squares line through
// (t[j], T[j]); a single file gives the constant T[1]. Magnet cell: the fixed decay parameters
// of channels 1 and 3. ResultOK, or ResultNotOK with AFailedChannel the first channel whose
// times have no spread.
TResultCode FitTransmissions(TPolarisKind APolarisKind, const TFloat1DArrayLists& ATransmissions,
                             const TFloat1DArrayLists& ACenterTimes,
                             TFitParameterLists& AFitParameters, std::int32_t& AFailedChannel);

// The efficiencies that would make the model consistent, from Mi, each channel's model
// transmission at the centre time of its first sample file:
//   p for this e = (M1 - M2) / (M1 - M0 + e·(M3 - M2))
//   e for this p = (p·(M0 - M1) + M1 - M2) / (p·(M3 - M2))
// ResultOK, or ResultNotOK with AZeroDivisor naming the denominator that is 0.
TResultCode RecommendedEfficiencies(const TFitParameterLists& AFitParameters,
                                    const TFloatLists& ASampleTimes, double APolarizerEfficiency,
                                    double AFlipperEfficiency, double& ARecommendedPolarizer,
                                    double& ARecommendedFlipper, QString& AZeroDivisor);

// The texts that name the divisors in "Division by zero in %s.".
inline const QString EfficiencyDivisorText = QStringLiteral("p*e + p - 1");
inline const QString RecommendedPolarizerDivisorText = QStringLiteral("M1 - M0 + e*(M3 - M2)");
inline const QString RecommendedFlipperDivisorText = QStringLiteral("p*(M3 - M2)");
