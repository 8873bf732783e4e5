/*
 * Drives the data reduction, transmission and merge windows through their widgets and checks what
 * comes back in cells, captions, messages and files. The fixture creates the forms from a factory
 * that mixes these three windows with recording doubles; Open then shows one of them and stores it
 * in Window, which the other helpers search, so it has to run before them. Test data starts as raw
 * files in a work directory, reaches a table row through LoadDataSet or the program's data
 * manager, and is turned into a command file by the create button. That file is then saved,
 * loaded, adopted back into the tables or executed. Save and load normally pass through lambdas
 * with fixed file names, so no modal dialog blocks a test.
 */
#include "ModalDialogs.h"
#include "RecordingForms.h"
#include "TestSupport.h"
#include "core/RunFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/frmTextMemo.h"
#include "processing/ComFile.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"
#include "shell/frmFileNamesList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

// The recording doubles, with the three command-file windows in their slots.
class TComFileFormFactory final : public TRecordingFormFactory {
public:
    // With false the base factory puts no double in the data manager's slot, so a test can work
    // with the program's own form.
    explicit TComFileFormFactory(bool dataManagerDouble = true)
        : TRecordingFormFactory(dataManagerDouble) {}
    // The window number decides: the three numbers tested here share one form class that adapts to
    // the number it is given, and other numbers fall through to the base factory's doubles.
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
        if (window == AniWindow || window == TransWindow || window == MergeWindow)
            return std::make_unique<TComFileForm>(window);
        return TRecordingFormFactory::CreateToolWindow(window);
    }
};

// Looks at the caption's palette, which is where the windows mark a refused input; a colour set
// through a style sheet would not be seen here.
bool IsRed(const QWidget* caption) {
    return caption->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

class ComFileWindowTest : public RunDirTest {
protected:
    // GlobalSettings outlives a single test, so the values the tests depend on are set anew here
    // instead of relying on what an earlier test left.
    void SetUp() override {
        RunDirTest::SetUp();
        GlobalSettings.AniReductionKind = ReductionKindStandard;
        GlobalSettings.DetectorDeadtime = 0.0;
        // CreateForms is given no factory, so the factory object has to exist before the call.
        // Holding it in an optional lets SetUp and TearDown place its creation and destruction
        // exactly.
        Factory.emplace();
        CreateForms({});
        // Drops the calls recorded while the forms were made, so that JournalOf returns only what
        // the test itself causes.
        ClearCallJournal();
        // The main window sets the detector of its location when it is made.
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Messages.emplace();
        Progress.emplace();
    }
    // Takes things down in the reverse order of SetUp: the forms go while their factory is still
    // there. The language is put back because a test may end in German, and the shared texts must
    // be rebuilt after the setting changes.
    void TearDown() override {
        Progress.reset();
        Messages.reset();
        DestroyForms();
        Factory.reset();
        GlobalSettings.Language = English;
        UpdateCommonTexts();
    }

    // Shows the window of the given number and makes it the one that Find, Click, Cell and Load
    // work on. Opening another number redirects these helpers, so pointers to widgets of the
    // earlier window should not be mixed with them.
    TComFileForm* Open(TSubWindow number) {
        Window = dynamic_cast<TComFileForm*>(ToolWindowOf(number));
        EXPECT_NE(Window, nullptr);
        OpenToolWindow(Window, number, SubWindowOptionNone);
        // Mouse clicks and cell rectangles need a window that is laid out and on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
        // DialogDoubles is read here once, so a test that wants the block-file dialog has to clear
        // it before Open.
        if (!DialogDoubles)
            return Window;
        // Save and load go to the work directory under fixed names.
        TCommandFileFrame* frame = Window->CommandFileFrame();
        // Counts every attempt, cancelled ones included, before deciding the result. The cancelled
        // case returns without touching the disk, and the frame sees ResultNotOK.
        frame->SaveDialog = [this](TCommandFile& file, TFileType kind, const QString& top,
                                   const QString& bottom) {
            ++Saves;
            if (CancelSave)
                return ResultNotOK;
            // The name follows the file kind: the reduction window writes run.sca, the
            // transmission window run.sct and the merge window run.scm.
            return file.SaveToFile(u"run"_s + FileTypeTable[kind].Extension, top, bottom);
        };
        // Tries the offered kinds in order and takes the first that reads LoadName. The result is
        // ResultOK even when none fits; only the loaded flag tells the caller whether there is a
        // new file.
        frame->LoadDialog = [this](TCommandFile& file, const std::vector<TFileType>& kinds,
                                   bool& loaded) {
            loaded = false;
            for (const TFileType kind : kinds) {
                // Each attempt reads into a fresh object, so a failed attempt leaves the caller's
                // file as it was. LoadName is looked up at the time of the call, which lets a test
                // change it between two clicks.
                TCommandFile read;
                if (read.LoadFromFile(LoadName, kind) == ResultOK) {
                    file = read;
                    loaded = true;
                    break;
                }
            }
            return ResultOK;
        };
        return Window;
    }

    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        // Searches all descendants by object name and type. gtest's fatal assertions need a void
        // function, so a wrong name is reported as a non-fatal failure that includes the name.
        auto* control = Window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Sends real mouse events instead of calling a slot, so a disabled button does not react, just
    // as for a user.
    void Click(const QString& name) const {
        QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
    }
    // A cell without an item reads as an empty string, so the tests do not distinguish it from a
    // cell holding empty text.
    QString Cell(const QString& grid, int row, int column) const {
        const QTableWidgetItem* item = Find<QTableWidget>(grid)->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
    // Columns Number, Runs and Extensions of a row.
    QStringList Counts(const QString& grid, int row) const {
        // A row with run 20 and extensions 1 and 2 reads "2", "20", "1 - 2"; a row without files
        // gives three empty strings.
        return {Cell(grid, row, 2), Cell(grid, row, 3), Cell(grid, row, 4)};
    }
    // Transmission, scaling, attenuation and probability of a sample row, on whichever flipper
    // page the grid is showing.
    QStringList Values(int row) const {
        return {Cell(u"AniSampleStringGrid"_s, row, 6), Cell(u"AniSampleStringGrid"_s, row, 7),
                Cell(u"AniSampleStringGrid"_s, row, 8), Cell(u"AniSampleStringGrid"_s, row, 9)};
    }
    void ClickCell(const QString& gridName, int row, int column) const {
        auto* grid = Find<QTableWidget>(gridName);
        // visualRect gives viewport coordinates, so the click has to go to the viewport; sent to
        // the grid itself it would be off by the frame and headers.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types the text into the cell's editor and leaves it with Return.
    void TypeIntoCell(const QString& gridName, const QString& editorName, int row, int column,
                      const QString& text) const {
        // The click opens a separate line edit over the cell, but only where the cell accepts
        // input, which the visibility check confirms. A failed check leaves this helper, not the
        // calling test.
        ClickCell(gridName, row, column);
        auto* editor = Find<QLineEdit>(editorName);
        ASSERT_TRUE(editor->isVisible()) << gridName.toStdString() << row << column;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The program's data manager in its slot instead of the double.
    void UseProgramDataManager() {
        // Repeats the set-up with a factory that makes no data manager double. It destroys all
        // forms, so it has to be called before Open; a Window obtained earlier would no longer
        // exist. The detector size is set again because making the main window overwrites it.
        Progress.reset();
        Messages.reset();
        DestroyForms();
        Factory.reset();
        Factory.emplace(false);
        CreateForms({});
        GlobalSettings.DetectorSizeX = SizeX;
        GlobalSettings.DetectorSizeY = SizeY;
        Messages.emplace();
        Progress.emplace();
    }
    // Opens the data manager with the window's button (none: it is open already) and applies
    // every file of the work directory to the button's role.
    void ApplyAllFiles(const QString& button) const {
        if (!button.isEmpty())
            Click(button);
        ASSERT_TRUE(WindowOpen[DataManWindow]) << button.toStdString();
        // The data manager is a form of its own and not a child of Window, so its buttons are
        // searched in DataManForm rather than with Find.
        for (const char* name : {"Clip1AllRightBitBtn", "Clip2AllRightBitBtn", "ApplyBitBtn"})
            QTest::mouseClick(DataManForm->findChild<QPushButton*>(QString::fromLatin1(name)),
                              Qt::LeftButton);
    }
    // Assigns files to a role directly, without the data manager. Page and row count only for
    // samples; the other roles have one row each and pass UndefinedInteger for both.
    TResultCode Load(TReductionType role, const TDataFileNames& names, std::int32_t page = 0,
                     std::int32_t row = 0) const {
        if (role == SampleN)
            return Window->LoadDataSet(names, {SampleN, page, row});
        return Window->LoadDataSet(names, {role, UndefinedInteger, UndefinedInteger});
    }
    // The names come back in the fixed order of this list, so expected lists must use the same
    // order.
    QStringList FrameButtonsEnabled() const {
        QStringList enabled;
        for (const char* name :
             {"AdoptBitBtn", "ExecuteBitBtn", "LoadFileBitBtn", "SaveFileBitBtn"})
            if (Find(QString::fromLatin1(name))->isEnabled())
                enabled << QString::fromLatin1(name);
        return enabled;
    }
    // The text of the command page's tab, which carries the name of the current command file in
    // quotes; the quotes are empty while there is no named file.
    QString PageCaption() const {
        auto* pages = Find<QTabWidget>(u"PageControl"_s);
        return pages->tabText(pages->indexOf(Find(u"CommandTabSheet"_s)));
    }
    // Opened without text translation, so "\r\n" arrives unchanged and can be compared. A file
    // that is missing or cannot be opened gives an empty string, the same as an empty file.
    static QString FileText(const QString& name) {
        QFile file(WorkPath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // Raw files of a flat 6 x 4 detector; the history may carry values of the row.
    static void WriteRawFile(int run, int extension, const QString& history = QString(),
                             double level = 10.0) {
        // A cell counts level + x + y, so with the default level the 6 x 4 detector holds 10 at
        // the origin and 10 + 5 + 3 = 18 in the far corner. The sample name is "s" and the run
        // number, as in "s10".
        WriteRaw(
            run, extension, [level](int x, int y) { return level + x + y; }, 10, u"s%1"_s.arg(run),
            history.isEmpty() ? QString() : u"%History\n"_s + history + u'\n');
    }

    std::optional<TComFileFormFactory> Factory;
    std::optional<TRecordingMessages> Messages;
    std::optional<TRecordingProgress> Progress;
    // Not owned: the window belongs to the form slots, and Open only stores a pointer to it.
    TComFileForm* Window = nullptr;
    // Load and save through the doubles above, or through the block-file dialog.
    bool DialogDoubles = true;
    // Calls of the save double, cancelled ones included. With the block-file dialog in use it
    // stays 0.
    int Saves = 0;
    bool CancelSave = false;
    // What the load double reads, independent of what was saved last. The default fits the
    // reduction window; tests of the other windows set their own name before loading.
    QString LoadName = u"run.sca"_s;
};

} // namespace

// Checks the state before any data is loaded: which pages and buttons each window offers, then the
// defaults of the input pages, and last the change of language in a window that is already open.
TEST_F(ComFileWindowTest, FirstShowOfTheThreeWindows) {
    struct TCase {
        TSubWindow Number;
        QString Title;
        QString Input;
        QString Create;
        bool Overwrite;
    };
    const TCase cases[] = {
        {AniWindow, u" Tolvane - Data reduction"_s, u"InputAniTabSheet"_s,
         u"AniCreateCommandBitBtn"_s, true},
        {TransWindow, u" Tolvane - Transmission"_s, u"InputTransTabSheet"_s,
         u"TransCreateCommandBitBtn"_s, false},
        {MergeWindow, u" Tolvane - Merge isotropic data files"_s, u"InputMergeTabSheet"_s,
         u"MergeCreateCommandBitBtn"_s, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        Open(c.Number);
        EXPECT_EQ(Window->windowTitle(), c.Title);
        auto* pages = Find<QTabWidget>(u"PageControl"_s);
        EXPECT_EQ(pages->currentWidget(), Find(c.Input));
        // One page control holds the input pages of all three windows, and a window shows only its
        // own.
        for (const QString& input :
             {u"InputAniTabSheet"_s, u"InputTransTabSheet"_s, u"InputMergeTabSheet"_s})
            EXPECT_EQ(pages->isTabVisible(pages->indexOf(Find(input))), input == c.Input);
        EXPECT_EQ(PageCaption(), u"Command file \"\""_s);
        EXPECT_EQ(FrameButtonsEnabled(), QStringList{u"LoadFileBitBtn"_s});
        // isHidden reports an explicit hide, so the result does not depend on which page is in
        // front, as isVisible would.
        EXPECT_EQ(!Find(u"OverwriteCheckBox"_s)->isHidden(), c.Overwrite);
        EXPECT_FALSE(Find(c.Create)->isEnabled());
        Window->close();
    }

    Open(AniWindow);
    EXPECT_TRUE(Find<QPushButton>(u"AniKindStandardSpeedButton"_s)->isChecked());
    EXPECT_FALSE(Find(u"AniFlipperTabControl"_s)->isVisible());
    EXPECT_EQ(Find<QPushButton>(u"AniCorrectionBitBtn3"_s)->text(), u"Water-BG"_s);
    EXPECT_FALSE(Find(u"AniCorrectionBitBtn3"_s)->isEnabled()) << "no water yet";
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 0, 9), u"Probability"_s);
    // Row 0 holds the headings, so a table without samples has a row count of 1 and the first
    // sample is row 1.
    EXPECT_EQ(Find<QTableWidget>(u"AniSampleStringGrid"_s)->rowCount(), 1);
    EXPECT_TRUE(Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s)->text().isEmpty());
    EXPECT_FALSE(Find(u"AniCopyBelowBitBtn"_s)->isEnabled());
    Window->close();

    Open(TransWindow);
    EXPECT_TRUE(Find<QRadioButton>(u"TransAreaFullRadioButton"_s)->isChecked());
    // The limits are counted from 0 and include both ends, so the 6 x 4 detector gives 0 to 5 and
    // 0 to 3. The edits show them but are disabled while the full area is chosen.
    QStringList area;
    for (const char* name :
         {"TransAreaXMinEdit", "TransAreaXMaxEdit", "TransAreaYMinEdit", "TransAreaYMaxEdit"}) {
        area << Find<QLineEdit>(QString::fromLatin1(name))->text();
        EXPECT_FALSE(Find(QString::fromLatin1(name))->isEnabled());
    }
    EXPECT_EQ(area, (QStringList{u"0"_s, u"5"_s, u"0"_s, u"3"_s}));
    EXPECT_EQ(Find<QPushButton>(u"TransCorrectionBitBtn5"_s)->text(), u"Empty"_s);

    // The shared texts have to be rebuilt before the window reads them again; UpdateLanguage on
    // its own would still find the English ones. TearDown switches back.
    GlobalSettings.Language = German;
    UpdateCommonTexts();
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Transmission"_s);
    EXPECT_EQ(Find<QPushButton>(u"TransCorrectionBitBtn5"_s)->text(), u"Leer"_s);
    EXPECT_EQ(Find<QPushButton>(u"ExecuteBitBtn"_s)->text(), u"Ausführen"_s);
    EXPECT_EQ(PageCaption(), u"Kommandofile \"\""_s);
    EXPECT_TRUE(Messages->Shown.empty());
}

// Follows one reduction window through its roles: water with and without a background, sample
// rows, the flipper pages, the limits of the output extension and the data-group window.
TEST_F(ComFileWindowTest, DataSetsFromTheDataManagerAndAddASample) {
    // The histories differ on purpose: run 10 has transmission and scaling, run 12 has neither,
    // and run 20 has transmission and attenuation but no scaling. Run 11 is an already reduced
    // file.
    WriteRawFile(10, 1, u"Transmission=0.8\nScaling=2"_s);
    WriteAni(
        11, 1, [](int x, int) { return 1.0 + x; }, u"reduced water"_s);
    WriteRawFile(12, 1);
    for (const int extension : {1, 2, 3})
        WriteRawFile(20, extension, u"Transmission=0.5\nAttenuation=2"_s);
    Open(AniWindow);

    // The correction buttons and "Add a sample" call the data manager for their role.
    Click(u"AniCorrectionBitBtn2"_s);
    Click(u"AniAddSampleBitBtn"_s);
    // The second number is the role. The sample call ends with page 0 and row 1, the row just
    // appended, while a correction has no page or row and passes the undefined value twice.
    EXPECT_EQ(
        JournalOf(u"ConnectToCallingWindow"_s),
        (QStringList{u"DataManForm(2,2,2147483647,2147483647)"_s, u"DataManForm(2,6,0,1)"_s}));
    EXPECT_EQ(Find<QPushButton>(u"SampleDataManagerBitBtn1"_s)->text(), u"No. 1"_s);

    // Raw water: the background may be given; its values come from the last file's history.
    ASSERT_EQ(Load(Water, Names({{10, 1}})), ResultOK);
    EXPECT_EQ(Counts(u"AniCorrectionStringGrid"_s, 2), (QStringList{u"1"_s, u"10"_s, u"1"_s}));
    // Transmissions are shown with four decimals and scalings in exponent form, so 0.8 reads
    // "0.8000" and 2 reads "2.0000e+00".
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 6), u"0.8000"_s);
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 7), u"2.0000e+00"_s);
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 1), u"s10"_s);
    EXPECT_TRUE(Find(u"AniCorrectionBitBtn3"_s)->isEnabled());
    ASSERT_EQ(Load(WaterBG, Names({{12, 1}})), ResultOK);
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 3, 2), u"1"_s);
    // Reduced water: no background, the row emptied.
    ASSERT_EQ(Load(Water, Names({{11, 1}})), ResultOK);
    EXPECT_FALSE(Find(u"AniCorrectionBitBtn3"_s)->isEnabled());
    EXPECT_EQ(Counts(u"AniCorrectionStringGrid"_s, 3),
              (QStringList{QString(), QString(), QString()}));
    // The stored file names must be gone too, not just the displayed cells; otherwise the old
    // background could still enter a command file.
    EXPECT_EQ(Window->DataSetFileNames({WaterBG, UndefinedInteger, UndefinedInteger}),
              TDataFileNames{});
    ASSERT_EQ(Load(Water, Names({{10, 1}})), ResultOK);
    EXPECT_TRUE(Find(u"AniCorrectionBitBtn3"_s)->isEnabled());

    // A sample row: its four values, attenuation and probability defaulted where missing.
    ASSERT_EQ(Load(SampleN, Names({{20, 1}, {20, 2}}), 0, 1), ResultOK);
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 1), (QStringList{u"2"_s, u"20"_s, u"1 - 2"_s}));
    // Run 20 carries transmission 0.5 and attenuation 2. Its missing scaling stays empty for the
    // user to fill in, while the missing probability becomes 0.
    EXPECT_EQ(Values(1), (QStringList{u"0.5000"_s, QString(), u"2.0000e+00"_s, u"0.0000e+00"_s}));
    // The proposal is one above the highest input extension: inputs 1 and 2 give 3, and after
    // extension 3 is loaded below it becomes 4.
    EXPECT_EQ(Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s)->text(), u"3"_s);
    EXPECT_TRUE(Find(u"AniCreateCommandBitBtn"_s)->isEnabled());

    // The data-group windows add rows through the sample-table interface.
    TSampleTableTarget* target = ServiceOf<TSampleTableTarget>(Window);
    ASSERT_NE(target, nullptr);
    const std::int32_t row = target->AppendOneLineToSampleStringGrid();
    EXPECT_EQ(row, 2);
    ASSERT_EQ(Load(SampleN, Names({{20, 3}}), target->SampleTablePage(), row), ResultOK);
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 2), (QStringList{u"1"_s, u"20"_s, u"3"_s}));
    EXPECT_EQ(Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s)->text(), u"4"_s);
    // Loading does not create rows. With two samples the valid rows are 1 and 2, so row 3 has to
    // be appended first.
    EXPECT_EQ(Load(SampleN, Names({{20, 3}}), 0, 3), ResultNotOK) << "no such row";

    // A flipper measurement keeps the corrections, empties the samples and needs room above 99.
    Click(u"AniKindFlipperSpeedButton"_s);
    EXPECT_EQ(GlobalSettings.AniReductionKind, ReductionKindFlipper);
    EXPECT_TRUE(Find(u"AniFlipperTabControl"_s)->isVisible());
    EXPECT_EQ(Find<QTableWidget>(u"AniSampleStringGrid"_s)->rowCount(), 1);
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 2), u"1"_s);
    // Returns 1 again because the change of kind left only the heading row.
    EXPECT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
    ASSERT_EQ(Load(SampleN, Names({{20, 1}, {20, 2}, {20, 3}}), 0, 1), ResultOK);
    // One above the highest input would be 4, which is raised to the flipper minimum of 100.
    EXPECT_EQ(Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s)->text(), u"100"_s);
    // The pages share their row count: the single row appended above can be filled on page 1 as
    // well.
    ASSERT_EQ(Load(SampleN, Names({{20, 1}}), 1, 1), ResultOK);
    // The tab only switches which page the one sample grid displays. Page 0 must still hold its
    // three files after switching there and back.
    Find<QTabBar>(u"AniFlipperTabControl"_s)->setCurrentIndex(1);
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 1), (QStringList{u"1"_s, u"20"_s, u"1"_s}));
    Find<QTabBar>(u"AniFlipperTabControl"_s)->setCurrentIndex(0);
    EXPECT_EQ(Counts(u"AniSampleStringGrid"_s, 1), (QStringList{u"3"_s, u"20"_s, u"1 - 3"_s}));

    // The extension edit refuses values below 100 with its message and a red caption.
    auto* extension = Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s);
    // setText alone checks nothing; it is the Return key in the focused edit that starts the
    // check.
    extension->setFocus();
    extension->setText(u"99"_s);
    Messages->Shown.clear();
    QTest::keyClick(extension, Qt::Key_Return);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The output extension must be in the range\r\n100 <= Extension <= 699."_s);
    EXPECT_TRUE(IsRed(Find(u"AniMinOutputExtensionLabel"_s)));

    // Clearing the samples also empties the proposed extension and disables the creation, since
    // both depend on sample files.
    Click(u"AniClearSampleTableBitBtn"_s);
    EXPECT_EQ(Find<QTableWidget>(u"AniSampleStringGrid"_s)->rowCount(), 1);
    EXPECT_FALSE(Find(u"AniCreateCommandBitBtn"_s)->isEnabled());
    EXPECT_TRUE(extension->text().isEmpty());

    // "Add many samples" opens the data-group window, which keeps the kind until it closes; it
    // closes with the window.
    Click(u"AniAddSampleSetBitBtn"_s);
    EXPECT_TRUE(WindowOpen[AniDataGroupWindow]);
    EXPECT_FALSE(Find(u"AniKindStandardSpeedButton"_s)->isEnabled());
    Window->close();
    EXPECT_FALSE(WindowOpen[AniDataGroupWindow]);
    EXPECT_FALSE(WindowOpen[AniWindow]);
}

// The program's data manager: its Apply fills the row it was opened for.
TEST_F(ComFileWindowTest, TheDataManagersApplyFillsTheRowOfItsRole) {
    UseProgramDataManager();
    WriteRawFile(10, 1, u"Transmission=0.8\nScaling=2"_s);
    Open(AniWindow);
    ApplyAllFiles(u"AniCorrectionBitBtn2"_s);
    EXPECT_EQ(Counts(u"AniCorrectionStringGrid"_s, 2), (QStringList{u"1"_s, u"10"_s, u"1"_s}));
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 6), u"0.8000"_s);
    EXPECT_TRUE(Find(u"AniCorrectionBitBtn3"_s)->isEnabled());
    EXPECT_TRUE(Messages->Shown.empty());
}

// Correction files leave the lowest output extension alone: only sample files move it.
TEST_F(ComFileWindowTest, ACorrectionLoadKeepsTheTypedOutputExtension) {
    UseProgramDataManager();
    WriteRawFile(10, 1);
    WriteRawFile(20, 3);
    Open(AniWindow);
    auto* extension = Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s);
    Click(u"AniAddSampleBitBtn"_s);
    ApplyAllFiles(QString()); // the data manager is open for the new row already
    // The directory holds 10/1 and 20/3, and applying them all gives the sample row a highest
    // input extension of 3, hence 4.
    ASSERT_EQ(extension->text(), u"4"_s);
    extension->setText(u"7"_s);
    // The role number serves both as the suffix of the button's name and as the row in the
    // correction grid, so one loop covers all corrections.
    for (int role = Cadmium; role <= SampleBG; ++role) {
        ApplyAllFiles(u"AniCorrectionBitBtn%1"_s.arg(role));
        // Two files, runs 10 and 20 and extensions 1 and 3, read as "2", "10 - 20", "1 - 3": the
        // ranges show the lowest and highest value, not a full list.
        EXPECT_EQ(Counts(u"AniCorrectionStringGrid"_s, role),
                  (QStringList{u"2"_s, u"10 - 20"_s, u"1 - 3"_s}))
            << role;
        EXPECT_EQ(extension->text(), u"7"_s) << role;
    }
    EXPECT_TRUE(extension->isEnabled());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_TRUE(Messages->Shown.empty());
}

// Flipper outputs take the extension plus 300: inputs at 700 leave none, and the edit and the
// creation say so instead of showing an empty range.
TEST_F(ComFileWindowTest, FlipperInputsThatLeaveNoOutputExtensionSaySo) {
    UseProgramDataManager();
    // Transmission and scaling are in the history, so missing values are not what the creation
    // refuses here.
    WriteRawFile(20, 700, u"Transmission=0.5\nScaling=1"_s);
    Open(AniWindow);
    Click(u"AniKindFlipperSpeedButton"_s);
    Click(u"AniAddSampleBitBtn"_s);
    ApplyAllFiles(QString());
    // The sample row needs files on the second flipper page as well, assigned there through the
    // row's own data manager button.
    Find<QTabBar>(u"AniFlipperTabControl"_s)->setCurrentIndex(1);
    ApplyAllFiles(u"SampleDataManagerBitBtn1"_s);
    auto* extension = Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s);
    // The proposal is still 700 + 1 = 701, although that lies above the highest allowed 699; the
    // refusal comes only on creation or when the edit is checked.
    ASSERT_EQ(extension->text(), u"701"_s);
    const QString noneLeft = u"No output extension is left: the highest input extension is 700, "
                             u"the highest possible output extension 699."_s;

    // The data manager stays open beside the window, so the window is brought back to the front
    // before it gets clicks and key presses.
    Window->raise();
    Window->activateWindow();
    Click(u"AniCreateCommandBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, noneLeft);
    EXPECT_EQ(Saves, 0);
    Messages->Shown.clear();
    // The second way to the same message: checking the edit itself with Return, without the create
    // button.
    extension->setFocus();
    QTest::keyClick(extension, Qt::Key_Return);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message, noneLeft);
    EXPECT_TRUE(IsRed(Find(u"AniMinOutputExtensionLabel"_s)));
    EXPECT_TRUE(DataManForm->isVisible());
}

// The creation's check marks what it refuses with "?"; the grids draw those cells in red.
TEST_F(ComFileWindowTest, CellsRefusedByTheCreationAreDrawnInTheErrorColour) {
    UseProgramDataManager();
    WriteRawFile(10, 1); // no transmission or scaling in its history
    Open(AniWindow);
    Click(u"AniAddSampleBitBtn"_s);
    ApplyAllFiles(QString());
    ApplyAllFiles(u"AniCorrectionBitBtn2"_s);
    Window->raise();
    Window->activateWindow();
    Click(u"AniCreateCommandBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    // Four errors are two rows with two values each: transmission and scaling of the water and of
    // the sample. Attenuation and probability have defaults and are not refused.
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 4 errors, which have been marked with color."_s);
    EXPECT_EQ(Saves, 0);

    // Draws the grid into an image and counts clearly red pixels within one cell, so the check
    // covers the painting and not just the stored text. The loose thresholds also accept the
    // softened edges of letters.
    const auto redPixels = [this](const QString& gridName, int row, int column) {
        auto* grid = Find<QTableWidget>(gridName);
        const QImage image = grid->viewport()->grab().toImage();
        // Cut to the image, since a cell partly scrolled out of view would otherwise lead to
        // pixels outside it.
        const QRect cell = grid->visualRect(grid->model()->index(row, column)) & image.rect();
        int red = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
            }
        return red;
    };
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 6), u"?"_s);
    // A few pixels are enough: the exact number depends on the font and on how the platform draws
    // it.
    EXPECT_GT(redPixels(u"AniCorrectionStringGrid"_s, 2, 6), 3);
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 1, 7), u"?"_s);
    EXPECT_GT(redPixels(u"AniSampleStringGrid"_s, 1, 7), 3);
    // Accepted values stay in the text colour.
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 1, 8), u"1.0000e+00"_s);
    EXPECT_EQ(redPixels(u"AniSampleStringGrid"_s, 1, 8), 0);
    // The runs cell lies in a row with refused values but stays in the text colour, so the colour
    // belongs to the cell and not to the row.
    EXPECT_EQ(redPixels(u"AniCorrectionStringGrid"_s, 2, 3), 0);
    EXPECT_TRUE(DataManForm->isVisible());
}

// A sample value chosen to copy stays chosen only while the user stays with the sample values.
TEST_F(ComFileWindowTest, EnteringControlsOutsideTheSampleValuesEndsTheChoiceToCopy) {
    UseProgramDataManager();
    WriteRawFile(20, 1, u"Transmission=0.5\nScaling=1"_s);
    Open(AniWindow);
    // Two samples are needed: copying below from row 1 requires a row under it.
    for (int row = 1; row <= 2; ++row) {
        Click(u"AniAddSampleBitBtn"_s);
        ApplyAllFiles(QString());
    }
    Window->activateWindow();
    // Focus changes reach the widgets only in the active window, and the loop below depends on
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    auto* copyBelow = Find(u"AniCopyBelowBitBtn"_s);
    for (const char* name : {"AniMinOutputExtensionEdit", "AniInfoComboBox", "AniCorrectionBitBtn2",
                             "AniAddSampleSetBitBtn", "SampleDataManagerBitBtn2"}) {
        // Choosing the cell again starts each pass with copying enabled, so the change can only
        // come from the control that gets the focus next.
        ClickCell(u"AniSampleStringGrid"_s, 1, 7);
        ASSERT_TRUE(copyBelow->isEnabled()) << name;
        Find(QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(copyBelow->isEnabled()) << name;
    }
    ClickCell(u"AniSampleStringGrid"_s, 1, 7);
    // The copy button must not end the choice, since a click on it moves the focus there before
    // the value is copied.
    copyBelow->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(copyBelow->isEnabled());
    EXPECT_TRUE(DataManForm->isVisible());
    EXPECT_TRUE(Messages->Shown.empty());
}

// The files have no history, so transmissions and scalings start empty and are typed in. The test
// covers which cells open, which values the editors refuse, the computed water scaling and copying
// down a column.
TEST_F(ComFileWindowTest, CellEditorsCopyingAndTheWaterScaling) {
    WriteRawFile(10, 1);
    WriteRawFile(12, 1);
    WriteRawFile(20, 1);
    WriteRawFile(21, 1);
    Open(AniWindow);
    ASSERT_EQ(Load(Water, Names({{10, 1}})), ResultOK);
    ASSERT_EQ(Load(WaterBG, Names({{12, 1}})), ResultOK);

    // Only the water's transmission and scaling and the backgrounds' transmissions open.
    ClickCell(u"AniCorrectionStringGrid"_s, 3, 7);
    EXPECT_FALSE(Find(u"AniCorrectionEdit"_s)->isVisible());
    ClickCell(u"AniCorrectionStringGrid"_s, 4, 6);
    EXPECT_FALSE(Find(u"AniCorrectionEdit"_s)->isVisible()) << "no sample background files";
    TypeIntoCell(u"AniCorrectionStringGrid"_s, u"AniCorrectionEdit"_s, 2, 6, u"0.5"_s);
    TypeIntoCell(u"AniCorrectionStringGrid"_s, u"AniCorrectionEdit"_s, 3, 6, u"0.9"_s);
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 3, 6), u"0.9000"_s);

    // Water scaling: ((1 - 0.5 / 0.9) / 0.5) * 1.0 / 4 / pi.
    auto* crossSection = Find<QLineEdit>(u"AniCrossectionWaterEdit"_s);
    crossSection->setText(u"1.0"_s);
    Click(u"AniScalingWaterBitBtn"_s);
    // 0.5 / 0.9 = 0.5556, 1 - 0.5556 = 0.4444, divided by 0.5 gives 0.8889, and divided by 4 pi
    // gives 0.070736.
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 7), u"7.0736e-02"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    // A zero transmission is no input for it: the message, the scaling unchanged.
    ClickCell(u"AniCorrectionStringGrid"_s, 3, 6);
    TypeIntoCell(u"AniCorrectionStringGrid"_s, u"AniCorrectionEdit"_s, 3, 6, u"0"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u) << "the editor refuses 0";
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 3, 6), u"0.9000"_s);
    // Puts the cell editor away after its refused entry, so that the next message comes from the
    // negative cross-section alone.
    Find(u"AniCorrectionEdit"_s)->hide();
    crossSection->setText(u"-1"_s);
    Messages->Shown.clear();
    Click(u"AniScalingWaterBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values for \"T(Water)\", \"T(Water-BG)\" or \"Cross-section of slit\" "
              u"contain an error."_s);
    // A refused calculation leaves the earlier scaling in its cell instead of clearing it or
    // writing a wrong one.
    EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 7), u"7.0736e-02"_s);

    // Flipper: five samples on two pages; a value copied below reaches every page.
    Click(u"AniKindFlipperSpeedButton"_s);
    for (int row = 1; row <= 5; ++row) {
        ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), row);
        ASSERT_EQ(Load(SampleN, Names({{20, 1}}), 0, row), ResultOK);
        ASSERT_EQ(Load(SampleN, Names({{21, 1}}), 1, row), ResultOK);
    }
    Messages->Shown.clear();
    TypeIntoCell(u"AniSampleStringGrid"_s, u"AniSampleEdit"_s, 2, 7, u"3"_s);
    // Return ended the editing, so the cell is clicked again to choose it as the source for
    // copying.
    ClickCell(u"AniSampleStringGrid"_s, 2, 7);
    EXPECT_TRUE(Find(u"AniCopyAboveBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(u"AniCopyBelowBitBtn"_s)->isEnabled());
    Click(u"AniCopyBelowBitBtn"_s);
    Find<QTabBar>(u"AniFlipperTabControl"_s)->setCurrentIndex(1);
    // The value was chosen in row 2 of page 0, so rows 2 to 5 of page 1 receive it and row 1,
    // which lies above the source, stays empty.
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, row, 7), row < 2 ? QString() : u"3.0000e+00"_s)
            << row;
    // The last row cannot copy below; the sample editor refuses 0 for a scaling factor but not
    // for a probability.
    ClickCell(u"AniSampleStringGrid"_s, 5, 9);
    EXPECT_FALSE(Find(u"AniCopyBelowBitBtn"_s)->isEnabled());
    TypeIntoCell(u"AniSampleStringGrid"_s, u"AniSampleEdit"_s, 5, 9, u"0"_s);
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 5, 9), u"0.0000e+00"_s);
    TypeIntoCell(u"AniSampleStringGrid"_s, u"AniSampleEdit"_s, 5, 7, u"0"_s);
    // Only the scaling caused a message. The zero probability before it was accepted, or there
    // would be two.
    EXPECT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Cell(u"AniSampleStringGrid"_s, 5, 7), u"3.0000e+00"_s);
}

// Runs the whole way from loaded files to reduced output, once per kind of measurement in the same
// window. The second pass starts from what the first one left, so the end of the loop resets
// whatever the checks count.
TEST_F(ComFileWindowTest, ReductionCreatedSavedLoadedAdoptedAndExecuted) {
    WriteRawFile(10, 1, u"Transmission=0.5"_s, 5.0);
    WriteRawFile(12, 1, u"Transmission=0.9"_s, 1.0);
    WriteRawFile(20, 1, u"Transmission=0.7\nScaling=1.5"_s, 20.0);
    WriteRawFile(21, 1, u"Transmission=0.6\nScaling=1.5"_s, 30.0);
    Open(AniWindow);
    auto* log = Find<QCheckBox>(u"SaveLogCheckBox"_s);

    for (const TReductionKind kind : {ReductionKindStandard, ReductionKindFlipper}) {
        SCOPED_TRACE(kind == ReductionKindStandard ? "standard" : "flipper");
        Click(kind == ReductionKindStandard ? u"AniKindStandardSpeedButton"_s
                                            : u"AniKindFlipperSpeedButton"_s);
        ASSERT_EQ(Load(Water, Names({{10, 1}})), ResultOK);
        ASSERT_EQ(Load(WaterBG, Names({{12, 1}})), ResultOK);
        // The water history has only a transmission; without a typed scaling the creation would
        // refuse the row.
        TypeIntoCell(u"AniCorrectionStringGrid"_s, u"AniCorrectionEdit"_s, 2, 7, u"0.25"_s);
        ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
        // Page p gets run 20 + p, so a standard measurement uses run 20 and a flipper measurement
        // runs 20 and 21.
        for (std::int32_t page = 0; page < Window->Tables().PageCount(); ++page)
            ASSERT_EQ(Load(SampleN, Names({{20 + page, 1}}), page, 1), ResultOK);

        // An empty extension is refused before anything is written.
        auto* extension = Find<QLineEdit>(u"AniMinOutputExtensionEdit"_s);
        extension->clear();
        Click(u"AniCreateCommandBitBtn"_s);
        ASSERT_EQ(Messages->Shown.size(), 1u);
        EXPECT_TRUE(IsRed(Find(u"AniMinOutputExtensionLabel"_s)));
        EXPECT_EQ(Saves, 0);
        Messages->Shown.clear();

        // 5 is valid for a standard measurement, but a flipper measurement needs at least 100.
        extension->setText(kind == ReductionKindStandard ? u"5"_s : u"101"_s);
        Click(u"AniCreateCommandBitBtn"_s);
        EXPECT_TRUE(Messages->Shown.empty());
        EXPECT_EQ(Saves, 1);
        EXPECT_EQ(PageCaption(), u"Command file \"run.sca\""_s);
        EXPECT_TRUE(log->isChecked());
        EXPECT_EQ(FrameButtonsEnabled(), (QStringList{u"AdoptBitBtn"_s, u"ExecuteBitBtn"_s,
                                                      u"LoadFileBitBtn"_s, u"SaveFileBitBtn"_s}));
        const QString settings = Find<QPlainTextEdit>(u"SettingsMemo"_s)->toPlainText();
        EXPECT_TRUE(settings.contains(u"Deadtime="_s)) << settings.toStdString();

        // Loaded back and adopted into emptied tables.
        Click(u"AniClearSampleTableBitBtn"_s);
        // An empty list of names is no data set, and the call reports that with ResultNotOK.
        ASSERT_EQ(Load(Water, {}), ResultNotOK);
        Click(u"LoadFileBitBtn"_s);
        // A file that was just loaded has no unsaved changes, so there is nothing to save yet.
        EXPECT_FALSE(Find(u"SaveFileBitBtn"_s)->isEnabled());
        EXPECT_TRUE(log->isChecked()) << "the file asks for its log";
        Click(u"AdoptBitBtn"_s);
        EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"InputAniTabSheet"_s));
        // The typed 0.25 returns as "2.5000e-01", which shows that the scaling went through the
        // command file and not merely through the raw file's history.
        EXPECT_EQ(Cell(u"AniCorrectionStringGrid"_s, 2, 7), u"2.5000e-01"_s);
        EXPECT_EQ(Counts(u"AniCorrectionStringGrid"_s, 3), (QStringList{u"1"_s, u"12"_s, u"1"_s}));
        EXPECT_EQ(Values(1),
                  (QStringList{u"0.7000"_s, u"1.5000e+00"_s, u"1.0000e+00"_s, u"0.0000e+00"_s}));
        EXPECT_EQ(Find<QTabBar>(u"AniFlipperTabControl"_s)->isVisible(),
                  kind == ReductionKindFlipper);
        EXPECT_TRUE(Messages->Shown.empty());

        // Executed: the log page, the reduced files and the log appended to the command file.
        Click(u"ExecuteBitBtn"_s);
        EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
        // The flipper outputs take the extension plus 100 .. 300.
        for (const int extension :
             kind == ReductionKindStandard ? std::vector<int>{5} : std::vector<int>{101, 201, 301})
            EXPECT_TRUE(QFile::exists(WorkPath(Name(21, extension).FullName)) ||
                        QFile::exists(WorkPath(Name(20, extension).FullName)))
                << extension;
        const QString written = FileText(u"run.sca"_s);
        const qsizetype end = written.indexOf(u"*End of command file."_s);
        ASSERT_GT(end, 0);
        // indexOf gives -1 for a missing text, and end is above 0, so this one comparison checks
        // both that the line exists and that it follows the command file's end.
        EXPECT_GT(written.indexOf(u"\r\n*Execution finished: "_s), end) << "the log appended";
        EXPECT_TRUE(Messages->Shown.empty());
        Messages->Shown.clear();
        // The checks in the loop compare against absolute counts, so the counter and the input
        // page are put back for the next kind.
        Saves = 0;
        Find<QTabWidget>(u"PageControl"_s)->setCurrentWidget(Find(u"InputAniTabSheet"_s));
    }
}

TEST_F(ComFileWindowTest, TransmissionAreaAndMaskRoundTripAndExecution) {
    // The levels 1, 100 and 60 make the cadmium weak, the empty beam strong and the sample lie
    // between them.
    WriteRawFile(60, 1, QString(), 1.0);
    WriteRawFile(61, 1, QString(), 100.0);
    WriteRawFile(62, 1, QString(), 60.0);
    // The save double names this window's file run.sct, so the load double has to read the same
    // name.
    LoadName = u"run.sct"_s;
    Open(TransWindow);
    ASSERT_EQ(Load(Cadmium, Names({{60, 1}})), ResultOK);
    ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
    ASSERT_EQ(Load(SampleN, Names({{62, 1}}), 0, 1), ResultOK);
    EXPECT_FALSE(Find(u"TransCreateCommandBitBtn"_s)->isEnabled()) << "no empty beam";
    ASSERT_EQ(Load(Empty, Names({{61, 1}})), ResultOK);
    EXPECT_TRUE(Find(u"TransCreateCommandBitBtn"_s)->isEnabled());

    // A reversed area is refused with red captions; a right one is written.
    Find<QRadioButton>(u"TransAreaRangeRadioButton"_s)->click();
    // X from 4 to 2 is one reversed pair and counts as one error, not one for each edit.
    Find<QLineEdit>(u"TransAreaXMinEdit"_s)->setText(u"4"_s);
    Find<QLineEdit>(u"TransAreaXMaxEdit"_s)->setText(u"2"_s);
    Click(u"TransCreateCommandBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 1 errors, which have been marked with color."_s);
    EXPECT_TRUE(IsRed(Find(u"TransAreaXToLabel"_s)));
    EXPECT_EQ(Saves, 0);
    // With the minimum at 1 the range becomes 1 to 2. Y was not touched and keeps the full 0 to 3,
    // which gives the order X minimum, X maximum, Y minimum, Y maximum in the file.
    Find<QLineEdit>(u"TransAreaXMinEdit"_s)->setText(u"1"_s);
    Messages->Shown.clear();
    Click(u"TransCreateCommandBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_FALSE(IsRed(Find(u"TransAreaXToLabel"_s)));
    const QString saved = FileText(u"run.sct"_s);
    EXPECT_TRUE(saved.contains(u"AreaLimits=1,2,0,3"_s));
    // The heading is a box 78 characters wide: a rule of 78 stars, then lines with a star, 76
    // characters and a star.
    const QString rule(78, u'*');
    EXPECT_TRUE(saved.startsWith(rule + u"\r\n*"_s + QString(76, u' ') +
                                 u"*\r\n*  Command file for transmission calculation"_s))
        << saved.toStdString();

    // Adopted back into an emptied window.
    Click(u"TransClearSampleTableBitBtn"_s);
    // Going back to the full area first means that the range button checked below can only have
    // been selected by the adoption.
    Find<QRadioButton>(u"TransAreaFullRadioButton"_s)->click();
    Click(u"LoadFileBitBtn"_s);
    Click(u"AdoptBitBtn"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"TransAreaRangeRadioButton"_s)->isChecked());
    EXPECT_EQ(Find<QLineEdit>(u"TransAreaXMinEdit"_s)->text(), u"1"_s);
    EXPECT_EQ(Counts(u"TransSampleStringGrid"_s, 1), (QStringList{u"1"_s, u"62"_s, u"1"_s}));
    // Row 2 of this grid is the empty beam, run 61, although its button has the suffix 5. In this
    // window the rows do not follow the button numbers.
    EXPECT_EQ(Counts(u"TransCorrectionStringGrid"_s, 2), (QStringList{u"1"_s, u"61"_s, u"1"_s}));
    EXPECT_TRUE(Messages->Shown.empty());

    Click(u"ExecuteBitBtn"_s);
    EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
    // Kept for the comparison below: it already contains the log of the first execution, so a
    // second log would change the text.
    const QString written = FileText(u"run.sct"_s);
    EXPECT_TRUE(written.contains(u"*Detector cells used: X=(  1,  2), Y=(  0,  3)."_s))
        << written.toStdString();
    EXPECT_TRUE(Messages->Shown.empty());

    // Without "Save execution log in command file" the file stays as it is.
    Find<QCheckBox>(u"SaveLogCheckBox"_s)->setChecked(false);
    Click(u"ExecuteBitBtn"_s);
    EXPECT_EQ(FileText(u"run.sct"_s), written);

    // An area with three values: the range stays selected, the last edit empty, one error.
    RunFiles::Write(u"three.sct"_s,
                    u"%File\nType=SANSCTrans\n%Default\nAreaLimits=0,5,0\n%Commands\n"
                    u"Cadmium 60 1\nEnd\nEmptyHole 61 1\nEnd\n"_s);
    LoadName = u"three.sct"_s;
    Click(u"LoadFileBitBtn"_s);
    Click(u"AdoptBitBtn"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"TransAreaRangeRadioButton"_s)->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(u"TransAreaYMaxEdit"_s)->text().isEmpty());
    ASSERT_EQ(Messages->Shown.size(), 1u);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The input values contain 1 errors, which have been marked with color."_s);
    // The full detector selects "Full detector".
    RunFiles::Write(u"full.sct"_s, u"%File\nType=SANSCTrans\n%Default\nAreaLimits=0,5,0,3\n"
                                   u"%Commands\nCadmium 60 1\nEnd\nEmptyHole 61 1\nEnd\n"_s);
    LoadName = u"full.sct"_s;
    Click(u"LoadFileBitBtn"_s);
    Click(u"AdoptBitBtn"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"TransAreaFullRadioButton"_s)->isChecked());
    EXPECT_FALSE(Find(u"TransAreaXMinEdit"_s)->isEnabled());
}

TEST_F(ComFileWindowTest, TheCommandPageLoadsAndSavesThroughTheBlockFileDialog) {
    WriteRawFile(60, 1, QString(), 1.0);
    WriteRawFile(61, 1, QString(), 100.0);
    WriteRawFile(62, 1, QString(), 60.0);
    DialogDoubles = false;
    Open(TransWindow);
    ASSERT_EQ(Load(Cadmium, Names({{60, 1}})), ResultOK);
    ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
    ASSERT_EQ(Load(SampleN, Names({{62, 1}}), 0, 1), ResultOK);
    ASSERT_EQ(Load(Empty, Names({{61, 1}})), ResultOK);
    // The dialog is one shared form in its own slot, which both saving and loading use.
    auto* dialog = qobject_cast<TLoadSaveFileForm*>(LoadSaveFileForm);
    ASSERT_NE(dialog, nullptr);

    // A new command file is offered for saving as a transmission command file.
    WhenShownModally(dialog, [dialog] {
        EXPECT_EQ(dialog->windowTitle(), u" Tolvane - Save command"_s);
        // Typed without an extension; the kind of file supplies it, so the result on disk is
        // trans1.sct. The list in the load dialog shows the name without it as well.
        dialog->findChild<QLineEdit*>(u"FileNameEdit"_s)->setText(u"trans1"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"SaveBitBtn"_s), Qt::LeftButton);
    });
    Click(u"TransCreateCommandBitBtn"_s);
    EXPECT_TRUE(
        FileText(u"trans1.sct"_s).contains(u"  Command file for transmission calculation"_s));
    EXPECT_EQ(PageCaption(), u"Command file \"trans1.sct\""_s);

    // Loaded back into an emptied window: the dialog lists the file and previews it.
    Click(u"TransClearSampleTableBitBtn"_s);
    WhenShownModally(dialog, [dialog] {
        auto* list = dialog->findChild<QListWidget*>(u"FileNameListBox"_s);
        EXPECT_EQ(EntriesListBoxLines(list), QStringList{u"trans1"_s});
        list->setCurrentRow(0);
        // A picture of the dialog over the command page, when TOLVANE_SHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("TOLVANE_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(dialog->grab().save(folder + u"/comfile_load_dialog.png"_s));
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"LoadBitBtn"_s), Qt::LeftButton);
    });
    Click(u"LoadFileBitBtn"_s);
    EXPECT_FALSE(Find(u"SaveFileBitBtn"_s)->isEnabled());
    Click(u"AdoptBitBtn"_s);
    EXPECT_EQ(Counts(u"TransSampleStringGrid"_s, 1), (QStringList{u"1"_s, u"62"_s, u"1"_s}));

    // A cancelled load keeps the file that was loaded.
    WhenShownModally(dialog, [dialog] { dialog->reject(); });
    Click(u"LoadFileBitBtn"_s);
    EXPECT_EQ(PageCaption(), u"Command file \"trans1.sct\""_s);
    EXPECT_TRUE(Find(u"ExecuteBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(ComFileWindowTest, MergeRunsOnlyFrameTheLogAndCancelledSavesKeepSaveEnabled) {
    RunFiles::Write(u"run.scm"_s, u"%File\nType=SANSCMerge\nLogging=NO\n%Commands\nanything\n"_s);
    LoadName = u"run.scm"_s;
    Open(MergeWindow);
    // The merge window takes no data sets, whatever the role, and reports so instead of ignoring
    // the call.
    EXPECT_EQ(Window->LoadDataSet(Names({{1, 1}}), {Cadmium, UndefinedInteger, UndefinedInteger}),
              ResultNotOK);
    Click(u"LoadFileBitBtn"_s);
    EXPECT_FALSE(Find<QCheckBox>(u"SaveLogCheckBox"_s)->isChecked());
    EXPECT_EQ(PageCaption(), u"Command file \"run.scm\""_s);
    Click(u"ExecuteBitBtn"_s);
    // Only the start and end lines; the file asks for no log.
    QStringList log = Find<TTextMemoFrame>(u"LogTextMemoFrame"_s)->LogList;
    // Blank lines are dropped so that the positions are fixed: the start line at index 1 and the
    // finish line at index 2.
    log.removeAll(QString());
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].startsWith(u"*Execution started: "_s));
    EXPECT_TRUE(log[2].startsWith(u"*Execution finished: "_s));
    // Logging=NO cleared the check box, so the execution leaves the file as it was written,
    // character for character.
    EXPECT_EQ(FileText(u"run.scm"_s),
              u"%File\nType=SANSCMerge\nLogging=NO\n%Commands\nanything\n"_s);
    EXPECT_TRUE(Messages->Shown.empty());

    // Typing into the comment enables Save; a cancelled save keeps it enabled.
    auto* comment = Find<QPlainTextEdit>(u"CommentMemo"_s);
    // Sent as key presses, so the memo gets them as it would from a user.
    QTest::keyClicks(comment, u"x"_s);
    EXPECT_TRUE(Find(u"SaveFileBitBtn"_s)->isEnabled());
    CancelSave = true;
    Click(u"SaveFileBitBtn"_s);
    EXPECT_TRUE(Find(u"SaveFileBitBtn"_s)->isEnabled());
    CancelSave = false;
    // Only a completed save clears the unsaved state. The double writes to run.scm, the same name
    // that was loaded, so the comment can be read back from there.
    Click(u"SaveFileBitBtn"_s);
    EXPECT_FALSE(Find(u"SaveFileBitBtn"_s)->isEnabled());
    EXPECT_TRUE(FileText(u"run.scm"_s).contains(u"x"_s));
}

// A command file that exists only in memory can be executed, but there is no file on disk to which
// its log could go.
TEST_F(ComFileWindowTest, CreatedButUnsavedCommandFileRunsWithoutAppendingItsLog) {
    WriteRawFile(60, 1, QString(), 1.0);
    WriteRawFile(61, 1, QString(), 100.0);
    WriteRawFile(62, 1, QString(), 60.0);
    Open(TransWindow);
    ASSERT_EQ(Load(Empty, Names({{61, 1}})), ResultOK);
    ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
    ASSERT_EQ(Load(SampleN, Names({{62, 1}}), 0, 1), ResultOK);
    CancelSave = true;
    Click(u"TransCreateCommandBitBtn"_s);
    // The attempt counts although it was cancelled, which shows that the creation did offer the
    // file for saving.
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(FrameButtonsEnabled(), (QStringList{u"AdoptBitBtn"_s, u"ExecuteBitBtn"_s,
                                                  u"LoadFileBitBtn"_s, u"SaveFileBitBtn"_s}));
    // The log box is checked here, so the missing file below is not due to a log that was switched
    // off.
    EXPECT_TRUE(Find<QCheckBox>(u"SaveLogCheckBox"_s)->isChecked());
    EXPECT_EQ(PageCaption(), u"Command file \"\""_s);
    Click(u"ExecuteBitBtn"_s);
    EXPECT_EQ(Find<QTabWidget>(u"PageControl"_s)->currentWidget(), Find(u"OutputTabSheet"_s));
    // Neither the cancelled save nor the execution may leave a transmission command file in the
    // work directory.
    EXPECT_TRUE(QDir(TempDir.path()).entryList({u"*.sct"_s}).isEmpty());
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(ComFileWindowTest, ActionsAreRefusedWhileARunLetsMessagesThrough) {
    WriteRawFile(61, 1);
    WriteRawFile(62, 1);
    Open(TransWindow);
    ASSERT_EQ(Load(Empty, Names({{61, 1}})), ResultOK);
    ASSERT_EQ(Window->AppendOneLineToSampleStringGrid(), 1);
    ASSERT_EQ(Load(SampleN, Names({{62, 1}}), 0, 1), ResultOK);
    {
        // Stands for a run in progress until the closing brace. It needs a name: a temporary would
        // be destroyed at the end of its own statement, before the clicks.
        const TOperationGuard running;
        Click(u"TransCreateCommandBitBtn"_s);
        Click(u"TransClearSampleTableBitBtn"_s);
        Click(u"LoadFileBitBtn"_s);
        Window->close();
        EXPECT_EQ(Saves, 0);
        // The sample row is still there, so the click on the clear button had no effect.
        EXPECT_EQ(Window->Tables().LastRow(), 1);
        EXPECT_TRUE(Window->isVisible());
    }
    // The same click works once the guard is gone, which ties the refusals above to the guard and
    // not to missing input.
    Click(u"TransCreateCommandBitBtn"_s);
    EXPECT_EQ(Saves, 1);
}

// Pictures of each window on each page, in English and German. Written when TOLVANE_SHOTS names
// a folder.
TEST_F(ComFileWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    // A variable that is set but empty counts as not set, so an ordinary test run skips this test
    // and writes no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    WriteRawFile(10, 1, u"Transmission=0.5\nScaling=0.07"_s);
    WriteRawFile(12, 1, u"Transmission=0.9"_s);
    for (int extension = 1; extension <= 12; ++extension)
        WriteRawFile(20, extension, u"Transmission=0.7\nScaling=1.5"_s);
    for (const TSubWindow number : {AniWindow, TransWindow, MergeWindow}) {
        Open(number);
        if (number == AniWindow) {
            (void)Load(Cadmium, Names({{12, 1}}));
            (void)Load(Water, Names({{10, 1}}));
            (void)Load(WaterBG, Names({{12, 1}}));
        } else if (number == TransWindow) {
            (void)Load(Cadmium, Names({{12, 1}}));
            (void)Load(Empty, Names({{10, 1}}));
        }
        if (number == TransWindow)
            for (int row = 1; row <= 12; ++row) {
                (void)Window->AppendOneLineToSampleStringGrid();
                (void)Load(SampleN, Names({{20, row}}), 0, row);
            }
        if (number == AniWindow) {
            // The flipper tabs, then back to a standard measurement.
            Click(u"AniKindFlipperSpeedButton"_s);
            // Page 0 gets extensions 1 to 3 and page 1 gets 4 to 6, so the two tabs show different
            // files.
            for (int row = 1; row <= 3; ++row) {
                (void)Window->AppendOneLineToSampleStringGrid();
                (void)Load(SampleN, Names({{20, row}}), 0, row);
                (void)Load(SampleN, Names({{20, row + 3}}), 1, row);
            }
            // Lets pending layout and paint events run before the window is drawn into the
            // picture.
            QTest::qWait(50);
            EXPECT_TRUE(Window->grab().save(folder + u"/comfile_ani_flipper.png"_s));
            Click(u"AniKindStandardSpeedButton"_s);
            for (int row = 1; row <= 12; ++row) {
                (void)Window->AppendOneLineToSampleStringGrid();
                (void)Load(SampleN, Names({{20, row}}), 0, row);
            }
        }
        // Gives the command page something to show and the execution something to run; the merge
        // window has no input of its own to create a file from.
        if (number != MergeWindow)
            Click(number == AniWindow ? u"AniCreateCommandBitBtn"_s
                                      : u"TransCreateCommandBitBtn"_s);
        const QString name = number == AniWindow     ? u"ani"_s
                             : number == TransWindow ? u"trans"_s
                                                     : u"merge"_s;
        for (const TLanguage language : {English, German}) {
            GlobalSettings.Language = language;
            UpdateCommonTexts();
            Window->UpdateLanguage();
            const QString suffix = language == English ? u"english"_s : u"german"_s;
            auto* pages = Find<QTabWidget>(u"PageControl"_s);
            for (const QString& page : {u"Input"_s, u"CommandTabSheet"_s, u"OutputTabSheet"_s}) {
                // "Input" is not the name of a page but stands for the window's own input page,
                // found by its index 0, 1 or 2.
                if (page == u"Input"_s)
                    pages->setCurrentIndex(number == AniWindow ? 0 : number == TransWindow ? 1 : 2);
                else
                    pages->setCurrentWidget(Find(page));
                // Executed again for each language, after the switch, so that the output page
                // shows a log made in that language.
                if (page == u"OutputTabSheet"_s && number != MergeWindow)
                    Click(u"ExecuteBitBtn"_s);
                QTest::qWait(50);
                // Five letters of the page name go into the file name, so the command page of the
                // reduction window becomes comfile_ani_comma_english.png.
                EXPECT_TRUE(Window->grab().save(folder + u"/comfile_"_s + name + u'_' +
                                                page.left(5).toLower() + u'_' + suffix +
                                                u".png"_s));
            }
        }
        // The next window of the loop is opened and filled in English again.
        GlobalSettings.Language = English;
        UpdateCommonTexts();
        Window->close();
    }
}
