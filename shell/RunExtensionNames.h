#pragma once

// What the run/extension save dialog computes, without its window: the name it proposes for a
// curve taken from a data file, and which typed or stepped run and extension make a name it may
// save under.

#include "datafiles/BlockFile.h"

#include <QString>
#include <cstdint>
#include <optional>

// The first name of the source's run that is free in the work directory, from the extension
// above the source's upwards: ResultConfirmed or ResultIncremented with the name, ResultNoMore
// when every extension up to 999 is taken.
TResultCode ProposeSaveName(const TDataFileName& source, TDataFileName& proposal);

// The name of a run and extension (1 .. 9999999, 1 .. 999) that may be saved under. With strict
// numbering the extension must lie above the source's extension. None otherwise.
std::optional<TDataFileName> SaveNameOf(std::int32_t run, std::int32_t extension,
                                        bool strictNumbering, std::int32_t startExtension);
// The same for the texts of the run and extension edits.
std::optional<TDataFileName> TypedSaveName(const QString& runText, const QString& extensionText,
                                           bool strictNumbering, std::int32_t startExtension);
// The name one step up (direction > 0) or down from the current one, in the run or in the
// extension; none when that name may not be saved under.
std::optional<TDataFileName> SteppedSaveName(const TDataFileName& current, bool stepRun,
                                             int direction, bool strictNumbering,
                                             std::int32_t startExtension);
