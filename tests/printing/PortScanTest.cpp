// This machine's printer ports as the connection lists show them, over a small sysfs
// tree of the test: no device is needed and none is opened.

#include "printing/PortNames.h"
#include "printing/ports/PortScan.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PortScan : public ::testing::Test {
protected:
    void Add(const QString& relativeFile, const QByteArray& bytes)
    {
        const QString path = m_sys.filePath(relativeFile);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(tvtest::WriteFileBytes(path, bytes));
    }
    void AddFolder(const QString& relative) { QDir().mkpath(m_sys.filePath(relative)); }

    // "name|description" of every entry, sorted by name.
    QStringList Scan(const QStringList& overrides = {})
    {
        QStringList rows;
        for (const TPortListEntry& entry : EnumPrinterPorts(m_sys.path(), overrides))
            rows << entry.name + QLatin1Char('|') + entry.description;
        rows.sort();
        return rows;
    }

    QTemporaryDir m_sys;
};

TEST_F(PortScan, ListsSerialPortsWithAUartParallelAndUsbPrinterPorts)
{
    Add(QStringLiteral("class/tty/ttyS0/type"), "4\n");
    // The kernel registers ttyS1 without a UART behind it: type 0.
    Add(QStringLiteral("class/tty/ttyS1/type"), "0\n");
    // A serial entry whose type cannot be read counts as no UART.
    AddFolder(QStringLiteral("class/tty/ttyS2"));
    // Other terminals are no printer ports.
    Add(QStringLiteral("class/tty/ttyUSB0/type"), "4\n");
    Add(QStringLiteral("class/tty/tty1/type"), "4\n");
    AddFolder(QStringLiteral("class/lp/lp0"));
    Add(QStringLiteral("class/usbmisc/lp0/device/ieee1284_id"), "MFG:Acme;MDL:LP 2844;");
    // A USB entry without a readable id is listed without a description.
    AddFolder(QStringLiteral("class/usbmisc/lp2"));
    // Entries outside the naming: leading zeros, not usblp.
    AddFolder(QStringLiteral("class/lp/lp01"));
    AddFolder(QStringLiteral("class/usbmisc/hiddev0"));

    EXPECT_EQ(Scan(), (QStringList{QStringLiteral("COM1|"), QStringLiteral("LPT1|"),
                                   QStringLiteral("USB001|Acme LP 2844"), QStringLiteral("USB003|")}));
}

TEST_F(PortScan, AddsTheOverrideNamesOfTheGrammarOnly)
{
    Add(QStringLiteral("class/tty/ttyS0/type"), "4\n");
    Add(QStringLiteral("class/usbmisc/lp0/device/ieee1284_id"), "MFG:Acme;MDL:LP 2844;");
    Add(QStringLiteral("class/usbmisc/lp1/device/ieee1284_id"), "MFG:Other;MDL:Thing;");
    // COM7 and USB003 exist only as overrides; COM1 is both scanned and overridden and
    // appears once; USB002 is overridden, so the printer sysfs binds to lp1 is not what
    // the port reaches and is not named. The rest is outside the grammar.
    const QStringList overrides{QStringLiteral("COM7"),    QStringLiteral("USB003"), QStringLiteral("COM1"),
                                QStringLiteral("USB002"),  QStringLiteral("com2"),   QStringLiteral("COM01"),
                                QStringLiteral("USB1"),    QStringLiteral("NET001"), QStringLiteral("FILE"),
                                QStringLiteral("LPT1000")};
    EXPECT_EQ(Scan(overrides), (QStringList{QStringLiteral("COM1|"), QStringLiteral("COM7|"),
                                            QStringLiteral("USB001|Acme LP 2844"), QStringLiteral("USB002|"),
                                            QStringLiteral("USB003|")}));
}

TEST_F(PortScan, AMissingTreeGivesTheOverridesAlone)
{
    EXPECT_EQ(EnumPrinterPorts(m_sys.filePath(QStringLiteral("none")), {QStringLiteral("LPT2")}).size(), 1u);
    EXPECT_TRUE(Scan().isEmpty());
}

TEST(PortListRows, SortIgnoringCaseAndDropEntriesEqualIgnoringCase)
{
    struct Case {
        std::vector<TPortListEntry> entries;
        QStringList rows;
        const char* why;
    };
    const Case cases[] = {
        {{{"com1", ""}, {"COM1", ""}}, {"com1|"}, "equal ignoring case: the first one stays"},
        {{{"USB001", "Acme"}, {"usb001", "ACME"}}, {"USB001|Acme"}, "the description counts ignoring case too"},
        {{{"USB001", "Acme"}, {"USB001", ""}}, {"USB001|", "USB001|Acme"}, "different descriptions are two rows"},
        {{{"net001", "b"}, {"COM2", ""}, {"LPT1", ""}, {"com10", ""}},
         {"com10|", "COM2|", "LPT1|", "net001|b"},
         "order ignores case and compares text, not numbers"},
        {{}, {}, "nothing listed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedPortListRows(c.entries), c.rows) << c.why;
}

TEST(PortListRows, SplitAtTheFirstBar)
{
    QString name, description;
    SplitPortListRow(QStringLiteral("NET001|Office | Floor 2"), name, description);
    EXPECT_EQ(name, QStringLiteral("NET001"));
    EXPECT_EQ(description, QStringLiteral("Office | Floor 2"));
    SplitPortListRow(QStringLiteral("COM1"), name, description);
    EXPECT_EQ(name, QStringLiteral("COM1"));
    EXPECT_TRUE(description.isEmpty());
}

TEST(PortListRows, TheInstalledSourceReplacesTheScan)
{
    const TPrinterPortSource before = SetPrinterPortSource([] {
        return std::vector<TPortListEntry>{{QStringLiteral("COM9"), QString()}};
    });
    const std::vector<TPortListEntry> listed = ListedPrinterPorts();
    SetPrinterPortSource(before);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, QStringLiteral("COM9"));
}

}  // namespace
