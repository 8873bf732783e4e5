#pragma once

// What the header search computes, without its window: the selection of data files by run and
// extension range, thinned by a run pattern, and the search of the selected files' headers for
// chosen header items.

#include "datafiles/BlockFile.h"
#include "shell/ItemChoice.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A range of runs and extensions, both ends included.
struct TRunExtensionRange {
    std::int32_t MinRun = 1;
    std::int32_t MaxRun = MaximumRun;
    std::int32_t MinExtension = 1;
    std::int32_t MaxExtension = MaximumExtension;

    bool operator==(const TRunExtensionRange&) const = default;
};

// The smallest and largest run and extension of the names; 9999999, 1, 999, 1 for none.
TRunExtensionRange AvailableRange(const TDataFileNames& fileNames);

// A selection lies inside the available range and neither end passes the other.
bool RangeIsValid(const TRunExtensionRange& selected, const TRunExtensionRange& available);

// The range the user chose last, narrowed to what is available now. An end the user left
// without a number (the undefined marker) takes the available end.
TRunExtensionRange ClampedRange(const TRunExtensionRange& typed,
                                const TRunExtensionRange& available);

// Starting with the first run of the range, alternately use runs and skip runs.
struct TRunPattern {
    std::int32_t Use = 1;
    std::int32_t Skip = 1;
};

// Both counts are numbers of at least 1.
bool PatternIsValid(std::int32_t use, std::int32_t skip);

// Whether the run is one the pattern uses, counted from the minimum run: a run of the range
// belongs to it when (run - minRun) mod (use + skip) < use. Runs outside minRun .. maxRun and
// invalid patterns belong to none.
bool RunInPattern(std::int32_t run, std::int32_t minRun, std::int32_t maxRun,
                  const TRunPattern& pattern);

// The names inside the range, and with a pattern also in it, in the order given.
TDataFileNames SelectFilesInRange(const TDataFileNames& available, const TRunExtensionRange& range,
                                  const std::optional<TRunPattern>& pattern);

// An up or down step of a range end: the new value, or none when the step would leave the
// bounds (both included) or the value is no number.
std::optional<std::int32_t> SteppedRangeValue(std::int32_t value, int direction,
                                              std::int32_t lowest, std::int32_t highest);

// The first text of a word, text, date or comment item that is no valid regular expression;
// none when all compile.
std::optional<QString> FirstInvalidRegularExpression(const TUsedItems& items);

// One search item, ready to test many headers: with regular expressions its text is compiled
// once. Letter case counts, except for dates and times: the key filter of their edits types
// capitals, while files hold "05-Mar-2014".
class TSearchItemMatcher {
public:
    TSearchItemMatcher(const TUsedItem& item, bool regularExpressions);

    // A word, text or date value: with regular expressions the item's text is found anywhere in
    // it, otherwise it equals the item's text.
    bool TextMatches(const QString& value) const;
    // A comment block: at least one line holds the item's text (as a regular expression or as a
    // plain substring). No lines never match.
    bool CommentMatches(const QStringList& commentLines) const;
    // The header last read (BlockLineLists). An item the header lacks never matches, nor does a
    // number the header holds that is no number.
    bool HeaderMatches() const;

private:
    bool textMatches(const QString& value, bool substring) const;

    TUsedItem Item;
    bool RegularExpressions;
    QRegularExpression Expression;
};

// Reads the header of each file in turn (of the work directory, else of the read directory) and
// keeps those whose header matches every item, in the order given. A file that cannot be read or
// is no data file is left out without a word. Each file counts one progress step; an abort stops
// after the file, and the files examined so far count. Returns the number found.
int FindMatchingDataFiles(const TDataFileNames& inputFileNames, const TUsedItems& searchItems,
                          bool regularExpressions, TDataFileNames& foundFileNames);
