// The text group dialog on the 1,000 texts of the benchmark label of 5,000 objects:
// opening and closing it (every text compared with the first), and OK with a new font
// and height (one undo snapshot of the label, the stores and a refit of every text).

#include "bench/document/BenchLabel.h"

#include "gui/objects/TextgruppeDialog.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/SpinFields.h"
#include "model/GraphText.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TTextgruppeBench {
    bench::TBenchServices services;
    bench::TBenchLabel label{5000};
    std::vector<TGraphAtom*> texts;

    TTextgruppeBench()
    {
        for (int i = 0; i < label.doc.GetObjectCount(); ++i)
            if (label.doc.GetObject(i)->GetType() == TGraphAtomType::eText)
                texts.push_back(label.doc.GetObject(i));
    }
};

TTextgruppeBench& Bench()
{
    static TTextgruppeBench bench;
    return bench;
}

}  // namespace

// Construct (font list, comparison of every text), show, one event round, close.
static void BM_TextgruppeDialogOpenAndClose(benchmark::State& state)
{
    std::vector<TGraphAtom*>& texts = Bench().texts;
    for (auto _ : state) {
        TfrmTextgruppe form(nullptr, &texts);
        form.show();
        QApplication::processEvents();
        form.reject();
    }
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_TextgruppeDialogOpenAndClose)->Unit(benchmark::kMillisecond);

// OK after another font and height were set; the two fonts and heights take turns so
// that every OK changes every text. Only the OK is timed.
static void BM_TextgruppeDialogOk(benchmark::State& state)
{
    std::vector<TGraphAtom*>& texts = Bench().texts;
    const QString fonts[2] = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const double heights[2] = {4.0, 3.0};
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TfrmTextgruppe form(nullptr, &texts);
        const int font = form.cboSchriftart->findText(fonts[next]);
        if (font < 0) {
            state.SkipWithError("font not in the list");
            return;
        }
        form.cboSchriftart->setCurrentIndex(font);
        form.edtSchriftgroesse->setValue(heights[next]);
        next = 1 - next;
        state.ResumeTiming();
        form.cmdOkClick();
    }
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_TextgruppeDialogOk)->Unit(benchmark::kMillisecond);
