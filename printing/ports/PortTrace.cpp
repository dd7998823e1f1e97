/*
 * Thin adapters that turn C strings, errno values and raw bytes into the Qt strings the trace and
 * the translated texts take.
 */
#include "printing/ports/PortTrace.h"

#include "core/TraceThread.h"
#include "core/TranslatedText.h"

#include <cstring>

void PortTrace(int level, const char* kind, const QString& source, const QString& text)
{
    WriteTrace(level, QLatin1String(kind), source, text);
}

QString PortMessage(const char* key, const QStringList& arguments)
{
    return FormatTranslatedText(QLatin1String(key), arguments);
}

QString SystemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// Latin-1 maps each byte to the character of the same number, so bytes that are no valid UTF-8
// survive too.
QString BytesForTrace(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
