/*
 * Works out the run and extension names a curve may be saved under, without touching a window.
 * Typed texts and arrow steps both end in SaveNameOf, so they obey the same rules; ProposeSaveName
 * alone looks for a free name.
 */
#include "shell/RunExtensionNames.h"

#include "datafiles/Common.h"
#include "toolbox/MyStrings.h"

TResultCode ProposeSaveName(const TDataFileName& source, TDataFileName& proposal) {
    // The source's extension is at most 999, so the one above fits; 1000 makes no name and
    // gives ResultNoMore.
    return FindFreeExtension(source.Run, source.Extension + 1, proposal);
}

std::optional<TDataFileName> SaveNameOf(std::int32_t run, std::int32_t extension,
                                        bool strictNumbering, std::int32_t startExtension) {
    TDataFileName name;
    // Whether the numbers make a name at all is settled first, with or without strict numbering.
    if (MakeDataFileName(run, extension, name) != ResultOK)
        return std::nullopt;
    // With a start extension of 5, 5 is refused and 6 passes.
    if (strictNumbering && extension <= startExtension)
        return std::nullopt;
    return name;
}

std::optional<TDataFileName> TypedSaveName(const QString& runText, const QString& extensionText,
                                           bool strictNumbering, std::int32_t startExtension) {
    return SaveNameOf(StrToIntOrUndefined(runText), StrToIntOrUndefined(extensionText),
                      strictNumbering, startExtension);
}

std::optional<TDataFileName> SteppedSaveName(const TDataFileName& current, bool stepRun,
                                             int direction, bool strictNumbering,
                                             std::int32_t startExtension) {
    const std::int64_t step = direction > 0 ? 1 : -1;
    // The sum is made in 64 bits, so a step cannot overflow before the range test; the casts below
    // rely on that test. Extension 999 stepped up gives 1000 and no name.
    const std::int64_t run = current.Run + (stepRun ? step : 0);
    const std::int64_t extension = current.Extension + (stepRun ? 0 : step);
    if (run < 1 || run > MaximumRun || extension < 1 || extension > MaximumExtension)
        return std::nullopt;
    return SaveNameOf(static_cast<std::int32_t>(run), static_cast<std::int32_t>(extension),
                      strictNumbering, startExtension);
}
