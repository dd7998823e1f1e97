// The image chooser's thumbnails of a folder of 1,000 pictures (640 x 480 PNG, made
// once at the start in a temporary folder, with a cache folder of its own): the first
// showing draws every picture and writes the cache; the second takes every thumbnail
// from the cache (at most 150 ms to the filled list, no picture loaded); after one
// picture is touched, only it is drawn and the cache written again (at most 250 ms).
#include "gui/objects/Bildauswahl.h"
#include "gui/objects/ThumbnailCache.h"
#include "gui/objects/VorschauMgr.h"
#include "model/BitmapHelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr int kPictures = 1000;

struct TPictureFolder {
    TPictureFolder()
    {
        if (!root.isValid())
            throw std::runtime_error("no temporary folder");
        // The benchmark's cache, never the user's.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral("cache"))));
        folder = root.filePath(QStringLiteral("pictures"));
        QDir().mkpath(folder);
        for (int i = 0; i < kPictures; ++i) {
            QImage picture(640, 480, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 7 % 360, 200, 220));
            QPainter painter(&picture);
            painter.fillRect(40 + i % 300, 60, 200, 120 + i % 200, Qt::black);
            painter.end();
            if (!picture.save(QStringLiteral("%1/picture%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0'))))
                throw std::runtime_error("picture not written");
        }
    }
    QTemporaryDir root;
    QString folder;
};

TPictureFolder& Folder()
{
    static TPictureFolder folder;
    return folder;
}

// One showing as the chooser does it: the folder read and the list filled.
struct TShowing {
    int loads = 0;
    TVorschauMgr manager{[this](const QString& path) {
        ++loads;
        const TDibGraphic* picture = TBitmapHelper::LoadGraphic(path);
        return picture ? QImage(*picture) : QImage();
    }};
    QListWidget list;
    void Show()
    {
        manager.ReadFolder(Folder().folder);
        list.setUpdatesEnabled(false);
        FillListView(manager, &list);
        list.setUpdatesEnabled(true);
    }
};

qint64 CacheBytes() { return QFileInfo(tvthumbs::ThumbnailCacheFile(Folder().folder)).size(); }

void BM_ThumbnailsFirstShowing(benchmark::State& state)
{
    int drawn = 0;
    qint64 elapsedNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(tvthumbs::ThumbnailCacheFile(Folder().folder));
        TShowing showing;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        showing.Show();
        elapsedNs += timer.nsecsElapsed();
        drawn += showing.loads;
    }
    state.counters["drawn"] = double(drawn) / double(state.iterations());
    state.counters["ms_per_picture"] = drawn > 0 ? double(elapsedNs) / 1e6 / drawn : 0.0;
    state.counters["cache_bytes"] = double(CacheBytes());
}
BENCHMARK(BM_ThumbnailsFirstShowing)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsSecondShowing(benchmark::State& state)
{
    TShowing().Show();  // the cache is there
    int loads = 0;
    qint64 thumbnailBytes = 0;
    for (auto _ : state) {
        TShowing showing;
        showing.Show();
        loads += showing.loads;
        state.PauseTiming();
        thumbnailBytes = 0;
        for (int i = 0; i < showing.manager.GetCount(); ++i) {
            const TVorschauItem& item = showing.manager.GetItem(i);
            thumbnailBytes += item.thumbnail.sizeInBytes() + item.data.size() + item.name.size() * 2;
        }
        state.ResumeTiming();
    }
    state.counters["pictures_loaded"] = loads;
    state.counters["thumbnail_bytes"] = double(thumbnailBytes);
}
BENCHMARK(BM_ThumbnailsSecondShowing)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsOneTouched(benchmark::State& state)
{
    TShowing().Show();
    const QByteArray touched = QFile::encodeName(Folder().folder + QStringLiteral("/picture0500.png"));
    int drawn = 0;
    bool written = true;
    for (auto _ : state) {
        state.PauseTiming();
        const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        ::utimensat(AT_FDCWD, touched.constData(), times, 0);
        TShowing showing;
        state.ResumeTiming();
        showing.Show();
        drawn = showing.loads;
        written = written && showing.manager.CacheWritten();
    }
    state.counters["drawn"] = drawn;
    state.counters["cache_written"] = written ? 1 : 0;
}
BENCHMARK(BM_ThumbnailsOneTouched)->Unit(benchmark::kMillisecond);

}  // namespace
