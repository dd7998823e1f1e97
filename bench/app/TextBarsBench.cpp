// The font bar, the data entry box and the properties bar on a label of 1,000 objects
// in a 1920 x 1200 view at zoom 1, the configuration file with 50 printers and 20
// network ports, and the memory an import of a 16 MiB file takes.

#include "../document/BenchLabel.h"

#include "app/ConfigFiles.h"
#include "app/DataEntryBox.h"
#include "app/FontBar.h"
#include "app/PropertiesBar.h"
#include "core/ZwEinstellungen.h"
#include "document/Interaction.h"
#include "gui/widgets/FontComboBox.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPort.h"
#include "printing/ports/NetPorts.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// What the main window would answer, routed to bars of this benchmark.
class TBarServices : public bench::TBenchServices {
public:
    TFontBar* font = nullptr;
    TDataEntryBar* entry = nullptr;
    TPropertiesBar* properties = nullptr;

    void SetFontName(const QString& name) override { font->SetFontName(name); }
    void SetFontSize(double mm) override { font->SetFontSize(mm); }
    void SetFontStyle(int style) override { font->SetFontStyle(style); }
    void SetTextAlignment(int alignment) override { font->SetTextAlignment(alignment); }
    void SetTextOrientation(int orientation) override { font->SetTextOrientation(orientation); }
    void SetDataText(const QString& text, bool editable) override { entry->SetDataText(text, editable); }
    void SetDataFieldType(int kind) override { entry->SetDataFieldType(kind); }
    void SetDataCharacterSet(int set) override { entry->SetDataCharacterSet(set); }
    void RequestDataEntryFocus() override { entry->RequestDataEntryFocus(); }
    void ShowPropertyInfo(const QString& c1, const QString& c2, const QString& c3, const QString& c4,
                          const QString& v1, const QString& v2, const QString& v3, const QString& v4) override
    {
        properties->ShowPropertyInfo({c1, c2, c3, c4}, {v1, v2, v3, v4});
    }
    void ClearPropertyInfo() override { properties->ClearPropertyInfo(); }
};

struct TBarsBench {
    TBarsBench() : label(1000)
    {
        services.UseSettings();
        SetServices(&services);
        auto document = [this]() { return &label.doc; };
        font = new TFontBar(&window, document);
        font->FillFonts(ScreenFonts());
        entry = new TDataEntryBar(&window, document);
        properties = new TPropertiesBar(&window);
        services.font = font;
        services.entry = entry;
        services.properties = properties;
        for (int i = 0; i < label.doc.GetObjectCount(); ++i)
            if (auto* text = dynamic_cast<TGraphText*>(label.doc.GetObject(i)))
                texts.push_back(text);
    }
    ~TBarsBench() { SetServices(nullptr); }

    TBarServices services;
    bench::TBenchLabel label;
    QMainWindow window;
    TFontBar* font = nullptr;
    TDataEntryBar* entry = nullptr;
    TPropertiesBar* properties = nullptr;
    std::vector<TGraphText*> texts;
};

// Made once and never destroyed: its widgets would outlive the application otherwise.
TBarsBench& Bars()
{
    static TBarsBench* bars = new TBarsBench;
    return *bars;
}

}  // namespace

// A selection change: the bars follow the object and the properties bar is drawn.
static void BM_SelectionChangeSyncsTheBars(benchmark::State& state)
{
    TBarsBench& bars = Bars();
    std::size_t i = 0;
    for (auto _ : state) {
        TGraphText* text = bars.texts[i++ % bars.texts.size()];
        bars.label.doc.SyncToolbarFromObject(text);
        bars.label.doc.ShowObjectInfo(text, false);
    }
}
BENCHMARK(BM_SelectionChangeSyncsTheBars)->Unit(benchmark::kMicrosecond);

// One key typed into the box while a text is edited: the change, the object's new
// data and refit, and the repaint of the part of the label area the text covered and
// covers. Typing and erasing alternate.
static void BM_KeyTypedIntoTheDataBox(benchmark::State& state)
{
    TBarsBench& bars = Bars();
    TEtikette& doc = bars.label.doc;
    TGraphText* text = bars.texts.front();
    doc.DeselectAll();
    doc.Select(text);
    const TRect r = doc.GetSelectionPixelRect();
    doc.DeselectAll();
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    for (int click = 0; click < 2; ++click) {
        doc.MouseMove(x, y, 0, 0, kAreaLabel);
        doc.MouseDown(mbLeft, x, y, 0, 0, kAreaLabel);
        doc.MouseUp(mbLeft, x, y, 0, 0, kAreaLabel);
    }
    if (!doc.IsEditingText()) {
        state.SkipWithError("the text is not edited");
        return;
    }
    bars.entry->UpdateEnabled(true);
    doc.Paint(false);
    bool type = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("a") : QString());
        QApplication::sendEvent(bars.entry->edtData, &press);
        doc.Paint(false);
        type = !type;
    }
    doc.EndEdit();
}
BENCHMARK(BM_KeyTypedIntoTheDataBox)->Unit(benchmark::kMillisecond);

// The box's own share of a key: the same keys without a document behind the box.
static void BM_KeyTypedIntoTheBoxAlone(benchmark::State& state)
{
    QMainWindow window;
    TDataEntryBar entry(&window, []() -> TEtikette* { return nullptr; });
    entry.SetDataText(QStringLiteral("Some text of a label"), true);
    entry.UpdateEnabled(true);
    bool type = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("a") : QString());
        QApplication::sendEvent(entry.edtData, &press);
        type = !type;
    }
}
BENCHMARK(BM_KeyTypedIntoTheBoxAlone)->Unit(benchmark::kMicrosecond);

// The font box switched to printer font A (its ten sizes) and back to a screen font
// (the designed sizes): two switches an iteration.
static void BM_FontBoxSwitchesToABitmapFont(benchmark::State& state)
{
    TBarsBench& bars = Bars();
    QComboBox* box = bars.font->cbSchriftart;
    const int bitmap = box->findText(ZebraFontTypeToName(zfFontA));
    int screen = -1;
    for (int i = 0; i < box->count() && screen < 0; ++i)
        if (!IsZebraFontName(box->itemText(i)))
            screen = i;
    for (auto _ : state) {
        box->setCurrentIndex(bitmap);
        box->setCurrentIndex(screen);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_FontBoxSwitchesToABitmapFont)->Unit(benchmark::kMicrosecond);

// Filling a new font box, as the main window does once at start.
static void BM_FillFontComboBox(benchmark::State& state)
{
    ScreenFonts()->Fonts();  // the font database is loaded once per run
    for (auto _ : state) {
        TFontComboBox box(16);
        FillFontComboBox(&box, ScreenFonts());
        benchmark::DoNotOptimize(box.count());
    }
}
BENCHMARK(BM_FillFontComboBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFontComboBox)->Name("BM_FillFontComboBox/first")->Iterations(1)->Unit(benchmark::kMillisecond);

// The first fill of a fresh process, font system unread: each iteration starts
// bench_font_fill_first, which times its one fill; the time reported is the fill's
// (manual time), its thread CPU time a counter. The median of the repetitions is the
// figure.
static void BM_FillFontComboBoxCold(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral(TV_FONT_FILL_FIRST_PATH), {});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("bench_font_fill_first failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() < 2) {
            state.SkipWithError("bench_font_fill_first printed no figures");
            return;
        }
        state.SetIterationTime(figures[0].toDouble());
        cpu += figures[1].toDouble();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillFontComboBoxCold)
    ->Name("BM_FillFontComboBox/cold")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

namespace {

struct TConfigBench {
    TConfigBench()
    {
        settings = services.UseSettings();
        SetServices(&services);
        printers.Clear();
        for (int i = 1; i <= 50; ++i) {
            auto* printer = new TZwPrinter();
            printer->SetName(QStringLiteral("Printer %1").arg(i));
            printer->SetModel(QStringLiteral("LM-204 Desktop"));
            printer->SetPort(QStringLiteral("LPT1"));
            printer->SetDpi(203);
            printer->SetWidth(104);
            printers.Add(printer);
        }
        ports.Clear();
        for (int i = 1; i <= 20; ++i)
            ports.Add(new TNetPort(QString::asprintf("NET%03d", i), QString(),
                                   QStringLiteral("10.0.0.%1,,,TRUE").arg(i)));
        path = dir.filePath(QStringLiteral("config.ini"));
    }
    ~TConfigBench() { SetServices(nullptr); }

    bench::TBenchServices services;
    TZwEinstellungen* settings = nullptr;
    TZwPrinters printers;
    TNetPorts ports;
    QTemporaryDir dir;
    QString path;
};

}  // namespace

static void BM_ConfigurationExport(benchmark::State& state)
{
    TConfigBench config;
    for (auto _ : state) {
        QFile::remove(config.path);
        if (!ExportConfiguration(config.path, *config.settings, config.printers, config.ports))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ConfigurationExport)->Unit(benchmark::kMillisecond);

static void BM_ConfigurationImport(benchmark::State& state)
{
    TConfigBench config;
    ExportConfiguration(config.path, *config.settings, config.printers, config.ports);
    for (auto _ : state) {
        if (ImportConfiguration(config.path, *config.settings, config.printers, config.ports) !=
            TConfigImport::Imported)
            state.SkipWithError("import failed");
    }
    if (config.printers.GetCount() != 50 || config.ports.GetCount() != 20)
        state.SkipWithError("the import lost entries");
}
BENCHMARK(BM_ConfigurationImport)->Unit(benchmark::kMillisecond);

namespace {

// A file of 16 MiB: the port list's own section and 302,984 small port sections (a
// name and a parameter each, padded so that the file has that size), of which the
// import keeps the first 1,000.
QString LargeConfigFile(const QTemporaryDir& dir)
{
    constexpr qint64 kBytes = qint64(16) << 20;
    constexpr int kSections = 302984;
    const QByteArray head = "[Netport]\nAnzahl=" + QByteArray::number(kSections) + "\n";
    auto section = [](int i, int padding) {
        return "[Netport" + QByteArray::number(i) + "]\nName=NET" + QByteArray::number(i) + "\nParameter=10.0.0.1,,," +
               QByteArray(padding, 'x') + "\n";
    };
    qint64 bare = head.size();
    for (int i = 1; i <= kSections; ++i)
        bare += section(i, 0).size();
    const qint64 padding = (kBytes - bare) / kSections;
    qint64 extra = (kBytes - bare) % kSections;
    QByteArray text = head;
    text.reserve(kBytes);
    for (int i = 1; i <= kSections; ++i)
        text += section(i, int(padding + (extra-- > 0 ? 1 : 0)));
    const QString path = dir.filePath(QStringLiteral("large.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

}  // namespace

// The import of that file: how far it raises the resident memory of a fresh process
// (bench_config_import_peak), as a figure and as a multiple of the file's size. The
// time is the child's whole run.
static void BM_ConfigurationImportPeak(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = LargeConfigFile(dir);
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    long long growth = 0;
    QList<QByteArray> figures;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(TV_CONFIG_IMPORT_PEAK_PATH), {path});
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("bench_config_import_peak failed");
            return;
        }
        figures = child.readAllStandardOutput().trimmed().split(' ');
        growth = figures.value(0).toLongLong();
    }
    const double fileBytes = double(QFileInfo(path).size());
    state.counters["peak_growth_MiB"] = double(growth) / (1 << 20);
    state.counters["times_file_size"] = double(growth) / fileBytes;
    state.counters["ports_kept"] = figures.value(2).toDouble();
    state.counters["ports_left_out"] = figures.value(4).toDouble();
}
BENCHMARK(BM_ConfigurationImportPeak)->Iterations(1)->Unit(benchmark::kMillisecond);
