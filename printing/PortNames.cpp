/*
 * Sorts printer port names by kind, maps them to device paths and finds the USB printer behind a
 * name through its entry in sysfs. ParseDevicePortName is the gate for both the path lookup and
 * the setting of an override, so the override table holds only names of the strict grammar. That
 * table is state shared by the whole process, and each access to it holds g_overrideMutex. The USB
 * search takes an override if there is one; otherwise it reads the class folder and ends with a
 * test open of the device it found.
 */
#include "printing/PortNames.h"

#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/FileUtil.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUsbClassDir = "/sys/class/usbmisc";
constexpr const char* kDevDir = "/dev";
constexpr qint64 kMaxSysfsFile = 4096;

bool StartsWithKind(const QString& port, const char* letters)
{
    // Four characters mean at least one after the letters: "USB" alone is of no kind, while "COMX"
    // passes here and fails only in ParseDevicePortName.
    return port.size() >= 4 && port.startsWith(QLatin1String(letters), Qt::CaseSensitive);
}

// Not recursive, so a function that holds it must not call another one here that locks it.
std::mutex g_overrideMutex;
std::map<QString, QString>& Overrides()
{
    static std::map<QString, QString> overrides;
    return overrides;
}

QString Translated(const char* key, const QString& arg)
{
    QString text = GetTranslatedText(key);
    // Replaced as plain text and not through a format function, so a percent sign in arg stays as
    // it is, and a text without "%s" comes back unchanged.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

void Trace(const QString& text, const char* kind = "I")
{
    WriteTrace(9, QLatin1String(kind), QStringLiteral("GetUsbInfo"), text);
}

bool ReadSmallFile(const QString& path, QByteArray& bytes)
{
    return tvfile::ReadRegularFile(path, bytes, kMaxSysfsFile);
}

// "MFG:Maker;MDL:Model;..." (or the long key names) to "Maker Model".
QString PrinterNameFromDeviceId(const QByteArray& id)
{
    QString maker;
    QString model;
    const QString text = QString::fromLatin1(id).trimmed();
    // The fields may come in any order, and a repeated key overwrites the earlier value:
    // "MFG:A;CMD:Z;MDL:B;" gives "A B".
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = part.left(colon).trimmed().toUpper();
        // Runs from the first colon to the end of the field, so a value may hold colons itself.
        const QString value = part.mid(colon + 1).trimmed();
        if (key == QLatin1String("MFG") || key == QLatin1String("MANUFACTURER"))
            maker = value;
        else if (key == QLatin1String("MDL") || key == QLatin1String("MODEL"))
            model = value;
    }
    // The trim takes away the joining blank when one half is missing and leaves an empty text when
    // both are, which the callers test for.
    return (maker + QLatin1Char(' ') + model).trimmed();
}

// The value of DEVNAME in a uevent file; empty when it has none.
QString DevNameFromUevent(const QByteArray& uevent)
{
    for (const QByteArray& line : uevent.split('\n'))
        if (line.startsWith("DEVNAME="))
            return QString::fromLatin1(line.mid(8)).trimmed();
    return QString();
}

// Test open as the port would open it: read and write, no controlling terminal, no
// symbolic link, and a character device. Closed again at once.
bool TestOpenDevice(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting for a device that is not ready, O_NOFOLLOW makes it
    // fail when the last part of the path is a link, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // Asks the open descriptor and not the path, so the answer concerns the very file that was
    // opened.
    const bool isChar = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    ::close(fd);
    return isChar;
}

}  // namespace

bool IsComPortName(const QString& port) { return StartsWithKind(port, "COM"); }
bool IsLptPortName(const QString& port) { return StartsWithKind(port, "LPT"); }
bool IsUsbPortName(const QString& port) { return StartsWithKind(port, "USB"); }
bool IsNetPortName(const QString& port) { return StartsWithKind(port, "NET"); }

int GetPortKind(const QString& port)
{
    if (IsComPortName(port))
        return pkSerial;
    if (IsLptPortName(port))
        return pkParallel;
    if (IsUsbPortName(port))
        return pkUsb;
    if (IsNetPortName(port))
        return pkNetwork;
    return pkOther;
}

bool ParseDevicePortName(const QString& port, int& kind, int& number)
{
    // Set before the tests, so a failing return leaves pkOther and 0 and not a half-read name.
    kind = pkOther;
    number = 0;
    const int k = GetPortKind(port);
    if (k != pkSerial && k != pkParallel && k != pkUsb)
        return false;
    const QString digits = port.mid(3);
    // toInt alone would also take a sign or blanks, as in "COM+1".
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // "USB001" passes and "USB1" does not; "COM1" passes and "COM01" does not. Each device name
    // thus has a single spelling, on which the keys of the override table rely.
    if (k == pkUsb) {
        if (digits.size() != 3)
            return false;
    } else if (digits.size() > 3 || digits.startsWith(QLatin1Char('0'))) {
        return false;
    }
    const int n = digits.toInt();
    // Catches "USB000"; the 0 of "COM0" has already failed as a leading zero.
    if (n < 1)
        return false;
    kind = k;
    number = n;
    return true;
}

bool GetPortDevicePath(const QString& port, QString& devicePath, bool& overridden)
{
    devicePath.clear();
    overridden = false;
    int kind = 0;
    int number = 0;
    if (!ParseDevicePortName(port, kind, number))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        const auto it = Overrides().find(port);
        if (it != Overrides().end()) {
            // Handed out as stored, so it may also be a "file:" entry, which is no device path.
            devicePath = it->second;
            overridden = true;
            return true;
        }
    }
    switch (kind) {
    case pkSerial:
        devicePath = QStringLiteral("/dev/ttyS%1").arg(number - 1);
        break;
    case pkParallel:
        devicePath = QStringLiteral("/dev/lp%1").arg(number - 1);
        break;
    // Only pkUsb is left here, as the parser turned the other kinds away. Ports count from 1 and
    // devices from 0: "USB003" is /dev/usb/lp2.
    default:
        devicePath = QStringLiteral("/dev/usb/lp%1").arg(number - 1);
        break;
    }
    return true;
}

bool SetPortDeviceOverride(const QString& port, const QString& devicePath)
{
    int kind = 0;
    int number = 0;
    if (!ParseDevicePortName(port, kind, number))
        return false;
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (devicePath.isEmpty())
        Overrides().erase(port);
    else
        Overrides()[port] = devicePath;
    return true;
}

void ClearPortDeviceOverrides()
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    Overrides().clear();
}

QStringList GetPortDeviceOverrideNames()
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    // A copy made under the lock, in the key order of the map, so the caller may change the table
    // while going through the names.
    QStringList names;
    for (const auto& entry : Overrides())
        names << entry.first;
    return names;
}

// Goes through the lpN entries and, for the one that matches the port, reads the id, the parent
// and the device name and then tries the device. An unreadable file, a refused device name or a
// failed open moves on to the next entry, while a device name below four characters ends the
// search at once. When the list runs out, the three results read "unknown" and error carries the
// port.
bool GetUsbInfoIn(const QString& classDir, const QString& devDir, const QString& port, QString& printerName,
                  QString& parent, QString& devicePath, QString& error)
{
    printerName.clear();
    parent.clear();
    devicePath.clear();
    error.clear();
    Trace(QString(43, QLatin1Char('-')));
    Trace(port);

    QString overridePath;
    bool overridden = false;
    // An overridden port is answered without sysfs and without a test open; parent stays empty.
    if (IsUsbPortName(port) && GetPortDevicePath(port, overridePath, overridden) && overridden) {
        printerName = QStringLiteral("unknown");
        devicePath = overridePath;
        Trace(QStringLiteral("Override=") + overridePath);
        return true;
    }

    const QDir dir(classDir);
    // Without this test a folder that cannot be read would simply list no entries, and the error
    // would carry the port instead of the folder.
    if (!dir.exists() || !QFileInfo(classDir).isReadable()) {
        error = Translated("IDT_ERRPRINTERPORT1", classDir);
        Trace(QStringLiteral("Error(0)=") + error, "E");
        return false;
    }
    // Each USB printer of the usblp driver has an entry lpN; it serves port USB(N+1).
    const QStringList entries = dir.entryList(QStringList() << QStringLiteral("lp*"),
                                              QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        bool ok = false;
        const int index = entry.mid(2).toInt(&ok);
        // Turning the number back into text refuses names such as "lp01" or "lp+1". The limit of
        // 998 keeps the port number at three digits: lp998 is USB999.
        if (!ok || index < 0 || index > 998 || entry.mid(2) != QString::number(index))
            continue;
        const QString entryPath = dir.filePath(entry);
        Trace(QStringLiteral("cActPrinterKey=") + entryPath);
        const QString entryPort = QString::asprintf("USB%03d", index + 1);
        Trace(QStringLiteral("PortName=") + entryPort);
        // Compared as whole text, so a name outside the grammar, such as "USB1", matches no entry
        // and ends as not found.
        if (entryPort != port)
            continue;

        // The printer's name: an unreadable id is passed over, as any unreadable entry.
        const QString idPath = entryPath + QStringLiteral("/device/ieee1284_id");
        QByteArray id;
        if (!ReadSmallFile(idPath, id)) {
            Trace(QStringLiteral("Error(1)=") + Translated("IDT_ERRPRINTERPORT1", idPath), "W");
            continue;
        }
        printerName = PrinterNameFromDeviceId(id);
        if (printerName.isEmpty())
            printerName = QStringLiteral("unknown");
        // The "device" link is resolved to the real folder, whose last part names the parent; a
        // link that leads nowhere gives an empty name.
        parent = QFileInfo(QFileInfo(entryPath + QStringLiteral("/device")).canonicalFilePath()).fileName();
        Trace(QStringLiteral("Dieser Eintrag könnte stimmen"));
        Trace(QStringLiteral("rPrinterName=") + printerName);
        Trace(QStringLiteral("rParent=") + parent);
        devicePath.clear();
        error.clear();

        const QString ueventPath = entryPath + QStringLiteral("/uevent");
        QByteArray uevent;
        if (!ReadSmallFile(ueventPath, uevent)) {
            Trace(QStringLiteral("Error(2)=") + Translated("IDT_ERRPRINTERPORT1", ueventPath), "W");
            continue;
        }
        QString devName = DevNameFromUevent(uevent);
        // Falls back to the usual place of the usblp node: entry lp0 gives "usb/lp0".
        if (devName.isEmpty())
            devName = QStringLiteral("usb/") + entry;
        Trace(QStringLiteral("DEVNAME=") + devName);
        if (devName.size() < 4) {
            error = Translated("IDT_ERRPRINTERPORT3", devName);
            return false;
        }
        // The device name stays below the device folder.
        if (devName.startsWith(QLatin1Char('/')) || devName.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            Trace(QStringLiteral("Error(3)=") + Translated("IDT_ERRPRINTERPORT1", ueventPath), "W");
            continue;
        }
        // filePath returns an absolute name unchanged, without devDir, which is why a leading
        // slash has to be refused before this line.
        devicePath = QDir(devDir).filePath(devName);
        Trace(QStringLiteral("Port gefunden:") + devicePath);

        Trace(QStringLiteral("Port zu testen öffnen"));
        // An entry in sysfs is not enough: a printer whose device cannot be opened, for example
        // for lack of rights, is reported as not found.
        if (TestOpenDevice(devicePath)) {
            Trace(QStringLiteral("Port konnte geöffnet werden"));
            return true;
        }
        Trace(QStringLiteral("Port konnte nicht geöffnet werden, weitersuchen"));
    }

    printerName = QStringLiteral("unknown");
    parent = QStringLiteral("unknown");
    devicePath = QStringLiteral("unknown");
    error = Translated("IDT_ERRPRINTERPORT2", port);
    Trace(error, "E");
    return false;
}

bool ReadUsbPortPrinterName(const QString& classDir, const QString& port, QString& printerName)
{
    printerName.clear();
    int kind = 0;
    int number = 0;
    if (!ParseDevicePortName(port, kind, number) || kind != pkUsb)
        return false;
    QByteArray id;
    // The number has passed the strict grammar, so nothing else of the port name gets into the
    // path: "USB012" reads lp11/device/ieee1284_id.
    if (!ReadSmallFile(QDir(classDir).filePath(QStringLiteral("lp%1/device/ieee1284_id").arg(number - 1)), id))
        return false;
    printerName = PrinterNameFromDeviceId(id);
    // An id without maker and model counts as a failure here, where GetUsbInfoIn answers
    // "unknown".
    return !printerName.isEmpty();
}

bool GetUsbInfo(const QString& port, QString& printerName, QString& parent, QString& devicePath, QString& error)
{
    return GetUsbInfoIn(QString::fromLatin1(kUsbClassDir), QString::fromLatin1(kDevDir), port, printerName, parent,
                        devicePath, error);
}

bool GetUsbPrinterName(const QString& port, QString& printerName, QString& error)
{
    QString parent;
    QString devicePath;
    return GetUsbInfo(port, printerName, parent, devicePath, error);
}

bool GetUsbDevicePath(const QString& port, QString& devicePath, QString& error)
{
    QString printerName;
    QString parent;
    return GetUsbInfo(port, printerName, parent, devicePath, error);
}

bool GetFilePortPath(const QString& port, QString& path)
{
    path.clear();
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    const auto it = Overrides().find(port);
    const QLatin1String marker(kFilePortMarker);
    // Needs no grammar check, since a name outside the grammar cannot have an entry. An entry
    // "file:/tmp/a.prn" gives "/tmp/a.prn".
    if (it == Overrides().end() || !it->second.startsWith(marker))
        return false;
    path = it->second.mid(marker.size());
    return true;
}

bool IsFilePort(const QString& port)
{
    QString path;
    return GetFilePortPath(port, path);
}
