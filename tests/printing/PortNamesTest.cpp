/*
 * Checks how port names are classified, turned into device paths and matched to USB printers. The
 * name tests separate the kind, which follows from the prefix, from the stricter grammar a name
 * must meet to have a device. The USB tests build a small class folder in a temporary directory
 * and let GetUsbInfoIn search it, so no printer is needed. Device overrides outlive a single test,
 * so the tests that depend on them clear them before they start.
 */
#include "printing/PortNames.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(PortNames, KindsAndGrammar)
{
    struct Case {
        const char* port;
        int kind;     // GetPortKind
        bool device;  // of the device-name grammar
    };
    // The kind needs only an upper-case prefix and something behind it: "COM" is 0, while "COMX"
    // and "COM1/../x" are kind 1. A device name needs a proper number too: COM numbers have no
    // leading zero and COM1000 is too long, and USB takes exactly three digits from 001, so USB1,
    // USB000 and USB0010 fail. Network ports have a kind but no device.
    const Case cases[] = {
        {"COM1", 1, true},    {"COM", 0, false},     {"com1", 0, false},  {"COM12", 1, true},
        {"COM0", 1, false},   {"COM01", 1, false},   {"COMX", 1, false},  {"COM1000", 1, false},
        {"LPT1", 2, true},    {"LPT", 0, false},     {"USB001", 3, true}, {"USB1", 3, false},
        {"USB000", 3, false}, {"USB999", 3, true},   {"USB0010", 3, false}, {"NET001", 4, false},
        {"NETX", 4, false},   {"FILE:", 0, false},   {"", 0, false},      {"COM1/../x", 1, false},
    };
    for (const Case& c : cases) {
        const QString port = QString::fromLatin1(c.port);
        EXPECT_EQ(GetPortKind(port), c.kind) << c.port;
        EXPECT_EQ(IsComPortName(port), c.kind == 1) << c.port;
        EXPECT_EQ(IsLptPortName(port), c.kind == 2) << c.port;
        EXPECT_EQ(IsUsbPortName(port), c.kind == 3) << c.port;
        EXPECT_EQ(IsNetPortName(port), c.kind == 4) << c.port;
        int kind = -1, number = -1;
        EXPECT_EQ(ParseDevicePortName(port, kind, number), c.device) << c.port;
    }
}

TEST(PortNames, DeviceTableAndOverrides)
{
    ClearPortDeviceOverrides();
    struct Case {
        const char* port;
        const char* device;
    };
    // Port numbers start at 1 and device numbers at 0, so COM12 is ttyS11 and USB010 is lp9.
    const Case cases[] = {{"COM1", "/dev/ttyS0"},       {"COM12", "/dev/ttyS11"}, {"LPT1", "/dev/lp0"},
                          {"USB001", "/dev/usb/lp0"},   {"USB010", "/dev/usb/lp9"}};
    for (const Case& c : cases) {
        QString path;
        // Starts as true so that the lookup has to clear it; a value left untouched would fail the
        // check below.
        bool overridden = true;
        ASSERT_TRUE(GetPortDevicePath(QString::fromLatin1(c.port), path, overridden)) << c.port;
        EXPECT_EQ(path, QString::fromLatin1(c.device));
        EXPECT_FALSE(overridden);
    }
    QString path;
    bool overridden = false;
    EXPECT_FALSE(GetPortDevicePath(QStringLiteral("NET001"), path, overridden));
    EXPECT_FALSE(GetPortDevicePath(QStringLiteral("COM0"), path, overridden));
    EXPECT_TRUE(path.isEmpty());

    // An override comes first; only names of the grammar can be overridden.
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM3"), QStringLiteral("/dev/pts/7")));
    EXPECT_FALSE(SetPortDeviceOverride(QStringLiteral("NET001"), QStringLiteral("/tmp/x")));
    EXPECT_FALSE(SetPortDeviceOverride(QStringLiteral("COM3 "), QStringLiteral("/tmp/x")));
    ASSERT_TRUE(GetPortDevicePath(QStringLiteral("COM3"), path, overridden));
    EXPECT_EQ(path, QStringLiteral("/dev/pts/7"));
    EXPECT_TRUE(overridden);
    EXPECT_EQ(GetPortDeviceOverrideNames(), QStringList{QStringLiteral("COM3")});
    // An empty path removes the override instead of storing an empty device, so COM3 falls back to
    // its table entry: 3 - 1 gives ttyS2.
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("COM3"), QString()));
    ASSERT_TRUE(GetPortDevicePath(QStringLiteral("COM3"), path, overridden));
    EXPECT_EQ(path, QStringLiteral("/dev/ttyS2"));
    EXPECT_FALSE(overridden);
    ClearPortDeviceOverrides();
}

namespace {

// A usbmisc class folder as the kernel shows it: lpN/uevent and lpN/device/ieee1284_id.
class UsbSearch : public ::testing::Test {
protected:
    // Runs before each USB test with a new temporary folder, and drops overrides an earlier test
    // may have left, since an overridden port is answered without any search.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_class = m_dir.filePath(QStringLiteral("usbmisc"));
        m_dev = m_dir.filePath(QStringLiteral("dev"));
        QDir().mkpath(m_class);
        QDir().mkpath(m_dev);
        ClearPortDeviceOverrides();
    }
    // A null array leaves the file out, while an empty one would create an empty file; that is how
    // a test sets up an entry whose id cannot be read.
    void AddEntry(const QString& entry, const QByteArray& deviceId, const QByteArray& uevent)
    {
        const QString base = m_class + QLatin1Char('/') + entry;
        QDir().mkpath(base + QStringLiteral("/device"));
        if (!deviceId.isNull()) {
            ASSERT_TRUE(tvtest::WriteFileBytes(base + QStringLiteral("/device/ieee1284_id"), deviceId));
        }
        if (!uevent.isNull()) {
            ASSERT_TRUE(tvtest::WriteFileBytes(base + QStringLiteral("/uevent"), uevent));
        }
    }
    // Passes the folders from the members, so a test can redirect m_dev between calls. The results
    // stay in the members and are overwritten by the next search.
    bool Search(const QString& port)
    {
        return GetUsbInfoIn(m_class, m_dev, port, m_name, m_parent, m_path, m_error);
    }
    QTemporaryDir m_dir;
    QString m_class, m_dev;
    QString m_name, m_parent, m_path, m_error;
};

}  // namespace

TEST_F(UsbSearch, FindsThePrinterOfThePortAndTestOpensItsDevice)
{
    AddEntry("lp0", "MFG:Other;MDL:Thing;", "MAJOR=180\nMINOR=0\nDEVNAME=usb/lp0\n");
    // The device of lp1 is a character device that opens (the null device).
    AddEntry("lp1", "MFG:Acme Labels;CMD:ZPL;MDL:LX 4;CLS:PRINTER;", "MAJOR=180\nMINOR=1\nDEVNAME=null\n");
    // The real device folder replaces the temporary one, so DEVNAME=null leads to /dev/null.
    // USB002 belongs to lp1, one less than the port's number, and its printer name is the MFG and
    // MDL values joined by a blank; the other fields of the id are ignored.
    m_dev = QStringLiteral("/dev");
    ASSERT_TRUE(Search(QStringLiteral("USB002")));
    EXPECT_EQ(m_name, QStringLiteral("Acme Labels LX 4"));
    EXPECT_EQ(m_path, QStringLiteral("/dev/null"));
    EXPECT_EQ(m_parent, QStringLiteral("device"));
    EXPECT_TRUE(m_error.isEmpty());
}

TEST_F(UsbSearch, PortsItCannotUseEndWithUnknown)
{
    // lp0: no device node to open; lp1: the id cannot be read; lp2: a plain file, not a
    // character device. None of them serves, and the search ends with "not found".
    AddEntry("lp0", "MFG:A;MDL:B;", "DEVNAME=usb/lp0\n");
    AddEntry("lp1", QByteArray(), "DEVNAME=usb/lp1\n");
    AddEntry("lp2", "MFG:A;MDL:C;", "DEVNAME=usb/lp2\n");
    QDir().mkpath(m_dev + QStringLiteral("/usb"));
    ASSERT_TRUE(tvtest::WriteFileBytes(m_dev + QStringLiteral("/usb/lp2"), "not a device"));
    // USB001 to USB003 fail on the three entries above and USB009 has none at all. COM1 and USB1
    // are not valid USB device names, yet they end with the same result and message.
    for (const char* port : {"USB001", "USB002", "USB003", "USB009", "COM1", "USB1"}) {
        EXPECT_FALSE(Search(QString::fromLatin1(port))) << port;
        EXPECT_EQ(m_name, QStringLiteral("unknown")) << port;
        EXPECT_EQ(m_parent, QStringLiteral("unknown"));
        EXPECT_EQ(m_path, QStringLiteral("unknown"));
        EXPECT_TRUE(m_error.contains(QString::fromLatin1(port)) && m_error.contains(QLatin1String("PP2"))) << m_error.toStdString();
    }
}

TEST_F(UsbSearch, MissingClassFolderAndShortDeviceNames)
{
    // Called directly because Search would pass the class folder that SetUp created. This failure
    // leaves the name empty, unlike a search that finds nothing and sets "unknown".
    EXPECT_FALSE(GetUsbInfoIn(m_dir.filePath(QStringLiteral("none")), m_dev, QStringLiteral("USB001"), m_name,
                              m_parent, m_path, m_error));
    EXPECT_TRUE(m_error.contains(QLatin1String("PP1"))) << m_error.toStdString();
    EXPECT_TRUE(m_error.contains(m_dir.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(m_name.isEmpty());

    // The device name is too short to be used, but the printer was already identified by then, so
    // the name "A B" is filled in although the call fails.
    AddEntry("lp0", "MFG:A;MDL:B;", "DEVNAME=lp\n");
    EXPECT_FALSE(Search(QStringLiteral("USB001")));
    EXPECT_TRUE(m_error.contains(QLatin1String("PP3"))) << m_error.toStdString();
    EXPECT_EQ(m_name, QStringLiteral("A B"));

    // A device name that would leave the device folder is passed over.
    AddEntry("lp1", "MFG:A;MDL:B;", "DEVNAME=../../etc/passwd\n");
    EXPECT_FALSE(Search(QStringLiteral("USB002")));
    EXPECT_TRUE(m_error.contains(QLatin1String("PP2")));
}

TEST_F(UsbSearch, AnOverriddenPortNeedsNoSearch)
{
    // No entry was added to the class folder, so a real search for USB004 would fail; success
    // shows that the override is consulted first.
    ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB004"), QStringLiteral("/dev/pts/3")));
    ASSERT_TRUE(Search(QStringLiteral("USB004")));
    EXPECT_EQ(m_path, QStringLiteral("/dev/pts/3"));
    QString path, error;
    EXPECT_TRUE(GetUsbDevicePath(QStringLiteral("USB004"), path, error));
    EXPECT_EQ(path, QStringLiteral("/dev/pts/3"));
    ClearPortDeviceOverrides();
}
