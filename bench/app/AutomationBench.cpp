// The automation server as a client sees it, on a private session bus with the program
// (build/trivanta) as server: a call's round trip (median and p99), a change and a read
// of an object, opening a label of 1,000 objects, the first call to a registered server
// that does not run yet (activation), one connection per call as "gdbus call" makes
// them, and the resident memory of the idle server.

#include "AutomationClient.h"
#include "BenchLabel.h"
#include "BenchMain.h"
#include "PrivateBus.h"
#include "app/automation/AutoApply.h"
#include "app/automation/Registration.h"
#include "model/GraphBild.h"
#include "model/GraphText.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using tvtest::TAutomationClient;
using TClock = std::chrono::steady_clock;

const QString kBusName = QString::fromLatin1(automation::kBusName);

QTemporaryDir* g_home = nullptr;

QString HomePath(const QString& name) { return g_home->filePath(name); }

// The bus, with the program registered so that it starts on the first call, and one
// client; the server's process id once it runs.
struct TServerRig {
    tvtest::TPrivateBus bus;
    std::unique_ptr<TAutomationClient> client;

    bool Start()
    {
        if (bus.IsRunning())
            return true;
        QProcess reg;
        reg.start(QStringLiteral(TV_TRIVANTA_PATH), {QStringLiteral("-RegServer")});
        if (!reg.waitForFinished(30000) || reg.exitCode() != 0)
            return false;
        if (!bus.Start(HomePath(QStringLiteral("bus"))))
            return false;
        client = std::make_unique<TAutomationClient>(bus.Address());
        return client->IsConnected();
    }
    qint64 ServerPid() { return client->OwnerPid(kBusName); }
    // Ends the running server and waits until the name is free.
    void StopServer()
    {
        const qint64 pid = ServerPid();
        if (pid <= 0)
            return;
        ::kill(pid_t(pid), SIGKILL);
        for (int i = 0; i < 500 && client->HasOwner(kBusName); ++i)
            QThread::msleep(10);
    }
};

TServerRig& Rig()
{
    static TServerRig rig;
    return rig;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

void ReportLatencies(benchmark::State& state, const std::vector<double>& ms)
{
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

// Runs call and appends how long it took, in milliseconds.
template <typename Call>
void TimeInto(std::vector<double>& ms, Call&& call)
{
    const auto begin = TClock::now();
    call();
    ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - begin).count());
}

void BM_GetObjCountRoundTrip(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    int count = 0;
    Rig().client->GetObjCount(count);  // the first call starts the server
    std::vector<double> ms;
    for (auto _ : state) {
        TimeInto(ms, [&] {
            Rig().client->GetObjCount(count);
        });
    }
    ReportLatencies(state, ms);
}
BENCHMARK(BM_GetObjCountRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_SetAndGetBaseObjData(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    TAutomationClient& client = *Rig().client;
    int result = 0, index = 0;
    client.FileClose();
    // A label of one object, and a box to move around.
    {
        bench::TBenchServices services;
        bench::WriteBenchLabelFile(1, HomePath(QStringLiteral("small.tv")));
    }
    client.FileOpen(HomePath(QStringLiteral("small.tv")), 0, 1, result);
    client.AddObject(QStringLiteral("Box"), 5, 1, 1, 10, 10, 1, 0, index, result);
    if (result != 0)
        return state.SkipWithError("no label");
    std::vector<double> ms;
    QString name;
    int type = 0;
    double x, y, w, h;
    short printable, black;
    double pos = 1;
    for (auto _ : state) {
        TimeInto(ms, [&] {
            client.SetBaseObjData(index, QString(), pos, pos, -1, -1, -1, -1, result);
            client.GetBaseObjData(index, name, type, x, y, w, h, printable, black, result);
        });
        pos = pos > 50 ? 1 : pos + 0.5;
    }
    ReportLatencies(state, ms);
    client.FileClose();
}
BENCHMARK(BM_SetAndGetBaseObjData)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_FileOpenThousandObjects(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    const QString label = HomePath(QStringLiteral("bench1000.tv"));
    {
        bench::TBenchServices services;
        bench::WriteBenchLabelFile(1000, label);
    }
    TAutomationClient& client = *Rig().client;
    int result = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        TimeInto(ms, [&] {
            client.FileOpen(label, 0, 1, result);
        });
        if (result != 0)
            return state.SkipWithError("not opened");
    }
    ReportLatencies(state, ms);
    client.FileClose();
}
BENCHMARK(BM_FileOpenThousandObjects)->Unit(benchmark::kMillisecond)->Iterations(20);

// From the call to a registered server that does not run until its reply: the bus
// starts the program, which registers and answers.
void BM_ColdActivation(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        Rig().StopServer();
        TAutomationClient client(Rig().bus.Address());
        state.ResumeTiming();
        bool answered = false;
        TimeInto(ms, [&] {
            QString version;
            answered = client.VersionNr(version);
        });
        if (!answered)
            return state.SkipWithError("no answer");
    }
    ReportLatencies(state, ms);
}
BENCHMARK(BM_ColdActivation)->Unit(benchmark::kMillisecond)->Iterations(8);

// The "gdbus call" pattern: a connection of its own for every call. Against the same
// call on a kept connection, the difference is what a connection costs (the bus's
// greeting, the caller check, the lifetime bookkeeping). Against a connection of its
// own that only asks the bus daemon, the difference is the server's share (the caller
// check and the bookkeeping) without the client's own greeting.
void BM_OneConnectionPerCall(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    int count = 0;
    Rig().client->GetObjCount(count);
    std::vector<double> kept, own, daemonOnly;
    for (int i = 0; i < 200; ++i) {
        TimeInto(kept, [&] {
            Rig().client->GetObjCount(count);
        });
        TimeInto(daemonOnly, [&] {
            TAutomationClient client(Rig().bus.Address());
            client.HasOwner(kBusName);
        });
    }
    for (auto _ : state) {
        TimeInto(own, [&] {
            TAutomationClient client(Rig().bus.Address());
            client.GetObjCount(count);
        });
    }
    ReportLatencies(state, own);
    state.counters["beyond_call_ms"] = Percentile(own, 0.5) - Percentile(kept, 0.5);
    state.counters["server_share_ms"] = Percentile(own, 0.5) - Percentile(daemonOnly, 0.5);
}
BENCHMARK(BM_OneConnectionPerCall)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_IdleServerMemory(benchmark::State& state)
{
    if (!Rig().Start())
        return state.SkipWithError("no bus");
    Rig().StopServer();
    QString version;
    Rig().client->VersionNr(version);
    QThread::msleep(500);
    double rssKb = 0;
    for (auto _ : state) {
        QFile status(QStringLiteral("/proc/%1/status").arg(Rig().ServerPid()));
        if (!status.open(QIODevice::ReadOnly))
            return state.SkipWithError("no server");
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                rssKb = line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    state.counters["rss_MiB"] = rssKb / 1024.0;
}
BENCHMARK(BM_IdleServerMemory)->Iterations(1);

// In process, as the method bodies do it: SetTextData (apply and redraw, the main
// window hidden) and GetTextData on a text of a 1,000-object label; 10,000 pairs.
void BM_SetAndGetTextDataInProcess(benchmark::State& state)
{
    bench::TBenchServices services;
    services.shown = false;
    bench::TBenchLabel label(1000);
    TGraphText* text = nullptr;
    for (int i = 0; i < label.doc.GetObjectCount() && !text; ++i)
        text = dynamic_cast<TGraphText*>(label.doc.GetObject(i));
    if (!text)
        return state.SkipWithError("no text");
    const QString values[] = {QStringLiteral("Artikel 4711"), QStringLiteral("Charge 0815")};
    int turn = 0;
    QString read;
    for (auto _ : state) {
        ApplyTextContent(*text, values[turn]);
        label.doc.RedrawAll();
        read = text->GetData();
        benchmark::DoNotOptimize(read);
        turn ^= 1;
    }
}
BENCHMARK(BM_SetAndGetTextDataInProcess)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// SetExtObjDataImage with all seven transform values on a 4000 x 3000 picture, against
// one transform of the same picture (the bound: one transform plus 10 %).
struct TBigImage {
    bench::TBenchServices services;
    bench::TBenchLabel label{0};
    TGraphBild* image = nullptr;
    TBigImage()
    {
        const QString path = HomePath(QStringLiteral("big.png"));
        if (!QFile::exists(path)) {
            QImage picture(4000, 3000, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, ((x / 40 + y / 30) % 2) ? 0xffffffu : 0xff000000u);
            picture.save(path);
        }
        image = label.doc.AddImageObject();
        image->SetFileName(path, true);
    }
};

void BM_ImageAllSevenTransforms(benchmark::State& state)
{
    TBigImage rig;
    bool flip = false;
    for (auto _ : state) {
        const std::int16_t on = flip ? 1 : 0;
        ApplyImageData(*rig.image, TAutoImageData{QString(), on, flip ? 90.0 : 0.0, on, on, on, on, on});
        flip = !flip;
    }
}
BENCHMARK(BM_ImageAllSevenTransforms)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ImageOneTransform(benchmark::State& state)
{
    TBigImage rig;
    bool flip = false;
    // The same settings as above, so that both make the same picture; one setter applies.
    for (auto _ : state) {
        const bool on = flip;
        rig.image->SetStutzen(on, false);
        rig.image->SetSpiegelnHorizontal(on, false);
        rig.image->SetSpiegelnVertikal(on, false);
        rig.image->SetInvertieren(on, false);
        rig.image->SetDither(on, false);
        rig.image->SetQuantisieren(on, false);
        rig.image->SetDrehen(flip ? 90.0 : 0.0, true);
        flip = !flip;
    }
}
BENCHMARK(BM_ImageOneTransform)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv)
{
    // A home of its own: registry, service file and log never touch the user's.
    QTemporaryDir home;
    g_home = &home;
    const QByteArray root = QFile::encodeName(home.path());
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/machine").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").constData(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        // The server keeps running between the benchmarks.
        TRegistry reg;
        reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Automation"), true);
        reg.WriteInteger(QStringLiteral("IdleSeconds"), 86400);
    }
    // The server and the bus go while the application still exists.
    return RunBenchMain<QGuiApplication>(argc, argv, [] {
        if (Rig().client)
            Rig().StopServer();
        Rig().client.reset();
        Rig().bus.Stop();
    });
}
