/*
 * Gives tests a home of their own, file helpers, child processes with reduced file rights and a
 * measure of memory growth. Children are forked and answer through their exit code, which
 * WaitForChild or THeldChildren::Wait collects. The rights helpers change the calling thread's
 * capabilities through ThreadCaps, for good in a child or for the lifetime of an object.
 * IsolateHome has to run before the application object is made, because Qt picks its platform
 * plugin then.
 */
#include "common/TestUtil.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

#include <sys/stat.h>

namespace tvtest {

static QString g_home;

QString TestHome() { return g_home; }
void SetTestHome(const QString& path) { g_home = path; }

void IsolateHome(const QString& home)
{
    const QByteArray root = home.toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    // The machine-wide registry too: a store left in /etc/xdg must not change results.
    setenv("XDG_CONFIG_DIRS", (root + "/config-machine").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    // A bus that does not exist: no test and no child program may reach the
    // developer's own session bus or start one.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").constData(), 1);
    // A platform chosen from outside is kept, so a test can still be run on a real display.
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetTestHome(home);
}

// Inode and modification time together show a change: a file replaced by renaming has another
// inode, one written in place a new time. A path that cannot be examined gives a default value.
TFileIdentity FileIdentityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// An unreadable file and an empty one give the same empty result.
QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QString FixtureDir() { return QStringLiteral(TV_TEST_SOURCE_DIR); }

}  // namespace tvtest

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvtest {

// The child leaves by _exit, so it does not run the exit handlers and static destructors copied
// from the parent. Only the low eight bits of the result survive: 256 arrives as 0 and -1 as 255.
// A return of -1 means that the fork failed or the child did not exit normally.
int RunInChildProcess(const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        _exit(fn() & 0xFF);
    return WaitForChild(pid);
}

// 255 also stands for rights that could not be dropped, so fn should not use it as a result of its
// own.
int RunUnprivileged(const std::function<int()>& fn)
{
    return RunInChildProcess([&]() -> int { return DropFileRightsOverride() ? fn() : 255; });
}

int RunAsNobody(const std::function<int()>& fn)
{
    return RunInChildProcess([&]() -> int {
        // The group is changed first, since after setuid the process no longer has the right to do
        // it. Without root, fn runs as the present user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 255;
        return fn();
    });
}

namespace {

constexpr unsigned kFileOverrideCaps =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Version 3 of the interface splits the capabilities over two 32-bit words, hence the array of
// two. The masks used here lie in the first word.
bool ThreadCaps(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // pid 0: this thread
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

int WaitForChild(pid_t pid)
{
    int status = 0;
    pid_t got = -1;
    // A signal handler can interrupt the wait; it is then taken up again, so the child does not
    // stay behind unreaped.
    do
        got = ::waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    if (got != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Forks children that block reading a shared pipe until Release writes to it, so that they start
// body at nearly the same time. A failed fork leaves -1 in the list, which Wait reports as -1.
THeldChildren::THeldChildren(int count, const std::function<int(int index)>& body)
{
    int start[2];
    if (::pipe2(start, O_CLOEXEC) != 0) {
        m_pids.assign(std::size_t(count), -1);
        return;
    }
    for (int index = 0; index < count; ++index) {
        const pid_t pid = ::fork();
        // The child has to close its copy of the write end, or its own read could never see the
        // end of the pipe.
        if (pid == 0) {
            ::close(start[1]);
            // A byte each on release; the end of the pipe (a test that gave up) lets the
            // child end without running body.
            char c = 0;
            ::_exit(::read(start[0], &c, 1) == 1 ? body(index) & 0xFF : 255);
        }
        m_pids.push_back(pid);
    }
    ::close(start[0]);
    m_release = start[1];
}

// Closing the pipe before waiting makes children that were never released read its end and exit
// with 255, instead of blocking until the deadline.
THeldChildren::~THeldChildren()
{
    if (m_release >= 0)
        ::close(m_release);
    m_release = -1;
    Wait();
}

// Works once: it closes the write end, and a second call returns false.
bool THeldChildren::Release()
{
    if (m_release < 0)
        return false;
    const std::string bytes(m_pids.size(), 'x');
    const bool told = ::write(m_release, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(m_release);
    m_release = -1;
    return told;
}

// The deadline is shared by all children: with 100 ms, if the first takes 80, the others have 20
// left. Each is still asked at least once, so one that has already ended gives its code even after
// the deadline.
std::vector<int> THeldChildren::Wait(std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::vector<int> codes;
    for (pid_t& pid : m_pids) {
        int status = 0;
        pid_t got = -1;
        while (pid > 0) {
            got = ::waitpid(pid, &status, WNOHANG);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 0 || std::chrono::steady_clock::now() >= end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Still running at the deadline: it is killed and reaped, and its code is -1 because got
        // stays 0.
        if (pid > 0 && got == 0) {
            ::kill(pid, SIGKILL);
            WaitForChild(pid);
        }
        codes.push_back(pid > 0 && got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // A later Wait, such as the destructor's, skips this entry and cannot signal a process
        // that has since been given the same id.
        pid = -1;  // reaped
    }
    return codes;
}

// There is no way back from this for the process, so RunUnprivileged calls it in a child. It
// returns false if a step fails, possibly with some rights already gone.
bool DropFileRightsOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!ThreadCaps(data, false))
        return false;
    if (((data[0].effective | data[0].permitted | data[0].inheritable) & kFileOverrideCaps) == 0)
        return true;  // an ordinary user: nothing to drop
    // Out of the bounding set first, so that a program this process starts does not
    // get them back (root's exec grants what the bounding set allows).
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            return false;
    data[0].effective &= ~kFileOverrideCaps;
    data[0].permitted &= ~kFileOverrideCaps;
    data[0].inheritable &= ~kFileOverrideCaps;
    return ThreadCaps(data, true);
}

// Clears the rights only in the effective set. They stay in the permitted set, which is what lets
// the destructor raise them again.
TNoFileRightsOverride::TNoFileRightsOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!ThreadCaps(data, false))
        return;
    m_savedEffective = data[0].effective & kFileOverrideCaps;
    if (m_savedEffective == 0) {
        m_ok = true;  // nothing to drop: an ordinary user
        return;
    }
    data[0].effective &= ~kFileOverrideCaps;
    m_dropped = m_ok = ThreadCaps(data, true);
}

TNoFileRightsOverride::~TNoFileRightsOverride()
{
    if (!m_dropped)
        return;
    // The present state is read again and only the saved bits are added, so other changes made in
    // the meantime are kept.
    __user_cap_data_struct data[2] = {};
    if (ThreadCaps(data, false)) {
        data[0].effective |= m_savedEffective;
        ThreadCaps(data, true);
    }
}

QString MakeSharedTempDir()
{
    QByteArray tmpl = "/tmp/tvtest-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return QString();
    // mkdtemp gives access to the owner alone; chmod opens the folder to other users such as the
    // one RunAsNobody switches to, and is not reduced by the umask.
    chmod(tmpl.constData(), 0777);
    return QString::fromLocal8Bit(tmpl);
}

// The statics live until the process ends, and the application, built last, is destroyed before
// the home folder is removed. It takes argc by reference, so the caller's variable must live as
// long.
void InitFuzzProcess(int* argc, char*** argv)
{
    static QTemporaryDir home;
    IsolateHome(home.path());
    static QGuiApplication app(*argc, *argv);
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace tvtest

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_SANITIZED 1
#endif
#endif

namespace tvtest {

namespace {

#ifdef TV_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A field of /proc/self/status in bytes ("VmHWM:  1234 kB"), or -1.
qint64 StatusKilobytes(const char* field)
{
    // For the line "VmHWM:  1234 kB" the number after the field name is taken and multiplied by
    // 1024, giving 1263616.
    const QList<QByteArray> lines = ReadFileBytes(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}  // namespace

bool UnderAddressSanitizer() { return kSanitized; }

qint64 PeakMemoryGrowth(const std::function<void()>& fn)
{
    // fn runs here as well, so a test's other checks still hold; only the growth is unknown.
    if (kSanitized) {
        fn();
        return -1;
    }
    // The high-water mark is set back to the present size first (Linux 4.0 on), so the
    // growth is fn's own even when the process was larger before.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    // QFile buffers the byte, so closing is what hands it to the kernel before the first reading.
    clear.close();
    // Without the reset the old peak is the base, and only growth beyond it shows: with an earlier
    // peak of 300 MB, a rise to 250 MB counts as 0.
    const qint64 before = reset ? StatusKilobytes("VmRSS:") : StatusKilobytes("VmHWM:");
    fn();
    const qint64 after = StatusKilobytes("VmHWM:");
    if (before < 0 || after < 0)
        return -1;
    return std::max<qint64>(0, after - before);
}

}  // namespace tvtest
