// An INI file of 1 and 10 MB (sections of printers with many keys): parsing it, and
// looking up every value once, as a settings import does. The lookups take constant
// time each, so both grow with the file.
#include "platform/IniFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

// An INI file of about megabytes MB: sections of 50 keys each.
struct TIniFixture {
    QTemporaryDir dir;
    QString path;
    int sections = 0, keys = 0;

    explicit TIniFixture(int megabytes)
    {
        path = dir.filePath(QStringLiteral("import.ini"));
        const qint64 target = qint64(megabytes) << 20;
        std::ofstream out(path.toStdString(), std::ios::binary);
        qint64 written = 0;
        while (written < target) {
            const std::string header = "[Printer" + std::to_string(sections++) + "]\n";
            out << header;
            written += qint64(header.size());
            for (int k = 0; k < 50; ++k, ++keys) {
                const std::string line = "Key" + std::to_string(k) + "=Value " + std::to_string(keys) + "\n";
                out << line;
                written += qint64(line.size());
            }
        }
    }
};

// Parsing the file: the first lookup of a fresh object.
void BM_IniParse(benchmark::State& state)
{
    const TIniFixture file(int(state.range(0)));
    for (auto _ : state) {
        TIniFile ini(file.path);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("printer0"), QStringLiteral("KEY0"), QString()));
    }
    state.counters["values"] = file.keys;
}

// Every value once, as a settings import reads them (each lookup also checks that the
// file did not change on disk).
void BM_IniReadEveryValue(benchmark::State& state)
{
    const TIniFixture file(int(state.range(0)));
    for (auto _ : state) {
        TIniFile ini(file.path);
        qint64 total = 0;
        // Names in another case than written: the lookup ignores case.
        for (int s = 0; s < file.sections; ++s)
            for (int k = 0; k < 50; ++k)
                total += ini.ReadString(QStringLiteral("PRINTER%1").arg(s), QStringLiteral("key%1").arg(k), QString()).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["values"] = file.keys;
}

}  // namespace

BENCHMARK(BM_IniParse)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniReadEveryValue)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);
