// Writing and reading the element tree of a label with 1,001 objects, as the label
// document does it: typed setters in the writers' order, then saving to UTF-16 bytes;
// parsing the bytes, then reading every attribute by name.
#include "SampleLabel.h"

#include "core/XmlAttribute.h"
#include "labelfile/LabelFile.h"

#include <benchmark/benchmark.h>

namespace {

// The sample label's seven objects (one of each kind) 143 times: 1,001 objects.
constexpr int kObjectRounds = 143;

QByteArray SavedLabel()
{
    QByteArray bytes;
    SaveLabelFile(BuildSampleLabel(kObjectRounds), bytes);
    return bytes;
}

// Reads every attribute of every element by name, as the element readers do.
int ReadAll(const pugi::xml_node& root)
{
    int read = 0;
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            benchmark::DoNotOptimize(ReadXmlAttribute(n, QString::fromUtf8(a.name())));
            ++read;
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            pending.push_back(c);
    }
    return read;
}

void BM_BuildTree(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSampleLabel(kObjectRounds));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_SaveToBytes(benchmark::State& state)
{
    const IXMLDocument doc = BuildSampleLabel(kObjectRounds);
    QByteArray bytes;
    for (auto _ : state) {
        SaveLabelFile(doc, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);

void BM_WriteLabel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SavedLabel());
}
BENCHMARK(BM_WriteLabel)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytes(benchmark::State& state)
{
    const QByteArray bytes = SavedLabel();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLabelFile(bytes));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMillisecond);

void BM_ReadLabel(benchmark::State& state)
{
    const QByteArray bytes = SavedLabel();
    int attributes = 0;
    for (auto _ : state) {
        const IXMLDocument doc = LoadLabelFile(bytes);
        attributes = ReadAll(doc->Dom().document_element());
    }
    state.counters["attributes"] = attributes;
}
BENCHMARK(BM_ReadLabel)->Unit(benchmark::kMillisecond);

void BM_ReadLabelTyped(benchmark::State& state)
{
    // Through the binding objects: every object's elements reached by the typed getters.
    const QByteArray bytes = SavedLabel();
    for (auto _ : state) {
        const IXMLDocument doc = LoadLabelFile(bytes);
        const IXMLobjectTypeList objects = GetLabelData(doc)->Get_object();
        for (pugi::xml_node n = doc->Dom().document_element().child("object"); n; n = n.next_sibling("object")) {
            const IXMLobjectType obj = doc->NodeFor(n)->As<TXMLobjectType>();
            benchmark::DoNotOptimize(obj->Get_type());
            benchmark::DoNotOptimize(obj->Get_graphbase()->Get_name());
        }
        benchmark::DoNotOptimize(objects->Count());
    }
}
BENCHMARK(BM_ReadLabelTyped)->Unit(benchmark::kMillisecond);

// The largest labels the program saves must load again: 64,127 objects (9,161 rounds)
// make a file of about 60 MB, above the old 32 MiB load limit.
void BM_LoadLargeLabel(benchmark::State& state)
{
    QByteArray bytes;
    SaveLabelFile(BuildSampleLabel(9161), bytes);
    for (auto _ : state) {
        QString error;
        const IXMLDocument doc = LoadLabelFile(bytes, &error);
        if (!doc)
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadLargeLabel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
