#include "data/PrintHistoryArchive.h"

#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/FileUtil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

using tvfile::ErrnoText;

const qint64 kHeaderSize = qint64(std::strlen(TPrintHistoryArchive::kHeader));
const QByteArray kCloseTag = QByteArrayLiteral("</printhist>");
// The longest run of line feeds, carriage returns, spaces and tabs after the closing
// tag that is taken as harmless.
constexpr qint64 kMaxTrailingSpace = 4096;
// Pieces of the file read when counting entries.
constexpr qint64 kScanPiece = 64 * 1024;
// The longest file name the system takes; the marker's ".open" comes after the archive.
constexpr qsizetype kMaxNameBytes = 255;
const QString kMarkerSuffix = QStringLiteral(".open");
constexpr int kHashChars = 8;
// The first line of a marker: a file at the marker's name without it is not one.
const QByteArray kMarkerMagic = QByteArrayLiteral("trivanta printhist open 1");
constexpr qint64 kMaxMarkerBytes = 512;

std::atomic<int> g_saveWaitMs{TPrintHistoryArchive::kDefaultSaveWaitMs};

std::function<void()>& BeforeLockHook()
{
    static std::function<void()> hook;
    return hook;
}

TPrintHistoryArchive::TWaitHook& WaitHook()
{
    static TPrintHistoryArchive::TWaitHook hook;
    return hook;
}

void Trace(const QString& kind, const QString& text) { WriteTrace(1, kind, QStringLiteral("PrintHist"), text); }

bool WriteAt(int fd, const QByteArray& bytes, qint64& offset, int& error)
{
    if (!tvfile::WriteAllAt(fd, bytes.constData(), bytes.size(), offset)) {
        error = errno;
        return false;
    }
    offset += bytes.size();
    return true;
}

bool ReadAt(int fd, qint64 offset, qint64 size, QByteArray& bytes) { return tvfile::ReadAllAt(fd, bytes, size, offset); }

// Where the closing tag of an archive of size bytes begins (only line feeds, carriage
// returns, spaces and tabs after it); -1 when the file does not end so.
qint64 CloseTagStart(int fd, qint64 size)
{
    const qint64 look = std::min(size, kMaxTrailingSpace + kCloseTag.size());
    QByteArray last;
    if (!ReadAt(fd, size - look, look, last))
        return -1;
    qsizetype end = last.size();
    while (end > 0 && std::strchr("\n\r \t", last.at(end - 1)) != nullptr)
        --end;
    if (!last.left(end).endsWith(kCloseTag))
        return -1;
    return size - look + end - kCloseTag.size();
}

// The "printhistitem" elements that lie between from and to (whole or cut at to).
int CountEntries(int fd, qint64 from, qint64 to)
{
    static const QByteArray item = QByteArrayLiteral("<printhistitem ");
    int count = 0;
    for (qint64 at = from; at < to;) {
        const qint64 piece = std::min(kScanPiece, to - at);
        QByteArray bytes;
        if (!ReadAt(fd, at, piece, bytes))
            break;
        for (qsizetype i = bytes.indexOf(item); i >= 0; i = bytes.indexOf(item, i + 1))
            ++count;
        if (at + piece >= to)
            break;
        // The pieces overlap by less than the start tag: a tag cut by the end of one
        // is found whole, once, in the next.
        at += piece - (item.size() - 1);
    }
    return count;
}

// ---------------------------------------------------------------------------------
// The marker of an append not yet committed

struct TMarker {
    qint64 archiveDevice = 0;
    qint64 archiveInode = 0;
    qint64 writtenFrom = 0;
    qint64 sizeBefore = 0;
    tvfile::TFileStamp label;
};

QByteArray MarkerText(const TMarker& m)
{
    const tvfile::TFileStamp& l = m.label;
    return kMarkerMagic + '\n' +
           QStringLiteral("archive %1 %2\nfrom %3 %4\nlabel %5 %6 %7 %8 %9\n")
               .arg(m.archiveDevice)
               .arg(m.archiveInode)
               .arg(m.writtenFrom)
               .arg(m.sizeBefore)
               .arg(l.exists ? 1 : 0)
               .arg(l.device)
               .arg(l.inode)
               .arg(l.size)
               .arg(l.modifiedNs)
               .toLatin1();
}

// Reads the numbers after word on line; false unless the line is just that.
bool ReadNumbers(const QByteArray& line, const char* word, std::initializer_list<qint64*> numbers)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != qsizetype(numbers.size()) + 1 || parts.front() != word)
        return false;
    qsizetype i = 1;
    for (qint64* n : numbers) {
        bool ok = false;
        *n = parts[i++].toLongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool ParseMarker(const QByteArray& text, TMarker& m)
{
    const QList<QByteArray> lines = text.split('\n');
    qint64 exists = 0;
    if (lines.size() != 5 || lines[0] != kMarkerMagic || !lines[4].isEmpty() ||
        !ReadNumbers(lines[1], "archive", {&m.archiveDevice, &m.archiveInode}) ||
        !ReadNumbers(lines[2], "from", {&m.writtenFrom, &m.sizeBefore}) ||
        !ReadNumbers(lines[3], "label", {&exists, &m.label.device, &m.label.inode, &m.label.size, &m.label.modifiedNs}))
        return false;
    m.label.exists = exists == 1;
    return m.writtenFrom >= 0 && m.sizeBefore >= m.writtenFrom;
}

// The state of the label that tells whether it was written since: a save replaces the
// file or rewrites it.
bool SameLabelState(const tvfile::TFileStamp& a, const tvfile::TFileStamp& b)
{
    return a.exists == b.exists &&
           (!a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs));
}

tvfile::TFileStamp LabelState(const QString& labelFile)
{
    return labelFile.isEmpty() ? tvfile::TFileStamp() : tvfile::FileStampOf(labelFile);
}

enum class TMarkerRead { None, Read, Taken };

// The marker at its name: none, one of the program's, or a name taken by something else
// (a link, a folder, a file of the user's).
TMarkerRead ReadMarker(const QString& marker, TMarker& m)
{
    tvfile::TFileFacts facts;
    int error = 0;
    if (!tvfile::FactsOfName(marker, false, facts, error))
        return error == ENOENT ? TMarkerRead::None : TMarkerRead::Taken;
    tvfile::TFileHandle file;
    QByteArray text;
    if (!facts.regular || facts.links != 1 || facts.size > kMaxMarkerBytes ||
        !tvfile::OpenForReading(marker, file, error) || !tvfile::FactsOf(file.Get(), facts) || !facts.regular ||
        !ReadAt(file.Get(), 0, facts.size, text) || !ParseMarker(text, m))
        return TMarkerRead::Taken;
    return TMarkerRead::Read;
}

QString MarkerTakenText(const QString& marker)
{
    return FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_MARKERTAKEN"), {PrintableName(marker)});
}

// Settles the marker of an append a program did not commit (the archive locked and open
// as fd, of size bytes): cuts back what the append wrote when the label was not written
// since, and removes the marker. False (error filled) when the marker's name is taken
// by something else or the cut failed.
bool SettleMarker(int fd, const QString& path, const QString& labelFile, qint64& size, QString& error,
                  QString& mended)
{
    const QString marker = PrintHistoryMarkerPath(path);
    TMarker m;
    switch (ReadMarker(marker, m)) {
    case TMarkerRead::None: return true;
    case TMarkerRead::Taken: error = MarkerTakenText(marker); return false;
    case TMarkerRead::Read: break;
    }
    tvfile::TFileFacts facts;
    if (!tvfile::FactsOf(fd, facts)) {
        error = ErrnoText(errno);
        return false;
    }
    // A marker of another file at this name (the archive was replaced since) proves
    // nothing of this one; neither does one beyond the file's end.
    const bool thisFile = m.archiveDevice == facts.device && m.archiveInode == facts.inode && size >= m.writtenFrom;
    if (thisFile && SameLabelState(m.label, LabelState(labelFile))) {
        // The label was not written after the append: it still holds those entries.
        const int removed = CountEntries(fd, m.writtenFrom, size);
        qint64 end = m.writtenFrom;
        int writeError = 0;
        if (!tvfile::CutBack(fd, m.writtenFrom) ||
            (m.writtenFrom > 0 && !WriteAt(fd, TPrintHistoryArchive::kTail, end, writeError)) ||
            !tvfile::SyncData(fd)) {
            error = ErrnoText(writeError != 0 ? writeError : errno);
            return false;
        }
        Trace(QStringLiteral("W"),
              QStringLiteral("%1: %2 Einträge (%3 Bytes) eines Speicherns, das vor dem Schreiben der Etikette endete, "
                             "entfernt; die Etikette enthält sie noch")
                  .arg(PrintableName(path))
                  .arg(removed)
                  .arg(size - m.writtenFrom));
        if (removed > 0)
            mended =
                FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMENDED"), {PrintableName(path), QString::number(removed)});
        size = end;
    }
    if (!tvfile::RemoveName(marker) && errno != ENOENT) {
        error = MarkerTakenText(marker) + QStringLiteral(": ") + ErrnoText(errno);
        return false;
    }
    tvfile::SyncFolderOf(marker);
    return true;
}

// The file back as it was before an append: removed when the append made it, else cut
// to sizeBefore with its old end in place again. False with the error when that
// failed; appendKept then tells whether the appended lines are still whole in it.
bool PutBack(int fd, const QString& path, qint64 sizeBefore, qint64 writtenFrom, const QByteArray& oldEnd,
             bool remove, bool& appendKept, int& error)
{
    appendKept = false;
    if (remove && tvfile::NamesFile(path, fd) && tvfile::RemoveName(path)) {
        tvfile::SyncFolderOf(path);
        return true;
    }
    // A file that cannot be removed is emptied: the next append starts it afresh.
    if (!tvfile::CutBack(fd, remove ? 0 : sizeBefore)) {
        error = errno;
        appendKept = true;
        return false;
    }
    qint64 offset = writtenFrom;
    if (!remove && !oldEnd.isEmpty() && !WriteAt(fd, oldEnd, offset, error))
        return false;
    if (!tvfile::SyncData(fd)) {
        error = errno;
        return false;
    }
    return true;
}

// The lines of source written from offset on, then the tag; false with the error.
bool WriteLines(int fd, const TPrintHistoryArchive::TSource& source, QByteArray& lines, qint64& offset,
                QString& error)
{
    int writeError = 0;
    try {
        do {
            if (!WriteAt(fd, lines, offset, writeError))
                break;
        } while (source(lines));
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    } catch (...) {
        error = ErrnoText(EIO);
        return false;
    }
    if (writeError == 0 && WriteAt(fd, TPrintHistoryArchive::kTail, offset, writeError) && !tvfile::SyncData(fd))
        writeError = errno;
    if (writeError != 0)
        error = ErrnoText(writeError);
    return writeError == 0;
}

// The first piece of the source; false (error filled, failed set) when it threw.
bool FirstPiece(const TPrintHistoryArchive::TSource& source, QByteArray& lines, bool& failed, QString& error)
{
    try {
        return source(lines);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = ErrnoText(EIO);
    }
    failed = true;
    return false;
}

using TOutcome = TPrintHistoryArchive::TOutcome;

// Waits for the archive's lock within the save's deadline, telling the wait hook.
TOutcome Lock(int fd, const TPrintHistoryArchive::TTarget& target, QString& error)
{
    const auto start = tvfile::TLockClock::now();
    int waitedMs = 0;
    bool told = false;
    const auto stop = [&] {
        told = true;
        waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(tvfile::TLockClock::now() - start).count());
        const TPrintHistoryArchive::TWaitHook& hook = WaitHook();
        return hook && hook({target.path, waitedMs, target.boundMs});
    };
    int lockError = 0;
    const tvfile::TLockResult result = tvfile::LockExclusive(fd, target.deadline, stop, lockError);
    if (told)
        if (const TPrintHistoryArchive::TWaitHook& hook = WaitHook())
            hook({target.path, waitedMs, target.boundMs, true});
    switch (result) {
    case tvfile::TLockResult::Locked: return TOutcome::Appended;
    case tvfile::TLockResult::Stopped:
        Trace(QStringLiteral("W"), QStringLiteral("%1: Warten auf ein anderes Programm nach %2 ms abgebrochen")
                                       .arg(target.path)
                                       .arg(waitedMs));
        error = ErrnoText(EINTR);
        return TOutcome::Stopped;
    case tvfile::TLockResult::TimedOut:
        error = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_BUSY"),
                                     {QString::number(waitedMs / 1000.0, 'f', 1)});
        return TOutcome::Refused;
    case tvfile::TLockResult::Failed: break;
    }
    error = ErrnoText(lockError);
    return TOutcome::Refused;
}

QString OpenRefusal(int code)
{
    return code == ELOOP    ? GetTranslatedText("IDT_PRINTHISTARCHIVE_LINK")
           : code == EISDIR ? GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")
                            : ErrnoText(code);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Names

QString PrintHistoryArchivePath(const QString& labelFile, int number)
{
    const QString suffix =
        number <= 1 ? QStringLiteral(".history.xml") : QStringLiteral(".history.%1.xml").arg(number);
    const QString name = QFileInfo(labelFile).fileName();
    const qsizetype room = kMaxNameBytes - kMarkerSuffix.size() - suffix.size();
    if (QFile::encodeName(name).size() <= room)
        return labelFile + suffix;
    // Shortened on a character, the hash telling apart labels that begin alike.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex().left(kHashChars));
    QString kept = name;
    while (!kept.isEmpty() && QFile::encodeName(kept).size() + 1 + kHashChars > room) {
        kept.chop(1);
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
    }
    return labelFile.left(labelFile.size() - name.size()) + kept + QLatin1Char('~') + hash + suffix;
}

QString PrintHistoryMarkerPath(const QString& archive) { return archive + kMarkerSuffix; }

// ---------------------------------------------------------------------------------
// Appending

unsigned TPrintHistoryArchive::ModeFor(const QString& labelFile, unsigned newLabelMode)
{
    tvfile::TFileFacts facts;
    int error = 0;
    // The label is saved through a symbolic link to the file it ends at: its bits.
    const unsigned label =
        tvfile::FactsOfName(labelFile, true, facts, error) && facts.regular ? facts.mode & 0777 : newLabelMode;
    return 0600 | (label & 066);
}

int TPrintHistoryArchive::SaveWaitMs() { return g_saveWaitMs.load(); }

void TPrintHistoryArchive::SetWaitHook(TWaitHook hook) { WaitHook() = std::move(hook); }

void TPrintHistoryArchive::SetBeforeLockHook(std::function<void()> hook) { BeforeLockHook() = std::move(hook); }

void TPrintHistoryArchive::SetLockWaitForTests(int ms) { g_saveWaitMs = ms < 0 ? kDefaultSaveWaitMs : ms; }

TPrintHistoryArchive::TOutcome TPrintHistoryArchive::Append(const QString& path, unsigned mode, const TSource& source,
                                                            TAppend& append, QString& error)
{
    TTarget target;
    target.path = path;
    target.mode = mode;
    target.boundMs = SaveWaitMs();
    target.deadline = tvfile::TLockClock::now() + std::chrono::milliseconds(target.boundMs);
    QString mended;
    return Append(target, source, append, error, mended);
}

TPrintHistoryArchive::TOutcome TPrintHistoryArchive::Append(const TTarget& target, const TSource& source,
                                                            TAppend& append, QString& error, QString& mended)
{
    append = TAppend();
    const QString& path = target.path;
    // A file that another program's undo removed or that was replaced while this one
    // waited is opened again: the lines go to the file under the archive's name.
    for (int attempt = 0; attempt < 20; ++attempt) {
        tvfile::TFileHandle file;
        int openError = 0;
        const tvfile::TOpenResult opened = tvfile::OpenForUpdate(path, true, target.mode, file, openError);
        if (opened == tvfile::TOpenResult::Failed) {
            error = OpenRefusal(openError);
            return TOutcome::Refused;
        }
        const bool made = opened == tvfile::TOpenResult::Made;
        const int fd = file.Get();
        tvfile::TFileFacts facts;
        if (!tvfile::FactsOf(fd, facts) || !facts.regular) {
            error = GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE");
            return TOutcome::Refused;
        }
        if (const std::function<void()>& hook = BeforeLockHook())
            hook();
        // Two programs that save the same label append one after the other: the size
        // is the one found under the lock.
        const TOutcome locked = Lock(fd, target, error);
        if (locked != TOutcome::Appended)
            return locked;
        if (!tvfile::FactsOf(fd, facts)) {
            error = ErrnoText(errno);
            return TOutcome::Refused;
        }
        if (!tvfile::NamesFile(path, fd))
            continue;
        if (facts.links > 1) {
            error = GetTranslatedText("IDT_PRINTHISTARCHIVE_HARDLINK");
            return TOutcome::Refused;
        }
        qint64 size = facts.size;
        if (!SettleMarker(fd, path, target.labelFile, size, error, mended))
            return TOutcome::Refused;
        qint64 writtenFrom = 0;
        if (size > 0 && (writtenFrom = CloseTagStart(fd, size)) < 0) {
            error = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"), {QString::fromLatin1(kCloseTag)});
            return TOutcome::Refused;
        }
        QByteArray oldEnd;
        if (size > 0 && !ReadAt(fd, writtenFrom, size - writtenFrom, oldEnd)) {
            error = ErrnoText(errno);
            return TOutcome::Refused;
        }
        // Only a file known to be an archive has its rights narrowed.
        tvfile::NarrowGroupAndOthers(fd, facts, target.mode);
        // An empty file found here is the program's own once it holds entries.
        const bool removeOnUndo = made && size == 0;

        // The first lines are there before anything is appended.
        QByteArray lines;
        bool failed = false;
        if (!FirstPiece(source, lines, failed, error)) {
            if (removeOnUndo && tvfile::NamesFile(path, fd))
                tvfile::RemoveName(path);
            return failed ? TOutcome::Failed : TOutcome::Appended;
        }
        // The fact that the append is not committed is on the disk before the append.
        const QString marker = PrintHistoryMarkerPath(path);
        TMarker m;
        m.archiveDevice = facts.device;
        m.archiveInode = facts.inode;
        m.writtenFrom = writtenFrom;
        m.sizeBefore = size;
        m.label = LabelState(target.labelFile);
        // Written whole or not at all (a new file renamed to its name): a program
        // that ends while it writes the marker has not touched the archive yet.
        QString markerError;
        if (!tvfile::WriteFileReplacing(marker, MarkerText(m), &markerError)) {
            error = MarkerTakenText(marker) + QStringLiteral(": ") + markerError;
            if (removeOnUndo && tvfile::NamesFile(path, fd))
                tvfile::RemoveName(path);
            return TOutcome::Refused;
        }

        qint64 offset = writtenFrom;
        int headerError = 0;
        if (size == 0 && !WriteAt(fd, kHeader, offset, headerError))
            error = ErrnoText(headerError);
        bool written = headerError == 0 && WriteLines(fd, source, lines, offset, error);
        // Spaces after an old closing tag that reach beyond the new end go.
        if (written && offset < size && (!tvfile::CutBack(fd, offset) || !tvfile::SyncData(fd))) {
            error = ErrnoText(errno);
            written = false;
        }
        if (!written) {
            bool kept = false;
            int putBackError = 0;
            if (PutBack(fd, path, size, writtenFrom, oldEnd, removeOnUndo, kept, putBackError) || kept)
                tvfile::RemoveName(marker);
            else
                Trace(QStringLiteral("E"),
                      QStringLiteral("%1 konnte nach einem misslungenen Anhängen nicht wiederhergestellt werden: %2")
                          .arg(PrintableName(path), ErrnoText(putBackError)));
            return TOutcome::Failed;
        }
        if (made)
            tvfile::SyncFolderOf(path);  // a new file is there to stay once its folder knows it
        TAppend done;
        done.m_file = std::move(file);
        done.m_path = path;
        done.m_marker = marker;
        done.m_sizeBefore = size;
        done.m_writtenFrom = writtenFrom;
        done.m_oldEnd = oldEnd;
        done.m_removeOnUndo = removeOnUndo;
        append = std::move(done);
        return TOutcome::Appended;
    }
    error = ErrnoText(EAGAIN);
    return TOutcome::Refused;
}

// ---------------------------------------------------------------------------------
// One append

TPrintHistoryArchive::TAppend::~TAppend() { UndoOrTrace(); }

void TPrintHistoryArchive::TAppend::UndoOrTrace()
{
    bool kept = false;
    QString error;
    if (!Undo(kept, error))
        Trace(QStringLiteral("E"), QStringLiteral("%1 konnte nicht wiederhergestellt werden: %2").arg(PrintableName(m_path), error));
}

TPrintHistoryArchive::TAppend& TPrintHistoryArchive::TAppend::operator=(TAppend&& other) noexcept
{
    if (this == &other)
        return *this;
    UndoOrTrace();
    m_file = std::move(other.m_file);
    m_path = std::move(other.m_path);
    m_marker = std::move(other.m_marker);
    m_sizeBefore = other.m_sizeBefore;
    m_writtenFrom = other.m_writtenFrom;
    m_oldEnd = std::move(other.m_oldEnd);
    m_removeOnUndo = other.m_removeOnUndo;
    return *this;
}

void TPrintHistoryArchive::TAppend::Commit()
{
    if (!IsOpen())
        return;
    // A marker whose removal a crash undoes is judged by the label, which was written.
    tvfile::RemoveName(m_marker);
    m_file.Close();  // the lock goes with the file
}

bool TPrintHistoryArchive::TAppend::Undo(bool& appendKept, QString& error)
{
    appendKept = false;
    if (!IsOpen())
        return true;
    tvfile::TFileHandle file = std::move(m_file);
    int putBackError = 0;
    const bool putBack =
        PutBack(file.Get(), m_path, m_sizeBefore, m_writtenFrom, m_oldEnd, m_removeOnUndo, appendKept, putBackError);
    // Lines that stay whole count as archived; a cut end keeps its marker, so the next
    // append cuts it back to where this one began.
    if (putBack || appendKept)
        tvfile::RemoveName(m_marker);
    if (putBack)
        return true;
    error = ErrnoText(putBackError);
    return false;
}
