/*
 * Runs the program's start-up sequence inside a test and checks what it leaves behind: the windows
 * in their order of creation, the splash texts, the main window's title, and the routes by which
 * messages and output requests reach their dialogs. Start calls StartUp without waits and notes
 * each form as it is created; after that the tests reach the forms through globals such as
 * MainForm and StartForm. An initialization file is passed as the first argument, and its outcome
 * shows on the splash, in StartForm's stored name and in the settings. ShutDown takes the routes
 * away again.
 */
#include "OutputRecorder.h"
#include "PlaceholderForm.h"
#include "TestSupport.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/Start.h"
#include "toolbox/MyInterface.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

class StartUpTest : public TempDirTest {
protected:
    // Runs after every test, also after those that have called ShutDown themselves, so a second
    // call has to be harmless.
    void TearDown() override { ShutDown(); }

    // Start-up without waits; the tables are emptied first so the test sees them filled.
    void Start(QStringList arguments = {}) {
        DetectorTable = {};
        LocationTable = {};
        TStartUpOptions options;
        options.Arguments = std::move(arguments);
        options.FirstWaitMs = 0;
        options.SecondWaitMs = 0;
        // Called once for each form as it is created. The name is added first, so a count of 1
        // marks the first form. That is the only moment that can prove the tables were filled
        // before any window existed; a check after StartUp would pass in either order.
        options.FormCreated = [this](QWidget* form) {
            CreatedNames << form->objectName();
            if (CreatedNames.size() == 1)
                TablesFilledAtFirstForm = DetectorTable[DetOKRR9_112].HighY == 111 &&
                                          LocationTable[LocILL].DefaultDetector == 1;
        };
        StartUp(options);
    }

    QString SplashText(const char* label) const {
        // The lookup is not checked, so the name must be that of an existing label, and Start must
        // have run.
        return StartForm->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }

    // The splash's initialization-file line: the whole line when it fits the label, else the
    // path elided in the middle, so that the start of the path, the file's own name and the
    // rest of the line stay visible.
    static void ExpectFileLine(const QString& start, const QString& path, const QString& end) {
        // Both outcomes are accepted because the length of the path and the width of the font
        // differ between machines. An elided line looks like: Initialization file "/…/SETUP.INI"
        // used.
        const auto* label = StartForm->findChild<QLabel*>(u"InitializationFileLabel"_s);
        const QFontMetrics metrics(label->font());
        const int width = label->contentsRect().width();
        const QString text = label->text();
        const QString whole = start + path + end;
        // Holds for both forms: whatever is shown has to fit the label without being cut off.
        EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
        if (metrics.horizontalAdvance(whole) <= width) {
            EXPECT_EQ(text, whole);
            return;
        }
        // Only the first character of the path is sure to survive the eliding, so path must not be
        // empty.
        EXPECT_TRUE(text.startsWith(start + path.first(1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString(); // the ellipsis
        // The slash makes sure the file name is there in full and not just its ending.
        EXPECT_TRUE(text.endsWith(u'/' + QFileInfo(path).fileName() + end)) << text.toStdString();
    }

    QStringList CreatedNames;
    bool TablesFilledAtFirstForm = false;
};

} // namespace

TEST_F(StartUpTest, CreatesTheWindowsInOrderAfterTheTables) {
    Start();
    const QStringList expected = {u"MainForm"_s,
                                  u"MessageForm"_s,
                                  u"MessageDetailsForm"_s,
                                  u"MessageProgressForm"_s,
                                  u"PlotOutForm"_s,
                                  u"TextOutForm"_s,
                                  u"AniplotForm"_s,
                                  u"IsoplotForm"_s,
                                  u"AniComFileForm"_s,
                                  u"TransComFileForm"_s,
                                  u"MergeComFileForm"_s,
                                  u"PolarisForm"_s,
                                  u"RadialForm"_s,
                                  u"ListForm"_s,
                                  u"ModifyForm"_s,
                                  u"ListmodeForm"_s,
                                  u"ImportForm"_s,
                                  u"ExportForm"_s,
                                  u"CalibrationForm"_s,
                                  u"TestForm"_s,
                                  u"IsoplotDataGroupForm"_s,
                                  u"AniDataGroupForm"_s,
                                  u"TransDataGroupForm"_s,
                                  u"DataManForm"_s,
                                  u"SearchDataForm"_s,
                                  u"SaveRunExtForm"_s,
                                  u"LoadSaveFileForm"_s,
                                  u"LoadExtDataForm"_s};
    // The comparison covers the order as well as the set of names, so a form added to the start-up
    // has to be added here at its place and to the count of 28 below.
    EXPECT_EQ(CreatedNames, expected);
    EXPECT_EQ(CreatedForms().size(), 28);
    EXPECT_TRUE(TablesFilledAtFirstForm);
    EXPECT_EQ(QCoreApplication::applicationName(), u"Tolvane"_s);
    // Start-up only creates the windows. Showing them is left to the caller, which is why the
    // tests call MainForm->show themselves.
    EXPECT_FALSE(StartForm->isVisible());
    for (QWidget* form : CreatedForms())
        EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
}

TEST_F(StartUpTest, SplashWithoutInitializationFile) {
    Start();
    EXPECT_EQ(SplashText("ProductLabel1"), u" *   Tolvane   * "_s);
    EXPECT_EQ(SplashText("ProductLabel2"), u"Data Reduction Program"_s);
    EXPECT_EQ(SplashText("VersionLabel"), u"Version: 14-Aug-2014"_s);
    EXPECT_FALSE(SplashText("CopyrightLabel").isEmpty());
    EXPECT_EQ(SplashText("InitializationFileLabel"), u"No initialization file used."_s);
    EXPECT_TRUE(StartForm->InitializationFileName.isEmpty());

    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Main program"_s);
}

TEST_F(StartUpTest, SplashSpeaksTheLanguageOfTheSettings) {
    // Set before Start because the splash gets its texts during start-up. No file is given that
    // could change the language afterwards.
    GlobalSettings.Language = German;
    Start();
    EXPECT_EQ(SplashText("ProductLabel2"), u"Datenreduktions-Programm"_s);
    EXPECT_EQ(SplashText("InitializationFileLabel"), u"Kein Initialisierungsfile verwendet."_s);
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Hauptprogramm"_s);
}

TEST_F(StartUpTest, MissingInitializationFileIsAnErrorLineAndNoTitleSuffix) {
    const QString path = PathOf(u"missing/setup.ini"_s);
    Start({path, u"ignored-second-parameter"_s});
    // Nothing follows the colon, since a file that cannot be opened has no faulty item to name. A
    // file with a bad item gets its name there.
    ExpectFileLine(u"Error in \""_s, path.toUpper(), u"\": "_s);
    // The name is stored only when the file was accepted, and the title is expected without a
    // suffix in that case.
    EXPECT_TRUE(StartForm->InitializationFileName.isEmpty());
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Main program"_s);
}

TEST_F(StartUpTest, ValidInitializationFileIsNamedOnTheSplashAndInTheTitle) {
    // The file is opened by the path as given; the splash shows it upper-cased and the title
    // its file name.
    const QString path = FixturePath(u"other_free_detector.ini"_s);
    Start({path});
    ExpectFileLine(u"Initialization file \""_s, path.toUpper(), u"\" used."_s);
    EXPECT_EQ(StartForm->InitializationFileName, path.toUpper());
    // Start emptied the tables, so this size can only have come from the file.
    EXPECT_EQ(DetectorTable[DetOther].SizeX, 100);
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Main program - [OTHER_FREE_DETECTOR.INI]"_s);

    // The free detector of the file is the one shown, and a language switch keeps the name.
    EXPECT_EQ(MainForm->findChild<QLineEdit*>(u"SizeXEdit"_s)->text(), u"100"_s);
    auto* languages = MainForm->findChild<QComboBox*>(u"LanguageComboBoxEx"_s);
    languages->setCurrentIndex(German);
    // Changing the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand to set off the language switch.
    emit languages->activated(German);
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Hauptprogramm - [OTHER_FREE_DETECTOR.INI]"_s);
}

TEST_F(StartUpTest, ALongPathIsElidedInTheMiddleSoTheFilesNameStaysOnTheSplash) {
    // A folder name of 120 letters makes the path too long for the label, so that the elided form
    // is put to the test.
    const QString folder = QString(120, u'd');
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(folder));
    const QString path = PathOf(folder + u"/other_free_detector.ini"_s);
    // A copy of a valid file, so that the line is the one for success and not the error line.
    ASSERT_TRUE(QFile::copy(FixturePath(u"other_free_detector.ini"_s), path));
    Start({path});
    const QString text = SplashText("InitializationFileLabel");
    EXPECT_TRUE(text.startsWith(u"Initialization file \"/"_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"/OTHER_FREE_DETECTOR.INI\" used."_s)) << text.toStdString();
    ExpectFileLine(u"Initialization file \""_s, path.toUpper(), u"\" used."_s);
    // Only the label is shortened; the stored name keeps the whole path.
    EXPECT_EQ(StartForm->InitializationFileName, path.toUpper());
}

TEST_F(StartUpTest, InitializationFileLanguageReachesTheSplash) {
    const QString path = FixturePath(u"ill_d22.ini"_s);
    Start({path});
    // The test sets no language itself, so the German text has to come from the file. That in turn
    // means the file is read before the splash texts are settled.
    EXPECT_EQ(SplashText("ProductLabel2"), u"Datenreduktions-Programm"_s);
    ExpectFileLine(u"Initialisierungsfile \""_s, path.toUpper(), u"\" verwendet."_s);
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Hauptprogramm - [ILL_D22.INI]"_s);
}

TEST_F(StartUpTest, BadItemsAreNamedOnTheSplashAndTheTitleHasNoSuffix) {
    const QString path = FixturePath(u"bad_detector_name.ini"_s);
    Start({path});
    ExpectFileLine(u"Error in \""_s, path.toUpper(), u"\": Detector"_s);
    EXPECT_TRUE(StartForm->InitializationFileName.isEmpty());
    // A bad item does not undo the others: the file counts as failed on the splash and in the
    // title, yet its location is in force.
    EXPECT_EQ(GlobalSettings.Location, LocILL); // the valid items stay applied
    MainForm->show();
    EXPECT_EQ(MainForm->windowTitle(), u" Tolvane - Main program"_s);
}

TEST_F(StartUpTest, AUtf8InitializationFileLeadsIntoAFolderWithAccents) {
    const QString folder = PathOf(u"Proben März ñ"_s);
    // The folder has to exist before the file names it as the work directory.
    ASSERT_TRUE(QDir(TempDir.path()).mkdir(u"Proben März ñ"_s));
    // The folder is written as UTF-8 bytes, so the accented letters survive only if the reader
    // decodes the file as UTF-8.
    const QString path = WriteFile(
        u"tolvane.ini"_s, "%File\nType=SANSInitialization\n%Initialization\nLanguage=ENGLISH\n"
                          "Location=OKR\nDetector=R9-128\nWorkDirectory=" +
                              folder.toUtf8() + "\n");
    Start({path});
    ExpectFileLine(u"Initialization file \""_s, path.toUpper(), u"\" used."_s);
    QStringList messages;
    // No message is expected. The hook is there so that an unexpected one is closed and its text
    // shows up in the comparison below, where otherwise an open box would hold up the test.
    SetMessageTestHook([&messages](TMessageForm& form) {
        messages << form.findChild<QLabel*>(u"MessageLabel"_s)->text();
        QTest::mouseClick(form.findChild<QPushButton*>(u"OKBitBtn"_s), Qt::LeftButton);
    });
    MainForm->show();
    QTest::mouseClick(MainForm->findChild<QPushButton*>(u"DetectorPromptBitBtn"_s), Qt::LeftButton);
    // The hook refers to the local list, so it is removed before that goes out of scope.
    SetMessageTestHook({});
    EXPECT_EQ(messages, QStringList());
    // Both the directory list on the main window and the global setting have to hold the folder,
    // letter for letter.
    EXPECT_EQ(MainForm->findChild<TDirectoryListBox*>(u"WorkDirectoryListBox"_s)->Directory(),
              folder);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, folder);
}

TEST_F(StartUpTest, MessagesReachTheMessageWindowsInTheSettingsLanguageUntilShutDown) {
    GlobalSettings.Language = German;
    Start();
    QStringList captions;
    // Notes which window opened and with which caption, then answers Yes. The answer matters:
    // after ShutDown the same question yields No, so the two cases can be told apart.
    SetMessageTestHook([&captions](TMessageForm& form) {
        captions << form.objectName() + u": "_s + form.windowTitle();
        QTest::mouseClick(form.findChild<QPushButton*>(u"YesBitBtn"_s), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox(u"Weiter?"_s, u" Tolvane - "_s, YesNo, Question), ModalResultYes);
    ShowProgress(0, 1, 1, u" Tolvane - "_s);
    EXPECT_TRUE(MessageProgressForm->isVisible());
    EXPECT_EQ(MessageProgressForm->windowTitle(), u" Tolvane - Bitte warten..."_s);
    CloseProgress();

    ShutDown();
    // With the message windows gone the question is answered No at once and the hook is not
    // called, which is why captions ends with a single entry. ShowProgress has to return quietly
    // as well.
    EXPECT_EQ(ShowMessageBox(u"Weiter?"_s, u" Tolvane - "_s, YesNo, Question), ModalResultNo);
    ShowProgress(0, 1, 1, u" Tolvane - "_s);
    SetMessageTestHook({});
    EXPECT_EQ(captions, QStringList{u"MessageForm:  Tolvane - Frage"_s});
}

TEST_F(StartUpTest, FromStartUpTheFramesOutputReachesTheOutputDialogs) {
    // Nothing takes output requests until StartUp has installed its receiver.
    EXPECT_EQ(OutputRequests(), nullptr);
    Start();
    // A tool window's log, results grid, 1-D chart and 2-D chart with their output buttons.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* log = new TTextMemoFrame(&window);
    log->DesignFrame(frmTextLogOutput, u"Tolvane"_s, QDir::tempPath());
    log->AddScreenLine(u"Read: D0000010.001"_s);
    log->UpdateDisplay();
    auto* grid = new TTextGridFrame(&window);
    grid->DesignFrame(frmFileListOutput, u"Tolvane"_s, QDir::tempPath());
    auto* curves = new TPlot1DChartFrame(&window);
    auto* contentX = new TPlot1DContentFrame(&window);
    auto* contentY = new TPlot1DContentFrame(&window);
    auto* settings1D = new TPlot1DSettingsFrame(&window);
    // The chart works with settings and content frames that are separate widgets, so all four have
    // to exist before this call. The output buttons are then found on the settings frames, which
    // is why the cases below click settings1D and settings2D and not the charts.
    curves->DesignFrameWithExternalSettings(settings1D, contentX, contentY, frm1DChartTableControls,
                                            frm1DSettingsErrorBars);
    auto* image = new TPlot2DChartFrame(&window);
    auto* settings2D = new TPlot2DSettingsFrame(&window);
    image->DesignFrame(settings2D, frm2DChartLegend, QDir::tempPath());
    settings2D->DesignFrame(image);
    // Every frame has window as its parent, so the window on the stack deletes them all at the end
    // of the test.
    for (QWidget* frame : std::initializer_list<QWidget*>{log, grid, curves, contentX, contentY,
                                                          settings1D, image, settings2D})
        layout->addWidget(frame);
    curves->InitFrame();
    curves->UpdateLanguage(English);
    window.show();
    curves->ShowFrame();
    // The assertion leaves only the lambda, not the test. A missing button is reported and the
    // loop below goes on with the next one.
    const auto click = [](QWidget* frame, const QString& button) {
        auto* pushButton = frame->findChild<QPushButton*>(button);
        ASSERT_NE(pushButton, nullptr) << button.toStdString();
        QTest::mouseClick(pushButton, Qt::LeftButton);
    };
    {
        // A test's recorder takes the requests for its lifetime.
        TOutputRequestRecorder recorder;
        // While the recorder lives, the request ends up with it and no dialog opens. The block
        // ends its life, so the clicks below go to the receiver that StartUp installed.
        click(log, u"PrintBitBtn"_s);
        EXPECT_EQ(recorder.Requests.size(), 1u);
        EXPECT_FALSE(TextOutForm->isVisible());
    }
    // Otherwise the output dialog of the request opens modally with the action button of the
    // button pressed; here it is cancelled at once.
    struct TCase {
        QWidget* Frame;
        const char* Name;
        QString Dialog;
    };
    const TCase cases[] = {{log, "log", u"TextOutForm"_s},
                           {grid, "grid", u"TextOutForm"_s},
                           {settings1D, "1-D chart", u"PlotOutForm"_s},
                           {settings2D, "2-D chart", u"PlotOutForm"_s}};
    const QStringList actions = {u"PrintBitBtn"_s, u"SaveBitBtn"_s, u"ClipboardBitBtn"_s};
    for (const TCase& c : cases)
        for (const QString& action : actions) {
            QString opened;
            QStringList shownActions;
            // Dies with the pass, so a button that opens no dialog leaves no answer waiting.
            const QObject pass;
            // Queued before the click, because the click does not return until the dialog is
            // closed. The timer fires once the dialog's own event loop runs, and by then the
            // dialog is the active modal widget.
            QTimer::singleShot(0, &pass, [&opened, &shownActions, &actions] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                opened = dialog->objectName();
                // Of the three action buttons only the one matching the button pressed may be
                // visible, so each pass expects a list with exactly that name.
                for (const QString& name : actions)
                    if (dialog->findChild<QPushButton*>(name)->isVisible())
                        shownActions << name;
                // Cancelling ends the dialog's loop and lets the click below return. Without it
                // the test would stay inside the dialog.
                QTest::mouseClick(dialog->findChild<QPushButton*>(u"CancelBitBtn"_s),
                                  Qt::LeftButton);
            });
            click(c.Frame, action);
            EXPECT_EQ(opened, c.Dialog) << c.Name << " " << action.toStdString();
            EXPECT_EQ(shownActions, QStringList{action}) << c.Name << " " << action.toStdString();
        }
    EXPECT_FALSE(TextOutForm->isVisible());
    EXPECT_FALSE(PlotOutForm->isVisible());
    // The counterpart to InitFrame above, called while the frame and the forms still exist.
    curves->FreeFrame();
    ShutDown();
    // ShutDown has to withdraw the receiver again, which leaves the state found before Start.
    EXPECT_EQ(OutputRequests(), nullptr);
}

TEST_F(StartUpTest, ClosingTheMainWindowEndsTheMessageLoopWithStatusZero) {
    Start();
    MainForm->show();
    ListForm->show(); // an open tool window does not keep the program alive
    // Queued so that the close happens inside the message loop; closing before exec would leave
    // nothing to end it. By default Qt quits only when the last window has closed, and ListForm is
    // still open, so the main window has to end the loop itself. If it did not, this test would
    // hang rather than fail.
    QTimer::singleShot(0, MainForm, [] { MainForm->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
}
