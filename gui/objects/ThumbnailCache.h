#pragma once
// The image chooser's thumbnail cache: one file per image folder in the user's cache
// folder ($XDG_CACHE_HOME/Zelvorn/TrivaNTA/thumbnails/), never anything inside the
// image folders themselves. A cache file is named by the lower-case hexadecimal
// SHA-256 of the folder's canonical path (its bytes as the file system holds them)
// with ".con" appended, and holds one line per thumbnail:
//
//   name TAB time TAB data LF
//
// name: the file name in UTF-8; time: the file's modification time in nanoseconds
// since 1970 as a signed decimal integer; data: Base64 (standard alphabet, "="
// padding, no line breaks) of one zlib stream (level 9) of the 80 x 80 thumbnail as a
// 24-bit BMP file.
//
// The file is outside input even here (it may be damaged): reading is bounded and
// skips every line that is not exactly of this form, before any picture is decoded.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace tvthumbs {

constexpr int kThumbSize = 80;
// A larger cache file counts as absent; lines past this sum are not written.
constexpr qint64 kMaxCacheFileBytes = qint64(128) << 20;
constexpr qsizetype kMaxLineBytes = 100000;
constexpr qsizetype kMaxNameBytes = 255;
// A thumbnail's BMP must inflate completely into this many bytes.
constexpr qsizetype kMaxInflatedBytes = 65536;
// The whole cache folder is kept below this.
constexpr qint64 kDefaultCacheLimit = qint64(512) << 20;

// One thumbnail as the cache keeps it. data is the line's third field; a read entry
// also holds the decoded thumbnail.
struct TCacheEntry {
    QString name;
    qint64 time = 0;
    QByteArray data;
    QImage thumbnail;
};

// The cache folder of the user, and the cache file of an image folder (empty when the
// folder has no canonical path, that is when it does not exist).
QString ThumbnailCacheFolder();
QString ThumbnailCacheFile(const QString& imageFolder);

// Whether a file name is one the cache writes: 64 lower-case hexadecimal digits and
// ".con". Nothing else in the cache folder is counted or deleted.
bool IsCacheFileName(const QString& name);

// Whether the cache folder may be used: a real folder (not a symbolic link) owned by
// the user; a looser mode than 0700 is tightened. With create, a missing folder is
// made (0700, its missing parents too). A refused folder gets a trace line and the
// caller works without a cache.
bool CacheFolderUsable(const QString& cacheFolder, bool create);

// Whether a file name can stand in a line: valid UTF-8 of 1..255 bytes without "/",
// NUL, TAB, CR or LF, and neither "." nor "..".
bool CacheNameAllowed(const QString& name);

// The data field of a thumbnail (Base64 of zlib of the BMP file).
QByteArray EncodeThumbnailData(const QImage& thumbnail);
// The thumbnail of a data field; false for Base64 that does not decode, a stream that
// does not inflate completely within kMaxInflatedBytes, or a BMP that is not 80 x 80
// at 24 or 32 bits uncompressed (checked on the header before the picture is decoded).
bool DecodeThumbnailData(const QByteArray& data, QImage& thumbnail);

// One line without its LF (a CR before the LF is the caller's to drop).
QByteArray EncodeCacheLine(const TCacheEntry& entry);
// Parses and checks one line (without LF and CR) and decodes its thumbnail.
bool DecodeCacheLine(const QByteArray& line, TCacheEntry& entry);

struct TCacheContent {
    std::vector<TCacheEntry> entries;
    // A line was skipped: the file is to be written again.
    bool damaged = false;
};
// Reads a cache file; a missing, special or oversized file gives no entries. A read
// sets the file's access time (also on file systems mounted without access times)
// and never its modification time: eviction goes by it.
TCacheContent ReadThumbnailCache(const QString& path);

// Writes the lines of the entries in the given order, whole, through a temporary file
// (owner only) into a folder CacheFolderUsable accepts (made when missing); lines that would take the file past kMaxCacheFileBytes are left out.
// False when the file could not be written (a trace line says why).
bool WriteThumbnailCache(const QString& path, const std::vector<const TCacheEntry*>& entries);

// Deletes cache files, the one read longest ago first, while the cache files hold more
// than limit bytes. Only files named as the cache names them count and go; a folder
// that is a symbolic link is left alone. keep (a file just written) is never deleted.
void EvictThumbnailCache(const QString& cacheFolder, qint64 limit, const QString& keep = QString());

// The bound of the whole cache folder (tests set a small one).
qint64 ThumbnailCacheLimit();
void SetThumbnailCacheLimit(qint64 bytes);

}  // namespace tvthumbs
