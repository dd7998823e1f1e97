#pragma once
// File helpers shared by every writer of user files (labels, registry, INI).

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace tvfile {

// Mode of a file that a save creates, before the umask: documents may be read by
// others as the umask allows; files that hold scrambled passwords never.
constexpr unsigned kDocumentFileMode = 0666;
constexpr unsigned kPrivateFileMode = 0600;

// How a save ended. The protected cases are the ones the user can mend by rights:
// the folder does not let a file be created, or the existing file is not writable.
// FolderMissing: the folder to save into does not exist (or a part of its path is no
// folder).
enum class TSaveStatus { Saved, FolderProtected, FileProtected, Failed, FolderMissing };

// Replaces the content of path with bytes so that a failure never loses the old file:
// - A symbolic link is saved through: the chain is resolved and the file it ends at is
//   replaced, the link stays a link. A link is followed only when it belongs to the
//   user or to the owner of the folder it sits in; any other link and a dangling one
//   are refused (Failed). A target that is not a regular file is refused (Failed).
// - An existing file that is not writable: FileProtected (FolderProtected when its
//   folder is not writable either).
// - Writable folder: a new temporary file beside the target gets the old file's mode,
//   owner and group (a new file: newFileMode less the umask), every byte, fsync, then
//   it is renamed over the target and the folder is synced. The file is made unnamed
//   (O_TMPFILE) and given a hidden name only once complete, so a process killed while
//   writing leaves nothing; where the file system cannot, it is a hidden named file
//   from the start (created exclusively, never through a link). On failure the
//   temporary file is removed.
// - Folder not writable but the file is, or the file's owner or group cannot be kept
//   on a new file: the file is rewritten in place; its new size is reserved first, and
//   a later write failure puts the old bytes and size back.
// Nothing is written unless the status is Saved, apart from the in-place case's
// restored bytes. error, when given, receives a short reason for a failure.
TSaveStatus SaveFileSafely(const QString& path, const QByteArray& bytes, unsigned newFileMode,
                           QString* error = nullptr);

// Whether safe saves try the unnamed temporary file first (the default); off makes
// them use the named one, for comparing the two.
void UseUnnamedTempFiles(bool use);
// Called by a safe save once its temporary file holds every byte, before the file is
// synced and named: a test stops the save there to kill it mid-write. Null (the
// default) calls nothing.
using TTempFileWrittenHook = void (*)();
void SetTempFileWrittenHook(TTempFileWrittenHook hook);

// Writes bytes as a new file in place of path, for files the program writes whole for
// others to read (a batch run's result file): never through a symbolic link, never
// into a FIFO, device or folder (refused: false with the reason), always through a new
// temporary file beside it (mode 0666 less the umask) that is renamed over path, so a
// reader sees the old file or the whole new one.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates the folder and its missing parents, each new one for its owner alone (0700);
// folders that exist keep their mode. True when the folder exists afterwards.
bool MakePrivateFolders(const QString& folder);

// Opens a file for appending, creating it for its owner alone (0600); null on failure.
std::FILE* OpenPrivateForAppend(const QString& path);

// Identifies one state of a file on disk: a rewrite changes size or times, a replacing
// rename the inode. Readers that keep a parsed file read it again when it changes.
struct TFileStamp {
    bool exists = false;
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file as it is now; exists false when it cannot be looked at.
TFileStamp FileStampOf(const QString& path);

// Reads a regular file of at most maxBytes; false for a missing, special or too large file.
bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* error = nullptr);
// Why a read of a regular file failed: it could not be opened or read (systemError the
// system's error number), or it is no regular file (a folder, a FIFO, a device), or it
// is larger than the bound.
struct TReadFailure {
    enum EKind { rfNone, rfCannotOpen, rfNotRegular, rfTooLarge, rfReadError };
    EKind kind = rfNone;
    int systemError = 0;
    // The reason in English, for logs: "cannot open", "not a regular file", ...
    QString Text() const;
};
bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, TReadFailure& failure);

// Writes size bytes at offset of an open file, going on where a signal or a short
// write stopped; false with errno set when the file takes no more.
bool WriteAllAt(int fd, const char* data, qint64 size, qint64 offset);
// Reads size bytes from offset; false with errno set on an error or an end before them.
bool ReadAllAt(int fd, QByteArray& bytes, qint64 size, qint64 offset = 0);

// The system's text for an error number.
QString ErrnoText(int code);
// Syncs a folder, so that a name made or removed in it stays after a crash.
void SyncFolder(const QByteArray& folder);

// A stored file name as this platform sees it: every "\" read as "/".
QString NormalizeStoredPath(const QString& path);

}  // namespace tvfile
