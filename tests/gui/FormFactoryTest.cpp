/*
 * Creates the program's windows through the form factory and checks that they provide the services
 * demanded of them. The first tests compare windows with the table of required services, for the
 * program's own windows and for recording doubles, and follow the output directory down into the
 * frames. The later ones put a list window with its own state into the list slot and drive the
 * main window and the data manager by clicks, reading the effect from that window. The windows are
 * reached through globals, so a test that creates them also destroys them, and the fixture puts
 * the former factory back.
 */
#include "RecordingForms.h"
#include "TestSupport.h"
#include "app/ProductForms.h"
#include "datafiles/CommonDefs.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot2DChart.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/ToolWindowFramework.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/MyInterface.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every window CreateForms made, checked against the table of the services it must provide.
void ExpectEveryWindowProvidesItsServices() {
    // The window numbers run without gaps from 0 to ToolWindowCount - 1. Comparing with an empty
    // list, rather than checking a flag, makes a failure print the names of the missing services.
    for (int number = 0; number < ToolWindowCount; ++number) {
        const auto window = static_cast<TSubWindow>(number);
        EXPECT_EQ(MissingServices(ToolWindowOf(window), RequiredServices(window)), QStringList())
            << ToolWindowSlot(window).Name.toStdString();
    }
    // The data manager and the search dialog are not reached by the loop over the tool windows, so
    // they are checked one by one.
    EXPECT_EQ(MissingServices(DataManForm, RequiredServices(DataManWindow)), QStringList());
    EXPECT_EQ(MissingServices(SearchDataForm, SearchDialogServices), QStringList());
}

} // namespace

TEST(ToolWindowServicesTest, EveryCreatedWindowProvidesTheServicesOfItsNumber) {
    ResetProgramState();
    {
        // Both passes run the same checks; the trace tells in which of them a failure arose.
        SCOPED_TRACE("the program's windows");
        CreateForms({});
        ExpectEveryWindowProvidesItsServices();
        DestroyForms();
    }
    {
        SCOPED_TRACE("the recording doubles");
        // Declared before CreateForms and still in scope when DestroyForms runs, so the factory
        // outlives the windows of this pass.
        TRecordingFormFactory factory(true);
        CreateForms({});
        ExpectEveryWindowProvidesItsServices();
        DestroyForms();
    }
}

TEST(ToolWindowServicesTest, EveryOutputFrameOfTheProgramsWindowsSavesIntoTheWorkDirectory) {
    ResetProgramState();
    CreateForms({});
    // As the main window tells the windows when the work directory changes.
    ForEachToolWindow<TOutputDirectoryService>(
        [](TOutputDirectoryService& window) { window.SetOutputDirectory(u"/data/work"_s); });
    for (int number = 0; number < ToolWindowCount; ++number) {
        const QWidget* window = ToolWindowOf(static_cast<TSubWindow>(number));
        // Four kinds of frame keep their folder in different places; collecting name and folder
        // first lets one loop check them all.
        std::vector<std::pair<QString, QString>> frames; // name, folder
        for (TTextMemoFrame* log : window->findChildren<TTextMemoFrame*>())
            frames.emplace_back(log->objectName(), log->OutputProperties().OutputDirectory);
        for (TTextGridFrame* grid : window->findChildren<TTextGridFrame*>())
            frames.emplace_back(grid->objectName(), grid->OutputProperties().OutputDirectory);
        for (TPlot1DChartFrame* chart : window->findChildren<TPlot1DChartFrame*>())
            frames.emplace_back(chart->objectName(), chart->Properties.OutputDirectory);
        for (TPlot2DChartFrame* chart : window->findChildren<TPlot2DChartFrame*>())
            frames.emplace_back(chart->objectName(), chart->Properties.OutputDirectory);
        // A window whose services include the output directory must hold at least one such frame,
        // or the check below would pass without testing anything. Frames found in other windows
        // are checked as well.
        if ((RequiredServices(static_cast<TSubWindow>(number)) & NeedsOutputDirectory) != 0) {
            EXPECT_FALSE(frames.empty()) << window->objectName().toStdString();
        }
        // The directory is handed over as /data/work, and the frames are expected to hold it with
        // a closing slash.
        for (const auto& [name, folder] : frames)
            EXPECT_EQ(folder, u"/data/work/"_s)
                << window->objectName().toStdString() << " " << name.toStdString();
    }
    DestroyForms();
}

TEST(ToolWindowServicesTest, AWindowWithoutAServiceItMustProvideIsNamed) {
    QWidget plain;
    // A plain QWidget implements none of the services, so those required of the calibration window
    // are listed in full.
    EXPECT_EQ(MissingServices(&plain, RequiredServices(CalibrationWindow)),
              QStringList({u"TLanguageService"_s, u"TDataSetTarget"_s}));
    // A null window is allowed and lacks whatever is asked for; an empty set of services, as in
    // the next check, is never missing anything.
    EXPECT_EQ(MissingServices(nullptr, NeedsDetectorSize), QStringList{u"TDetectorSizeService"_s});
    EXPECT_EQ(MissingServices(&plain, 0), QStringList());
}

// ---------------------------------------------------------------------------------------------
// A real window in place of a placeholder

namespace {

// The list window as a real one will be built: its own layout and caption table, a list of data
// files with its data-manager button, and the services the table asks of the list window, each
// working on the window's own state.
class TRealishListForm final : public TSubWindow1Form,
                               public TDetectorItemsService,
                               public TDataSetTarget,
                               public TListStartService {
public:
    // The order matters: the list and the buttons must exist, with their object names, before the
    // buttons are looked up by name and before the captions are set at the end.
    TRealishListForm() : TSubWindow1Form(ListWindow) {
        auto* layout = new QVBoxLayout(this);
        Files = new TFileNamesListFrame(this);
        Files->setObjectName(u"SourceFileNamesListFrame"_s);
        Files->DesignFrame(frmDataFiles);
        layout->addWidget(Files);
        auto* buttons = new QHBoxLayout();
        for (const char* name : {"StartBitBtn", "MainProgramBitBtn", "CloseBitBtn"}) {
            auto* button = new QPushButton(this);
            button->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(button);
        }
        layout->addLayout(buttons);
        // The frame merely reports the click; the window passes its own number to the data
        // manager, which thereby knows whom to serve. With this as context, the connection ends
        // with the window.
        connect(Files, &TFileNamesListFrame::dataManagerClicked, this, [] {
            DataManager()->ConnectToCallingWindow(ListWindow, NoReduction, UndefinedInteger,
                                                  UndefinedInteger);
        });
        ConnectMainProgramAndCloseButtons(findChild<QPushButton*>(u"MainProgramBitBtn"_s),
                                          findChild<QPushButton*>(u"CloseBitBtn"_s));
        // Naming the class makes it plain that this version runs; virtual dispatch in a
        // constructor would not reach a derived class anyway.
        TRealishListForm::UpdateLanguage();
    }

    void UpdateLanguage() override {
        // Built once, on the first call. The language is read from the global settings on each
        // call, so a later change of language takes effect with the same table.
        static const TCaption captions[] = {
            {"StartBitBtn", {u"Start"_s, u"Start"_s, u"Iniciar"_s}},
            {"MainProgramBitBtn", WindowTexts.MainProgram},
            {"CloseBitBtn", WindowTexts.Close},
        };
        const TLanguage language = GlobalSettings.Language;
        setWindowTitle(TitlePrefix + LanguageTextOf(WindowName(ListWindow), language));
        ApplyCaptions(this, captions, language);
        Files->UpdateLanguage(language);
    }
    void SetOutputDirectory(const QString& directory) override { OutputDirectory = directory; }
    void SetDetector() override { ++DetectorChanges; }
    void StartListing() override { ++ListingStarts; }
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& /*role*/) const override {
        // Returns a list in every case, if need be an empty one, and never nullopt; the role makes
        // no difference here.
        return Files->EntryFileNames();
    }
    TResultCode LoadDataSet(const TDataFileNames& fileNames,
                            const TDataSetRole& /*role*/) override {
        // AddDataEntries merges with what is there, so without clearing first the former selection
        // would remain. An empty fileNames leaves the list empty and returns ResultNotOK.
        Files->ClearEntries();
        Files->AddDataEntries(fileNames);
        return Files->AnyEntries() ? ResultOK : ResultNotOK;
    }

    // Owned by the window as its Qt child, so it is not deleted here.
    TFileNamesListFrame* Files;
    QString OutputDirectory;
    int DetectorChanges = 0;
    int ListingStarts = 0;
};

// The program's windows with the list window built.
class TFactoryWithARealListWindow final : public TProductFormFactory {
public:
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
        // Replaces just this slot; the other numbers go to the base factory.
        if (window == ListWindow)
            return std::make_unique<TRealishListForm>();
        return TProductFormFactory::CreateToolWindow(window);
    }
};

class RealWindowInASlotTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        GlobalSettings.DataDirectoryWork = TempDir.path() + u'/';
        GlobalSettings.DataDirectoryRead = GlobalSettings.DataDirectoryWork;
        // The factory must be installed before CreateForms, which builds the windows. The former
        // one is kept for TearDown, because Factory is a member and disappears with the fixture.
        Previous = SetFormFactory(&Factory);
        CreateForms({});
        Messages.emplace();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: messages, windows, factory.
        Messages.reset();
        DestroyForms();
        SetFormFactory(Previous);
    }

    // The cast to a reference throws if the list slot holds some other window, so a wrong factory
    // shows up at once.
    static TRealishListForm& List() { return dynamic_cast<TRealishListForm&>(*ListForm); }
    template <typename Control = QWidget>
    static Control* Find(QWidget* window, const QString& name) {
        auto* control = window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    static void Click(QWidget* window, const QString& name) {
        QTest::mouseClick(Find<QPushButton>(window, name), Qt::LeftButton);
    }

    TFactoryWithARealListWindow Factory;
    TFormFactory* Previous = nullptr;
    std::optional<TRecordingMessages> Messages;
};

} // namespace

TEST_F(RealWindowInASlotTest, TheMainWindowServesItLikeEveryOtherToolWindow) {
    ExpectEveryWindowProvidesItsServices();
    MainForm->show();
    Click(MainForm, u"DetectorPromptBitBtn"_s);
    // The settings hold the path with a closing slash, but the service receives it without one.
    EXPECT_EQ(List().OutputDirectory, TempDir.path());

    auto* pages = Find<QTabWidget>(MainForm, u"MainPageControl"_s);
    // Brings the page to the front before its button is clicked, as a user would have to.
    pages->setCurrentWidget(Find(MainForm, u"ProcessingTabSheet"_s));
    Click(MainForm, u"ListBitBtn"_s);
    EXPECT_TRUE(ListForm->isVisible());
    EXPECT_TRUE(WindowOpen[ListWindow]);
    // The work directory can't be changed while the list window is open; closing the window
    // further down enables the box again.
    EXPECT_FALSE(Find(MainForm, u"WorkDirectoryListBox"_s)->isEnabled());

    auto* languages = Find<QComboBox>(MainForm, u"LanguageComboBoxEx"_s);
    languages->setCurrentIndex(German);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so the test emits it
    // itself.
    emit languages->activated(German);
    EXPECT_EQ(ListForm->windowTitle(), u" Tolvane - Listen"_s);
    EXPECT_EQ(Find<QPushButton>(ListForm, u"CloseBitBtn"_s)->text(), u"Schließen"_s);
    // The new language also reaches a window that this test never opened.
    EXPECT_EQ(AniplotForm->windowTitle(), u" Tolvane - Anisotrope Datenfiles: Grafik und Maske"_s);

    Click(ListForm, u"CloseBitBtn"_s);
    EXPECT_FALSE(ListForm->isVisible());
    EXPECT_FALSE(WindowOpen[ListWindow]);
    EXPECT_TRUE(Find(MainForm, u"WorkDirectoryListBox"_s)->isEnabled());
    auto* locations = Find<QComboBox>(MainForm, u"LocationComboBoxEx"_s);
    locations->setCurrentIndex(LocILL);
    emit locations->activated(LocILL);
    // One change of location reaches the window exactly once.
    EXPECT_EQ(List().DetectorChanges, 1);
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(RealWindowInASlotTest, TheDataManagerHandsItTheFinalSelection) {
    // The two files lie in the directory that serves for both work and reading; their names stand
    // for the entries 10 / 1 and 11 / 1.
    for (const char* name : {"D0000010.001", "D0000011.001"})
        WriteFile(QString::fromLatin1(name), "%File\r\n");
    OpenToolWindow(ListForm, ListWindow, SubWindowOptionNone);
    // The click runs through the frame's signal and the window's lambda to the data manager, which
    // opens with the calling window named in its title.
    Click(List().Files, u"DataManagerBitBtn"_s);
    ASSERT_TRUE(DataManForm->isVisible());
    EXPECT_EQ(DataManForm->windowTitle(), u" Tolvane - Data manager for \"List\""_s);

    // Hands everything on from the first clip to the second and then to the final selection, which
    // Apply delivers.
    Click(DataManForm, u"Clip1AllRightBitBtn"_s);
    Click(DataManForm, u"Clip2AllRightBitBtn"_s);
    Click(DataManForm, u"ApplyBitBtn"_s);
    // The window fills its list in LoadDataSet, so these entries show that the selection arrived
    // there.
    EXPECT_EQ(List().Files->ScreenEntries(), QStringList({u"10 / 1"_s, u"11 / 1"_s}));
    // Once the selection has been delivered, Apply is disabled.
    EXPECT_FALSE(Find(DataManForm, u"ApplyBitBtn"_s)->isEnabled());

    // Closing the window releases the data manager, which closes with it.
    ListForm->close();
    EXPECT_FALSE(DataManForm->isVisible());
    EXPECT_TRUE(Messages->Shown.empty());
}
