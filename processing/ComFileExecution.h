#pragma once

// The execution of a data-reduction, transmission or merge command file: its settings are
// checked, its content parsed, the run is framed by the start and end lines of the execution
// log, and the log is appended to the command file when asked.

#include "datafiles/BlockFile.h"
#include "output/ExecutionLog.h"

#include <cstdint>
#include <functional>

// Which command-file window runs the file.
enum TCommandRunKind : std::uint8_t {
    CommandRunReduction,
    CommandRunTransmission,
    CommandRunMerge
};

// ResultOK when the run took place (whatever the calculation reported in the log); ResultNotOK
// when the settings of "%Default" or the content of "%Commands" are refused, after their one
// message, with nothing written. The log is appended only to a command file that has a name.
// AShowLog (may be empty) runs just before the log is opened, so that the window can bring its
// log into view for the run.
TResultCode ExecuteCommandFile(const TCommandFile& ACommandFile, TCommandRunKind AKind,
                               bool ASaveLogInCommandFile, TExecutionLog& ALogFrame,
                               const std::function<void()>& AShowLog = {});

// The frame of a run whose command file was accepted: the start lines, the run's own lines,
// the finish lines naming the command file, and the English log appended to the command file
// when it has a name and that is asked (a failure is shown as a message).
void RunFramedCommandFile(const TCommandFile& ACommandFile, bool ASaveLogInCommandFile,
                          TExecutionLog& ALogFrame, const std::function<void()>& ARun);
