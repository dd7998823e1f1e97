#include "data/PrintHistorySpill.h"

#include "platform/FileUtil.h"
#include "platform/LockedFile.h"

#include <algorithm>
#include <cerrno>

TPrintHistorySpill::~TPrintHistorySpill() = default;

bool TPrintHistorySpill::Append(const QByteArray& lines, int count, QString& error)
{
    if (!m_file.IsOpen()) {
        m_file = tvfile::TFileHandle(tvfile::OpenUnnamedTempFile(error));
        if (!m_file.IsOpen())
            return false;
    }
    if (!tvfile::WriteAllAt(m_file.Get(), lines.constData(), lines.size(), m_size)) {
        error = tvfile::ErrnoText(errno);
        // What was written of these lines is not counted: the next append writes over it.
        return false;
    }
    m_size += lines.size();
    m_count += count;
    return true;
}

bool TPrintHistorySpill::ReadLines(qint64& offset, qint64 maxBytes, QByteArray& lines) const
{
    lines.clear();
    if (!m_file.IsOpen() || offset >= m_size)
        return false;
    // Whole lines only: a line longer than maxBytes is read with a larger piece.
    for (qint64 want = std::max<qint64>(1, maxBytes);; want *= 2) {
        QByteArray chunk;
        if (!tvfile::ReadAllAt(m_file.Get(), chunk, std::min(want, m_size - offset), offset))
            return false;
        const qsizetype end = chunk.lastIndexOf('\n') + 1;
        if (end > 0 || offset + chunk.size() >= m_size) {
            chunk.truncate(end > 0 ? end : chunk.size());
            offset += chunk.size();
            lines = std::move(chunk);
            return true;
        }
    }
}

void TPrintHistorySpill::Clear()
{
    m_file.Close();
    m_size = 0;
    m_count = 0;
}
