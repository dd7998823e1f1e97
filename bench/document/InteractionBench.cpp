// Dragging must keep up with the mouse: one move step of a large selection (frames
// erased, tracking geometry moved, frames and snap marker drawn) within a frame, and a
// pointer move over a large label that keeps its current object far below that.
#include "BenchLabel.h"

#include "core/ZwEinstellungen.h"

#include <benchmark/benchmark.h>

namespace {

TPoint Centre(const TRect& r) { return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

void BM_MoveStepOfSelection(benchmark::State& state)
{
    bench::TBenchServices services;
    services.UseSettings()->SetRasterEin(true);
    bench::TBenchLabel label(int(state.range(0)));
    TEtikette& doc = label.doc;
    doc.RedrawAll();
    doc.KeyPress(1, 0, 0, 0, 0, kAreaLabel);  // Ctrl+A
    const TPoint c = Centre(doc.GetObject(1)->GetPixelRect(doc.GetZoomFactor()));
    doc.MouseMove(c.x, c.y, 0, 0, kAreaLabel);
    doc.MouseDown(mbLeft, c.x, c.y, 0, 0, kAreaLabel);
    doc.MouseMove(c.x + 5, c.y + 5, 0, 0, kAreaLabel);
    bool flip = false;
    for (auto _ : state) {
        const int d = flip ? 37 : 23;
        doc.MouseMove(c.x + d, c.y + d / 2, 0, 0, kAreaLabel);
        flip = !flip;
    }
    doc.MouseUp(mbLeft, c.x, c.y, 0, 0, kAreaLabel);
    state.counters["selected"] = double(state.range(0));
}
BENCHMARK(BM_MoveStepOfSelection)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_HoverKeepsCurrentObject(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchLabel label(int(state.range(0)));
    TEtikette& doc = label.doc;
    doc.RedrawAll();
    const TRect r = doc.GetObject(int(state.range(0)) / 2)->GetPixelRect(doc.GetZoomFactor());
    const TPoint c = Centre(r);
    doc.MouseMove(c.x, c.y, 0, 0, kAreaLabel);
    bool flip = false;
    for (auto _ : state) {
        doc.MouseMove(c.x + (flip ? 1 : 0), c.y, 0, 0, kAreaLabel);
        flip = !flip;
    }
    state.counters["objects"] = double(doc.GetObjectCount());
}
BENCHMARK(BM_HoverKeepsCurrentObject)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
