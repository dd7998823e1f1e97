// The network port list: parameter texts, port names, finders, and what the registry
// and the configuration file hold after a save.

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "printing/ports/NetPorts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The count lives in "Netport" below this key and the entries in its siblings "Netport1",
// "Netport2" and so on. RegistryDump and the entries written by hand build their paths from it, so
// it has to stay the key under which the port list stores itself, or the dumps come back without
// its values.
const QString kProgramKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA");

// Decodes as UTF-8 so that names such as "Büro" arrive intact whatever the locale. Each port made
// here goes straight into Add, and no test deletes one afterwards.
TNetPort* Port(const char* name, const char* description, const char* parameter)
{
    return new TNetPort(QString::fromUtf8(name), QString::fromUtf8(description), QString::fromUtf8(parameter));
}

// The stored list as text: "Anzahl" and each numbered key's values, in key order.
QString RegistryDump()
{
    TRegistry reg;
    QStringList lines;
    // Without the key the "Anzahl" line is left out altogether, so a list never stored (no line)
    // can be told from a stored empty one ("Anzahl=0").
    if (reg.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Netport"))) {
        lines << QStringLiteral("Anzahl=%1").arg(reg.ReadInteger(QStringLiteral("Anzahl")));
        reg.CloseKey();
    }
    reg.OpenKeyReadOnly(kProgramKey);
    // The entries are found by listing the keys, not by counting up to "Anzahl", so a stale entry
    // beyond the count shows up in the dump and fails the comparison. The pattern asks for at
    // least one digit, which keeps the "Netport" key of the count out of the entries.
    QStringList keys = reg.GetKeyNames().filter(QRegularExpression(QStringLiteral("^Netport\\d+$")));
    reg.CloseKey();
    // Sorts by number, since as text "Netport10" would come before "Netport2". mid(7) cuts off the
    // seven letters of "Netport", leaving 10 and 2; the filter above guarantees that digits
    // follow.
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.mid(7).toInt() < b.mid(7).toInt(); });
    for (const QString& key : keys) {
        reg.OpenKeyReadOnly(kProgramKey + QLatin1Char('\\') + key);
        for (const char* value : {"Name", "Beschreibung", "Parameter"})
            lines << key + QLatin1Char('.') + QLatin1String(value) + QLatin1Char('=') +
                         reg.ReadString(QLatin1String(value));
        reg.CloseKey();
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Parameter texts hold four items: address, DNS name, print server and a TRUE/FALSE flag. The
// first table is checked in both directions, built and then parsed back; the second only by
// parsing, because its loose spellings are not what BuildParameter writes.
TEST(NetPort, ParameterTexts)
{
    struct Case {
        const char* why;
        const char* ip;
        const char* dns;
        const char* server;
        bool useIp;
        const char* text;
    };
    // Quoting is expected for the server item when it holds a blank, a quote, a comma or a control
    // character. The server The "Big" One becomes "The ""Big"" One": each inner quote is doubled,
    // then the whole item gets a pair around it. In "tab\there" the \t is a real tab followed by
    // "here".
    const Case cases[] = {
        {"IP only, by IP", "10.0.0.5", "", "", true, "10.0.0.5,,,TRUE"},
        {"DNS name, by name", "", "printer.local", "", false, ",printer.local,,FALSE"},
        {"a print server with blanks is quoted", "10.0.0.6", "", "Print Server 1", true,
         "10.0.0.6,,\"Print Server 1\",TRUE"},
        {"quotes inside are doubled", "10.0.0.7", "", "The \"Big\" One", false, "10.0.0.7,,\"The \"\"Big\"\" One\",FALSE"},
        {"a comma is quoted", "10.0.0.8", "", "a,b", true, "10.0.0.8,,\"a,b\",TRUE"},
        {"a control character is quoted", "10.0.0.9", "", "tab\there", true, "10.0.0.9,,\"tab\there\",TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QString text;
        TNetPort::BuildParameter(text, QString::fromUtf8(c.ip), QString::fromUtf8(c.dns), QString::fromUtf8(c.server),
                                 c.useIp);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        QString ip, dns, server;
        // Starts as the opposite of the expected flag, so a ParseParameter that left the argument
        // untouched would fail the check below. The second loop does the same.
        bool useIp = !c.useIp;
        TNetPort::ParseParameter(text, ip, dns, server, useIp);
        EXPECT_EQ(ip, QString::fromUtf8(c.ip));
        EXPECT_EQ(dns, QString::fromUtf8(c.dns));
        EXPECT_EQ(server, QString::fromUtf8(c.server));
        EXPECT_EQ(useIp, c.useIp);
    }

    // Reading: blanks also end items, missing items are empty, the flag in any case.
    struct Read {
        const char* text;
        const char* ip;
        const char* dns;
        bool useIp;
    };
    const Read reads[] = {
        {"10.0.0.5", "10.0.0.5", "", false},
        {" 10.0.0.5 , host ,, true", "10.0.0.5", "host", true},
        {"10.0.0.5 host", "10.0.0.5", "host", false},
        {"10.0.0.5,,,yes", "10.0.0.5", "", false},
        {"", "", "", false},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        QString ip, dns, server;
        bool useIp = !r.useIp;
        TNetPort::ParseParameter(QString::fromUtf8(r.text), ip, dns, server, useIp);
        EXPECT_EQ(ip, QString::fromUtf8(r.ip));
        EXPECT_EQ(dns, QString::fromUtf8(r.dns));
        EXPECT_EQ(useIp, r.useIp);
    }
}

TEST(NetPorts, NamesAndFinders)
{
    tvtest::TTestServices services;
    TNetPorts ports;
    // A new TNetPorts loads what the registry holds, so the list is emptied first; otherwise ports
    // left there would change both the free name and the positions checked below.
    ports.Clear();
    QString name;
    ASSERT_TRUE(ports.NewPortName(name));
    EXPECT_EQ(name, QStringLiteral("NET001"));
    ports.Add(Port("NET001", "first", "10.0.0.1,,,TRUE"));
    ports.Add(Port(" NET003 ", "third", " 10.0.0.3 ,,,TRUE"));
    // The lowest free number is taken, not the one after the highest: with NET001 and NET003 in
    // the list the gap gives NET002.
    ASSERT_TRUE(ports.NewPortName(name));
    EXPECT_EQ(name, QStringLiteral("NET002"));
    EXPECT_EQ(ports.FindByName(QStringLiteral("NET003")), ports.GetPort(1)) << "names compare trimmed";
    EXPECT_EQ(ports.FindByName(QStringLiteral("net003")), nullptr) << "and exactly";
    EXPECT_EQ(ports.FindByAddress(QStringLiteral("10.0.0.3 ")), ports.GetPort(1));
    EXPECT_EQ(ports.FindByAddress(QStringLiteral("10.0.0.30")), nullptr);
    // Positions run from 0 to GetCount() - 1. With two ports, -1 and 2 are the nearest positions
    // outside, and both give null instead of a port.
    EXPECT_EQ(ports.GetPort(-1), nullptr);
    EXPECT_EQ(ports.GetPort(2), nullptr);
    EXPECT_TRUE(ports.DeleteByName(QStringLiteral("NET001")));
    EXPECT_FALSE(ports.DeleteByName(QStringLiteral("NET001")));
    EXPECT_EQ(ports.GetCount(), 1);

    ports.Clear();
    // Fills every name from NET001 to NET998. NewPortName then has to report failure rather than
    // offer NET999 or a name already taken.
    for (int i = 1; i <= 998; ++i)
        ports.Add(new TNetPort(QString::asprintf("NET%03d", i), QString(), QString()));
    EXPECT_FALSE(ports.NewPortName(name)) << "all 998 names in use";
    // The list saves itself when it is destroyed. Emptying it here keeps the 998 ports from being
    // written to the registry that other tests load from.
    ports.Clear();
}

TEST(NetPorts, RegistrySaveReplacesTheStoredListAndLoadsBack)
{
    tvtest::TTestServices services;
    {
        // The longer list is stored first so that the later save of three has something to clear
        // away: Netport4 to Netport6 must be gone afterwards, not merely lie beyond the new count.
        TNetPorts six;
        six.Clear();
        for (int i = 1; i <= 6; ++i)
            six.Add(new TNetPort(QString::asprintf("NET%03d", i), QStringLiteral("old"), QStringLiteral("10.0.0.%1").arg(i)));
        ASSERT_TRUE(six.SaveToRegistry());
    }  // and saves them again when it goes
    TNetPorts ports;  // loads the six
    ASSERT_EQ(ports.GetCount(), 6);
    ports.Clear();
    ports.Add(Port("NET001", "Lager", "10.0.0.5,,,TRUE"));
    ports.Add(Port("NET002", "Büro \"2\"", "10.0.0.6,,\"Print Server 1\",TRUE"));
    // NET005 is the third port and is expected under "Netport3": the keys are numbered by position
    // in the list, not by the number in the port's name.
    ports.Add(Port("NET005", "", ",printer.local,,FALSE"));
    ASSERT_TRUE(ports.SaveToRegistry());
    EXPECT_EQ(RegistryDump(), QStringLiteral("Anzahl=3\n"
                                             "Netport1.Name=NET001\n"
                                             "Netport1.Beschreibung=Lager\n"
                                             "Netport1.Parameter=10.0.0.5,,,TRUE\n"
                                             "Netport2.Name=NET002\n"
                                             "Netport2.Beschreibung=Büro \"2\"\n"
                                             "Netport2.Parameter=10.0.0.6,,\"Print Server 1\",TRUE\n"
                                             "Netport3.Name=NET005\n"
                                             "Netport3.Beschreibung=\n"
                                             "Netport3.Parameter=,printer.local,,FALSE"));
    // Loads while the saving list still exists, so what it finds comes from the explicit
    // SaveToRegistry above and not from the save at destruction.
    TNetPorts loaded;
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetPort(1)->GetDescription(), QStringLiteral("Büro \"2\""));
    EXPECT_EQ(loaded.GetPort(2)->GetParameter(), QStringLiteral(",printer.local,,FALSE"));
}

TEST(NetPorts, RegistryLoadSkipsGapsAndStopsAtAnUnreadableEntry)
{
    tvtest::TTestServices services;
    {
        TNetPorts none;
        none.Clear();  // and saved so: no entry of another test remains
    }
    {
        TRegistry reg;
        // Writes the keys directly through TRegistry, because the list's own save numbers its
        // entries without gaps and could not produce this state.
        ASSERT_TRUE(reg.OpenKey(kProgramKey + QStringLiteral("\\Netport"), true));
        // The loader must not trust this count as a loop bound or a size to reserve; only keys 1,
        // 3, 4, 5 and 6 exist.
        reg.WriteInteger(QStringLiteral("Anzahl"), 2000000000);  // far more than stored
        reg.CloseKey();
        // An ASSERT in a lambda returns from the lambda only, not from the test. A failed write is
        // still reported, but the code after the call goes on.
        auto entry = [&](int i, const QString& name) {
            ASSERT_TRUE(reg.OpenKey(kProgramKey + QStringLiteral("\\Netport%1").arg(i), true));
            reg.WriteString(QStringLiteral("Name"), name);
            reg.WriteString(QStringLiteral("Parameter"), QStringLiteral("10.0.0.%1").arg(i));
            reg.CloseKey();
        };
        entry(1, QStringLiteral("NET001"));
        entry(3, QString());  // nameless: dropped
        entry(4, QStringLiteral("NET004"));
        ASSERT_TRUE(reg.OpenKey(kProgramKey + QStringLiteral("\\Netport5"), true));
        reg.WriteInteger(QStringLiteral("Name"), 5);  // cannot be read as a text
        reg.CloseKey();
        entry(6, QStringLiteral("NET006"));
    }
    TNetPorts ports;
    // Entry 1 is kept, the missing 2 is skipped, the nameless 3 is dropped, 4 is kept, and the
    // number stored as the name of 5 ends the loading. The valid entry 6 is therefore not reached,
    // which leaves two ports at positions 0 and 1.
    ASSERT_EQ(ports.GetCount(), 2);
    EXPECT_EQ(ports.GetPort(0)->GetName(), QStringLiteral("NET001"));
    EXPECT_EQ(ports.GetPort(1)->GetName(), QStringLiteral("NET004"));
}

TEST(NetPorts, IniSaveWritesTheLayoutAndRemovesStaleEntries)
{
    tvtest::TTestServices services;
    const QString path = tvtest::TestHome() + QStringLiteral("/export.ini");
    // Netport4 lies within the old count of 4, Netport9 beyond it. Both have to go, so the save
    // cannot rely on "Anzahl" to find the stale sections, while the unrelated [Allgemein] section
    // has to survive.
    tvtest::WriteFileBytes(path, "[Allgemein]\nSprache=2\n\n[Netport]\nAnzahl=4\n\n[Netport1]\nName=OLD1\n\n"
                                 "[Netport4]\nName=OLD4\n\n[Netport9]\nName=STRAY\n");
    TNetPorts ports;
    ports.Clear();
    ports.Add(Port("NET001", "Lager", "10.0.0.5,,,TRUE"));
    ports.Add(Port("NET002", "Büro", "10.0.0.6,,\"Print Server 1\",TRUE"));
    ASSERT_TRUE(ports.SaveToIni(path));
    // Compares the whole file, so the order of sections and values, the blank line between
    // sections and the single newline at the end are all part of the expected layout.
    EXPECT_EQ(QString::fromUtf8(tvtest::ReadFileBytes(path)),
              QStringLiteral("[Allgemein]\nSprache=2\n\n[Netport]\nAnzahl=2\n\n"
                             "[Netport1]\nName=NET001\nBeschreibung=Lager\nParameter=10.0.0.5,,,TRUE\n\n"
                             "[Netport2]\nName=NET002\nBeschreibung=Büro\nParameter=10.0.0.6,,\"Print Server 1\",TRUE\n"));
    TNetPorts loaded;
    ASSERT_TRUE(loaded.LoadFromIni(path));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetPort(1)->GetParameter(), QStringLiteral("10.0.0.6,,\"Print Server 1\",TRUE"));
    // A failed load returns false and also leaves the list empty: the two ports loaded just before
    // do not remain.
    EXPECT_FALSE(loaded.LoadFromIni(path + QStringLiteral(".missing")));
    EXPECT_EQ(loaded.GetCount(), 0) << "a missing file empties the list";
}

TEST(NetPorts, AFailedIniSaveReportsAndKeepsTheOldFile)
{
    const QString dir = tvtest::MakeSharedTempDir();
    const QByteArray old = "[Netport]\nAnzahl=1\n\n[Netport1]\nName=NET009\n";
    // Root ignores permission bits, so the read-only folder below would not stop a save made with
    // its rights. The body returns 0 when all went well, 1 when the save claimed success and 2
    // when the old file changed.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir));
        // Comes after the two environment variables, so that whatever the registry reads again is
        // looked up below the temporary folder and not in the settings of the calling test.
        TRegistry::ResetCache();
        const QString sealed = dir + QStringLiteral("/sealed");
        QDir().mkdir(sealed);
        const QString path = sealed + QStringLiteral("/x.ini");
        tvtest::WriteFileBytes(path, old);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        ::chmod(QFile::encodeName(sealed).constData(), 0555);
        // Outcomes are collected here instead of returned at once, so the folder's mode is always
        // put back before the body ends; a folder left at 0555 could keep its files from being
        // removed.
        int result = 0;
        {
            tvtest::TTestServices services;
            services.SetQuiet(true);
            TNetPorts ports;
            ports.Clear();
            ports.Add(Port("NET001", "", "10.0.0.1,,,TRUE"));
            if (ports.SaveToIni(path))
                result = 1;
            else if (tvtest::ReadFileBytes(path) != old)
                result = 2;
        }
        ::chmod(QFile::encodeName(sealed).constData(), 0755);
        return result;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

TEST(NetPorts, AFailedRegistrySaveKeepsTheOldListAndTellsTheTrace)
{
    const QString dir = tvtest::MakeSharedTempDir();
    const int code = tvtest::RunUnprivileged([&]() -> int {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir));
        TRegistry::ResetCache();
        int result = 0;
        {
            tvtest::TTestServices services;
            TNetPorts ports;
            ports.Clear();
            ports.Add(Port("NET001", "kept", "10.0.0.1,,,TRUE"));
            // Returning directly is fine at this point because no mode has been changed yet. Later
            // failures go through result so that the modes are restored.
            if (!ports.SaveToRegistry())
                return 10;
            // Both the file and its folder are made read-only below: the file's mode stops writing
            // in place, the folder's mode stops putting a new file in its place.
            const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
            const QByteArray before = tvtest::ReadFileBytes(store);
            ::chmod(QFile::encodeName(store).constData(), 0444);
            ::chmod(QFile::encodeName(QFileInfo(store).absolutePath()).constData(), 0555);
            ports.Add(Port("NET002", "lost", "10.0.0.2,,,TRUE"));
            // Code 1 means the save claimed success, 2 that the bytes on disk changed, and 3 that
            // NET002 can be seen through a new TRegistry although it was never stored. The modes
            // are restored before the block ends, because the list saves again when it is
            // destroyed there.
            if (ports.SaveToRegistry())
                result = 1;
            else if (tvtest::ReadFileBytes(store) != before)
                result = 2;
            else if (RegistryDump().contains(QStringLiteral("NET002")))
                result = 3;  // nothing of the failed save stays in memory either
            ::chmod(QFile::encodeName(QFileInfo(store).absolutePath()).constData(), 0755);
            ::chmod(QFile::encodeName(store).constData(), 0644);
        }
        return result;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

// Two programs that read the same ports and change different ones: both changes are
// stored, whichever saves first.
TEST(NetPorts, TwoProgramsKeepEachOthersChangesInEitherOrder)
{
    tvtest::TTestServices services;
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A saves first" : "B saves first");
        {
            TNetPorts stored;
            // Each pass starts from the same three ports. They are stored by the destructor at the
            // end of this block, and Clear first drops what the pass before left behind.
            stored.Clear();
            stored.Add(Port("NET001", "eins", "10.0.0.1,,,TRUE"));
            stored.Add(Port("NET002", "zwei", "10.0.0.2,,,TRUE"));
            stored.Add(Port("NET003", "drei", "10.0.0.3,,,TRUE"));
        }
        // Both lists load before either one changes, so each holds the same starting state and
        // knows nothing of the other's edits.
        TNetPorts a;
        TNetPorts b;
        ASSERT_EQ(a.GetCount(), 3);
        a.FindByName(QStringLiteral("NET001"))->SetDescription(QStringLiteral("eins von A"));
        a.Add(Port("NET004", "vier", "10.0.0.4,,,TRUE"));
        b.FindByName(QStringLiteral("NET003"))->SetParameter(QStringLiteral("10.0.0.33,,,TRUE"));
        b.DeleteByName(QStringLiteral("NET002"));
        ASSERT_TRUE((aFirst ? a : b).SaveToRegistry());
        ASSERT_TRUE((aFirst ? b : a).SaveToRegistry());
        // The later save has to merge, not overwrite: A's new text for NET001 and its NET004 stand
        // beside B's new address for NET003, and NET002 stays deleted although A still holds it.
        // That leaves three ports, renumbered 1 to 3, in either order.
        EXPECT_EQ(RegistryDump(), QStringLiteral("Anzahl=3\n"
                                                 "Netport1.Name=NET001\n"
                                                 "Netport1.Beschreibung=eins von A\n"
                                                 "Netport1.Parameter=10.0.0.1,,,TRUE\n"
                                                 "Netport2.Name=NET003\n"
                                                 "Netport2.Beschreibung=drei\n"
                                                 "Netport2.Parameter=10.0.0.33,,,TRUE\n"
                                                 "Netport3.Name=NET004\n"
                                                 "Netport3.Beschreibung=vier\n"
                                                 "Netport3.Parameter=10.0.0.4,,,TRUE"));
    }
}

// A store without the ports gets the list (here empty) from the first program that
// ends; the next, unchanged, writes nothing.
TEST(NetPorts, TheFirstSaveWritesTheListAndTheNextUnchangedNothing)
{
    tvtest::TTestServices services;
    TRegistry::ResetCache();
    // Removed only after the cache is reset, so the list starts with no store on disk.
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    { TNetPorts first; }
    // The line itself is the proof of a write: had nothing been stored, the dump would be an empty
    // text.
    EXPECT_EQ(RegistryDump(), QStringLiteral("Anzahl=0"));
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    const tvtest::TFileIdentity identity = tvtest::FileIdentityOf(store);
    { TNetPorts second; }
    EXPECT_TRUE(tvtest::FileIdentityOf(store) == identity) << "not written again";
}
