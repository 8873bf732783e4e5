/*
 * Checks loading, saving and picking block files through the shared file dialog, driven by
 * simulated clicks and keys. The fixture points the work directory at a temporary folder and
 * installs its own dialog as the global LoadSaveFileForm. The dialog is run in two ways: through
 * ConnectToCallingWindow, after which a test can look at it between clicks, or through a ViaDialog
 * function that blocks, for which the user's actions must be queued beforehand with
 * WhenShownModally. Files to be listed have to be written before either call. Outcomes are read
 * from the controls handed in, the file objects, the folder and the recorded messages.
 */
#include "shell/LoadSaveFile.h"

#include "ModalDialogs.h"
#include "TestSupport.h"
#include "datafiles/CommonDefs.h"
#include "shell/Forms.h"
#include "shell/frmFileNamesList.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Has no comment block, so its preview is the single line built from FileDate and FileTime. Tests
// append a %Comment block where they need one.
const QByteArray Preset = "%File\r\nType=SANSPSearch\r\nFileDate=05-Mar-2014\r\n"
                          "FileTime=10:11:12\r\n%Preset\r\nSample Temperature 10 20\r\n";
// The type code SANSCAni is the one that loads as AniCommand. The leading blanks of the command
// line are deliberate: they must still be there in the settings memo.
const QByteArray OldCommand = "%File\r\nType=SANSCAni\r\nFileDate=01-Feb-2013\r\n"
                              "FileTime=08:00:00\r\n%Default\r\nNormalizer=Moni1\r\n"
                              "%Comment\r\nwater run\r\n%Commands\r\n  1 2 3\r\nEnd\r\n";

class LoadSaveFileTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path();
        // WhenShownModally watches this very instance, so the functions under test have to find it
        // through the global pointer.
        LoadSaveFileForm = &Dialog;
        // A marker text: a memo that was left alone can be told from one that was cleared.
        CommentMemo.setPlainText(u"untouched"_s);
    }
    // Dialog is a member and dies with the fixture, so the global pointer is reset before it would
    // dangle.
    void TearDown() override { LoadSaveFileForm = nullptr; }

    template <typename Control = QWidget>
    Control* Find(const QString& name) {
        // ASSERT cannot be used in a function that returns a value, so a wrong name is reported
        // and null is still returned to the caller.
        auto* control = Dialog.findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QListWidget* List() { return Find<QListWidget>(u"FileNameListBox"_s); }
    QString Advice() { return Find<QLabel>(u"AdviceLabel"_s)->text(); }
    // The picture beside the advice: "info", "warning", "error" or "".
    QString Picture() {
        // Cutting the five letters of "Image" turns "WarningImage" into "warning". isVisible is
        // also false while the dialog itself is hidden, so the answer means something only when
        // the dialog is shown.
        for (const char* name : {"InfoImage", "WarningImage", "ErrorImage"})
            if (Find(QString::fromLatin1(name))->isVisible())
                return QString::fromLatin1(name).chopped(5).toLower();
        return {};
    }
    void ClickLine(int line) {
        // Lines count from 0 in list order. Item rectangles are in viewport coordinates, which is
        // why the click goes to the viewport and not to the list.
        QListWidget* list = List();
        const QPoint centre = list->visualItemRect(list->item(line)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    void DoubleClickLine(int line) {
        QListWidget* list = List();
        const QPoint centre = list->visualItemRect(list->item(line)).center();
        // The plain click selects the line first, as the first half of a user's double click
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    void Click(const QString& button) {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
    }
    QByteArray Saved(const QString& name) const {
        // Opened without the Text flag, so the CR LF line ends reach the comparison unchanged.
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    TRecordingMessages Messages;
    TLoadSaveFileForm Dialog;
    QPlainTextEdit CommentMemo;
    QPlainTextEdit SettingsMemo;
    QPushButton SaveButton;
    QPushButton ApplyButton;
};

} // namespace

TEST_F(LoadSaveFileTest, NoFileOfTheKindShowsTheMessageAndNoDialog) {
    // A file with another extension, which must not count as a search preset.
    WriteFile(u"other.spl"_s, "x");
    TPresetFile preset;
    // True here stands for "ended with an error message"; a successful load and a cancelled dialog
    // both return false in the tests below. No user action is queued, so a dialog that did open
    // would block the test.
    EXPECT_TRUE(LoadBlockFileViaDialog(&preset, {&CommentMemo}, {SearchPreset}));
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The current directory does not contain any files \"*.sps\"."_s);
    EXPECT_EQ(Messages.Shown[0].Title, TitlePrefix);
    EXPECT_EQ(Messages.Shown[0].Image, Error);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(CommentMemo.toPlainText(), u"untouched"_s);
}

TEST_F(LoadSaveFileTest, ThePreviewTellsWhatAFileIsOrWhyItCannotBeLoaded) {
    WriteFile(u"good.sps"_s, Preset);
    WriteFile(u"Commented.sps"_s, Preset + "%Comment\r\nfirst\r\nhot runs\r\n");
    WriteFile(u"wrong.sps"_s, "%File\r\nType=SANSPList\r\n");
    // False means that there is something to list and the dialog may be shown. It is shown without
    // a modal loop here, so the test can look at it after each click.
    ASSERT_FALSE(Dialog.ConnectToCallingWindow(LoadAction, {SearchPreset}));
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Load preset"_s);
    EXPECT_EQ(Find<QWidget>(u"FileNameGroupBox"_s)->property("title").toString(),
              u"File name (*.sps)"_s);
    // Listing goes by extension, so wrong.sps appears although its type does not fit; the type is
    // judged when the line is selected. The names are shown without their extension.
    EXPECT_EQ(EntriesListBoxLines(List()), QStringList({u"Commented"_s, u"good"_s, u"wrong"_s}));
    EXPECT_TRUE(Find<QPushButton>(u"LoadBitBtn"_s)->isVisible());
    EXPECT_FALSE(Find<QPushButton>(u"SaveBitBtn"_s)->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(u"FileNameEdit"_s)->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(u"LoadBitBtn"_s)->isEnabled());

    ClickLine(1);
    EXPECT_EQ(Advice(), u"Created: 05-Mar-2014 10:11:12"_s);
    EXPECT_EQ(Picture(), u"info"_s);
    EXPECT_TRUE(Find<QPushButton>(u"LoadBitBtn"_s)->isEnabled());

    ClickLine(0);
    // The comment block holds "first" and "hot runs"; the preview shows the second of these lines.
    EXPECT_EQ(Advice(), u"Created: 05-Mar-2014 10:11:12\nComment: hot runs"_s);

    // A file of another purpose cannot be loaded, not even by a double click.
    DoubleClickLine(2);
    EXPECT_EQ(Advice(), u"\"wrong.sps\": Not a preset file for this purpose."_s);
    EXPECT_EQ(Picture(), u"error"_s);
    EXPECT_FALSE(Find<QPushButton>(u"LoadBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Dialog.isVisible());
    Click(u"CancelBitBtn"_s);
    EXPECT_FALSE(Dialog.isVisible());
}

TEST_F(LoadSaveFileTest, AnOlderCommandFileIsAcceptedAfterTheNewerKindAndReported) {
    WriteFile(u"run1.sca"_s, OldCommand);
    // Both buttons start in the state opposite to the one expected after loading, so each check
    // proves a change.
    SaveButton.setEnabled(true);
    ApplyButton.setEnabled(false);
    TCommandFile command;
    // Queued before the blocking call below, which returns once the double click has accepted the
    // file.
    WhenShownModally(&Dialog, [this] {
        EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Load command"_s);
        DoubleClickLine(0);
    });
    // The kinds are tried in the order given: the file is no AniCommand2, so it is taken as
    // AniCommand, and TypeOfFile tells which one matched. The last control is null, which the call
    // has to accept.
    EXPECT_FALSE(LoadBlockFileViaDialog(
        &command, {&CommentMemo, &SettingsMemo, &SaveButton, &ApplyButton, nullptr},
        {AniCommand2, AniCommand}));
    EXPECT_EQ(command.TypeOfFile, AniCommand);
    EXPECT_EQ(command.NameOfFile, u"run1.sca"_s);
    EXPECT_EQ(command.ReadItemDefaultNormalizer(), NormalizerMoni1);
    EXPECT_EQ(CommentMemo.toPlainText(), u"water run"_s);
    // The lines of %Default, an empty line, then the lines of %Commands with their blanks and the
    // closing End.
    EXPECT_EQ(SettingsMemo.toPlainText(), u"Normalizer=Moni1\n\n  1 2 3\nEnd"_s);
    EXPECT_FALSE(SaveButton.isEnabled());
    EXPECT_TRUE(ApplyButton.isEnabled());
    EXPECT_TRUE(Messages.Shown.empty());

    // Cancelled: nothing changes.
    CommentMemo.setPlainText(u"mine"_s);
    WhenShownModally(&Dialog, [this] { Click(u"CancelBitBtn"_s); });
    TCommandFile untouched;
    EXPECT_FALSE(LoadBlockFileViaDialog(&untouched, {&CommentMemo}, {AniCommand2, AniCommand}));
    EXPECT_EQ(untouched.TypeOfFile, UndefinedType);
    EXPECT_EQ(CommentMemo.toPlainText(), u"mine"_s);
}

TEST_F(LoadSaveFileTest, MaskNamesArePickedFromTheDetectorMasks) {
    // Matches DataSizeX and DataSizeY of the mask file below: four rows of six characters.
    GlobalSettings.DetectorSizeX = 6;
    GlobalSettings.DetectorSizeY = 4;
    WriteFile(u"beamstop.sma"_s, "%File\r\nType=SANSMAni\r\nDataSizeX=6\r\nDataSizeY=4\r\n"
                                 "%Mask\r\n------\r\n-##---\r\n------\r\n#####-\r\n");
    WhenShownModally(&Dialog, [this] {
        ClickLine(0);
        Click(u"LoadBitBtn"_s);
    });
    // The picked name comes back with its extension; after a cancel the argument comes back
    // unchanged, as the second call shows.
    EXPECT_EQ(SelectFileViaDialog(u"none"_s), u"beamstop.sma"_s);
    WhenShownModally(&Dialog, [this] { Click(u"CancelBitBtn"_s); });
    EXPECT_EQ(SelectFileViaDialog(u"none"_s), u"none"_s);

    // A detector mask loaded: the cells, no settings.
    TAniMaskFile mask(6, 4);
    SettingsMemo.setPlainText(u"old"_s);
    WhenShownModally(&Dialog, [this] { DoubleClickLine(0); });
    EXPECT_FALSE(LoadBlockFileViaDialog(&mask, {&CommentMemo, &SettingsMemo}, {AniMask}));
    // The rows arrive in the reverse order of the file, its last row "#####-" first, while the
    // columns are not mirrored.
    EXPECT_EQ(MaskRows(mask.CellsMasked),
              QStringList({u"#####-"_s, u"------"_s, u"-##---"_s, u"------"_s}));
    // The memo held "old" before, so an empty text proves that it was cleared, not skipped.
    EXPECT_EQ(SettingsMemo.toPlainText(), u""_s);
}

TEST_F(LoadSaveFileTest, SavingWarnsOfAnExistingNameAndTakesOnlyPlainNames) {
    WriteFile(u"Taken.sps"_s, Preset);
    TPresetFile preset;
    // Gives the file its type code, which the reload at the end of the test asks for.
    preset.WriteItem(FileBlock, FileType, FileTypeTable[SearchPreset].Code);
    // The two blanks after the comma must survive the trip through the file.
    preset.AddContentLine(u"Sample SampleName a,  b"_s);
    CommentMemo.setPlainText(u"my search\nsecond line"_s);
    SaveButton.setEnabled(true);
    WhenShownModally(&Dialog, [this] {
        EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Save preset"_s);
        QLineEdit* edit = Find<QLineEdit>(u"FileNameEdit"_s);
        EXPECT_EQ(Dialog.focusWidget(), edit);
        QPushButton* save = Find<QPushButton>(u"SaveBitBtn"_s);
        EXPECT_FALSE(save->isEnabled());
        // The key filter keeps dots and blanks out; the extension is the dialog's.
        QTest::keyClicks(edit, u"a.b c"_s);
        EXPECT_EQ(edit->text(), u"abc"_s);
        // Pasted text is checked whole.
        edit->setText(u"../x"_s);
        EXPECT_FALSE(save->isEnabled());
        EXPECT_EQ(Advice(), u"\"../x\": Can't create file name."_s);
        EXPECT_EQ(Picture(), u"error"_s);
        // Names are told apart by letter case, as the file system does.
        edit->setText(u"taken"_s);
        EXPECT_EQ(Advice(), u""_s);
        EXPECT_EQ(Picture(), u""_s);
        // Selecting a listed file copies its name into the edit, and since that name exists the
        // warning appears; saving stays possible.
        ClickLine(0);
        EXPECT_EQ(edit->text(), u"Taken"_s);
        EXPECT_EQ(Advice(), u"This file already exists, and will be replaced with the new file."_s);
        EXPECT_EQ(Picture(), u"warning"_s);
        EXPECT_TRUE(save->isEnabled());
        // Replaces the name just warned about, so Return saves a new file and Taken.sps is not the
        // target.
        edit->setText(u"fresh_1"_s);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(
        SaveBlockFileViaDialog(&preset, &CommentMemo, u""_s, u""_s, &SaveButton, SearchPreset),
        ResultOK);
    EXPECT_FALSE(SaveButton.isEnabled());
    const QString written = QString::fromLatin1(Saved(u"fresh_1.sps"_s));
    // The memo separates its lines with a bare LF; the file must have CR LF.
    EXPECT_TRUE(written.contains(u"%Comment\r\nmy search\r\nsecond line\r\n"_s));
    TPresetFile reread;
    ASSERT_EQ(reread.LoadFromFile(u"fresh_1.sps"_s, SearchPreset), ResultOK);
    EXPECT_EQ(reread.PresetLines(), QStringList{u"Sample SampleName a,  b"_s});
}

TEST_F(LoadSaveFileTest, AFailedSaveIsReportedAndLeavesTheSaveButtonEnabled) {
    // The name typed below is valid but its folder does not exist, so the failure comes from
    // writing and not from the name check.
    GlobalSettings.DataDirectoryWork = TempDir.path() + u"/missing"_s;
    TIsoMaskFile mask;
    SaveButton.setEnabled(true);
    WhenShownModally(&Dialog, [this] {
        Find<QLineEdit>(u"FileNameEdit"_s)->setText(u"curves"_s);
        Click(u"SaveBitBtn"_s);
    });
    EXPECT_EQ(SaveBlockFileViaDialog(&mask, &CommentMemo, u""_s, u""_s, &SaveButton, IsoMask),
              ResultNotOK);
    EXPECT_TRUE(SaveButton.isEnabled());
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_TRUE(Messages.Shown[0].Message.startsWith(u"\"curves.smi\""_s))
        << Messages.Shown[0].Message.toStdString();

    WhenShownModally(&Dialog, [this] { Click(u"CancelBitBtn"_s); });
    // A cancel gives the same result as a failed save but no message: the count stays at 1 from
    // the first attempt.
    EXPECT_EQ(SaveBlockFileViaDialog(&mask, &CommentMemo, u""_s, u""_s, &SaveButton, IsoMask),
              ResultNotOK);
    EXPECT_EQ(Messages.Shown.size(), 1U);
}

TEST_F(LoadSaveFileTest, TitlesFollowTheLanguage) {
    GlobalSettings.Language = German;
    // Captions are set while connecting, so the dialog need not be shown. The return values are
    // ignored because this test writes no files and looks at the wording alone.
    Dialog.ConnectToCallingWindow(SaveAction, {IsoMask});
    EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Maske speichern"_s);
    EXPECT_EQ(Find<QPushButton>(u"CancelBitBtn"_s)->text(), u"Abbrechen"_s);
    EXPECT_EQ(Find<QWidget>(u"FileNameGroupBox"_s)->property("title").toString(),
              u"Dateiname (*.smi)"_s);
    GlobalSettings.Language = Spanish;
    Dialog.ConnectToCallingWindow(LoadAction, {GroupPreset});
    EXPECT_EQ(Dialog.windowTitle(), u" Tolvane - Cargar preestablecido"_s);
}

// Pictures to look at: loading with a preview, saving over a listed name in German, and a file
// that cannot be loaded. Written when TOLVANE_SHOTS names a folder.
TEST_F(LoadSaveFileTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    WriteFile(u"cold_runs.sps"_s, Preset + "%Comment\r\nSamples below 20 K, thin cell\r\n");
    WriteFile(u"wrong.sps"_s, "%File\r\nType=SANSPList\r\n");
    ASSERT_FALSE(Dialog.ConnectToCallingWindow(LoadAction, {SearchPreset}));
    Dialog.show();
    ClickLine(0);
    // Lets pending layout and paint events run before the picture is taken.
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.grab().save(folder + u"/loadsave_load.png"_s));
    ClickLine(1);
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.grab().save(folder + u"/loadsave_error.png"_s));
    Dialog.reject();

    GlobalSettings.Language = German;
    ASSERT_FALSE(Dialog.ConnectToCallingWindow(SaveAction, {SearchPreset}));
    Dialog.show();
    ClickLine(0);
    QTest::qWait(50);
    EXPECT_TRUE(Dialog.grab().save(folder + u"/loadsave_save_german.png"_s));
    Dialog.reject();
}
