#include "TestSupport.h"
#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/LoadExtData.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/frmFileNamesList.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Items(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class ForeignFileDialogTest : public WorkAndReadDirTest {
protected:
    TRecordingMessages Messages;
};

TEST_F(ForeignFileDialogTest, ChosenNamesStayAndOKWaitsForAListButton) {
    WriteFile(u"12345DRIM.out"_s, "x");
    WriteFile(u"1234DRIM.out"_s, "x");
    QFile other(QDir(ReadDir.path()).filePath(u"22222DRIM.out"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    TLoadExtDataForm dialog;
    ASSERT_EQ(dialog.ConnectToCallingWindow({u"99999DRIM.out"_s}, AniWTLDrim), ResultOK);
    auto* ok = dialog.findChild<QPushButton*>(u"OKBitBtn"_s);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dialog.GetLoadedFiles(), QStringList{u"99999DRIM.out"_s});
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"AvailableAllBitBtn"_s), Qt::LeftButton);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.GetLoadedFiles(),
              (QStringList{u"12345DRIM.out"_s, u"22222DRIM.out"_s, u"99999DRIM.out"_s}));
    // Clearing everything still lets the empty choice be taken.
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"FinalClearAllBitBtn"_s), Qt::LeftButton);
    EXPECT_TRUE(dialog.GetLoadedFiles().isEmpty());
    EXPECT_TRUE(ok->isEnabled());

    EXPECT_EQ(dialog.ConnectToCallingWindow({}, AniLLBPaxe), ResultNotOK);
    ASSERT_EQ(Messages.Shown.size(), 1U);
    EXPECT_EQ(Messages.Shown[0].Message,
              u"The current directory does not contain any files \"xe*.dat\"."_s);
}

class ImportExportWindowsTest : public WorkAndReadDirTest {
protected:
    void TearDown() override { GlobalSettings.Language = English; }
    TRecordingMessages Messages;
};

TEST_F(ImportExportWindowsTest, ImportSourceChangeEmptiesTheListButALanguageChangeKeepsIt) {
    GlobalSettings.ImportSource = ImportAniWTLDrim;
    GlobalSettings.ImportWTLDrimChannels = 64;
    TImportForm window;
    window.LoadExtDataSet({u"22222DRIM.out"_s, u"11111DRIM.out"_s});
    EXPECT_EQ(Items(window.SourceFilesListBox),
              (QStringList{u"11111DRIM.out"_s, u"22222DRIM.out"_s}));
    EXPECT_EQ(window.WTLDrimOutputRunsMemo->toPlainText(), u"11111\n22222"_s);
    EXPECT_TRUE(window.StartBitBtn->isEnabled());
    EXPECT_EQ(window.SourceFilesLabel->text(), u"2 data files"_s);

    GlobalSettings.Language = German;
    window.UpdateLanguage();
    EXPECT_EQ(window.SourceFilesListBox->count(), 2);
    EXPECT_EQ(window.WTLDrimChannelsComboBox->currentText(), u"64"_s);
    EXPECT_EQ(window.SourceFilesLabel->text(), u"2 Datenfiles"_s);

    window.SourceComboBox->setCurrentIndex(ImportAniILLD11);
    emit window.SourceComboBox->activated(ImportAniILLD11);
    EXPECT_EQ(window.SourceFilesListBox->count(), 0);
    EXPECT_TRUE(window.WTLDrimOutputRunsMemo->toPlainText().isEmpty());
    EXPECT_FALSE(window.StartBitBtn->isEnabled());
    EXPECT_EQ(window.DestComboBox->currentText(), u"SANSDRaw: \"D0123456.001\""_s);
    EXPECT_TRUE(window.ILLD11D22OptionsPanel->isVisibleTo(&window));
    EXPECT_FALSE(window.WTLDrimOptionsPanel->isVisibleTo(&window));

    window.LoadExtDataSet({u"123456"_s});
    QTest::mouseClick(window.ILLD11D22OutputSuggestion1BitBtn, Qt::LeftButton);
    EXPECT_EQ(window.ILLD11D22OutputRunsMemo->toPlainText(), u"3456000"_s);
}

TEST_F(ImportExportWindowsTest, ExportSourceChangeEmptiesTheListAndOffersItsDestinations) {
    GlobalSettings.ExportSource = ExportIsoData;
    WriteFile(u"D0000001.001"_s, "%File\nType=SANSDIso\n%Counts\n0.1,1,0.1\n");
    TExportForm window;
    ASSERT_EQ(window.LoadDataSet(Names({{1, 1}}), TDataSetRole()), ResultOK);
    EXPECT_TRUE(window.StartBitBtn->isEnabled());
    EXPECT_TRUE(window.DatOptionsPanel->isVisibleTo(&window));
    window.DestComboBox->setCurrentIndex(2);
    emit window.DestComboBox->activated(2);
    EXPECT_EQ(window.DestinationType(), IsoPDH);
    EXPECT_FALSE(window.DatOptionsPanel->isVisibleTo(&window));

    window.SourceComboBox->setCurrentIndex(ExportRawData);
    emit window.SourceComboBox->activated(ExportRawData);
    EXPECT_TRUE(window.SourceFileNamesListFrame->EntryFileNames().empty());
    EXPECT_FALSE(window.StartBitBtn->isEnabled());
    EXPECT_EQ(window.DestinationType(), RawDAT);
    EXPECT_EQ(window.DestComboBox->count(), 2);
    EXPECT_TRUE(window.DatOptionsPanel->isVisibleTo(&window));
    window.DestComboBox->setCurrentIndex(1);
    emit window.DestComboBox->activated(1);
    EXPECT_EQ(window.DestinationType(), RawILLZ01);
    EXPECT_FALSE(window.DatOptionsPanel->isVisibleTo(&window));
}

} // namespace
