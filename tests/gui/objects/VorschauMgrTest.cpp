// The thumbnails of an image folder over a folder the test writes: which files are
// listed, what is drawn and what is taken from the cache across showings, the
// thumbnail's geometry on pixels, and that nothing is written into the image folder.

#include "common/TestUtil.h"
#include "gui/objects/ThumbnailCache.h"
#include "gui/objects/VorschauMgr.h"
#include "gui/objects/ZlibStream.h"
#include "model/BitmapHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tvthumbs;

namespace {

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every file of the folder (links not followed) with its modification time, and the
// target of each link.
QStringList Snapshot(const QString& folder)
{
    QStringList entries;
    // The System filter is what makes QDir list dangling links, and Hidden adds names that begin
    // with a dot, so a stray file of either kind would show in the comparison.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                            QDir::NoDotAndDotDot, QDir::Name)) {
        // lstat describes a link itself rather than its target. The access time is left out of the
        // entry because merely reading a picture may change it.
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        entries << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(info.fileName())
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec)
                       .arg(qint64(st.st_size))
                       .arg(info.symLinkTarget());
    }
    return entries;
}

// Writes a folder of pictures and near misses for each test and records in "loaded" which files a
// manager had to load. A test usually reads the folder once, clears that list and reads again:
// what is then in the list was not served by the cache.
class VorschauMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("pictures"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(Filled(136, 68, qRgb(255, 0, 0)).save(Path("wide.png")));
        ASSERT_TRUE(Filled(10, 10, qRgb(0, 0, 255)).save(Path("small.png")));
        ASSERT_TRUE(Filled(40, 30, qRgb(0, 0, 0)).save(Path("photo.jpg"), "JPG"));
        // These names fix the sort order and the treatment of letter case. A.png and a.png need a
        // file system that tells case apart; elsewhere the second would overwrite the first.
        ASSERT_TRUE(Filled(5, 5, qRgb(0, 255, 0)).save(Path("_a.png")));
        ASSERT_TRUE(Filled(5, 5, qRgb(255, 255, 0)).save(Path("A.png")));
        ASSERT_TRUE(Filled(5, 5, qRgb(0, 255, 255)).save(Path("a.png")));
        ASSERT_TRUE(Filled(5, 5, qRgb(9, 9, 9)).save(Path(".hidden.png")));
        // The format is named because QImage can't derive one from the ending ".bak".
        ASSERT_TRUE(Filled(5, 5, qRgb(9, 9, 9)).save(Path("x.png.bak"), "PNG"));
        ASSERT_TRUE(tvtest::WriteFileBytes(Path("notes.txt"), "not a picture"));
        ASSERT_TRUE(tvtest::WriteFileBytes(Path("broken.png"), "not a picture either"));
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.png")));
        // The link targets are relative and so resolve inside the picture folder. link.png is
        // listed as a picture of its own with the content of small.png, while dangling.png points
        // nowhere and is left out.
        ASSERT_TRUE(QFile::link(QStringLiteral("small.png"), Path("link.png")));
        ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.png"), Path("dangling.png")));
    }

    QString Path(const char* name) const { return folder + QLatin1Char('/') + QString::fromLatin1(name); }

    // A manager whose loader counts the files it loads.
    TVorschauMgr Manager()
    {
        // The name is recorded before loading, so files that fail to load count as well. A null
        // pointer becomes a null QImage. The function refers to this fixture, so the manager must
        // not outlive the test.
        return TVorschauMgr([this](const QString& path) {
            loaded << QFileInfo(path).fileName();
            const TDibGraphic* picture = TBitmapHelper::LoadGraphic(path);
            return picture ? QImage(*picture) : QImage();
        });
    }

    QStringList Names(const TVorschauMgr& manager) const
    {
        QStringList names;
        for (int i = 0; i < manager.GetCount(); ++i)
            names << manager.GetItem(i).name;
        return names;
    }

    const QImage& Thumb(const TVorschauMgr& manager, const QString& name) const
    {
        for (int i = 0; i < manager.GetCount(); ++i)
            if (manager.GetItem(i).name == name)
                return manager.GetItem(i).thumbnail;
        // The method returns a reference, so a name that isn't found needs an image that outlives
        // the call. It is null and therefore differs from any drawn thumbnail.
        static const QImage none;
        return none;
    }

    QString CacheFile() const { return ThumbnailCacheFile(folder); }
    QList<QByteArray> CacheLines() const
    {
        QList<QByteArray> lines = tvtest::ReadFileBytes(CacheFile()).split('\n');
        // Splitting after the final newline leaves one empty piece at the end, which is no line.
        // An empty file also splits into one empty piece, so it counts as zero lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    qint64 CacheModifiedNs() const
    {
        struct stat st {};
        ::stat(QFile::encodeName(CacheFile()).constData(), &st);
        return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    static void SetModifiedNs(const QString& path, qint64 ns)
    {
        // UTIME_OMIT leaves the access time as it is. The value is split into seconds and
        // nanoseconds, so 1,999,999,999 + 1 becomes 2 seconds and 0 nanoseconds. It must not be
        // negative, because the remainder would then be an invalid nanosecond count.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // The names in the order the listing must give them. broken.png belongs here although it holds
    // no picture, since the listing goes by name and not by content.
    const QStringList kListed{"_a.png", "A.png", "a.png", "broken.png", "link.png", "photo.jpg", "small.png", "wide.png"};
    QTemporaryDir dir;
    QString folder;
    QStringList loaded;
};

TEST_F(VorschauMgrTest, ListsPictureFilesByTheirWholeExtensionInOneOrder)
{
    QStringList names;
    for (const TFileProperties& file : TVorschauMgr::ListImageFiles(folder)) {
        names << file.name;
        EXPECT_TRUE(file.cacheable);
        EXPECT_GT(file.time, 0);
    }
    // Lower-case names first ("_" before "a"), then the exact name ("A" before "a");
    // no text file, ".bak", hidden file, folder or dangling link.
    EXPECT_EQ(names, kListed);
}

TEST_F(VorschauMgrTest, SecondShowingLoadsNothingAndLeavesTheCacheAlone)
{
    TVorschauMgr manager = Manager();
    manager.ReadFolder(folder);
    EXPECT_EQ(Names(manager), kListed);
    // Both lists are sorted before the comparison, so this test requires each file to be loaded
    // exactly once but leaves the order of loading open.
    QStringList sorted = loaded;
    sorted.sort();
    QStringList expected = kListed;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(manager.CacheWritten());
    // Each listed file has a line, broken.png included; otherwise it would be loaded again at
    // every showing.
    ASSERT_EQ(CacheLines().size(), kListed.size());
    std::vector<QImage> first;
    for (const QString& name : kListed)
        first.push_back(Thumb(manager, name));

    // The modification time is kept in nanoseconds, so even a rewrite with identical content
    // within the same second would be noticed.
    const qint64 written = CacheModifiedNs();
    loaded.clear();
    // A new manager has no thumbnails in memory, so whatever it shows without loading must have
    // come from the cache file.
    TVorschauMgr second = Manager();
    second.ReadFolder(folder);
    EXPECT_TRUE(loaded.isEmpty()) << loaded.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(second.CacheWritten());
    EXPECT_EQ(CacheModifiedNs(), written);
    EXPECT_EQ(Names(second), kListed);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(Thumb(second, kListed[qsizetype(i)]), first[i]) << kListed[qsizetype(i)].toStdString();
    // "a.png" and "A.png" keep pictures of their own.
    EXPECT_NE(Thumb(second, QStringLiteral("a.png")), Thumb(second, QStringLiteral("A.png")));
}

TEST_F(VorschauMgrTest, ChangesOfTheFolderRedrawOnlyWhatChangedAndRewriteTheCache)
{
    TVorschauMgr manager = Manager();
    manager.ReadFolder(folder);

    // One nanosecond later is a change.
    struct stat st {};
    ::stat(QFile::encodeName(Path("photo.jpg")).constData(), &st);
    // Adding one nanosecond shows that times are compared in full. A comparison in seconds or
    // milliseconds would usually miss the change and show the old thumbnail.
    SetModifiedNs(Path("photo.jpg"), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + 1);
    loaded.clear();
    manager.ReadFolder(folder);
    EXPECT_EQ(loaded, QStringList({"photo.jpg"}));
    EXPECT_TRUE(manager.CacheWritten());
    EXPECT_EQ(CacheLines().size(), kListed.size());

    // Renamed in letter case with the same time: the cached thumbnail serves.
    ASSERT_TRUE(QFile::rename(Path("wide.png"), Path("WIDE.png")));
    loaded.clear();
    manager.ReadFolder(folder);
    EXPECT_TRUE(loaded.isEmpty());
    // Nothing is written, so the cache file keeps its line under the old spelling "wide.png".
    // Later showings must go on matching it without regard to case.
    EXPECT_FALSE(manager.CacheWritten());
    EXPECT_EQ(Names(manager).last(), QStringLiteral("WIDE.png")) << "the name as the folder lists it";

    // A deleted file's line goes; with every file gone the cache is empty.
    ASSERT_TRUE(QFile::remove(Path("small.png")));
    manager.ReadFolder(folder);
    // Removing small.png leaves link.png dangling, so two of the eight names drop out of the
    // listing and six lines remain.
    EXPECT_EQ(CacheLines().size(), kListed.size() - 2) << "small.png and the link to it";
    // The listing is complete before the first file is deleted, so the loop doesn't depend on the
    // folder it is emptying. The dangling links stay behind, but they are not listed.
    for (const TFileProperties& file : TVorschauMgr::ListImageFiles(folder))
        ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + file.name));
    manager.ReadFolder(folder);
    EXPECT_EQ(manager.GetCount(), 0);
    ASSERT_TRUE(QFile::exists(CacheFile()));
    EXPECT_TRUE(tvtest::ReadFileBytes(CacheFile()).isEmpty());
}

TEST_F(VorschauMgrTest, ThumbnailsPlaceThePictureAsTheRectangleArithmeticSays)
{
    // The picture goes into a square of 68 x 68 pixels that starts at 6, 6. For 30 x 100 the width
    // becomes 68 * 30 / 100 = 20 and the margin (68 - 20) / 2 = 24, so it covers columns 30 to 49.
    // For 69 x 2 the height is cut to 1 and the margin of 67 / 2 to 33 on both sides, which leaves
    // rows 39 and 40.
    struct TCase {
        int width, height;
        QRect rect;  // left, top, right, bottom (exclusive)
    } const cases[] = {
        {136, 68, QRect(QPoint(6, 23), QPoint(73, 56))},  // scaled by one half
        {68, 34, QRect(QPoint(6, 23), QPoint(73, 56))},   // at its own size
        {10, 10, QRect(QPoint(6, 6), QPoint(73, 73))},    // square: the whole area
        {30, 100, QRect(QPoint(30, 6), QPoint(49, 73))},  // tall: nw 20, dx 24
        {69, 2, QRect(QPoint(6, 39), QPoint(73, 40))},    // nh 1, dy 33: drawn 2 high
    };
    for (const TCase& c : cases) {
        int l = 0, t = 0, r = 0, b = 0;
        TVorschauMgr::ThumbnailRect(c.width, c.height, l, t, r, b);
        // r and b lie one past the last pixel, while a QRect made from two corners includes both,
        // hence the subtraction. A square picture gives 6, 6, 74, 74, which compares equal to the
        // corners 6, 6 and 73, 73.
        EXPECT_EQ(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), c.rect) << c.width << "x" << c.height;
    }

    const QImage thumb = TVorschauMgr::DrawThumbnail(Filled(136, 68, qRgb(255, 0, 0)));
    ASSERT_EQ(thumb.size(), QSize(80, 80));
    // The samples cover the two-pixel frame, light at the top and left and dark at the bottom and
    // right, and then the picture's edges. Rows 22 and 57 and columns 5 and 74 must still be
    // background, while the corners 6, 23 and 73, 56 are already red, so a shift by one pixel
    // would fail.
    const struct {
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {{0, 0}, qRgb(227, 227, 227)},   {{40, 0}, qRgb(227, 227, 227)},  {{0, 40}, qRgb(227, 227, 227)},
        {{79, 79}, qRgb(105, 105, 105)}, {{40, 79}, qRgb(105, 105, 105)}, {{79, 40}, qRgb(105, 105, 105)},
        {{1, 1}, qRgb(255, 255, 255)},   {{40, 1}, qRgb(255, 255, 255)},  {{78, 78}, qRgb(160, 160, 160)},
        {{78, 40}, qRgb(160, 160, 160)}, {{40, 22}, qRgb(240, 240, 240)}, {{40, 57}, qRgb(240, 240, 240)},
        {{6, 23}, qRgb(255, 0, 0)},      {{73, 56}, qRgb(255, 0, 0)},     {{5, 40}, qRgb(240, 240, 240)},
        {{74, 40}, qRgb(240, 240, 240)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(thumb.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();

    // Nearest pixels, no smoothing: a two-colour picture stays two colours.
    QImage stripes(2, 1, QImage::Format_RGB32);
    stripes.setPixel(0, 0, qRgb(0, 0, 0));
    stripes.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage striped = TVorschauMgr::DrawThumbnail(stripes);
    QSet<QRgb> colours;
    // A 2 x 1 picture fills rows 23 to 56 and columns 6 to 73, so row 40 crosses it from edge to
    // edge without touching the background. Smoothing would add greys to the set.
    for (int x = 6; x < 74; ++x)
        colours.insert(striped.pixel(x, 40));
    EXPECT_EQ(colours, QSet<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));

    // An unreadable picture shows the missing-picture image.
    TVorschauMgr manager = Manager();
    manager.ReadFolder(folder);
    EXPECT_EQ(Thumb(manager, QStringLiteral("broken.png")), TVorschauMgr::DrawThumbnail(TBitmapHelper::MissingPicture()));
}

TEST_F(VorschauMgrTest, HostileCacheLinesAreDrawnAgainWithinBoundedMemory)
{
    TVorschauMgr manager = Manager();
    manager.ReadFolder(folder);
    QList<QByteArray> lines = CacheLines();
    ASSERT_EQ(lines.size(), kListed.size());
    // Damage the lines of three files, add foreign lines and keep the rest.
    const QByteArray bomb = tvtest::ZlibCompress(QByteArray(qsizetype(16) << 20, '\0')).toBase64();
    // The cache file is rebuilt line by line with three kinds of damage: data that inflates to 16
    // MiB, data that is not Base64, and a time of 24 digits. The remaining lines go back unchanged
    // and must still be used.
    QByteArray file;
    for (const QByteArray& line : lines) {
        const QByteArray name = line.left(line.indexOf('\t'));
        if (name == "a.png")
            file += "a.png\t1\t" + bomb + '\n';
        else if (name == "photo.jpg")
            file += line.left(line.lastIndexOf('\t')) + "\t!!!!\n";
        else if (name == "small.png")
            file += "small.png\t123456789012345678901234\t" + line.mid(line.lastIndexOf('\t') + 1) + '\n';
        else
            file += line + '\n';
    }
    // This line carries valid data from another entry, so only its name is wrong. The next one has
    // an ordinary name but a megabyte of data.
    file += "../escape.png\t1\t" + lines.first().mid(lines.first().lastIndexOf('\t') + 1) + '\n';
    file += "huge.png\t1\t" + QByteArray(1 << 20, 'A') + '\n';
    ASSERT_TRUE(tvtest::WriteFileBytes(CacheFile(), file));

    loaded.clear();
    TVorschauMgr again = Manager();
    // The measurement covers only the reading of the folder; the large test data has been built
    // before it starts.
    const qint64 growth = tvtest::PeakMemoryGrowth([&] { again.ReadFolder(folder); });
    loaded.sort();
    // link.png shows the same picture as small.png but has an undamaged line of its own, so it
    // isn't loaded again.
    EXPECT_EQ(loaded, QStringList({"a.png", "photo.jpg", "small.png"}));
    EXPECT_TRUE(again.CacheWritten());
    // Equality with the original lines shows three things at once: the redrawn thumbnails encode
    // to the same bytes, the order is restored and the two added lines are gone.
    EXPECT_EQ(CacheLines(), lines);
    EXPECT_LT(growth, qint64(48) << 20);
}

TEST_F(VorschauMgrTest, NothingIsWrittenIntoTheImageFolderEvenWhenItIsReadOnly)
{
    // A planted cache file of the old kind, as a link to a file that must not appear.
    const QString target = dir.filePath(QStringLiteral("planted-target"));
    // Writing to Thumb.con would follow the link and create the target, so the target's absence
    // shows that the name was left alone.
    ASSERT_TRUE(QFile::link(target, Path("Thumb.con")));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "writable folder");
        // Without this the second pass would find the cache of the first and have nothing to
        // write.
        QFile::remove(CacheFile());
        // Mode 0555 takes away the right to create or delete entries in the folder. It is set back
        // to 0755 after the loop, as the temporary folder could otherwise not be cleared away.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), readOnly ? 0555 : 0755), 0);
        const QStringList before = Snapshot(folder);
        TVorschauMgr manager = Manager();
        manager.ReadFolder(folder);
        // The first reading draws and writes the cache, the second is served from it; the snapshot
        // has to hold for both paths.
        manager.ReadFolder(folder);
        EXPECT_EQ(Snapshot(folder), before);
        EXPECT_FALSE(QFile::exists(target));
        // The cache lives in the user's cache folder all the same.
        EXPECT_EQ(CacheLines().size(), kListed.size());
        struct stat st {};
        ::stat(QFile::encodeName(CacheFile()).constData(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ::stat(QFile::encodeName(ThumbnailCacheFolder()).constData(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(VorschauMgrTest, AWriteKeepsTheWholeCacheWithinItsBound)
{
    // Another folder's cache, read long ago, makes room for this one.
    const QString other = ThumbnailCacheFolder() + QLatin1Char('/') + QString(64, QLatin1Char('e')) + QStringLiteral(".con");
    ASSERT_TRUE(QDir().mkpath(ThumbnailCacheFolder()));
    // The name has 64 hex digits and the ending ".con", so eviction counts this file as part of
    // the cache although no picture folder belongs to it.
    ASSERT_TRUE(tvtest::WriteFileBytes(other, QByteArray(4000, 'x')));
    const struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
    // The other file alone fills the 4,000 bytes, so any cache written for this folder exceeds the
    // bound and the file read longest ago has to go.
    SetThumbnailCacheLimit(4000);
    TVorschauMgr manager = Manager();
    manager.ReadFolder(folder);
    // The limit is set by a free function and not on the manager, so it is put back before the
    // expectations to keep it from affecting later tests.
    SetThumbnailCacheLimit(kDefaultCacheLimit);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(CacheFile()));
}

TEST_F(VorschauMgrTest, ALinkedCacheFolderIsNeitherUsedNorEmptied)
{
    // The cache folder linked to a folder of the user's own files, read long ago and
    // far past the bound: reading a picture folder shows the thumbnails without a
    // cache and leaves every file where it is.
    const QString documents = dir.filePath(QStringLiteral("documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ThumbnailCacheFolder()).absolutePath()));
    // Earlier tests may have left a real cache folder here, and a link can't be made under a name
    // that is taken.
    QDir(ThumbnailCacheFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(documents, ThumbnailCacheFolder()));
    const QStringList files = {QStringLiteral("thesis.txt"), QStringLiteral("backup.img")};
    for (const QString& name : files) {
        const QString path = documents + QLatin1Char('/') + name;
        ASSERT_TRUE(tvtest::WriteFileBytes(path, QByteArray(5000, 'x')));
        const struct timespec times[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    // The two documents hold 10,000 bytes against a bound of 100, so eviction through the link
    // would have every reason to delete them.
    SetThumbnailCacheLimit(100);
    TVorschauMgr manager = Manager();
    // A cache that can't be used is no failure: the reading succeeds and only CacheWritten tells
    // the difference.
    EXPECT_TRUE(manager.ReadFolder(folder));
    SetThumbnailCacheLimit(kDefaultCacheLimit);
    EXPECT_EQ(Names(manager), kListed);
    EXPECT_FALSE(manager.CacheWritten());
    EXPECT_EQ(QDir(documents).entryList(QDir::Files, QDir::Name), QStringList({"backup.img", "thesis.txt"}));
    // Removes the link itself and not the folder behind it, so that later tests can create a real
    // cache folder again.
    QFile::remove(ThumbnailCacheFolder());
}

TEST(VorschauMergeTest, FilesMeetEntriesByExactNameBeforeLetterCase)
{
    // The data and the thumbnail stay empty because the merge plan depends only on names and
    // times.
    const auto entries = [](std::initializer_list<std::pair<const char*, qint64>> list) {
        std::vector<TCacheEntry> result;
        for (const auto& e : list)
            result.push_back(TCacheEntry{QString::fromLatin1(e.first), e.second, {}, {}});
        return result;
    };
    const auto files = [](std::initializer_list<std::pair<const char*, qint64>> list) {
        std::vector<TFileProperties> result;
        for (const auto& f : list)
            result.push_back(TFileProperties{QString::fromLatin1(f.first), f.second, true});
        return result;
    };
    struct TCase {
        const char* reason;
        std::vector<TFileProperties> files;
        std::vector<TCacheEntry> entries;
        // One value for each file, in the order of the files: the index of the entry whose
        // thumbnail it takes, or -1 if it must be drawn. In the first case {1, 0} means that a.png
        // takes the second entry and b.png the first.
        std::vector<int> reuse;
        // True when an entry is left that no file has taken, as with a deleted file or a changed
        // time. A mere difference in order or letter case doesn't count.
        bool dropped;
    } const cases[] = {
        {"same names and times", files({{"a.png", 1}, {"b.png", 2}}), entries({{"b.png", 2}, {"a.png", 1}}), {1, 0}, false},
        {"a changed time draws again", files({{"a.png", 2}}), entries({{"a.png", 1}}), {-1}, true},
        {"renamed in case", files({{"A.png", 1}}), entries({{"a.png", 1}}), {0}, false},
        {"a.png and A.png side by side keep their own", files({{"A.png", 1}, {"a.png", 1}}),
         entries({{"a.png", 1}, {"A.png", 1}}), {1, 0}, false},
        {"an entry claimed exactly is not lent to the other case", files({{"A.png", 1}, {"a.png", 1}}),
         entries({{"a.png", 1}}), {-1, 0}, false},
        {"each entry at most once", files({{"A.png", 1}, {"a.PNG", 1}}), entries({{"a.png", 1}}), {0, -1}, false},
        {"names between Z and a", files({{"_a.png", 1}, {"[x].png", 1}, {"Z.png", 1}}),
         entries({{"Z.png", 1}, {"[x].png", 1}, {"_a.png", 1}}), {2, 1, 0}, false},
        {"a file gone drops its entry", files({}), entries({{"a.png", 1}}), {}, true},
    };
    for (const TCase& c : cases) {
        // Exact names have to be settled for all files before letter case is ignored. With A.png
        // and a.png listed and only an entry for a.png, a single pass would give the entry to
        // A.png, which comes first; the expected plan is {-1, 0}. The characters "_" and "[" lie
        // between "Z" and "a" in ASCII, so folding to upper or to lower case sorts them
        // differently, and a merge over sorted names must use one order throughout.
        const TMergePlan plan = MergeWithCache(c.files, c.entries);
        EXPECT_EQ(plan.reuse, c.reuse) << c.reason;
        EXPECT_EQ(plan.entryDropped, c.dropped) << c.reason;
    }
}

}  // namespace
