#include "data/PrintHistorySpill.h"

#include "platform/FileUtil.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// An unnamed file in the temporary folder; where the file system cannot make one, a
// named one removed at once.
int OpenUnnamed(QString& error)
{
    // The temporary folder as a path that exists (empty when TMPDIR names none: never
    // the root folder in its place).
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (folder.isEmpty()) {
        error = QString::fromLocal8Bit(std::strerror(ENOENT));
        return -1;
    }
#ifdef O_TMPFILE
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    QByteArray name = folder + "/trivanta-printhist-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    ::unlink(name.constData());
    return named;
}

}  // namespace

TPrintHistorySpill::~TPrintHistorySpill()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TPrintHistorySpill::Append(const QByteArray& lines, int count, QString& error)
{
    if (m_fd < 0 && (m_fd = OpenUnnamed(error)) < 0)
        return false;
    if (!tvfile::WriteAllAt(m_fd, lines.constData(), lines.size(), m_size)) {
        error = QString::fromLocal8Bit(std::strerror(errno));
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
    if (m_fd < 0 || offset >= m_size)
        return false;
    // Whole lines only: a line longer than maxBytes is read with a larger piece.
    for (qint64 want = std::max<qint64>(1, maxBytes);; want *= 2) {
        QByteArray chunk;
        if (!tvfile::ReadAllAt(m_fd, chunk, std::min(want, m_size - offset), offset))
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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_count = 0;
}
