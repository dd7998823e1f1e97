// The design view's costs that a user feels: a full repaint of the label area must fit
// in one frame (16 ms) for an ordinary label, and an undo step of a large label must
// stay far below that.
#include "BenchLabel.h"

#include <benchmark/benchmark.h>

namespace {

// Every bitmap marked and painted at zoom 1 into 1920 x 1200 pixels.
void BM_PaintAll(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchLabel label(int(state.range(0)));
    label.doc.RedrawAll();  // fonts and pictures are prepared before timing
    for (auto _ : state) {
        label.doc.RedrawAll();
        benchmark::DoNotOptimize(label.main.Image().constBits());
    }
    state.counters["objects"] = double(label.doc.GetObjectCount());
}
BENCHMARK(BM_PaintAll)->Arg(0)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

// A snapshot and its undo; the main window is hidden (as for an automation server), so
// the repaint of the undo is not part of it.
void BM_PushUndoAndUndo(benchmark::State& state)
{
    bench::TBenchServices services;
    services.shown = false;
    bench::TBenchLabel label(int(state.range(0)));
    for (auto _ : state) {
        label.doc.PushUndo();
        label.doc.Undo();
    }
    state.counters["objects"] = double(label.doc.GetObjectCount());
}
BENCHMARK(BM_PushUndoAndUndo)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
