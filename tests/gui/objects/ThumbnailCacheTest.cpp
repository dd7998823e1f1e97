// The thumbnail cache's files: where they live, the line format (checked by decoding a
// line independently), hostile lines, reading times and eviction.

#include "common/TestUtil.h"
#include "gui/objects/ThumbnailCache.h"
#include "gui/objects/VorschauMgr.h"
#include "gui/objects/ZlibStream.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace tvthumbs;

namespace {

// Decodes with zlib directly instead of the cache's own reader, so a test of the line format
// doesn't rest on the code it checks. The capacity goes in as the size of the buffer and comes
// back from uncompress as the number of bytes produced, to which the result is trimmed. Damaged
// input, or output larger than the capacity, gives an empty array.
QByteArray Inflate(const QByteArray& stream, uLongf capacity)
{
    QByteArray out(qsizetype(capacity), '\0');
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &capacity, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return QByteArray();
    out.resize(qsizetype(capacity));
    return out;
}

// Puts four bytes together with the lowest first, the order in which BMP headers store numbers: 50
// 00 00 00 in hex gives 80. The casts to uchar matter where char is signed, since a byte of 0x80
// or more would otherwise spread its sign over the higher bits. The caller makes sure that at + 3
// lies within the array.
quint32 Le32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

// Starts from a plain 20 x 10 picture so that tests which differ only in colour get different but
// repeatable thumbnails, drawn by the same routine the manager uses.
QImage Thumbnail(QRgb colour)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(colour);
    return TVorschauMgr::DrawThumbnail(picture);
}

// The BMP of a thumbnail with its header's width, height and depth replaced.
QByteArray BmpWithHeader(qint32 width, qint32 height, quint16 bits)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    Thumbnail(qRgb(1, 2, 3)).save(&buffer, "BMP");
    // Overwrites four bytes in place, lowest first, so 30000 (0x7530) is stored as 30 75 00 00.
    // The array keeps its length.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Only the header fields change; the pixel data stays that of the real thumbnail. The width is
    // at offset 18, the height at 22 and the bits per pixel at 28 as a 16-bit number, so a reader
    // that believes the header would expect a different amount of data from what follows.
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[28] = char(bits & 0xFF);
    bmp[29] = char(bits >> 8);
    return bmp;
}

// Joins raw bytes without any check, which lets the tests build lines with names, times or data
// that the decoder has to refuse, such as bytes that are not UTF-8.
QByteArray Line(const QByteArray& name, const QByteArray& time, const QByteArray& data)
{
    return name + '\t' + time + '\t' + data;
}

TEST(ThumbnailCacheTest, LivesInTheUsersCacheFolderNamedByTheFoldersCanonicalPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    EXPECT_EQ(ThumbnailCacheFolder(), tvtest::TestHome() + QStringLiteral("/cache/Zelvorn/TrivaNTA/thumbnails"));

    // The hash is taken over the encoded bytes of the canonical path. Resolving the path needs an
    // existing folder: canonicalFilePath is empty for a missing one, and the last expectation
    // wants an empty cache file name in that case.
    const QByteArray canonical = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    const QString expected = ThumbnailCacheFolder() + QLatin1Char('/') +
                             QString::fromLatin1(QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex()) +
                             QStringLiteral(".con");
    ASSERT_TRUE(QFile::link(folder, dir.filePath(QStringLiteral("link"))));
    // A trailing slash, a link and ".." lead to the same folder and the same file.
    for (const QString& name : {folder, folder + QStringLiteral("/"), dir.filePath(QStringLiteral("link")),
                                folder + QStringLiteral("/../pictures")})
        EXPECT_EQ(ThumbnailCacheFile(name), expected) << name.toStdString();
    EXPECT_TRUE(ThumbnailCacheFile(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(ThumbnailCacheTest, LineHoldsNameTimeAndBase64OfAZlibStreamOfA24BitBmp)
{
    const QImage thumbnail = Thumbnail(qRgb(200, 10, 30));
    // The umlauts show that the name is stored as UTF-8, and the 19-digit negative time shows that
    // the number is written in full with its sign. The thumbnail member stays empty because
    // encoding a line needs only the name, the time and the ready-made data.
    const TCacheEntry entry{QStringLiteral("Grüße.png"), -1234567890123456789LL, EncodeThumbnailData(thumbnail), {}};
    const QByteArray line = EncodeCacheLine(entry);

    const QList<QByteArray> fields = line.split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0], QStringLiteral("Grüße.png").toUtf8());
    EXPECT_EQ(fields[1], QByteArray("-1234567890123456789"));
    // Standard alphabet with padding, no line breaks.
    EXPECT_EQ(QByteArray::fromBase64(fields[2]).toBase64(), fields[2]);
    EXPECT_FALSE(fields[2].contains('\n'));
    const QByteArray stream = QByteArray::fromBase64(fields[2]);
    ASSERT_GE(stream.size(), 2);
    EXPECT_EQ(uchar(stream[0]), 0x78);  // zlib, deflate with a 32 KiB window
    EXPECT_EQ(uchar(stream[1]), 0xDA);  // level 9
    // 65,536 bytes are ample room for the expected 19,254: a 54-byte header and 80 rows of 80 x 3
    // = 240 bytes, which makes 19,200. A row of 240 bytes is already a multiple of four, so BMP
    // adds no padding.
    const QByteArray bmp = Inflate(stream, 65536);
    ASSERT_EQ(bmp.size(), 19254);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), 80u);
    EXPECT_EQ(Le32(bmp, 22), 80u);  // bottom-up
    EXPECT_EQ(uchar(bmp[28]), 24);
    // Zero in the compression field means plain, uncompressed pixels.
    EXPECT_EQ(Le32(bmp, 30), 0u);

    TCacheEntry decoded;
    ASSERT_TRUE(DecodeCacheLine(line, decoded));
    EXPECT_EQ(decoded.name, entry.name);
    EXPECT_EQ(decoded.time, entry.time);
    EXPECT_EQ(decoded.data, entry.data);
    // QImage compares size, format and pixels, so decoding has to return the thumbnail in the
    // format in which it was drawn and not merely one that looks the same.
    EXPECT_EQ(decoded.thumbnail, thumbnail);
}

TEST(ThumbnailCacheTest, HostileLinesAreRefusedBeforeAnyPictureIsMade)
{
    const QByteArray good = EncodeThumbnailData(Thumbnail(qRgb(0, 0, 255)));
    TCacheEntry accepted;
    // The unaltered payload must pass first. Otherwise the refusals below could come from the
    // payload rather than from the one part of the line that each case changes.
    ASSERT_TRUE(DecodeCacheLine(Line("a.png", "5", good), accepted));
    // Eight MiB of zeros shrink to a few KiB, so the line itself stays short and only the inflated
    // size gives the case away.
    const QByteArray bomb = tvtest::ZlibCompress(QByteArray(qsizetype(8) << 20, '\0')).toBase64();
    const QByteArray goodStream = QByteArray::fromBase64(good);
    // Each case spoils one part of an otherwise valid line. Some would slip through a lenient
    // decoder: Base64 reading that skips foreign characters would turn "####" plus the good data
    // back into the good data. The time 9999999999999999999 has the permitted 19 digits but
    // exceeds 9223372036854775807, so counting digits alone is not enough. The name with a NUL is
    // given an explicit length, as the array would otherwise end at the NUL.
    struct TCase {
        const char* reason;
        QByteArray line;
    } const cases[] = {
        {"Base64 with a character outside the alphabet", Line("a.png", "5", "####" + good)},
        {"Base64 without its padding", Line("a.png", "5", good.left(good.size() - 1))},
        {"a zlib bomb inflating past 65,536 bytes", Line("a.png", "5", bomb)},
        {"a stream cut short", Line("a.png", "5", goodStream.left(goodStream.size() / 2).toBase64())},
        {"bytes after the stream", Line("a.png", "5", (goodStream + "xx").toBase64())},
        {"not zlib at all", Line("a.png", "5", QByteArray("plain text").toBase64())},
        {"a BMP header claiming 30000 x 30000", Line("a.png", "5", tvtest::ZlibCompress(BmpWithHeader(30000, 30000, 24)).toBase64())},
        {"a BMP of 80 x 81", Line("a.png", "5", tvtest::ZlibCompress(BmpWithHeader(80, 81, 24)).toBase64())},
        {"a BMP of 8 bits", Line("a.png", "5", tvtest::ZlibCompress(BmpWithHeader(80, 80, 8)).toBase64())},
        {"a PNG instead of a BMP", Line("a.png", "5", [] {
             // The PNG is wrapped in a valid zlib stream and valid Base64, so the refusal has to
             // come from the picture format alone.
             QByteArray png;
             QBuffer buffer(&png);
             buffer.open(QIODevice::WriteOnly);
             Thumbnail(qRgb(1, 1, 1)).save(&buffer, "PNG");
             return tvtest::ZlibCompress(png).toBase64();
         }())},
        {"a name with a slash", Line("../a.png", "5", good)},
        {"the name ..", Line("..", "5", good)},
        {"the name .", Line(".", "5", good)},
        {"an empty name", Line("", "5", good)},
        {"a name of 256 bytes", Line(QByteArray(252, 'x') + ".png", "5", good)},
        {"a name that is not UTF-8", Line("\xff\xfe.png", "5", good)},
        {"a NUL in the name", Line(QByteArray("a\0b.png", 7), "5", good)},
        {"a time of 20 digits", Line("a.png", "12345678901234567890", good)},
        {"a time past 64 bits", Line("a.png", "9999999999999999999", good)},
        {"a time with letters", Line("a.png", "12a", good)},
        {"a time with a plus", Line("a.png", "+12", good)},
        {"an empty time", Line("a.png", "", good)},
        {"a lone minus", Line("a.png", "-", good)},
        {"one tab only", QByteArray("a.png\t5")},
        {"a line of 1 MB", Line("a.png", "5", good + QByteArray(1 << 20, 'A'))},
    };
    // A fresh entry for each case makes the second expectation meaningful: a thumbnail found in it
    // could only come from the refused line.
    for (const TCase& c : cases) {
        TCacheEntry entry;
        EXPECT_FALSE(DecodeCacheLine(c.line, entry)) << c.reason;
        EXPECT_TRUE(entry.thumbnail.isNull()) << c.reason;
    }
    // The bounds themselves: a 255-byte name, a 19-digit time and a negative one pass.
    TCacheEntry entry;
    // 251 letters and ".png" make exactly 255 bytes. The two times are the largest and the
    // smallest 64-bit values; the minus sign does not count towards the 19 digits.
    EXPECT_TRUE(DecodeCacheLine(Line(QByteArray(251, 'x') + ".png", "9223372036854775807", good), entry));
    EXPECT_TRUE(DecodeCacheLine(Line("a.png", "-9223372036854775808", good), entry));
}

// Gives each test a temporary folder of its own, a valid payload, and helpers to read and set file
// times. The tests set times far in the past, so that they need not wait for the clock to tell
// files apart.
class ThumbnailCacheFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    static struct stat Stat(const QString& path)
    {
        // The structure starts out zeroed and the result of the call is not checked, so a path
        // that can't be read shows up as mode 0 and time 0. Links are followed.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st;
    }
    static void SetTimes(const QString& path, time_t accessed, time_t modified)
    {
        // The first value is the access time and the second the modification time, both in whole
        // seconds. The assertion ends only this helper, not the test that calls it.
        const struct timespec times[2] = {{accessed, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QTemporaryDir dir;
    const QByteArray good = EncodeThumbnailData(Thumbnail(qRgb(0, 128, 0)));
};

TEST_F(ThumbnailCacheFileTest, ReadingSkipsDamagedLinesAndMarksOnlyTheReadTime)
{
    const QString file = Path(QStringLiteral("c.con"));
    ASSERT_TRUE(tvtest::WriteFileBytes(file, Line("a.png", "1", good) + "\r\n\n\n" + Line("b.png", "2", "AAAA") +
                                                 "\n" + Line("c.png", "3", good)));
    // Both times are set well into the past after the write, which would itself have changed them.
    // A read must then move the access time, which eviction goes by, and leave the modification
    // time at 2000.
    SetTimes(file, 1000, 2000);
    const TCacheContent content = ReadThumbnailCache(file);
    // The file mixes a line ending in CR LF, blank lines and a last line without a newline; none
    // of these may cost a valid entry. Only b.png is lost: "AAAA" is proper Base64 but stands for
    // three zero bytes, which are no zlib stream.
    ASSERT_EQ(content.entries.size(), 2u);
    EXPECT_EQ(content.entries[0].name, QStringLiteral("a.png"));
    EXPECT_EQ(content.entries[1].name, QStringLiteral("c.png"));
    EXPECT_EQ(content.entries[1].time, 3);
    EXPECT_TRUE(content.damaged);
    const struct stat st = Stat(file);
    EXPECT_GT(st.st_atim.tv_sec, 1000);
    EXPECT_EQ(st.st_mtim.tv_sec, 2000);

    ASSERT_TRUE(tvtest::WriteFileBytes(file, Line("a.png", "1", good) + "\n"));
    EXPECT_FALSE(ReadThumbnailCache(file).damaged);
    // A file past 128 MiB counts as absent (a sparse one: nothing is read).
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), kMaxCacheFileBytes + 1), 0);
    const TCacheContent large = ReadThumbnailCache(file);
    EXPECT_TRUE(large.entries.empty());
    // Too large a file is treated like a missing one and not reported as damaged.
    EXPECT_FALSE(large.damaged);
    EXPECT_TRUE(ReadThumbnailCache(Path(QStringLiteral("missing.con"))).entries.empty());
}

TEST_F(ThumbnailCacheFileTest, WritingMakesPrivateFoldersAndFilesInTheGivenOrder)
{
    const QString file = Path(QStringLiteral("new/deeper/c.con"));
    const TCacheEntry b{QStringLiteral("b.png"), 2, good, {}};
    const TCacheEntry a{QStringLiteral("a.png"), 1, good, {}};
    // The entries are passed as pointers with b before a, so sorting by name inside the writer
    // would show in the comparison below. Neither parent folder exists yet; the writer has to
    // create both.
    ASSERT_TRUE(WriteThumbnailCache(file, {&b, &a}));
    EXPECT_EQ(tvtest::ReadFileBytes(file), EncodeCacheLine(b) + '\n' + EncodeCacheLine(a) + '\n');
    EXPECT_EQ(Stat(file).st_mode & 0777, 0600u);
    EXPECT_EQ(Stat(Path(QStringLiteral("new"))).st_mode & 0777, 0700u);
    EXPECT_EQ(Stat(Path(QStringLiteral("new/deeper"))).st_mode & 0777, 0700u);
    // An empty list still succeeds and leaves a file of zero bytes in place of the old content,
    // rather than removing it.
    ASSERT_TRUE(WriteThumbnailCache(file, {}));
    EXPECT_EQ(Stat(file).st_size, 0);
}

// A name as the cache writes it: 64 hex digits of which the first two tell the files apart.
QString CacheName(const char* tag) { return QString::fromLatin1(tag) + QString(62, QLatin1Char('0')) + QStringLiteral(".con"); }

TEST_F(ThumbnailCacheFileTest, EvictionDeletesTheFilesReadLongestAgoFirst)
{
    // The read times run against the order of creation and of names, so only ordering by access
    // time gives the expected result. "ee" is the oldest of all, yet it is the file the calls
    // below ask to keep.
    const struct {
        const char* tag;
        time_t read;
    } files[] = {{"cc", 3000}, {"aa", 1000}, {"bb", 2000}, {"ee", 500}};
    for (const auto& f : files) {
        ASSERT_TRUE(tvtest::WriteFileBytes(Path(CacheName(f.tag)), QByteArray(100, 'x')));
        SetTimes(Path(CacheName(f.tag)), f.read, 0);
    }
    // Four files of 100 bytes make 400, over the bound of 350. "ee" is exempt, so "aa", read at
    // 1000, goes and 300 bytes remain.
    EvictThumbnailCache(dir.path(), 350, Path(CacheName("ee")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({CacheName("bb"), CacheName("cc"), CacheName("ee")}));
    // 300 bytes exceed 250, so "bb", read at 2000, goes next and leaves 200. The following call
    // uses exactly 200 as its bound, which shows that a total equal to the bound is still within
    // it.
    EvictThumbnailCache(dir.path(), 250, Path(CacheName("ee")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({CacheName("cc"), CacheName("ee")}));
    // Within the bound nothing goes.
    EvictThumbnailCache(dir.path(), 200);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ThumbnailCacheFileTest, EvictionCountsAndDeletesOnlyTheCacheFiles)
{
    // Files of other names, read long ago and larger than the bound, are neither
    // counted nor deleted, whatever their likeness to a cache file.
    const QStringList foreign = {QStringLiteral("thesis.txt"), QStringLiteral("backup.img"),
                                 QString(64, QLatin1Char('A')) + QStringLiteral(".con"),
                                 QString(63, QLatin1Char('0')) + QStringLiteral(".con"),
                                 CacheName("gg"), CacheName("aa") + QStringLiteral(".bak")};
    // The near misses have upper-case digits, one digit too few, a letter beyond f, or a further
    // ending. Were their 6,000 bytes counted, both real cache files would have to go.
    for (const QString& name : foreign) {
        ASSERT_TRUE(tvtest::WriteFileBytes(Path(name), QByteArray(1000, 'x')));
        SetTimes(Path(name), 10, 0);
    }
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(CacheName("aa")), QByteArray(100, 'x')));
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(CacheName("bb")), QByteArray(100, 'x')));
    SetTimes(Path(CacheName("aa")), 1000, 0);
    // Only the two cache files count: 200 bytes against a bound of 150. "aa", with its access time
    // set back to 1000, goes, and the 100 bytes of "bb" fit.
    EvictThumbnailCache(dir.path(), 150);
    for (const QString& name : foreign)
        EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(Path(CacheName("aa"))));
    EXPECT_TRUE(QFile::exists(Path(CacheName("bb"))));
    // A linked folder is not entered at all.
    const QString link = Path(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(dir.path(), link));
    // With a bound of 0, "bb" would be deleted if the link were followed.
    EvictThumbnailCache(link, 0);
    EXPECT_TRUE(QFile::exists(Path(CacheName("bb"))));
}

TEST_F(ThumbnailCacheFileTest, OnlyARealFolderOfTheUserServesAsCache)
{
    const QString folder = Path(QStringLiteral("cache/thumbnails"));
    // The second argument decides whether a missing folder is created. With false the check must
    // leave no trace, as the next line confirms.
    EXPECT_FALSE(CacheFolderUsable(folder, false));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(CacheFolderUsable(folder, true));
    EXPECT_EQ(Stat(folder).st_mode & 0777, 0700u);
    // A looser mode is tightened.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_TRUE(CacheFolderUsable(folder, false));
    EXPECT_EQ(Stat(folder).st_mode & 0777, 0700u);
    // A link at the folder (even to a folder of the user's) and a file are refused,
    // and writing through them writes nothing.
    const QString target = Path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(target));
    // The target gets a mode of 0755 on purpose: a check that tightened the mode through the link
    // would turn it into 0700, which the comparison further down would catch.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    const QString linked = Path(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(target, linked));
    EXPECT_FALSE(CacheFolderUsable(linked, true));
    EXPECT_FALSE(WriteThumbnailCache(linked + QLatin1Char('/') + CacheName("aa"), {}));
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_EQ(Stat(target).st_mode & 0777, 0755u);
    ASSERT_TRUE(tvtest::WriteFileBytes(Path(QStringLiteral("plain")), "x"));
    EXPECT_FALSE(CacheFolderUsable(Path(QStringLiteral("plain")), true));
}

}  // namespace
