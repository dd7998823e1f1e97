#pragma once
// An output file that keeps what it holds until the first byte is written. Opening it
// only checks that it can be written: an existing file is opened without being
// emptied (and held open), a missing one needs a folder that takes a new file. The
// first write then empties the file, or creates it. A print that is cancelled before
// it wrote anything, or a look at a printer that cannot answer, therefore leaves the
// last print's output as it was, its time stamp included.

#include "printing/ports/OutputFileFailure.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// ::open of an encoded path, tried again when a signal interrupts it; -1 with errno.
int OpenRetryingOnSignal(const QByteArray& path, int flags, mode_t mode = 0);

class TDeferredOutputFile {
public:
    struct TRules {
        bool noFollow = false;     // never through a symbolic link
        bool nonBlocking = false;  // a FIFO without a reader fails at once (writes still wait)
        bool regularOnly = false;  // anything but a regular file is refused
        mode_t mode = 0666;        // of a file that is created (less the umask)
    };

    TDeferredOutputFile() = default;
    ~TDeferredOutputFile();
    TDeferredOutputFile(const TDeferredOutputFile&) = delete;
    TDeferredOutputFile& operator=(const TDeferredOutputFile&) = delete;

    // Checks path as described above; false with an error text ("<path>: <why>") and
    // Failure() saying why. Closes whatever this object held before.
    bool Prepare(const QString& path, const TRules& rules, QString& error);
    // Empties (a regular file) or creates the file, once; true at once when started
    // already. False with an error text and Failure().
    bool Start(QString& error);
    // Why the last Prepare or Start failed; kind ofNone after a success.
    const TOutputFileFailure& Failure() const { return m_failure; }

    bool IsPrepared() const { return m_bPrepared; }
    bool IsStarted() const { return m_bStarted; }
    const QString& Path() const { return m_path; }
    // The descriptor to write to once started; -1 before a missing file is created.
    int Fd() const { return m_fd; }
    // Hands the started file's descriptor over (to a stdio stream); the object holds
    // none afterwards but stays started.
    int TakeFd();
    // Lets the file go: one that was never started is left untouched.
    void Close();

private:
    int OpenFlags() const;
    // Keeps an opened descriptor when the rules accept what it leads to; otherwise
    // closes it with an error text.
    bool Keep(int fd, QString& error);
    // Records a failure of the system's open of the file (errno why) in Failure(),
    // telling apart what the rules made it (a link, a FIFO without a reader); false
    // with the error text.
    bool OpenFailed(int why, QString& error);

    QString m_path;
    TRules m_rules;
    int m_fd = -1;
    bool m_bPrepared = false;
    bool m_bStarted = false;
    TOutputFileFailure m_failure;
};
