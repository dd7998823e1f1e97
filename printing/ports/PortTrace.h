#pragma once
// Trace helpers of the printer ports: the ports' error texts with the system's error
// text, and a counter that lets a repeated failure through once per hundred.

#include "core/TraceThread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

void PortTrace(int level, const char* kind, const QString& source, const QString& text);
// The translated text of key with its placeholders filled in order.
QString PortMessage(const char* key, const QStringList& arguments = {});
// The system's text for an errno value.
QString SystemErrorText(int error);
// Bytes as the trace shows a sent text (one character per byte).
QString BytesForTrace(const QByteArray& bytes);

// Lets the first of a run of repeats through, then every hundredth.
class TRepeatCounter {
public:
    // Counts one more; true when this one is to be traced.
    bool Next() { return m_count++ % 100 == 0; }
    unsigned Count() const { return m_count; }
    void Reset() { m_count = 0; }

private:
    unsigned m_count = 0;
};
