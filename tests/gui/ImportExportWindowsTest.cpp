/*
 * Drives the foreign file dialog and the import and export windows through their own widgets, then
 * checks the lists, captions, options panels and start buttons that result. Both fixtures build on
 * WorkAndReadDirTest and record messages, so a refusal is read from Messages.Shown. Tests that
 * depend on a starting source put it into GlobalSettings before they construct the window. From
 * there the usual path is to load files, change a source or destination, and look at what was kept
 * or emptied. The last test takes pictures instead and is skipped unless its folder is named.
 */
#include "TestSupport.h"
#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/LoadExtData.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Reads the rows from top to bottom, so comparing the result checks the order as well as the
// names. An empty list gives an empty QStringList.
QStringList Items(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class ForeignFileDialogTest : public WorkAndReadDirTest {
protected:
    // Collects the messages that the dialog shows. Tests assert the size of Shown before they read
    // Shown[0], so a missing message fails the test and does not read past the end.
    TRecordingMessages Messages;
};

TEST_F(ForeignFileDialogTest, ChosenNamesStayAndOKWaitsForAListButton) {
    WriteFile(u"12345DRIM.out"_s, "x");
    WriteFile(u"1234DRIM.out"_s, "x");
    // This file is created directly in ReadDir, while the two before it go through WriteFile. The
    // button for all available files must offer the three together.
    QFile other(QDir(ReadDir.path()).filePath(u"22222DRIM.out"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    TLoadExtDataForm dialog;
    // No file 99999DRIM.out was created, so this also shows that a name chosen earlier is kept
    // without a file behind it.
    ASSERT_EQ(dialog.ConnectToCallingWindow({u"99999DRIM.out"_s}, AniWTLDrim), ResultOK);
    auto* ok = dialog.findChild<QPushButton*>(u"OKBitBtn"_s);
    // A name is already chosen, yet OK is disabled: it depends on a list button having been
    // pressed, not on the list being filled.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dialog.GetLoadedFiles(), QStringList{u"99999DRIM.out"_s});
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"AvailableAllBitBtn"_s), Qt::LeftButton);
    EXPECT_TRUE(ok->isEnabled());
    // The files found are merged with the earlier choice, and the result is in ascending order.
    EXPECT_EQ(dialog.GetLoadedFiles(),
              (QStringList{u"12345DRIM.out"_s, u"22222DRIM.out"_s, u"99999DRIM.out"_s}));
    // Clearing everything still lets the empty choice be taken.
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"FinalClearAllBitBtn"_s), Qt::LeftButton);
    EXPECT_TRUE(dialog.GetLoadedFiles().isEmpty());
    EXPECT_TRUE(ok->isEnabled());

    // None of the files created above fits xe*.dat, so connecting for this type fails and leaves
    // one message. It is the only one so far, as the steps before added none.
    EXPECT_EQ(dialog.ConnectToCallingWindow({}, AniLLBPaxe), ResultNotOK);
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The current directory does not contain any files \"xe*.dat\"."_s);
}

class ImportExportWindowsTest : public WorkAndReadDirTest {
protected:
    // The language is global, so a test that switched to German would change the texts the next
    // one sees. TearDown also runs when a failed ASSERT has left the test body early.
    void TearDown() override { GlobalSettings.Language = English; }
    TRecordingMessages Messages;
};

TEST_F(ImportExportWindowsTest, ImportSourceChangeEmptiesTheListButALanguageChangeKeepsIt) {
    GlobalSettings.ImportSource = ImportAniWTLDrim;
    // Set so that the channel choice can be recognised after the language change, which must not
    // lose it.
    GlobalSettings.ImportWTLDrimChannels = 64;
    TImportForm window;
    // The names go in with the higher number first and are listed in ascending order.
    window.LoadExtDataSet({u"22222DRIM.out"_s, u"11111DRIM.out"_s});
    EXPECT_EQ(Items(window.SourceFilesListBox),
              (QStringList{u"11111DRIM.out"_s, u"22222DRIM.out"_s}));
    // Each file gives one run line, made of the digits in front of DRIM.out, in the order of the
    // sorted list.
    EXPECT_EQ(window.WTLDrimOutputRunsMemo->toPlainText(), u"11111\n22222"_s);
    EXPECT_TRUE(window.StartBitBtn->isEnabled());
    EXPECT_EQ(window.SourceFilesLabel->text(), u"2 data files"_s);

    GlobalSettings.Language = German;
    window.UpdateLanguage();
    EXPECT_EQ(window.SourceFilesListBox->count(), 2);
    EXPECT_EQ(window.WTLDrimChannelsComboBox->currentText(), u"64"_s);
    // The caption is worded anew with the same count, which shows that the files were not loaded
    // again or dropped.
    EXPECT_EQ(window.SourceFilesLabel->text(), u"2 Datenfiles"_s);

    // Qt sends activated only when the user picks an entry, not for setCurrentIndex. The tests
    // therefore emit it themselves, with the same index, to make the window react.
    window.SourceComboBox->setCurrentIndex(ImportAniILLD11);
    emit window.SourceComboBox->activated(ImportAniILLD11);
    // The listed files belong to the former source, so they go together with their run lines, and
    // without files there is nothing to start.
    EXPECT_EQ(window.SourceFilesListBox->count(), 0);
    EXPECT_TRUE(window.WTLDrimOutputRunsMemo->toPlainText().isEmpty());
    EXPECT_FALSE(window.StartBitBtn->isEnabled());
    EXPECT_EQ(window.DestComboBox->currentText(), u"SANSDRaw: \"D0123456.001\""_s);
    // The window is never shown in this test, so isVisible would be false for both panels.
    // isVisibleTo asks whether a panel would appear if the window did.
    EXPECT_TRUE(window.ILLD11D22OptionsPanel->isVisibleTo(&window));
    EXPECT_FALSE(window.WTLDrimOptionsPanel->isVisibleTo(&window));

    window.LoadExtDataSet({u"123456"_s});
    QTest::mouseClick(window.ILLD11D22OutputSuggestion1BitBtn, Qt::LeftButton);
    // For 123456 the first suggestion keeps the last four digits and appends three zeros, which
    // gives 3456000.
    EXPECT_EQ(window.ILLD11D22OutputRunsMemo->toPlainText(), u"3456000"_s);
}

// A run list needs one line per listed file; while a run lets messages through, the window
// takes no other action.
TEST_F(ImportExportWindowsTest, ImportStartRefusesAShortRunListAndActionsWaitForARun) {
    GlobalSettings.ImportSource = ImportAniWTLDrim;
    TImportForm window;
    window.LoadExtDataSet({u"11111DRIM.out"_s, u"22222DRIM.out"_s});
    // Replaces the two lines that loading filled in, so the list is now one line short.
    window.WTLDrimOutputRunsMemo->setPlainText(u"11111"_s);
    QTest::mouseClick(window.StartBitBtn, Qt::LeftButton);
    EXPECT_EQ(window.WTLDrimOutputRunsLabel->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message, FormatText(CommonTexts().InputValueErrors, {u"1"_s}));
    // The refusal leaves no output behind: the work directory still holds no file.
    EXPECT_TRUE(QDir(GlobalSettings.DataDirectoryWork).entryList(QDir::Files).isEmpty());

    int choices = 0;
    // Counts how often the window asks for files. The count must stay 0 while a run is active.
    window.ChooseFiles = [&choices](const QStringList&, TFileType) -> std::optional<QStringList> {
        ++choices;
        return QStringList();
    };
    {
        // Marks a run until the end of this block, so the source change, the file button and the
        // start button below must all be without effect.
        const TOperationGuard running;
        window.SourceComboBox->setCurrentIndex(ImportRawILLZ01);
        emit window.SourceComboBox->activated(ImportRawILLZ01);
        QTest::mouseClick(window.SourceFilesBitBtn, Qt::LeftButton);
        QTest::mouseClick(window.StartBitBtn, Qt::LeftButton);
    }
    // setCurrentIndex had already moved the box to ImportRawILLZ01, so finding the old source here
    // means that the window put the refused choice back.
    EXPECT_EQ(window.SourceComboBox->currentIndex(), ImportAniWTLDrim);
    EXPECT_EQ(window.SourceFilesListBox->count(), 2);
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(Messages.Shown.size(), 1U);
}

TEST_F(ImportExportWindowsTest, ExportSourceChangeEmptiesTheListAndOffersItsDestinations) {
    GlobalSettings.ExportSource = ExportIsoData;
    // A small data set of type SANSDIso. The pair {1, 1} given to LoadDataSet below stands for the
    // two numbers in D0000001.001.
    WriteFile(u"D0000001.001"_s, "%File\nType=SANSDIso\n%Counts\n0.1,1,0.1\n");
    TExportForm window;
    ASSERT_EQ(window.LoadDataSet(Names({{1, 1}}), TDataSetRole()), ResultOK);
    EXPECT_TRUE(window.StartBitBtn->isEnabled());
    EXPECT_TRUE(window.DatOptionsPanel->isVisibleTo(&window));
    window.DestComboBox->setCurrentIndex(2);
    emit window.DestComboBox->activated(2);
    // The meaning of an index depends on the source, as the box is filled anew for each one. Tests
    // therefore compare DestinationType and not the index alone.
    EXPECT_EQ(window.DestinationType(), IsoPDH);
    EXPECT_FALSE(window.DatOptionsPanel->isVisibleTo(&window));

    window.SourceComboBox->setCurrentIndex(ExportRawData);
    emit window.SourceComboBox->activated(ExportRawData);
    EXPECT_TRUE(window.SourceFileNamesListFrame->EntryFileNames().empty());
    EXPECT_FALSE(window.StartBitBtn->isEnabled());
    // The former index 2 does not exist among the two new destinations. The choice starts over at
    // the first one, and the panel that belongs to it is back.
    EXPECT_EQ(window.DestinationType(), RawDAT);
    EXPECT_EQ(window.DestComboBox->count(), 2);
    EXPECT_TRUE(window.DatOptionsPanel->isVisibleTo(&window));
    window.DestComboBox->setCurrentIndex(1);
    emit window.DestComboBox->activated(1);
    EXPECT_EQ(window.DestinationType(), RawILLZ01);
    EXPECT_FALSE(window.DatOptionsPanel->isVisibleTo(&window));
}

// Closing a window and opening it again keeps its source, its files and its run list.
TEST_F(ImportExportWindowsTest, ListsStayFilledWhenAWindowIsClosedAndOpenedAgain) {
    GlobalSettings.ImportSource = ImportAniWTLDrim;
    GlobalSettings.ExportSource = ExportIsoData;
    WriteFile(u"D0000001.001"_s, "%File\nType=SANSDIso\n%Counts\n0.1,1,0.1\n");
    TImportForm import;
    TExportForm exportWindow;
    OpenToolWindow(&import, ImportWindow, SubWindowOptionNone);
    OpenToolWindow(&exportWindow, ExportWindow, SubWindowOptionNone);
    import.LoadExtDataSet({u"11111DRIM.out"_s});
    import.WTLDrimOutputRunsMemo->setPlainText(u"7"_s);
    ASSERT_EQ(exportWindow.LoadDataSet(Names({{1, 1}}), TDataSetRole()), ResultOK);

    // Closing leaves the two window objects alive, since they belong to this test. The lists were
    // filled before, so what is found after reopening has outlasted the close.
    ASSERT_TRUE(import.close());
    ASSERT_TRUE(exportWindow.close());
    OpenToolWindow(&import, ImportWindow, SubWindowOptionNone);
    OpenToolWindow(&exportWindow, ExportWindow, SubWindowOptionNone);
    EXPECT_EQ(Items(import.SourceFilesListBox), QStringList{u"11111DRIM.out"_s});
    // The file name would suggest 11111, so a 7 shows that the edited run list was kept and not
    // derived again.
    EXPECT_EQ(import.WTLDrimOutputRunsMemo->toPlainText(), u"7"_s);
    EXPECT_TRUE(import.StartBitBtn->isEnabled());
    EXPECT_EQ(exportWindow.SourceFileNamesListFrame->ScreenEntries(), QStringList{u"1 / 1"_s});
    EXPECT_TRUE(exportWindow.StartBitBtn->isEnabled());
    EXPECT_TRUE(CanCloseToolWindow(ImportWindow, JustClose));
    EXPECT_TRUE(CanCloseToolWindow(ExportWindow, JustClose));
}

// Pictures of the dialog and of both windows for every source, in English and German, to look
// at. Written when TOLVANE_SHOTS names a folder.
TEST_F(ImportExportWindowsTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    // A variable that is unset and one that is set to nothing both read as empty, so either skips
    // the test.
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    for (const QString& name : {u"12345DRIM.out"_s, u"12346DRIM.out"_s, u"22222DRIM.out"_s})
        WriteFile(name, "x");
    WriteFile(u"D0000001.001"_s, "%File\nType=SANSDIso\n%Counts\n0.1,1,0.1\n");
    // One row for each import source, in the order of the source index, because the loop below
    // uses one index for the combo box and for this array. A source without a row would be
    // pictured with an empty list.
    const QStringList sourceFiles[ImportSourceCount] = {
        {u"12345DRIM.out"_s, u"12346DRIM.out"_s},
        {u"123456"_s, u"123457"_s},
        {u"123456.z"_s},
        {u"123456.gz"_s},
        {u"Z12345.Z01"_s},
        {u"Z12345.Z67"_s},
        {u"xe1234.dat"_s},
        {u"xy1234.dat"_s, u"xy1235.dat"_s},
    };
    TLoadExtDataForm dialog;
    TImportForm import;
    TExportForm exportWindow;
    OpenToolWindow(&import, ImportWindow, SubWindowOptionNone);
    OpenToolWindow(&exportWindow, ExportWindow, SubWindowOptionNone);
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        const QString suffix = language == English ? u"_en.png"_s : u"_de.png"_s;
        dialog.UpdateLanguage();
        ASSERT_EQ(dialog.ConnectToCallingWindow({u"12346DRIM.out"_s}, AniWTLDrim), ResultOK);
        dialog.show();
        // Gives the event loop 50 ms for layout and painting before the picture is taken.
        QTest::qWait(50);
        EXPECT_TRUE(dialog.grab().save(folder + u"/foreign_dialog"_s + suffix));
        dialog.hide();

        import.UpdateLanguage();
        for (int source = 0; source < ImportSourceCount; ++source) {
            import.SourceComboBox->setCurrentIndex(source);
            // A source change empties the file list, so the files have to be loaded after this
            // signal and not before it.
            emit import.SourceComboBox->activated(source);
            import.LoadExtDataSet(sourceFiles[source]);
            QTest::qWait(50);
            EXPECT_TRUE(
                import.grab().save(folder + u"/import_"_s + QString::number(source) + suffix));
        }
        exportWindow.UpdateLanguage();
        for (int source = ExportIsoData; source >= 0; --source) {
            exportWindow.SourceComboBox->setCurrentIndex(source);
            emit exportWindow.SourceComboBox->activated(source);
            // The data set written above is of type SANSDIso, so it is loaded for this source
            // only.
            if (source == ExportIsoData) {
                ASSERT_EQ(exportWindow.LoadDataSet(Names({{1, 1}}), TDataSetRole()), ResultOK);
            }
            // The count is read from the box because the number of destinations differs between
            // sources.
            for (int dest = 0; dest < exportWindow.DestComboBox->count(); ++dest) {
                exportWindow.DestComboBox->setCurrentIndex(dest);
                emit exportWindow.DestComboBox->activated(dest);
                QTest::qWait(50);
                // The name holds source, destination and language: source 0 with destination 1 in
                // German becomes export_0_1_de.png.
                EXPECT_TRUE(exportWindow.grab().save(folder + u"/export_"_s +
                                                     QString::number(source) + u"_"_s +
                                                     QString::number(dest) + suffix));
            }
        }
    }
    EXPECT_TRUE(CanCloseToolWindow(ImportWindow, JustClose));
    EXPECT_TRUE(CanCloseToolWindow(ExportWindow, JustClose));
}

} // namespace
