# Source files of the two libraries. GUI-free units go in TOLVANE_CORE_SOURCES;
# anything that includes a widget, painter or printer header goes in TOLVANE_GUI_SOURCES.

set(TOLVANE_CORE_SOURCES
    # toolbox
    toolbox/MyMath.h toolbox/MyMath.cpp
    toolbox/MySystem.h toolbox/MySystem.cpp
    toolbox/MyStrings.h toolbox/MyStrings.cpp
    toolbox/MyTime.h toolbox/MyTime.cpp
    toolbox/MyFormat.h toolbox/MyFormat.cpp
    toolbox/Reporting.h toolbox/Reporting.cpp
    # datafiles
    datafiles/BlockFileDefs.h datafiles/BlockFileDefs.cpp
    datafiles/CommonDefs.h datafiles/CommonDefs.cpp
    datafiles/BlockFile.h datafiles/BlockFile.cpp
    datafiles/ValueFormat.h datafiles/ValueFormat.cpp
    datafiles/Common.h datafiles/Common.cpp
    datafiles/DataFiles.h datafiles/DataFiles.cpp
    datafiles/CommonTexts.h datafiles/CommonTexts.cpp
    datafiles/FileNameLists.h datafiles/FileNameLists.cpp
    # output
    output/ExecutionLog.h output/ExecutionLog.cpp
)

set(TOLVANE_GUI_SOURCES
    # toolbox
    toolbox/forMessage.h toolbox/forMessage.cpp forms/forMessage.ui
    toolbox/Metafile.h toolbox/Metafile.cpp
    toolbox/GdiWriter.h toolbox/GdiWriter.cpp
    toolbox/EmfWriter.h toolbox/EmfWriter.cpp
    toolbox/WmfWriter.h toolbox/WmfWriter.cpp
    toolbox/MySystemGraphics.h toolbox/MySystemGraphics.cpp
    toolbox/MyInterface.h toolbox/MyInterface.cpp
    toolbox/NumericEdit.h toolbox/NumericEdit.cpp
    # shell
    shell/Start.h shell/Start.cpp forms/Start.ui
    shell/Main.h shell/Main.cpp forms/Main.ui
    shell/Forms.h shell/Forms.cpp
    shell/PlaceholderForm.h shell/PlaceholderForm.cpp
    shell/DataMan.h shell/DataMan.cpp forms/DataMan.ui
    shell/ToolWindowServices.h
    shell/CommonWindows.h shell/CommonWindows.cpp
    shell/frmFileNamesList.h shell/frmFileNamesList.cpp forms/frmFileNamesList.ui
    shell/frmFileNamesManager.h shell/frmFileNamesManager.cpp forms/frmFileNamesManager.ui
    # output
    output/TextOutput.h output/TextOutput.cpp
    output/frmTextMemo.h output/frmTextMemo.cpp forms/frmTextMemo.ui
    output/frmTextGrid.h output/frmTextGrid.cpp forms/frmTextGrid.ui
)
