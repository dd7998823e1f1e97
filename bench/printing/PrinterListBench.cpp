// Loading the printer list and the network ports from an INI file and from the
// registry store, at 250, 500 and 1,000 entries (the most that are read) and from files
// that hold far more (4,000 printers, 100,000 ports: the rest is left out). A load
// must grow linearly with the entries read: 1,000 should take about four times 250.
// The registry store lives in a temporary configuration folder of the benchmark's own.

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPorts.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir& Home()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir made;
        setenv("XDG_CONFIG_HOME", (made.path() + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
        TRegistry::ResetCache();
        return made;
    }();
    return dir;
}

QString PrinterIni(int count)
{
    const QString path = Home().filePath(QStringLiteral("printers-%1.ini").arg(count));
    if (QFile::exists(path))
        return path;
    QByteArray text = "[Printer]\nAnzahl=" + QByteArray::number(count) + "\nVersion=1.9\n";
    for (int i = 1; i <= count; ++i)
        text += "[Printer" + QByteArray::number(i) + "]\nName=P" + QByteArray::number(i) +
                "\nModell=LM-204 Desktop\nPort=LPT1\nDPI=203\nBreite=104\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString PortIni(int count)
{
    const QString path = Home().filePath(QStringLiteral("ports-%1.ini").arg(count));
    if (QFile::exists(path))
        return path;
    QByteArray text = "[Netport]\nAnzahl=" + QByteArray::number(count) + "\n";
    for (int i = 1; i <= count; ++i)
        text += "[Netport" + QByteArray::number(i) + "]\nName=NET" + QByteArray::number(i) +
                "\nBeschreibung=\nParameter=10.0.0.1,,,TRUE\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

void BM_PrintersFromIni(benchmark::State& state)
{
    const QString path = PrinterIni(int(state.range(0)));
    TZwPrinters printers;
    for (auto _ : state) {
        printers.LoadFromIni(path);
        benchmark::DoNotOptimize(printers.GetCount());
    }
    state.counters["read"] = printers.GetCount();
    state.counters["left_out"] = printers.GetLeftOut();
    printers.Clear();
}
BENCHMARK(BM_PrintersFromIni)->Arg(250)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// As at every start: the list the store holds.
void BM_PrintersFromRegistry(benchmark::State& state)
{
    TZwPrinters printers;
    printers.LoadFromIni(PrinterIni(int(state.range(0))));
    printers.SaveToRegistry();
    for (auto _ : state) {
        printers.LoadFromRegistry();
        benchmark::DoNotOptimize(printers.GetCount());
    }
    state.counters["read"] = printers.GetCount();
    printers.Clear();
}
BENCHMARK(BM_PrintersFromRegistry)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PortsFromIni(benchmark::State& state)
{
    const QString path = PortIni(int(state.range(0)));
    TNetPorts ports;
    for (auto _ : state) {
        ports.LoadFromIni(path);
        benchmark::DoNotOptimize(ports.GetCount());
    }
    state.counters["read"] = ports.GetCount();
    state.counters["left_out"] = ports.GetLeftOut();
    ports.Clear();
}
BENCHMARK(BM_PortsFromIni)->Arg(250)->Arg(500)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PortsFromRegistry(benchmark::State& state)
{
    TNetPorts ports;
    ports.LoadFromIni(PortIni(int(state.range(0))));
    ports.SaveToRegistry();
    for (auto _ : state) {
        ports.LoadFromRegistry();
        benchmark::DoNotOptimize(ports.GetCount());
    }
    state.counters["read"] = ports.GetCount();
    ports.Clear();
}
BENCHMARK(BM_PortsFromRegistry)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
