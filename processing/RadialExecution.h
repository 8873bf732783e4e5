#pragma once

// The execution of a radial-averaging command file: its settings are read and its content
// parsed, the run is framed by the start and end lines of the execution log, the settings are
// reported, the data files averaged, and the log is appended to the command file when asked.

#include "datafiles/BlockFile.h"
#include "datafiles/CommonTexts.h"
#include "output/ExecutionLog.h"

#include <functional>

// ResultOK when the run took place (whatever it reported in the log). ResultNotOK, with nothing
// written, when "%Default" is refused ("The command file contains errors in block "%Default".
// Please press "Adopt" to display them."), when the step width gives more rings than a curve
// holds, or when the content of "%Commands" is refused; each after its one message. The progress
// window the run opens is closed in every case. AShowLog (may be empty) runs just before the log
// is opened, so that the window can bring its log into view for the run.
TResultCode ExecuteRadialCommandFile(const TCommandFile& ACommandFile, bool ASaveLogInCommandFile,
                                     TExecutionLog& ALogFrame,
                                     const std::function<void()>& AShowLog = {});

// The settings lines of radial averaging runs, each on screen and in the log.
struct TRadialExecutionTexts {
    TScreenAndLogText RadialSteps;
    TScreenAndLogText CellSize;
    TScreenAndLogText SectorWidth;
    TScreenAndLogText CalcMode;
    TScreenAndLogText Sin2Psi;
    TScreenAndLogText ResolutionLambda;
    TScreenAndLogText ResolutionBeam;
};
extern const TRadialExecutionTexts RadialExecutionTexts;
