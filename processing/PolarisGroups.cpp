/*
 * Sorts the files of a polarisation measurement into channel groups by what their headers say,
 * reads the headers of a group, and finds the first group that still lacks files. SortPolarisFiles
 * passes each header to PolarisSortRule and appends the file name to the transmission or sample
 * table the rule chose. LoadDataFileHeader hands back only a result code, so
 * CopyBlockLinesToHeader has to follow a successful load before the next file is loaded. Files
 * that fail do not stop the work: their texts are gathered and returned to the caller.
 */
#include "processing/PolarisGroups.h"

#include "datafiles/Common.h"
#include "datafiles/FileNameLists.h"
#include "processing/RunReport.h"
#include "toolbox/MyMath.h"
#include "toolbox/Reporting.h"

using namespace Qt::StringLiterals;

namespace {

const QString& ProgressTitle = TitlePrefix;

} // namespace

const TPolarisGroupsTexts PolarisGroupsTexts = {
    .NotSorted = {u"\"%s\": Missing information for "_s, u"\"%s\": Fehlende Information für "_s,
                  u"~\"%s\": Missing information for "_s},
    .NoFlipper = {u"flipper, "_s, u"Flipper, "_s, u"~flipper, "_s},
    .NoAnalyzer = {u"analyzer, "_s, u"Analysator, "_s, u"~analyzer, "_s},
    .NoTransAni = {u"transmission/sample identification, "_s, u"Transmission/Proben-Zuordnung, "_s,
                   u"~transmission/sample identification, "_s},
    .TransmissionGroup = {u"Transmission %s"_s, u"Transmission %s"_s, u"~Transmission %s"_s},
    .SampleGroup = {u"Sample %s"_s, u"Probe %s"_s, u"~Sample %s"_s},
};

namespace {

// The beam-stop heights that put the stop out of the beam, for a transmission measurement.
constexpr double WTLTransmissionBeamstopY = 40.0;
constexpr double ILLD22TransmissionBeamstopY = -10.0;

// On and Off are also the summand of the channel number in PolarisSortRule (2 * flipper +
// analyzer), so they must stay 0 and 1.
constexpr std::int32_t AnalyzerOn = 0;
constexpr std::int32_t AnalyzerOff = 1;
constexpr std::int32_t AnalyzerUnclear = 2;

std::int32_t AnalyzerState(const TBlockFileHeader& header, TPolarisKind kind) {
    // The magnet cell has no analyzer to switch: every file is measured through it.
    if (kind == PolarisKindMagnetCell)
        return AnalyzerOff;
    // The item is compared exactly: a value such as 0.5 is neither On nor Off, and PolarisSortRule
    // then rejects the file instead of assigning it to a channel.
    const double ieee1 = GetHeaderItemFloat(header, SampleBlock, SampleIEEE1);
    if (ieee1 == 1.0)
        return AnalyzerOn;
    if (ieee1 == 0.0)
        return AnalyzerOff;
    return AnalyzerUnclear;
}

} // namespace

TTableContent* TPolarisGroups::Group(std::int32_t AGroup) {
    // std::as_const selects the const overload, which keeps the number ranges in one place;
    // without it this method would call itself without end. The cast only takes back the const
    // added here.
    return const_cast<TTableContent*>(std::as_const(*this).Group(AGroup));
}

const TTableContent* TPolarisGroups::Group(std::int32_t AGroup) const {
    if (AGroup == CadmiumGroup || AGroup == EmptyGroup)
        return &TransCorrections[static_cast<std::size_t>(AGroup - CadmiumGroup)];
    // The distance from the first group is the channel: group 5 gives index 2, the Off / On files.
    if (AGroup >= FirstTransGroup && AGroup < FirstAniGroup)
        return &TransSamples[static_cast<std::size_t>(AGroup - FirstTransGroup)];
    if (AGroup >= FirstAniGroup && AGroup <= LastGroup)
        return &AniSamples[static_cast<std::size_t>(AGroup - FirstAniGroup)];
    return nullptr;
}

QString PolarisGroupName(std::int32_t AGroup) {
    const TLanguage language = ReportLanguage();
    if (AGroup == CadmiumGroup)
        return ReductionTypeScreenName(Cadmium);
    if (AGroup == EmptyGroup)
        return ReductionTypeScreenName(Empty);
    if (AGroup >= FirstTransGroup && AGroup < FirstAniGroup)
        return FormatText(LanguageTextOf(PolarisGroupsTexts.TransmissionGroup, language),
                          {OnOffStateNames[static_cast<std::size_t>(AGroup - FirstTransGroup)]});
    if (AGroup >= FirstAniGroup && AGroup <= LastGroup)
        return FormatText(LanguageTextOf(PolarisGroupsTexts.SampleGroup, language),
                          {OnOffStateNames[static_cast<std::size_t>(AGroup - FirstAniGroup)]});
    // The available list and unknown numbers have no name here and give an empty text.
    return {};
}

TPolarisSortResult PolarisSortRule(const TBlockFileHeader& AHeader, const QString& AFileName,
                                   TPolarisKind AKind, TPolarisSortTransAni ARule) {
    const std::int32_t flipper = FlipperStateOfHeader(AHeader);
    const std::int32_t analyzer = AnalyzerState(AHeader, AKind);
    const double beamstopY = GetHeaderItemFloat(AHeader, SetupBlock, SetupBeamstopY);

    TPolarisSortResult result;
    // All three conditions are evaluated before the file is rejected, so one text names everything
    // the header lacks.
    const bool flipperMissing = flipper == FlipperStateUnclear;
    const bool analyzerMissing = analyzer == AnalyzerUnclear;
    const bool beamstopMissing = IsUndefinedFloat(beamstopY);
    if (flipperMissing || analyzerMissing || beamstopMissing) {
        const TLanguage language = ReportLanguage();
        QString missing;
        if (flipperMissing)
            missing += LanguageTextOf(PolarisGroupsTexts.NoFlipper, language);
        if (analyzerMissing)
            missing += LanguageTextOf(PolarisGroupsTexts.NoAnalyzer, language);
        if (beamstopMissing)
            missing += LanguageTextOf(PolarisGroupsTexts.NoTransAni, language);
        // At least one part was added, and the parts end in ", " in each language, so two
        // characters can always go: "flipper, analyzer, " becomes "flipper, analyzer". A new
        // translation must keep that ending.
        missing.chop(2); // the last ", "
        result.RejectionText =
            FormatText(LanguageTextOf(PolarisGroupsTexts.NotSorted, language), {AFileName}) +
            missing;
        return result;
    }
    // Flipper Off (1) with analyzer On (0) gives channel 2.
    result.Channel = 2 * flipper + analyzer;
    // The two rules look in opposite directions, and the limit itself counts as transmission. A
    // height of 50 is transmission under the first rule but sample under the D22 rule; a height of
    // 10 is sample under both.
    result.Transmission = ARule == PolarisSortTransAniILLD22
                              ? beamstopY <= ILLD22TransmissionBeamstopY
                              : beamstopY >= WTLTransmissionBeamstopY;
    return result;
}

QStringList SortPolarisFiles(const TDataFileNames& AAvailable, TPolarisKind AKind,
                             TPolarisSortTransAni ARule, TPolarisGroups& AGroups) {
    // Whole groups are reset, so no headers of earlier files stay beside the new names. The
    // cadmium and empty-beam groups are left as they are.
    for (std::size_t channel = 0; channel < PolarisChannelCount; ++channel) {
        AGroups.TransSamples[channel] = {};
        AGroups.AniSamples[channel] = {};
    }
    // The progress window counts in int, so the number of files is capped at the largest 32-bit
    // value.
    ShowProgress(0, static_cast<int>(std::min<std::size_t>(AAvailable.size(), 2147483647)), 1,
                 ProgressTitle);
    const TBusyScope busy;
    QStringList rejected;
    TBlockFileHeader header;
    for (const TDataFileName& name : AAvailable) {
        StepProgress();
        const TResultCode result =
            LoadDataFileHeader(name.FullName, RawAniData, GlobalSettings.ReadMode);
        if (result != ResultOK) {
            rejected << DataFileLoadErrorText(result, RawAniData, name.FullName);
        } else {
            CopyBlockLinesToHeader(header);
            const TPolarisSortResult sorted = PolarisSortRule(header, name.FullName, AKind, ARule);
            if (!sorted.Channel) {
                rejected << sorted.RejectionText;
            } else {
                TTableContentLists& table =
                    sorted.Transmission ? AGroups.TransSamples : AGroups.AniSamples;
                table[static_cast<std::size_t>(*sorted.Channel)].FileNames.push_back(name);
            }
        }
        // The abort is checked after the file has been dealt with, so the current file is still
        // sorted or reported. The files after it appear in neither the groups nor the returned
        // texts.
        if (ProgressAborted())
            break;
    }
    CloseProgress();
    return rejected;
}

QStringList ReadGroupHeaders(TTableContent& AGroup) {
    // Old headers are dropped and all slots created first, so that slot i belongs to file i even
    // when reading fails.
    AGroup.FileHeaders.assign(AGroup.FileNames.size(), TBlockFileHeader());
    QStringList unreadable;
    for (std::size_t i = 0; i < AGroup.FileNames.size(); ++i) {
        const QString& name = AGroup.FileNames[i].FullName;
        const TResultCode result = LoadDataFileHeader(name, RawAniData, GlobalSettings.ReadMode);
        if (result == ResultOK)
            CopyBlockLinesToHeader(AGroup.FileHeaders[i]);
        else
            unreadable << DataFileLoadErrorText(result, RawAniData, name);
    }
    return unreadable;
}

TResultCode LoadGroup(const TDataFileNames& AFileNames, TTableContent& AGroup,
                      QStringList& AUnreadable) {
    // The loader fills a separate list, so AFileNames may be the group's own list.
    TDataFileNames loaded;
    const TResultCode result = LoadHeaderList(AFileNames, loaded, RawAniData);
    AGroup.FileNames = std::move(loaded);
    // ReadGroupHeaders walks AGroup.FileNames, so the new names must be in place before this call.
    // Headers that fail here do not change the returned result.
    AUnreadable = ReadGroupHeaders(AGroup);
    return result;
}

std::optional<std::int32_t> FirstMissingGroup(TPolarisKind AKind, const TPolarisGroups& AGroups) {
    if (AGroups.TransCorrections[1].FileNames.empty())
        return EmptyGroup;
    // The magnet cell measures only with the analyzer cell in place: the analyzer-Off channels.
    const bool magnetCell = AKind == PolarisKindMagnetCell;
    // Transmission groups come before sample groups, which decides the group reported when several
    // are empty. For the magnet cell the loop tests groups 4, 6, 8 and 10. The numbers stay within
    // 3 .. 10, so Group never returns nullptr here.
    for (const std::int32_t first : {FirstTransGroup, FirstAniGroup})
        for (std::int32_t channel = 0; channel < PolarisChannelCount; ++channel) {
            const bool analyzerOff = channel % 2 == 1;
            if ((analyzerOff || !magnetCell) && AGroups.Group(first + channel)->FileNames.empty())
                return first + channel;
        }
    return std::nullopt;
}
