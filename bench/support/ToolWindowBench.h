#pragma once

#include "BenchFolder.h"
#include "OffscreenBench.h"
#include "Paths.h"
#include "ProgramEventPump.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace harlo::bench {

// The main of a benchmark of a separate program's window: Google Benchmark's
// flags read, windows drawn off screen, a folder of the benchmark's own as
// the program folder, and the application with the program's event pump;
// `registerBenchmarks` registers what is then run.
inline int runToolWindowBenchmarks(int argc, char** argv,
                                   const std::function<void(const BenchFolder&)>& registerBenchmarks)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepareOffscreenBench();
    const BenchFolder folder;
    Paths::prepareProgramFolder();
    QApplication application(argc, argv);
    const ProgramEventPump pump;
    registerBenchmarks(folder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace harlo::bench
