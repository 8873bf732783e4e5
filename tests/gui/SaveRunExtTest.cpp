/*
 * Drives the dialog that proposes a run and extension for saving a data file, working its widgets
 * by object name. The fixture points the working directory at a temporary folder, so the files a
 * test writes there decide which extensions count as taken. It also puts its own dialog into the
 * global SaveRunExtForm, which lets the free function SelectDataFileNameViaDialog run against the
 * instance the test can inspect. Tests either connect a source name and show the dialog directly,
 * or queue their clicks with WhenShownModally before the blocking call.
 */
#include "shell/SaveRunExt.h"

#include "ModalDialogs.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SaveRunExtTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        SaveRunExtForm = &Dialog;
    }
    // Runs before the members are destroyed, so the global pointer never outlives Dialog.
    void TearDown() override { SaveRunExtForm = nullptr; }

    template <typename Control = QWidget>
    Control* Find(const QString& name) {
        // findChild returns null for a wrong name and for a wrong type alike. EXPECT_NE only
        // records the failure and goes on, and the helpers below dereference the result at once,
        // so the recorded name is the clue when a widget is renamed.
        auto* control = Dialog.findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QString Text(const QString& label) { return Find<QLabel>(label)->text(); }
    QLineEdit* Edit(const QString& name) { return Find<QLineEdit>(name); }
    void Step(const QString& upDown, int steps) {
        auto* box = Find<QSpinBox>(upDown);
        // Single steps go through the spin box's own limits, so asking for more steps than there
        // is room for ends at the limit. The sign of steps gives the direction.
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? box->stepUp() : box->stepDown();
    }
    void Type(const QString& edit, const QString& text) {
        // The selection makes the first key replace the old text. Key clicks pass the edit's input
        // checks, which setText would bypass.
        Edit(edit)->selectAll();
        QTest::keyClicks(Edit(edit), text);
    }
    bool SaveEnabled() { return Find<QPushButton>(u"SaveBitBtn"_s)->isEnabled(); }
    // The picture beside the advice: "info", "warning", "error" or "".
    QString Picture() {
        // The first visible picture wins, and chopping the five letters of "Image" turns
        // "WarningImage" into "warning". Children of a hidden dialog are not visible, so the
        // result is empty unless the dialog is showing.
        for (const char* name : {"InfoImage", "WarningImage", "ErrorImage"})
            if (Find(QString::fromLatin1(name))->isVisible())
                return QString::fromLatin1(name).chopped(5).toLower();
        return {};
    }

    TRecordingMessages Messages;
    TSaveRunExtForm Dialog;
};

} // namespace

TEST_F(SaveRunExtTest, ProposesTheNextFreeExtensionAndStrictNumberingKeepsTheRun) {
    WriteFile(u"D0000123.005"_s, "x");
    // The source is extension 5, which exists, so the proposal is 6. StrictNumbering is not set
    // here: the locked run below rests on the value the fixture starts with.
    ASSERT_EQ(Dialog.ConnectToCallingWindow(Name(123, 5)), ResultOK);
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Save data file"_s);
    EXPECT_EQ(Edit(u"RunEdit"_s)->text(), u"123"_s);
    EXPECT_EQ(Edit(u"ExtensionEdit"_s)->text(), u"6"_s);
    EXPECT_EQ(Text(u"FullNameLabel"_s), u"D0000123.006"_s);
    EXPECT_EQ(Text(u"AdviceLabel"_s), u"Suggestion:"_s);
    EXPECT_EQ(Picture(), u"info"_s);

    EXPECT_FALSE(Edit(u"RunEdit"_s)->isEnabled());
    EXPECT_FALSE(Find(u"RunUpDown"_s)->isEnabled());
    EXPECT_EQ(Text(u"ExtensionLabel"_s), u"Ext >5"_s);
    // With strict numbering the source's own extension is already out of range: the label demands
    // more than 5.
    Type(u"ExtensionEdit"_s, u"5"_s);
    EXPECT_EQ(Text(u"FullNameLabel"_s), u"<invalid>"_s);
    EXPECT_FALSE(SaveEnabled());
    Type(u"ExtensionEdit"_s, u"7x"_s); // digits only
    EXPECT_EQ(Edit(u"ExtensionEdit"_s)->text(), u"7"_s);
    EXPECT_EQ(Text(u"FullNameLabel"_s), u"D0000123.007"_s);
    Step(u"ExtensionUpDown"_s, -2); // stops above the source's extension
    EXPECT_EQ(Edit(u"ExtensionEdit"_s)->text(), u"6"_s);
    EXPECT_EQ(Dialog.GetSelectedFileName(), Name(123, 6));
    Dialog.reject();
}

TEST_F(SaveRunExtTest, WithoutStrictNumberingTheArrowsStepRunAndExtensionWithinTheirRange) {
    GlobalSettings.StrictNumbering = false;
    // The source sits one below both upper limits, so the proposal is already extension 999 and
    // the run has a single step left.
    ASSERT_EQ(Dialog.ConnectToCallingWindow(Name(9999998, 998)), ResultOK);
    Dialog.show();
    EXPECT_TRUE(Edit(u"RunEdit"_s)->isEnabled());
    EXPECT_EQ(Text(u"ExtensionLabel"_s), u"Ext"_s);
    EXPECT_EQ(Text(u"FullNameLabel"_s), u"D9999998.999"_s);
    // Three steps from 9999998 stop at 9999999, and the extension has no room above 999.
    Step(u"RunUpDown"_s, 3);
    Step(u"ExtensionUpDown"_s, 1);
    EXPECT_EQ(Dialog.GetSelectedFileName(), Name(9999999, 999));
    Step(u"ExtensionUpDown"_s, -2);
    EXPECT_EQ(Dialog.GetSelectedFileName(), Name(9999999, 997));
    // Without strict numbering the extension may fall below the source's 998. The lower limit of
    // both fields is 1, so stepping down from there changes nothing, while a typed 0 disables
    // Save.
    Type(u"RunEdit"_s, u"1"_s);
    Type(u"ExtensionEdit"_s, u"1"_s);
    Step(u"RunUpDown"_s, -1);
    Step(u"ExtensionUpDown"_s, -1);
    EXPECT_EQ(Dialog.GetSelectedFileName(), Name(1, 1));
    Type(u"ExtensionEdit"_s, u"0"_s);
    EXPECT_FALSE(SaveEnabled());
    Dialog.reject();
}

TEST_F(SaveRunExtTest, ANameTakenMeanwhileMovesOnWithAWarningAndASecondSaveTakesIt) {
    GlobalSettings.Language = German;
    std::optional<TDataFileName> chosen;
    // Registered before the call that blocks, since the steps run while the dialog is open. The
    // two files appear after 2 was proposed, so the click on Save has to look at the folder again:
    // 2 and 3 are taken, 4 is offered and the dialog stays open until the second click.
    WhenShownModally(&Dialog, [this] {
        EXPECT_EQ(Text(u"FullNameLabel"_s), u"D0000010.002"_s);
        WriteFile(u"D0000010.002"_s, "x");
        WriteFile(u"D0000010.003"_s, "x");
        QTest::mouseClick(Find<QPushButton>(u"SaveBitBtn"_s), Qt::LeftButton);
        EXPECT_TRUE(Dialog.isVisible());
        EXPECT_EQ(Edit(u"ExtensionEdit"_s)->text(), u"4"_s);
        EXPECT_EQ(Text(u"AdviceLabel"_s),
                  u"Die gewünschte Extension wird bereits benutzt.\nNeuer Vorschlag:"_s);
        EXPECT_EQ(Picture(), u"warning"_s);
        QTest::mouseClick(Find<QPushButton>(u"SaveBitBtn"_s), Qt::LeftButton);
    });
    chosen = SelectDataFileNameViaDialog(Name(10, 1));
    EXPECT_EQ(chosen, Name(10, 4));

    // All taken from the proposal up to 999: Save stays disabled with the error.
    GlobalSettings.Language = English;
    // Extensions 4 to 997 are still free, but the search only goes upward from the typed 998, so
    // with 998 and 999 taken nothing is left to offer.
    WhenShownModally(&Dialog, [this] {
        Type(u"ExtensionEdit"_s, u"998"_s);
        WriteFile(u"D0000010.998"_s, "x");
        WriteFile(u"D0000010.999"_s, "x");
        QTest::mouseClick(Find<QPushButton>(u"SaveBitBtn"_s), Qt::LeftButton);
        EXPECT_FALSE(SaveEnabled());
        EXPECT_EQ(Picture(), u"error"_s);
        EXPECT_TRUE(Text(u"AdviceLabel"_s).startsWith(u"No free extension found."_s));
        QTest::mouseClick(Find<QPushButton>(u"CancelBitBtn"_s), Qt::LeftButton);
    });
    EXPECT_EQ(SelectDataFileNameViaDialog(Name(10, 1)), std::nullopt);
    // Both conflicts were reported inside the dialog, none through a message box.
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(SaveRunExtTest, NoFreeExtensionAtAllShowsTheMessageAndNoDialog) {
    // The source is 995, so these four files fill the whole rest of the range. No modal steps are
    // queued because the call must return without opening the dialog.
    for (int extension = 996; extension <= 999; ++extension)
        WriteFile(u"D0000007.%1"_s.arg(extension), "x");
    EXPECT_EQ(SelectDataFileNameViaDialog(Name(7, 995)), std::nullopt);
    EXPECT_FALSE(Dialog.isVisible());
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"\"7 / 995\": No free extension available to save the data file."_s);
}

// Pictures to look at: the proposal, and the warning after a taken name in Spanish. Written when
// TOLVANE_SHOTS names a folder.
TEST_F(SaveRunExtTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    ASSERT_EQ(Dialog.ConnectToCallingWindow(Name(1234567, 12)), ResultOK);
    Dialog.show();
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.grab().save(folder + u"/saverunext_proposal.png"_s));
    Dialog.reject();

    GlobalSettings.Language = Spanish;
    ASSERT_EQ(Dialog.ConnectToCallingWindow(Name(1234567, 12)), ResultOK);
    Dialog.show();
    // Written after 13 was proposed, so that the click on Save meets a taken name and brings up
    // the warning.
    WriteFile(u"D1234567.013"_s, "x");
    QTest::mouseClick(Find<QPushButton>(u"SaveBitBtn"_s), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.grab().save(folder + u"/saverunext_warning_spanish.png"_s));
    Dialog.reject();
}
