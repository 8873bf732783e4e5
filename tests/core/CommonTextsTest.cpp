/*
 * Checks that the common texts are put together correctly and that the language setting reaches
 * the screen texts but not the log texts. A test that needs another language holds a
 * TLanguageScope, which writes the global setting and has the shared texts rebuilt from it.
 * English is both the state the first test expects on entry and the state each scope leaves
 * behind, so the tests do not depend on their order.
 */
#include "datafiles/CommonTexts.h"

#include "TestSupport.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Switches the user's language and the common texts with it; English again afterwards.
class TLanguageScope {
public:
    // The setting has to be written first: UpdateCommonTexts takes no argument and gets the
    // language from it.
    explicit TLanguageScope(TLanguage language) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early. It sets
    // English and not the language found before, so an inner scope would end an outer one's
    // language as well.
    ~TLanguageScope() {
        GlobalSettings.Language = English;
        UpdateCommonTexts();
    }
    // A copy would run the destructor a second time and bring English back while the first scope
    // is still in use.
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;
};

} // namespace

// Before the main window's first language update, both sets already hold English, the block
// names included.
TEST(CommonTexts, TextsJoinedFromBlockNamesReadAsShown) {
    for (const TCommonTexts* texts : {&CommonTexts(), &CommonLogTexts()}) {
        EXPECT_EQ(FormatText(texts->NumberFormatError, {u"D0000012.001"_s}),
                  u"\"D0000012.001\": Number format error in block \"%Counter\", \"%Counts\" or "
                  u"\"%Errors."_s);
        EXPECT_EQ(texts->CommandDefaultErrors,
                  u"The command file contains errors in block \"%Default\". Please press "
                  u"\"Adopt\" to display them."_s);
        EXPECT_EQ(texts->CommandContentErrors,
                  u"The command file contains errors in block \"%Commands\"."_s);
        EXPECT_EQ(texts->End, u"End"_s);
    }
    EXPECT_EQ(CommonTexts().NewExtension, u" - new extension!"_s);

    const struct {
        TLanguage Language;
        QString NumberFormat;
        QString CommandDefault;
    } cases[] = {
        {German, u"\"x\": Zahlenformatfehler in Block \"%Counter\", \"%Counts\" oder \"%Errors."_s,
         u"Der Kommandofile enthält Fehler in Block \"%Default\". Bitte drücken Sie "
         u"\"Übernehmen\", um diese anzuzeigen."_s},
        {Spanish, u"~\"x\": Number format error in block \"%Counter\", \"%Counts\" or \"%Errors."_s,
         u"El archivo de comandos tiene errores en el bloque \"%Default\". Presione \"Adoptar\" "
         u"para mostrarlos."_s},
    };
    // The scope is created inside the loop body, so English is restored between two cases.
    for (const auto& c : cases) {
        const TLanguageScope language(c.Language);
        EXPECT_EQ(FormatText(CommonTexts().NumberFormatError, {u"x"_s}), c.NumberFormat);
        EXPECT_EQ(CommonTexts().CommandDefaultErrors, c.CommandDefault);
    }
}

TEST(CommonTexts, ScreenFollowsTheLanguageWhileTheLogStaysEnglish) {
    const TLanguageScope language(German);
    EXPECT_EQ(CommonTexts().NewExtension, u" - neue Extension!"_s);
    EXPECT_EQ(CommonLogTexts().NewExtension, u"NEW"_s);
    EXPECT_EQ(CommonTexts().SameExtension, u""_s);
    // Three blanks are as wide as "NEW", which keeps the log columns aligned for both kinds of
    // extension.
    EXPECT_EQ(CommonLogTexts().SameExtension, u"   "_s);
    EXPECT_EQ(CommonTexts().StateOn, u" [EIN]"_s);
    EXPECT_EQ(CommonLogTexts().StateOn, u" [ON]"_s);
    EXPECT_EQ(CommonTexts().TransmissionWithError, u"=> Transmission: %s +/- %s"_s);
    EXPECT_EQ(CommonLogTexts().TransmissionWithError, u"             %s +/- %s"_s);
    EXPECT_EQ(CommonTexts().Separator, u"---------"_s);
    EXPECT_EQ(CommonTexts().End, u"End"_s);
    // Log column heads are never translated.
    EXPECT_EQ(CommonTexts().TransmissionTableHead,
              u"    Read       Transmission    - SampleName"_s);
}
