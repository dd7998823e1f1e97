/*
 * Turns an image folder into a sorted list of 80 x 80 thumbnails. The folder's files are matched
 * with the entries of its cache file; matched ones take over the stored picture, the rest go
 * through the loader and are drawn. If a cache line was damaged or left unused, or a cacheable
 * file was drawn, the cache file is written from the new list and the cache folder is trimmed
 * afterwards. ReadFolder drives all this and replaces the item list, the drawn count and the
 * written flag each time.
 */
#include "gui/objects/VorschauMgr.h"

#include "model/BitmapHelper.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <qdrawutil.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

using tvthumbs::TCacheEntry;

namespace {

// The picture's area inside the raised edge.
constexpr int kInner = 68;
// Twice the margin plus kInner must give kThumbSize: 6 + 68 + 6 = 80.
constexpr int kMargin = 6;

QImage LoadWithBitmapHelper(const QString& path)
{
    const TDibGraphic* picture = TBitmapHelper::LoadGraphic(path);
    return picture ? QImage(*picture) : QImage();
}

// The program's own thumbnails look alike whatever the desktop theme: the raised edge
// in the fixed colours of a classic light 3D frame.
QPalette ThumbnailPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Light, QColor(227, 227, 227));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    palette.setColor(QPalette::Midlight, QColor(255, 255, 255));
    palette.setColor(QPalette::Button, QColor(255, 255, 255));
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    return palette;
}

// The extensions of the picture loader, each between dots, for a whole-extension match.
const QString& ExtensionList()
{
    static const QString list = QLatin1Char('.') + TBitmapHelper::GetExtensionList(QLatin1Char('.')).toLower() +
                                QLatin1Char('.');
    return list;
}

bool HasPictureExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return false;
    // The dots on both sides make the match whole: with "bmp" and "png" in the list, "x.PNG" asks
    // for ".png." and is found, while "x.pn" asks for ".pn." and is not.
    return ExtensionList().contains(QLatin1Char('.') + name.mid(dot + 1).toLower() + QLatin1Char('.'));
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

TMergePlan MergeWithCache(const std::vector<TFileProperties>& files, const std::vector<TCacheEntry>& entries)
{
    TMergePlan plan;
    plan.reuse.assign(files.size(), -1);
    std::vector<bool> used(entries.size(), false);
    QHash<QString, int> exact;
    QHash<QString, QList<int>> folded;
    // insert replaces an earlier entry of the same name, so exact finds the last duplicate, while
    // folded lists them all. A duplicate that no file claims stays unused and sets entryDropped,
    // and the write that follows leaves it out.
    for (int i = 0; i < int(entries.size()); ++i) {
        exact.insert(entries[std::size_t(i)].name, i);
        folded[entries[std::size_t(i)].name.toLower()].append(i);
    }
    // Exact name and time first, so that "a.png" beside "A.png" each keep their own.
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!files[f].cacheable)
            continue;
        const auto it = exact.constFind(files[f].name);
        if (it != exact.constEnd() && !used[std::size_t(*it)] && entries[std::size_t(*it)].time == files[f].time) {
            plan.reuse[f] = *it;
            used[std::size_t(*it)] = true;
        }
    }
    // Then a file renamed in letter case: an unclaimed entry of the same time.
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!files[f].cacheable || plan.reuse[f] >= 0)
            continue;
        // This lets a file "Photo.PNG" take the entry "photo.png" of the same time. Such a reuse
        // does not by itself make ReadFolder write the cache; the old spelling then stays in the
        // line and is matched here again.
        for (const int e : folded.value(files[f].name.toLower())) {
            if (!used[std::size_t(e)] && entries[std::size_t(e)].time == files[f].time) {
                plan.reuse[f] = e;
                used[std::size_t(e)] = true;
                break;
            }
        }
    }
    plan.entryDropped = std::find(used.begin(), used.end(), false) != used.end();
    return plan;
}

TVorschauMgr::TVorschauMgr(TLoader loader) : m_Loader(loader ? std::move(loader) : TLoader(&LoadWithBitmapHelper)) {}

bool TVorschauMgr::ReadFolder(const QString& folder, const TProgress& progress)
{
    m_Items.clear();
    m_iDrawn = 0;
    m_bWritten = false;

    const std::vector<TFileProperties> files = ListImageFiles(folder);
    QString cacheFile = tvthumbs::ThumbnailCacheFile(folder);
    // A refused cache folder (a link, another user's) means working without a cache.
    if (!cacheFile.isEmpty() && !tvthumbs::CacheFolderUsable(tvthumbs::ThumbnailCacheFolder(), true))
        cacheFile.clear();
    tvthumbs::TCacheContent cache = tvthumbs::ReadThumbnailCache(cacheFile);
    const TMergePlan plan = MergeWithCache(files, cache.entries);
    bool changed = cache.damaged || plan.entryDropped;

    // Counts loader calls, not pictures shown: a file whose loader returns a null image is
    // reported as well, so the progress ends exactly at toDraw.
    const int toDraw = int(std::count(plan.reuse.begin(), plan.reuse.end(), -1));
    if (progress && toDraw > 0)
        progress(0, toDraw);
    int drawn = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const TFileProperties& file = files[f];
        auto item = std::make_unique<TVorschauItem>();
        item->name = file.name;
        item->time = file.time;
        if (plan.reuse[f] >= 0) {
            // The picture can be moved out because MergeWithCache gives an entry to one file at
            // most; a second file would find it empty.
            TCacheEntry& entry = cache.entries[std::size_t(plan.reuse[f])];
            item->thumbnail = std::move(entry.thumbnail);
            item->data = std::move(entry.data);
        } else {
            const QImage picture = m_Loader(JoinPath(folder, file.name));
            ++drawn;
            if (progress)
                progress(drawn, toDraw);
            if (picture.isNull())
                continue;
            item->thumbnail = DrawThumbnail(picture);
            if (file.cacheable) {
                item->data = tvthumbs::EncodeThumbnailData(item->thumbnail);
                changed = true;
            }
        }
        m_Items.push_back(std::move(item));
    }
    m_iDrawn = drawn;

    if (changed && !cacheFile.isEmpty()) {
        std::vector<TCacheEntry> lines;
        lines.reserve(m_Items.size());
        for (const auto& item : m_Items) {
            // Empty data marks an uncacheable file or a failed encoding; both are shown but not
            // stored.
            if (!item->data.isEmpty())
                lines.push_back(TCacheEntry{item->name, item->time, item->data, QImage()});
        }
        // The pointers are taken only when lines is complete, since growing it could move its
        // elements.
        std::vector<const TCacheEntry*> order;
        order.reserve(lines.size());
        for (const TCacheEntry& line : lines)
            order.push_back(&line);
        m_bWritten = tvthumbs::WriteThumbnailCache(cacheFile, order);
        if (m_bWritten)
            tvthumbs::EvictThumbnailCache(tvthumbs::ThumbnailCacheFolder(), tvthumbs::ThumbnailCacheLimit(), cacheFile);
    }
    return true;
}

std::vector<TFileProperties> TVorschauMgr::ListImageFiles(const QString& folder)
{
    std::vector<TFileProperties> files;
    const QByteArray native = QFile::encodeName(folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return files;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.'))
            continue;
        const QString name = QFile::decodeName(raw);
        if (!HasPictureExtension(name))
            continue;
        // stat follows a link: a link to a regular file counts as one.
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        TFileProperties file;
        file.name = name;
        file.time = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // decodeName can lose bytes that are invalid in the file system's encoding. If encoding
        // the name again does not give the same bytes, it no longer identifies one file, so the
        // file is kept out of the cache.
        file.cacheable = QFile::encodeName(name) == raw && tvthumbs::CacheNameAllowed(name);
        files.push_back(std::move(file));
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const TFileProperties& a, const TFileProperties& b) { return CompareNamesNoCase(a.name, b.name); });
    return files;
}

void TVorschauMgr::ThumbnailRect(int width, int height, int& left, int& top, int& right, int& bottom)
{
    // A picture of 200 x 100 gets nh = 100 * 68 / 200 = 34 and dy = 17, hence the area from (6,
    // 23) to (74, 57). Halving an odd rest rounds down: for 300 x 200, nh is 45 and dy 11, so the
    // area is 46 high, one more than nh. The product is taken in 64 bits, as a very large size
    // would overflow an int.
    int nw = kInner;
    int nh = kInner;
    // The long side fills the area; the short one is scaled with it, rounded down.
    if (width > height)
        nh = int(qint64(height) * kInner / width);
    else if (height > width)
        nw = int(qint64(width) * kInner / height);
    const int dx = (kInner - nw) / 2;
    const int dy = (kInner - nh) / 2;
    left = kMargin + dx;
    top = kMargin + dy;
    right = kMargin + kInner - dx;
    bottom = kMargin + kInner - dy;
}

QImage TVorschauMgr::DrawThumbnail(const QImage& picture)
{
    constexpr int size = tvthumbs::kThumbSize;
    QImage thumbnail(size, size, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    const QBrush middle(QColor(240, 240, 240));
    // The panel fills the whole square, so it has to come before the picture, which it would
    // otherwise cover. A picture without size leaves just the panel.
    qDrawWinPanel(&painter, 0, 0, size, size, ThumbnailPalette(), false, &middle);
    if (picture.width() > 0 && picture.height() > 0) {
        int left = 0, top = 0, right = 0, bottom = 0;
        ThumbnailRect(picture.width(), picture.height(), left, top, right, bottom);
        const QImage scaled =
            picture.scaled(right - left, bottom - top, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.drawImage(left, top, scaled);
    }
    painter.end();
    return thumbnail;
}

bool TVorschauMgr::CompareNamesNoCase(const QString& a, const QString& b)
{
    // "a.png" and "A.png" are equal in lower case; the exact comparison then puts "A.png" first.
    // Different names therefore never compare as equal, and the sorted list does not depend on the
    // order readdir delivers.
    const int folded = QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

bool TVorschauMgr::CompareItemsNoCase(const TVorschauItem* a, const TVorschauItem* b)
{
    return CompareNamesNoCase(a->name, b->name);
}
