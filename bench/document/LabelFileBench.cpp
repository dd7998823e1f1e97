// Opening and saving a label as the program does (the document's loader with its
// after-steps, the document's writer with the safe save), for a label of 1,000 objects
// in a document without window. Each should take at most 100 ms. The save runs with
// the unnamed temporary file (argument 1, the program's way) and the named one (0)
// side by side; the unnamed one must not be slower.
#include "BenchLabel.h"
#include "platform/FileUtil.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// A document that has loaded the benchmark label from path.
void LoadBenchLabel(TEtikette& doc, int objects, const QString& path)
{
    bench::WriteBenchLabelFile(objects, path);
    std::uint8_t result = 0;
    if (!doc.LoadFromFile(path, result))
        throw std::runtime_error("benchmark label did not load");
}

void BM_LoadFromFile(benchmark::State& state)
{
    bench::TBenchServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.tv"));
    TEtikette doc;
    LoadBenchLabel(doc, int(state.range(0)), path);
    for (auto _ : state) {
        std::uint8_t result = 0;
        if (!doc.LoadFromFile(path, result))
            throw std::runtime_error("benchmark label did not load");
    }
    state.counters["objects"] = double(doc.GetObjectCount());
}
BENCHMARK(BM_LoadFromFile)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveToFile(benchmark::State& state)
{
    bench::TBenchServices services;
    tvfile::UseUnnamedTempFiles(state.range(1) != 0);
    QTemporaryDir dir;
    TEtikette doc;
    LoadBenchLabel(doc, int(state.range(0)), dir.filePath(QStringLiteral("source.tv")));
    const QString path = dir.filePath(QStringLiteral("save.tv"));
    for (auto _ : state) {
        if (!doc.SaveToFile(path))
            throw std::runtime_error("benchmark label was not saved");
    }
    state.counters["objects"] = double(doc.GetObjectCount());
    tvfile::UseUnnamedTempFiles(true);
}
BENCHMARK(BM_SaveToFile)->ArgNames({"objects", "unnamed"})->Args({1000, 1})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
