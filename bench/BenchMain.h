#pragma once

// The main program of every benchmark: "." as the decimal separator, as in the program.

#include "toolbox/MySystem.h"

#include <benchmark/benchmark.h>

inline int RunBenchmarks(int argc, char** argv) {
    InitializeNumberFormat();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
