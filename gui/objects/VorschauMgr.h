#pragma once
// The thumbnails of one image folder for the image chooser: every picture file of the
// folder as an 80 x 80 thumbnail, taken from the user's thumbnail cache where the file
// is unchanged and drawn anew where it is new or changed; the cache is written again
// only when something changed. No widgets: the chooser shows the list.

#include "gui/objects/ThumbnailCache.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One listed picture file: its name as the folder lists it and its modification time
// in nanoseconds since 1970. cacheable is false for a name that cannot stand in a
// cache line (not valid UTF-8, or holding a TAB, CR or LF): such a file is shown but
// drawn at every showing.
struct TFileProperties {
    QString name;
    qint64 time = 0;
    bool cacheable = true;
};

// One thumbnail of the list: the 80 x 80 picture (Format_RGB32), the file's name and time.
struct TVorschauItem {
    QImage thumbnail;
    QString name;
    qint64 time = 0;
    // The cache line's data field; empty for a thumbnail that is not cached yet.
    QByteArray data;
};

// How the listed files take their thumbnails from the cache entries: per file, the
// index of the entry it reuses, or -1 when it is drawn anew.
struct TMergePlan {
    std::vector<int> reuse;
    // A cached entry is left unused (its file is gone or changed).
    bool entryDropped = false;
};

// Files and entries meet by exact name and time first; a file without such an entry
// takes one of the same name ignoring case and the same time that no file claims
// exactly (a file renamed in letter case). Each entry serves at most one file.
TMergePlan MergeWithCache(const std::vector<TFileProperties>& files, const std::vector<tvthumbs::TCacheEntry>& entries);

class TVorschauMgr {
public:
    // Loads the picture of a file; a null image gives the file no thumbnail.
    using TLoader = std::function<QImage(const QString& path)>;
    // Called before the first and after each picture drawn: done of total.
    using TProgress = std::function<void(int done, int total)>;

    // The default loader is the program's picture loader (the missing-picture image for
    // a file it cannot read).
    explicit TVorschauMgr(TLoader loader = TLoader());
    TVorschauMgr(const TVorschauMgr&) = delete;
    TVorschauMgr& operator=(const TVorschauMgr&) = delete;

    // Builds the thumbnail list of the folder (emptied first), in the order of
    // CompareNamesNoCase, and writes the folder's cache when something changed.
    // Always true.
    bool ReadFolder(const QString& folder, const TProgress& progress = TProgress());

    int GetCount() const { return int(m_Items.size()); }
    const TVorschauItem& GetItem(int index) const { return *m_Items[std::size_t(index)]; }
    // Pictures drawn by the last ReadFolder, and whether it wrote the cache.
    int GetDrawnCount() const { return m_iDrawn; }
    bool CacheWritten() const { return m_bWritten; }

    // The regular picture files of a folder (links to regular files count; names
    // beginning with "." do not), whose whole extension in lower case is one of the
    // program's picture extensions, in the order of CompareNamesNoCase.
    static std::vector<TFileProperties> ListImageFiles(const QString& folder);
    // The thumbnail of a picture: a raised edge with a filled middle over 80 x 80 in
    // fixed colours, the picture scaled (nearest pixel) into the 68 x 68 middle with its
    // aspect ratio kept and centred.
    static QImage DrawThumbnail(const QImage& picture);
    // The place of a picture of the size in the thumbnail: (left, top, right, bottom),
    // right and bottom exclusive.
    static void ThumbnailRect(int width, int height, int& left, int& top, int& right, int& bottom);
    // Lower-case name first, then the exact name.
    static bool CompareNamesNoCase(const QString& a, const QString& b);
    static bool CompareItemsNoCase(const TVorschauItem* a, const TVorschauItem* b);

private:
    TLoader m_Loader;
    std::vector<std::unique_ptr<TVorschauItem>> m_Items;
    int m_iDrawn = 0;
    bool m_bWritten = false;
};
