#pragma once
// The system calls of files that the program appends to in place and shares with other
// programs through a lock (the print history's archive and its marker), and of its own
// unnamed temporary files. Every call keeps to these rules: a name is opened without
// following a symbolic link and without blocking on a FIFO; a made file is made
// exclusively; a lock is waited for in steps of at most 100 ms up to a deadline, asking
// a stop check at every step.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace tvfile {

// An open file descriptor, closed with the object.
class TFileHandle {
public:
    explicit TFileHandle(int fd = -1) : m_fd(fd) {}
    ~TFileHandle() { Close(); }
    TFileHandle(TFileHandle&& other) noexcept : m_fd(other.Release()) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    int Release();
    // Closes the file (a lock on it goes with it).
    void Close();

private:
    int m_fd;
};

// What the program looks at of a file.
struct TFileFacts {
    bool regular = false;
    bool link = false;  // only from FactsOfName without following
    qint64 size = 0;
    qint64 links = 0;  // the number of names
    unsigned mode = 0;  // the permission bits
    unsigned owner = 0;
    qint64 device = 0;
    qint64 inode = 0;
    bool SameFile(const TFileFacts& other) const { return device == other.device && inode == other.inode; }
};

// The facts of an open file; false with errno set.
bool FactsOf(int fd, TFileFacts& facts);
// The facts of the file at path, following symbolic links or not; false with the
// system's error number (ENOENT: there is none).
bool FactsOfName(const QString& path, bool followLinks, TFileFacts& facts, int& error);
// Whether path names the open file (not following a link at path).
bool NamesFile(const QString& path, int fd);

// How an open ended: the file was there, was made, or not (error is the system's
// error number; ELOOP for a symbolic link at the name).
enum class TOpenResult { Opened, Made, Failed };
// Opens path for reading and writing; when create is set and there is no file, makes it
// exclusively with mode (less the umask). A file made or removed by another program at
// the same moment is tried again a few times.
TOpenResult OpenForUpdate(const QString& path, bool create, unsigned mode, TFileHandle& file, int& error);
// Opens path for reading only (no link followed); false with the error number.
bool OpenForReading(const QString& path, TFileHandle& file, int& error);
// How a lock wait ended.
enum class TLockResult { Locked, TimedOut, Stopped, Failed };
using TLockClock = std::chrono::steady_clock;
// Takes the exclusive lock of the open file (one per open file, as flock has it),
// waiting for another program's up to deadline (a deadline passed: one try). stop, when
// given, is asked at every step of the wait; true ends the wait (Stopped). error is the
// system's error number when Failed.
TLockResult LockExclusive(int fd, TLockClock::time_point deadline, const std::function<bool()>& stop, int& error);

// Cuts the file back (or lengthens it) to size; false with errno set.
bool CutBack(int fd, qint64 size);
// Writes the file's data to the disk; false with errno set.
bool SyncData(int fd);
// Removes the name (never what a link points to); false with errno set.
bool RemoveName(const QString& path);
// Takes from a file of this user the read and write rights of group and others that
// allowed does not give (the file's other bits stay).
void NarrowGroupAndOthers(int fd, const TFileFacts& facts, unsigned allowed);
// Syncs the folder of path, so that a name made or removed there stays after a crash.
void SyncFolderOf(const QString& path);

// A file in the temporary folder that has no name (or loses it at once where the
// file system cannot make one), for the owner alone; -1 with the reason.
int OpenUnnamedTempFile(QString& error);

}  // namespace tvfile
