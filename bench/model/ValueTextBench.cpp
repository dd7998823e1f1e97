// Value texts are the inner loop of saving and loading labels: every attribute
// passes through them. Each iteration handles one million values.
#include "core/ValueText.h"


#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kValues = 1000000;

// The generator has a fixed seed, so with the same standard library each call and each run gets
// the same values, and timings can be compared.
std::vector<double> Doubles()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> dist(-300.0, 300.0);
    std::vector<double> v(kValues);
    for (double& d : v)
        d = dist(rng);
    return v;
}

// With escapes on, each fourth text (i = 0, 4, 8 and so on) holds a tab and a backslash, the
// others none. That makes 250,000 of the million texts.
std::vector<QString> Texts(bool withEscapes)
{
    std::vector<QString> v(kValues);
    for (int i = 0; i < kValues; ++i)
        v[i] = withEscapes && i % 4 == 0 ? QStringLiteral("Feld\t%1\\Wert").arg(i) : QStringLiteral("Objekt %1").arg(i);
    return v;
}

void BM_DoubleToText(benchmark::State& state)
{
    const std::vector<double> values = Doubles();
    for (auto _ : state)
        for (double d : values)
            benchmark::DoNotOptimize(DoubleToText(d));
    // Counts single values, not passes over the vector, so the reported rate is values per second.
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_TextToDouble(benchmark::State& state)
{
    // The texts are made before the timed loop, so only the parsing is measured, on the very form
    // that DoubleToText writes.
    std::vector<QString> texts;
    for (double d : Doubles())
        texts.push_back(DoubleToText(d));
    for (auto _ : state)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(TextToDouble(t));
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_EscapeText(benchmark::State& state)
{
    const std::vector<QString> texts = Texts(true);
    for (auto _ : state)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(EscapeText(t));
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_UnescapeText(benchmark::State& state)
{
    // The input is escaped here, outside the timing. One text in four held characters to escape;
    // the rest were plain.
    std::vector<QString> texts;
    for (const QString& t : Texts(true))
        texts.push_back(EscapeText(t));
    for (auto _ : state)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(UnescapeText(t));
    state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_DoubleToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscapeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnescapeText)->Unit(benchmark::kMillisecond);
