// Reading a stored print list ("printlist") from a label file of 1 and 10 MB, in two
// shapes: a few rows of many entries (the usual list) and one new row per entry (the
// shape that made the table quadratic). Time and the table's values grow with the text.
#include "data/Startwert.h"
#include "labelfile/LabelFile.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A label file whose print list fills about megabytes MB.
QString PrintListFile(int megabytes, bool rowPerEntry)
{
    const qsizetype target = qsizetype(megabytes) << 20;
    QString text = QStringLiteral("<labeldata><printlist>");
    text.reserve(target + 1024);
    for (int i = 0; text.size() < target; ++i) {
        const QString field = rowPerEntry ? QStringLiteral("F%1").arg(i) : QStringLiteral("Article");
        text += QStringLiteral(R"(<printlistitem itemstoprint="%1"><printlistitemfielddata fieldname="%2" value="v%1"/>)"
                               R"(<printlistitemfielddata fieldname="Batch" value="B%1"/></printlistitem>)")
                    .arg(i % 7 + 1)
                    .arg(field);
    }
    text += QStringLiteral("</printlist></labeldata>");
    return text;
}

void BM_PrintListLoad(benchmark::State& state)
{
    const bool rowPerEntry = state.range(1) != 0;
    const QString text = PrintListFile(int(state.range(0)), rowPerEntry);
    QString error;
    const IXMLDocument doc = LoadLabelXmlText(text, &error);
    if (!doc) {
        state.SkipWithError("label file does not load");
        return;
    }
    pugi::xml_node node = doc->Dom().document_element().first_child();
    const IXMLNode printlist = doc->NodeFor(node);
    int rows = 0, entries = 0;
    for (auto _ : state) {
        TStartwert table;
        table.LoadFromXml(printlist, QStringLiteral("1.8"));
        table.GetDimensions(rows, entries);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["entries"] = entries;
    state.SetLabel(rowPerEntry ? "a row per entry" : "two rows");
}

}  // namespace

BENCHMARK(BM_PrintListLoad)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->ArgNames({"MB", "rowPerEntry"})
    ->Unit(benchmark::kMillisecond);
