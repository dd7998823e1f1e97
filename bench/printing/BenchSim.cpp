/*
 * Sets up the benchmark world in order: the home is isolated before the services are made, and the
 * simulator comes last.
 */
#include "BenchSim.h"

#include "common/TestUtil.h"

TBenchSim::TBenchSim(bool withPty)
{
    tvtest::IsolateHome(home.path());
    services = std::make_unique<tvtest::TTestServices>();
    simStart = std::chrono::steady_clock::now();
    sim = std::make_unique<printersim::TSimPrinter>();
    sim->StartTcpOnFreeLoopback(address);
    if (withPty)
        sim->StartPty(pty);
    sim->SetModes([](printersim::TModes& m) { m.keepRaw = false; });
}
