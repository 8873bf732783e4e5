#pragma once

// The data groups of a polarisation measurement: the cadmium and empty-beam files of the
// transmission measurement and the files of the four spin channels (flipper / analyzer On / On,
// On / Off, Off / On, Off / Off), once with the beam stop out of the beam (transmission) and
// once in it (sample scattering). Files are sorted into the channel groups by their headers,
// and the analysis may start once the groups it needs hold files.

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int PolarisChannelCount = 4;

// One group: its data files and, once read, one header per file in the same order.
struct TTableContent {
    TDataFileNames FileNames;
    TBlockFileHeaders FileHeaders;
};
// One group per channel.
using TTableContentLists = std::array<TTableContent, PolarisChannelCount>;

// The numbers of the groups, as the data-manager buttons carry them.
inline constexpr std::int32_t AvailableGroup = 0;
inline constexpr std::int32_t CadmiumGroup = 1;
inline constexpr std::int32_t EmptyGroup = 2;
inline constexpr std::int32_t FirstTransGroup = 3; // transmission On / On .. Off / Off: 3 .. 6
inline constexpr std::int32_t FirstAniGroup = 7;   // sample On / On .. Off / Off: 7 .. 10
inline constexpr std::int32_t LastGroup = 10;

// The ten groups of a measurement (the available list is the window's own).
struct TPolarisGroups {
    std::array<TTableContent, 2> TransCorrections; // 0 cadmium, 1 empty beam
    TTableContentLists TransSamples;
    TTableContentLists AniSamples;

    // Groups 1 .. 10; nullptr for any other number.
    TTableContent* Group(std::int32_t AGroup);
    const TTableContent* Group(std::int32_t AGroup) const;
};

// The name of a group in the user's language: "Cadmium", "Empty", "Transmission On / Off",
// "Sample Off / Off", ...
QString PolarisGroupName(std::int32_t AGroup);

// ---------------------------------------------------------------------------------------------
// Sorting

// Where a file belongs. Channel is 2 x flipper state + analyzer state (0 On / On .. 3 Off / Off);
// without a channel the file is rejected and RejectionText, in the user's language, names what
// its header lacks.
struct TPolarisSortResult {
    std::optional<std::int32_t> Channel;
    bool Transmission = false; // else a sample-scattering file
    QString RejectionText;
};

// The rule of one header: the flipper state (FlipperStateOfHeader); the analyzer from "IEEE1"
// (1 On, 0 Off) for the "Magic Box" kind, always Off for the magnet cell; transmission or sample
// from "BeamstopY": a transmission file at BeamstopY >= 40 under the first rule, at BeamstopY
// <= -10 under the ILL D22 rule.
TPolarisSortResult PolarisSortRule(const TBlockFileHeader& AHeader, const QString& AFileName,
                                   TPolarisKind AKind, TPolarisSortTransAni ARule);

// Empties the eight channel groups and sorts the files into them in list order, reading each
// header (GlobalSettings.ReadMode) under the progress window; "Abort after this file" ends the
// sorting. The channel groups receive file names only; their headers are read afterwards. The
// texts of the files that could not be read or sorted are returned, in list order.
QStringList SortPolarisFiles(const TDataFileNames& AAvailable, TPolarisKind AKind,
                             TPolarisSortTransAni ARule, TPolarisGroups& AGroups);

// ---------------------------------------------------------------------------------------------
// Loading and the start rule

// Reads the header of every file of the group into FileHeaders, one slot per file name. A file
// that cannot be read keeps an empty slot, so names and headers stay parallel; its error text is
// returned.
QStringList ReadGroupHeaders(TTableContent& AGroup);

// The group becomes the files of the list that load as raw or anisotropic data (the others are
// reported by the loader), with their headers. ResultOK when at least one file loaded; the
// texts of files whose headers could not be read after all go to AUnreadable.
TResultCode LoadGroup(const TDataFileNames& AFileNames, TTableContent& AGroup,
                      QStringList& AUnreadable);

// The first group that must hold files before a run may start and holds none: the empty beam
// and all eight channels for the "Magic Box" kind, the empty beam and the analyzer-Off channels
// (On / Off, Off / Off) of both tables for the magnet cell. The cadmium is never required.
std::optional<std::int32_t> FirstMissingGroup(TPolarisKind AKind, const TPolarisGroups& AGroups);
inline bool PolarisStartAllowed(TPolarisKind AKind, const TPolarisGroups& AGroups) {
    return !FirstMissingGroup(AKind, AGroups);
}

// The texts of the polarisation groups.
struct TPolarisGroupsTexts {
    TLanguageText NotSorted;
    TLanguageText NoFlipper;
    TLanguageText NoAnalyzer;
    TLanguageText NoTransAni;
    TLanguageText TransmissionGroup;
    TLanguageText SampleGroup;
};
extern const TPolarisGroupsTexts PolarisGroupsTexts;
