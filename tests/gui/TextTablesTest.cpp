// Every window's text table: each text in the three languages, with the same placeholders.

#include "TextTables.h"

#include "accessories/Calibration.h"
#include "accessories/Export.h"
#include "accessories/Import.h"
#include "accessories/List.h"
#include "accessories/Listmode.h"
#include "accessories/LoadExtData.h"
#include "accessories/Modify.h"
#include "accessories/Test.h"
#include "output/OutputDialogs.h"
#include "output/TextOutput.h"
#include "output/forPlot1DSettings.h"
#include "output/forPlotOut.h"
#include "output/forTextOut.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "output/frmTextGrid.h"
#include "output/frmTextMemo.h"
#include "processing/Aniplot.h"
#include "processing/ComFile.h"
#include "processing/Isoplot.h"
#include "processing/Polaris.h"
#include "processing/Radial.h"
#include "processing/frmCommandFile.h"
#include "shell/DataGroup.h"
#include "shell/DataMan.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/Main.h"
#include "shell/SaveRunExt.h"
#include "shell/SearchData.h"
#include "shell/Start.h"
#include "shell/WindowTexts.h"
#include "shell/frmFileNamesList.h"
#include "shell/frmFileNamesManager.h"
#include "shell/frmItemPanel.h"
#include "toolbox/MyInterface.h"
#include "toolbox/forMessage.h"

#include <gtest/gtest.h>
#include <vector>

// Each test hands one table to the same check, so the name of a failing test already tells which
// table has the gap. The tables are listed by hand: a new one is covered only after it gets a test
// here.
TEST(TextTables, CalibrationWindow) {
    ExpectEveryTextInThreeLanguages(CalibrationTexts);
}

TEST(TextTables, ExportWindow) {
    ExpectEveryTextInThreeLanguages(ExportTexts);
}

TEST(TextTables, ImportWindow) {
    ExpectEveryTextInThreeLanguages(ImportTexts);
}

TEST(TextTables, ListWindow) {
    ExpectEveryTextInThreeLanguages(ListWindowTexts);
}

TEST(TextTables, ListmodeWindow) {
    ExpectEveryTextInThreeLanguages(ListmodeTexts);
}

TEST(TextTables, ExternalDataDialog) {
    ExpectEveryTextInThreeLanguages(LoadExtDataTexts);
}

TEST(TextTables, ModifyWindow) {
    ExpectEveryTextInThreeLanguages(ModifyTexts);
}

TEST(TextTables, TestWindow) {
    ExpectEveryTextInThreeLanguages(TestTexts);
}

TEST(TextTables, OutputDialogs) {
    ExpectEveryTextInThreeLanguages(OutputDialogTexts);
}

// TextOutputTexts comes with output/TextOutput.h and is a different table from TextOutTexts, which
// the TextOutputDialog test checks. Both are needed, as neither test reaches the other's texts.
TEST(TextTables, OutputButtons) {
    ExpectEveryTextInThreeLanguages(TextOutputTexts);
}

// The settings have two tables with close names: Plot1DSettingsFormTexts for the window here, and
// Plot1DSettingsFrameTexts for the frame further down. A text added to one is not covered by the
// test of the other.
TEST(TextTables, Plot1DSettingsWindow) {
    ExpectEveryTextInThreeLanguages(Plot1DSettingsFormTexts);
}

TEST(TextTables, ChartOutputDialog) {
    ExpectEveryTextInThreeLanguages(PlotOutTexts);
}

TEST(TextTables, TextOutputDialog) {
    ExpectEveryTextInThreeLanguages(TextOutTexts);
}

TEST(TextTables, Plot1DChartFrame) {
    ExpectEveryTextInThreeLanguages(Plot1DChartTexts);
}

TEST(TextTables, Plot1DContentFrame) {
    ExpectEveryTextInThreeLanguages(Plot1DContentTexts);
}

TEST(TextTables, Plot1DSettingsFrame) {
    ExpectEveryTextInThreeLanguages(Plot1DSettingsFrameTexts);
}

// The 2D chart and the 1D chart have a table each, so a text that both frames show has to be
// translated in both places.
TEST(TextTables, Plot2DChartFrame) {
    ExpectEveryTextInThreeLanguages(Plot2DChartTexts);
}

TEST(TextTables, Plot2DSettingsFrame) {
    ExpectEveryTextInThreeLanguages(Plot2DSettingsTexts);
}

TEST(TextTables, TextGridFrame) {
    ExpectEveryTextInThreeLanguages(TextGridTexts);
}

TEST(TextTables, TextMemoFrame) {
    ExpectEveryTextInThreeLanguages(TextMemoTexts);
}

TEST(TextTables, AniplotWindow) {
    ExpectEveryTextInThreeLanguages(AniplotTexts);
}

TEST(TextTables, DataReductionWindow) {
    ExpectEveryTextInThreeLanguages(ComFileTexts);
}

TEST(TextTables, IsoplotWindow) {
    ExpectEveryTextInThreeLanguages(IsoplotTexts);
}

TEST(TextTables, PolarisWindow) {
    ExpectEveryTextInThreeLanguages(PolarisTexts);
}

TEST(TextTables, RadialWindow) {
    ExpectEveryTextInThreeLanguages(RadialTexts);
}

TEST(TextTables, CommandFileFrame) {
    ExpectEveryTextInThreeLanguages(CommandFileFrameTexts);
}

TEST(TextTables, DataGroupWindows) {
    ExpectEveryTextInThreeLanguages(DataGroupTexts);
}

TEST(TextTables, DataManager) {
    ExpectEveryTextInThreeLanguages(DataManTexts);
}

TEST(TextTables, LoadSaveDialog) {
    ExpectEveryTextInThreeLanguages(LoadSaveFileTexts);
}

TEST(TextTables, MainWindow) {
    ExpectEveryTextInThreeLanguages(MainTexts);
}

TEST(TextTables, SaveRunExtDialog) {
    ExpectEveryTextInThreeLanguages(SaveRunExtTexts);
}

TEST(TextTables, SearchWindow) {
    ExpectEveryTextInThreeLanguages(SearchDataTexts);
}

TEST(TextTables, StartWindow) {
    ExpectEveryTextInThreeLanguages(StartTexts);
}

TEST(TextTables, SharedWindowTexts) {
    ExpectEveryTextInThreeLanguages(WindowTexts);
}

TEST(TextTables, FileNamesListFrame) {
    ExpectEveryTextInThreeLanguages(FileNamesListTexts);
}

TEST(TextTables, FileNamesManagerFrame) {
    ExpectEveryTextInThreeLanguages(FileNamesManagerTexts);
}

TEST(TextTables, ItemPanel) {
    ExpectEveryTextInThreeLanguages(ItemPanelTexts);
}

// These texts live in the toolbox, not with a window, so a change to them is easily missed when
// only the window tables are looked at.
TEST(TextTables, PrintedPages) {
    ExpectEveryTextInThreeLanguages(MyInterfaceTexts);
}

TEST(TextTables, MessageWindow) {
    ExpectEveryTextInThreeLanguages(MessageTexts);
}

// The roles of the window formSlots, which the tests' stand-in windows show as captions.
TEST(TextTables, FormSlots) {
    // No ready table is used here: the list is gathered from the two lookup functions, one slot
    // for each dialog and each tool window.
    std::vector<TFormSlot> formSlots;
    // The loop covers the values from 0 up to DialogCount, so the enumeration has to run without
    // gaps and keep its count up to date. A dialog added within that range is then tested with no
    // change here.
    for (int dialog = 0; dialog < DialogCount; ++dialog)
        formSlots.push_back(DialogSlot(static_cast<TDialog>(dialog)));
    // The same holds for ToolWindowCount. The numbers above it, such as those of windows that are
    // not tool windows, are not asked for a slot.
    for (int window = 0; window < ToolWindowCount; ++window)
        formSlots.push_back(ToolWindowSlot(static_cast<TSubWindow>(window)));
    // Both kinds go through the check in one list, dialogs first, under the same rule as the
    // constant tables.
    ExpectEveryTextInThreeLanguages(formSlots);
}
