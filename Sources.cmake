# Source files of the two libraries. GUI-free units go in TOLVANE_CORE_SOURCES;
# anything that includes a widget, painter or printer header goes in TOLVANE_GUI_SOURCES.

set(TOLVANE_CORE_SOURCES
    toolbox/MyMath.h toolbox/MyMath.cpp
    toolbox/MySystem.h toolbox/MySystem.cpp
    datafiles/BlockFileDefs.h datafiles/BlockFileDefs.cpp
    datafiles/CommonDefs.h datafiles/CommonDefs.cpp
    datafiles/BlockFile.h datafiles/BlockFile.cpp
)

set(TOLVANE_GUI_SOURCES
    shell/Start.h shell/Start.cpp forms/Start.ui
    shell/Main.h shell/Main.cpp
    shell/Forms.h shell/Forms.cpp
    shell/PlaceholderForm.h shell/PlaceholderForm.cpp
)
