#include "ModalDialogs.h"
#include "ToolWindowTest.h"
#include "core/RunFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "output/frmTextMemo.h"
#include "processing/Radial.h"
#include "shell/frmFileNamesList.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace RunFiles;

namespace {

const QString InputErrors =
    u"The input values contain %1 errors, which have been marked with color."_s;

class RadialWindowTest : public ToolWindowTest<TRadialForm, RadialWindow> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        GlobalSettings.DetectorCellSize = 8.0;
    }

    // Opens the window with save and load going to the work directory under fixed names.
    void OpenWithFiles() {
        Open();
        TCommandFileFrame* frame = Window->CommandFileFrame();
        frame->SaveDialog = [this](TCommandFile& file, TFileType kind, const QString& top,
                                   const QString& bottom) {
            ++Saves;
            if (CancelSave)
                return ResultNotOK;
            return file.SaveToFile(u"run"_s + FileTypeTable[kind].Extension, top, bottom);
        };
        frame->LoadDialog = [this](TCommandFile& file, const std::vector<TFileType>& kinds,
                                   bool& loaded) {
            loaded = file.LoadFromFile(LoadName, kinds.front()) == ResultOK;
            return ResultOK;
        };
    }
    QLineEdit* Edit(const QString& name) const { return Find<QLineEdit>(name); }
    // Types the text and leaves the edit with Return, which runs its exit check.
    void Type(const QString& name, const QString& text) const {
        Edit(name)->setText(text);
        QTest::keyClick(Edit(name), Qt::Key_Return);
    }
    QString PageCaption() const {
        auto* pages = Find<QTabWidget>(u"PageControl"_s);
        return pages->tabText(pages->indexOf(Find(u"CommandTabSheet"_s)));
    }
    QWidget* CurrentPage() const { return Find<QTabWidget>(u"PageControl"_s)->currentWidget(); }
    QStringList Listed() const {
        return Find<TFileNamesListFrame>(u"SourceFileNamesListFrame"_s)->ScreenEntries();
    }
    QStringList RedLabels() const {
        QStringList red;
        for (const QLabel* label : Window->findChildren<QLabel*>())
            if (IsRed(label))
                red << label->objectName();
        red.sort();
        return red;
    }
    QStringList MessagesShown() const {
        QStringList shown;
        for (const auto& message : Messages->Shown)
            shown << message.Message;
        return shown;
    }
    static QString FileText(const QString& name) {
        QFile file(WorkPath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // A raw file with the wavelength, distance and beam centre in its header.
    static void WriteRawWithSetup(int run, int extension, double lambda, const QString& name) {
        WriteRaw(
            run, extension, [](int x, int y) { return 1 + x + 6 * y; }, 10, name,
            u"%Setup\nLambda=%1\nSD=2.0\n%History\nBeamcenterX=2.5\nBeamcenterY=1.5\n"_s.arg(
                lambda));
    }

    // A radial command file of the full detector that asks for its log, with further lines of
    // "%Default" and the content lines.
    static void WriteCommandFile(const QString& name, const QString& moreSettings,
                                 const QString& content) {
        Write(name, u"%File\nType=SANSCRad\nLogging=YES\n%Default\nLambda=0.6\nSD=4\n"
                    u"BeamcenterX=2.5\nBeamcenterY=1.5\nUseDefault=NO\nRadialSteps=1\nSectors=1\n"
                    u"SectorStart=0\nSectorWidth=180\nSectorInc=0\nSectorOpposite=YES\n"
                    u"CalcMode=INT(Q)\nMagFit=NO\nResolutionLambda=0.1\nResolutionBeam=0\n"_s +
                        moreSettings + u"%Commands\n"_s + content + u"End\n"_s);
    }
    // Loads the command file through the command page's Load button.
    void LoadCommandFile(const QString& name) {
        LoadName = name;
        Click(u"LoadFileBitBtn"_s);
        ASSERT_EQ(PageCaption(), u"Command file \""_s + name + u'"');
    }

    int Saves = 0;
    bool CancelSave = false;
    QString LoadName;
};

} // namespace

TEST_F(RadialWindowTest, FirstShowOnA128By128DetectorAndItsTexts) {
    GlobalSettings.DetectorSizeX = 128;
    GlobalSettings.DetectorSizeY = 128;
    Open();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Radial averaging"_s);
    EXPECT_EQ(CurrentPage(), Find(u"InputTabSheet"_s));
    QStringList shown;
    for (const char* name :
         {"LambdaEdit", "SDEdit", "BCXEdit", "BCYEdit", "SectorsEdit", "SectorStartEdit",
          "SectorWidthEdit", "SectorIncrementEdit", "StepsEdit", "ResolutionLambdaEdit",
          "ResolutionBeamEdit", "MinOutputExtensionEdit"})
        shown << Edit(QString::fromLatin1(name))->text();
    EXPECT_EQ(shown,
              (QStringList{u"0.605"_s, u"1.000"_s, u"63.50"_s, u"63.50"_s, u"1"_s, u"0.0"_s,
                           u"180.0"_s, u"0.0"_s, u"1.00"_s, u"0.1050"_s, u"0.0000"_s, QString()}));
    EXPECT_TRUE(Find<QRadioButton>(u"FullRadioButton"_s)->isChecked());
    EXPECT_FALSE(Find(u"SectorWidthEdit"_s)->isVisible());
    EXPECT_FALSE(Find(u"SectorOppositeCheckBox"_s)->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(u"SectorOppositeCheckBox"_s)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(u"UseDefaultCheckBox"_s)->isChecked());
    EXPECT_EQ(Find<QComboBox>(u"CalcModeComboBox"_s)->currentText(), u"I (Q)"_s);
    EXPECT_EQ(Find<QComboBox>(u"Sin2PsiComboBox"_s)->currentText(), u"No"_s);
    EXPECT_EQ(Find<QComboBox>(u"Sin2PsiComboBox"_s)->count(), 4);
    EXPECT_EQ(Enabled({u"MinOutputExtensionEdit"_s, u"CreateCommandBitBtn"_s, u"AdoptBitBtn"_s,
                       u"ExecuteBitBtn"_s, u"LoadFileBitBtn"_s}),
              QStringList{u"LoadFileBitBtn"_s});
    EXPECT_EQ(PageCaption(), u"Command file \"\""_s);

    // The sector inputs show with "Sectors".
    Click(u"SectorsRadioButton"_s);
    EXPECT_TRUE(Find(u"SectorWidthEdit"_s)->isVisible());
    EXPECT_TRUE(Find(u"SectorOppositeCheckBox"_s)->isVisible());

    // Another language keeps the choices; a later show keeps what the user left.
    Find<QComboBox>(u"CalcModeComboBox"_s)->setCurrentIndex(IntCell);
    Edit(u"LambdaEdit"_s)->setText(u"0.8"_s);
    GlobalSettings.Language = German;
    UpdateCommonTexts();
    Window->UpdateLanguage();
    EXPECT_EQ(Window->windowTitle(), u" Tolvane - Radiale Mittelung"_s);
    EXPECT_EQ(Find<QComboBox>(u"CalcModeComboBox"_s)->currentText(), u"I (Zelle)"_s);
    EXPECT_EQ(Find<QLabel>(u"StepsLabel"_s)->text(), u"Radiale Schrittweite [Zellen]:"_s);
    EXPECT_EQ(PageCaption(), u"Kommandofile \"\""_s);
    Window->close();
    Open();
    EXPECT_EQ(Edit(u"LambdaEdit"_s)->text(), u"0.8"_s);
    EXPECT_TRUE(Find<QRadioButton>(u"SectorsRadioButton"_s)->isChecked());
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(RadialWindowTest, EditsCheckTheirValueWhenLeft) {
    Open();
    Click(u"SectorsRadioButton"_s);
    struct TCase {
        const char* Edit;
        const char* Label;
        QString Typed;
        QString Shown; // empty: refused
    };
    const TCase cases[] = {
        {"LambdaEdit", "LambdaLabel", u"0.5"_s, u"0.500"_s},
        {"LambdaEdit", "LambdaLabel", u"0"_s, {}},
        // The beam centre may lie off the detector in both directions.
        {"BCXEdit", "BCXLabel", u"-3"_s, u"-3.00"_s},
        {"BCYEdit", "BCYLabel", u"-2"_s, u"-2.00"_s},
        {"BCYEdit", "BCYLabel", u"x"_s, {}},
        {"SectorsEdit", "SectorsLabel", u"12"_s, u"12"_s},
        {"SectorStartEdit", "SectorStartLabel", u"0"_s, u"0.0"_s},
        {"SectorWidthEdit", "SectorWidthLabel", u"0"_s, {}},
        // One sector needs no increment.
        {"SectorIncrementEdit", "SectorIncrementLabel", u"0"_s, u"0.0"_s},
        {"SectorIncrementEdit", "SectorIncrementLabel", u"-5"_s, {}},
        {"StepsEdit", "StepsLabel", u"0"_s, {}},
        {"ResolutionBeamEdit", "ResolutionBeamLabel", u"0"_s, u"0.0000"_s},
    };
    for (const TCase& c : cases) {
        const QString edit = QString::fromLatin1(c.Edit);
        Messages->Shown.clear();
        Type(edit, c.Typed);
        const bool refused = c.Shown.isEmpty();
        EXPECT_EQ(Messages->Shown.size(), refused ? 1U : 0U)
            << c.Edit << " " << c.Typed.toStdString();
        EXPECT_EQ(IsRed(Find(QString::fromLatin1(c.Label))), refused)
            << c.Edit << " " << c.Typed.toStdString();
        EXPECT_EQ(Edit(edit)->text(), refused ? c.Typed : c.Shown) << c.Edit;
    }
    // A number of sectors below 1 is no count at all; only one above what the averaging takes is
    // out of range.
    const std::pair<QString, QString> sectors[] = {
        {u"0"_s, u"\"0\" is not a valid integer number."_s},
        {u"1000"_s, u"\"1000\" is outside the allowed range."_s},
    };
    for (const auto& [typed, message] : sectors) {
        Messages->Shown.clear();
        Type(u"SectorsEdit"_s, typed);
        EXPECT_EQ(MessagesShown(), QStringList{message});
        EXPECT_TRUE(IsRed(Find(u"SectorsLabel"_s)));
    }
}

// A fresh window, so every edit the focus passes holds an accepted value and only the box speaks.
TEST_F(RadialWindowTest, EmptyChoiceIsRefusedWhenLeft) {
    Open();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    Messages->Shown.clear();
    // The empty item of a box stands for a keyword the program does not know.
    auto* box = Find<QComboBox>(u"Sin2PsiComboBox"_s);
    box->setFocus(Qt::TabFocusReason);
    box->setCurrentIndex(3);
    Edit(u"StepsEdit"_s)->setFocus(Qt::TabFocusReason);
    // Focus events may come late on a busy machine: wait for the message, not for a fixed time.
    for (int waited = 0; Messages->Shown.empty() && waited < 5000; waited += 10)
        QTest::qWait(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages->Shown.size(), 1U);
    EXPECT_TRUE(IsRed(Find(u"Sin2PsiLabel"_s)));
}

TEST_F(RadialWindowTest, CreateChecksEveryInputAndWritesTheListedFiles) {
    WriteRawWithSetup(71, 1, 0.8, u"second"_s);
    WriteRaw(
        70, 3, [](int, int) { return 1.0; }, 10, u"first"_s);
    OpenWithFiles();
    // Handed over in any order, listed by name with each file's own values.
    EXPECT_EQ(Window->LoadDataSet(Names({{71, 1}, {70, 3}, {71, 1}}), {}), ResultOK);
    EXPECT_EQ(Listed(), (QStringList{u"70 / 3"_s, u"71 / 1"_s}));
    ASSERT_EQ(Window->IndividualValues().size(), 2U);
    EXPECT_TRUE(IsUndefinedFloat(Window->IndividualValues()[0].LambdaIn));
    EXPECT_EQ(Window->IndividualValues()[1].LambdaIn, 0.8);
    EXPECT_EQ(Edit(u"MinOutputExtensionEdit"_s)->text(), u"4"_s);
    EXPECT_TRUE(Find(u"CreateCommandBitBtn"_s)->isEnabled());

    // Values no edit would keep, typed past its check, are all counted; nothing is written.
    Click(u"SectorsRadioButton"_s);
    Edit(u"SectorsEdit"_s)->setText(QString());
    Edit(u"SectorIncrementEdit"_s)->setText(u"-1"_s);
    Edit(u"SDEdit"_s)->setText(u"0"_s);
    Edit(u"MinOutputExtensionEdit"_s)->setText(u"3"_s);
    Find<QComboBox>(u"Sin2PsiComboBox"_s)->setCurrentIndex(3);
    Click(u"CreateCommandBitBtn"_s);
    EXPECT_EQ(MessagesShown(), QStringList{InputErrors.arg(5)});
    EXPECT_EQ(RedLabels(),
              (QStringList{u"MinOutputExtensionLabel"_s, u"SDLabel"_s, u"SectorIncrementLabel"_s,
                           u"SectorsLabel"_s, u"Sin2PsiLabel"_s}));
    EXPECT_EQ(Saves, 0);
    EXPECT_FALSE(Find(u"ExecuteBitBtn"_s)->isEnabled());

    // "Full detector" writes the one sector of the whole detector, whatever the sector edits hold.
    Messages->Shown.clear();
    Click(u"FullRadioButton"_s);
    Edit(u"SDEdit"_s)->setText(u"1.5"_s);
    Edit(u"MinOutputExtensionEdit"_s)->setText(u"5"_s);
    Find<QComboBox>(u"Sin2PsiComboBox"_s)->setCurrentIndex(1);
    Click(u"CreateCommandBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_TRUE(RedLabels().isEmpty());
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(CurrentPage(), Find(u"CommandTabSheet"_s));
    EXPECT_EQ(PageCaption(), u"Command file \"run.scr\""_s);
    const QString text = FileText(u"run.scr"_s);
    for (const QString& line :
         {u"SD=1.500\r\n"_s, u"Sectors=1\r\n"_s, u"SectorWidth=180.0\r\n"_s, u"SectorInc=0.0\r\n"_s,
          u"SectorOpposite=YES\r\n"_s, u"MagFit=HORIZONTAL\r\n"_s,
          u"     70     3        5       *       *      *      *    - first\r\n"_s,
          u"     71     1        5     0.800   2.000   2.50   1.50  - second\r\n"_s})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}

TEST_F(RadialWindowTest, ExecuteRunsTheCommandFileWithItsOppositeSetting) {
    WriteRaw(
        70, 1, [](int x, int y) { return 1 + x + 6 * y; }, 10, u"sample A"_s);
    OpenWithFiles();
    ASSERT_EQ(Window->LoadDataSet(Names({{70, 1}}), {}), ResultOK);
    // One sector of 20 degrees around 0 from the beam centre (2, 1), without its opposite.
    const std::pair<const char*, QString> inputs[] = {
        {"LambdaEdit", u"0.5"_s}, {"SDEdit", u"2"_s},           {"BCXEdit", u"2"_s},
        {"BCYEdit", u"1"_s},      {"SectorWidthEdit", u"20"_s}, {"SectorIncrementEdit", u"0"_s}};
    Click(u"SectorsRadioButton"_s);
    for (const auto& [name, text] : inputs)
        Edit(QString::fromLatin1(name))->setText(text);
    Click(u"SectorOppositeCheckBox"_s);
    Find<QComboBox>(u"CalcModeComboBox"_s)->setCurrentIndex(IntCell);
    Click(u"CreateCommandBitBtn"_s);
    ASSERT_EQ(Saves, 1);
    ASSERT_TRUE(FileText(u"run.scr"_s).contains(u"SectorOpposite=NO"_s));

    // Nothing starts while another run goes on.
    {
        const TOperationGuard running;
        Click(u"ExecuteBitBtn"_s);
        EXPECT_FALSE(QFile::exists(WorkPath(u"D0000070.002"_s)));
    }
    // The page shown meanwhile does not matter: the run reads the command file.
    Click(u"FullRadioButton"_s);
    Click(u"ExecuteBitBtn"_s);
    EXPECT_EQ(CurrentPage(), Find(u"OutputTabSheet"_s));
    TBlockFileHeader header;
    TIsoPoints points;
    ASSERT_EQ(LoadIsotropicDataFile(Name(70, 2), header, points), ResultOK);
    // Ring 1 holds only cell (3, 1) (count 10); the opposite sector would add (1, 1) (8).
    EXPECT_EQ(points.PointsY[1], 10);
    const QStringList screen = Find<TTextMemoFrame>(u"LogTextMemoFrame"_s)->ScreenLines();
    EXPECT_TRUE(screen.contains(u"Sector width:  20.0°."_s)) << screen.join(u'\n').toStdString();
    EXPECT_TRUE(screen.contains(u" => Written: \"D0000070.002\" - for sector center   0.0°"_s))
        << screen.join(u'\n').toStdString();
    EXPECT_TRUE(FileText(u"run.scr"_s).contains(u"*Execution started: "_s));
    EXPECT_TRUE(Messages->Shown.empty());

    // The run leaves the window's data set alone.
    EXPECT_EQ(Listed(), QStringList{u"70 / 1"_s});
    EXPECT_EQ(Edit(u"MinOutputExtensionEdit"_s)->text(), u"2"_s);
    Click(u"CreateCommandBitBtn"_s);
    EXPECT_EQ(Saves, 2);
    EXPECT_TRUE(FileText(u"run.scr"_s).contains(u"     70     1        2       *"_s));
}

TEST_F(RadialWindowTest, AdoptShowsTheSettingsMarksWhatIsMissingAndListsTheFiles) {
    WriteRawWithSetup(71, 1, 0.8, u"second"_s);
    WriteRawWithSetup(70, 2, 0.7, u"first"_s);
    // Without the calculation, the analysis and the resolutions; a mask that does not exist.
    Write(u"old.scr"_s, u"%File\nType=SANSCRad\n%Default\nLambda=0.6\nSD=4\nBeamcenterX=-1\n"
                        u"BeamcenterY=2\nUseDefault=YES\nRadialSteps=2\nSectors=1\n"
                        u"SectorStart=0\nSectorWidth=180\nSectorInc=0\nMaskFile=gone.sma\n"
                        u"%Commands\n 71 1 3 * * * * - second\n 70 2 3 0.1 1 1 1 - first\n"
                        u"End\n"_s);
    LoadName = u"old.scr"_s;
    OpenWithFiles();
    Click(u"SectorsRadioButton"_s);
    Find<QLineEdit>(u"MaskFileNameEdit"_s)->setText(u"ring.sma"_s);
    Click(u"LoadFileBitBtn"_s);
    EXPECT_EQ(PageCaption(), u"Command file \"old.scr\""_s);
    Click(u"AdoptBitBtn"_s);

    EXPECT_EQ(CurrentPage(), Find(u"InputTabSheet"_s));
    EXPECT_EQ(Edit(u"BCXEdit"_s)->text(), u"-1.00"_s);
    EXPECT_EQ(Edit(u"StepsEdit"_s)->text(), u"2.00"_s);
    EXPECT_TRUE(Find<QCheckBox>(u"UseDefaultCheckBox"_s)->isChecked());
    // One sector of 180 degrees with its opposite is the full detector.
    EXPECT_TRUE(Find<QRadioButton>(u"FullRadioButton"_s)->isChecked());
    EXPECT_EQ(Find<QComboBox>(u"CalcModeComboBox"_s)->currentText(), QString());
    EXPECT_EQ(RedLabels(), (QStringList{u"CalcModeLabel"_s, u"ResolutionBeamLabel"_s,
                                        u"ResolutionLambdaLabel"_s, u"Sin2PsiLabel"_s}));
    EXPECT_TRUE(Edit(u"MaskFileNameEdit"_s)->text().isEmpty());
    const QStringList shown = MessagesShown();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(u"gone.sma"_s)) << shown[0].toStdString();
    EXPECT_EQ(shown[1], InputErrors.arg(4));

    // The list and its values come from the files named, not from the content lines.
    EXPECT_EQ(Listed(), (QStringList{u"70 / 2"_s, u"71 / 1"_s}));
    ASSERT_EQ(Window->IndividualValues().size(), 2U);
    EXPECT_EQ(Window->IndividualValues()[0].LambdaIn, 0.7);
    EXPECT_EQ(Edit(u"MinOutputExtensionEdit"_s)->text(), u"3"_s);
}

// Adopt takes the list from the content: a content without a usable line empties it, so that
// "Create command file" cannot write the adopted settings with the files of before.
TEST_F(RadialWindowTest, AdoptingAContentWithoutAUsableLineEmptiesTheList) {
    WriteRawWithSetup(70, 1, 0.7, u"first"_s);
    WriteCommandFile(u"one.scr"_s, QString(), u" 70 1 2 * * * * - first\n"_s);
    WriteCommandFile(u"none.scr"_s, QString(), u" 0 1 2 * * * * - no run\n"_s);
    OpenWithFiles();
    LoadCommandFile(u"one.scr"_s);
    Click(u"AdoptBitBtn"_s);
    ASSERT_EQ(Listed(), QStringList{u"70 / 1"_s});
    ASSERT_TRUE(Find(u"CreateCommandBitBtn"_s)->isEnabled());
    ASSERT_TRUE(Messages->Shown.empty()) << Messages->Shown[0].Message.toStdString();

    LoadCommandFile(u"none.scr"_s);
    Click(u"AdoptBitBtn"_s);
    EXPECT_EQ(MessagesShown(),
              QStringList{u"The command file contains errors in block \"%Commands\"."_s});
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(Window->IndividualValues().empty());
    EXPECT_TRUE(Edit(u"MinOutputExtensionEdit"_s)->text().isEmpty());
    EXPECT_FALSE(Find(u"CreateCommandBitBtn"_s)->isEnabled());
    EXPECT_EQ(CurrentPage(), Find(u"InputTabSheet"_s));
}

// The mask is picked in the block-file dialog, which refuses a mask of another detector size, as
// a run refuses a command file that names one.
TEST_F(RadialWindowTest, MaskButtonsAndAMaskOfAnotherDetectorSize) {
    Write(u"ring.sma"_s, u"%File\nType=SANSMAni\nDataSizeX=6\nDataSizeY=4\n"
                         u"%Mask\n------\n-##---\n------\n#####-\n"_s);
    Write(u"big.sma"_s, u"%File\nType=SANSMAni\nDataSizeX=8\nDataSizeY=4\n"
                        u"%Mask\n--------\n--------\n--------\n--------\n"_s);
    WriteRawWithSetup(70, 1, 0.7, u"first"_s);
    OpenWithFiles();
    auto* dialog = qobject_cast<TLoadSaveFileForm*>(LoadSaveFileForm);
    ASSERT_NE(dialog, nullptr);
    WhenShownModally(dialog, [dialog] {
        auto* list = dialog->findChild<QListWidget*>(u"FileNameListBox"_s);
        ASSERT_EQ(EntriesListBoxLines(list), (QStringList{u"big"_s, u"ring"_s}));
        auto* load = dialog->findChild<QPushButton*>(u"LoadBitBtn"_s);
        list->setCurrentRow(0);
        EXPECT_FALSE(load->isEnabled()) << "another detector size";
        list->setCurrentRow(1);
        EXPECT_TRUE(load->isEnabled());
        QTest::mouseClick(load, Qt::LeftButton);
    });
    Click(u"LoadMaskFileBitBtn"_s);
    EXPECT_EQ(Edit(u"MaskFileNameEdit"_s)->text(), u"ring.sma"_s);
    // Cancelled, the name stays; "No mask" empties it.
    WhenShownModally(dialog, [dialog] { dialog->reject(); });
    Click(u"LoadMaskFileBitBtn"_s);
    EXPECT_EQ(Edit(u"MaskFileNameEdit"_s)->text(), u"ring.sma"_s);
    Click(u"NoMaskFileBitBtn"_s);
    EXPECT_TRUE(Edit(u"MaskFileNameEdit"_s)->text().isEmpty());
    EXPECT_TRUE(Messages->Shown.empty());

    WriteCommandFile(u"big.scr"_s, u"MaskFile=big.sma\n"_s, u" 70 1 2 * * * * - first\n"_s);
    LoadCommandFile(u"big.scr"_s);
    Click(u"ExecuteBitBtn"_s);
    EXPECT_EQ(MessagesShown(),
              QStringList{u"The command file contains errors in block \"%Default\". Please "
                          u"press \"Adopt\" to display them."_s});
    EXPECT_TRUE(Find<TTextMemoFrame>(u"LogTextMemoFrame"_s)->LogList.isEmpty());
    EXPECT_FALSE(QFile::exists(WorkPath(u"D0000070.002"_s)));
    EXPECT_TRUE(Window->isVisible());
}

// The log goes into the command file only when the box asks for it and the file has a name.
TEST_F(RadialWindowTest, TheLogIsAppendedOnlyWhenAskedAndToACommandFileWithAName) {
    WriteRawWithSetup(70, 1, 0.7, u"first"_s);
    WriteCommandFile(u"run.scr"_s, QString(), u" 70 1 2 * * * * - first\n"_s);
    const QString written = FileText(u"run.scr"_s);
    OpenWithFiles();
    LoadCommandFile(u"run.scr"_s);
    auto* log = Find<QCheckBox>(u"SaveLogCheckBox"_s);
    ASSERT_TRUE(log->isChecked()) << "the file asks for its log";
    Click(u"SaveLogCheckBox"_s);
    ASSERT_FALSE(log->isChecked());
    Click(u"ExecuteBitBtn"_s);
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000070.002"_s)));
    EXPECT_EQ(FileText(u"run.scr"_s), written);

    // Created and never saved: the run has no file to append to, whatever the box says.
    Click(u"AdoptBitBtn"_s);
    CancelSave = true;
    Click(u"CreateCommandBitBtn"_s);
    ASSERT_EQ(Saves, 1);
    EXPECT_EQ(PageCaption(), u"Command file \"\""_s);
    if (!log->isChecked())
        Click(u"SaveLogCheckBox"_s);
    ASSERT_TRUE(log->isChecked());
    Click(u"ExecuteBitBtn"_s);
    EXPECT_TRUE(QFile::exists(WorkPath(u"D0000070.003"_s)));
    EXPECT_EQ(QDir(TempDir.path()).entryList({u"*.scr"_s}), QStringList{u"run.scr"_s});
    EXPECT_EQ(FileText(u"run.scr"_s), written);
    EXPECT_TRUE(Messages->Shown.empty());
}

// Pictures of each page in English and German, written when TOLVANE_SHOTS names a folder.
TEST_F(RadialWindowTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    for (int run = 70; run < 76; ++run)
        WriteRawWithSetup(run, 1, 0.6, u"sample %1"_s.arg(run));
    OpenWithFiles();
    ASSERT_EQ(
        Window->LoadDataSet(Names({{70, 1}, {71, 1}, {72, 1}, {73, 1}, {74, 1}, {75, 1}}), {}),
        ResultOK);
    auto* pages = Find<QTabWidget>(u"PageControl"_s);
    for (const TLanguage language : {English, German}) {
        const QString suffix = language == English ? u"en"_s : u"de"_s;
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        Window->UpdateLanguage();
        pages->setCurrentWidget(Find(u"InputTabSheet"_s));
        Click(u"FullRadioButton"_s);
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/radial_input_full_"_s + suffix + u".png"_s));
        Click(u"SectorsRadioButton"_s);
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/radial_input_sectors_"_s + suffix + u".png"_s));
    }
    GlobalSettings.Language = English;
    UpdateCommonTexts();
    Window->UpdateLanguage();
    Click(u"CreateCommandBitBtn"_s);
    QTest::qWait(50);
    EXPECT_TRUE(Window->grab().save(folder + u"/radial_command.png"_s));
    Click(u"ExecuteBitBtn"_s);
    QTest::qWait(50);
    EXPECT_TRUE(Window->grab().save(folder + u"/radial_output.png"_s));
}
