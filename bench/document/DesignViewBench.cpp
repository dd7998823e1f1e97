// The design view's costs that a user feels: a full repaint of the label area must fit
// in one frame (16 ms) for an ordinary label, and an undo step of a large label must
// stay far below that.
#include "BenchLabel.h"

#include "model/GraphBild.h"

#include <QImage>
#include <QTemporaryDir>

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

// A picture of 4000 x 3000 pixels, dithered, in a box of 6.98 x 9.30 mm: a repaint of
// the label area (the picture's dots kept), and a repaint after the box changed its
// size (the dots made anew from the whole picture, as a print job makes them).
void BM_PaintLargePicture(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchLabel label(0);
    QTemporaryDir dir;
    QImage ramp(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(ramp.scanLine(y));
        for (int x = 0; x < ramp.width(); ++x) {
            const int grey = x * 255 / (ramp.width() - 1);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    const QString path = dir.filePath(QStringLiteral("ramp.png"));
    if (!ramp.save(path)) {
        state.SkipWithError("the picture cannot be written");
        return;
    }
    TGraphBild* image = label.doc.AddImageObject();
    image->SetXPos(2);
    image->SetYPos(2);
    image->SetWidth(6.98);
    image->SetHeight(9.30);
    image->SetInvertieren(true, false);
    image->SetDither(true, false);
    image->SetFileName(path, true);
    if (!image->GetLoadedImage()) {
        state.SkipWithError("the picture does not load");
        return;
    }
    const bool resized = state.range(0) != 0;
    label.doc.RedrawAll();
    for (auto _ : state) {
        if (resized)
            image->SetWidth(image->GetWidth() < 7.0 ? 7.08 : 6.98);
        label.doc.RedrawAll();
        benchmark::DoNotOptimize(label.main.Image().constBits());
    }
}
BENCHMARK(BM_PaintLargePicture)->ArgName("resized")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
