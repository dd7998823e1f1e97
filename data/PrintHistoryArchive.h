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
// A file is left alone and the append refused with the reason when it is not a
// regular file, is reached through a symbolic link, has more than one name (a hard
// link: a backup made with links would change with it), or does not end with the
// closing tag. The one exception is an end cut by a program that ended in the middle
// of an append: it is cut back after its last whole entry line and closed first (the
// trace says so), so nothing whole is lost.
//
// A new archive gets the label file's permission bits for group and others (a label
// for its owner alone gets an archive for its owner alone), never more than the umask
// allows; an existing one that grants them more is narrowed to them.

#include <QByteArray>
#include <QString>

#include <functional>

// The archive's name; the further names (number 2 and up, "<label file>.history.
// <number>.xml") serve when the append is refused there: the name is taken by something
// it may not append to, another program's save holds the file longer than the append
// waits, or it cannot be opened. A further name may hold an archive of an earlier save.
QString PrintHistoryArchivePath(const QString& labelFile, int number = 1);

class TPrintHistoryArchive {
public:
    // Gives the next piece of whole lines to append; false when there is none left.
    // The first piece is asked for before anything is appended. A source that throws
    // fails the append (Failed, the file put back).
    using TSource = std::function<bool(QByteArray& lines)>;

    enum class TOutcome {
        Appended,
        // The file at that name is not one to append to, cannot be opened, or another
        // program's save held it longer than the append waits.
        Refused,
        Failed,  // a write or the source failed; the file is as it was
    };

    // One append, locked until the label it belongs to was saved or not.
    class TAppend {
    public:
        TAppend() = default;
        // An append neither committed nor undone is undone.
        ~TAppend();
        TAppend(TAppend&& other) noexcept;
        TAppend& operator=(TAppend&& other) noexcept;
        TAppend(const TAppend&) = delete;
        TAppend& operator=(const TAppend&) = delete;

        bool IsOpen() const { return m_fd >= 0; }
        const QString& GetPath() const { return m_path; }
        // Keeps the append and lets other programs at the file.
        void Commit();
        // Puts the file back as it was before the append. False (error filled) when
        // that failed: appendKept then tells whether the appended lines are still
        // whole in the file (the truncation failed), else its end is cut within them
        // and mended at the next append.
        bool Undo(bool& appendKept, QString& error);

    private:
        friend class TPrintHistoryArchive;
        // Undo, a failure written to the trace (nothing for an append not open).
        void UndoOrTrace();
        int m_fd = -1;
        QString m_path;
        qint64 m_sizeBefore = 0;
        bool m_removeOnUndo = false;  // the append made the file
    };

    // The permission bits of the archive of labelFile: owner read and write, group and
    // others as the label file has them (newLabelMode for a label not yet written).
    static unsigned ModeFor(const QString& labelFile, unsigned newLabelMode);

    // Appends what source gives (nothing changed unless Appended; error filled).
    static TOutcome Append(const QString& path, unsigned mode, const TSource& source, TAppend& append,
                           QString& error);

    // For tests of two programs at one archive: called after the file was opened and
    // before it is locked. Empty: nothing.
    static void SetBeforeLockHook(std::function<void()> hook);
    // For tests: how long an append waits for another program's lock before it is
    // refused as busy; negative: the program's own wait (30 s).
    static void SetLockWaitForTests(int ms);

    static constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<printhist>\n";
    static constexpr const char* kTail = "</printhist>\n";
};
