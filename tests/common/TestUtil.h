#pragma once

#include <QByteArray>
#include <QString>

namespace tvtest {

// The temporary home folder of this test process (HOME and XDG_CONFIG_HOME lie below it).
QString TestHome();
void SetTestHome(const QString& path);
// Points HOME, the XDG folders (config, data, cache) and the runtime folder into root and records it as the
// test home, so that the registry file, the INI files and the log never touch the
// developer's own; the session bus address names a socket that does not exist; Qt
// runs offscreen unless QT_QPA_PLATFORM says otherwise.
void IsolateHome(const QString& root);

// Reads or writes a whole file as bytes; an unreadable file gives an empty array.
QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Source folder of the test fixtures (tests/ in the repository).
QString FixtureDir();

// A file's inode and time of last change: a file replaced through a new one gets a new
// inode, one written in place a new time. Both zero for a missing file.
struct TFileIdentity {
    unsigned long long inode = 0;
    long long seconds = 0;
    long long nanoseconds = 0;
    bool operator==(const TFileIdentity&) const = default;
};
TFileIdentity FileIdentityOf(const QString& path);

}  // namespace tvtest

#include <chrono>
#include <functional>
#include <vector>

#include <sys/types.h>

namespace tvtest {

// Runs fn in a child process and returns its exit code, or -1 when the child could not
// run or did not end normally. fn must not use GoogleTest assertions; fork before the
// process starts threads that fn would need.
int RunInChildProcess(const std::function<int()>& fn);

// Runs fn in a child process that obeys the permission bits of files and returns its
// exit code, or -1 when the child could not run. Under root the child stays root but
// drops the rights that override those bits (DropFileRightsOverride), so it reaches
// every folder the test reaches, wherever the checkout lies. fn must not use
// GoogleTest assertions.
int RunUnprivileged(const std::function<int()>& fn);

// The same as another user: "nobody" when the tests run as root, for a test about
// files of someone else. fn may only use folders every user can enter (see
// MakeSharedTempDir).
int RunAsNobody(const std::function<int()>& fn);

// Drops, for the calling process (one thread: a child after fork) and the programs it
// starts, the capabilities that let root pass file permission checks
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER). Safe between fork and exec, so
// it serves as a QProcess child modifier. False when they could not be dropped.
bool DropFileRightsOverride();

// Waits for a child process to end and returns its exit code; -1 when it did not exit
// normally.
int WaitForChild(pid_t pid);

// Child processes started at once and held: each runs body(index) when Release() lets
// them all go at the same moment, for races between processes; a child's result is its
// exit code. body must not use GoogleTest assertions. Children never released end
// without running body; the destructor waits for those not waited for.
class THeldChildren {
public:
    THeldChildren(int count, const std::function<int(int index)>& body);
    ~THeldChildren();
    THeldChildren(const THeldChildren&) = delete;
    THeldChildren& operator=(const THeldChildren&) = delete;
    // False when not every child could be told.
    bool Release();
    // The exit codes in order of index; -1 for a child that could not be started, did
    // not end normally or not within deadline (it is killed then: a deadlock must not
    // hang the test).
    std::vector<int> Wait(std::chrono::milliseconds deadline = std::chrono::minutes(2));

private:
    std::vector<pid_t> m_pids;
    int m_release = -1;  // the write end of the pipe the children wait on, until released
};

// While one lives, file accesses of the calling thread obey the permission bits even
// when the tests run as root: the thread's effective capabilities that override them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) are dropped and given back at its
// end. Capabilities belong to a thread, so the rest of the process (Qt's threads, the
// trace writer) keeps its rights, and no fork is needed for a process whose helper
// threads would not survive one.
class TNoFileRightsOverride {
public:
    TNoFileRightsOverride();
    ~TNoFileRightsOverride();
    TNoFileRightsOverride(const TNoFileRightsOverride&) = delete;
    TNoFileRightsOverride& operator=(const TNoFileRightsOverride&) = delete;
    // False when the rights could not be dropped (then nothing changed).
    bool Ok() const { return m_ok; }

private:
    unsigned m_savedEffective = 0;
    bool m_dropped = false;
    bool m_ok = false;
};

// A fresh folder below /tmp that every user may write to; removed by the caller.
QString MakeSharedTempDir();

// The set-up of a fuzz target's process: a home of its own in a temporary folder for
// the whole run (settings, registry and log), the GUI application that text needs for
// its fonts, and the "C" number locale the program runs in.
void InitFuzzProcess(int* argc, char*** argv);

}  // namespace tvtest

namespace tvtest {

// Runs fn and returns how far it raised the process's resident memory above what it
// held before, in bytes; -1 where that cannot be measured (a sanitizer build, whose
// allocator keeps freed memory back).
qint64 PeakMemoryGrowth(const std::function<void()>& fn);

// Whether the tests were built with the address sanitizer (gcc or clang), whose
// allocator takes the place of glibc's.
bool UnderAddressSanitizer();

}  // namespace tvtest
