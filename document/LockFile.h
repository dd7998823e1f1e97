#pragma once
// The lock file that marks a label as open for editing: "box.lck" beside "box.tv",
// holding when and by whom it was taken, "dd.mm.yyyy hh:mm:ss|user" in cp1252 without
// line end, so that every program instance understands it. The protocol is
// cooperative; what keeps it sound:
// - the lock is created exclusively and never through a symbolic link, so of two
//   instances taking it at the same moment exactly one wins;
// - a lock is removed only by the one whose text it still holds, so a window never
//   removes a lock it did not write (or one that was taken over meanwhile);
// - reading is bounded: regular files only, never through a link, a few KiB at most.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The lock file of a label file: its extension replaced by ".lck" ("box.tv" and
// "box.tvx" give "box.lck"); a name without extension gets ".lck" appended.
QString LockFileName(const QString& labelFile);
// The text of a lock taken at time by user (cp1252; a character it lacks becomes "?").
QByteArray LockFileText(const QDateTime& time, const QString& user);
// The login name of the process; "???" when there is none or it is longer than 99
// characters.
QString LockUserName();

// Most bytes of a lock file that are read.
constexpr qsizetype kMaxLockFileBytes = 4096;
// The content of a lock file up to its first zero byte (at most kMaxLockFileBytes);
// empty when it is missing, not a regular file, a symbolic link or unreadable.
QByteArray ReadLockFileBytes(const QString& lockFile);
// The same decoded from cp1252.
QString ReadLockFile(const QString& lockFile);
// The time and user a lock text names ("dd.mm.yyyy hh:mm:ss|user"); a part the text
// lacks stays empty.
void LockHolderOf(const QByteArray& text, QString& time, QString& user);

// Removes every lock a TLabelLock of this process holds at this moment (each only
// while it still holds that object's text). For a process that is being ended from
// outside its event loop (the display connection broke): no window will close and
// remove its own. Touches no Qt object; safe from any thread.
void RemoveProcessLocks();

// The lock one label window holds. It keeps the text it wrote: that text is what makes
// a lock its own. One object holds at most one lock; while it holds one, the process's
// list of held locks names it (RemoveProcessLocks).
class TLabelLock {
public:
    TLabelLock() = default;
    ~TLabelLock();
    TLabelLock(const TLabelLock&) = delete;
    TLabelLock& operator=(const TLabelLock&) = delete;

    // Takes the lock of labelFile, or confirms it when this object wrote it and the
    // file still holds that text; true at once for an empty name. A lock this object
    // holds for another label is removed first. False: message is the translated text
    // to ask the user with: "IDT_FILELOCKED" with the holder's date and user when the
    // lock exists (its text is kept, see RemoveHeld), "IDT_CANTLOCKFILE" when it cannot
    // be created or written (a file this call created is removed again).
    bool Take(const QString& labelFile, QString& message);

    // Deletes the lock this object wrote, only while the file still holds its text;
    // the object holds no lock afterwards. Nothing happens without one.
    void Remove();

    // After Take found the lock held: deletes that lock when it still holds the text
    // that was shown (the user agreed to release that one, not a newer one). True
    // when it was deleted.
    bool RemoveHeld();

    bool Holds() const { return !m_ownText.isEmpty(); }
    // The lock file this object wrote; empty when it holds none.
    QString LockFile() const { return Holds() ? m_lockFile : QString(); }
    QByteArray OwnText() const { return m_ownText; }
    // The text of the lock the last refused Take found held.
    QByteArray HeldText() const { return m_heldText; }

private:
    QString m_lockFile;
    QByteArray m_ownText;
    QString m_heldLockFile;
    QByteArray m_heldText;
};
