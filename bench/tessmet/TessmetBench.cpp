// Width of a 40-character label text through the exported function.
#include <benchmark/benchmark.h>

#include <cstring>

#include "tessmet/Tessmet.h"

namespace {

const char kText[] = "Charge 2024-117 / Artikel 4711 Stk. 250x"; // 40 bytes
static_assert(sizeof kText - 1 == 40);

void BM_CalcTextLength(benchmark::State& state)
{
    const auto font = static_cast<TZebraFontType>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    for (auto _ : state) {
        int width = FontSize_CalcTextLength(kText, font, size);
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * 40);
}

// Font 0 and Triumvirate at sizes inside the tables, and one above 255 (scaled).
BENCHMARK(BM_CalcTextLength)->Args({0, 30})->Args({0, 100})->Args({9, 100})->Args({17, 100})->Args({0, 400});

} // namespace

BENCHMARK_MAIN();
