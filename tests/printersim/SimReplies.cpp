/*
 * Turns a status value and a few counters into the bodies of the printer's replies. Nothing is
 * kept between calls, so a reply is consistent as long as the caller passes values taken at one
 * moment. The helpers fix how flags and padded numbers look, and the replies join them with commas
 * in a fixed field order that a host parses by position. WithoutLastField works on any finished
 * body and knows nothing of its fields.
 */
#include "SimReplies.h"

#include <QRegularExpression>

namespace printersim {

namespace {

QByteArray Flag(bool b) { return b ? "1" : "0"; }

// The width is a minimum: 812 at width 4 gives "0812", but 12345 keeps its five digits and makes
// the line longer.
QByteArray Padded(qint64 value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

}  // namespace

QByteArray HostIdentification(const TStatus& status, const TModes& modes)
{
    QByteArray model = status.model.toLatin1();
    // Forces a blank into the model: "SIM-203" becomes "SIM 203", a name without a hyphen gets "
    // X", and one that already has a blank stays as it is.
    if (modes.modelWithBlank && !model.contains(' '))
        model.replace('-', ' ');
    if (modes.modelWithBlank && !model.contains(' '))
        model += " X";
    QByteArray body = model + ',' + status.firmware.toLatin1() + ',' + QByteArray::number(status.dotsPerMm) + ',' +
                      QByteArray::number(status.memoryKb) + "KB";
    // The fields add up: 5 appends one, 6 appends both, and anything below 5 leaves the four basic
    // fields.
    if (modes.hiFields >= 5)
        body += ",OPT1";
    if (modes.hiFields >= 6)
        body += ",OPT2";
    return body;
}

QByteArray HostMemory(const TStatus& status)
{
    return QByteArray::number(status.ramTotal) + ',' + QByteArray::number(status.ramMaxAvailable) + ',' +
           QByteArray::number(status.ramAvailable);
}

QList<QByteArray> HostStatus(const TStatus& s, int formatsInBuffer, int labelsRemaining, bool partialFormat,
                             int graphicsStored)
{
    const QByteArray line1 = "030," + Flag(s.paperOut) + ',' + Flag(s.pause) + ',' + Padded(s.labelLengthDots, 4) +
                             ',' + Padded(formatsInBuffer, 3) + ',' + Flag(s.bufferFull) + ',' + Flag(s.diagnostic) +
                             ',' + Flag(partialFormat) + ",000," + Flag(s.ramCorrupt) + ',' +
                             Flag(s.underTemperature) + ',' + Flag(s.overTemperature);
    const QByteArray line2 = Padded(s.functionSettings, 3) + ",0," + Flag(s.headUp) + ',' + Flag(s.ribbonOut) + ',' +
                             Flag(s.thermalTransfer) + ',' + QByteArray::number(s.printMode) + ",0," +
                             Flag(s.labelWaiting) + ',' + Padded(labelsRemaining, 8) + ",1," +
                             Padded(graphicsStored, 3);
    const QByteArray line3 = Padded(s.password, 4) + ",0";
    return {line1, line2, line3};
}

QByteArray DirectoryListing(const TStatus& status, const QByteArray& what)
{
    // "E:*.FNT" gives drive E and pattern "*.FNT"; an empty request lists everything on E. The
    // expression is anchored, so the pattern must cover the whole font name.
    const QString listing = QString::fromLatin1(what).trimmed();
    const QChar drive = listing.isEmpty() ? QLatin1Char('E') : listing.at(0).toUpper();
    const QString pattern = listing.section(QLatin1Char(':'), 1);
    const QRegularExpression match(
        QRegularExpression::wildcardToRegularExpression(pattern.isEmpty() ? QStringLiteral("*") : pattern),
        QRegularExpression::CaseInsensitiveOption);
    QByteArray out = "\r\n- DIR " + listing.toLatin1() + "\r\n";
    for (const TFont& f : status.fonts) {
        if (f.drive.toUpper() != drive || !match.match(f.name).hasMatch())
            continue;
        out += "* " + QByteArray(1, char(drive.unicode())) + ':' + f.name.toLatin1() + "    " +
               QByteArray::number(f.size) + "\r\n";
    }
    out += "- " + QByteArray::number(status.bytesFree) + " bytes free\r\n";
    return out;
}

QByteArray WithoutLastField(const QByteArray& body)
{
    // "1234,0" becomes "1234"; a body without a comma is returned unchanged.
    const qsizetype comma = body.lastIndexOf(',');
    return comma < 0 ? body : body.left(comma);
}

}  // namespace printersim
