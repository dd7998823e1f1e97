#pragma once
// The print history of a label: one entry per print pass with its time, user, count,
// cancel flag and the values of the variable objects. The label keeps it in the label
// file as the element "printhist"; it only grows, the oldest entries moving to an
// archive beside the label (see TDruckgeschichte).

#include "data/PrintHistoryArchive.h"
#include "labelfile/XmlBinding.h"
#include "platform/DateTime.h"

#include <QString>

#include <memory>
#include <vector>

class TPrintHistorySpill;
class TStartwert;

// The class name is spelled this way in the program's interfaces.
class TDruckgeschichteVaraibleData {
public:
    TDruckgeschichteVaraibleData() = default;
    TDruckgeschichteVaraibleData(const QString& fieldName, const QString& value)
        : m_sFieldName(fieldName), m_sValue(value)
    {
    }
    virtual ~TDruckgeschichteVaraibleData() = default;
    TDruckgeschichteVaraibleData(const TDruckgeschichteVaraibleData&) = default;
    TDruckgeschichteVaraibleData& operator=(const TDruckgeschichteVaraibleData&) = default;

    QString GetFieldName() const { return m_sFieldName; }
    void SetFieldName(const QString& fieldName) { m_sFieldName = fieldName; }
    QString GetValue() const { return m_sValue; }
    void SetValue(const QString& value) { m_sValue = value; }

private:
    QString m_sFieldName;
    QString m_sValue;
};

class TDruckgeschichteZeile {
public:
    TDruckgeschichteZeile() = default;
    virtual ~TDruckgeschichteZeile() = default;
    TDruckgeschichteZeile(const TDruckgeschichteZeile&) = default;
    TDruckgeschichteZeile& operator=(const TDruckgeschichteZeile&) = default;

    TDateTime GetTimestamp() const { return m_Timestamp; }
    void SetTimestamp(TDateTime timestamp);
    QString GetName() const { return m_sName; }
    void SetName(const QString& name) { m_sName = name; }
    int GetItemsPrinted() const { return m_iItemsPrinted; }
    void SetItemsPrinted(int itemsPrinted) { m_iItemsPrinted = itemsPrinted; }
    bool GetCanceled() const { return m_bCanceled; }
    void SetCanceled(bool canceled) { m_bCanceled = canceled; }

    // The time stamp as the file held it when it was not a date and time in the file's
    // form (GetTimestamp is then 0 when it could not be read at all); it is saved back
    // unchanged. SetTimestamp drops it.
    bool HasStoredTimestampText() const { return m_bStoredTimestamp; }
    QString GetStoredTimestampText() const { return m_sStoredTimestamp; }
    void SetStoredTimestampText(const QString& text)
    {
        m_sStoredTimestamp = text;
        m_bStoredTimestamp = true;
    }

    void AddVariableData(const QString& fieldName, const QString& value);
    int GetVariableDataCount() const { return int(m_aVariableData.size()); }
    // Both outputs empty for an index outside the pairs.
    void GetVariableData(int index, QString& fieldName, QString& value) const;

private:
    TDateTime m_Timestamp{0.0};
    QString m_sName;  // the user who printed
    int m_iItemsPrinted = 0;
    bool m_bCanceled = false;
    std::vector<TDruckgeschichteVaraibleData> m_aVariableData;
    QString m_sStoredTimestamp;
    bool m_bStoredTimestamp = false;
};

// What a save did with the print history that its user must know: the text (empty:
// nothing), and whether the label's window has not been told it yet (each kind of
// note once per label and archive).
struct TPrintHistoryNote {
    QString text;
    bool firstTime = false;
};

// The label keeps its newest entries up to a bound (kDefaultMaxEntries, and entries of
// kDefaultMaxBytes at most as the label file holds them), so that it stays saveable
// however much it prints. During print runs the entries beyond the bound are written
// out of memory (PrintHistorySpill.h) as the history passes the bound by an eighth;
// when the label is saved, those and the oldest entries beyond the bound are appended
// to the archive beside the label file (PrintHistoryArchive.h) before the label is
// written without them. A label that is never saved drops them with itself, as it
// drops its newer entries.
//
// Every entry stays in exactly one place: an entry leaves the label only once it is in
// the archive, and an append whose label was not written (the save failed, or the
// program ended before it wrote the label) is taken back, at once or, after a crash, at
// the next save of the label (PrintHistoryArchive.h: the append's marker). When the
// archive cannot take them (its name is taken by something it may not append to,
// another program's save holds it longer than the save waits, or it cannot be opened),
// the entries go to the next archive name beside it that takes them (an archive made
// there by an earlier save is appended to); when no archive can be written, the label
// keeps every entry. Entries that cannot be written out stay in memory. A save waits
// for other programs' saves of the same archives at most SaveWaitMs for all names
// together; a wait stopped (a termination signal) stops the save: the label is then
// not written (IsSaveStopped).
class TDruckgeschichte {
public:
    static constexpr int kDefaultMaxEntries = 10000;
    static constexpr qint64 kDefaultMaxBytes = 4 * 1024 * 1024;
    // Archive names tried beside the label: its own, then the further ones.
    static constexpr int kArchiveNames = 9;

    TDruckgeschichte();
    virtual ~TDruckgeschichte();
    // A copy holds the entries held in memory and the bound, not those written out.
    TDruckgeschichte(const TDruckgeschichte& other);
    TDruckgeschichte& operator=(const TDruckgeschichte& other);

    // Appends a copy as the newest entry.
    void Add(const TDruckgeschichteZeile& zeile);
    // The entries held in memory: the label's own, newest last.
    int GetCount() const { return int(m_aZeilen.size()); }
    // Copies the entry; false outside the entries.
    bool GetZeile(int index, TDruckgeschichteZeile& zeile) const;
    // Removes every entry, also those written out; the bound stays.
    void Clear();

    // The bound (at least 1 entry and 1 byte).
    void SetBound(int maxEntries, qint64 maxBytes = kDefaultMaxBytes);
    int GetMaxEntries() const { return m_maxEntries; }
    // Entries written out of memory and not yet archived.
    int GetWrittenOutCount() const;

    // Saving a label: ArchiveBeyondBound before the label is written (false when no
    // archive took the entries beyond the bound: the label then keeps them; newLabelMode
    // is the mode a new label file gets, for the archive's rights); SaveToXml writes
    // what the label keeps; EndSave after the write: a label saved lets the archived
    // entries go, one not saved puts the archive back. TakeSaveNote then tells what the
    // user must know of it.
    bool ArchiveBeyondBound(const QString& labelFile, unsigned newLabelMode);
    // The save under way was stopped while it waited for another program: the label
    // must not be written (EndSave(false) ends the save).
    bool IsSaveStopped() const { return m_save.stopped; }
    // Appends "printhist" to the document's "labeldata" root; nothing without entries.
    void SaveToXml(const IXMLDocument& document);
    void EndSave(bool saved);
    TPrintHistoryNote TakeSaveNote();

    // Replaces the history by the entries of one "printhist" element; false when it has
    // no children or could not be read (the entries read before stay).
    bool LoadFromXml(const IXMLNode& node, const QString& fileVersion);

private:
    // What the save under way found, for its note.
    struct TSaveState {
        QString archive;            // the archive's own name
        QString refusal;            // why it was not written (empty: it was, or nothing was due)
        bool archivedHere = false;  // it took the entries
        QString movedTo;            // the further name that took them instead
        QString readError;          // why written out entries could not be read back
        int unread = 0;             // written out entries the label could not take
        QString undoError;          // why the archive could not be put back
        bool undoKept = false;      // ... with the appended entries whole in it
        QString mended;             // what was cut from an archive for a save that did not end
        bool stopped = false;       // a wait for another program was stopped
    };
    // Appends the entries beyond the bound to the first archive name that takes them.
    bool AppendBeyondBound(const QString& labelFile, int held, TPrintHistoryArchive::TTarget& target);
    // Settles what a save that did not end left at the archive names (nothing due here).
    void SettleArchives(const QString& labelFile, TPrintHistoryArchive::TTarget& target);

    // The oldest entries to leave memory so that the rest is within the bound.
    int CountBeyondBound() const;
    // Past the bound by an eighth: the entries beyond it are written out.
    void TrimToBound();
    void EraseOldest(int count);
    static qint64 SizeOf(const TDruckgeschichteZeile& zeile);
    // The lines to archive, in pieces: what was written out, then the oldest held
    // entries. When the written out cannot be read back it throws (the append is put
    // back) with readError set.
    TPrintHistoryArchive::TSource ArchiveSource(int held, int& readError) const;
    // The written out entries the label keeps when no archive took them; unread counts
    // those that could not be read back.
    std::vector<TDruckgeschichteZeile> ReadWrittenOut();
    void ComposeNote(bool saved);

    std::vector<TDruckgeschichteZeile> m_aZeilen;  // oldest first
    qint64 m_bytes = 0;                            // SizeOf of the entries held
    int m_maxEntries = kDefaultMaxEntries;
    qint64 m_maxBytes = kDefaultMaxBytes;
    // Writing out failed: the entries stay in memory, and are not counted again per
    // entry, until a save has archived them.
    bool m_bWriteOutFailed = false;
    std::unique_ptr<TPrintHistorySpill> m_pSpill;
    // A save under way that archived: the archive appended to (open until the save
    // ends) and the held entries it took.
    TPrintHistoryArchive::TAppend m_pendingArchive;
    int m_pendingHeld = 0;
    TSaveState m_save;
    TPrintHistoryNote m_note;
    // The kinds of note the window was told, with their archive.
    std::vector<QString> m_toldNotes;
};

// One entry in the archive's form: its "printhistitem" element on one line (UTF-8,
// with the line feed); ParsePrintHistoryLines reads such lines back (lines that are
// not entries are skipped).
QByteArray PrintHistoryLine(const TDruckgeschichteZeile& zeile);
void ParsePrintHistoryLines(const QByteArray& lines, std::vector<TDruckgeschichteZeile>& entries);

// The user name a print pass is recorded under: the login name, "---" when it cannot
// be found or is longer than 99 characters.
QString GetPrintUserName();

// The entry of a print pass before it is sent: the given time, the user, the labels of
// the pass, not cancelled, and the first value of every row of the pass's start-values
// table that has values. The print run sets the cancel flag after sending and adds it.
TDruckgeschichteZeile MakeDruckgeschichteZeile(TDateTime timestamp, int itemsPrinted, const TStartwert& werte);
