// The main window's costs: one idle pass of each action update handler on a label of
// 1,000 selected objects, the label context menu opened (update and popup), and the
// window built, created and shown with its menus, tool bars, pictures and cursors.

#include "../document/BenchLabel.h"

#include "app/MainForm.h"
#include "gui/document/MDIChild.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The registry and the label live in a folder of their own, never the user's.
QTemporaryDir& BenchHome()
{
    static QTemporaryDir home;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        return true;
    }();
    (void)set;
    return home;
}

// A shown main window with one label window of 1,000 objects, all selected.
struct TBigLabelWindow {
    TBigLabelWindow()
    {
        const QString path = BenchHome().filePath(QStringLiteral("big.tv"));
        bench::WriteBenchLabelFile(1000, path);
        form = std::make_unique<TMainForm>();
        form->OpenLabelFile(path, false);
        TEtikette& doc = form->GetActiveLabelWindow()->GetEtikette();
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            doc.Select(doc.GetObject(i));
        QApplication::processEvents();
    }
    std::unique_ptr<TMainForm> form;
};

TBigLabelWindow& Big()
{
    static TBigLabelWindow window;
    return window;
}

void BM_ActionListStdUpdate(benchmark::State& state)
{
    TMainForm& form = *Big().form;
    for (auto _ : state)
        form.ActionListStdUpdate();
}
BENCHMARK(BM_ActionListStdUpdate)->Unit(benchmark::kMicrosecond);

void BM_ActionListDesignToolsUpdate(benchmark::State& state)
{
    TMainForm& form = *Big().form;
    for (auto _ : state)
        form.ActionListDesignToolsUpdate();
}
BENCHMARK(BM_ActionListDesignToolsUpdate)->Unit(benchmark::kMicrosecond);

void BM_ActionListPopupMenuUpdate(benchmark::State& state)
{
    TMainForm& form = *Big().form;
    for (auto _ : state)
        form.ActionListPopupMenuUpdate();
}
BENCHMARK(BM_ActionListPopupMenuUpdate)->Unit(benchmark::kMicrosecond);

// The three handlers as one idle pass runs them.
void BM_IdlePass(benchmark::State& state)
{
    TMainForm& form = *Big().form;
    for (auto _ : state) {
        form.ActionListStdUpdate();
        form.ActionListDesignToolsUpdate();
        form.ActionListPopupMenuUpdate();
    }
}
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);

void BM_OpenLabelContextMenu(benchmark::State& state)
{
    TMainForm& form = *Big().form;
    for (auto _ : state) {
        form.PopupLabelMenu();
        QApplication::processEvents();
        state.PauseTiming();
        form.GetPopupMenu()->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLabelContextMenu)->Unit(benchmark::kMillisecond);

void BM_MainWindowBuiltAndShown(benchmark::State& state)
{
    BenchHome();
    for (auto _ : state) {
        auto form = std::make_unique<TMainForm>();
        form->FormCreate();
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowBuiltAndShown)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
