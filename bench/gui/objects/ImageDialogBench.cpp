// The image dialog on a colour picture of 2,000 x 1,500 pixels (and 4,000 x 3,000):
// opening (form built, picture copied and transformed, preview shown; at most 150 ms
// for the smaller one), one transform change (rotation by 33 degrees with dithering)
// to the updated preview (at most 150 ms), and ten spin steps of the rotation
// delivered at once, which cost at most two transforms (counter "transforms"). The
// circle, line and box dialogs: opening (at most 20 ms).
#include "gui/objects/BildDialog.h"
#include "gui/objects/KreisDialog.h"
#include "gui/objects/LinieDialog.h"
#include "gui/objects/PicturePreview.h"
#include "gui/objects/RechteckDialog.h"
#include "gui/widgets/SpinFields.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// An image object showing a colour picture of width x height pixels, written once as
// PNG into a temporary folder.
TGraphBild* ImageOf(int width, int height)
{
    static QTemporaryDir folder;
    static std::map<int, std::unique_ptr<TGraphBild>> images;
    auto& image = images[width];
    if (image)
        return image.get();
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, (x + y) % 256, y * 255 / height);
    }
    const QString path = folder.filePath(QStringLiteral("picture%1.png").arg(width));
    if (!picture.save(path))
        throw std::runtime_error("picture not written");
    image = std::make_unique<TGraphBild>(nullptr);
    image->SetWidth(40);
    image->SetHeight(30);
    image->SetFileName(path, true);
    if (!image->GetLoadedImage())
        throw std::runtime_error("picture not loaded");
    return image.get();
}

void OpenImageDialog(benchmark::State& state, int width, int height)
{
    TGraphBild* image = ImageOf(width, height);
    for (auto _ : state) {
        TfrmBild form(image);
        form.show();
        QApplication::processEvents();
        form.close();
    }
}

// The rotation set to 33 degrees (34 every other round, so that each round turns the
// picture anew) with dithering on: made when idle and painted.
void TransformChange(benchmark::State& state, int width, int height)
{
    TfrmBild form(ImageOf(width, height));
    form.chkDither->setChecked(true);
    form.show();
    QApplication::processEvents();
    const int before = form.GetTransformCount();
    int round = 0;
    for (auto _ : state) {
        form.edtDrehen->setValue(33 + round++ % 2);
        QApplication::processEvents();
        form.imgPicture->repaint();
    }
    state.counters["transforms"] = double(form.GetTransformCount() - before) / std::max(round, 1);
    form.close();
}

}  // namespace

static void BM_ImageDialogOpen2000x1500(benchmark::State& state) { OpenImageDialog(state, 2000, 1500); }
BENCHMARK(BM_ImageDialogOpen2000x1500)->Unit(benchmark::kMillisecond);

static void BM_ImageDialogOpen4000x3000(benchmark::State& state) { OpenImageDialog(state, 4000, 3000); }
BENCHMARK(BM_ImageDialogOpen4000x3000)->Unit(benchmark::kMillisecond);

static void BM_ImageDialogTurn33Dither2000x1500(benchmark::State& state) { TransformChange(state, 2000, 1500); }
BENCHMARK(BM_ImageDialogTurn33Dither2000x1500)->Unit(benchmark::kMillisecond);

static void BM_ImageDialogTurn33Dither4000x3000(benchmark::State& state) { TransformChange(state, 4000, 3000); }
BENCHMARK(BM_ImageDialogTurn33Dither4000x3000)->Unit(benchmark::kMillisecond);

// Ten steps of the rotation's spin button arrive before the event loop is idle.
static void BM_ImageDialogTenRotationSteps2000x1500(benchmark::State& state)
{
    TfrmBild form(ImageOf(2000, 1500));
    form.chkDither->setChecked(true);
    form.show();
    QApplication::processEvents();
    const int before = form.GetTransformCount();
    int rounds = 0;
    for (auto _ : state) {
        for (int step = 0; step < 10; ++step)
            form.edtDrehen->stepBy(rounds % 2 == 0 ? 1 : -1);
        QApplication::processEvents();
        form.imgPicture->repaint();
        ++rounds;
    }
    state.counters["transforms"] = double(form.GetTransformCount() - before) / rounds;
    form.close();
}
BENCHMARK(BM_ImageDialogTenRotationSteps2000x1500)->Unit(benchmark::kMillisecond);

template <class Form, class Object>
static void OpenShapeDialog(benchmark::State& state)
{
    Object object(nullptr);
    object.SetWidth(20);
    object.SetHeight(10);
    for (auto _ : state) {
        Form form(&object);
        form.show();
        QApplication::processEvents();
        form.close();
    }
}
BENCHMARK(OpenShapeDialog<TfrmKreis, TGraphKreis>)->Name("BM_CircleDialogOpen")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenShapeDialog<TfrmLinie, TGraphLinie>)->Name("BM_LineDialogOpen")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenShapeDialog<TfrmRechteck, TGraphRechteck>)->Name("BM_BoxDialogOpen")->Unit(benchmark::kMillisecond);

// For comparison: the transform alone (rotation 33 degrees with dithering).
static void BM_TransformGraphicTurn33Dither2000x1500(benchmark::State& state)
{
    const TDibGraphic* source = ImageOf(2000, 1500)->GetLoadedImage();
    TDibGraphic target;
    int round = 0;
    for (auto _ : state)
        TBitmapHelper::TransformGraphic(source, &target, false, false, false, false, 33 + round++ % 2, true, false);
}
BENCHMARK(BM_TransformGraphicTurn33Dither2000x1500)->Unit(benchmark::kMillisecond);
