/*
 * Keeps the thumbnails of an image folder as lines of text, one file per folder. On writing, a
 * picture becomes a BMP, a zlib stream and Base64 in turn, and the finished lines are saved in one
 * go. On reading, the same steps run backwards with a check at each; a line that fails one is
 * skipped and reported through the damaged flag. The folder holding these files is checked before
 * a write, and a separate pass deletes the files read longest ago once their sum passes the limit
 * its caller gives.
 */
#include "gui/objects/ThumbnailCache.h"

#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "platform/FileUtil.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvthumbs {

namespace {

qint64 g_limit = kDefaultCacheLimit;

const QString& TraceSource()
{
    static const QString source = QStringLiteral("Thumbnails");
    return source;
}

// Each byte is widened to quint32 before the shift, since a uchar promotes to int and a top byte
// of 0x80 or more, shifted by 24, would not fit one. The bytes 50 00 00 00 give 80 on any host.
quint32 ReadLe32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 ReadLe16(const uchar* p) { return quint16(p[0] | p[1] << 8); }

// The BMP header of an 80 x 80 picture at 24 or 32 bits without compression whose
// pixels lie inside the data.
bool BmpHeaderAllowed(const QByteArray& bmp)
{
    constexpr int kFileHeader = 14;
    if (bmp.size() < kFileHeader + 40 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bmp.constData());
    const quint32 offset = ReadLe32(p + 10);
    const quint32 infoSize = ReadLe32(p + 14);
    const qint32 width = qint32(ReadLe32(p + 18));
    // Read as signed: a BMP stored top row first has a negative height, and -80 fails the
    // comparison with kThumbSize.
    const qint32 height = qint32(ReadLe32(p + 22));
    const quint16 planes = ReadLe16(p + 26);
    const quint16 bits = ReadLe16(p + 28);
    const quint32 compression = ReadLe32(p + 30);
    if ((infoSize != 40 && infoSize != 108 && infoSize != 124) || width != kThumbSize || height != kThumbSize ||
        planes != 1 || (bits != 24 && bits != 32) || compression != 0)
        return false;
    // BMP rows are padded to multiples of 4 bytes. At 24 bits, (1920 + 31) / 32 * 4 gives 240
    // bytes a row and 19200 for 80 rows; at 32 bits it is 320 and 25600. The sum below is taken in
    // 64 bits, so a huge offset cannot wrap round and pass.
    const qint64 rowBytes = (qint64(kThumbSize) * bits + 31) / 32 * 4;
    return offset >= kFileHeader + infoSize && qint64(offset) + rowBytes * kThumbSize <= bmp.size();
}

bool Inflate(const QByteArray& stream, QByteArray& out)
{
    // The output buffer has its full size from the start and is never enlarged, so a small stream
    // that would unpack to a huge one ends in an error. Z_FINISH in a single call gives
    // Z_STREAM_END only if the whole result fitted; input left over after that counts as damage
    // too.
    out.resize(kMaxInflatedBytes);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int result = inflate(&zs, Z_FINISH);
    const bool complete = result == Z_STREAM_END && zs.avail_in == 0;
    out.resize(complete ? qsizetype(zs.total_out) : 0);
    inflateEnd(&zs);
    return complete;
}

QByteArray Deflate(const QByteArray& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), 9) != Z_OK)
        return QByteArray();
    out.resize(qsizetype(size));
    return out;
}

// An optional "-" and 1 to 19 digits whose value fits 64 bits.
bool ParseTime(const QByteArray& text, qint64& time)
{
    const bool negative = text.startsWith('-');
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    // toLongLong alone would also take surrounding blanks or a plus sign, hence the check by hand.
    // Nineteen digits can still be too many: 9223372036854775807 passes, 9999999999999999999 is
    // refused through ok below.
    if (digits < 1 || digits > 19)
        return false;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    bool ok = false;
    time = text.toLongLong(&ok);
    return ok;
}

}  // namespace

QString ThumbnailCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Zelvorn/TrivaNTA/thumbnails");
}

QString ThumbnailCacheFile(const QString& imageFolder)
{
    // realpath resolves links and relative parts, so different paths to one folder lead to the
    // same cache file. Its result comes from malloc, which is why it is copied and then released
    // with free. The empty return stands for no cache; ReadThumbnailCache accepts it and gives no
    // entries.
    char* resolved = ::realpath(QFile::encodeName(imageFolder).constData(), nullptr);
    if (!resolved)
        return QString();
    const QByteArray canonical(resolved);
    std::free(resolved);
    const QByteArray hash = QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex();
    return ThumbnailCacheFolder() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".con");
}

bool IsCacheFileName(const QString& name)
{
    constexpr qsizetype kHashDigits = 64;
    if (name.size() != kHashDigits + 4 || !name.endsWith(QLatin1String(".con")))
        return false;
    for (qsizetype i = 0; i < kHashDigits; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

bool CacheFolderUsable(const QString& cacheFolder, bool create)
{
    const QByteArray native = QFile::encodeName(cacheFolder);
    // A folder that is there already (or another process made) is checked below.
    if (create)
        tvfile::MakePrivateFolders(cacheFolder);
    // O_NOFOLLOW: a link at the cache folder is refused, not followed.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    QString refusal;
    if (fd < 0) {
        // A folder that does not exist is no refusal: the caller gets false without a trace line.
        if (errno == ENOENT)
            return false;
        refusal = errno == ELOOP || errno == ENOTDIR
                      ? QStringLiteral("kein Ordner, sondern eine Verknüpfung oder eine Datei")
                      : QStringLiteral("kann nicht geöffnet werden");
    } else {
        // The tests go through the descriptor, so they and the fchmod concern the very folder that
        // was opened, even if the path is swapped meanwhile. The mask 07777 includes the set-id
        // and sticky bits, so 0755 and 02700 are both set to 0700.
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            refusal = QStringLiteral("kann nicht gelesen werden");
        else if (st.st_uid != ::geteuid())
            refusal = QStringLiteral("gehört einem anderen Benutzer");
        else if ((st.st_mode & 07777) != S_IRWXU && ::fchmod(fd, S_IRWXU) != 0)
            refusal = QStringLiteral("die Rechte können nicht auf 0700 gesetzt werden");
        ::close(fd);
    }
    if (refusal.isEmpty())
        return true;
    WriteTrace(1, QStringLiteral("W"), TraceSource(),
               PrintableName(cacheFolder) + QStringLiteral(": ") + refusal +
                   QStringLiteral("; Vorschaubilder werden nicht zwischengespeichert"));
    return false;
}

bool CacheNameAllowed(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c.unicode() == 0 || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return false;
    }
    // The limit counts bytes, not characters: 128 letters of two bytes each make 256 and are
    // refused. The way back through fromUtf8 catches a lone surrogate, which has no UTF-8 form and
    // returns as a different character.
    const QByteArray utf8 = name.toUtf8();
    return utf8.size() <= kMaxNameBytes && QString::fromUtf8(utf8) == name;
}

QByteArray EncodeThumbnailData(const QImage& thumbnail)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // Without alpha the BMP writer stores 24 bits per pixel.
    if (!thumbnail.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return QByteArray();
    const QByteArray stream = Deflate(bmp);
    return stream.isEmpty() ? QByteArray() : stream.toBase64();
}

bool DecodeThumbnailData(const QByteArray& data, QImage& thumbnail)
{
    // Written with its padding: a length that is no multiple of 4 is damage.
    if (data.size() % 4 != 0)
        return false;
    // Without the abort flag the decoder would skip foreign characters, and a damaged field could
    // pass as a shorter one. An empty field has a length divisible by 4 and is therefore refused
    // separately below.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(data, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    QByteArray bmp;
    if (!Inflate(decoded.decoded, bmp) || !BmpHeaderAllowed(bmp))
        return false;
    QImage image;
    if (!image.loadFromData(bmp, "BMP") || image.width() != kThumbSize || image.height() != kThumbSize)
        return false;
    thumbnail = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

QByteArray EncodeCacheLine(const TCacheEntry& entry)
{
    return entry.name.toUtf8() + '\t' + QByteArray::number(entry.time) + '\t' + entry.data;
}

bool DecodeCacheLine(const QByteArray& line, TCacheEntry& entry)
{
    if (line.size() > kMaxLineBytes)
        return false;
    const qsizetype tab1 = line.indexOf('\t');
    const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf('\t', tab1 + 1);
    if (tab2 < 0)
        return false;
    const QByteArray nameBytes = line.left(tab1);
    if (nameBytes.isEmpty() || nameBytes.size() > kMaxNameBytes)
        return false;
    const QString name = QString::fromUtf8(nameBytes);
    if (!CacheNameAllowed(name) || name.toUtf8() != nameBytes)
        return false;
    qint64 time = 0;
    if (!ParseTime(line.mid(tab1 + 1, tab2 - tab1 - 1), time))
        return false;
    // mid copies the bytes here. This matters because ReadThumbnailCache passes a line that only
    // points into its buffer, while entry.data lives on after that buffer is gone.
    const QByteArray data = line.mid(tab2 + 1);
    QImage thumbnail;
    if (!DecodeThumbnailData(data, thumbnail))
        return false;
    entry.name = name;
    entry.time = time;
    entry.data = data;
    entry.thumbnail = thumbnail;
    return true;
}

TCacheContent ReadThumbnailCache(const QString& path)
{
    TCacheContent content;
    QByteArray bytes;
    if (path.isEmpty() || !tvfile::ReadRegularFile(path, bytes, kMaxCacheFileBytes))
        return content;
    // Eviction goes by the access time; set it whatever the mount options say.
    const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);

    qsizetype start = 0;
    while (start < bytes.size()) {
        // The last line may lack its LF and then runs to the end of the buffer. For the bytes a,
        // b, CR, LF, c the first round has start 0, end 3 and stop 2, and the next start is 4.
        // Empty lines are passed over without counting as damage.
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        if (stop > start) {
            TCacheEntry entry;
            if (DecodeCacheLine(QByteArray::fromRawData(bytes.constData() + start, stop - start), entry))
                content.entries.push_back(std::move(entry));
            else
                content.damaged = true;
        }
        start = end + 1;
    }
    return content;
}

bool WriteThumbnailCache(const QString& path, const std::vector<const TCacheEntry*>& entries)
{
    QByteArray bytes;
    for (const TCacheEntry* entry : entries) {
        const QByteArray line = EncodeCacheLine(*entry) + '\n';
        // Leaves out this line only, so a shorter one further on can still fit.
        if (bytes.size() + line.size() > kMaxCacheFileBytes)
            continue;
        bytes += line;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // A refused folder has its own trace line.
    if (!CacheFolderUsable(folder, true))
        return false;
    QString error;
    if (tvfile::SaveFileSafely(path, bytes, tvfile::kPrivateFileMode, &error) == tvfile::TSaveStatus::Saved)
        return true;
    WriteTrace(3, QStringLiteral("W"), TraceSource(), PrintableName(path) + QStringLiteral(": ") + error);
    return false;
}

void EvictThumbnailCache(const QString& cacheFolder, qint64 limit, const QString& keep)
{
    struct TCacheFile {
        QByteArray name;
        qint64 size;
        qint64 readNs;
    };
    // Everything goes through the folder's descriptor, so that a folder swapped for a
    // link meanwhile is never followed.
    const int fd =
        ::open(QFile::encodeName(cacheFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // From here the stream owns fd and closedir closes it, so fd stays usable for fstatat and
    // unlinkat until then. When fdopendir fails, the descriptor has to be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<TCacheFile> files;
    qint64 total = 0;
    const QByteArray keepName = keep.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(keep).fileName());
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!IsCacheFileName(QString::fromLatin1(name)))
            continue;
        struct stat st {};
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The kept file adds to the total but never becomes a candidate. Other files make room for
        // it, and the folder stays above the limit if that file alone is larger.
        total += qint64(st.st_size);
        if (name != keepName)
            files.push_back({name, qint64(st.st_size), qint64(st.st_atim.tv_sec) * 1000000000 + st.st_atim.tv_nsec});
    }
    if (total > limit) {
        std::sort(files.begin(), files.end(),
                  [](const TCacheFile& a, const TCacheFile& b) { return a.readNs < b.readNs; });
        // Ends as soon as the sum fits: three files of 200 MiB under a limit of 512 MiB lose one,
        // since 400 is within it. A file that cannot be deleted keeps its size in the total, and
        // the loop goes on to the next.
        for (const TCacheFile& file : files) {
            if (total <= limit)
                break;
            if (::unlinkat(fd, file.name.constData(), 0) == 0)
                total -= file.size;
        }
    }
    ::closedir(dir);
}

qint64 ThumbnailCacheLimit() { return g_limit; }
void SetThumbnailCacheLimit(qint64 bytes) { g_limit = bytes; }

}  // namespace tvthumbs
