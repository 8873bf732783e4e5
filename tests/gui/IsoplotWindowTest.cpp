/*
 * Drives the real Isoplot window through its buttons, edits and dialogs, with small data files
 * written to a temporary run directory. The fixture rebuilds the program's global forms for each
 * test and records the messages the window would show, so a test can load files, act on controls
 * and then compare the chart's curves, the message texts and the files saved. Modal dialogs block
 * the click that opens them, so their answers are armed before that click. Loading an empty list
 * is the way to clear the window between steps.
 */
#include "ModalDialogs.h"
#include "RecordingForms.h"
#include "TestSupport.h"
#include "core/IsoFiles.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/DataFiles.h"
#include "output/frmPlot1DChart.h"
#include "processing/Isoplot.h"
#include "shell/DataGroup.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/SaveRunExt.h"
#include "shell/ToolWindowFramework.h"
#include "toolbox/NumericEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace IsoFiles;

namespace {

// Supplies the real forms these tests work with: the two save dialogs, the plot window and its
// data group window. Requests for other dialogs and windows go on to the recording base class,
// which also decides about the data manager from the constructor's flag.
class TIsoplotFormFactory final : public TRecordingFormFactory {
public:
    // With the program's data manager, or with its double.
    explicit TIsoplotFormFactory(bool dataManagerDouble = true)
        : TRecordingFormFactory(dataManagerDouble) {}
    std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override {
        if (dialog == LoadSaveFileDialog)
            return std::make_unique<TLoadSaveFileForm>();
        if (dialog == SaveRunExtDialog)
            return std::make_unique<TSaveRunExtForm>();
        return TRecordingFormFactory::CreateDialog(dialog);
    }
    std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
        if (window == IsoplotWindow)
            return std::make_unique<TIsoplotForm>();
        if (window == IsoplotDataGroupWindow)
            return std::make_unique<TDataGroupForm>(window);
        return TRecordingFormFactory::CreateToolWindow(window);
    }
};

// A role that pins nothing down: no reduction and two undefined integers. The same three values
// reach the data manager when the plot window asks for files.
const TDataSetRole AnyRole{NoReduction, UndefinedInteger, UndefinedInteger};

// y = 10 on the first curve's x range, 20 on the second's; they share x = 0.04 and 0.05.
void WriteOverlappingPair() {
    // The arguments give start, step and count, so the x values run from 0.01 to 0.05 here and
    // from 0.04 to 0.08 in file 2. Only this file has a temperature, which lets tests tell a
    // header item both files share from one that is missing in the other.
    WriteIso(1, Points(0.01, 0.01, 5, [](double) { return 10.0; }),
             u"ContentX=Q\n%Sample\nSampleName=water\nTemperature=20\n"_s);
    WriteIso(2, Points(0.04, 0.01, 5, [](double) { return 20.0; }),
             u"ContentX=Q\n%Sample\nSampleName=water\n"_s);
}

// Holds the forms' factory, the message recorder and shortcuts to the window and its chart.
// Helpers that use ASSERT macros return void, because a failing ASSERT leaves the function with a
// plain return.
class IsoplotWindowTest : public RunFiles::RunDirTest {
protected:
    void SetUp() override {
        RunDirTest::SetUp();
        MakeForms(true);
    }
    // The forms, with the data manager's double or with the program's data manager.
    void MakeForms(bool dataManagerDouble) {
        // The old recorder goes before the forms are replaced and a new one comes once they exist,
        // so Shown starts empty for the new window. Window and Chart point into the replaced forms
        // and must be looked up again here.
        Messages.reset();
        RemakeForms(Factory, dataManagerDouble);
        Messages.emplace();
        // The global form pointer has a base type; the cast gives null if the factory did not
        // build the real plot window, which the next line catches.
        Window = dynamic_cast<TIsoplotForm*>(IsoplotForm);
        ASSERT_NE(Window, nullptr);
        Chart = Find<TPlot1DChartFrame>(u"ChartFrame"_s);
    }
    void TearDown() override {
        // Takes things down in the reverse order of MakeForms: the recorder, the forms, and last
        // the factory that built them.
        Messages.reset();
        DestroyForms();
        Factory.reset();
        // The screenshot test switches to German. The language is a global setting, so it is put
        // back for the tests that follow, and the common texts are rebuilt after it because they
        // depend on it.
        GlobalSettings.Language = English;
        UpdateCommonTexts();
    }

    // Looks a control up by object name at any depth below the window. A miss is recorded as a
    // failure but the null pointer is still returned, so a caller that dereferences the result
    // needs a name and a type that exist.
    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        auto* control = Window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    void Click(const QString& name) const {
        auto* button = Find<QAbstractButton>(name);
        // A check box reacts only on its indicator and label, and the middle of a wide one can lie
        // beyond both. It is therefore clicked 6 pixels from the left edge at half height; the
        // null point used for other buttons means their centre.
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        QTest::mouseClick(button, Qt::LeftButton, {},
                          box ? QPoint(6, button->height() / 2) : QPoint());
    }
    void Open() const {
        // Opens the window by the framework's own route and waits until it is on screen, since the
        // visibility checks and mouse clicks that follow depend on a shown window.
        OpenToolWindow(Window, IsoplotWindow, SubWindowOptionNone);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    TResultCode Load(const TDataFileNames& names) const {
        return Window->LoadDataSet(names, AnyRole);
    }
    // Types into an edit and leaves it: true when the exit check took the text.
    bool Type(const QString& edit, const QString& text) const {
        // Setting the text from code does not count as finished editing, so the numeric checker
        // attached to the edit as a child object is called directly. That call is what stores the
        // value or reports the message.
        auto* control = Find<QLineEdit>(edit);
        control->setText(text);
        return control->findChild<TNumericEdit*>()->CheckAndStore();
    }
    QStringList Legends() const {
        QStringList legends;
        // Starts at FirstCurve rather than 0, so entries of the chart's list ahead of the data
        // curves are left out. The size is cast to int because the curve index is signed.
        for (int curve = Chart->FirstCurve(); curve < static_cast<int>(Chart->Curves().size());
             ++curve)
            legends << Chart->Curves()[static_cast<std::size_t>(curve)].LegendNameYLong;
        return legends;
    }
    bool TabVisible(const QString& page) const {
        // Asks the tab widget about the tab itself; the page's own isVisible would also be false
        // for a page that is merely not the current one.
        auto* pages = Find<QTabWidget>(u"PageControl"_s);
        return pages->isTabVisible(pages->indexOf(Find(page)));
    }
    // Presses a save button and saves under the name the run/extension dialog proposes, which
    // is returned; none when no dialog came.
    std::optional<QString> Save(const QString& button) {
        // Click does not return while the dialog is open, so the dialog has to be answered from
        // the timer, which fires inside the dialog's own event loop. The lambda may capture locals
        // by reference because the timer is destroyed when this function returns.
        auto* dialog = qobject_cast<QDialog*>(SaveRunExtForm);
        std::optional<QString> proposed;
        // Answers the dialog when it comes; a save refused before it leaves nothing waiting.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The timer also ticks before the dialog is up or while another modal window is in
            // front; such ticks do nothing and the next one looks again.
            if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                return;
            // Stopped before the button is pressed, so that no further tick can answer the dialog
            // twice if the save processes events.
            answer.stop();
            proposed = dialog->findChild<QLabel*>(u"FullNameLabel"_s)->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"SaveBitBtn"_s), Qt::LeftButton);
            // If the dialog did not accept the name it would stay open and Click would never
            // return; rejecting it lets the test go on and fail at its own checks.
            if (dialog->isVisible())
                dialog->reject();
        });
        answer.start();
        Click(button);
        return proposed;
    }
    struct TSavedCurve {
        TBlockFileHeader Header;
        TIsoPoints Points;
    };
    // Loads a saved file by its full name to check what was really written. A failed step is
    // recorded but does not stop the function, so the caller may get empty points back.
    static TSavedCurve ReadBack(const QString& fullName) {
        TSavedCurve saved;
        TDataFileName name;
        EXPECT_EQ(SplitDataFileName(fullName, name), ResultOK);
        EXPECT_EQ(LoadIsotropicDataFile(name, saved.Header, saved.Points), ResultOK);
        return saved;
    }
    // The mask dialog: saves under the name, or loads the first file offered.
    void SaveMaskAs(const QString& name) {
        auto* dialog = qobject_cast<QDialog*>(LoadSaveFileForm);
        // The answer is registered before the click, because the click returns only after the
        // dialog has closed. Return in the name edit confirms the dialog.
        WhenShownModally(dialog, [dialog, name] {
            auto* edit = dialog->findChild<QLineEdit*>(u"FileNameEdit"_s);
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        Click(u"MaskSaveBitBtn"_s);
    }
    void LoadFirstMask() {
        auto* dialog = qobject_cast<QDialog*>(LoadSaveFileForm);
        WhenShownModally(dialog, [dialog] {
            auto* list = dialog->findChild<QListWidget*>(u"FileNameListBox"_s);
            // The item's rectangle is in viewport coordinates, so the mouse events go to the
            // viewport and not to the list. The list must hold at least one file, otherwise item 0
            // is null.
            const QPoint centre = list->visualItemRect(list->item(0)).center();
            // The single click selects the file, the double click then confirms it and closes the
            // dialog.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        });
        Click(u"MaskLoadBitBtn"_s);
    }
    // Takes the number of a data curve counted from 0 and converts it to the chart's own index.
    // Controls in the curve table are named from 1, so Curve(1) goes with names ending in 2.
    const TCurvePoints& Curve(int external) const {
        return Chart
            ->Curves()[static_cast<std::size_t>(TPlot1DCurves::CurveIndexOfExternal(external))];
    }

    // Both are optional so that they can be destroyed and built again within a test, as MakeForms
    // and TearDown do.
    std::optional<TIsoplotFormFactory> Factory;
    std::optional<TRecordingMessages> Messages;
    // Neither pointer owns its object; both become invalid when the forms are destroyed.
    TIsoplotForm* Window = nullptr;
    TPlot1DChartFrame* Chart = nullptr;
};

TEST_F(IsoplotWindowTest, ShowsCurvesInOrderWithLegendsAndReadsEachFileOnce) {
    Open();
    // Nothing loaded: the label alone.
    EXPECT_TRUE(Find(u"NoFilesLabel"_s)->isVisible());
    EXPECT_EQ(Find<QLabel>(u"NoFilesLabel"_s)->text(), u"No data files are loaded."_s);
    EXPECT_FALSE(Chart->isVisible());
    EXPECT_FALSE(Find(u"SaveGroupBox"_s)->isVisible());
    EXPECT_FALSE(TabVisible(u"HeaderTabSheet"_s));
    EXPECT_FALSE(TabVisible(u"MaskTabSheet"_s));

    WriteOverlappingPair();
    WriteIso(3, Points(0.001, 0.001, 3, [](double x) { return 1 / x; }),
             u"ContentX=2Theta\nContentY=AvgSector\n"_s);
    // A raw file among the isotropic ones: it must be reported and left out while the other three
    // are still loaded.
    RunFiles::WriteRaw(
        4, 1, [](int, int) { return 1.0; }, 1, u"raw"_s);
    // The names are given out of order on purpose. The mean x values are 0.002 for file 3, 0.03
    // for file 1 and 0.06 for file 2, and that is the order expected below. One refused file does
    // not turn the result into an error.
    ASSERT_EQ(Load(Names({{2, 1}, {4, 1}, {1, 1}, {3, 1}})), ResultOK);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"Some files have not been loaded due to the following errors."_s);
    EXPECT_EQ(Messages->Shown[0].Details,
              QStringList{u"\"D0000004.001\": Not an isotropic data file."_s});
    EXPECT_TRUE(Chart->isVisible());
    EXPECT_FALSE(Find(u"NoFilesLabel"_s)->isVisible());
    EXPECT_TRUE(TabVisible(u"HeaderTabSheet"_s) && TabVisible(u"MaskTabSheet"_s));
    // Ascending mean x; x contents differ, each curve keeps its own y content.
    EXPECT_EQ(Legends(), (QStringList{u"3 / 1"_s, u"1 / 1"_s, u"2 / 1"_s}));
    EXPECT_EQ(Curve(0).IDNumber, 0);
    EXPECT_EQ(Curve(2).IDNumber, 2);
    EXPECT_EQ(Curve(0).ContentNameY, u"AvgSector"_s);
    // File 1 names no y content and gets the text for a missing item. The set as a whole has no
    // common x content, since file 3 says 2Theta and the others say Q.
    EXPECT_EQ(Curve(1).ContentNameY, u"*NotFound"_s);
    EXPECT_EQ(Window->DataSet().CommonContentX, u"*NotCommon"_s);
    // After a load the last curve is the current one, and its legend is the caption of the button.
    EXPECT_EQ(Find<QPushButton>(u"CurrentSaveBitBtn"_s)->text(), u"2 / 1"_s);

    // Legends from the sample temperature; file 2 has none.
    auto* info = Find<QComboBox>(u"InfoComboBox"_s);
    // Changing the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the signal is emitted by hand.
    info->setCurrentIndex(3);
    emit info->activated(3);
    EXPECT_EQ(GlobalSettings.IsoplotInfoItem, 3);
    EXPECT_EQ(Legends(),
              (QStringList{u"*NotFound (3 / 1)"_s, u"20 (1 / 1)"_s, u"*NotFound (2 / 1)"_s}));
    // The caption shows the bare item, while the chart's legends add run and extension in brackets
    // when an item is chosen.
    EXPECT_EQ(Find<QPushButton>(u"CurrentSaveBitBtn"_s)->text(), u"*NotFound"_s);
    // Back to the first item, so that the legends below are again run and extension.
    info->setCurrentIndex(0);
    emit info->activated(0);

    // A second set with a file shown already: taken from memory (its file is gone), with its
    // symbol; the new file gets a type of its own.
    const int kept = Curve(1).PointType;
    ASSERT_TRUE(QFile::remove(WorkPath(Name(1, 1).FullName)));
    Messages->Shown.clear();
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}})), ResultOK);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_EQ(Legends(), (QStringList{u"1 / 1"_s, u"2 / 1"_s}));
    EXPECT_EQ(Curve(0).PointType, kept);
    EXPECT_EQ(Window->DataSet().IsoPoints[0].PointType, kept);
    EXPECT_NE(Curve(1).PointType, kept);

    // Making another curve current captions the save button with its legend.
    QTest::mouseClick(Chart->findChild<QAbstractButton*>(u"NameSpeedButton1"_s), Qt::LeftButton);
    EXPECT_EQ(Find<QPushButton>(u"CurrentSaveBitBtn"_s)->text(), u"1 / 1"_s);

    // More files than the set can count: refused with a message, the window unchanged.
    TDataFileNames tooMany;
    // 65536 is one more than the limit. Nearly all of these files do not exist, yet the one
    // message is about the count, so the number is checked before the files are read.
    for (int run = 1; run <= 65536; ++run)
        tooMany.push_back(Name(run, 1));
    EXPECT_EQ(Load(tooMany), ResultNotOK);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"65536 data files cannot be shown together; at most 65535 can."_s);
    EXPECT_EQ(Legends(), (QStringList{u"1 / 1"_s, u"2 / 1"_s}));

    // The data manager serves this window.
    Click(u"DataManagerBitBtn"_s);
    // The recorded arguments are the window to serve and the three values of an open role. This
    // check needs the data manager's double, which SetUp chooses.
    EXPECT_EQ(
        RecordingDataMan().Calls().back(),
        (TRecordedCall{u"DataManForm"_s,
                       u"ConnectToCallingWindow"_s,
                       {QString::number(IsoplotWindow), QString::number(NoReduction),
                        QString::number(UndefinedInteger), QString::number(UndefinedInteger)}}));

    // An empty list empties the window.
    EXPECT_EQ(Load({}), ResultNotOK);
    EXPECT_TRUE(Find(u"NoFilesLabel"_s)->isVisible());
    EXPECT_FALSE(TabVisible(u"MaskTabSheet"_s));
    EXPECT_EQ(Chart->NumberOfCurves(), 0);
}

// Opened empty from the main window, the window still offers its ways to load curves.
TEST_F(IsoplotWindowTest, AnEmptyWindowOffersTheDataManagerAndTheGroups) {
    // The real data manager is needed here because its buttons are pressed. The forms are replaced
    // before Open, as the window made by SetUp no longer exists afterwards.
    MakeForms(false);
    WriteOverlappingPair();
    Open();
    ASSERT_TRUE(Find(u"NoFilesLabel"_s)->isVisible());
    for (const char* name : {"ChartFrame", "SaveGroupBox", "AllFilesGroupBox", "MaskingGroupBox"})
        EXPECT_FALSE(Find(QString::fromLatin1(name))->isVisible()) << name;
    for (const char* name : {"DataManagerBitBtn", "DefineBitBtn"}) {
        EXPECT_TRUE(Find(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_TRUE(Find(QString::fromLatin1(name))->isEnabled()) << name;
    }

    Click(u"DefineBitBtn"_s);
    EXPECT_TRUE(IsoplotDataGroupForm->isVisible());
    Click(u"DataManagerBitBtn"_s);
    ASSERT_TRUE(DataManForm->isVisible());
    // Pressed in this order, the buttons pass both files on and apply the choice, which loads them
    // into the plot window.
    for (const char* name : {"Clip1AllRightBitBtn", "Clip2AllRightBitBtn", "ApplyBitBtn"})
        QTest::mouseClick(DataManForm->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    EXPECT_EQ(Legends(), (QStringList{u"1 / 1"_s, u"2 / 1"_s}));
    EXPECT_TRUE(Chart->isVisible());
    EXPECT_TRUE(Find(u"SaveGroupBox"_s)->isVisible());
    EXPECT_FALSE(Find(u"NoFilesLabel"_s)->isVisible());
    // Applying the choice must leave the data manager and the group window open next to the plot
    // window.
    for (const QWidget* window :
         {static_cast<QWidget*>(Window), DataManForm, static_cast<QWidget*>(IsoplotDataGroupForm)})
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(IsoplotWindowTest, CommonMultiplierAndOffsetStepAndRefuseWrongValues) {
    Open();
    WriteOverlappingPair();
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}})), ResultOK);
    EXPECT_EQ(Find<QLabel>(u"MultiplierIncrementLabel"_s)->text(), u"1 click: * 1.01"_s);
    EXPECT_EQ(Find<QLabel>(u"OffsetIncrementLabel"_s)->text(), u"1 click: + 0.1"_s);
    // The two sliders choose the step of one arrow click: position 8 makes the multiplier step
    // 1000 and position 0 makes the offset step 0.0001. Both positions are also kept in the global
    // settings.
    Find<QSlider>(u"MultiplierTrackBar"_s)->setValue(8);
    Find<QSlider>(u"OffsetTrackBar"_s)->setValue(0);
    EXPECT_EQ(Find<QLabel>(u"MultiplierIncrementLabel"_s)->text(), u"1 click: * 1000"_s);
    EXPECT_EQ(Find<QLabel>(u"OffsetIncrementLabel"_s)->text(), u"1 click: + 0.0001"_s);
    EXPECT_EQ(GlobalSettings.IsoplotMultiplierIncrementIndex, 8);
    EXPECT_EQ(GlobalSettings.IsoplotOffsetIncrementIndex, 0);

    auto* multiplierUpDown = Find<QSpinBox>(u"CommonMultiplierUpDown"_s);
    // Multiplier steps multiply, so ten clicks from 1 give 1000 to the power of 10, which is 1e30.
    // With y = 10 in the first curve the scaled value is 1e31.
    for (int click = 0; click < 10; ++click)
        multiplierUpDown->stepUp();
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonMultiplier, 1e30);
    EXPECT_EQ(Find<QLineEdit>(u"CommonMultiplierEdit"_s)->text(), FormatControlValue(1e30));
    EXPECT_DOUBLE_EQ(Curve(0).DataYScaled[0], 1e31);
    // A click past the largest number changes nothing.
    ASSERT_TRUE(Type(u"CommonMultiplierEdit"_s, u"1e306"_s));
    multiplierUpDown->stepUp();
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonMultiplier, 1e306);
    Find<QSpinBox>(u"CommonOffsetUpDown"_s)->stepDown();
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonOffset, -0.0001);
    EXPECT_TRUE(Messages->Shown.empty());

    // 0 is refused: the message, the arrows off until a positive value is typed.
    EXPECT_FALSE(Type(u"CommonMultiplierEdit"_s, u"0"_s));
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message, u"\"0\" is not a valid floating point number."_s);
    EXPECT_FALSE(multiplierUpDown->isEnabled());
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonMultiplier, 1e306);
    EXPECT_TRUE(Type(u"CommonMultiplierEdit"_s, u"2"_s));
    EXPECT_TRUE(multiplierUpDown->isEnabled());
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonMultiplier, 2.0);
    // The offset set by the arrow earlier is still in force: 2 * 20 - 0.0001 = 39.9999.
    EXPECT_DOUBLE_EQ(Curve(1).DataYScaled[0], 2 * 20.0 - 0.0001);

    // The curve table's arrows step the same way: nothing past the largest number.
    Chart->Properties.MultiplierIncrement = 1e300;
    // With a step of 1e300 the first click takes the curve's multiplier from 1 to 1e300; the
    // second would need 1e600, which no double can hold.
    auto* curveUpDown = Chart->findChild<QSpinBox*>(u"MultiplierUpDown2"_s);
    ASSERT_NE(curveUpDown, nullptr);
    curveUpDown->stepUp();
    EXPECT_DOUBLE_EQ(Curve(1).Multiplier, 1e300);
    curveUpDown->stepUp();
    EXPECT_DOUBLE_EQ(Curve(1).Multiplier, 1e300);
}

TEST_F(IsoplotWindowTest, SavesTheCurrentAndTheMergedCurve) {
    Open();
    WriteOverlappingPair();
    ASSERT_EQ(Load(Names({{2, 1}, {1, 1}})), ResultOK);

    // Only one y per x: the smaller-mean-x curve alone where they overlap.
    Click(u"Only1YPerXCheckBox"_s);
    ASSERT_TRUE(Chart->Properties.Only1YPerX);
    // The proposed name keeps run 2 and takes the next extension, as .001 is the loaded file. The
    // later saves in this test therefore get .003 and .004.
    EXPECT_EQ(Save(u"MergedSaveBitBtn"_s), u"D0000002.002"_s);
    TSavedCurve merged = ReadBack(u"D0000002.002"_s);
    EXPECT_EQ(merged.Points.PointsX,
              (TFloat1DArray{0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08}));
    // At 0.04 and 0.05 only the y of 10 from the first curve remains. PointsColumn records for
    // each point the number of the curve it came from.
    EXPECT_EQ(merged.Points.PointsY, (TFloat1DArray{10, 10, 10, 10, 10, 20, 20, 20}));
    EXPECT_EQ(merged.Points.PointsColumn, (TInteger1DArray{0, 0, 0, 0, 0, 1, 1, 1}));
    // The header holds what both files share, and the history of the merge.
    EXPECT_EQ(GetHeaderItemValue(merged.Header, SampleBlock, SampleName), u"water"_s);
    // Only file 1 has a temperature, so it is not common to both files and is left out of the
    // merged header.
    EXPECT_EQ(GetHeaderItemValue(merged.Header, SampleBlock, SampleTemperature), ItemNotFound);
    EXPECT_EQ(GetHeaderItemValue(merged.Header, HistoryBlock, HistoryMerged),
              u"0: D0000001.001 M=1.000 O=0 , 1: D0000002.001 M=1.000 O=0"_s);
    // The current (second) curve lacks its excluded points; its own header.
    EXPECT_EQ(Save(u"CurrentSaveBitBtn"_s), u"D0000002.003"_s);
    // The points at 0.04 and 0.05 are excluded in this curve, leaving three. Their column stays 1,
    // the curve's number in the set, although the file holds one curve only.
    TSavedCurve current = ReadBack(u"D0000002.003"_s);
    EXPECT_EQ(current.Points.PointsX, (TFloat1DArray{0.06, 0.07, 0.08}));
    EXPECT_EQ(current.Points.PointsColumn, (TInteger1DArray{1, 1, 1}));
    EXPECT_EQ(GetHeaderItemValue(current.Header, HistoryBlock, HistoryMerged), ItemNotFound);

    // Cleared: both curves at every shared x, the earlier first. Scaled values are written,
    // y' = y m M + o + O and e' = |e| m M; a scaled y of 0 is written masked.
    Click(u"Only1YPerXCheckBox"_s);
    Click(u"MaskNegativeCheckBox"_s);
    ASSERT_TRUE(Type(u"CommonMultiplierEdit"_s, u"2"_s));
    ASSERT_TRUE(Type(u"CommonOffsetEdit"_s, u"-20"_s));
    auto* curveMultiplier = Chart->findChild<QLineEdit*>(u"MultiplierEdit2"_s);
    auto* curveOffset = Chart->findChild<QLineEdit*>(u"OffsetEdit2"_s);
    ASSERT_TRUE(curveMultiplier != nullptr && curveOffset != nullptr);
    curveMultiplier->setText(u"0.5"_s);
    ASSERT_TRUE(curveMultiplier->findChild<TNumericEdit*>()->CheckAndStore());
    curveOffset->setText(u"3"_s);
    ASSERT_TRUE(curveOffset->findChild<TNumericEdit*>()->CheckAndStore());
    EXPECT_EQ(Save(u"MergedSaveBitBtn"_s), u"D0000002.004"_s);
    merged = ReadBack(u"D0000002.004"_s);
    EXPECT_EQ(merged.Points.PointsX,
              (TFloat1DArray{0.01, 0.02, 0.03, 0.04, 0.04, 0.05, 0.05, 0.06, 0.07, 0.08}));
    // The first curve gives 10 * 1 * 2 + 0 - 20 = 0 and the second 20 * 0.5 * 2 + 3 - 20 = 3. At
    // 0.04 and 0.05 both values appear, first curve first. The zeros are masked because masking of
    // negative values is on.
    EXPECT_EQ(merged.Points.PointsY, (TFloat1DArray{0, 0, 0, 0, 3, 0, 3, 3, 3, 3}));
    // Offsets do not enter the errors. The files' errors are 1 and 2, so 1 * 1 * 2 and 2 * 0.5 * 2
    // both give 2.
    EXPECT_EQ(merged.Points.PointsYE, (TFloat1DArray{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(merged.Points.PointsUnmasked, (TBoolean1DArray{0, 0, 0, 0, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(merged.Points.PointsColumn, (TInteger1DArray{0, 0, 0, 0, 1, 0, 1, 1, 1, 1}));
    // The history gives the combined scaling of each file: for the second, M = 0.5 * 2 = 1 and O =
    // 3 - 20 = -17.
    EXPECT_EQ(GetHeaderItemValue(merged.Header, HistoryBlock, HistoryMerged),
              u"0: D0000001.001 M=2.000 O=-2.000e+1 , 1: D0000002.001 M=1.000 O=-1.700e+1"_s);
    EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(IsoplotWindowTest, ACurveLongerThanAFileIsRefusedBeforeANameIsAsked) {
    Open();
    // Each curve fits into a file by itself, but the x values 1, 2, 3 and 0.5, 1.5, 2.5 never
    // coincide, so merging keeps all 2 * 32768 = 65536 points, one too many.
    WriteIso(1, Points(1, 1, 32768, [](double) { return 1.0; }));
    WriteIso(2, Points(0.5, 1, 32768, [](double) { return 2.0; }));
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}})), ResultOK);
    EXPECT_EQ(Save(u"MergedSaveBitBtn"_s), std::nullopt);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message,
              u"The curve holds 65536 points, but a data file can hold at most 65535."_s);
    // Only the two loaded files are there, so the refused save has left nothing behind.
    EXPECT_EQ(QDir(TempDir.path()).entryList(QDir::Files).size(), 2);
}

// A typed multiplier may take the scaled values or their errors past the largest number; such a
// curve is refused before a name is asked, not written with masked zeros in their place.
TEST_F(IsoplotWindowTest, ValuesScaledPastTheLargestNumberAreRefusedBeforeANameIsAsked) {
    Open();
    // With a multiplier of 1e306 the first case overflows in y (1000 * 1e306) and the second in
    // its error alone, while its y of 1e306 still fits. The other point of the file stays in
    // range, so one bad point is enough.
    const TPoint cases[] = {{0.1, 1000.0, 0.5}, {0.1, 1.0, 1000.0}}; // y, then its error
    for (const TPoint& point : cases) {
        WriteIso(1, {point, {0.2, 1.0, 0.1}});
        // A file already shown is taken from memory, so the window is emptied first; otherwise the
        // second round would go on with the points of the first.
        ASSERT_EQ(Load({}), ResultNotOK);
        ASSERT_EQ(Load(Names({{1, 1}})), ResultOK);
        ASSERT_TRUE(Type(u"CommonMultiplierEdit"_s, u"1e306"_s));
        for (const QString& button : {u"CurrentSaveBitBtn"_s, u"MergedSaveBitBtn"_s}) {
            Messages->Shown.clear();
            EXPECT_EQ(Save(button), std::nullopt) << point.Y;
            ASSERT_EQ(Messages->Shown.size(), 1U) << point.Y;
            EXPECT_EQ(Messages->Shown[0].Message,
                      u"The multipliers and offsets make values of the curve too large to be "
                      u"written."_s);
        }
        EXPECT_EQ(QDir(TempDir.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(IsoplotWindowTest, AMaskSavedAndLoadedAgainRestoresTheSet) {
    Open();
    WriteOverlappingPair();
    // File 3 covers x from 0.07 to 0.10 and shares 0.07 and 0.08 with file 2, so the third curve
    // has excluded points as well.
    WriteIso(3, Points(0.07, 0.01, 4, [](double) { return 5.0; }));
    const TDataFileNames names = Names({{1, 1}, {2, 1}, {3, 1}});
    ASSERT_EQ(Load(names), ResultOK);
    // Without a mask there is nothing to apply or to save; only taking one from the chart is
    // offered.
    EXPECT_FALSE(Find(u"ApplyMaskBitBtn"_s)->isEnabled());
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(u"MaskUpdateBitBtn"_s)->isEnabled());

    // Flags, common and per-curve values, an excluded and a masked point.
    Click(u"Only1YPerXCheckBox"_s);
    Click(u"MaskNegativeCheckBox"_s);
    ASSERT_TRUE(Type(u"CommonMultiplierEdit"_s, u"2.5"_s));
    ASSERT_TRUE(Type(u"CommonOffsetEdit"_s, u"0.1"_s));
    auto* curveMultiplier = Chart->findChild<QLineEdit*>(u"MultiplierEdit3"_s);
    curveMultiplier->setText(u"0.1"_s);
    ASSERT_TRUE(curveMultiplier->findChild<TNumericEdit*>()->CheckAndStore());
    auto* grid = Chart->findChild<QTableWidget*>(u"TableStringGrid"_s);
    // Making a cell current is what masks its point; the row is the point's index.
    grid->setCurrentCell(1, 0); // the first curve's second point: masked
    ASSERT_EQ(Curve(0).DataMasked[1], 1);
    // A copy of the flags taken before the mask is saved, to compare with once the mask has been
    // applied to freshly loaded curves.
    const TPointFlags excluded = {Curve(0).DataExcluded, Curve(1).DataExcluded,
                                  Curve(2).DataExcluded};
    // The second curve starts at 0.04, which the first curve already covers.
    ASSERT_EQ(Curve(1).DataExcluded[0], 1);

    Click(u"MaskUpdateBitBtn"_s);
    EXPECT_TRUE(Find(u"ApplyMaskBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    const QString settings = Find<QPlainTextEdit>(u"SettingsMemo"_s)->toPlainText();
    EXPECT_TRUE(settings.contains(u"Only1YPerX=YES"_s)) << settings.toStdString();
    // The common settings come first, and a blank line separates them from the block of the first
    // data set.
    EXPECT_TRUE(settings.contains(u"MaskNegative=YES\n\n$DATASET"_s)) << settings.toStdString();
    Find<QPlainTextEdit>(u"CommentMemo"_s)->setPlainText(u"three curves"_s);
    SaveMaskAs(u"curves"_s);
    // The name was typed without an extension; the dialog has added it. Once saved, the mask
    // counts as unmodified and its save button goes off.
    EXPECT_TRUE(QFile::exists(WorkPath(u"curves.smi"_s)));
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());

    // A fresh load of the same set, everything set back by hand.
    ASSERT_EQ(Load({}), ResultNotOK);
    Click(u"Only1YPerXCheckBox"_s);
    Click(u"MaskNegativeCheckBox"_s);
    ASSERT_TRUE(Type(u"CommonMultiplierEdit"_s, u"1"_s));
    ASSERT_TRUE(Type(u"CommonOffsetEdit"_s, u"0"_s));
    ASSERT_EQ(Load(names), ResultOK);
    EXPECT_TRUE(Find(u"ApplyMaskBitBtn"_s)->isEnabled()); // the mask object holds one
    // Cleared so that the text found after loading can only have come from the mask file.
    Find<QPlainTextEdit>(u"CommentMemo"_s)->clear();
    LoadFirstMask();
    EXPECT_EQ(Find<QPlainTextEdit>(u"CommentMemo"_s)->toPlainText(), u"three curves"_s);
    EXPECT_FALSE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(u"ApplyMaskBitBtn"_s)->isEnabled());
    // Loading fills the mask page only; the chart and the check boxes take the values over when
    // the mask is applied.
    Click(u"ApplyMaskBitBtn"_s);
    EXPECT_TRUE(Messages->Shown.empty());
    EXPECT_TRUE(Find<QCheckBox>(u"Only1YPerXCheckBox"_s)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(u"MaskNegativeCheckBox"_s)->isChecked());
    EXPECT_TRUE(Chart->Properties.Only1YPerX && Chart->Properties.MaskNegative);
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonMultiplier, 2.5);
    EXPECT_DOUBLE_EQ(Chart->Properties.CommonOffset, 0.1);
    EXPECT_DOUBLE_EQ(Curve(2).Multiplier, 0.1);
    EXPECT_EQ((TPointFlags{Curve(0).DataExcluded, Curve(1).DataExcluded, Curve(2).DataExcluded}),
              excluded);
    EXPECT_EQ(Curve(0).DataMasked, (TBoolean1DArray{0, 1, 0, 0, 0}));

    // Merged with the restored values: the history names each file's scaling.
    EXPECT_EQ(Save(u"MergedSaveBitBtn"_s), u"D0000003.002"_s);
    // The third file's factor is its own 0.1 times the common 2.5, which is 0.25; the first two
    // have 2.5 alone.
    EXPECT_EQ(GetHeaderItemValue(ReadBack(u"D0000003.002"_s).Header, HistoryBlock, HistoryMerged),
              u"0: D0000001.001 M=2.500 O=0.1000 , 1: D0000002.001 M=2.500 O=0.1000 , "
              "2: D0000003.001 M=0.2500 O=0.1000"_s);

    // Typing a comment makes the mask worth saving again.
    QTest::keyClicks(Find<QPlainTextEdit>(u"CommentMemo"_s), u"!"_s);
    EXPECT_TRUE(Find(u"MaskSaveBitBtn"_s)->isEnabled());
}

TEST_F(IsoplotWindowTest, AMaskThatDoesNotFitChangesNothing) {
    Open();
    WriteOverlappingPair();
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}})), ResultOK);
    // Writes a mask from the given text, loads it, applies it and returns the details of the
    // message. After each attempt it also checks that the window kept its values, so a mask
    // applied halfway would show.
    const auto applyMask = [this](const QString& text) {
        // The old mask is removed first, so that the first file offered is the one written next.
        QDir(TempDir.path()).remove(u"mask.smi"_s);
        RunFiles::Write(u"mask.smi"_s, u"%File\nType=SANSMIso\n%Default\n"_s + text);
        LoadFirstMask();
        // Cleared between loading and applying, so that the count below concerns the message from
        // applying alone.
        Messages->Shown.clear();
        Click(u"ApplyMaskBitBtn"_s);
        EXPECT_EQ(Chart->Properties.CommonMultiplier, 1.0);
        EXPECT_FALSE(Find<QCheckBox>(u"MaskNegativeCheckBox"_s)->isChecked());
        EXPECT_EQ(Curve(0).Multiplier, 1.0);
        EXPECT_EQ(Curve(0).DataMasked, TBoolean1DArray(5, 0));
        // An ASSERT cannot be used in a lambda that returns a value, so the failure is added by
        // hand and an empty list returned, which then fails the caller's comparison too.
        if (Messages->Shown.size() != 1U) {
            ADD_FAILURE() << "no message";
            return QStringList();
        }
        EXPECT_EQ(Messages->Shown[0].Message,
                  u"The mask could not be applied due to the following errors."_s);
        return Messages->Shown[0].Details;
    };
    // Fits one loaded curve: one mark for each of its five points.
    const QString dataSet = u"$DATASET\nMultiplier=2\nOffset=0\nPoints=#####\n"_s;
    // Every value here differs from the window's state except the offset and Only1YPerX, so taking
    // over the multiplier or MaskNegative by mistake would be noticed.
    const QString defaults = u"Multiplier=3\nOffset=0\nOnly1YPerX=NO\nMaskNegative=YES\n%Mask\n"_s;
    // Three data set blocks for two loaded files.
    EXPECT_EQ(
        applyMask(defaults + dataSet + dataSet + dataSet),
        QStringList{u"Different number of data files is loaded than described in the mask."_s});
    // The first block fits and the second has three marks for five points. The first must not be
    // applied on its own.
    EXPECT_EQ(
        applyMask(defaults + dataSet + u"$DATASET\nMultiplier=1\nOffset=0\nPoints=###\n"_s),
        QStringList{u"\"D0000002.001\": Number of points in data file and mask do not match."_s});
    // Counts and lengths fit here, but the multipliers 0 and -1 are not positive. Both errors are
    // listed in a single message, so checking goes on after the first one.
    EXPECT_EQ(applyMask(u"Multiplier=0\nOffset=0\nOnly1YPerX=NO\nMaskNegative=YES\n%Mask\n"_s +
                        dataSet + u"$DATASET\nMultiplier=-1\nOffset=0\nPoints=-----\n"_s),
              (QStringList{u"The common multiplier or offset of the mask is not valid."_s,
                           u"\"D0000002.001\": Multiplier or offset in the mask is not valid."_s}));
}

TEST_F(IsoplotWindowTest, GroupButtonsFollowTheDataGroupWindow) {
    Open();
    const double temperatures[] = {20.0, 25.0, 30.0};
    for (int i = 0; i < 3; ++i)
        WriteIso(1 + i, Points(0.01, 0.01, 3, [](double) { return 1.0; }),
                 u"%Sample\nTemperature=%1\n"_s.arg(temperatures[i]));
    for (const char* name : {"SelectBitBtn", "PreviousBitBtn", "NextBitBtn"})
        EXPECT_FALSE(Find(QString::fromLatin1(name))->isEnabled()) << name;

    Click(u"DefineBitBtn"_s);
    auto* groups = dynamic_cast<TDataGroupForm*>(IsoplotDataGroupForm);
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(groups->isVisible());
    // The group window has a data set of its own; loading it does not bring any curves into the
    // plot window.
    ASSERT_EQ(groups->LoadDataSet(Names({{1, 1}, {2, 1}, {3, 1}}), AnyRole), ResultOK);
    groups->findChild<QCheckBox*>(u"ScreenCheckBoxSampleTemperature"_s)->setChecked(true);
    // The temperatures lie 5 apart, so with 1.0 as the limit for this item each file ends up in a
    // group of its own.
    groups->findChild<QLineEdit*>(u"ScreenMinEditSampleTemperature"_s)->setText(u"1.0"_s);
    QTest::mouseClick(groups->findChild<QPushButton*>(u"StartBitBtn"_s), Qt::LeftButton);
    ASSERT_EQ(groups->Groups().size(), 3U);
    EXPECT_TRUE(Find(u"SelectBitBtn"_s)->isEnabled());
    // After grouping the first group is the current one, so there is no way back yet and the first
    // press of Next leads to the second group.
    EXPECT_FALSE(Find(u"PreviousBitBtn"_s)->isEnabled());
    EXPECT_TRUE(Find(u"NextBitBtn"_s)->isEnabled());

    Click(u"NextBitBtn"_s);
    EXPECT_EQ(Legends(), QStringList{u"2 / 1"_s});
    EXPECT_TRUE(Find(u"PreviousBitBtn"_s)->isEnabled());
    Click(u"NextBitBtn"_s);
    EXPECT_EQ(Legends(), QStringList{u"3 / 1"_s});
    // The third group is the last, so Next is switched off again.
    EXPECT_FALSE(Find(u"NextBitBtn"_s)->isEnabled());
    Click(u"PreviousBitBtn"_s);
    EXPECT_EQ(Legends(), QStringList{u"2 / 1"_s});

    // Closing the window hides it but keeps its groups; Select brings it back with all three.
    groups->close();
    Click(u"SelectBitBtn"_s);
    EXPECT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->Groups().size(), 3U);

    // Closing asks about the mask not saved, and takes the groups' window along.
    Click(u"MaskUpdateBitBtn"_s);
    // The answer is queued before the click because the question is asked and answered while the
    // click is still running.
    Messages->Answers.push_back(ModalResultNo);
    Click(u"CloseBitBtn"_s);
    ASSERT_EQ(Messages->Shown.size(), 1U);
    EXPECT_EQ(Messages->Shown[0].Message, u"The mask has been modified. Do you want to save it?"_s);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(groups->isVisible());
}

TEST_F(IsoplotWindowTest, ClosingWithAnUnsavedMaskSavesItOnYes) {
    Open();
    WriteOverlappingPair();
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}})), ResultOK);
    Click(u"MaskUpdateBitBtn"_s);
    Messages->Answers.push_back(ModalResultYes);
    auto* dialog = qobject_cast<QDialog*>(LoadSaveFileForm);
    // Answering Yes opens the save dialog from within the closing of the window, so both the
    // answer and the dialog's input have to be ready before the close button is clicked.
    WhenShownModally(dialog, [dialog] {
        auto* edit = dialog->findChild<QLineEdit*>(u"FileNameEdit"_s);
        edit->setText(u"closing"_s);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Click(u"CloseBitBtn"_s);
    EXPECT_TRUE(QFile::exists(WorkPath(u"closing.smi"_s)));
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(IsoplotWindowTest, Screenshots) {
    // Makes pictures for a person to look at rather than checks, so it is skipped unless the
    // environment variable names a folder for them.
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Open();
    Window->resize(1200, 800);
    const auto shot = [&](const QString& name) {
        // Gives layout and painting time to catch up before the window is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(folder + u"/isoplot_"_s + name + u".png"_s));
    };
    shot(u"empty"_s);
    // The three curves run from 0.05 to 0.27, from 0.2 to 0.75 and from 0.6 to 2.25, so neighbours
    // overlap. At the first point the value is 100 / (1 + 0.0025 * 400) = 50.
    WriteIso(1, Points(0.05, 0.02, 12, [](double q) { return 100 / (1 + q * q * 400); }),
             u"ContentX=Q\nContentY=AvgFull\n%Sample\nSampleName=latex\nTemperature=20\n"_s);
    WriteIso(2, Points(0.2, 0.05, 12, [](double q) { return 90 / (1 + q * q * 400); }),
             u"ContentX=Q\nContentY=AvgFull\n%Sample\nSampleName=latex\nTemperature=21\n"_s);
    WriteIso(3, Points(0.6, 0.15, 12, [](double q) { return 120 / (1 + q * q * 400); }),
             u"ContentX=Q\nContentY=AvgFull\n%Sample\nSampleName=latex\nTemperature=22\n"_s);
    ASSERT_EQ(Load(Names({{1, 1}, {2, 1}, {3, 1}})), ResultOK);
    // Takes a mask from the chart so that the mask page has something to show.
    Click(u"MaskUpdateBitBtn"_s);
    auto* pages = Find<QTabWidget>(u"PageControl"_s);
    for (const TLanguage language : {English, German}) {
        // The order matters: the common texts follow the setting, and the window then redraws its
        // captions from them.
        GlobalSettings.Language = language;
        UpdateCommonTexts();
        Window->UpdateLanguage();
        const QString suffix = language == English ? u"_english"_s : u"_german"_s;
        for (const char* page : {"PlotTabSheet", "HeaderTabSheet", "MaskTabSheet"}) {
            pages->setCurrentWidget(Find(QString::fromLatin1(page)));
            // Dropping the last 8 characters removes "TabSheet", so "PlotTabSheet" in English is
            // saved as isoplot_plot_english.png.
            shot(QString::fromLatin1(page).chopped(8).toLower() + suffix);
        }
        pages->setCurrentWidget(Find(u"PlotTabSheet"_s));
    }
}

} // namespace
