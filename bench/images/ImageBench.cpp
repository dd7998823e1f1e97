// Loading a camera-sized photo and turning it into the 1-bit printer bitmap of an
// image object; image objects whose picture is missing.
#include <benchmark/benchmark.h>

#include "core/Units.h"
#include "model/BitmapHelper.h"
#include "model/GraphBild.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPhotoWidth = 2000;
constexpr int kPhotoHeight = 3000;
// The image object's box on the label: 100 x 150 mm, printed at 203 dpi.
constexpr double kBoxWidthMm = 100.0;
constexpr double kBoxHeightMm = 150.0;
constexpr int kDpi = 203;

// A photo-like picture: smooth colour gradients, round shapes and grain, so that the
// JPEG file has a realistic size and the dither has real grey levels to work on.
QImage MakePhoto()
{
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int((seed >> 16) & 31) - 16;
            const double dx = x - 1000.0, dy = y - 1400.0;
            const double ring = 60.0 * std::sin(std::sqrt(dx * dx + dy * dy) / 90.0);
            auto clamp = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); };
            line[x] = qRgb(clamp(x * 255.0 / kPhotoWidth + ring + grain), clamp(y * 255.0 / kPhotoHeight - ring + grain),
                           clamp(128 + ring + grain));
        }
    }
    return image;
}

struct PhotoFile {
    QTemporaryDir dir;
    QString path;
    QImage loaded;
    PhotoFile()
    {
        path = dir.filePath(QStringLiteral("photo.jpg"));
        if (!MakePhoto().save(path, "JPEG", 90))
            std::abort();
        const QImage* picture = TBitmapHelper::LoadGraphic(path);
        if (!picture || picture->width() != kPhotoWidth)
            std::abort();
        loaded = *picture;
    }
};

PhotoFile& Photo()
{
    static PhotoFile photo;
    return photo;
}

void BM_LoadPhotoJpeg(benchmark::State& state)
{
    PhotoFile& photo = Photo();
    for (auto _ : state) {
        const QImage* picture = TBitmapHelper::LoadGraphic(photo.path);
        benchmark::DoNotOptimize(picture->constBits());
    }
    state.counters["pixels"] = double(kPhotoWidth) * kPhotoHeight;
}
BENCHMARK(BM_LoadPhotoJpeg)->Unit(benchmark::kMillisecond);

// The print picture of an image object: resize to the box in dots, then dither to 1 bit.
void BM_PhotoToPrinterBitmap(benchmark::State& state)
{
    PhotoFile& photo = Photo();
    const int w = MmToDots(kBoxWidthMm, kDpi), h = MmToDots(kBoxHeightMm, kDpi);
    QImage target;
    for (auto _ : state) {
        TBitmapHelper::TransformGraphicToSize(&photo.loaded, &target, false, false, false, false, 0.0, true, false, w, h);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["dots"] = double(w) * h;
}
BENCHMARK(BM_PhotoToPrinterBitmap)->Unit(benchmark::kMillisecond);

// File to printer bitmap in one go, as the first label of a print job does it.
void BM_LoadAndConvertPhoto(benchmark::State& state)
{
    PhotoFile& photo = Photo();
    const int w = MmToDots(kBoxWidthMm, kDpi), h = MmToDots(kBoxHeightMm, kDpi);
    QImage loaded, target;
    for (auto _ : state) {
        loaded = *TBitmapHelper::LoadGraphic(photo.path);
        TBitmapHelper::TransformGraphicToSize(&loaded, &target, false, false, false, false, 0.0, true, false, w, h);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_LoadAndConvertPhoto)->Unit(benchmark::kMillisecond);

// The expensive settings: crop (dithers the full photo once to find the ink), quantise
// and a free angle, all before the resize.
void BM_PhotoToPrinterBitmapCropRotate(benchmark::State& state)
{
    PhotoFile& photo = Photo();
    const int w = MmToDots(kBoxWidthMm, kDpi), h = MmToDots(kBoxHeightMm, kDpi);
    QImage target;
    for (auto _ : state) {
        TBitmapHelper::TransformGraphicToSize(&photo.loaded, &target, true, false, false, false, 30.0, true, true, w, h);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PhotoToPrinterBitmapCropRotate)->Unit(benchmark::kMillisecond);

// The design-view picture: every transform on the full photo, no resize.
void BM_PhotoDisplayPicture(benchmark::State& state)
{
    PhotoFile& photo = Photo();
    QImage target;
    for (auto _ : state) {
        TBitmapHelper::TransformGraphic(&photo.loaded, &target, false, false, false, false, 0.0, true, false);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PhotoDisplayPicture)->Unit(benchmark::kMillisecond);

// A label of 1,000 image objects whose picture file is missing, turned in four ways:
// each object loads its picture and makes its design-view picture. The placeholder
// and its turned forms are shared.
void BM_ObjectsWithMissingPictures(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    for (auto _ : state) {
        std::vector<std::unique_ptr<TGraphBild>> objects;
        objects.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            auto image = std::make_unique<TGraphBild>(nullptr);
            image->SetDrehen(double(i % 4) * 30.0, false);
            image->SetFileName(missing, true);
            benchmark::DoNotOptimize(image->GetDisplayImage());
            objects.push_back(std::move(image));
        }
    }
}
BENCHMARK(BM_ObjectsWithMissingPictures)->Unit(benchmark::kMillisecond);

// The same work without sharing: each object converts and turns a placeholder of its
// own, as every object did before the placeholder was shared.
void BM_MissingPicturesMadeEach(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<QImage> pictures;
        pictures.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            const QImage own = TBitmapHelper::MissingPicture().copy();
            QImage display;
            TBitmapHelper::TransformGraphic(&own, &display, false, false, false, false, double(i % 4) * 30.0, false,
                                            false);
            pictures.push_back(display);
        }
        benchmark::DoNotOptimize(pictures.data());
    }
}
BENCHMARK(BM_MissingPicturesMadeEach)->Unit(benchmark::kMillisecond);

}  // namespace
