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
#include <functional>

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

// A file of the list's own section and count entries, made once.
QString ListIni(const QString& name, const QByteArray& head, const std::function<QByteArray(int)>& entry, int count)
{
    const QString path = Home().filePath(QStringLiteral("%1-%2.ini").arg(name).arg(count));
    if (QFile::exists(path))
        return path;
    QByteArray text = head;
    for (int i = 1; i <= count; ++i)
        text += entry(i);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString PrinterIni(int count)
{
    return ListIni(QStringLiteral("printers"), "[Printer]\nAnzahl=" + QByteArray::number(count) + "\nVersion=1.9\n",
                   [](int i) {
                       return "[Printer" + QByteArray::number(i) + "]\nName=P" + QByteArray::number(i) +
                              "\nModell=LM-204 Desktop\nPort=LPT1\nDPI=203\nBreite=104\n";
                   },
                   count);
}

QString PortIni(int count)
{
    return ListIni(QStringLiteral("ports"), "[Netport]\nAnzahl=" + QByteArray::number(count) + "\n",
                   [](int i) {
                       return "[Netport" + QByteArray::number(i) + "]\nName=NET" + QByteArray::number(i) +
                              "\nBeschreibung=\nParameter=10.0.0.1,,,TRUE\n";
                   },
                   count);
}

// One list's load from a file of count entries, again and again.
template <class TList>
void LoadFromIni(benchmark::State& state, const QString& path)
{
    TList list;
    for (auto _ : state) {
        list.LoadFromIni(path);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["read"] = list.GetCount();
    state.counters["left_out"] = list.GetLeftOut();
    list.Clear();
}

// As at every start: the list the store holds (written from the file first).
template <class TList>
void LoadFromRegistry(benchmark::State& state, const QString& path)
{
    TList list;
    list.LoadFromIni(path);
    list.SaveToRegistry();
    for (auto _ : state) {
        list.LoadFromRegistry();
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["read"] = list.GetCount();
    list.Clear();
}

void BM_PrintersFromIni(benchmark::State& state) { LoadFromIni<TZwPrinters>(state, PrinterIni(int(state.range(0)))); }
BENCHMARK(BM_PrintersFromIni)->Arg(250)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_PrintersFromRegistry(benchmark::State& state)
{
    LoadFromRegistry<TZwPrinters>(state, PrinterIni(int(state.range(0))));
}
BENCHMARK(BM_PrintersFromRegistry)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PortsFromIni(benchmark::State& state) { LoadFromIni<TNetPorts>(state, PortIni(int(state.range(0)))); }
BENCHMARK(BM_PortsFromIni)->Arg(250)->Arg(500)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PortsFromRegistry(benchmark::State& state) { LoadFromRegistry<TNetPorts>(state, PortIni(int(state.range(0)))); }
BENCHMARK(BM_PortsFromRegistry)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
