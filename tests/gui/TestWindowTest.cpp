/*
 * Drives the test window through its own controls: the tests open it, fill line edits, click
 * buttons by object name and read labels, memos and tabs back as text. Calculated values are
 * compared as display strings, so the number format is checked together with the calculation.
 * Tests that need data files write them before Open. Each change of GlobalSettings.Language is
 * followed by UpdateLanguage, which brings the new captions into the open window.
 */
#include "accessories/Test.h"

#include "ToolWindowTest.h"
#include "core/RunFiles.h"
#include "shell/ToolWindowFramework.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

class TestWindowTest : public ToolWindowTest<TTestForm, TestWindow> {
protected:
    QString LabelText(const QString& name) const { return Find<QLabel>(name)->text(); }
    void Type(const QString& edit, double value) const {
        // Eight significant digits keep the typed counts far more precise than the three decimals
        // the result labels show.
        Find<QLineEdit>(edit)->setText(QString::number(value, 'g', 8));
    }
    // Counts of the cell model for P0 and PN, 1 bar, 5 cm, 6.05 Å, decay 360000 s, stop at
    // 36000 s (the start time stays at its 0.0).
    void TypeModelCounts(double p0, double pn) const {
        Find<QLineEdit>(u"DecayTimeEdit"_s)->setText(u"360000"_s);
        Find<QLineEdit>(u"StopTimeEdit"_s)->setText(u"36000"_s);
        // For each pair of counts, (off - on) / (off + on) equals pn * tanh(x * p0), with x = a at
        // the start and b at the stop. Dividing the stop ratio by the start ratio cancels pn and
        // leaves a quantity that depends on p0 alone. With p0 = 0.7 and pn = 0.9, a is about
        // 2.217, the start counts are about 0.437 and 4.496, and their ratio is 0.823.
        const double opacity = 0.0733 * 5.0 * 6.05;
        const double a = opacity;
        // The exponent is 36000 / 360000 = 0.1, so it has to change together with the two times
        // typed above.
        const double b = opacity * std::exp(-0.1);
        Type(u"StartOnEdit"_s, std::cosh(a * p0) - pn * std::sinh(a * p0));
        Type(u"StartOffEdit"_s, std::cosh(a * p0) + pn * std::sinh(a * p0));
        Type(u"StopOnEdit"_s, std::cosh(b * p0) - pn * std::sinh(b * p0));
        Type(u"StopOffEdit"_s, std::cosh(b * p0) + pn * std::sinh(b * p0));
    }
    QStringList Results() const {
        return {LabelText(u"CellPolarizationLabel"_s), LabelText(u"BeamPolarizationLabel"_s)};
    }
};

} // namespace

TEST_F(TestWindowTest, CalculatorFindsTheZeroBehindAPole) {
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Test window - no user-relevant functions"_s);
    // No decay time: the inputs are refused and the results stay.
    Click(u"CalculateBitBtn"_s);
    // ASSERT ends the test if no message came, because the next lines index Shown[0].
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, u"Error in input values"_s);
    EXPECT_EQ(Messages->Shown[0].Title, u" Tolvane - "_s);
    EXPECT_EQ(Results(),
              (QStringList{u"Initial cell polarization: P0 = "_s, u"Beam polarization: PN = "_s}));

    TypeModelCounts(0.7, 0.9);
    Click(u"CalculateBitBtn"_s);
    EXPECT_EQ(Results(), (QStringList{u"Initial cell polarization: P0 = 0.700"_s,
                                      u"Beam polarization: PN = 0.900"_s}));
    // Zero is refused like a missing decay time: a second message appears and the numbers of the
    // last good run stay.
    Find<QLineEdit>(u"DecayTimeEdit"_s)->setText(u"0"_s);
    Click(u"CalculateBitBtn"_s);
    EXPECT_EQ(Messages->Shown.size(), 2u);
    EXPECT_EQ(Results()[0], u"Initial cell polarization: P0 = 0.700"_s);

    // Counts that never change have no zero up to 1.0: no number at all.
    Find<QLineEdit>(u"DecayTimeEdit"_s)->setText(u"360000"_s);
    // The valid decay time is back by now; otherwise the click would be refused and 0.700 would
    // stay. Equal on and off counts give a ratio of (1 - 1) / (1 + 1) = 0 at both times, which
    // holds no information on P0. The old numbers are cleared and no third message appears.
    for (const QString& edit :
         {u"StartOnEdit"_s, u"StartOffEdit"_s, u"StopOnEdit"_s, u"StopOffEdit"_s})
        Find<QLineEdit>(edit)->setText(u"1"_s);
    Click(u"CalculateBitBtn"_s);
    EXPECT_EQ(Results(),
              (QStringList{u"Initial cell polarization: P0 = "_s, u"Beam polarization: PN = "_s}));
    EXPECT_EQ(Messages->Shown.size(), 2u);
}

TEST_F(TestWindowTest, StringCompressionRoundTrips) {
    Open();
    // The clicks follow the round trip, so their order matters; the lengths and the verdict are
    // read after the last one.
    for (const QString& button : {u"BinaerBitBtn"_s, u"EncodeBitBtn"_s, u"DecodeBitBtn"_s})
        Click(button);
    EXPECT_EQ(LabelText(u"Laenge1Label"_s), u"1024"_s);
    EXPECT_EQ(LabelText(u"Laenge3Label"_s), u"1024"_s);
    EXPECT_EQ(LabelText(u"ErgebnisLabel"_s), u"gleich"_s);

    Find<QLineEdit>(u"TextEdit"_s)->setText(u"Kleinwinkelstreuung"_s);
    Click(u"TextBitBtn"_s);
    // Taking over a new text sets the verdict back to "?", so the "gleich" at the end comes from
    // the second round trip. The word has 19 letters.
    EXPECT_EQ(LabelText(u"ErgebnisLabel"_s), u"?"_s);
    EXPECT_EQ(LabelText(u"Laenge1Label"_s), u"19"_s);
    // The text replaces the first line of each memo; the binary text's later lines stay.
    const auto firstLine = [this](const QString& memo) {
        return Find<QPlainTextEdit>(memo)->toPlainText().section(u'\n', 0, 0);
    };
    EXPECT_EQ(firstLine(u"Memo1"_s), u"Kleinwinkelstreuung"_s);
    Click(u"EncodeBitBtn"_s);
    Click(u"DecodeBitBtn"_s);
    EXPECT_EQ(firstLine(u"Memo3"_s), u"Kleinwinkelstreuung"_s);
    EXPECT_EQ(LabelText(u"ErgebnisLabel"_s), u"gleich"_s);
}

TEST_F(TestWindowTest, FileListLanguageAndPages) {
    WriteRaw(
        1, 1, [](int x, int y) { return 6 * y + x; }, 4, u"water"_s);
    WriteAni(
        2, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    Open();
    // The search starts at the file list frame, so a button of the same name elsewhere in the
    // window cannot be hit instead.
    QTest::mouseClick(
        Find(u"SourceFileNamesListFrame"_s)->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
        Qt::LeftButton);
    EXPECT_EQ(JournalOf(u"ConnectToCallingWindow"_s),
              QStringList{u"DataManForm(13,0,2147483647,2147483647)"_s});
    EXPECT_EQ(Window->LoadDataSet(Names({{1, 1}, {2, 1}}), {}), ResultOK);
    // The names come back in the order in which they were loaded.
    EXPECT_EQ(Window->DataSetFileNames({}), Names({{1, 1}, {2, 1}}));

    auto* pages = Find<QTabWidget>(u"TestPageControl"_s);
    EXPECT_EQ(pages->currentWidget(), Find(u"PolarizationTabSheet"_s));
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(pages->currentWidget(), Find(u"OutputTabSheet"_s));

    // UpdateLanguage takes no argument, so the global setting has to be changed first.
    GlobalSettings.Language = German;
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(),
              u" Tolvane - Testfenster - keine user-relevanten Funktionen"_s);
    EXPECT_EQ(pages->tabText(0), u"Polarisation"_s);
    EXPECT_EQ(pages->tabText(1), u"Ausgabe"_s);
    EXPECT_EQ(Find<QPushButton>(u"CloseBitBtn"_s)->text(), u"Schließen"_s);
    // The other captions keep their design texts.
    EXPECT_EQ(Find<QPushButton>(u"CalculateBitBtn"_s)->text(), u"Calculate"_s);
}

// Pictures of every page to look at, in English and German. Written when TOLVANE_SHOTS names a
// folder.
TEST_F(TestWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    // An empty value counts as not set. The skip returns from the test before a folder or file is
    // created.
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    WriteAni(
        2, 1, [](int x, int y) { return 6 * y + x; }, u"sample"_s);
    Open();
    EXPECT_EQ(Window->LoadDataSet(Names({{2, 1}}), {}), ResultOK);
    TypeModelCounts(0.3, 0.8);
    Click(u"CalculateBitBtn"_s);
    for (const QString& button : {u"BinaerBitBtn"_s, u"EncodeBitBtn"_s, u"DecodeBitBtn"_s})
        Click(button);
    auto* pages = Find<QTabWidget>(u"TestPageControl"_s);
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"english"_s : u"german"_s;
        for (int page = 0; page < pages->count(); ++page) {
            // The picture shows the current page, so each page is brought to the front first. The
            // wait runs the event loop for 50 ms, which lets pending layout and paint events
            // finish.
            pages->setCurrentIndex(page);
            QTest::qWait(50);
            // The page's object name and the language keep the files apart, as in
            // test_OutputTabSheet_german.png. A failed save is reported and the loop goes on with
            // the next page.
            EXPECT_TRUE(Window->grab().save(folder + u"/test_"_s +
                                            pages->widget(page)->objectName() + u"_"_s + suffix +
                                            u".png"_s));
        }
    }
}
