// Writing and reading the element tree of a label with 1,000 objects, as the label
// document does it: typed setters in the writers' order, then saving to UTF-16 bytes;
// parsing the bytes, then reading every attribute by name.
#include "labelfile/LabelFile.h"
#include "model/ProgramHelpers.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 1000;

void FillGraphbase(const IXMLgraphbaseType& gb, int i)
{
    gb->Set_xposmm("12.500");
    gb->Set_yposmm("7.250");
    gb->Set_xsizemm("30.000");
    gb->Set_ysizemm("5.000");
    gb->Set_name(QStringLiteral("Objekt %1").arg(i));
    gb->Set_printable("TRUE");
    gb->Set_blackcovering("FALSE");
    gb->Set_locked("FALSE");
    gb->Set_id(QStringLiteral("{6F9619FF-8B86-D011-B42D-%1}").arg(i, 12, 10, QLatin1Char('0')));
}

void FillDatafield(const IXMLdatafieldType& df, int i)
{
    df->Set_datafieldtyp("0");
    df->Set_charactersettyp("0");
    df->Set_data(QStringLiteral("Artikel %1\\0aCharge 4711").arg(i));
    df->Set_mask("");
    df->Set_table("");
    df->Set_field("");
    df->Set_serialnumberstart("");
    df->Set_serialnumberinc("1");
    df->Set_sequence("0");
    df->Set_translate("FALSE");
    df->Set_linespacing("100");
    df->Set_supressnull("FALSE");
    df->Set_checkminlen("FALSE");
    df->Set_minlen("");
    df->Set_checkmaxlen("FALSE");
    df->Set_maxlen("");
    df->Set_checkchar("FALSE");
    df->Set_validchars("");
    df->Set_checknumeric("FALSE");
    df->Set_nummin("");
    df->Set_nummax("");
    df->Set_fillleading("FALSE");
    df->Set_leadingfillchar("");
    df->Set_leadingfilllen("");
}

void AddObject(const IXMLlabeldataType& root, int i)
{
    static const char* const kTypes[] = {"text", "barcode", "box", "line", "circle", "graphic"};
    const char* type = kTypes[i % 6];
    const IXMLobjectType obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type(type);
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), i);
    switch (i % 6) {
    case 0: {
        const IXMLgraphtextType t = obj->AddChildAs<TXMLgraphtextType>("graphtext");
        t->Set_font("$ZebraFont0");
        t->Set_fontsize("3.000");
        t->Set_fontsizex("3.000");
        t->Set_fixedxy("TRUE");
        t->Set_align("0");
        t->Set_orientation("1");
        t->Set_bold("FALSE");
        t->Set_italic("FALSE");
        FillDatafield(t->AddChildAs<TXMLdatafieldType>("datafield"), i);
        break;
    }
    case 1: {
        const IXMLgraphbarcodeType bc = obj->AddChildAs<TXMLgraphbarcodeType>("graphbarcode");
        const IXMLgraphbarcodebaseType b = bc->AddChildAs<TXMLgraphbarcodebaseType>("graphbarcodebase");
        b->Set_type("Code 128");
        b->Set_printratio("3.000");
        b->Set_modulewidth("2");
        b->Set_orientation("1");
        b->Set_checkdigit("FALSE");
        b->Set_checkdigitchar("");
        b->Set_interpretationline("1");
        b->Set_startchar("");
        b->Set_stopchar("");
        b->Set_addinfo1("");
        b->Set_addinfo2("");
        FillDatafield(bc->AddChildAs<TXMLdatafieldType>("datafield"), i);
        break;
    }
    case 2: {
        const IXMLgraphboxType b = obj->AddChildAs<TXMLgraphboxType>("graphbox");
        b->Set_solidfilled("FALSE");
        b->Set_linewidthmm("0.300");
        b->Set_roundedcorner("FALSE");
        b->Set_cornerradiusmm("0.000");
        break;
    }
    case 3: {
        const IXMLgraphlineType l = obj->AddChildAs<TXMLgraphlineType>("graphline");
        l->Set_linewidthmm("0.300");
        l->Set_vectorbeginxposmm("12.500");
        l->Set_vectorbeginyposmm("7.250");
        l->Set_vectorendxposmm("42.500");
        l->Set_vectorendyposmm("12.250");
        break;
    }
    case 4: {
        const IXMLgraphcircleType c = obj->AddChildAs<TXMLgraphcircleType>("graphcircle");
        c->Set_solidfilled("FALSE");
        c->Set_linewidthmm("0.300");
        c->Set_fixedrelation("TRUE");
        break;
    }
    default: {
        const IXMLgraphimageType g = obj->AddChildAs<TXMLgraphimageType>("graphimage");
        g->Set_filename("bilder/logo.png");
        g->Set_fixedrelation("TRUE");
        g->Set_stutzen("FALSE");
        g->Set_drehen("0.000");
        g->Set_spiegelnhorizontal("FALSE");
        g->Set_spiegelnvertikal("FALSE");
        g->Set_invertieren("FALSE");
        g->Set_dither("FALSE");
        g->Set_quantisieren("FALSE");
        break;
    }
    }
}

IXMLDocument BuildLabel()
{
    const IXMLDocument doc = NewXMLDocument("1.0");
    doc->SetEncoding("UTF-16");
    const IXMLlabeldataType root = GetLabelData(doc);
    const IXMLlabelType label = root->AddChildAs<TXMLlabelType>("label");
    for (const char* name : {"width", "height", "left", "space", "labeltop", "labelunit", "defaultdpi", "printtype",
                             "printmode", "labelmaterial", "darknes", "printspeed", "slewspeed", "backfeedspeed",
                             "multilabels", "emptylabels", "numcopies", "xoffset", "orientation", "horizmirror",
                             "cutterpause", "cuttercount", "showborder", "borderwidthmm", "borderradiusmm",
                             "showtextborder", "folie", "laminat", "farbband", "stanze", "bemerkung", "standarddrucker",
                             "labelspecinfo1", "labelspecinfo1data", "labelspecinfo2", "labelspecinfo2data",
                             "labelspecinfo3", "labelspecinfo3data", "labelspecinfo4", "labelspecinfo4data",
                             "labelspecinfo5", "labelspecinfo5data", "numlabels_field", "copylabels_field",
                             "blanklabels_field"})
        label->SetAttribute(QString::fromLatin1(name), QStringLiteral("1.000"));
    for (int i = 0; i < kObjects; ++i)
        AddObject(root, i);
    const IXMLdatabaseType db = root->AddChildAs<TXMLdatabaseType>("database");
    db->Set_dsn("");
    db->Set_username("");
    db->Set_password("");
    const IXMLsystemType system = root->AddChildAs<TXMLsystemType>("system");
    system->Set_version("1.8");
    system->Set_zoomfactor("1.000");
    return doc;
}

QByteArray SavedLabel()
{
    QByteArray bytes;
    SaveLabelFile(BuildLabel(), bytes);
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
        benchmark::DoNotOptimize(BuildLabel());
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_SaveToBytes(benchmark::State& state)
{
    const IXMLDocument doc = BuildLabel();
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

}  // namespace

BENCHMARK_MAIN();
