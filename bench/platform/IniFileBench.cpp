// An INI file of 1 and 10 MB (sections of printers with many keys): parsing it and
// looking up every value once, as a settings import does. The lookups take constant
// time each, so the whole grows with the file.
#include "platform/IniFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

void BM_IniReadEveryValue(benchmark::State& state)
{
    const qint64 target = qint64(state.range(0)) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.ini"));
    std::ofstream out(path.toStdString(), std::ios::binary);
    qint64 written = 0;
    int sections = 0, keys = 0;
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
    out.close();
    for (auto _ : state) {
        TIniFile ini(path);
        qint64 total = 0;
        // Names in another case than written: the lookup ignores case.
        for (int s = 0; s < sections; ++s)
            for (int k = 0; k < 50; ++k)
                total += ini.ReadString(QStringLiteral("PRINTER%1").arg(s), QStringLiteral("key%1").arg(k), QString()).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["values"] = keys;
}

}  // namespace

BENCHMARK(BM_IniReadEveryValue)->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);
