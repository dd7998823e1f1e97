#pragma once
// This machine's printer ports as the connection lists show them: COMn for each serial
// port with a UART, LPTn for each parallel printer port, USBnnn for each USB printer
// port, and every name of the port override map. Only names and sysfs are read; no
// device is opened (opening a serial device raises its modem lines, and a USB printer
// may take an open as the start of a job).
//
// USB-serial adapters (/dev/ttyUSB*) and other devices reach the list only through the
// override map.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TPortListEntry {
    QString name;
    QString description;
};

// The ports found below sysRoot ("/sys") plus overrideNames, one entry per name, in
// no particular order:
// - "COMn" for class/tty/ttyS<k> whose file "type" holds a number other than 0 (the
//   kernel registers ttyS0.. also where no UART exists, with type 0), n = k + 1;
// - "LPTn" for class/lp/lp<k>, n = k + 1;
// - "USBnnn" for class/usbmisc/lp<k>, nnn = k + 1 in three digits.
// Names outside the port-name grammar are left out. A USB port not overridden is
// described by the printer bound to it (maker and model from its IEEE 1284 id, empty
// when that cannot be read); every other description is empty, an overridden USB port's
// too, as it reaches another device than the one sysfs describes.
std::vector<TPortListEntry> EnumPrinterPorts(const QString& sysRoot, const QStringList& overrideNames);
// The same for this machine: "/sys" and the names of the port override map.
std::vector<TPortListEntry> EnumPrinterPorts();

// The ports the connection lists show: those of the installed source, else
// EnumPrinterPorts(). Tests install a source so that no machine's ports leak in.
using TPrinterPortSource = std::function<std::vector<TPortListEntry>()>;
// Installs source (an empty one restores the scan) and returns the one installed before.
TPrinterPortSource SetPrinterPortSource(TPrinterPortSource source);
std::vector<TPortListEntry> ListedPrinterPorts();

// The rows of a connection list: each entry as name "|" description, sorted ignoring
// case; an entry equal to one already taken (ignoring case) is dropped.
QStringList SortedPortListRows(const std::vector<TPortListEntry>& entries);
// Splits a row at its first "|": the port name before, the description after.
void SplitPortListRow(const QString& row, QString& name, QString& description);
