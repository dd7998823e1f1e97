// Recalculating the formulas of a label whose formulas read each other densely: every
// formula reads the two before it, so a walk of the reference chains without memory
// would take about 2^n steps, and a name lookup by list walk per reference n^2.
#include "BenchLabel.h"

#include "model/GraphText.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

void BM_CalcFormulasOfReadingChains(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchWindow window(800, 600);
    TEtikette doc;
    doc.SetOwnerWindow(&window);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        TGraphText* text = doc.AddTextObject();
        text->SetName(QStringLiteral("F%1").arg(i));
        text->StoreFontName(QStringLiteral("$ZebraFont0$"));
        text->StoreFontSize(3.0);
        text->StoreFontSizeX(3.0);
        text->SetDataFieldTyp(dftFormel);
        const QString formula = i < 2 ? QStringLiteral("\"f%1\"").arg(i)
                                      : QStringLiteral("LEFT(CONCAT(FIELD(\"F%1\"), FIELD(\"F%2\")), 6)")
                                            .arg(i - 1)
                                            .arg(i - 2);
        text->TDataField::SetData(formula);
        text->ParseNode().SetFormula(formula);
    }
    QString error;
    for (auto _ : state) {
        if (!doc.CalcFormulas(error))
            throw std::runtime_error(error.toStdString());
    }
    state.counters["formulas"] = double(count);
}
BENCHMARK(BM_CalcFormulasOfReadingChains)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
