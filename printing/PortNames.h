#pragma once
// Printer port names (COM1, LPT1, USB001, NET001), the devices they stand for on this
// system, and the search for the USB printer behind a USB port name.
//
// Device table: an override set for a port name comes first (tests point ports at a
// pseudo-terminal); otherwise "COMn" is /dev/ttyS(n-1), "LPTn" /dev/lp(n-1) and
// "USBnnn" /dev/usb/lp(nnn-1). Network ports (NETnnn) have no device.

#include <QString>
#include <QStringList>

enum TPortKind { pkOther = 0, pkSerial = 1, pkParallel = 2, pkUsb = 3, pkNetwork = 4 };

// At least 4 characters and the kind's three upper-case letters at the front.
bool IsComPortName(const QString& port);
bool IsLptPortName(const QString& port);
bool IsUsbPortName(const QString& port);
bool IsNetPortName(const QString& port);
// 1 serial, 2 parallel, 3 USB, 4 network, 0 anything else (tested in this order).
int GetPortKind(const QString& port);

// The strict grammar of the port names that name a device: "COM" or "LPT" and a number
// 1..999 without leading zeros, "USB" and three digits 001..999. Fills kind and number.
bool ParseDevicePortName(const QString& port, int& kind, int& number);

// The device of a port name; false for a name outside the grammar (or a network port).
// overridden tells whether an override named it (an override need not be a character
// device; a table device must be one, which the opener checks).
bool GetPortDevicePath(const QString& port, QString& devicePath, bool& overridden);
// Sets (or with an empty path removes) the override of a port name of the grammar;
// false for any other name.
bool SetPortDeviceOverride(const QString& port, const QString& devicePath);
void ClearPortDeviceOverrides();
QStringList GetPortDeviceOverrideNames();

// The marker of an override entry that makes the port a file port.
inline constexpr const char* kFilePortMarker = "file:";
// Whether the port's override entry is "file:" followed by a path, which it returns.
// Only such an entry makes a port write into a regular file, whatever the port's kind.
bool GetFilePortPath(const QString& port, QString& path);
bool IsFilePort(const QString& port);

// Searches the USB printer of a USB port name: printer name (maker and model from the
// printer's IEEE 1284 id), parent (the USB interface it hangs on), device path and an
// error text. True when the printer was found and its device could be opened.
bool GetUsbInfo(const QString& port, QString& printerName, QString& parent, QString& devicePath, QString& error);
bool GetUsbPrinterName(const QString& port, QString& printerName, QString& error);
bool GetUsbDevicePath(const QString& port, QString& devicePath, QString& error);

// The printer of a USB port name by sysfs alone: maker and model from the IEEE 1284 id
// of the usblp entry lp(nnn-1) below classDir. No device is opened (a USB printer may
// take an open as the start of a job). False, with an empty name, when the name is no
// USB port name of the grammar or the id cannot be read or names nobody.
bool ReadUsbPortPrinterName(const QString& classDir, const QString& port, QString& printerName);

// The search below other roots than /sys/class/usbmisc and /dev (tests).
bool GetUsbInfoIn(const QString& classDir, const QString& devDir, const QString& port, QString& printerName,
                  QString& parent, QString& devicePath, QString& error);
