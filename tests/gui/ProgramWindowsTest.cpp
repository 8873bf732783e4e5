// The program as a user meets it: started as a whole, its windows opened from the main window's
// buttons, data handed on through the data manager, dialogs opened and closed by their own
// buttons, and the program ended by the main window's Exit.

#include "ForeignFixtures.h"
#include "ListmodeFixtures.h"
#include "ModalDialogs.h"
#include "TestSupport.h"
#include "accessories/CalibrationRun.h"
#include "core/IsoFiles.h"
#include "core/PolarisFiles.h"
#include "core/RunFiles.h"
#include "datafiles/CommonDefs.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/Start.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"
#include "toolbox/forMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Counts the close events a window receives.
class TCloseEvents final : public QObject {
public:
    explicit TCloseEvents(QObject* watched) { watched->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close)
            ++Count;
        return false;
    }
};

template <typename Control = QWidget>
Control* Find(const QWidget* window, const QString& name) {
    auto* control = window->findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << window->objectName().toStdString() << ": " << name.toStdString();
    return control;
}

void Click(const QWidget* window, const QString& name) {
    if (auto* button = Find<QAbstractButton>(window, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

QListWidget* EntriesOf(const QString& frame) {
    return Find<QWidget>(DataManForm, frame)->findChild<QListWidget*>(u"EntriesListBox"_s);
}

// Marks the lines as the user does: a click on the first, Ctrl+click on the others.
void MarkLines(const QString& frame, const QStringList& lines) {
    QListWidget* list = EntriesOf(frame);
    Qt::KeyboardModifiers modifiers;
    for (const QString& line : lines) {
        const QList<QListWidgetItem*> found = list->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(found.front()).center());
        modifiers = Qt::ControlModifier;
    }
}

QStringList ShortNames(const TDataFileNames& names) {
    QStringList shortNames;
    for (const TDataFileName& name : names)
        shortNames << name.ShortName;
    return shortNames;
}

// The files marked in Clipboard 1 of the open data manager, moved on to the final selection,
// which Apply hands to the window it serves.
void ApplyLines(const QStringList& lines) {
    ASSERT_TRUE(DataManForm->isVisible());
    Click(Find<QWidget>(DataManForm, u"Clip2FileNamesManagerFrame"_s), u"ClearAllBitBtn"_s);
    MarkLines(u"Clip1FileNamesManagerFrame"_s, lines);
    Click(DataManForm, u"Clip1SelectedRightBitBtn"_s);
    Click(DataManForm, u"Clip2AllRightBitBtn"_s);
    Click(DataManForm, u"ApplyBitBtn"_s);
}

// The window's data-manager button for the role, then the files applied.
void ApplyFromDataManager(TSubWindow window, const TDataSetRole& role, const QStringList& lines) {
    DataManager()->ConnectToCallingWindow(window, role.ReductionType, role.SampleSetNumber,
                                          role.SampleNumber);
    ApplyLines(lines);
}

// The program started as a whole, the detector confirmed, in a work directory of its own with
// the 6 x 4 detector; messages are recorded and answered from the script.
class ProgramWindowsTest : public RunFiles::RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        TStartUpOptions options;
        options.FirstWaitMs = 0;
        options.SecondWaitMs = 0;
        StartUp(options);
        Messages.emplace();
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
        Click(MainForm, u"DetectorPromptBitBtn"_s);
        // The main window chose the detector of its location.
        GlobalSettings.DetectorSizeX = RunFiles::SizeX;
        GlobalSettings.DetectorSizeY = RunFiles::SizeY;
        if (auto* viewer = ServiceOf<TDetectorSizeService>(AniplotForm))
            viewer->SetDetectorSize();
        Find<QTabWidget>(MainForm, u"MainPageControl"_s)
            ->setCurrentWidget(Find(MainForm, u"ProcessingTabSheet"_s));
    }
    void TearDown() override {
        Messages.reset();
        ShutDown();
    }

    // Opens a tool window by its button on the main window's processing page.
    static void OpenByButton(const QString& button, QWidget* window) {
        Click(MainForm, button);
        ASSERT_TRUE(window->isVisible()) << button.toStdString();
    }

    // Presses Exit inside the program's message loop: 0 when the program ended, 7 when it
    // keeps running.
    static int PressExit() {
        QTimer::singleShot(0, qApp, [] {
            Click(MainForm, u"ExitBitBtn"_s);
            if (MainForm->isVisible())
                QCoreApplication::exit(7);
        });
        const int status = QApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return status;
    }

    // Runs the steps inside the program's message loop, where the application quits by itself
    // when Qt thinks its last window has closed. Window messages still pending are handled
    // before the loop ends.
    static void InMessageLoop(const std::function<void()>& steps) {
        QTimer::singleShot(0, qApp, [steps] {
            steps();
            QTest::qWait(50);
            QCoreApplication::exit(7);
        });
        QApplication::exec();
        // What the loop left to be deleted (the dialogs' helpers) goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<TRecordingMessages> Messages;
};

// The room a window has on the smaller of two common screens, 1280 x 1024 and 1366 x 768:
// borders of 5 on either side, a title bar of 30 and a panel of the desktop of 48.
const QSize CommonScreenRoom(1280 - 2 * 5, 768 - 30 - 48);

// Presses the opener; when the dialog comes up modally, the steps close it.
void OpenDialog(QAbstractButton* opener, QWidget* dialogWindow,
                const std::function<void()>& steps) {
    auto* dialog = qobject_cast<QDialog*>(dialogWindow);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(opener->isEnabled()) << opener->objectName().toStdString();
    WhenShownModally(dialog, steps);
    QTest::mouseClick(opener, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace

TEST_F(ProgramWindowsTest, ClosingAnyDialogByAnyOfItsButtonsLeavesEveryWindowOpen) {
    using namespace IsoFiles;
    WriteIso(1, Points(0.01, 0.01, 5, [](double) { return 10.0; }));
    WriteIso(2, Points(0.02, 0.01, 5, [](double) { return 20.0; }));
    for (const char* name : {"11111DRIM.out", "22222DRIM.out"})
        WriteFile(QString::fromLatin1(name), "x");
    GlobalSettings.ExportSource = ExportIsoData;
    GlobalSettings.ImportSource = ImportAniWTLDrim;
    const TCloseEvents mainCloses(MainForm);

    // The export window with its files from the data manager, which stays open; an export
    // fills its log.
    OpenByButton(u"ExportBitBtn"_s, ExportForm);
    Click(ExportForm->findChild<TFileNamesListFrame*>(), u"DataManagerBitBtn"_s);
    ASSERT_TRUE(DataManForm->isVisible());
    for (const char* button : {"Clip1AllRightBitBtn", "Clip2AllRightBitBtn", "ApplyBitBtn"})
        Click(DataManForm, QString::fromLatin1(button));
    Click(ExportForm, u"StartBitBtn"_s);
    // The 1-D viewer with the same curves, for its chart.
    OpenByButton(u"IsoplotBitBtn"_s, IsoplotForm);
    DataManager()->ConnectToCallingWindow(IsoplotWindow, NoReduction, UndefinedInteger,
                                          UndefinedInteger);
    for (const char* button : {"Clip2AllRightBitBtn", "ApplyBitBtn"})
        Click(DataManForm, QString::fromLatin1(button));
    OpenByButton(u"ImportBitBtn"_s, ImportForm);
    const QList<QWidget*> open = {MainForm, ExportForm, IsoplotForm, ImportForm, DataManForm};
    for (QWidget* window : open)
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();

    const auto* log = Find(ExportForm, u"OutputTabSheet"_s);
    const auto* chart = Find(IsoplotForm, u"SettingsFrame"_s);
    const auto press = [](const QString& name) {
        return [name] { Click(QApplication::activeModalWidget(), name); };
    };
    const auto saveAs = [](const QString& fileName) {
        return [fileName] {
            QWidget* dialog = QApplication::activeModalWidget();
            Find<QLineEdit>(dialog, u"FileNameEdit"_s)->setText(fileName);
            Click(dialog, u"SaveBitBtn"_s);
        };
    };
    struct TCase {
        const char* Name;
        const QWidget* Frame;
        QString Opener;
        QWidget* Dialog;
        std::function<void()> Steps;
    };
    // Print is left by Cancel: what its own button does depends on the printers there are.
    const TCase cases[] = {
        {"log, Print, Cancel", log, u"PrintBitBtn"_s, TextOutForm, press(u"CancelBitBtn"_s)},
        {"log, Save, Cancel", log, u"SaveBitBtn"_s, TextOutForm, press(u"CancelBitBtn"_s)},
        {"log, Save, Save", log, u"SaveBitBtn"_s, TextOutForm, saveAs(u"log"_s)},
        {"log, Clipboard", log, u"ClipboardBitBtn"_s, TextOutForm, press(u"ClipboardBitBtn"_s)},
        {"chart, Print, Cancel", chart, u"PrintBitBtn"_s, PlotOutForm, press(u"CancelBitBtn"_s)},
        {"chart, Save, Save", chart, u"SaveBitBtn"_s, PlotOutForm, saveAs(u"chart"_s)},
        {"chart, Clipboard", chart, u"ClipboardBitBtn"_s, PlotOutForm, press(u"ClipboardBitBtn"_s)},
        {"chart, Clipboard, Cancel", chart, u"ClipboardBitBtn"_s, PlotOutForm,
         press(u"CancelBitBtn"_s)},
        {"foreign files, Cancel", ImportForm, u"SourceFilesBitBtn"_s, LoadExtDataForm,
         press(u"CancelBitBtn"_s)},
        {"foreign files, OK", ImportForm, u"SourceFilesBitBtn"_s, LoadExtDataForm,
         [] {
             QWidget* dialog = QApplication::activeModalWidget();
             Click(dialog, u"AvailableAllBitBtn"_s);
             Click(dialog, u"OKBitBtn"_s);
         }},
    };
    InMessageLoop([&] {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            OpenDialog(Find<QAbstractButton>(c.Frame, c.Opener), c.Dialog, c.Steps);
            // A quit Qt posted when the dialog closed would arrive now.
            QTest::qWait(20);
            EXPECT_EQ(mainCloses.Count, 0);
            for (QWidget* window : open)
                EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        }
    });
    EXPECT_TRUE(QFile::exists(WorkPath(u"log.txt"_s)));
    for (const int window : {ExportWindow, IsoplotWindow, ImportWindow, DataManWindow})
        EXPECT_TRUE(WindowOpen[window]) << window;
    for (const auto& shown : Messages->Shown)
        ADD_FAILURE() << shown.Message.toStdString();
}

TEST_F(ProgramWindowsTest, EveryToolWindowsMainProgramAndCloseButtonsDoWhatTheySay) {
    const std::pair<const char*, TSubWindow> windows[] = {
        {"AniplotBitBtn", AniplotWindow},   {"IsoplotBitBtn", IsoplotWindow},
        {"AniBitBtn", AniWindow},           {"TransBitBtn", TransWindow},
        {"PolarisBitBtn", PolarisWindow},   {"RadialBitBtn", RadialWindow},
        {"ListBitBtn", ListWindow},         {"ModifyBitBtn", ModifyWindow},
        {"ListmodeBitBtn", ListmodeWindow}, {"ImportBitBtn", ImportWindow},
        {"ExportBitBtn", ExportWindow},     {"CalibrationBitBtn", CalibrationWindow},
        {"TestBitBtn", TestWindow},
    };
    for (const auto& [button, number] : windows) {
        SCOPED_TRACE(button);
        TSubWindow1Form* window = ToolWindowOf(number);
        OpenByButton(QString::fromLatin1(button), window);
        MainForm->showMinimized();
        Click(window, u"MainProgramBitBtn"_s);
        EXPECT_FALSE(MainForm->isMinimized());
        Click(window, u"CloseBitBtn"_s);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(WindowOpen[number]);
        EXPECT_TRUE(MainForm->isVisible());
    }
}

// The header-item chooser's two tabs stand in full side by side, in the window as it opens,
// however long the language's captions are.
TEST_F(ProgramWindowsTest, ListAndModifyShowBothChooserTabsInEveryLanguage) {
    struct TCase {
        TLanguage Language;
        const char* Button;
        QWidget* Window;
        const char* Frame;
        QString ItemsTab;
        QString PresetTab;
    };
    const TCase cases[] = {
        {English, "ListBitBtn", ListForm, "ListItemPanelFrame",
         u"List these entries in the file headers"_s, u"Pre-defined settings"_s},
        {English, "ModifyBitBtn", ModifyForm, "ModifyItemPanelFrame",
         u"Modify these entries in the file headers"_s, u"Pre-defined settings"_s},
        {German, "ListBitBtn", ListForm, "ListItemPanelFrame",
         u"Diese Eintragungen in den Dateiköpfen listen"_s, u"Vordefinierte Einstellungen"_s},
        {German, "ModifyBitBtn", ModifyForm, "ModifyItemPanelFrame",
         u"Diese Eintragungen in den Dateiköpfen ändern"_s, u"Vordefinierte Einstellungen"_s},
        {Spanish, "ListBitBtn", ListForm, "ListItemPanelFrame",
         u"Enumerar estas entradas en las cabeceras del archivo"_s, u"Configuración predefinida"_s},
        {Spanish, "ModifyBitBtn", ModifyForm, "ModifyItemPanelFrame",
         u"Modificar estas entradas en las cabeceras del archivo"_s,
         u"Configuración predefinida"_s},
    };
    auto* languages = Find<QComboBox>(MainForm, u"LanguageComboBoxEx"_s);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + " " + std::to_string(c.Language));
        languages->setCurrentIndex(c.Language);
        emit languages->activated(c.Language);
        OpenByButton(QString::fromLatin1(c.Button), c.Window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Window));
        QCoreApplication::processEvents();
        auto* pages = Find<QWidget>(c.Window, QString::fromLatin1(c.Frame))
                          ->findChild<QTabWidget*>(u"ItemPageControl"_s);
        ASSERT_NE(pages, nullptr);
        const QTabBar* bar = pages->tabBar();
        ASSERT_EQ(bar->count(), 2);
        const QFontMetrics metrics(bar->font());
        for (int tab = 0; tab < 2; ++tab) {
            const QString caption = bar->tabText(tab);
            EXPECT_EQ(caption, tab == 0 ? c.ItemsTab : c.PresetTab);
            // The whole caption fits its tab, and the tab lies inside the window.
            const QRect rect = bar->tabRect(tab);
            EXPECT_GT(rect.width(), metrics.horizontalAdvance(caption)) << caption.toStdString();
            const QRect inWindow(bar->mapTo(c.Window, rect.topLeft()), rect.size());
            EXPECT_TRUE(c.Window->rect().contains(inWindow)) << caption.toStdString();
            EXPECT_TRUE(bar->rect().contains(rect)) << caption.toStdString();
        }
        for (const QToolButton* scroll : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(scroll->isVisible());
        Click(c.Window, u"CloseBitBtn"_s);
        EXPECT_TRUE(MainForm->isVisible());
    }
}

// Every window the program makes opens within the smaller of two common screens, 1280 x 1024
// and 1366 x 768, less room for its frame and a panel of the desktop, in every language: the tool
// windows as the program opens them, the others as they are shown, and the listmode window also
// with every control of each of its sources shown.
TEST_F(ProgramWindowsTest, EveryWindowOpensWithinCommonScreensInEveryLanguage) {
    const QSize room = CommonScreenRoom;
    const char* const languageNames[] = {"English", "German", "Spanish"};
    const auto toolWindowNumber = [](const QWidget* window) -> std::optional<TSubWindow> {
        for (int number = 0; number < ToolWindowCount; ++number)
            if (ToolWindowOf(static_cast<TSubWindow>(number)) == window)
                return static_cast<TSubWindow>(number);
        return std::nullopt;
    };
    const auto everyListmodeOption = [](TListmodeSource source) {
        return [source] {
            TSetGlb& s = GlobalSettings;
            s.ListmodeSource = source;
            s.ListmodeTrigger = ListmodeTriggerFrequency;
            s.ListmodeTriggerWTLMesydaq1 = ListmodeTriggerWTLMesydaq1Fast;
            s.ListmodeMonitor1 = ListmodeMonitorStatic;
            s.ListmodeMonitor2 = ListmodeMonitorFixed;
            s.ListmodeStatisticsHistogram = true;
            s.ListmodeStatisticsCell = true;
            s.ListmodeWTLMesydaq2Threshold = true;
            s.ListmodeChannelsWidth = ListmodeChannelsWidthExponential;
        };
    };
    struct TCase {
        QWidget* Window;
        const char* Showing;
        std::function<void()> Prepare;
    };
    std::vector<TCase> cases;
    for (QWidget* window : CreatedForms())
        cases.push_back({window, "", {}});
    cases.push_back({ListmodeForm, " with every option of WTL - Mesydaq 1",
                     everyListmodeOption(ListmodeSourceWTLMesydaq1)});
    cases.push_back({ListmodeForm, " with every option of WTL - Mesydaq 2",
                     everyListmodeOption(ListmodeSourceWTLMesydaq2)});

    auto* languages = Find<QComboBox>(MainForm, u"LanguageComboBoxEx"_s);
    for (const TLanguage language : {English, German, Spanish}) {
        languages->setCurrentIndex(language);
        emit languages->activated(language);
        for (const TCase& c : cases) {
            if (c.Prepare)
                c.Prepare();
            if (const std::optional<TSubWindow> number = toolWindowNumber(c.Window))
                OpenToolWindow(ToolWindowOf(*number), *number, SubWindowOptionNone);
            else
                c.Window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Window));
            // What the show handler hid or showed is laid out.
            QCoreApplication::processEvents();
            const QSize size = c.Window->size();
            EXPECT_TRUE(size.width() <= room.width() && size.height() <= room.height())
                << c.Window->objectName().toStdString() << c.Showing << " in "
                << languageNames[language] << ": " << size.width() << " x " << size.height();
            if (c.Window != MainForm)
                c.Window->close();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Data sets through the data manager

// Every window that takes data sets takes two files of its kind from the data manager's Apply,
// which it holds as an operation of its own while the window reads them.
TEST_F(ProgramWindowsTest, EveryWindowTakesTheDataManagersFinalSelection) {
    using namespace RunFiles;
    const auto counts = [](int x, int y) { return 10.0 + 6 * y + x; };
    for (const int run : {1, 2})
        WriteRaw(run, 1, counts, 100.0, u"raw"_s);
    for (const int run : {3, 4})
        WriteAni(run, 1, counts, u"ani"_s);
    for (const int run : {5, 6})
        IsoFiles::WriteIso(run, IsoFiles::Points(0.01, 0.01, 5, [](double) { return 10.0; }));
    const QStringList raw = {u"1 / 1"_s, u"2 / 1"_s};
    const QStringList ani = {u"3 / 1"_s, u"4 / 1"_s};
    const QStringList iso = {u"5 / 1"_s, u"6 / 1"_s};

    const TDataSetRole none{NoReduction, UndefinedInteger, UndefinedInteger};
    const TDataSetRole listZero{NoReduction, UndefinedInteger, 0};
    const auto countingPage = [](QWidget* window) {
        auto* pages = Find<QTabWidget>(window, u"RulesPageControl"_s);
        pages->setCurrentWidget(Find(window, u"FilesTabSheet"_s));
    };
    struct TCase {
        TSubWindow Window;
        QString OpenButton; // on the main window; none: opened by the window it serves
        TDataSetRole Role;
        QStringList Files;
        QString Ready; // a control the files enable, if any
        std::function<void(QWidget*)> Prepare;
    };
    const TCase cases[] = {
        {AniplotWindow, u"AniplotBitBtn"_s, listZero, raw, {}, {}},
        {IsoplotWindow, u"IsoplotBitBtn"_s, none, iso, {}, {}},
        {AniWindow, u"AniBitBtn"_s, {Cadmium, UndefinedInteger, UndefinedInteger}, raw, {}, {}},
        {TransWindow, u"TransBitBtn"_s, {Empty, UndefinedInteger, UndefinedInteger}, raw, {}, {}},
        {PolarisWindow, u"PolarisBitBtn"_s, listZero, raw, u"SortBitBtn"_s, {}},
        {RadialWindow, u"RadialBitBtn"_s, none, ani, u"CreateCommandBitBtn"_s, {}},
        {ListWindow, u"ListBitBtn"_s, none, raw, {}, {}},
        {ModifyWindow, u"ModifyBitBtn"_s, {NoReduction, 0, UndefinedInteger}, raw, {}, {}},
        {ExportWindow, u"ExportBitBtn"_s, none, iso, u"StartBitBtn"_s, {}},
        {CalibrationWindow, u"CalibrationBitBtn"_s, none, ani, {}, {}},
        {TestWindow, u"TestBitBtn"_s, none, raw, {}, {}},
        {IsoplotDataGroupWindow, {}, none, iso, u"StartBitBtn"_s, countingPage},
        {AniDataGroupWindow, {}, none, raw, u"StartBitBtn"_s, countingPage},
        {TransDataGroupWindow, {}, none, raw, u"StartBitBtn"_s, countingPage},
    };
    for (const TCase& c : cases) {
        TSubWindow1Form* window = ToolWindowOf(c.Window);
        SCOPED_TRACE(window->objectName().toStdString());
        if (c.OpenButton.isEmpty())
            OpenToolWindow(window, c.Window, SubWindowOptionNewStart);
        else
            OpenByButton(c.OpenButton, window);
        if (c.Prepare)
            c.Prepare(window);
        ApplyFromDataManager(c.Window, c.Role, c.Files);

        const auto* target = ServiceOf<TDataSetTarget>(window);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(ShortNames(target->DataSetFileNames(c.Role).value_or(TDataFileNames())), c.Files);
        EXPECT_FALSE(Find(DataManForm, u"ApplyBitBtn"_s)->isEnabled());
        if (!c.Ready.isEmpty()) {
            EXPECT_TRUE(Find(window, c.Ready)->isEnabled()) << c.Ready.toStdString();
        }
        EXPECT_TRUE(window->isVisible());
        // Shown with its files, the window still fits the screen it opened on. (The test
        // screen is narrower than the common ones; its height tells.)
        QCoreApplication::processEvents();
        EXPECT_LE(window->height(), CommonScreenRoom.height());
        EXPECT_TRUE(WindowOpen[c.Window]);
        EXPECT_TRUE(WindowOpen[DataManWindow]);
        EXPECT_FALSE(TOperationGuard::OperationRunning());
    }
    for (const auto& shown : Messages->Shown)
        ADD_FAILURE() << shown.Message.toStdString() << " "
                      << shown.Details.join(u' ').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Exit

TEST_F(ProgramWindowsTest, ExitAsksEachWindowAboutItsUnsavedMaskAndCancelKeepsTheProgram) {
    RunFiles::WriteRaw(
        1, 1, [](int x, int y) { return 10.0 + 6 * y + x; }, 100.0, u"raw"_s);
    for (const int run : {5, 6})
        IsoFiles::WriteIso(run, IsoFiles::Points(0.01, 0.01, 5, [](double) { return 10.0; }));
    const TDataSetRole none{NoReduction, UndefinedInteger, UndefinedInteger};
    OpenByButton(u"AniplotBitBtn"_s, AniplotForm);
    ApplyFromDataManager(AniplotWindow, {NoReduction, UndefinedInteger, 0}, {u"1 / 1"_s});
    Click(AniplotForm, u"InvertAllBitBtn"_s);
    OpenByButton(u"IsoplotBitBtn"_s, IsoplotForm);
    ApplyFromDataManager(IsoplotWindow, none, {u"5 / 1"_s, u"6 / 1"_s});
    Click(IsoplotForm, u"MaskUpdateBitBtn"_s);
    for (QWidget* viewer : {AniplotForm, IsoplotForm})
        ASSERT_TRUE(Find(viewer, u"MaskSaveBitBtn"_s)->isEnabled());
    const QString exitQuestion = u"Some windows are still open.\r\nExit program anyway?"_s;
    const QString maskQuestion = u"The mask has been modified. Do you want to save it?"_s;
    auto* saveDialog = qobject_cast<QDialog*>(LoadSaveFileForm);
    ASSERT_NE(saveDialog, nullptr);

    struct TCase {
        const char* Name;
        std::deque<int> Answers;
        std::function<void()> SaveDialog; // closes the save dialog, when it comes
        int Status;                       // of the message loop: 0 ended, 7 running
        QStringList Questions;
    };
    const TCase cases[] = {
        {"Cancel", {ModalResultYes, ModalResultCancel}, {}, 7, {exitQuestion, maskQuestion}},
        {"Yes, the save broken off",
         {ModalResultYes, ModalResultYes},
         [saveDialog] { saveDialog->reject(); },
         7,
         {exitQuestion, maskQuestion}},
        {"No, then Yes and saved",
         {ModalResultYes, ModalResultNo, ModalResultYes},
         [saveDialog] {
             auto* edit = Find<QLineEdit>(saveDialog, u"FileNameEdit"_s);
             edit->setText(u"atexit"_s);
             QTest::keyClick(edit, Qt::Key_Return);
         },
         0,
         {exitQuestion, maskQuestion, maskQuestion}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages->Shown.clear();
        Messages->Answers = c.Answers;
        if (c.SaveDialog)
            WhenShownModally(saveDialog, c.SaveDialog);
        EXPECT_EQ(PressExit(), c.Status);
        QStringList questions;
        for (const auto& shown : Messages->Shown) {
            questions << shown.Message;
            if (shown.Message == maskQuestion) {
                EXPECT_EQ(shown.Buttons, YesNoCancel);
            }
        }
        EXPECT_EQ(questions, c.Questions);
        EXPECT_EQ(MainForm->isVisible(), c.Status == 7);
    }
    // The 1-D mask was saved, the 2-D one left as it was.
    EXPECT_TRUE(QFile::exists(WorkPath(u"atexit.smi"_s)));
    EXPECT_FALSE(Find(IsoplotForm, u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(AniplotForm, u"MaskSaveBitBtn"_s)->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Runs under the real message and progress windows

namespace {

// The program as above, with the message windows of the program itself. A message window does
// not wait in its own loop: its text is kept and it is left by its OK, Yes or No.
class ProgramRunsTest : public ProgramWindowsTest {
protected:
    void SetUp() override {
        ProgramWindowsTest::SetUp();
        Messages.reset();
        PreviousHook = SetMessageTestHook([this](TMessageForm& form) {
            Shown << Find<QLabel>(&form, u"MessageLabel"_s)->text();
            for (const char* name : {"OKBitBtn", "NoBitBtn"})
                if (auto* button = Find<QPushButton>(&form, QString::fromLatin1(name));
                    button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
        });
    }
    void TearDown() override {
        SetMessageTestHook(PreviousHook);
        ProgramWindowsTest::TearDown();
    }

    // Raw files of the runs, with the sample name.
    static void WriteRuns(int first, int last, const QString& sampleName) {
        for (int run = first; run <= last; ++run)
            RunFiles::WriteRaw(
                run, 1, [](int x, int y) { return 10.0 + 6 * y + x; }, 100.0, sampleName);
    }

    // The data manager's search for files of the sample name among the files of clipboard 1;
    // whileSearching runs inside the search dialog as soon as "Search and accept" is pressed
    // (the search itself then runs), and must leave the dialog closed.
    static void SearchSampleName(const QString& sampleName,
                                 const std::function<void(QDialog*)>& whileSearching) {
        auto* search = qobject_cast<QDialog*>(SearchDataForm);
        ASSERT_NE(search, nullptr);
        WhenShownModally(search, [search, sampleName, whileSearching] {
            auto* searchBox = Find<QCheckBox>(search, u"SearchCheckBox"_s);
            if (!searchBox->isChecked())
                QTest::mouseClick(searchBox, Qt::LeftButton, {}, {6, searchBox->height() / 2});
            auto* item = Find<QCheckBox>(search, u"ScreenCheckBoxSampleSampleName"_s);
            if (!item->isChecked())
                QTest::mouseClick(item, Qt::LeftButton, {}, {6, 8});
            Find<QLineEdit>(search, u"ScreenMinEditSampleSampleName"_s)->setText(sampleName);
            whileSearching(search);
        });
        Click(DataManForm, u"Clip1SearchRightBitBtn"_s);
    }

    // A click through the window system, which, as for the user's mouse, drops it where a modal
    // dialog blocks the button's window. (A click sent to the widget itself would reach it.)
    static void PressInItsWindow(QAbstractButton* button) {
        QWidget* window = button->window();
        ASSERT_NE(window->windowHandle(), nullptr);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window, button->rect().center()));
    }

    // The progress window's button of the name, when it shows.
    static QPushButton* ProgressButton(const char* name) {
        auto* button = Find<QPushButton>(MessageProgressForm, QString::fromLatin1(name));
        return MessageProgressForm->isVisible() && button->isVisible() ? button : nullptr;
    }

    // The windows the tests open stay open whatever happened inside their runs.
    static void ExpectListWindowsOpen() {
        for (const QWidget* window : QList<QWidget*>{MainForm, ListForm, DataManForm})
            EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
    }

    static int GridRows(const QWidget* window) {
        return Find<QTableWidget>(window, u"TextStringGrid"_s)->rowCount();
    }

    QStringList Shown;
    TMessageTestHook PreviousHook;
};

} // namespace

// The search runs inside its modal dialog; its box "No matching data files have been found."
// comes over the dialog and its OK closes it, leaving the dialog open for another search.
TEST_F(ProgramRunsTest, ASearchThatFindsNothingSaysSoInABoxThatTakesItsOKOverTheSearchDialog) {
    WriteRuns(1, 3, u"water"_s);
    OpenByButton(u"ListBitBtn"_s, ListForm);
    Click(ListForm->findChild<TFileNamesListFrame*>(), u"DataManagerBitBtn"_s);
    ASSERT_TRUE(DataManForm->isVisible());
    QString boxText;
    bool closedByOK = false;
    bool searchOpenAfterwards = false;
    SearchSampleName(u"ice"_s, [&](QDialog* search) {
        Click(search, u"SearchBitBtn"_s);
        QPushButton* ok = ProgressButton("OKBitBtn");
        ASSERT_NE(ok, nullptr);
        boxText = Find<QLabel>(MessageProgressForm, u"MessageLabel"_s)->text();
        PressInItsWindow(ok);
        closedByOK = !MessageProgressForm->isVisible();
        searchOpenAfterwards = search->isVisible();
        Click(search, u"CancelBitBtn"_s);
    });
    EXPECT_EQ(boxText, u"No matching data files have been found."_s);
    EXPECT_TRUE(closedByOK);
    EXPECT_TRUE(searchOpenAfterwards);
    EXPECT_EQ(EntriesOf(u"Clip2FileNamesManagerFrame"_s)->count(), 0);
    ExpectListWindowsOpen();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u' ').toStdString();
}

// "Abort after this file", pressed while the first of many files is searched, ends the search
// with that file; the dialog closes and the data manager takes the one file found. The abort
// hides the progress window at once, so the dialog takes clicks again while the file is still
// searched: neither a second search nor Cancel starts there.
TEST_F(ProgramRunsTest, AbortStopsASearchOfManyFilesAfterTheCurrentFile) {
    WriteRuns(1, 40, u"water"_s);
    OpenByButton(u"ListBitBtn"_s, ListForm);
    Click(ListForm->findChild<TFileNamesListFrame*>(), u"DataManagerBitBtn"_s);
    ASSERT_TRUE(DataManForm->isVisible());
    int abortClicks = 0;
    QString boxText;
    SearchSampleName(u"water"_s, [&](QDialog* search) {
        // Pressed at the first chance the search gives, between its first steps.
        auto* user = new QTimer(&TestScope());
        QObject::connect(user, &QTimer::timeout, [&abortClicks, user, search] {
            if (QPushButton* abort = ProgressButton("AbortBitBtn")) {
                user->stop();
                ++abortClicks;
                PressInItsWindow(abort);
                for (const char* name : {"SearchBitBtn", "CancelBitBtn"})
                    PressInItsWindow(Find<QPushButton>(search, QString::fromLatin1(name)));
            }
        });
        user->start(0);
        Click(search, u"SearchBitBtn"_s);
        user->stop();
        if (QPushButton* ok = ProgressButton("OKBitBtn")) {
            boxText = Find<QLabel>(MessageProgressForm, u"MessageLabel"_s)->text();
            PressInItsWindow(ok);
        }
    });
    EXPECT_EQ(abortClicks, 1);
    EXPECT_EQ(boxText, u"1 matching data files have been added to the clipboard."_s);
    EXPECT_FALSE(MessageProgressForm->isVisible());
    EXPECT_EQ(EntriesOf(u"Clip2FileNamesManagerFrame"_s)->count(), 1);
    ExpectListWindowsOpen();
}

// With "Automatic update" on, a tick that falls due while the grid's output dialog is open
// lists nothing behind the dialog; the new file is listed once the dialog has closed.
TEST_F(ProgramRunsTest, TheListWindowsAutomaticUpdateWaitsForAnOpenDialog) {
    WriteRuns(1, 2, u"water"_s);
    GlobalSettings.ListTimeUnit = 1;
    OpenByButton(u"ListBitBtn"_s, ListForm);
    auto* automatic = Find<QCheckBox>(ListForm, u"AutomaticCheckBox"_s);
    if (!automatic->isChecked())
        QTest::mouseClick(automatic, Qt::LeftButton, {}, {6, automatic->height() / 2});
    auto* item = Find<QCheckBox>(Find(ListForm, u"ListItemPanelFrame"_s),
                                 u"ScreenCheckBoxSampleSampleName"_s);
    if (!item->isChecked())
        QTest::mouseClick(item, Qt::LeftButton, {}, {6, 8});
    ApplyFromDataManager(ListWindow, {NoReduction, UndefinedInteger, UndefinedInteger},
                         {u"1 / 1"_s, u"2 / 1"_s});
    Click(ListForm, u"StartBitBtn"_s);
    const int rowsListed = GridRows(ListForm);
    ASSERT_GE(rowsListed, 2);
    WriteRuns(3, 3, u"water"_s);

    int rowsWhileOpen = -1;
    bool progressWhileOpen = true;
    QString caption;
    OpenDialog(Find<QAbstractButton>(Find(ListForm, u"OutputTextGridFrame"_s), u"SaveBitBtn"_s),
               TextOutForm, [&] {
                   // A tick falls due while the dialog is open.
                   QTest::qWait(1300);
                   rowsWhileOpen = GridRows(ListForm);
                   caption = TextOutForm->windowTitle();
                   progressWhileOpen = MessageProgressForm->isVisible();
                   Click(QApplication::activeModalWidget(), u"CancelBitBtn"_s);
               });
    for (int wait = 0; wait < 300 && GridRows(ListForm) == rowsListed; ++wait)
        QTest::qWait(10);
    EXPECT_EQ(GridRows(ListForm), rowsListed + 1);
    EXPECT_EQ(rowsWhileOpen, rowsListed);
    EXPECT_FALSE(progressWhileOpen);
    EXPECT_EQ(caption, u" Tolvane - Output text"_s);
    // Back on the input page the update ends and says how it went.
    Find<QTabWidget>(ListForm, u"ListPageControl"_s)
        ->setCurrentWidget(Find(ListForm, u"InputTabSheet"_s));
    EXPECT_EQ(Shown, QStringList({u"The calculation has been executed."_s}));
    ExpectListWindowsOpen();
}

// The buttons that open a modal dialog outside the running window (the results grid's output
// buttons, the data manager's search, the dialogs and the data manager of other open windows)
// are refused while a run goes on: the dialog would hold the run and block "Abort after this
// file", which still ends the run.
TEST_F(ProgramRunsTest, DialogsWaitForTheRunWhoseAbortStillWorks) {
    WriteRuns(1, 30, u"water"_s);
    OpenByButton(u"ModifyBitBtn"_s, ModifyForm);
    OpenByButton(u"AniplotBitBtn"_s, AniplotForm);
    OpenByButton(u"IsoplotBitBtn"_s, IsoplotForm);
    OpenByButton(u"ListBitBtn"_s, ListForm);
    auto* item = Find<QCheckBox>(Find(ListForm, u"ListItemPanelFrame"_s),
                                 u"ScreenCheckBoxSampleSampleName"_s);
    if (!item->isChecked())
        QTest::mouseClick(item, Qt::LeftButton, {}, {6, 8});
    QStringList all;
    for (int run = 1; run <= 30; ++run)
        all << u"%1 / 1"_s.arg(run);
    ApplyFromDataManager(ListWindow, {NoReduction, UndefinedInteger, UndefinedInteger}, all);

    const QList<QAbstractButton*> openers = {
        Find<QAbstractButton>(Find(ListForm, u"OutputTextGridFrame"_s), u"PrintBitBtn"_s),
        Find<QAbstractButton>(Find(ListForm, u"OutputTextGridFrame"_s), u"SaveBitBtn"_s),
        Find<QAbstractButton>(DataManForm, u"Clip1SearchRightBitBtn"_s),
        Find<QAbstractButton>(DataManForm, u"Clip2SearchRightBitBtn"_s),
        Find<QAbstractButton>(Find(ModifyForm, u"ModifyItemPanelFrame"_s), u"LoadFileBitBtn"_s),
        Find<QAbstractButton>(AniplotForm, u"MaskLoadBitBtn"_s),
        Find<QAbstractButton>(IsoplotForm, u"MaskLoadBitBtn"_s),
        Find<QAbstractButton>(IsoplotForm, u"DataManagerBitBtn"_s),
    };
    for (const QAbstractButton* opener : openers)
        ASSERT_TRUE(opener->isEnabled()) << opener->objectName().toStdString();
    // A dialog that opens all the same is closed by a timer of its own: the one that pressed
    // its button waits for it to close.
    QStringList opened;
    auto* closer = new QTimer(&TestScope());
    QObject::connect(closer, &QTimer::timeout, [&opened] {
        for (QWidget* window : {TextOutForm, SearchDataForm, LoadSaveFileForm})
            if (window->isVisible()) {
                opened << window->objectName();
                qobject_cast<QDialog*>(window)->reject();
            }
    });
    closer->start(5);
    qsizetype pressed = 0;
    auto* user = new QTimer(&TestScope());
    QObject::connect(user, &QTimer::timeout, [&] {
        QPushButton* abort = ProgressButton("AbortBitBtn");
        if (abort == nullptr)
            return;
        // One opener at each chance the run gives, then Abort.
        if (pressed < openers.size())
            QTest::mouseClick(openers[pressed], Qt::LeftButton);
        else
            PressInItsWindow(abort);
        ++pressed;
    });
    user->start(0);
    Click(ListForm, u"StartBitBtn"_s);
    user->stop();
    closer->stop();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u' ').toStdString();
    EXPECT_EQ(pressed, openers.size() + 1);
    EXPECT_LT(GridRows(ListForm), 30);
    // The data manager still serves the list window.
    EXPECT_TRUE(DataManForm->windowTitle().endsWith(u"\"List\""_s))
        << DataManForm->windowTitle().toStdString();
    EXPECT_FALSE(MessageProgressForm->isVisible());
    ExpectListWindowsOpen();
}

// ---------------------------------------------------------------------------------------------
// Every button of a running window

namespace {

// The tab pages that hold the control inside the window, outermost first.
std::vector<std::pair<QTabWidget*, QWidget*>> PagesHolding(const QWidget* control,
                                                           const QWidget* window) {
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* widget = control->parentWidget(); widget != nullptr && widget != window;
         widget = widget->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
        if (auto* tabs =
                stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            pages.insert(pages.begin(), {tabs, widget});
    }
    return pages;
}

// Makes the pages that hold the control current by a click on their tabs, as the user does;
// false when a tab is hidden, disabled or does not take the click.
bool TurnToPagesOf(const QWidget* control, const QWidget* window) {
    for (const auto& [tabs, page] : PagesHolding(control, window)) {
        const int index = tabs->indexOf(page);
        if (!tabs->isTabVisible(index) || !tabs->isTabEnabled(index))
            return false;
        if (tabs->currentIndex() != index) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }
        if (tabs->currentIndex() != index)
            return false;
    }
    return true;
}

// A button by its name and the frame it sits in, if any.
QString ButtonName(const QAbstractButton* button, const QWidget* window) {
    for (const QWidget* widget = button->parentWidget(); widget != nullptr && widget != window;
         widget = widget->parentWidget())
        if (widget->objectName().endsWith(u"Frame"_s))
            return widget->objectName() + u'/' + button->objectName();
    return button->objectName();
}

// The push and tool buttons of the window and its frames (not those of a tab bar or of another
// window). Those on no page come first, as a page turned to may hide them; the ones that close
// the window last, so that the others are still there to be pressed.
QList<QPointer<QAbstractButton>> ButtonsOf(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const bool pushOrTool =
            qobject_cast<QPushButton*>(button) != nullptr || qobject_cast<QToolButton*>(button);
        if (pushOrTool && !button->objectName().isEmpty() &&
            !button->objectName().startsWith(u"qt_"_s) && button->window() == window &&
            qobject_cast<QTabBar*>(button->parentWidget()) == nullptr)
            buttons << button;
    }
    const auto order = [window](const QAbstractButton* button) {
        const bool closes =
            button->objectName() == u"CloseBitBtn"_s || button->objectName() == u"CancelBitBtn"_s;
        return std::pair(closes, PagesHolding(button, window).size());
    };
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&order](const auto* a, const auto* b) { return order(a) < order(b); });
    return {buttons.begin(), buttons.end()};
}

QStringList RunLines(int first, int last) {
    QStringList lines;
    for (int run = first; run <= last; ++run)
        lines << u"%1 / 1"_s.arg(run);
    return lines;
}

// The data manager opened by the button, and the files applied.
void ApplyThroughDataManager(QAbstractButton* opener, const QStringList& lines) {
    ASSERT_NE(opener, nullptr);
    QTest::mouseClick(opener, Qt::LeftButton);
    ApplyLines(lines);
}

// The data-manager button of a window's file-name list.
QAbstractButton* ListButton(const QWidget* window, const QString& frame) {
    return Find<QAbstractButton>(Find(window, frame), u"DataManagerBitBtn"_s);
}

// Ticks the sample name in the item chooser, with the value when it takes one.
void TickSampleName(const QWidget* chooser, const QString& value = {}) {
    auto* item = Find<QCheckBox>(chooser, u"ScreenCheckBoxSampleSampleName"_s);
    if (!item->isChecked())
        QTest::mouseClick(item, Qt::LeftButton, {}, {6, 8});
    if (!value.isEmpty())
        Find<QLineEdit>(chooser, u"ScreenMinEditSampleSampleName"_s)->setText(value);
}

// Types into the edit and leaves it with Return, which runs its exit check.
void Type(QWidget* window, const QString& edit, const QString& text) {
    auto* control = Find<QLineEdit>(window, edit);
    control->setFocus();
    control->setText(text);
    QTest::keyClick(control, Qt::Key_Return);
}

// The command file of the work directory through the command page's Load button and the
// block-file dialog.
void LoadCommandFile(QWidget* window, const QString& name) {
    auto* dialog = qobject_cast<QDialog*>(LoadSaveFileForm);
    ASSERT_NE(dialog, nullptr);
    WhenShownModally(dialog, [dialog, name] {
        auto* list = Find<QListWidget>(dialog, u"FileNameListBox"_s);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.front());
        Click(dialog, u"LoadBitBtn"_s);
    });
    Click(Find(window, u"ThisCommandFileFrame"_s), u"LoadFileBitBtn"_s);
}

// Every file of the foreign-file dialog that the button opens is taken.
void ChooseAllForeignFiles(QAbstractButton* opener) {
    auto* dialog = qobject_cast<QDialog*>(LoadExtDataForm);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(opener, nullptr);
    WhenShownModally(dialog, [dialog] {
        Click(dialog, u"AvailableAllBitBtn"_s);
        Click(dialog, u"OKBitBtn"_s);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
}

// The files of a data-group window's results: the rows that are not a group's.
int GroupedFiles(const QWidget* window) {
    const auto* grid = Find<QTableWidget>(window, u"ResultsStringGrid"_s);
    int files = 0;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (const QTableWidgetItem* item = grid->item(row, 0);
            item != nullptr && !item->text().startsWith(u"Group #"_s))
            ++files;
    return files;
}

int LogLinesWith(const QWidget* window, const QString& text) {
    return static_cast<int>(
        Find<TTextMemoFrame>(window, u"LogTextMemoFrame"_s)->ScreenLines().filter(text).size());
}

} // namespace

// A run lets window messages through between its files, so the user can press "Abort after this
// file". A button of the running window that opened a modal dialog or message box meanwhile
// would hold the run in the dialog's loop and block that abort: at the first chance the run
// gives, every enabled button of the window, on each of its pages, is pressed (and at the next
// chances each one enabled since), and none may open one. Abort then still ends the run early,
// and the windows stay open.
TEST_F(ProgramRunsTest, NoButtonOfARunningWindowOpensADialogAndAbortStillEndsTheRun) {
    using namespace RunFiles;
    const auto newFiles = [](int count) { return count; };
    const auto writeRaw = [](int first, int last, const QString& sampleName) {
        for (int run = first; run <= last; ++run)
            WriteRaw(
                run, 1, [](int x, int y) { return 10.0 + 6 * y + x; }, 100.0,
                sampleName.isEmpty() ? u"s%1"_s.arg(run) : sampleName,
                u"%Setup\nLambda=0.6\nSD=2.0\n%History\nBeamcenterX=2.5\nBeamcenterY=1.5\n"_s);
    };
    const auto writeIso = [](int first, int last) {
        for (int run = first; run <= last; ++run)
            IsoFiles::WriteIso(run, IsoFiles::Points(0.01, 0.01, 5, [](double) { return 10.0; }),
                               u"%Sample\nSampleName=s%1\n"_s.arg(run));
    };
    const auto execute = [](QWidget* window) {
        return [window] { Click(Find(window, u"ThisCommandFileFrame"_s), u"ExecuteBitBtn"_s); };
    };
    const auto press = [](QWidget* window, const QString& button) {
        return [window, button] { Click(window, button); };
    };
    // The progress window's closing words, left by its OK as the user does.
    const auto acknowledge = [] {
        if (QPushButton* ok = ProgressButton("OKBitBtn"))
            PressInItsWindow(ok);
    };

    struct TRow {
        const char* Name;
        std::function<void()> Prepare; // the files and the window, set up through its controls
        QWidget* Window;               // whose buttons are pressed
        std::function<void()> Start;
        int Files;
        // What the run made of the files, given the files it wrote; none without an abort.
        std::function<int(int newFiles)> Results;
        QStringList MustPress; // buttons known to open a dialog or a message box outside a run
        QList<QWidget*> StayOpen;
        QStringList Says = {}; // the run's own message at its end
    };
    const TRow rows[] = {
        {"data reduction",
         [&] {
             writeRaw(101, 112, {});
             QString text = u"%File\nType=SANSCAni2\nReduction=Standard\nLogging=NO\n%Default\n"
                            u"Normalizer=Moni2\n%Commands\n"_s;
             for (int run = 101; run <= 112; ++run)
                 text +=
                     u"$DATASET\nDataType=Sample\nTransmission=0.5\nScaling=1\n"
                     u"Attenuation=1\nProbability=0\nExtensionOut=2\nStandard\n%1 1 - s\nEnd\n"_s
                         .arg(run);
             Write(u"reduce.sca"_s, text);
             OpenByButton(u"AniBitBtn"_s, AniComFileForm);
             LoadCommandFile(AniComFileForm, u"reduce"_s);
             Click(AniComFileForm, u"AniCorrectionBitBtn1"_s);
         },
         AniComFileForm,
         execute(AniComFileForm),
         12,
         newFiles,
         {u"ThisCommandFileFrame/LoadFileBitBtn"_s},
         {AniComFileForm}},
        {"transmission",
         [&] {
             WriteRaw(
                 60, 1, [](int x, int) { return 1.0 + x; }, 100.0, u"cadmium"_s);
             WriteRaw(
                 61, 1, [](int x, int y) { return 100.0 + 10 * x + y; }, 100.0, u"empty"_s);
             writeRaw(62, 73, {});
             QString text = u"%File\nType=SANSCTrans\nLogging=NO\n%Default\nAreaLimits=0,5,0,3\n"
                            u"%Commands\nCadmium 60 1\nEnd\nEmptyHole 61 1\nEnd\n"_s;
             for (int sample = 1; sample <= 12; ++sample)
                 text += u"Sample%1 %2 1\nEnd\n"_s.arg(sample).arg(61 + sample);
             Write(u"trans.sct"_s, text);
             OpenByButton(u"TransBitBtn"_s, TransComFileForm);
             LoadCommandFile(TransComFileForm, u"trans"_s);
             Click(TransComFileForm, u"TransCorrectionBitBtn1"_s);
         },
         TransComFileForm,
         execute(TransComFileForm),
         12,
         [](int) { return LogLinesWith(TransComFileForm, u"=> Transmission: "_s); },
         {u"ThisCommandFileFrame/LoadFileBitBtn"_s, u"TransLoadMaskFileBitBtn"_s},
         {TransComFileForm}},
        // A merge file only frames its run: it has no files and no abort, but its log lines
        // let window messages through. The main window's button of the merge window is
        // disabled; the window is opened as that button would open it.
        {"merge",
         [] {
             Write(u"merge.scm"_s, u"%File\nType=SANSCMerge\nLogging=NO\n%Commands\nanything\n"_s);
             OpenToolWindow(MergeComFileForm, MergeWindow, SubWindowOptionNone);
             LoadCommandFile(MergeComFileForm, u"merge"_s);
         },
         MergeComFileForm,
         execute(MergeComFileForm),
         0,
         {},
         {u"ThisCommandFileFrame/LoadFileBitBtn"_s},
         {MergeComFileForm}},
        {"radial averaging",
         [&] {
             writeRaw(70, 81, {});
             QString text = u"%File\nType=SANSCRad\nLogging=NO\n%Default\nLambda=0.6\nSD=4\n"
                            u"BeamcenterX=2.5\nBeamcenterY=1.5\nUseDefault=NO\nRadialSteps=1\n"
                            u"Sectors=1\nSectorStart=0\nSectorWidth=180\nSectorInc=0\n"
                            u"SectorOpposite=YES\nCalcMode=INT(Q)\nMagFit=NO\n"
                            u"ResolutionLambda=0.1\nResolutionBeam=0\n%Commands\n"_s;
             for (int run = 70; run <= 81; ++run)
                 text += u" %1 1 2 * * * * - s\n"_s.arg(run);
             Write(u"radial.scr"_s, text + u"End\n"_s);
             OpenByButton(u"RadialBitBtn"_s, RadialForm);
             LoadCommandFile(RadialForm, u"radial"_s);
             Click(RadialForm->findChild<TFileNamesListFrame*>(), u"DataManagerBitBtn"_s);
         },
         RadialForm,
         execute(RadialForm),
         12,
         newFiles,
         {u"ThisCommandFileFrame/LoadFileBitBtn"_s, u"LoadMaskFileBitBtn"_s},
         {RadialForm}},
        {"polarisation analysis",
         [] {
             WritePolaris({.Run = 11,
                           .Counts = [](int x, int y) { return 101.0 + x + 100 * y; },
                           .Moni2 = 1});
             QStringList sorted;
             for (int channel = 0; channel < 4; ++channel)
                 for (int file = 0; file < 4; ++file) {
                     // The first file of a channel measures its transmission.
                     const int run = 20 + 10 * channel + file;
                     WritePolaris(
                         {.Run = run,
                          .Counts = [channel](int x,
                                              int y) { return 20.0 + 10 * channel + x + 3 * y; },
                          .From = u"10:%1:00"_s.arg(10 * channel + file, 2, 10, QChar(u'0')),
                          .To = u"10:%1:30"_s.arg(10 * channel + file, 2, 10, QChar(u'0')),
                          .Flipper = channel < 2 ? u"1"_s : u"0"_s,
                          .Analyzer = channel % 2 == 0 ? u"1"_s : u"0"_s,
                          .BeamstopY = file == 0 ? u"45"_s : u"0"_s,
                          .SampleName = file == 0 ? u"trans"_s : u"sample"_s,
                          .Moni2 = 1});
                     sorted << u"%1 / 1"_s.arg(run);
                 }
             OpenByButton(u"PolarisBitBtn"_s, PolarisForm);
             ApplyThroughDataManager(ListButton(PolarisForm, u"AvailableFileNamesListFrame"_s),
                                     sorted);
             Click(PolarisForm, u"SortBitBtn"_s);
             ApplyThroughDataManager(Find<QAbstractButton>(PolarisForm, u"TransEmptyBitBtn"_s),
                                     {u"11 / 1"_s});
             ASSERT_TRUE(Find(PolarisForm, u"StartBitBtn"_s)->isEnabled());
         },
         PolarisForm,
         press(PolarisForm, u"StartBitBtn"_s),
         17,
         newFiles,
         {u"TransLoadMaskFileBitBtn"_s, u"StartBatchBitBtn"_s},
         {PolarisForm},
         // The abort comes while the channels' transmissions are calculated, which stop with it.
         {u"***** Execution aborted due to severe error. *****"_s}},
        {"list",
         [&] {
             writeRaw(1, 12, u"water"_s);
             OpenByButton(u"ListBitBtn"_s, ListForm);
             TickSampleName(Find(ListForm, u"ListItemPanelFrame"_s));
             Click(Find(ListForm, u"ListItemPanelFrame"_s), u"UpdateBitBtn"_s);
             ApplyThroughDataManager(ListButton(ListForm, u"SourceFileNamesListFrame"_s),
                                     RunLines(1, 12));
         },
         ListForm,
         press(ListForm, u"StartBitBtn"_s),
         12,
         [](int) { return GridRows(ListForm); },
         {u"ListItemPanelFrame/LoadFileBitBtn"_s, u"ListItemPanelFrame/SaveFileBitBtn"_s,
          u"OutputTextGridFrame/SaveBitBtn"_s},
         {ListForm}},
        {"modify",
         [&] {
             writeRaw(1, 12, u"water"_s);
             OpenByButton(u"ModifyBitBtn"_s, ModifyForm);
             ApplyThroughDataManager(ListButton(ModifyForm, u"SourceFileNamesListFrame"_s),
                                     RunLines(1, 12));
             TickSampleName(Find(ModifyForm, u"ModifyItemPanelFrame"_s), u"buffer"_s);
             Click(Find(ModifyForm, u"ModifyItemPanelFrame"_s), u"UpdateBitBtn"_s);
             auto* extension =
                 Find<QAbstractButton>(ModifyForm, u"MinOutputExtensionRadioButton"_s);
             QTest::mouseClick(extension, Qt::LeftButton, {}, {6, extension->height() / 2});
         },
         ModifyForm,
         press(ModifyForm, u"StartBitBtn"_s),
         12,
         newFiles,
         {u"ModifyItemPanelFrame/LoadFileBitBtn"_s, u"ModifyItemPanelFrame/SaveFileBitBtn"_s},
         {ModifyForm}},
        {"export",
         [&] {
             writeIso(1, 12);
             GlobalSettings.ExportSource = ExportIsoData;
             OpenByButton(u"ExportBitBtn"_s, ExportForm);
             ApplyThroughDataManager(ListButton(ExportForm, u"SourceFileNamesListFrame"_s),
                                     RunLines(1, 12));
         },
         ExportForm,
         press(ExportForm, u"StartBitBtn"_s),
         12,
         newFiles,
         {u"SourceFileNamesListFrame/DataManagerBitBtn"_s},
         {ExportForm}},
        {"import",
         [this] {
             for (int run = 20001; run <= 20012; ++run) {
                 ForeignFixtures::TDrimFile file;
                 file.Channels = 1;
                 WriteFile(u"%1DRIM.out"_s.arg(run), ForeignFixtures::TextFileBytes(file.Lines()));
             }
             GlobalSettings.ImportSource = ImportAniWTLDrim;
             OpenByButton(u"ImportBitBtn"_s, ImportForm);
             ChooseAllForeignFiles(Find<QAbstractButton>(ImportForm, u"SourceFilesBitBtn"_s));
         },
         ImportForm,
         press(ImportForm, u"StartBitBtn"_s),
         12,
         newFiles,
         {u"SourceFilesBitBtn"_s},
         {ImportForm}},
        {"listmode import",
         [this] {
             using namespace ListmodeFixtures;
             const QByteArray md2 = Md2(MesytecData({MesytecBuffer(
                 0, 0, 0,
                 {MesytecNeutron(0, 3, 80, 100, 10), MesytecNeutron(0, 3, 80, 100, 20)})}));
             for (int run = 31; run <= 42; ++run)
                 WriteFile(u"M%1.md2"_s.arg(run, 7, 10, QChar(u'0')), md2);
             OpenByButton(u"ListmodeBitBtn"_s, ListmodeForm);
             auto* source = Find<QComboBox>(ListmodeForm, u"SourceComboBox"_s);
             source->setCurrentIndex(ListmodeSourceWTLMesydaq2);
             emit source->activated(ListmodeSourceWTLMesydaq2);
             Type(ListmodeForm, u"ChannelsNumberEdit"_s, u"1"_s);
             Type(ListmodeForm, u"ChannelsAEdit"_s, u"1"_s);
             ChooseAllForeignFiles(ListButton(ListmodeForm, u"SourceFileNamesListFrame"_s));
         },
         ListmodeForm,
         press(ListmodeForm, u"StartBitBtn"_s),
         12,
         newFiles,
         {u"SourceFileNamesListFrame/DataManagerBitBtn"_s},
         {ListmodeForm}},
        {"calibration merge",
         [] {
             OpenByButton(u"CalibrationBitBtn"_s, CalibrationForm);
             Click(CalibrationForm, u"TubesGeometrySaveBitBtn"_s);
             for (int run = 1; run <= 12; ++run)
                 Write(MergeSourceName(run), u"mesytec psd listmode data\n"_s);
             Find<QLineEdit>(CalibrationForm, u"HeaderEdit"_s)
                 ->setText(u"PreHeaderFromGeometry.txt"_s);
             Find<QLineEdit>(CalibrationForm, u"FirstRunEdit"_s)->setText(u"1"_s);
             Find<QLineEdit>(CalibrationForm, u"LastRunEdit"_s)->setText(u"12"_s);
         },
         CalibrationForm,
         press(CalibrationForm, u"MergeBitBtn"_s),
         12,
         newFiles,
         {u"TubesGeometrySaveBitBtn"_s, u"TubesSlitSaveBitBtn"_s},
         {CalibrationForm}},
        {"data groups of the 1-D viewer",
         [&] {
             writeIso(1, 12);
             OpenByButton(u"IsoplotBitBtn"_s, IsoplotForm);
             Click(IsoplotForm, u"DefineBitBtn"_s);
             ASSERT_TRUE(IsoplotDataGroupForm->isVisible());
             ApplyThroughDataManager(
                 ListButton(IsoplotDataGroupForm, u"SourceFileNamesListFrame"_s), RunLines(1, 12));
             TickSampleName(Find(IsoplotDataGroupForm, u"GroupItemPanelFrame"_s));
         },
         IsoplotDataGroupForm,
         press(IsoplotDataGroupForm, u"StartBitBtn"_s),
         12,
         [](int) { return GroupedFiles(IsoplotDataGroupForm); },
         {},
         {IsoplotDataGroupForm, IsoplotForm}},
        {"data groups of the data reduction",
         [&] {
             writeRaw(1, 12, {});
             OpenByButton(u"AniBitBtn"_s, AniComFileForm);
             Click(AniComFileForm, u"AniAddSampleSetBitBtn"_s);
             ASSERT_TRUE(AniDataGroupForm->isVisible());
             ApplyThroughDataManager(ListButton(AniDataGroupForm, u"SourceFileNamesListFrame"_s),
                                     RunLines(1, 12));
             TickSampleName(Find(AniDataGroupForm, u"GroupItemPanelFrame"_s));
         },
         AniDataGroupForm,
         press(AniDataGroupForm, u"StartBitBtn"_s),
         12,
         [](int) { return GroupedFiles(AniDataGroupForm); },
         {},
         {AniDataGroupForm, AniComFileForm}},
        {"data groups of the transmission",
         [&] {
             writeRaw(1, 12, {});
             OpenByButton(u"TransBitBtn"_s, TransComFileForm);
             Click(TransComFileForm, u"TransAddSampleSetBitBtn"_s);
             ASSERT_TRUE(TransDataGroupForm->isVisible());
             ApplyThroughDataManager(ListButton(TransDataGroupForm, u"SourceFileNamesListFrame"_s),
                                     RunLines(1, 12));
             TickSampleName(Find(TransDataGroupForm, u"GroupItemPanelFrame"_s));
         },
         TransDataGroupForm,
         press(TransDataGroupForm, u"StartBitBtn"_s),
         12,
         [](int) { return GroupedFiles(TransDataGroupForm); },
         {},
         {TransDataGroupForm, TransComFileForm}},
        // The header search runs inside its modal dialog, reached through the data manager.
        {"header search",
         [&] {
             writeRaw(1, 12, u"water"_s);
             OpenByButton(u"ListBitBtn"_s, ListForm);
             Click(ListForm->findChild<TFileNamesListFrame*>(), u"DataManagerBitBtn"_s);
             ASSERT_TRUE(DataManForm->isVisible());
         },
         SearchDataForm,
         [acknowledge] {
             SearchSampleName(u"water"_s, [acknowledge](QDialog* search) {
                 Click(Find(search, u"SearchItemPanelFrame"_s), u"UpdateBitBtn"_s);
                 Click(search, u"SearchBitBtn"_s);
                 acknowledge();
             });
         },
         12,
         [](int) { return EntriesOf(u"Clip2FileNamesManagerFrame"_s)->count(); },
         {u"SearchBitBtn"_s, u"CancelBitBtn"_s, u"SearchItemPanelFrame/LoadFileBitBtn"_s,
          u"SearchItemPanelFrame/SaveFileBitBtn"_s},
         {ListForm}},
    };

    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Shown.clear();
        row.Prepare();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Shown.isEmpty()) << "while setting up: " << Shown.join(u' ').toStdString();
        // The data manager stays open where the window's set-up used it.
        const bool dataManagerUsed = DataManForm->isVisible();
        Shown.clear();
        const qsizetype filesBefore = QDir(TempDir.path()).entryList(QDir::Files).size();

        QString pressing; // the button being pressed, while one is
        QStringList pressed;
        QStringList faults;
        QStringList shownByPresses;
        int chances = 0;
        int abortChances = 0;
        bool inRound = false;
        bool aborted = false;
        // A modal dialog that opens all the same is recorded and closed, so that the button
        // that opened it returns.
        auto* closer = new QTimer(&TestScope());
        QObject::connect(closer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(window);
                if (dialog == nullptr || !dialog->isVisible() ||
                    dialog->windowModality() == Qt::NonModal || dialog == MessageProgressForm ||
                    (dialog == SearchDataForm && row.Window == SearchDataForm))
                    continue;
                faults << (pressing.isEmpty() ? u"between the presses"_s : pressing) +
                              u" opened "_s + dialog->objectName();
                dialog->reject();
            }
        });
        closer->start(5);
        // At each chance the run gives, every enabled button not pressed yet (output frames
        // enable theirs once they hold something); Abort at the third chance it shows.
        auto* user = new QTimer(&TestScope());
        QObject::connect(user, &QTimer::timeout, [&] {
            QPushButton* abort = ProgressButton("AbortBitBtn");
            if (inRound || aborted || (!TOperationGuard::OperationRunning() && abort == nullptr))
                return;
            inRound = true;
            ++chances;
            for (const QPointer<QAbstractButton>& button : ButtonsOf(row.Window)) {
                if (button.isNull() || pressed.contains(ButtonName(button, row.Window)) ||
                    !TurnToPagesOf(button, row.Window) || !button->isVisible() ||
                    !button->isEnabled())
                    continue;
                pressing = ButtonName(button, row.Window);
                const qsizetype shownBefore = Shown.size();
                QTest::mouseClick(button, Qt::LeftButton);
                for (const QString& text : Shown.mid(shownBefore)) {
                    faults << pressing + u" showed \""_s + text + u'"';
                    shownByPresses << text;
                }
                pressed << pressing;
                pressing.clear();
            }
            inRound = false;
            abort = ProgressButton("AbortBitBtn");
            if (abort != nullptr && ++abortChances == 3) {
                aborted = true;
                PressInItsWindow(abort);
            }
        });
        user->start(0);
        const qsizetype shownBeforeRun = Shown.size();
        row.Start();
        user->stop();
        closer->stop();
        acknowledge();

        EXPECT_GT(chances, 0) << "the run gave no chance";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
        for (const QString& button : row.MustPress)
            EXPECT_TRUE(pressed.contains(button)) << "not pressed: " << button.toStdString();
        if (row.Results) {
            EXPECT_TRUE(aborted);
            const int results = row.Results(
                static_cast<int>(QDir(TempDir.path()).entryList(QDir::Files).size() - filesBefore));
            EXPECT_LT(results, row.Files);
        }
        QStringList said = Shown.mid(shownBeforeRun);
        for (const QString& text : shownByPresses)
            said.removeOne(text);
        EXPECT_EQ(said, row.Says);
        EXPECT_FALSE(MessageProgressForm->isVisible());
        EXPECT_FALSE(TOperationGuard::OperationRunning());
        for (const QWidget* window : row.StayOpen + QList<QWidget*>{MainForm})
            EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        EXPECT_EQ(DataManForm->isVisible(), dataManagerUsed);

        // The next row starts without this row's windows and files.
        for (int window = 0; window < ToolWindowCount; ++window)
            if (WindowOpen[window])
                ToolWindowOf(static_cast<TSubWindow>(window))->close();
        for (const QString& name : QDir(TempDir.path()).entryList(QDir::Files))
            QFile::remove(TempDir.filePath(name));
    }
}
