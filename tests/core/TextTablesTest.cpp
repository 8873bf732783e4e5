// Every unit's text table: each text in the three languages, with the same placeholders.

#include "TextTables.h"

#include "accessories/ExportRun.h"
#include "accessories/ImportRun.h"
#include "accessories/ListCalculation.h"
#include "accessories/ListmodeRun.h"
#include "accessories/ModifyRun.h"
#include "datafiles/BlockFile.h"
#include "datafiles/Common.h"
#include "datafiles/CommonTexts.h"
#include "output/ExecutionLog.h"
#include "output/Plot1DCurves.h"
#include "processing/AniCalculation.h"
#include "processing/ComFileContent.h"
#include "processing/Corrections.h"
#include "processing/IsoplotCore.h"
#include "processing/PolarisGroups.h"
#include "processing/PolarisRun.h"
#include "processing/RadialAveraging.h"
#include "processing/RadialExecution.h"
#include "processing/Transmission.h"
#include "toolbox/MyColors.h"

#include <array>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vector>

// The table goes to the check as a whole, and the check finds the texts in nested structs and
// arrays by itself. The tests therefore name only the table, and one test per table shows in its
// name where a fault lies.
TEST(TextTables, ListResults) {
    ExpectEveryTextInThreeLanguages(ListTexts);
}

TEST(TextTables, ListmodeRun) {
    ExpectEveryTextInThreeLanguages(ListmodeRunTexts);
}

TEST(TextTables, ModifyRun) {
    ExpectEveryTextInThreeLanguages(ModifyRunTexts);
}

TEST(TextTables, ExportRun) {
    ExpectEveryTextInThreeLanguages(ExportRunTexts);
}

TEST(TextTables, ImportRun) {
    ExpectEveryTextInThreeLanguages(ImportRunTexts);
}

TEST(TextTables, BlockFile) {
    ExpectEveryTextInThreeLanguages(BlockFileTexts);
}

TEST(TextTables, CommonTexts) {
    ExpectEveryTextInThreeLanguages(CommonTextTable());
}

TEST(TextTables, ReductionTypes) {
    ExpectEveryTextInThreeLanguages(DataCommonTexts);
}

TEST(TextTables, ExecutionLog) {
    ExpectEveryTextInThreeLanguages(ExecutionLogTexts);
}

TEST(TextTables, Plot1DCurves) {
    ExpectEveryTextInThreeLanguages(Plot1DCurvesTexts);
}

TEST(TextTables, AniCalculation) {
    ExpectEveryTextInThreeLanguages(AniCalculationTexts);
}

TEST(TextTables, ComFileContent) {
    ExpectEveryTextInThreeLanguages(ComFileContentTexts);
}

TEST(TextTables, Corrections) {
    ExpectEveryTextInThreeLanguages(CorrectionsTexts);
}

TEST(TextTables, IsoplotCore) {
    ExpectEveryTextInThreeLanguages(IsoplotCoreTexts);
}

TEST(TextTables, PolarisGroups) {
    ExpectEveryTextInThreeLanguages(PolarisGroupsTexts);
}

TEST(TextTables, PolarisRun) {
    ExpectEveryTextInThreeLanguages(PolarisRunTexts);
}

TEST(TextTables, RadialAveraging) {
    ExpectEveryTextInThreeLanguages(RadialAveragingTexts);
}

TEST(TextTables, RadialExecution) {
    ExpectEveryTextInThreeLanguages(RadialExecutionTexts);
}

TEST(TextTables, Transmission) {
    ExpectEveryTextInThreeLanguages(TransmissionTexts);
}

TEST(TextTables, ColorTableNames) {
    ExpectEveryTextInThreeLanguages(ColorTables());
}

// The messages of the result codes, read through the routine that shows them.
TEST(TextTables, ResultCodeMessages) {
    std::vector<TLanguageText> messages;
    // Relies on the codes running from 0 without gaps up to ResultCodeCount, so that each number
    // in the loop can be cast to a code. A code without a message in one of the languages shows up
    // as a missing text.
    for (int code = 0; code < ResultCodeCount; ++code) {
        const auto result = static_cast<TResultCode>(code);
        messages.push_back({ResultCodeToText(result, English), ResultCodeToText(result, German),
                            ResultCodeToText(result, Spanish)});
    }
    // The position in the vector equals the result code, so the index in a failure message names
    // the code at fault.
    ExpectEveryTextInThreeLanguages(messages);
}

namespace {

using namespace Qt::StringLiterals;

// Log is a plain string without translations, so the check has no other language to compare it
// with.
struct TScreenAndLog {
    TLanguageText Screen;
    QString Log;
};

// Small model of a real table with the three places a text can sit in: directly as a member, in an
// array, and inside a nested struct.
struct TSampleTexts {
    TLanguageText Plain;
    std::array<TLanguageText, 2> Listed;
    TScreenAndLog Nested;
};

// Must pass in full. It holds cases that could be mistaken for faults: a doubled percent sign, a
// placeholder with a width, a leading tilde in one language, an entry empty in all three
// languages, and a log text whose placeholder differs from that of the screen text beside it.
const TSampleTexts GoodTexts = {
    .Plain = {u"%d files: %s"_s, u"%d Files: %s"_s, u"~%d files: %s"_s},
    .Listed = {{{u"100%% of %s"_s, u"100%% von %s"_s, u"100%% de %s"_s}, {u""_s, u""_s, u""_s}}},
    .Nested = {.Screen = {u"Width %3d"_s, u"Breite %3d"_s, u"Ancho %3d"_s}, .Log = u"%s"_s},
};

// Each a fault in a different depth of the table.
const TSampleTexts NoSpanishText = {
    .Plain = {u"Run"_s, u"Lauf"_s},
    .Listed = {},
    .Nested = {},
};
// Both texts have the same placeholders but in another order. The arguments are filled in by
// position, so the German text would get the number where it expects the string. The Spanish text
// keeps the English order, which leaves exactly one fault to report.
const TSampleTexts SwappedPlaceholders = {
    .Plain = {},
    .Listed = {{{}, {u"%s of %d"_s, u"%d von %s"_s, u"~%s of %d"_s}}},
    .Nested = {},
};
// Only the Spanish text lacks the number, so comparing English with German alone would miss it.
const TSampleTexts MissingPlaceholder = {
    .Plain = {},
    .Listed = {},
    .Nested = {.Screen = {u"Width %d"_s, u"Breite %d"_s, u"Ancho"_s}, .Log = {}},
};

} // namespace

// Tests the check itself: without this, a check that skipped nested members would let all the
// table tests above pass.
TEST(TextTables, CheckFindsEveryFaultWhereverItSits) {
    ExpectEveryTextInThreeLanguages(GoodTexts);
    // The macro demands exactly one failure containing the given words, so each faulty table has a
    // single fault and is otherwise empty.
    EXPECT_NONFATAL_FAILURE(ExpectEveryTextInThreeLanguages(NoSpanishText), "\"Run\" has no text");
    // The path counts from zero, with a dot before a member and brackets round an array index:
    // table.1[1] is the second entry of Listed, and table.2.0 below is Screen inside Nested.
    EXPECT_NONFATAL_FAILURE(ExpectEveryTextInThreeLanguages(SwappedPlaceholders),
                            "table.1[1]: \"%s of %d\" and \"%d von %s\" differ");
    EXPECT_NONFATAL_FAILURE(ExpectEveryTextInThreeLanguages(MissingPlaceholder),
                            "table.2.0: \"Width %d\" and \"Ancho\" differ");
}
