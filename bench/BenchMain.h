#pragma once

// The main program of every benchmark: "." as the decimal separator, as in the program.

#include "toolbox/MySystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

// A step that failed stops the run: a timing of a failed step says nothing.
inline void Require(bool done, const char* step) {
    if (!done) {
        std::fprintf(stderr, "benchmark step failed: %s\n", step);
        std::abort();
    }
}

inline void Require(TResultCode result, const char* step) {
    if (result != ResultOK) {
        std::fprintf(stderr, "benchmark step failed: %s (%d)\n", step, int(result));
        std::abort();
    }
}

inline int RunBenchmarks(int argc, char** argv) {
    InitializeNumberFormat();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
