# Source files of the two libraries. GUI-free units go in the *_CORE lists; anything that
# includes a widget, painter or printer header goes in the *_GUI lists. One list per folder, so
# that each folder's files are found in one place.

set(TOOLBOX_CORE
    toolbox/MyMath.h toolbox/MyMath.cpp
    toolbox/MySystem.h toolbox/MySystem.cpp
    toolbox/MyFiles.h toolbox/MyFiles.cpp
    toolbox/MyStrings.h toolbox/MyStrings.cpp
    toolbox/MyTime.h toolbox/MyTime.cpp
    toolbox/MyFormat.h toolbox/MyFormat.cpp
    toolbox/MyColors.h toolbox/MyColors.cpp
    toolbox/Reporting.h toolbox/Reporting.cpp
    toolbox/AggregateFields.h
)
set(OUTPUT_CORE
    output/ExecutionLog.h output/ExecutionLog.cpp
    output/Plot1DCurves.h output/Plot1DCurves.cpp
    output/Plot2DCore.h output/Plot2DCore.cpp
    output/OutputPages.h output/OutputPages.cpp
)
set(DATAFILES_CORE
    datafiles/BlockFileDefs.h datafiles/BlockFileDefs.cpp
    datafiles/CommonDefs.h datafiles/CommonDefs.cpp
    datafiles/BlockFile.h datafiles/BlockFile.cpp
    datafiles/ValueFormat.h datafiles/ValueFormat.cpp
    datafiles/Common.h datafiles/Common.cpp
    datafiles/DataFiles.h datafiles/DataFiles.cpp
    datafiles/CommonTexts.h datafiles/CommonTexts.cpp
    datafiles/FileNameLists.h datafiles/FileNameLists.cpp
    datafiles/MaskFiles.h datafiles/MaskFiles.cpp
    datafiles/DataFile.h datafiles/DataFile.cpp
    datafiles/ListmodeDecoding.h datafiles/ListmodeDecoding.cpp
    datafiles/ListmodeStatistics.h datafiles/ListmodeStatistics.cpp
)
# The files of other instruments and programs: one reader or writer per outside format.
set(FORMATS_CORE
    formats/ImportILLD11D22.h formats/ImportILLD11D22.cpp
    formats/ListmodeMesydaq1.h formats/ListmodeMesydaq1.cpp
    formats/ListmodeMesydaq2.h formats/ListmodeMesydaq2.cpp
    formats/ListmodePreHeader.h formats/ListmodePreHeader.cpp
    formats/ListmodeILLD22.h formats/ListmodeILLD22.cpp
    formats/ILLZFiles.h formats/ILLZFiles.cpp
    formats/ImportSource.h formats/ImportSource.cpp
    formats/WTLDrimFiles.h formats/WTLDrimFiles.cpp
    formats/LLBFiles.h formats/LLBFiles.cpp
    formats/ExportFormats.h formats/ExportFormats.cpp
)
# Reduction and analysis: the engines beside their windows.
set(PROCESSING_CORE
    processing/ComFileContent.h processing/ComFileContent.cpp
    processing/ComFileTables.h processing/ComFileTables.cpp
    processing/RunReport.h processing/RunReport.cpp
    processing/Corrections.h processing/Corrections.cpp
    processing/AniReduction.h processing/AniReduction.cpp
    processing/AniCalculation.h processing/AniCalculation.cpp
    processing/Transmission.h processing/Transmission.cpp
    processing/ComFileExecution.h processing/ComFileExecution.cpp
    processing/PolarisGroups.h processing/PolarisGroups.cpp
    processing/PolarisModel.h processing/PolarisModel.cpp
    processing/PolarisRun.h processing/PolarisRun.cpp
    processing/RadialCommandFile.h processing/RadialCommandFile.cpp
    processing/RadialAveraging.h processing/RadialAveraging.cpp
    processing/Sin2PsiAnalysis.h processing/Sin2PsiAnalysis.cpp
    processing/RadialExecution.h processing/RadialExecution.cpp
    processing/AniplotCore.h processing/AniplotCore.cpp
    processing/IsoplotCore.h processing/IsoplotCore.cpp
)
# The shell's computations beside its windows: header search, item choice, file names,
# grouping.
set(SHELL_CORE
    shell/ItemChoice.h shell/ItemChoice.cpp
    shell/HeaderSearch.h shell/HeaderSearch.cpp
    shell/BlockFileNames.h shell/BlockFileNames.cpp
    shell/RunExtensionNames.h shell/RunExtensionNames.cpp
    shell/DataGrouping.h shell/DataGrouping.cpp
)
# Accessories: import and export runs, list and modify calculations.
set(ACCESSORIES_CORE
    accessories/ListCalculation.h accessories/ListCalculation.cpp
    accessories/ModifyRun.h accessories/ModifyRun.cpp
    accessories/CalibrationRun.h accessories/CalibrationRun.cpp
    accessories/TestCalculations.h accessories/TestCalculations.cpp
    accessories/ListmodeChannels.h accessories/ListmodeChannels.cpp
    accessories/ListmodeRun.h accessories/ListmodeRun.cpp
    accessories/ForeignFiles.h accessories/ForeignFiles.cpp
    accessories/ImportRun.h accessories/ImportRun.cpp
    accessories/ExportRun.h accessories/ExportRun.cpp
)

set(TOOLBOX_GUI
    toolbox/forMessage.h toolbox/forMessage.cpp forms/forMessage.ui
    toolbox/Metafile.h toolbox/Metafile.cpp
    toolbox/GdiWriter.h toolbox/GdiWriter.cpp
    toolbox/EmfWriter.h toolbox/EmfWriter.cpp
    toolbox/WmfWriter.h toolbox/WmfWriter.cpp
    toolbox/MySystemGraphics.h toolbox/MySystemGraphics.cpp
    toolbox/MyInterface.h toolbox/MyInterface.cpp
    toolbox/NumericEdit.h toolbox/NumericEdit.cpp
)
set(OUTPUT_GUI
    output/TextOutput.h output/TextOutput.cpp
    output/frmTextMemo.h output/frmTextMemo.cpp forms/frmTextMemo.ui
    output/frmTextGrid.h output/frmTextGrid.cpp forms/frmTextGrid.ui
    output/AxisLabelRoom.h output/AxisLabelRoom.cpp
    output/Plot1DChartDrawing.h output/Plot1DChartDrawing.cpp
    output/Plot1DOutputChart.h output/Plot1DOutputChart.cpp
    output/frmPlot1DChart.h output/frmPlot1DChart.cpp forms/frmPlot1DChart.ui
    output/frmPlot1DContent.h output/frmPlot1DContent.cpp forms/frmPlot1DContent.ui
    output/frmPlot1DSettings.h output/frmPlot1DSettings.cpp forms/frmPlot1DSettings.ui
    output/forPlot1DSettings.h output/forPlot1DSettings.cpp forms/forPlot1DSettings.ui
    output/frmPlot2DChart.h output/frmPlot2DChart.cpp forms/frmPlot2DChart.ui
    output/frmPlot2DSettings.h output/frmPlot2DSettings.cpp forms/frmPlot2DSettings.ui
    output/OutputDialogs.h output/OutputDialogs.cpp
    output/forTextOut.h output/forTextOut.cpp forms/forTextOut.ui
    output/forPlotOut.h output/forPlotOut.cpp forms/forPlotOut.ui
)
# The mask files with the chart frames and the windows' mask-file controls.
set(DATAFILES_GUI
    datafiles/MaskFilesGui.h datafiles/MaskFilesGui.cpp
)
set(SHELL_GUI
    shell/Start.h shell/Start.cpp forms/Start.ui
    shell/Main.h shell/Main.cpp forms/Main.ui
    shell/Forms.h shell/Forms.cpp
    shell/WindowTexts.h
    shell/DataMan.h shell/DataMan.cpp forms/DataMan.ui
    shell/ToolWindowServices.h shell/ToolWindowServices.cpp
    shell/ToolWindowFramework.h shell/ToolWindowFramework.cpp
    shell/WidgetHelpers.h shell/WidgetHelpers.cpp
    shell/frmFileNamesList.h shell/frmFileNamesList.cpp forms/frmFileNamesList.ui
    shell/frmFileNamesManager.h shell/frmFileNamesManager.cpp forms/frmFileNamesManager.ui
    shell/LoadSaveFile.h shell/LoadSaveFile.cpp forms/LoadSaveFile.ui
    shell/SaveRunExt.h shell/SaveRunExt.cpp forms/SaveRunExt.ui
    shell/frmItemPanel.h shell/frmItemPanel.cpp forms/frmItemPanel.ui
    shell/SearchData.h shell/SearchData.cpp forms/SearchData.ui
    shell/DataGroup.h shell/DataGroup.cpp forms/DataGroup.ui
)
set(PROCESSING_GUI
    processing/Polaris.h processing/Polaris.cpp forms/Polaris.ui
    processing/Radial.h processing/Radial.cpp forms/Radial.ui
    processing/frmCommandFile.h processing/frmCommandFile.cpp forms/frmCommandFile.ui
    processing/ComFile.h processing/ComFile.cpp forms/ComFile.ui
    processing/Aniplot.h processing/Aniplot.cpp forms/Aniplot.ui
    processing/Isoplot.h processing/Isoplot.cpp forms/Isoplot.ui
)
set(ACCESSORIES_GUI
    accessories/Listmode.h accessories/Listmode.cpp forms/Listmode.ui
    accessories/ForeignWindow.h accessories/ForeignWindow.cpp
    accessories/LoadExtData.h accessories/LoadExtData.cpp forms/LoadExtData.ui
    accessories/Import.h accessories/Import.cpp forms/Import.ui
    accessories/Export.h accessories/Export.cpp forms/Export.ui
    accessories/List.h accessories/List.cpp forms/List.ui
    accessories/Modify.h accessories/Modify.cpp forms/Modify.ui
    accessories/Calibration.h accessories/Calibration.cpp forms/Calibration.ui
    accessories/Test.h accessories/Test.cpp forms/Test.ui
)

# The form factory that names every window, above the tool windows; the program's entry
# (app/Tolvane.cpp) is the executable's own.
set(APP_GUI
    app/ProductForms.h app/ProductForms.cpp
)

set(TOLVANE_CORE_SOURCES ${TOOLBOX_CORE} ${OUTPUT_CORE} ${DATAFILES_CORE} ${FORMATS_CORE}
                         ${SHELL_CORE} ${PROCESSING_CORE} ${ACCESSORIES_CORE})
set(TOLVANE_GUI_SOURCES ${TOOLBOX_GUI} ${OUTPUT_GUI} ${DATAFILES_GUI} ${SHELL_GUI} ${PROCESSING_GUI}
                        ${ACCESSORIES_GUI} ${APP_GUI})
