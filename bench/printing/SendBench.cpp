// Sending print jobs through the TCP port to the printer simulator in this process,
// as the print run sends them: 30 single label formats of a 50 mm and of a 6 inch label
// on a printer that prints 14 inches per second (355.6 mm/s).
//
// Counters: efficiency = labels x ms_per_label / (last label done - first label
// started); idle_ms_per_batch: how long the printer stood between two batches (mean;
// idle_ms_max the longest); max_formats_in_buffer: the most formats the printer held
// waiting; cancel_latency_ms: from the progress display turning cancelled to the
// printer running "~JA".
//
// A printer that reads slowly (BM_SlowReader): a job of three formats of 2 MiB each (a
// picture's download is one such long text) to a printer that reads 500 KB/s; the
// CPU time of the thread that runs the send loop and of the whole process (the
// simulator's own thread included) as shares of the wall time (goal: a small share -
// the loop sleeps on the port's drain and the replies). A printer that stopped reading
// (BM_EndWithAStoppedReader): the program's end (every job cancelled, as a termination
// signal does it) while a 64 MiB format waits in the port: from the cancel until the
// send has returned and the port is closed (goal: about a second).

#include "BenchSim.h"

#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

constexpr double kMmPerSecond = 355.6;
constexpr int kFormats = 30;

bool WaitUntil(const std::function<bool()>& cond, int ms)
{
    const auto deadline = TClock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (TClock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The simulator's world with a network printer on it, for the whole run.
struct TSendWorld : TBenchSim {
    TZwPrinter printer;

    TSendWorld() : TBenchSim(false)
    {
        printer.SetPort(QStringLiteral("NET001"));
        printer.SetPortParameter(address + QStringLiteral(",,,TRUE"));
        printer.SetDpi(203);
        printer.SetWidth(104);
    }
    ~TSendWorld() { printer.ClosePort(); }

    // As the print run: open with polling, wait for a valid status, polling off.
    bool Open()
    {
        if (!printer.OpenPort(QString(), true))
            return false;
        if (!WaitUntil([this] { return printer.m_status.IsValid(); }, 10000))
            return false;
        printer.SetMonitoring(false);
        return true;
    }
    TClock::time_point At(qint64 simMs) const { return simStart + std::chrono::milliseconds(simMs); }
};

TSendWorld& World()
{
    static TSendWorld world;
    return world;
}

// A job of single formats, one label each; line(i) is the i-th format's field line.
std::unique_ptr<TPrintJob> MakeFormats(TZwPrinter& printer, int formats, const std::function<QByteArray(int)>& line)
{
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    d.SetNumLabels(formats);
    d.SetNumCopies(1);
    d.SetSinglePrintJobs(true);
    auto job = std::make_unique<TPrintJob>(nullptr, d);
    for (int i = 0; i < formats; ++i) {
        job->BeginItem();
        job->AddLine(line(i));
    }
    return job;
}

std::unique_ptr<TPrintJob> MakeSingleFormats(TZwPrinter& printer, int formats)
{
    return MakeFormats(printer, formats,
                       [](int i) { return QStringLiteral("^FO20,20^A0N,40,40^FDLabel %1^FS").arg(i + 1).toLatin1(); });
}

class TCancellingProgress : public TPrintProgress {
public:
    std::function<bool()> cancelWhen;
    mutable std::optional<TClock::time_point> cancelledAt;
    void SetPrinterInfoMax(int) override {}
    void SetPrinterInfoPosition(int) override {}
    void SetPrepareMax(int) override {}
    void SetPreparePosition(int) override {}
    void SetSendMax(int) override {}
    void SetSendPosition(int) override {}
    void SetTotalSize(int) override {}
    void SetSentSize(int) override {}
    void SetPrintedMax(int) override {}
    void SetPrintedPosition(int) override {}
    bool IsCancelled() const override
    {
        if (!cancelledAt && cancelWhen && cancelWhen())
            cancelledAt = TClock::now();
        return cancelledAt.has_value();
    }
};

// The time each format's last label was done and its first was started, from the
// simulator's events since firstEvent (formats numbered from the first of the job).
struct TPrintout {
    std::vector<qint64> firstStarted, lastDone;
};

TPrintout PrintoutSince(const printersim::TState& s, qsizetype firstEvent, int firstFormat, int msPerLabel)
{
    TPrintout p;
    p.firstStarted.assign(kFormats, -1);
    p.lastDone.assign(kFormats, -1);
    for (qsizetype i = firstEvent; i < s.events.size(); ++i) {
        const printersim::TEvent& e = s.events[i];
        if (e.kind != QLatin1String("label"))
            continue;
        const int f = e.detail.toInt() - firstFormat;
        if (f < 0 || f >= kFormats)
            continue;
        if (p.firstStarted[std::size_t(f)] < 0)
            p.firstStarted[std::size_t(f)] = e.ms - msPerLabel;
        p.lastDone[std::size_t(f)] = e.ms;
    }
    return p;
}

void BM_SendSingleFormats(benchmark::State& state)
{
    TSendWorld& w = World();
    const double labelMm = double(state.range(0)) / 10.0;
    const int msPerLabel = int(labelMm / kMmPerSecond * 1000.0 + 0.5);
    if (!w.printer.IsPortOpen() && !w.Open()) {
        state.SkipWithError("the printer did not open");
        return;
    }
    w.sim->SetModes([&](printersim::TModes& m) { m.msPerLabel = msPerLabel; });
    double efficiency = 0, idleMean = 0, idleMax = 0;
    for (auto _ : state) {
        const printersim::TState before = w.sim->Snapshot();
        auto job = MakeSingleFormats(w.printer, kFormats);
        if (!job->Send()) {
            state.SkipWithError("the job was not sent");
            return;
        }
        const printersim::TState s = w.sim->Snapshot();
        const TPrintout p = PrintoutSince(s, before.events.size(), int(before.formats.size()), msPerLabel);
        efficiency = double(kFormats) * msPerLabel / double(p.lastDone.back() - p.firstStarted.front());
        std::vector<double> idle;
        for (int f = 10; f < kFormats; f += 10)
            idle.push_back(double(p.firstStarted[std::size_t(f)] - p.lastDone[std::size_t(f - 1)]));
        idleMean = 0;
        for (double i : idle)
            idleMean += i / double(idle.size());
        idleMax = *std::max_element(idle.begin(), idle.end());
    }
    state.counters["ms_per_label"] = msPerLabel;
    state.counters["efficiency"] = efficiency;
    state.counters["idle_ms_per_batch"] = idleMean;
    state.counters["idle_ms_max"] = idleMax;
    state.counters["max_formats_in_buffer"] = w.sim->Snapshot().maxFormatsInBuffer;
}
// Label length in tenths of a millimetre: 50 mm, 6 inches.
BENCHMARK(BM_SendSingleFormats)->Arg(500)->Arg(1524)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CancelLatency(benchmark::State& state)
{
    TSendWorld& w = World();
    const int msPerLabel = int(50.0 / kMmPerSecond * 1000.0 + 0.5);
    std::vector<double> latencies;
    for (auto _ : state) {
        state.PauseTiming();
        // A cancelled port drops all print data until it is closed: a fresh one each time.
        w.printer.ClosePort();
        if (!w.Open()) {
            state.SkipWithError("the printer did not open");
            return;
        }
        w.sim->SetModes([&](printersim::TModes& m) { m.msPerLabel = msPerLabel; });
        const printersim::TState before = w.sim->Snapshot();
        state.ResumeTiming();
        auto job = MakeSingleFormats(w.printer, kFormats);
        auto progress = std::make_unique<TCancellingProgress>();
        TCancellingProgress* shown = progress.get();
        progress->cancelWhen = [&] { return w.sim->Snapshot().labelsPrinted >= before.labelsPrinted + 3; };
        job->SetProgress(std::move(progress));
        job->Send();
        state.PauseTiming();
        if (!shown->cancelledAt || !WaitUntil([&] { return w.sim->Snapshot().cancels > before.cancels; }, 5000)) {
            state.SkipWithError("the cancel did not reach the printer");
            return;
        }
        const printersim::TState s = w.sim->Snapshot();
        for (qsizetype i = before.events.size(); i < s.events.size(); ++i)
            if (s.events[i].kind == QLatin1String("cancel")) {
                latencies.push_back(std::chrono::duration<double, std::milli>(w.At(s.events[i].ms) - *shown->cancelledAt).count());
                break;
            }
        state.ResumeTiming();
    }
    w.printer.ClosePort();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["cancel_latency_ms"] = latencies[latencies.size() / 2];
        state.counters["cancel_latency_max_ms"] = latencies.back();
    }
}
BENCHMARK(BM_CancelLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A job of formats with a long field each.
std::unique_ptr<TPrintJob> MakeLongFormats(TZwPrinter& printer, int formats, qsizetype fieldBytes)
{
    return MakeFormats(printer, formats, [fieldBytes](int i) {
        return "^FO20,20^A0N,40,40^FD" + QByteArray(fieldBytes, char('A' + i)) + "^FS";
    });
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SlowReader(benchmark::State& state)
{
    constexpr int kBytesPerSecond = 500 * 1000;
    TSendWorld& w = World();
    if (!w.printer.IsPortOpen() && !w.Open()) {
        state.SkipWithError("the printer did not open");
        return;
    }
    w.sim->SetModes([](printersim::TModes& m) {
        m.msPerLabel = 0;
        m.readBytesPerSecond = kBytesPerSecond;
    });
    double wall = 0, loopCpu = 0, processCpu = 0;
    for (auto _ : state) {
        auto job = MakeLongFormats(w.printer, 3, 2 << 20);
        const auto start = TClock::now();
        const double thread0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
        const double process0 = ProcessCpuSeconds();
        if (!job->Send() || job->GetLabelsPrinted() != 3) {
            state.SkipWithError("the job did not print");
            break;
        }
        wall = std::chrono::duration<double>(TClock::now() - start).count();
        loopCpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
        processCpu = ProcessCpuSeconds() - process0;
    }
    w.sim->SetModes([](printersim::TModes& m) { m.readBytesPerSecond = 0; });
    state.counters["wall_s"] = wall;
    state.counters["loop_cpu_s"] = loopCpu;
    state.counters["loop_cpu_share"] = wall > 0 ? loopCpu / wall : 0;
    state.counters["process_cpu_share"] = wall > 0 ? processCpu / wall : 0;
}
BENCHMARK(BM_SlowReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_EndWithAStoppedReader(benchmark::State& state)
{
    TSendWorld& w = World();
    std::vector<double> ends;
    for (auto _ : state) {
        state.PauseTiming();
        // A cancelled port drops all print data until it is closed: a fresh one each time.
        w.printer.ClosePort();
        w.sim->SetModes([](printersim::TModes& m) {
            m.msPerLabel = 0;
            m.stopReading = false;
        });
        if (!w.Open()) {
            state.SkipWithError("the printer did not open");
            return;
        }
        const qint64 before = w.sim->Snapshot().bytesReceived;
        auto job = MakeLongFormats(w.printer, 1, 64 << 20);
        auto progress = std::make_unique<TCancellingProgress>();
        // The printer stops reading after 1 MiB; a second later (the port's buffers
        // full) the program ends.
        std::optional<TClock::time_point> stopped, cancelled;
        progress->cancelWhen = [&] {
            if (!stopped && w.sim->Snapshot().bytesReceived >= before + (1 << 20)) {
                w.sim->SetModes([](printersim::TModes& m) { m.stopReading = true; });
                stopped = TClock::now();
            }
            if (stopped && !cancelled && TClock::now() - *stopped >= std::chrono::seconds(1)) {
                cancelled = TClock::now();
                TPrintJob::CancelAllJobs();
            }
            return false;
        };
        job->SetProgress(std::move(progress));
        state.ResumeTiming();
        const bool sent = job->Send();
        w.printer.ClosePort();
        const TClock::time_point end = TClock::now();
        state.PauseTiming();
        TPrintJob::CancelAllJobs(false);
        if (sent || !cancelled) {
            state.SkipWithError("the job was not cancelled");
            return;
        }
        ends.push_back(std::chrono::duration<double, std::milli>(end - *cancelled).count());
        state.ResumeTiming();
    }
    w.sim->SetModes([](printersim::TModes& m) { m.stopReading = false; });
    std::sort(ends.begin(), ends.end());
    if (!ends.empty()) {
        state.counters["end_ms"] = ends[ends.size() / 2];
        state.counters["end_max_ms"] = ends.back();
    }
}
BENCHMARK(BM_EndWithAStoppedReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
