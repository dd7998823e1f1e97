// The printer ports against the printer simulator: a 20 MB job through the TCP port
// (throughput), and the host status round trip, "~HS" queued until its three replies
// are in the port's receive queue, over TCP and over a serial port on a pseudo-terminal
// (median of the round trips).

#include "BenchSim.h"

#include "printing/PortNames.h"
#include "printing/ports/ZwComNet.h"
#include "printing/ports/ZwComSerial.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

TBenchSim& World()
{
    // Made on the first call and shared by all benchmarks here, so the simulator's counters carry
    // on from one to the next. The pseudo-terminal is asked for because the serial benchmark needs
    // it.
    static TBenchSim world(true);
    return world;
}

// On false the state is already marked as failed, and the caller must return without using the
// port.
bool OpenTcpPort(benchmark::State& state, TZwComNet& port)
{
    port.SetPortName(QStringLiteral("NET001"));
    port.SetPortParameters(World().address + QStringLiteral(",,,TRUE"));
    if (port.Open())
        return true;
    state.SkipWithError("the TCP port did not open");
    return false;
}

void BM_TcpJob20MB(benchmark::State& state)
{
    TBenchSim& w = World();
    TZwComNet port(nullptr);
    if (!OpenTcpPort(state, port))
        return;
    // A job as the print run sends it: many texts of label formats and graphics.
    const QByteArray text = "^XA^FO10,10^A0N,30,30^FDLabel^FS" + QByteArray(10000 - 38, 'F') + "^XZ\r\n";
    // Each text is 9,999 bytes, so the division gives 2,097 texts, or 20,967,903 bytes, just under
    // 20 MiB.
    const int texts = 20 * 1024 * 1024 / int(text.size());
    for (auto _ : state) {
        qint64 before = 0;
        // The condition serves only to read the counter: it stores bytesReceived and then yields
        // true, whatever the count is.
        w.sim->WaitFor([&](const printersim::TState& s) { return (before = s.bytesReceived), true; }, 0);
        const qint64 want = before + qint64(texts) * text.size();
        for (int i = 0; i < texts; ++i)
            port.Send(text);
        // The clock runs until the simulator has counted the last byte, so data still queued after
        // Send does not pass as sent.
        if (!w.sim->WaitFor([&](const printersim::TState& s) { return s.bytesReceived >= want; }, 60000)) {
            state.SkipWithError("the job did not arrive");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(texts) * text.size());
    // Here a megabyte is 1e6 bytes, while the job was sized with 1024 * 1024.
    state.counters["MB/s"] = benchmark::Counter(double(state.iterations()) * texts * text.size() / 1e6,
                                                benchmark::Counter::kIsRate);
    port.Close();
}
BENCHMARK(BM_TcpJob20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Expects an open port and leaves it open, also on failure; the callers close it.
void HostStatusRoundTrip(benchmark::State& state, TZwComBase& port)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = TClock::now();
        port.SendPriority("~HS");
        int lines = 0;
        QByteArray reply;
        // An empty reply is not counted, and the wait goes on. The limit of 2000 holds for each
        // call, not for the three lines together.
        while (lines < 3 && port.GetReceived(reply, 2000))
            lines += reply.isEmpty() ? 0 : 1;
        if (lines < 3) {
            state.SkipWithError("the three status lines did not come");
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // With 500 samples this takes index 250, the upper of the two middle values.
    if (!ms.empty())
        state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_HostStatusOverTcp(benchmark::State& state)
{
    TZwComNet port(nullptr);
    if (!OpenTcpPort(state, port))
        return;
    HostStatusRoundTrip(state, port);
    port.Close();
}
// Real time is used because a round trip is mostly waiting, which CPU time would not show.
BENCHMARK(BM_HostStatusOverTcp)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(500);

void BM_HostStatusOverSerialPty(benchmark::State& state)
{
    TBenchSim& w = World();
    // COM1 is pointed at the simulator's pseudo-terminal before the port opens under that name.
    SetPortDeviceOverride(QStringLiteral("COM1"), w.pty);
    TZwComSerial port(nullptr);
    port.SetPortName(QStringLiteral("COM1"));
    port.SetPortParameters(QStringLiteral("115200,N,8,1,N"));
    if (!port.Open()) {
        state.SkipWithError("the serial port did not open");
        return;
    }
    HostStatusRoundTrip(state, port);
    port.Close();
}
BENCHMARK(BM_HostStatusOverSerialPty)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(500);

}  // namespace
