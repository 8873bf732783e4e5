#include "ListmodeFixtures.h"
#include "ModalDialogs.h"
#include "ToolWindowTest.h"
#include "accessories/Listmode.h"
#include "accessories/LoadExtData.h"
#include "datafiles/Common.h"
#include "output/frmTextMemo.h"
#include "shell/frmFileNamesList.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every import gives each cell of every channel one count, or fails.
class TOneCountImporter final : public TListmodeImporter {
public:
    explicit TOneCountImporter(bool fail) : Fail(fail) {}
    TResultCode LoadStaticFile(TDataFile&, const QString&, TReadMode) override {
        return ResultFileNotFound;
    }
    TResultCode ImportStaticNumor(TDataFile&, const QString&, const TILLD11D22Options&) override {
        return ResultFileNotFound;
    }
    TResultCode ImportListmode(TDataFile& file, const QString& name, const TChannelDefs& defs,
                               const TListmodeImportCall&) override {
        if (Fail)
            return ResultFileErrorInContent;
        file.Dimension(DetOther, static_cast<std::int32_t>(defs.size()));
        file.ChannelDefs = defs;
        for (TOneChannel& channel : file.Channels)
            for (const auto row : channel.ChannelDetector)
                std::fill(row.begin(), row.end(), 1);
        file.ImportNameOfFile = name;
        return ResultOK;
    }
    bool Fail;
};

class ListmodeWindowTest : public ToolWindowTest<TListmodeForm, ListmodeWindow> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        DetectorTable[DetOther].SizeX = RunFiles::SizeX;
        DetectorTable[DetOther].SizeY = RunFiles::SizeY;
        Open();
    }

    void Choose(QComboBox* box, int index) const {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void Type(QLineEdit* edit, const QString& text) const {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void TypeWidth(int channel, const QString& text) const {
        Window->ChannelsStringGrid->setCurrentCell(channel + 1, 2);
        emit Window->ChannelsStringGrid->cellClicked(channel + 1, 2);
        Type(Window->ChannelsWidthEdit, text);
    }
    QString WidthCell(int channel) const {
        return Window->ChannelsStringGrid->item(channel + 1, 2)->text();
    }

    // The second Mesydaq source with the given number of channels of 1 s each.
    void MesydaqTwoChannels(int number) const {
        Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq2);
        Type(Window->ChannelsNumberEdit, QString::number(number));
        Type(Window->ChannelsAEdit, u"1"_s);
    }
    // An .md2 file of the acquisition: one buffer with two neutrons of tube 3, closed unless
    // told otherwise, and cut short by the given number of bytes.
    void WriteMd2(const QString& name, bool closing = true, int cut = 0) const {
        using namespace ListmodeFixtures;
        const QByteArray bytes = Md2(MesytecData(
            {MesytecBuffer(0, 0, 0,
                           {MesytecNeutron(0, 3, 80, 100, 10), MesytecNeutron(0, 3, 80, 100, 20)})},
            2, closing));
        WriteFile(name, bytes.first(bytes.size() - cut));
    }
    // The data file the acquisition wrote for a run; its bytes.
    QByteArray WriteMeasured(int run, const QString& sampleName) const {
        RunFiles::WriteRaw(
            run, 1, [](int, int) { return 5.0; }, 1000, sampleName);
        return Contents(Name(run, 1).FullName);
    }
    QByteArray Contents(const QString& name) const { return FileBytes(WorkPath(name)); }
    QStringList WorkFiles() const {
        return QDir(TempDir.path()).entryList(QDir::Files, QDir::Name);
    }
    QString WrittenItem(const QString& name, TBlock block, TItem item) const {
        TBlockFile file;
        return file.LoadFromFile(name, FileLocationWorkRead, ReadFull) == ResultOK
                   ? file.ReadItem(block, item)
                   : QString();
    }
};

TEST_F(ListmodeWindowTest, PanelsFollowSourceTriggerRangeAndMonitor) {
    struct TCase {
        TListmodeSource Source;
        int Trigger; // of the source's trigger box
        TListmodeMonitor Monitor1;
        bool CounterPanels, TriggerValue, TriggersRange, MesydaqOneEdits, MonitorValue,
            StaticAverage;
    };
    const TCase cases[] = {
        {ListmodeSourceWTLMesydaq1, ListmodeTriggerWTLMesydaq1None, ListmodeMonitorCh1, false,
         false, false, false, false, false},
        {ListmodeSourceWTLMesydaq1, ListmodeTriggerWTLMesydaq1Fast, ListmodeMonitorCh1, false,
         false, true, true, false, false},
        {ListmodeSourceWTLMesydaq2, ListmodeTriggerNone, ListmodeMonitorCh2, true, false, false,
         false, false, false},
        {ListmodeSourceWTLMesydaq2, ListmodeTriggerCh1, ListmodeMonitorStatic, true, false, true,
         false, false, true},
        {ListmodeSourceILLD22, ListmodeTriggerFrequency, ListmodeMonitorFixed, true, true, true,
         false, true, false},
    };
    for (const TCase& c : cases) {
        Choose(Window->SourceComboBox, c.Source);
        Choose(c.Source == ListmodeSourceWTLMesydaq1 ? Window->TriggerWTLMesydaq1ComboBox
                                                     : Window->TriggerComboBox,
               c.Trigger);
        Choose(Window->MonitorComboBoxes[0], c.Monitor1);
        const auto shown = [this](QWidget* widget) { return widget->isVisibleTo(Window); };
        const std::string name = std::to_string(c.Source) + "/" + std::to_string(c.Trigger);
        EXPECT_EQ(shown(Window->TriggerPanel), c.CounterPanels) << name;
        EXPECT_EQ(shown(Window->TriggerWTLMesydaq1Panel), !c.CounterPanels) << name;
        EXPECT_EQ(shown(Window->MonitorPanel), c.CounterPanels) << name;
        EXPECT_EQ(shown(Window->StatisticsPanel), c.CounterPanels) << name;
        EXPECT_EQ(shown(Window->OptionsWTLMesydaq2Panel), c.Source == ListmodeSourceWTLMesydaq2)
            << name;
        EXPECT_EQ(shown(Window->TriggerEdit), c.CounterPanels && c.TriggerValue) << name;
        EXPECT_EQ(shown(Window->RangeTriggersRadioButton), c.TriggersRange) << name;
        EXPECT_EQ(shown(Window->WTLMesydaq1TriggersEdit), c.MesydaqOneEdits) << name;
        if (c.CounterPanels) {
            EXPECT_EQ(shown(Window->MonitorValueEdits[0]), c.MonitorValue) << name;
            EXPECT_EQ(shown(Window->MonitorAverageFixedCheckBoxes[0]), c.StaticAverage) << name;
            EXPECT_EQ(shown(Window->MonitorAverageCheckBoxes[0]),
                      !c.MonitorValue && !c.StaticAverage)
                << name;
        }
    }
    // "None" hides "Triggers" while it is checked: "All" takes its place.
    Choose(Window->TriggerComboBox, ListmodeTriggerCh2);
    Click(u"RangeTriggersRadioButton"_s);
    EXPECT_EQ(GlobalSettings.ListmodeRange, ListmodeRangeTriggers);
    EXPECT_TRUE(Window->RangeTriggersMinEdit->isEnabled());
    Choose(Window->TriggerComboBox, ListmodeTriggerNone);
    EXPECT_TRUE(Window->RangeAllRadioButton->isChecked());
    EXPECT_EQ(GlobalSettings.ListmodeRange, ListmodeRangeAll);
    // Monitor 2 offers the items of monitor 1, in the language of the window.
    GlobalSettings.Language = German;
    Window->UpdateLanguage();
    EXPECT_EQ(Window->MonitorComboBoxes[1]->itemText(1), u"Zähler 2"_s);
    EXPECT_EQ(Window->MonitorComboBoxes[1]->count(), Window->MonitorComboBoxes[0]->count());
}

TEST_F(ListmodeWindowTest, TriggerValueIsAFrequencyAndAPeriodAtOnce) {
    Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq2);
    Choose(Window->TriggerComboBox, ListmodeTriggerFrequency);
    Type(Window->TriggerEdit, u"50"_s);
    EXPECT_EQ(Window->TriggerEdit->text(), u"50.000000000000000"_s);
    Choose(Window->TriggerComboBox, ListmodeTriggerPeriod);
    EXPECT_EQ(Window->TriggerEdit->text(), u"2.000000000000000e-2"_s);
    // A value whose reciprocal overflows has no period or no frequency: refused, the old one
    // stays.
    for (const TListmodeTrigger trigger : {ListmodeTriggerFrequency, ListmodeTriggerPeriod}) {
        Messages->Shown.clear();
        Choose(Window->TriggerComboBox, trigger);
        Type(Window->TriggerEdit, u"1e-320"_s);
        EXPECT_EQ(Messages->Shown.size(), 1u) << trigger;
        EXPECT_TRUE(IsRed(Window->TriggerValueLabel)) << trigger;
        Choose(Window->TriggerComboBox, ListmodeTriggerPeriod);
        EXPECT_EQ(Window->TriggerEdit->text(), u"2.000000000000000e-2"_s) << trigger;
    }
}

TEST_F(ListmodeWindowTest, ChannelTableOnTheSourcesClock) {
    Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq1);
    Type(Window->ChannelsNumberEdit, u"3"_s);
    EXPECT_EQ(Window->ChannelsStringGrid->rowCount(), 4);
    EXPECT_EQ(Window->ChannelsNumberUpDown->value(), 3);
    TypeWidth(0, u"0.0015"_s);
    TypeWidth(1, u"0.0015"_s);
    EXPECT_EQ(Window->ChannelTable().ChannelDefs()[1].ChannelEndInt64, 3000);
    EXPECT_EQ(Window->ChannelsStringGrid->item(2, 1)->text(), u"1.500000000e-3"_s);
    // 1.2 us at 1 us is one tick; on the 100 ns clock of the second source it is 12 at once.
    TypeWidth(2, u"0.0000012"_s);
    EXPECT_EQ(WidthCell(2), u"1.000000000e-6"_s);
    Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq2);
    EXPECT_EQ(Window->ChannelTable().ChannelDefs()[2].ChannelWidthInt64, 10);
    // A width of 0 ticks is marked.
    TypeWidth(2, u"4e-8"_s);
    EXPECT_EQ(WidthCell(2), u"?4.000000000e-8"_s);
    // A typed number above 9999 is refused with a message; the up-down stops there.
    Type(Window->ChannelsNumberEdit, u"10000"_s);
    EXPECT_EQ(Window->ChannelsStringGrid->rowCount(), 4);
    EXPECT_FALSE(Messages->Shown.empty());
    // The law fills every width; a law switch empties A and keeps them.
    Choose(Window->ChannelsAComboBox, ListmodeChannelsAHzSplit);
    Type(Window->ChannelsAEdit, u"500"_s);
    EXPECT_EQ(WidthCell(0), u"6.667000000e-4"_s);
    Choose(Window->ChannelsWidthComboBox, ListmodeChannelsWidthExponential);
    EXPECT_TRUE(Window->ChannelsAEdit->text().isEmpty());
    EXPECT_TRUE(Window->ChannelsBEdit->isVisibleTo(Window));
    EXPECT_FALSE(Window->ChannelsAComboBox->isVisibleTo(Window));
    EXPECT_EQ(WidthCell(0), u"6.667000000e-4"_s);
}

TEST_F(ListmodeWindowTest, OutputRunMemoKeepsOneRunPerLine) {
    Window->TakeSourceFiles({u"M0000011.md2"_s, u"M0000012.md2"_s});
    QPlainTextEdit* memo = Window->OutputRunsMemo;
    EXPECT_EQ(memo->toPlainText(), u"11\n12"_s);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete, Qt::Key_A})
        QTest::keyClick(memo, key);
    QTest::keyClick(memo, Qt::Key_5);
    EXPECT_EQ(memo->toPlainText(), u"11\n125"_s);
    memo->moveCursor(QTextCursor::StartOfLine);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->toPlainText(), u"11\n125"_s);
    // Added output keeps one line, the last file's run; individual output comes back as typed.
    Click(u"OutputAddRadioButton"_s);
    EXPECT_EQ(memo->toPlainText(), u"12"_s);
    Click(u"OutputIndividualRadioButton"_s);
    EXPECT_EQ(memo->toPlainText(), u"11\n125"_s);
    // A pasted line more is refused at Start.
    QApplication::clipboard()->setText(u"\n300"_s);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText().split(u'\n').size(), 3);
    Type(Window->ChannelsAEdit, u"0.001"_s);
    Window->Importer = std::make_unique<TOneCountImporter>(false);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(IsRed(Window->OutputRunsLabel));
    ASSERT_FALSE(Messages->Shown.empty());
    EXPECT_EQ(Messages->Shown.back().Message, FormatText(CommonTexts().InputValueErrors, {u"1"_s}));
}

TEST_F(ListmodeWindowTest, WrittenFilesGoToTheListWindowOnlyWhenThereAreAny) {
    TDataFileNames transferred;
    int transfers = 0;
    Window->TransferToList = [&](const TDataFileNames& files) {
        transferred = files;
        ++transfers;
    };
    GlobalSettings.ListmodeTransferList = true;
    Choose(Window->SourceComboBox, ListmodeSourceILLD22);
    Type(Window->ChannelsNumberEdit, u"2"_s);
    TypeWidth(0, u"0.001"_s);
    TypeWidth(1, u"0.001"_s);
    Window->TakeSourceFiles({u"012345.lst"_s});
    Window->OutputRunsMemo->setPlainText(u"400"_s);
    if (QStandardPaths::findExecutable(DecompressorProgram).isEmpty())
        GTEST_SKIP() << "gunzip is not installed: the run stops at the tool check";
    Window->Importer = std::make_unique<TOneCountImporter>(true);
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(transfers, 0);
    EXPECT_EQ(Window->PageControl->currentIndex(), 1);
    Window->Importer = std::make_unique<TOneCountImporter>(false);
    Window->PageControl->setCurrentIndex(0);
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(transferred, Names({{400, 1}, {401, 1}}));
    EXPECT_TRUE(Window->LogTextMemoFrame->ScreenLines().contains(
        u"\"012345.lst\": No matching static file found."_s));
}

TEST_F(ListmodeWindowTest, TheListWindowListsTheWrittenFilesAndStartsOnlyWhenItTookThem) {
    TRecordingToolForm& list = RecordingToolForm(ListWindow);
    const TDataFileNames written = Names({{400, 1}, {401, 1}});
    const QString loaded = u"LoadDataSet"_s;
    struct TCase {
        TResultCode Load;
        QStringList Calls;
    };
    // The list window opens at the first hand-over and is only brought forward at the second.
    const TCase cases[] = {
        {ResultNotOK, {u"ConnectToCallingWindow"_s, u"Show"_s, loaded}},
        {ResultOK, {loaded, u"StartListing"_s}},
    };
    for (const TCase& c : cases) {
        list.ClearCalls();
        list.LoadDataSetResult = c.Load;
        Window->TransferToList(written);
        EXPECT_TRUE(ListForm->isVisible());
        EXPECT_EQ(list.Operations(), c.Calls) << c.Load;
    }
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(ListmodeWindowTest, NothingActsWhileARunLetsMessagesThrough) {
    Window->TakeSourceFiles({u"M0000011.md2"_s});
    Type(Window->ChannelsAEdit, u"0.001"_s);
    int imports = 0;
    class TCountingImporter final : public TListmodeImporter {
    public:
        explicit TCountingImporter(int& count) : Count(count) {}
        TResultCode LoadStaticFile(TDataFile&, const QString&, TReadMode) override {
            return ResultNotOK;
        }
        TResultCode ImportStaticNumor(TDataFile&, const QString&,
                                      const TILLD11D22Options&) override {
            return ResultNotOK;
        }
        TResultCode ImportListmode(TDataFile&, const QString&, const TChannelDefs&,
                                   const TListmodeImportCall&) override {
            ++Count;
            return ResultNotOK;
        }
        int& Count;
    };
    Window->Importer = std::make_unique<TCountingImporter>(imports);
    const TOperationGuard running;
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(imports, 0);
    Choose(Window->SourceComboBox, ListmodeSourceILLD22);
    EXPECT_EQ(GlobalSettings.ListmodeSource, ListmodeSourceWTLMesydaq2);
    EXPECT_EQ(Window->SourceComboBox->currentIndex(), ListmodeSourceWTLMesydaq2);
    Click(u"OutputAddRadioButton"_s);
    EXPECT_EQ(GlobalSettings.ListmodeOutput, ListmodeOutputIndividual);
    EXPECT_TRUE(Window->OutputIndividualRadioButton->isChecked());
    Window->ChannelsNumberUpDown->stepUp();
    EXPECT_EQ(Window->ChannelTable().NumberOfChannels(), GlobalSettings.ListmodeChannelsNumber);
    Click(u"CloseBitBtn"_s);
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(ListmodeWindowTest, TheRunKeepsTheTableAndSettingsItWasStartedWith) {
    Type(Window->ChannelsNumberEdit, u"3"_s);
    Type(Window->WTLMesydaq2ThresholdValueEdit, u"7"_s);
    Type(Window->ChannelsAEdit, u"0.001"_s);
    Window->TakeSourceFiles({u"M0000011.md2"_s, u"M0000012.md2"_s});
    Window->OutputRunsMemo->setPlainText(u"100\n200"_s);
    // The user edits the table and an importer's setting while the first file is imported.
    class TEditingImporter final : public TListmodeImporter {
    public:
        explicit TEditingImporter(const std::function<void()>& edit) : Edit(edit) {}
        TResultCode LoadStaticFile(TDataFile&, const QString&, TReadMode) override {
            return ResultNotOK;
        }
        TResultCode ImportStaticNumor(TDataFile&, const QString&,
                                      const TILLD11D22Options&) override {
            return ResultNotOK;
        }
        TResultCode ImportListmode(TDataFile& file, const QString& name, const TChannelDefs& defs,
                                   const TListmodeImportCall& call) override {
            if (Widths.empty())
                Edit();
            Widths.push_back(defs.back().ChannelWidthInt64 * std::int64_t(defs.size()));
            Thresholds.push_back(call.Options.WTLMesydaq2ThresholdValue);
            return TOneCountImporter(false).ImportListmode(file, name, defs, call);
        }
        std::function<void()> Edit;
        std::vector<std::int64_t> Widths;
        std::vector<std::int32_t> Thresholds;
    };
    auto importer = std::make_unique<TEditingImporter>([this] {
        Type(Window->ChannelsNumberEdit, u"50"_s);
        Type(Window->ChannelsAEdit, u"0.5"_s);
        Type(Window->WTLMesydaq2ThresholdValueEdit, u"900"_s);
        Type(Window->RangeTimeEdits[0], u"5"_s);
    });
    TEditingImporter& editing = *importer;
    Window->Importer = std::move(importer);
    Click(u"StartBitBtn"_s);
    // 3 channels of 10000 ticks for both files, and the table still shows them.
    EXPECT_EQ(editing.Widths, (std::vector<std::int64_t>{30000, 30000}));
    EXPECT_EQ(Window->ChannelTable().NumberOfChannels(), 3);
    EXPECT_EQ(Window->ChannelsNumberEdit->text(), u"3"_s);
    EXPECT_EQ(WidthCell(2), u"1.000000000e-3"_s);
    // Both files are imported with the threshold the run started with; the edits made meanwhile
    // are the settings of the next run.
    EXPECT_EQ(editing.Thresholds, (std::vector<std::int32_t>{7, 7}));
    EXPECT_EQ(Window->WTLMesydaq2ThresholdValueEdit->text(), u"900"_s);
    EXPECT_EQ(GlobalSettings.ListmodeWTLMesydaq2ThresholdValue, 900);
    EXPECT_EQ(Window->RangeTimeEdits[0]->text(), u"5"_s);
    EXPECT_EQ(GlobalSettings.ListmodeRangeTimeMinH, 5);
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000202.001"_s)));
}

// The first Mesydaq source counts its time range in triggers: the window shows the trigger
// numbers of the typed range, file length and trigger count, with the clock correction 1.015730.
TEST_F(ListmodeWindowTest, TheTriggerNumbersOfATimeRangeAreShownAsTheyAreTyped) {
    Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq1);
    Choose(Window->TriggerWTLMesydaq1ComboBox, ListmodeTriggerWTLMesydaq1Fast);
    Click(u"RangeTimeRadioButton"_s);
    Type(Window->WTLMesydaq1TriggersEdit, u"1000"_s);
    Type(Window->WTLMesydaq1PresetEdit, u"100"_s);
    for (std::size_t i = 0; i < Window->RangeTimeEdits.size(); ++i)
        Type(Window->RangeTimeEdits[i], i == 4 ? u"1"_s : u"0"_s);
    const QLabel* numbers = Window->WTLMesydaq1CalculatedTriggersStaticText;
    EXPECT_TRUE(numbers->isVisible() && numbers->isEnabled());
    // 60 s of 10 triggers a second: 609.438 rounded; the start 0 is raised to 1.
    EXPECT_EQ(numbers->text(), u"=> Calculated trigger numbers: 1 to 609"_s);
    Type(Window->RangeTimeEdits[2], u"10"_s);
    EXPECT_EQ(numbers->text(), u"=> Calculated trigger numbers: 102 to 609"_s);
    GlobalSettings.Language = German;
    Window->UpdateLanguage();
    EXPECT_EQ(numbers->text(), u"=> Berechnete Triggernummern: 102 bis 609"_s);
    // A range that ends before it starts has no trigger numbers.
    Type(Window->RangeTimeEdits[4], u"0"_s);
    EXPECT_TRUE(numbers->text().isEmpty());
}

// The data-files button opens the foreign-file dialog, which offers every listmode file of the
// directories: names that differ in letter case only are different files.
TEST_F(ListmodeWindowTest, TheForeignFileDialogOffersEveryFileAndTakesTheChosenOnes) {
    Choose(Window->SourceComboBox, ListmodeSourceWTLMesydaq2);
    const QStringList names = {u"M0000011.md2"_s, u"M0000012.MD2"_s, u"m0000011.md2"_s};
    for (const QString& name : names) {
        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto* dialog = qobject_cast<TLoadExtDataForm*>(LoadExtDataForm);
    ASSERT_NE(dialog, nullptr);
    WhenShownModally(dialog, [dialog, &names] {
        auto* available = dialog->findChild<QListWidget*>();
        QStringList offered;
        for (int row = 0; row < available->count(); ++row)
            offered << available->item(row)->text();
        EXPECT_EQ(offered, names);
        // The transfer buttons sit between the lists, centred on the available group below its
        // own top.
        const QWidget* group = dialog->findChild<QWidget*>(u"AvailableGroupBox"_s);
        const QWidget* panel = dialog->findChild<QWidget*>(u"ButtonsPanel"_s);
        EXPECT_EQ(panel->y(), 2 * group->y() + group->height() / 2 - panel->height() / 2);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"AvailableAllBitBtn"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"OKBitBtn"_s), Qt::LeftButton);
    });
    QTest::mouseClick(
        Window->SourceFileNamesListFrame->findChild<QPushButton*>(u"DataManagerBitBtn"_s),
        Qt::LeftButton);
    EXPECT_EQ(Window->SourceFileNamesListFrame->ScreenEntries(), names);
    EXPECT_TRUE(Window->StartBitBtn->isEnabled());
    EXPECT_TRUE(Window->isVisible());
}

// The acquisition writes the measured data file of a run beside its listmode file, and the
// output runs start at the file's own run. Start refuses outputs that would replace such a static
// file before anything is written; the suggestions give runs that do not collide.
TEST_F(ListmodeWindowTest, TheMeasuredStaticFileIsNeverReplaced) {
    MesydaqTwoChannels(1);
    const QByteArray measured = WriteMeasured(211, u"measured"_s);
    WriteMd2(u"M0000211.md2"_s);
    Window->TakeSourceFiles({u"M0000211.md2"_s});
    EXPECT_EQ(Window->OutputRunsMemo->toPlainText(), u"211"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(IsRed(Window->OutputRunsLabel));
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"\"D0000211.001\" is the static file of a listmode file of this run and would be "
              u"replaced by an output file. The suggestion buttons give output run numbers that do "
              u"not collide."_s);
    EXPECT_EQ(Contents(u"D0000211.001"_s), measured);
    EXPECT_EQ(WorkFiles(), (QStringList{u"D0000211.001"_s, u"M0000211.md2"_s}));

    // "567-0000": the import goes to run 2110000 and takes the measured file's header.
    Click(u"OutputSuggestion1BitBtn"_s);
    EXPECT_EQ(Window->OutputRunsMemo->toPlainText(), u"2110000"_s);
    EXPECT_FALSE(IsRed(Window->OutputRunsLabel));
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(Contents(u"D0000211.001"_s), measured);
    EXPECT_EQ(WrittenItem(u"D2110000.001"_s, CounterBlock, CounterSum), u"2"_s);
    EXPECT_EQ(WrittenItem(u"D2110000.001"_s, SampleBlock, SampleName), u"measured"_s);
    EXPECT_TRUE(Window->LogTextMemoFrame->ScreenLines().contains(
        u"\"M0000211.md2\": Additional information included from static file \"D0000211.001\"."_s));
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_TRUE(Window->isVisible());
}

// Other files that the run would write over are replaced only when the user says so; "No" is the
// default answer.
TEST_F(ListmodeWindowTest, ExistingFilesAreReplacedOnlyWhenTheUserAgrees) {
    MesydaqTwoChannels(2);
    const QByteArray nextRun = WriteMeasured(211, u"next run"_s);
    WriteMd2(u"M0000210.md2"_s);
    Window->TakeSourceFiles({u"M0000210.md2"_s});
    Click(u"StartBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"A file that this run writes exists already:\r\n\"D0000211.001\"\r\nReplace it?"_s);
    EXPECT_EQ(Messages->Shown[0].Buttons, YesNoDefaultNo);
    EXPECT_EQ(Contents(u"D0000211.001"_s), nextRun);
    EXPECT_EQ(WorkFiles(), (QStringList{u"D0000211.001"_s, u"M0000210.md2"_s}));
    EXPECT_EQ(Window->PageControl->currentIndex(), 0);

    Messages->Answers = {ModalResultYes};
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(WorkFiles(), (QStringList{u"D0000210.001"_s, u"D0000211.001"_s, u"M0000210.md2"_s}));
    EXPECT_EQ(WrittenItem(u"D0000211.001"_s, HistoryBlock, HistoryChannelNumber), u"1"_s);
    EXPECT_EQ(Messages->Shown.size(), 2U);
    EXPECT_TRUE(Window->isVisible());
}

// An acquisition stopped early: a file cut inside its only buffer holds no event and is a failed
// entry; a file without its closing signature keeps its events, and the log says so.
TEST_F(ListmodeWindowTest, FilesThatEndedEarly) {
    MesydaqTwoChannels(1);
    WriteMd2(u"M0000301.md2"_s, false, 10);
    WriteMd2(u"M0000302.md2"_s, false);
    Window->TakeSourceFiles({u"M0000301.md2"_s, u"M0000302.md2"_s});
    Click(u"StartBitBtn"_s);
    EXPECT_EQ(WorkFiles(), (QStringList{u"D0000302.001"_s, u"M0000301.md2"_s, u"M0000302.md2"_s}));
    EXPECT_EQ(WrittenItem(u"D0000302.001"_s, CounterBlock, CounterSum), u"2"_s);
    const QStringList lines = Window->LogTextMemoFrame->ScreenLines();
    EXPECT_TRUE(lines.contains(
        u"\"M0000302.md2\": The file ended early; the events before its end were kept."_s));
    EXPECT_TRUE(lines.contains(u"Processed successfully: 1, not processed: 1"_s));
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message, CommonTexts().SomeFilesNotLoaded);
    EXPECT_EQ(Messages->Shown[0].Details,
              QStringList{ResultCodeMessage(ResultFileErrorInContent, English, u"M0000301.md2"_s)});
}

// After the window shows, A is empty and the table has no width: the missing A is the one error,
// and its label is marked, not each of the hundred cells.
TEST_F(ListmodeWindowTest, AnEmptyAIsTheOneErrorOfAnEmptyTable) {
    Type(Window->ChannelsNumberEdit, u"100"_s);
    Window->TakeSourceFiles({u"M0000011.md2"_s});
    const auto* a = Find<QLabel>(u"ChannelsALabel"_s);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(IsRed(a));
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message, FormatText(CommonTexts().InputValueErrors, {u"1"_s}));
    EXPECT_EQ(WidthCell(0), QString());
    // The exponential law misses A and B.
    Choose(Window->ChannelsWidthComboBox, ListmodeChannelsWidthExponential);
    Click(u"StartBitBtn"_s);
    EXPECT_TRUE(IsRed(a));
    EXPECT_TRUE(IsRed(Window->ChannelsBLabel));
    EXPECT_EQ(Messages->Shown.back().Message, FormatText(CommonTexts().InputValueErrors, {u"2"_s}));
    // Given A and B, the marks go and the table is filled.
    Type(Window->ChannelsAEdit, u"0.001"_s);
    Type(Window->ChannelsBEdit, u"0.1"_s);
    EXPECT_FALSE(IsRed(a));
    EXPECT_FALSE(IsRed(Window->ChannelsBLabel));
    EXPECT_EQ(WidthCell(0), u"1.000000000e-3"_s);
    EXPECT_TRUE(Window->isVisible());
}

// Pictures of the window for every source, in English and German, to look at. Written when
// TOLVANE_SHOTS names a folder.
TEST_F(ListmodeWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Type(Window->ChannelsNumberEdit, u"20"_s);
    Type(Window->ChannelsAEdit, u"0.001"_s);
    GlobalSettings.ListmodeStatisticsHistogram = true;
    GlobalSettings.ListmodeWTLMesydaq2Threshold = true;
    const QStringList files[ListmodeSourceCount] = {{u"M0000011.mdat"_s, u"M0000012.mdat"_s},
                                                    {u"M1234567.md2"_s, u"M1234568.md2"_s},
                                                    {u"012345.lst"_s}};
    for (const TLanguage language : {English, German}) {
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"_en.png"_s : u"_de.png"_s;
        for (int source = 0; source < ListmodeSourceCount; ++source) {
            Choose(Window->SourceComboBox, source);
            if (source == ListmodeSourceWTLMesydaq1) {
                Choose(Window->TriggerWTLMesydaq1ComboBox, ListmodeTriggerWTLMesydaq1Fast);
                Click(u"RangeTimeRadioButton"_s);
                Type(Window->WTLMesydaq1TriggersEdit, u"1000"_s);
                Type(Window->WTLMesydaq1PresetEdit, u"100"_s);
                Type(Window->RangeTimeEdits[4], u"1"_s);
            } else {
                Choose(Window->TriggerComboBox, ListmodeTriggerPeriod);
                Choose(Window->MonitorComboBoxes[1], ListmodeMonitorFixed);
            }
            Window->TakeSourceFiles(files[source]);
            QTest::qWait(50);
            EXPECT_TRUE(
                Window->grab().save(folder + u"/listmode_"_s + QString::number(source) + suffix));
        }
    }
}

} // namespace
