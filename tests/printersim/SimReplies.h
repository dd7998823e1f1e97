#pragma once
// The printer's replies to its host status requests, each framed STX ... ETX CR LF by
// the caller: "~HI" identification, "~HM" memory, the three "~HS" lines (from one
// state) and the font directory listing of "^HW".

#include "SimPrinter.h"

#include <QByteArray>
#include <QList>

namespace printersim {

QByteArray HostIdentification(const TStatus& status, const TModes& modes);
QByteArray HostMemory(const TStatus& status);
// The three lines: F formats in the receive buffer, R labels remaining, a half format
// received, graphics stored.
QList<QByteArray> HostStatus(const TStatus& status, int formatsInBuffer, int labelsRemaining, bool partialFormat,
                             int graphicsStored);
// "^HWE:*.FNT": header, one line per font of the drive matching the pattern, free line,
// all between STX and ETX (lines end in CR LF; a blank follows each extension).
QByteArray DirectoryListing(const TStatus& status, const QByteArray& what);
// The reply body without its last field (a reply with a wrong field count).
QByteArray WithoutLastField(const QByteArray& body);

}  // namespace printersim
