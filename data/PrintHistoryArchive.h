#pragma once
// The archive of a label's print history: the entries that leave the label when it is
// saved with more than the history keeps (TDruckgeschichte), appended oldest first to
// "<label file>.history.xml" beside it (for "box.tv": "box.tv.history.xml"), in the
// label file's own "printhistitem" form, one entry per line:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <printhist>
//   <printhistitem timestamp="05.03.2009 14:07:09" name="anna" itemsprinted="1" canceled="FALSE">...
//   </printhist>
//
// An append locks the file and keeps it locked until the save it belongs to has ended
// (TAppend::Commit or Undo): another program's append to the same archive waits for
// it and then goes on from the end it finds, so both keep their entries, and an undo
// takes back exactly its own lines. The append writes the new lines over the closing
// tag and the tag after them, and syncs the file; a write that fails puts the file
// back as it was (a file the append made is removed).
//
// Whether an append belongs to a saved label is a fact the append writes, never a guess
// from the text: before it touches the archive it makes the marker "<archive>.open"
// beside it (synced), holding the archive's size before the append and the label
// file's state at that moment; the commit removes it. A marker found at the next
// append (or the next save of the label) means a program ended between its append and
// its commit: when the label file is still as the marker recorded it, the label was
// not written and still holds those entries, so the archive is cut back to where the
// append began (the caller tells the user); when the label was written since, the
// entries left it and stay in the archive. So a crash at any point leaves each entry in
// the label or the archive once, as long as no other program writes the label between
// the crash and the next save.
//
// A file is left alone and the append refused with the reason when it is not a
// regular file, is reached through a symbolic link, has more than one name (a hard
// link: a backup made with links would change with it), or does not end with the
// closing tag (line feeds, carriage returns, spaces and tabs after it are allowed;
// they are replaced by the new lines). Only what a marker proves an append wrote is
// ever cut from a file.
//
// A new archive gets the label file's permission bits for group and others (a label
// for its owner alone gets an archive for its owner alone), never more than the umask
// allows; an existing one that grants them more is narrowed to them.

#include "platform/LockedFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The archive's name; the further names (number 2 and up, "<label file>.history.
// <number>.xml") serve when the append is refused there: the name is taken by something
// it may not append to, another program's save holds the file longer than the save
// waits, or it cannot be opened. A further name may hold an archive of an earlier save.
// A label name too long for these (the file name and marker must fit the system's 255
// bytes) gets its name shortened, with a short hash of the whole name after it
// ("<shortened>~1a2b3c4d.history.xml"), in the same folder.
QString PrintHistoryArchivePath(const QString& labelFile, int number = 1);
// The marker of an append not yet committed, beside the archive.
QString PrintHistoryMarkerPath(const QString& archive);

class TPrintHistoryArchive {
public:
    // Gives the next piece of whole lines to append; false when there is none left.
    // The first piece is asked for before anything is appended. A source that throws
    // fails the append (Failed, the file put back).
    using TSource = std::function<bool(QByteArray& lines)>;

    enum class TOutcome {
        Appended,  // also: nothing to append (the append is then not open)
        // The file at that name is not one to append to, cannot be opened, or another
        // program's save held it until the deadline.
        Refused,
        Failed,   // a write or the source failed; the file is as it was
        Stopped,  // the wait for another program's lock was stopped; nothing changed
    };

    // Where an append goes and how long it may wait for another program's lock.
    struct TTarget {
        QString path;
        // The label file the appended entries leave (its state goes into the marker);
        // empty: none.
        QString labelFile;
        unsigned mode = 0600;
        // For all archive names of one save together.
        tvfile::TLockClock::time_point deadline;
        int boundMs = 0;  // the whole wait, for the wait hook
    };

    // A wait for another program's lock, as told to the wait hook at every step.
    struct TWait {
        QString path;
        int waitedMs = 0;  // at this name
        int boundMs = 0;   // for the whole save
        bool done = false;  // the wait ended (told once after steps were told)
    };
    // Called at every step (at most 100 ms) of a lock wait on the waiting thread, and
    // once when a wait whose steps it was told ends; true (during the wait) stops it
    // (a termination signal: the save then writes nothing).
    using TWaitHook = std::function<bool(const TWait&)>;

    // One append, locked until the label it belongs to was saved or not.
    class TAppend {
    public:
        TAppend() = default;
        // An append neither committed nor undone is undone.
        ~TAppend();
        TAppend(TAppend&& other) noexcept = default;
        TAppend& operator=(TAppend&& other) noexcept;
        TAppend(const TAppend&) = delete;
        TAppend& operator=(const TAppend&) = delete;

        bool IsOpen() const { return m_file.IsOpen(); }
        const QString& GetPath() const { return m_path; }
        // Keeps the append (its marker removed) and lets other programs at the file.
        void Commit();
        // Puts the file back as it was before the append. False (error filled) when
        // that failed: appendKept then tells whether the appended lines are still
        // whole in the file (the truncation failed: they count as archived), else its
        // end is cut within them and cut back at the next append (the marker stays).
        bool Undo(bool& appendKept, QString& error);

    private:
        friend class TPrintHistoryArchive;
        // Undo, a failure written to the trace (nothing for an append not open).
        void UndoOrTrace();
        tvfile::TFileHandle m_file;
        QString m_path;
        QString m_marker;
        qint64 m_sizeBefore = 0;
        qint64 m_writtenFrom = 0;  // where the new lines begin
        QByteArray m_oldEnd;       // the bytes from there to the old end
        bool m_removeOnUndo = false;  // the append made the file
    };

    // The permission bits of the archive of labelFile: owner read and write, group and
    // others as the label file has them (newLabelMode for a label not yet written).
    static unsigned ModeFor(const QString& labelFile, unsigned newLabelMode);

    // Settles a marker left at the archive (see above), then appends what source gives
    // (nothing changed unless Appended; error filled). mended receives, in the
    // interface language, what was cut from the archive because of a marker (empty:
    // nothing).
    static TOutcome Append(const TTarget& target, const TSource& source, TAppend& append, QString& error,
                           QString& mended);
    // The same with the default wait, no label file, nothing told of a mend.
    static TOutcome Append(const QString& path, unsigned mode, const TSource& source, TAppend& append,
                           QString& error);

    // The wait for another program's lock, for all names of a save together.
    static int SaveWaitMs();
    static void SetWaitHook(TWaitHook hook);
    // For tests of two programs at one archive: called after the file was opened and
    // before it is locked. Empty: nothing.
    static void SetBeforeLockHook(std::function<void()> hook);
    // For tests: the wait of a whole save; negative: the program's own (10 s).
    static void SetLockWaitForTests(int ms);

    static constexpr int kDefaultSaveWaitMs = 10000;
    static constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<printhist>\n";
    static constexpr const char* kTail = "</printhist>\n";
};
