/*
 * Checks the texts of the result codes in three languages and the functions that fill in their
 * arguments. The first tests go through whole sets of codes and look at rules that hold for each
 * text; the later ones compare chosen texts word for word. ResultCodeToText gives the raw text
 * with its "%s", ResultCodeMessage puts one argument into it, and FormatText does the same for a
 * pattern with a list of arguments.
 */
#include "toolbox/MySystem.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These codes have no readable text. The name stands beside each code because C++ can't turn an
// enumerator into its name, so a renamed code needs its string changed too.
const std::vector<std::pair<TResultCode, QString>> InternalCodes = {
    {ResultOK, u"ResultOK"_s},
    {ResultNotOK, u"ResultNotOK"_s},
    {ResultEndOfFileFound, u"ResultEndOfFileFound"_s},
    {ResultNoSubBlocks, u"ResultNoSubBlocks"_s},
    {ResultNoNextSubBlock, u"ResultNoNextSubBlock"_s},
    {ResultErrorInSubBlock, u"ResultErrorInSubBlock"_s},
    {ResultNotAllowed, u"ResultNotAllowed"_s},
    {ResultWrongFileType, u"ResultWrongFileType"_s},
    {ResultWrongFileSize, u"ResultWrongFileSize"_s},
    {ResultConfirmed, u"ResultConfirmed"_s},
    {ResultIncremented, u"ResultIncremented"_s},
    {ResultShortened, u"ResultShortened"_s},
    {ResultNoMore, u"ResultNoMore"_s},
    {ResultErrorInBlock, u"ResultErrorInBlock"_s},
    {ResultMinimum, u"ResultMinimum"_s},
    {ResultMaximum, u"ResultMaximum"_s},
    {ResultNotFound, u"ResultNotFound"_s},
    {ResultNotCommon, u"ResultNotCommon"_s},
    {ResultMismatch, u"ResultMismatch"_s},
};

} // namespace

TEST(ResultCodes, InternalCodesNameThemselvesInEveryLanguage) {
    for (const auto& [code, name] : InternalCodes) {
        // The expected text does not depend on the language: ResultNoMore gives "<* ResultNoMore
        // *>" in all three.
        for (TLanguage language : {English, German, Spanish})
            EXPECT_EQ(ResultCodeToText(code, language), "<* " + name + " *>") << name.toStdString();
    }
}

TEST(ResultCodes, EveryCodeHasOneTextPerLanguageWithAtMostOneArgument) {
    // The cast below takes the codes to be numbered from 0 to 65 without gaps. A code added to the
    // enum stops the test here until the number is raised.
    ASSERT_EQ(ResultCodeCount, 66);
    for (int i = 0; i < ResultCodeCount; ++i) {
        const auto code = static_cast<TResultCode>(i);
        const QString english = ResultCodeToText(code, English);
        for (TLanguage language : {English, German, Spanish}) {
            const QString text = ResultCodeToText(code, language);
            EXPECT_FALSE(text.isEmpty()) << i;
            // ResultCodeMessage takes a single argument, so a second "%s" could not be filled.
            EXPECT_LE(text.count(u"%s"_s), 1) << i;
            // Translations keep the argument if the English text has one.
            EXPECT_EQ(text.contains(u"%s"_s), english.contains(u"%s"_s)) << i << " " << language;
        }
    }
}

TEST(ResultCodes, TextsAsTabled) {
    struct Row {
        TResultCode Code;
        TLanguage Language;
        QString Text;
    };
    // A selection, compared in full: each tilde, quote and space counts, so a changed text has to
    // be changed here as well.
    const Row rows[] = {
        {ResultFileNotFound, English, u"\"%s\": File not found."_s},
        {ResultCantOpenReadFile, Spanish, u"\"%s\": ~Can't open file for read."_s},
        {ResultNoTimeInformation, Spanish, u"~\"%s\": No valid time information found."_s},
        {ResultUndefinedError, German, u"Undefinierter Fehler."_s},
        {ResultWriteProtected, German,
         u"\"%s\": Nicht gespeichert - Datenträger oder Datei ist schreibgeschützt."_s},
        {ResultCantDeleteFile, Spanish, u"\"%s\": No se puede borr el archivo."_s},
        {ResultCantPrint, Spanish,
         u"La página no se imprimió debido a un error en la impresora."_s},
        {ResultNotMinLessThanMaxAxis, German,
         u"\"%s\"-Achse: Das Minimum muss kleiner als das Maximum sein."_s},
        {ResultOutOfRange, English, u"\"%s\" is outside the allowed range."_s},
        {ResultFileNotInitialization, English, u"\"%s\": Not a initialization file."_s},
        {ResultDeviceNotInitialized, German,
         u"Gerät wurde nach Unterbrechung der Stromversorgung nicht initialisiert."_s},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ResultCodeToText(row.Code, row.Language), row.Text) << int(row.Code);
}

// Compares the two codes with each other and not with a fixed string, so the shared text may
// change, but only for both at once.
TEST(ResultCodes, SpanishCreateTextsAreTheSame) {
    EXPECT_EQ(ResultCodeToText(ResultCantCreateFileName, Spanish),
              ResultCodeToText(ResultCantCreateFile, Spanish));
}

TEST(ResultCodes, MessageFillsTheArgument) {
    EXPECT_EQ(ResultCodeMessage(ResultFileNotFound, English, u"D0012345.001"_s),
              u"\"D0012345.001\": File not found."_s);
    // A text without an argument ignores it.
    EXPECT_EQ(ResultCodeMessage(ResultNotMinLessThanMax, English, u"x"_s),
              u"The minimum must be smaller than the maximum."_s);
}

TEST(FormatText, FillsPlaceholdersInOrderAndKeepsOtherPercentSequences) {
    struct Row {
        QString Pattern;
        QStringList Arguments;
        QString Expected;
    };
    // Placeholders take the arguments from left to right, and %d takes its argument as text like
    // %s. An empty argument still uses up its placeholder, while one without an argument stays as
    // it is: "%s and %s" with just "a" gives "a and %s". "%%" becomes one percent sign, and "%D"
    // or a percent sign at the end is no placeholder.
    const Row rows[] = {
        {u"Error in \"%s\": %s"_s, {u"A.INI"_s, u"Detector"_s}, u"Error in \"A.INI\": Detector"_s},
        {u"Error in \"%s\": %s"_s, {u"A.INI"_s, u""_s}, u"Error in \"A.INI\": "_s},
        {u"%d errors"_s, {u"3"_s}, u"3 errors"_s},
        {u"errors in block \"%Default\"."_s, {}, u"errors in block \"%Default\"."_s},
        {u"100%% of %s"_s, {u"x"_s}, u"100% of x"_s},
        {u"%s and %s"_s, {u"a"_s}, u"a and %s"_s},
        {u"trailing %"_s, {u"a"_s}, u"trailing %"_s},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatText(row.Pattern, row.Arguments), row.Expected)
            << row.Pattern.toStdString();
}
