#pragma once
// The process's resident memory as Linux reports it in /proc/self, for benchmarks that
// measure how far a piece of work raises it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

namespace tvbench {

// Sets the high-water mark of the resident memory back to the present size.
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A "kB" field of /proc/self/status ("VmHWM:", "VmRSS:") in bytes; -1 when not found.
inline long long StatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

}  // namespace tvbench
