/*
 * Takes a serial port's parameter text to checked settings, to a short settings text, and from
 * that to termios flags and a speed. The two readers differ in strictness: the parameter text is
 * repaired item by item with defaults, while the settings text is refused whole at its first bad
 * item. The write time-outs are derived from the baud rate alone.
 */
#include "printing/ports/SerialSettings.h"

#include "printing/ZwPrinter.h"
#include "printing/ports/PortTrace.h"

#include <QStringList>

#include <termios.h>

namespace {

const QString kSource = QStringLiteral("SER-TX");

template <class T>
T Checked(T value, bool valid, T fallback, const char* item, const QString& shown)
{
    if (valid)
        return value;
    PortTrace(2, "W", kSource,
              QStringLiteral("Ungültiger Wert >%1< für %2, es gilt %3")
                  .arg(shown, QLatin1String(item), QString::number(fallback)));
    return fallback;
}

char CheckedLetter(QChar letter, const char* allowed, char fallback, const char* item)
{
    // A letter outside ASCII becomes NUL, which the loop never compares against, so it ends in the
    // fallback. The match is case-sensitive.
    const char c = letter.unicode() < 128 ? char(letter.unicode()) : '\0';
    for (const char* a = allowed; *a; ++a)
        if (c == *a)
            return c;
    PortTrace(2, "W", kSource,
              QStringLiteral("Ungültiger Wert >%1< für %2, es gilt %3")
                  .arg(QString(letter), QLatin1String(item), QString(QLatin1Char(fallback))));
    return fallback;
}

}  // namespace

TSerialSettings SerialSettingsFromParameter(const QString& parameter)
{
    int baud = 0, dataBits = 0, stopBits = 0;
    QChar parity, handshake;
    ParseSerialPortParameter(parameter, baud, parity, dataBits, stopBits, handshake);
    // A default-constructed object supplies the fallbacks, so they stay the same as the struct's
    // initial values.
    const TSerialSettings defaults;
    TSerialSettings s;
    s.baud = Checked(baud, baud >= 8 && baud <= 4000000, defaults.baud, "Baudrate", QString::number(baud));
    s.dataBits = Checked(dataBits, dataBits >= 5 && dataBits <= 8, defaults.dataBits, "Datenbits",
                         QString::number(dataBits));
    s.stopBits = Checked(stopBits, stopBits == 1 || stopBits == 2, defaults.stopBits, "Stoppbits",
                         QString::number(stopBits));
    s.parity = CheckedLetter(parity, "EONMS", defaults.parity, "Parität");
    s.handshake = CheckedLetter(handshake, "XHN", defaults.handshake, "Handshake");
    return s;
}

QString SerialSettingsText(const TSerialSettings& s)
{
    QString text = QString::asprintf("%d,%c,%d,%d", s.baud, s.parity, s.dataBits, s.stopBits);
    // Handshake N adds no fifth item: the defaults give "38400,N,8,1,p", and with N just
    // "38400,N,8,1".
    if (s.handshake == 'H')
        text += QLatin1String(",p");
    else if (s.handshake == 'X')
        text += QLatin1String(",x");
    return text;
}

// The caller's line is written only after every item has passed, so a false result leaves it
// unchanged. A fifth item that is empty counts as no handshake.
bool BuildSerialLine(const QString& settingsText, TSerialLine& line)
{
    const QStringList items = settingsText.split(QLatin1Char(','));
    if (items.size() < 4 || items.size() > 5)
        return false;
    bool ok = false;
    const int baud = items[0].toInt(&ok);
    if (!ok || baud < 8 || baud > 4000000)
        return false;
    const int dataBits = items[2].toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return false;
    const int stopBits = items[3].toInt(&ok);
    if (!ok || (stopBits != 1 && stopBits != 2))
        return false;
    if (items[1].size() != 1)
        return false;
    const char parity = char(items[1][0].unicode());
    QString flow = items.size() == 5 ? items[4] : QString();

    termios t{};
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // The size bits must be cleared first: cfmakeraw has set CS8, and or-ing another size into it
    // would not select that size.
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The range check above keeps the index within 0..3; 7 data bits pick sizes[2], CS7.
    t.c_cflag |= sizes[dataBits - 5];
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    switch (parity) {
    case 'N': break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    // With CMSPAR the parity bit is constant, and PARODD chooses mark; without PARODD it is space.
    case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: return false;
    }
    if (flow == QLatin1String("p"))
        t.c_cflag |= CRTSCTS;
    else if (flow == QLatin1String("x"))
        t.c_iflag |= IXON | IXOFF;
    else if (!flow.isEmpty())
        return false;

    line.iflag = t.c_iflag;
    line.oflag = t.c_oflag;
    line.cflag = t.c_cflag;
    line.lflag = t.c_lflag;
    // The speed travels as a plain number beside the flags, not as a termios speed constant.
    line.speed = unsigned(baud);
    return true;
}

TSerialTimeouts SerialWriteTimeouts(int baud)
{
    // Below 8 baud the quotient is 0; using 1 instead avoids dividing by zero in the next step.
    const int bytesPerSecond = baud / 8 > 0 ? baud / 8 : 1;
    TSerialTimeouts t;
    // The added 1 keeps fast lines from getting 0 ms: 9600 baud is 1200 bytes per second, 1000 /
    // 1200 is 0, so 1 ms per byte. The constant is then 120 x 2 x 1 = 240 ms.
    t.msPerByte = 1000 / bytesPerSecond + 1;
    t.constant = (bytesPerSecond / 10) * 2 * t.msPerByte;
    return t;
}
