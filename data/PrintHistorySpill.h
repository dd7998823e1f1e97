#pragma once
// Print-history entries written out of memory during print runs, in the archive's line
// form (PrintHistoryArchive.h), until the label is saved (they then go to its archive)
// or dropped with it: an unnamed temporary file for the owner alone, which leaves
// nothing behind when the program ends, however it ends.

#include "platform/LockedFile.h"

#include <QByteArray>
#include <QString>

class TPrintHistorySpill {
public:
    TPrintHistorySpill() = default;
    ~TPrintHistorySpill();
    TPrintHistorySpill(const TPrintHistorySpill&) = delete;
    TPrintHistorySpill& operator=(const TPrintHistorySpill&) = delete;

    // Appends the lines of count entries; false (nothing kept of them, error filled)
    // when the file cannot be made or written.
    bool Append(const QByteArray& lines, int count, QString& error);
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // Reads at most maxBytes from offset (whole lines: a line cut at the end is left for
    // the next read); false at the end (offset is then GetSize()) or on a read error
    // (errno set).
    bool ReadLines(qint64& offset, qint64 maxBytes, QByteArray& lines) const;
    qint64 GetSize() const { return m_size; }
    void Clear();

private:
    tvfile::TFileHandle m_file;
    qint64 m_size = 0;
    int m_count = 0;
};
