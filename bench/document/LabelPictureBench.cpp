// Pictures of a whole label: the report picture of the 1,000-object benchmark label
// into the preview size (at most 15 ms), and the file dialogs' preview of a label file
// (read, text conversion, load, draw): the benchmark label at most 60 ms, the example
// label at most 5 ms.
#include "BenchLabel.h"

#include "document/LabelPreview.h"
#include "platform/PictureFormats.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

void BM_DrawToBitmap(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchLabel label(int(state.range(0)));
    TBitmap target(TLabelPreview::kWidth, TLabelPreview::kHeight);
    for (auto _ : state)
        label.doc.DrawToBitmap(target);
    state.counters["objects"] = double(label.doc.GetObjectCount());
}
BENCHMARK(BM_DrawToBitmap)->Arg(1000)->Unit(benchmark::kMillisecond);

void PreviewOf(benchmark::State& state, const QString& path)
{
    RegisterLabelPreviewFormat();
    for (auto _ : state) {
        const QImage picture = LoadRegisteredPicture(path);
        if (picture.isNull())
            throw std::runtime_error("label gave no preview");
        benchmark::DoNotOptimize(picture.constBits());
    }
    UnregisterLabelPreviewFormat();
}

void BM_LabelPreviewOfFile(benchmark::State& state)
{
    bench::TBenchServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.tv"));
    {
        // Saved by the document, as a user's label file is: UTF-16 with its mark.
        bench::TBenchLabel label(int(state.range(0)));
        if (!label.doc.SaveToFile(path))
            throw std::runtime_error("benchmark label not saved");
    }
    PreviewOf(state, path);
    state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_LabelPreviewOfFile)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LabelPreviewOfExample(benchmark::State& state)
{
    bench::TBenchServices services;
    PreviewOf(state, QStringLiteral(TV_SOURCE_DIR "/data/examples/example.tv"));
}
BENCHMARK(BM_LabelPreviewOfExample)->Unit(benchmark::kMillisecond);

}  // namespace
