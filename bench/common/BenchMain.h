#pragma once
// The main of the benchmark programs that need Qt, for an application of type App: it
// runs offscreen unless the environment names a platform, in the "C" number locale the
// program runs in.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>

template <class App>
int RunBenchMain(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
