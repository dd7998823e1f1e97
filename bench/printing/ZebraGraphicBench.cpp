// Encoding a 4 x 6 inch label picture for download, at 203, 300 and 600 dpi, for three
// kinds of content: blank, text-like (black strokes on white with long white runs) and
// photo-like (a dithered grey picture: short runs everywhere).
// Then colour pictures with transparency (ARGB32, laid on white and thresholded) against
// the same picture already one-bit, at 203 and 600 dpi in sizes of 1, 2, 4 and 8 times a
// 2 x 3 inch picture (4 times is a 4 x 6 inch label), and the colour picture the way
// through a 24-bit work bitmap for comparison.
// Last the text-like 4 x 6 inch label at 600 dpi in every pixel format a picture comes
// in (goal: a 32-bit colour format at most twice the one-bit time).

#include "platform/Bitmap.h"
#include "printing/ZebraGraphic.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

enum Content { kBlank = 0, kText = 1, kPhoto = 2 };

QImage MakeLabel(int dpi, Content content)
{
    const int w = 4 * dpi;
    const int h = 6 * dpi;
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // index 1 is ink
    img.fill(0);
    if (content == kText) {
        // Lines of text-like strokes: glyph cells of stems and bars, a blank line between.
        QRandomGenerator rng(1);
        const int glyph = dpi / 10;  // about 2.5 mm high
        for (int top = dpi / 4; top + glyph < h - dpi / 4; top += glyph * 2) {
            for (int left = dpi / 4; left + glyph < w - dpi / 4; left += glyph * 3 / 4) {
                if (rng.bounded(8) == 0)
                    continue;  // word gap
                const int stroke = std::max(1, glyph / 8);
                for (int y = top; y < top + glyph; ++y) {
                    for (int x = left; x < left + glyph / 2; ++x) {
                        const bool stem = x - left < stroke || (rng.bounded(3) == 0 && x - left > glyph / 2 - stroke - 1);
                        const bool bar = (y - top) < stroke || (y - top) > glyph - stroke - 1 ||
                                         std::abs(y - top - glyph / 2) < stroke / 2 + 1;
                        if (stem || (bar && (left / glyph) % 2 == 0))
                            img.setPixel(x, y, 1);
                    }
                }
            }
        }
    } else if (content == kPhoto) {
        // A smooth grey picture with Floyd-Steinberg dithering.
        std::vector<float> grey(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double fx = double(x) / w, fy = double(y) / h;
                grey[std::size_t(y) * w + x] =
                    float(0.5 + 0.35 * std::sin(fx * 9.0 + fy * 4.0) * std::cos(fy * 7.0 - fx * 3.0) + 0.15 * (fx - fy));
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float old = grey[std::size_t(y) * w + x];
                const float v = old < 0.5f ? 0.f : 1.f;
                if (v == 0.f)
                    img.setPixel(x, y, 1);
                const float err = old - v;
                auto spread = [&](int dx, int dy, float f) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < w && ny < h)
                        grey[std::size_t(ny) * w + nx] += err * f;
                };
                spread(1, 0, 7.f / 16);
                spread(-1, 1, 3.f / 16);
                spread(0, 1, 5.f / 16);
                spread(1, 1, 1.f / 16);
            }
    }
    return img;
}

const QImage& Label(int dpi, Content content)
{
    static std::map<std::pair<int, int>, QImage> cache;
    auto key = std::make_pair(dpi, int(content));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, MakeLabel(dpi, content)).first;
    return it->second;
}

void BM_EncodeLabel(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    const Content content = Content(state.range(1));
    const QImage& img = Label(dpi, content);
    long long encoded = 0;
    int rawBytes = 0;
    for (auto _ : state) {
        TZebraGraphic graphic(QStringLiteral("GRA00001"), &img);
        encoded = graphic.GetEncodedSize();
        rawBytes = graphic.GetByteCount();
        benchmark::DoNotOptimize(encoded);
    }
    state.counters["raw_bytes"] = rawBytes;
    state.counters["encoded_bytes"] = double(encoded);
    state.counters["ratio"] = double(encoded) / (2.0 * rawBytes);  // against plain hex
    static const char* names[] = {"blank", "text", "photo"};
    state.SetLabel(std::to_string(dpi) + " dpi " + names[content]);
}

BENCHMARK(BM_EncodeLabel)
    ->ArgsProduct({{203, 300, 600}, {kBlank, kText, kPhoto}})
    ->Unit(benchmark::kMillisecond);

// A colour picture of 2 x 3 inch times factor (in height): colour gradients with a
// transparent frame, a transparent window and a soft-edged ring of partial alpha.
QImage MakeColourPicture(int dpi, int factor)
{
    const int w = 2 * dpi;
    const int h = 3 * dpi * factor;
    QImage img(w, h, QImage::Format_ARGB32);
    const int cx = w / 2, ring = dpi / 2, soft = dpi / 20;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const int cy = (y / (3 * dpi)) * 3 * dpi + 3 * dpi / 2;
        for (int x = 0; x < w; ++x) {
            int alpha = 255;
            if (x < dpi / 10 || x >= w - dpi / 10 || (x > w / 5 && x < w / 3 && (y % dpi) < dpi / 4))
                alpha = 0;
            const int dx = x - cx, dy = y - cy;
            const int d = int(std::sqrt(double(dx * dx + dy * dy)));
            if (std::abs(d - ring) < soft)
                alpha = 255 * std::abs(d - ring) / soft;
            line[x] = qRgba((x * 255) / w, (y % 256), ((x ^ y) >> 2) & 0xFF, alpha);
        }
    }
    return img;
}

// The same picture already one-bit (index 1 is ink).
QImage ToMono(const QImage& colour)
{
    QImage mono(colour.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < colour.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        for (int x = 0; x < colour.width(); ++x)
            if (qAlpha(s[x]) == 255 && qRed(s[x]) + qGreen(s[x]) + qBlue(s[x]) <= 382)
                mono.setPixel(x, y, 1);
    }
    return mono;
}

const QImage& Picture(int dpi, int factor, bool mono)
{
    static std::map<std::tuple<int, int, bool>, QImage> cache;
    const auto key = std::make_tuple(dpi, factor, mono);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, mono ? ToMono(Picture(dpi, factor, false)) : MakeColourPicture(dpi, factor)).first;
    return it->second;
}

enum Way { kColour = 0, kOneBit = 1, kWorkBitmap = 2 };

void BM_EncodePicture(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    const int factor = int(state.range(1));
    const Way way = Way(state.range(2));
    const QImage& img = Picture(dpi, factor, way == kOneBit);
    long long encoded = 0;
    for (auto _ : state) {
        if (way == kWorkBitmap) {
            TBitmap bitmap;
            bitmap.SetImage(img);
            TZebraGraphic graphic(QStringLiteral("GRA00001"), &bitmap);
            encoded = graphic.GetEncodedSize();
        } else {
            TZebraGraphic graphic(QStringLiteral("GRA00001"), &img);
            encoded = graphic.GetEncodedSize();
        }
        benchmark::DoNotOptimize(encoded);
    }
    const double dots = double(img.width()) * img.height();
    state.counters["Mdots"] = dots / 1e6;
    state.counters["dots"] = benchmark::Counter(dots, benchmark::Counter::kIsIterationInvariantRate);
    static const char* ways[] = {"ARGB32", "1-bit", "ARGB32 via work bitmap"};
    state.SetLabel(std::to_string(dpi) + " dpi " + std::to_string(factor) + "x " + ways[way]);
}

BENCHMARK(BM_EncodePicture)
    ->ArgsProduct({{203, 600}, {1, 2, 4, 8}, {kColour, kOneBit, kWorkBitmap}})
    ->Unit(benchmark::kMillisecond);

enum PixelFormat { kMono = 0, kRgb32, kArgb32, kArgb32Pm, kRgba8888, kRgba8888Pm, kRgbx8888 };

QImage::Format QtFormat(PixelFormat f)
{
    switch (f) {
    case kMono: return QImage::Format_Mono;
    case kRgb32: return QImage::Format_RGB32;
    case kArgb32: return QImage::Format_ARGB32;
    case kArgb32Pm: return QImage::Format_ARGB32_Premultiplied;
    case kRgba8888: return QImage::Format_RGBA8888;
    case kRgba8888Pm: return QImage::Format_RGBA8888_Premultiplied;
    case kRgbx8888: return QImage::Format_RGBX8888;
    }
    return QImage::Format_Mono;
}

void BM_EncodeTextLabelFormats(benchmark::State& state)
{
    const PixelFormat f = PixelFormat(state.range(0));
    static std::map<int, QImage> cache;
    auto it = cache.find(int(f));
    if (it == cache.end())
        it = cache.emplace(int(f), Label(600, kText).convertToFormat(QtFormat(f))).first;
    const QImage& img = it->second;
    long long encoded = 0;
    for (auto _ : state) {
        TZebraGraphic graphic(QStringLiteral("GRA00001"), &img);
        encoded = graphic.GetEncodedSize();
        benchmark::DoNotOptimize(encoded);
    }
    static const char* names[] = {"Mono", "RGB32", "ARGB32", "ARGB32_Premultiplied", "RGBA8888",
                                  "RGBA8888_Premultiplied", "RGBX8888"};
    state.SetLabel(std::string("600 dpi 4 x 6 in text, ") + names[f]);
}

BENCHMARK(BM_EncodeTextLabelFormats)->DenseRange(kMono, kRgbx8888)->Unit(benchmark::kMillisecond);

}  // namespace
