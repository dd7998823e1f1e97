// The shared print controls: a group of them built and shown as the print dialogs
// build theirs, and the direction preview redrawn on a click.

#include "gui/widgets/PrintControls.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <benchmark/benchmark.h>

// Track bar with both pictures, three speed lists with their notes, the preview:
// construct, show, one event round, close.
static void BM_PrintControlsBuildAndShow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget form;
        auto* grid = new QGridLayout(&form);
        auto* trackBar = new QSlider(&form);
        SetupDarknessTrackBar(trackBar);
        grid->addWidget(CreateDarknessPicture(false, trackBar, &form), 0, 0);
        grid->addWidget(trackBar, 0, 1);
        grid->addWidget(CreateDarknessPicture(true, trackBar, &form), 0, 2);
        int row = 1;
        for (TSpeedList list : {TSpeedList::Print, TSpeedList::Slew, TSpeedList::Backfeed}) {
            auto* box = new QComboBox(&form);
            FillSpeedComboBox(box, list);
            grid->addWidget(box, row, 1);
            grid->addWidget(new QLabel(SpeedDefaultNote(), &form), row++, 2);
        }
        auto* preview = new QLabel(&form);
        ShowDirectionPreview(preview, 3, false);
        grid->addWidget(preview, row, 1);
        form.show();
        QApplication::processEvents();
        form.close();
    }
}
BENCHMARK(BM_PrintControlsBuildAndShow)->Unit(benchmark::kMillisecond);

// One click of a direction button or the mirror box: the preview takes the picture.
static void BM_DirectionPreviewSwitch(benchmark::State& state)
{
    QLabel preview;
    int orientation = 0;
    for (auto _ : state) {
        orientation = orientation % 4 + 1;
        ShowDirectionPreview(&preview, orientation, orientation % 2 == 0);
    }
}
BENCHMARK(BM_DirectionPreviewSwitch)->Unit(benchmark::kMicrosecond);
