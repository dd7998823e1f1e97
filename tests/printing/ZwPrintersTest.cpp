/*
 * Checks how TZwPrinters loads, changes and saves a list of printers in the registry and in INI
 * files. Constructing a list reads the stored one, and destroying it saves pending changes, so the
 * scopes in these tests decide when data reaches the store. A header key "Printer" holds the count
 * and version, and the keys "Printer1", "Printer2" and so on hold one printer each. The registry
 * is a file with a cache in this process; tests reset the cache before they want to see what is
 * really on disk. Data of an older version also pass through the model table, which the fixture
 * supplies. The last tests let several lists stand for programs that share one store.
 */
#include "printing/ZwPrinters.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/stat.h>

#include <utility>

namespace {

// The trailing backslash lets key names be appended directly; code that opens the product key
// itself has to cut it off.
const QString kProduct = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\");

// The model table of these tests: two models with former names (the second line names
// "A200" again, so that file order decides), a line without a model and one without a
// width field's end.
const char kPrinterInfo[] = "Alpha 200|203|104|$A200$$A-200$\n"
                            "|600|100|$NOMODEL$\n"
                            "Beta 300|300 dpi|56 mm\n"
                            "Gamma 600|600|104|$G600$$A200$\n"
                            "no model line\n";

// The 25 stored values of a printer, in the order they are written.
const char* const kValueNames[] = {"Name", "Modell", "Port", "PortParameter", "DPI", "Breite", "Default",
                                   "DruckverfahrenUebersteuern", "EtikettenmaterialUebersteuern",
                                   "DruckmodusUebersteuern", "SchwaerzungUebersteuern",
                                   "GeschwindigkeitenUebersteuern", "Druckverfahren", "Druckmodus",
                                   "Etikettenmaterial", "Schwaerzung", "Druckgeschwindigkeit",
                                   "Vorschubgeschwindigkeit", "Rueckzuggeschwindigkeit", "SchneidwerkPause",
                                   "SchneidwerkAnzahl", "SchriftTriumvirateInstalliert",
                                   "SchriftUniversInstalliert", "SchriftCyrillicInstalliert", "Firmware"};

// The default arguments supply the model, port, resolution and width without which a stored
// printer is dropped on loading. The object is created on the heap and handed to TZwPrinters::Add
// by the tests, which never delete it themselves.
TZwPrinter* MakePrinter(const QString& name, const QString& model = QStringLiteral("Beta 300"),
                        const QString& port = QStringLiteral("LPT1"), int dpi = 300, int width = 56)
{
    auto* p = new TZwPrinter();
    p->SetName(name);
    p->SetModel(model);
    p->SetPort(port);
    p->SetDpi(dpi);
    p->SetWidth(width);
    return p;
}

// A printer whose every value differs from its default.
TZwPrinter* MakeFullPrinter()
{
    // The three speeds and the three kits get different numbers, so that a value stored under a
    // neighbour's name shows up in the comparisons.
    TZwPrinter* p = MakePrinter(QStringLiteral("Versand links"), QStringLiteral("XR-4300 Industrial"),
                                QStringLiteral("COM2"), 600, 104);
    p->SetPortParameter(QStringLiteral("9600,E,7,2,X"));
    p->SetDefault(true);
    p->SetOverridePrintType(true);
    p->SetOverrideLabelMaterial(true);
    p->SetOverridePrintMode(true);
    p->SetOverrideDarkness(true);
    p->SetOverrideSpeeds(true);
    p->SetPrintType(1);
    p->SetPrintMode(2);
    p->SetLabelMaterial(0);
    p->SetDarkness(25);
    p->SetPrintSpeed(3);
    p->SetSlewSpeed(5);
    p->SetBackfeedSpeed(2);
    p->SetCutterPause(true);
    p->SetCutterCount(3);
    p->SetTriumvirateKit(1);
    p->SetUniversKit(2);
    p->SetCyrillicKit(3);
    p->SetFirmware(QStringLiteral("V60.13.0.12Z"));
    return p;
}

// The stored values of a registry key in the order of kValueNames, "s:" for strings
// and "d:" for numbers, then any other value; "" for a missing key.
QString DumpRegistryKey(const QString& key)
{
    // Turns a key into one text that can be compared as a whole. Known names come first in table
    // order, then whatever is left, so an unexpected extra value makes a comparison fail instead
    // of going unnoticed.
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(kProduct + key))
        return QString();
    QStringList lines;
    QStringList names = reg.GetValueNames();
    auto line = [&](const QString& name) {
        // The type prefix makes a number stored as a string differ from a real number, although
        // both would print alike. Anything that is not a string is read as an integer.
        const QString value = reg.GetDataType(name) == TRegDataType::rdString
                                  ? QStringLiteral("s:") + reg.ReadString(name)
                                  : QStringLiteral("d:") + QString::number(reg.ReadInteger(name));
        lines << name + QLatin1Char('=') + value;
        // Each name written is taken off the list of open names, compared without case. This is
        // also what ends the loop over the remaining names below: every pass removes at least the
        // first one.
        names.removeIf([&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // The header key "Printer" has none of these names, so its Anzahl and Version come out through
    // the second loop.
    for (const char* name : kValueNames)
        if (reg.ValueExists(QLatin1String(name)))
            line(QLatin1String(name));
    while (!names.isEmpty())
        line(names.first());
    return lines.join(QLatin1Char('\n'));
}

// Names of the keys below the product key that start with "Printer", sorted.
QStringList PrinterKeys()
{
    TRegistry reg;
    // The product key is opened without its trailing backslash. A store that has no such key yet
    // gives an empty list.
    if (!reg.OpenKeyReadOnly(kProduct.chopped(1)))
        return {};
    QStringList keys = reg.GetKeyNames().filter(QRegularExpression(QStringLiteral("^Printer")));
    // This is text order, in which "Printer10" would stand before "Printer2"; expected lists with
    // ten or more printers would have to allow for that.
    keys.sort();
    return keys;
}

// ASSERT_TRUE needs a function that returns void. When the key cannot be opened it ends only this
// function; the failure is recorded, but the calling test goes on.
void WriteRegistryKey(const QString& key, const QList<std::pair<QString, QVariant>>& values)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kProduct + key, true));
    for (const auto& [name, value] : values) {
        // The type of the variant decides the type in the registry, which lets a test store a
        // value with the wrong type on purpose, such as a text for Schwaerzung.
        if (value.typeId() == QMetaType::Int)
            reg.WriteInteger(name, value.toInt());
        else
            reg.WriteString(name, value.toString());
    }
    reg.CloseKey();
}

// A complete stored entry with the given model, dpi and width.
QList<std::pair<QString, QVariant>> Entry(const QString& name, const QString& model, int dpi, int width)
{
    // These five values are the ones a printer needs to be loaded at all. All others are left out
    // and take their defaults, and a test may append more, as the default printer test does.
    return {{"Name", name}, {"Modell", model}, {"Port", "LPT1"}, {"DPI", dpi}, {"Breite", width}};
}

QStringList Names(const TZwPrinters& list)
{
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i)
        names << list.GetPrinter(i)->GetName();
    return names;
}

// Gives each test an empty registry store and its own model table. GoogleTest builds a new fixture
// object for each test, so the temporary directory is never shared between them.
class PrinterListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache has to go as well as the file, or a list built later in this process could
        // still see the printers of the previous test.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        ASSERT_TRUE(m_data.isValid());
        QDir().mkpath(m_data.filePath(QStringLiteral("trivanta")));
        // The table is looked up as trivanta/printerinfo.txt below a directory named in
        // XDG_DATA_DIRS. Setting that variable to this directory alone keeps an installed table
        // out of the results.
        tvtest::WriteFileBytes(m_data.filePath(QStringLiteral("trivanta/printerinfo.txt")), kPrinterInfo);
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_DATA_DIRS", m_oldDataDirs); }

    QString Path(const QString& name) const { return m_data.filePath(name); }

    // Its destructor removes the directory with everything in it, after TearDown has put the
    // search path back.
    QTemporaryDir m_data;
    QByteArray m_oldDataDirs;
};

// Compares the stored keys as text first and then loads them again, so that a value lost by both
// writing and reading in the same way would still be noticed.
TEST_F(PrinterListTest, RegistryHoldsEveryValueInTableOrderAndReadsBack)
{
    {
        TZwPrinters list;
        list.Add(MakeFullPrinter());
        list.Add(MakePrinter(QStringLiteral("Lager"), QStringLiteral("LM-206 Desktop"), QStringLiteral("NET001"),
                             203, 56));
        ASSERT_TRUE(list.SaveToRegistry());
    }
    // Without this the dumps could be answered from memory; now they show what was written to
    // disk.
    TRegistry::ResetCache();
    // The count is stored as a number but the version as a string, which allows versions such as
    // "1.10".
    EXPECT_EQ(DumpRegistryKey(QStringLiteral("Printer")), QStringLiteral("Anzahl=d:2\nVersion=s:1.9"));
    // The resolution is stored in dots per inch, 600, and not as the code 3 that is read back
    // further down. Flags are stored as the numbers 0 and 1.
    EXPECT_EQ(DumpRegistryKey(QStringLiteral("Printer1")), QStringLiteral("Name=s:Versand links\n"
                                                                          "Modell=s:XR-4300 Industrial\n"
                                                                          "Port=s:COM2\n"
                                                                          "PortParameter=s:9600,E,7,2,X\n"
                                                                          "DPI=d:600\n"
                                                                          "Breite=d:104\n"
                                                                          "Default=d:1\n"
                                                                          "DruckverfahrenUebersteuern=d:1\n"
                                                                          "EtikettenmaterialUebersteuern=d:1\n"
                                                                          "DruckmodusUebersteuern=d:1\n"
                                                                          "SchwaerzungUebersteuern=d:1\n"
                                                                          "GeschwindigkeitenUebersteuern=d:1\n"
                                                                          "Druckverfahren=d:1\n"
                                                                          "Druckmodus=d:2\n"
                                                                          "Etikettenmaterial=d:0\n"
                                                                          "Schwaerzung=d:25\n"
                                                                          "Druckgeschwindigkeit=d:3\n"
                                                                          "Vorschubgeschwindigkeit=d:5\n"
                                                                          "Rueckzuggeschwindigkeit=d:2\n"
                                                                          "SchneidwerkPause=d:1\n"
                                                                          "SchneidwerkAnzahl=d:3\n"
                                                                          "SchriftTriumvirateInstalliert=d:1\n"
                                                                          "SchriftUniversInstalliert=d:2\n"
                                                                          "SchriftCyrillicInstalliert=d:3\n"
                                                                          "Firmware=s:V60.13.0.12Z"));
    // A fresh printer stores the table's defaults.
    EXPECT_EQ(DumpRegistryKey(QStringLiteral("Printer2")), QStringLiteral("Name=s:Lager\n"
                                                                          "Modell=s:LM-206 Desktop\n"
                                                                          "Port=s:NET001\n"
                                                                          "PortParameter=s:\n"
                                                                          "DPI=d:203\n"
                                                                          "Breite=d:56\n"
                                                                          "Default=d:0\n"
                                                                          "DruckverfahrenUebersteuern=d:0\n"
                                                                          "EtikettenmaterialUebersteuern=d:0\n"
                                                                          "DruckmodusUebersteuern=d:0\n"
                                                                          "SchwaerzungUebersteuern=d:0\n"
                                                                          "GeschwindigkeitenUebersteuern=d:0\n"
                                                                          "Druckverfahren=d:0\n"
                                                                          "Druckmodus=d:0\n"
                                                                          "Etikettenmaterial=d:1\n"
                                                                          "Schwaerzung=d:20\n"
                                                                          "Druckgeschwindigkeit=d:0\n"
                                                                          "Vorschubgeschwindigkeit=d:4\n"
                                                                          "Rueckzuggeschwindigkeit=d:0\n"
                                                                          "SchneidwerkPause=d:0\n"
                                                                          "SchneidwerkAnzahl=d:1\n"
                                                                          "SchriftTriumvirateInstalliert=d:0\n"
                                                                          "SchriftUniversInstalliert=d:0\n"
                                                                          "SchriftCyrillicInstalliert=d:0\n"
                                                                          "Firmware=s:"));

    // Reading back gives every value again (the list's own save then rewrites the same).
    TZwPrinters loaded;
    // No explicit load is needed: the constructor has already read the two printers from the
    // registry.
    ASSERT_EQ(loaded.GetCount(), 2);
    const TZwPrinter* p = loaded.GetPrinter(0);
    EXPECT_EQ(p->GetName(), QStringLiteral("Versand links"));
    EXPECT_EQ(p->GetModel(), QStringLiteral("XR-4300 Industrial"));
    EXPECT_EQ(p->GetPort(), QStringLiteral("COM2"));
    EXPECT_EQ(p->GetPortParameter(), QStringLiteral("9600,E,7,2,X"));
    EXPECT_EQ(p->GetDpiCode(), 3);
    EXPECT_EQ(p->GetWidth(), 104);
    EXPECT_TRUE(p->IsDefault());
    EXPECT_TRUE(p->GetOverridePrintType() && p->GetOverrideLabelMaterial() && p->GetOverridePrintMode() &&
                p->GetOverrideDarkness() && p->GetOverrideSpeeds());
    EXPECT_EQ(p->GetPrintType(), 1);
    EXPECT_EQ(p->GetPrintMode(), 2);
    EXPECT_EQ(p->GetLabelMaterial(), 0);
    EXPECT_EQ(p->GetDarkness(), 25);
    EXPECT_EQ(p->GetPrintSpeed(), 3);
    EXPECT_EQ(p->GetSlewSpeed(), 5);
    EXPECT_EQ(p->GetBackfeedSpeed(), 2);
    EXPECT_TRUE(p->GetCutterPause());
    EXPECT_EQ(p->GetCutterCount(), 3);
    EXPECT_EQ(p->GetTriumvirateKit(), 1);
    EXPECT_EQ(p->GetUniversKit(), 2);
    EXPECT_EQ(p->GetCyrillicKit(), 3);
    EXPECT_EQ(p->GetConfiguredFirmware(), QStringLiteral("V60.13.0.12Z"));
    // The stored 203 becomes code 1, as 600 became code 3 for the first printer.
    EXPECT_EQ(loaded.GetPrinter(1)->GetDpiCode(), 1);
    EXPECT_FALSE(loaded.GetPrinter(1)->IsDefault());
}

// Starts from a file with five printers between two foreign sections and saves two. This covers
// replacing the count, removing old printer sections and leaving the rest of the file alone in a
// single comparison.
TEST_F(PrinterListTest, IniFileTextReplacesTheStoredListAndKeepsOtherSections)
{
    const QString path = Path(QStringLiteral("config.ini"));
    // The foreign section uses a key name that printers have too, Schwaerzung, so a save that
    // matched keys without regard to their section would be caught.
    QByteArray before = "[Allgemein]\nSchwaerzung=25\n\n[Printer]\nAnzahl=5\nVersion=1.9\n";
    for (int n = 1; n <= 5; ++n)
        before += "\n[Printer" + QByteArray::number(n) + "]\nName=old " + QByteArray::number(n) + "\n";
    before += "\n[Netport]\nAnzahl=0\n";
    ASSERT_TRUE(tvtest::WriteFileBytes(path, before));

    TZwPrinters list;
    list.Add(MakeFullPrinter());
    list.Add(MakePrinter(QStringLiteral("Lager")));
    ASSERT_TRUE(list.SaveToIni(path));
    // The header section stays where it was and only its count changes from 5 to 2. All five old
    // printer sections are gone and the new ones follow at the end, after [Netport]; empty values
    // are written too, as with PortParameter of the second printer.
    EXPECT_EQ(tvtest::ReadFileBytes(path), QByteArray("[Allgemein]\n"
                                                      "Schwaerzung=25\n"
                                                      "\n"
                                                      "[Printer]\n"
                                                      "Anzahl=2\n"
                                                      "Version=1.9\n"
                                                      "\n"
                                                      "[Netport]\n"
                                                      "Anzahl=0\n"
                                                      "\n"
                                                      "[Printer1]\n"
                                                      "Name=Versand links\n"
                                                      "Modell=XR-4300 Industrial\n"
                                                      "Port=COM2\n"
                                                      "PortParameter=9600,E,7,2,X\n"
                                                      "DPI=600\n"
                                                      "Breite=104\n"
                                                      "Default=1\n"
                                                      "DruckverfahrenUebersteuern=1\n"
                                                      "EtikettenmaterialUebersteuern=1\n"
                                                      "DruckmodusUebersteuern=1\n"
                                                      "SchwaerzungUebersteuern=1\n"
                                                      "GeschwindigkeitenUebersteuern=1\n"
                                                      "Druckverfahren=1\n"
                                                      "Druckmodus=2\n"
                                                      "Etikettenmaterial=0\n"
                                                      "Schwaerzung=25\n"
                                                      "Druckgeschwindigkeit=3\n"
                                                      "Vorschubgeschwindigkeit=5\n"
                                                      "Rueckzuggeschwindigkeit=2\n"
                                                      "SchneidwerkPause=1\n"
                                                      "SchneidwerkAnzahl=3\n"
                                                      "SchriftTriumvirateInstalliert=1\n"
                                                      "SchriftUniversInstalliert=2\n"
                                                      "SchriftCyrillicInstalliert=3\n"
                                                      "Firmware=V60.13.0.12Z\n"
                                                      "\n"
                                                      "[Printer2]\n"
                                                      "Name=Lager\n"
                                                      "Modell=Beta 300\n"
                                                      "Port=LPT1\n"
                                                      "PortParameter=\n"
                                                      "DPI=300\n"
                                                      "Breite=56\n"
                                                      "Default=0\n"
                                                      "DruckverfahrenUebersteuern=0\n"
                                                      "EtikettenmaterialUebersteuern=0\n"
                                                      "DruckmodusUebersteuern=0\n"
                                                      "SchwaerzungUebersteuern=0\n"
                                                      "GeschwindigkeitenUebersteuern=0\n"
                                                      "Druckverfahren=0\n"
                                                      "Druckmodus=0\n"
                                                      "Etikettenmaterial=1\n"
                                                      "Schwaerzung=20\n"
                                                      "Druckgeschwindigkeit=0\n"
                                                      "Vorschubgeschwindigkeit=4\n"
                                                      "Rueckzuggeschwindigkeit=0\n"
                                                      "SchneidwerkPause=0\n"
                                                      "SchneidwerkAnzahl=1\n"
                                                      "SchriftTriumvirateInstalliert=0\n"
                                                      "SchriftUniversInstalliert=0\n"
                                                      "SchriftCyrillicInstalliert=0\n"
                                                      "Firmware=\n"));

    TZwPrinters loaded;
    ASSERT_TRUE(loaded.LoadFromIni(path));
    EXPECT_EQ(Names(loaded), QStringList({"Versand links", "Lager"}));
    EXPECT_EQ(loaded.GetPrinter(0)->GetCutterCount(), 3);
    EXPECT_EQ(loaded.GetPrinter(0)->GetConfiguredFirmware(), QStringLiteral("V60.13.0.12Z"));
    EXPECT_TRUE(loaded.GetPrinter(0)->IsDefault());

    // A missing file empties the list and says so.
    EXPECT_FALSE(loaded.LoadFromIni(Path(QStringLiteral("missing.ini"))));
    // A failed load does not keep the previous printers, so a caller who needs them has to hold on
    // to them elsewhere.
    EXPECT_EQ(loaded.GetCount(), 0);
}

// Printers are numbered by their place in the list when saved. With P1, P3 and P4 deleted, P2
// moves to Printer1 and P5 to Printer2, and the keys Printer3 to Printer5 have to be removed.
TEST_F(PrinterListTest, SavingFewerPrintersLeavesNoStaleKeys)
{
    {
        TZwPrinters five;
        for (int i = 1; i <= 5; ++i)
            five.Add(MakePrinter(QStringLiteral("P%1").arg(i)));
    }  // saved by the destructor
    // The keys exist although SaveToRegistry was never called, which confirms that the destructor
    // saved the five printers.
    EXPECT_EQ(PrinterKeys(), QStringList({"Printer", "Printer1", "Printer2", "Printer3", "Printer4", "Printer5"}));
    {
        TZwPrinters list;
        ASSERT_EQ(list.GetCount(), 5);
        ASSERT_TRUE(list.DeletePrinter(QStringLiteral("P1")));
        ASSERT_TRUE(list.DeletePrinter(QStringLiteral("P3")));
        ASSERT_TRUE(list.DeletePrinter(QStringLiteral("P4")));
        ASSERT_TRUE(list.SaveToRegistry());
    }
    TRegistry::ResetCache();
    EXPECT_EQ(PrinterKeys(), QStringList({"Printer", "Printer1", "Printer2"}));
    // Checking the name and not just the number of keys shows that P5 was really moved and that no
    // old P2 entry was left in this place.
    EXPECT_TRUE(DumpRegistryKey(QStringLiteral("Printer2")).startsWith(QStringLiteral("Name=s:P5\n")));
    TZwPrinters loaded;
    EXPECT_EQ(Names(loaded), QStringList({"P2", "P5"}));
}

// The stored count is an upper limit for the key number, not the number of printers to find. With
// a count of 3 and no Printer2, the keys 1 and 3 load while Printer9 lies beyond the limit.
TEST_F(PrinterListTest, MissingEntriesAreSkippedAndTheCountBoundsTheLoad)
{
    struct Case {
        const char* what;
        int count;
        QStringList expected;
    };
    const Case cases[] = {
        {"count 3 without key 2", 3, {"one", "three"}},
        {"count 1 ignores later keys", 1, {"one"}},
        // A damaged count must neither hang nor invent entries.
        {"huge count", 2147483647, {"one", "three", "nine"}},
        {"negative count", -1, {}},
    };
    for (const Case& c : cases) {
        TRegistry::ResetCache();
        // Starts each case from an empty store, since the lists of the case before may have left
        // keys there that would change the outcome.
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        WriteRegistryKey("Printer", {{"Anzahl", c.count}, {"Version", "1.9"}});
        WriteRegistryKey("Printer1", Entry("one", "Beta 300", 300, 56));
        WriteRegistryKey("Printer3", Entry("three", "Beta 300", 300, 56));
        WriteRegistryKey("Printer9", Entry("nine", "Beta 300", 300, 56));
        // A leading zero makes this a name the list never writes. It must not be read as number 9,
        // not even with the huge count that admits Printer9.
        WriteRegistryKey("Printer09", Entry("not a number", "Beta 300", 300, 56));
        TZwPrinters list;
        EXPECT_EQ(Names(list), c.expected) << c.what;

        const QString ini = Path(QStringLiteral("gaps.ini"));
        // The same gaps as in the registry, with one section name in lower case: [printer3] has to
        // be found all the same.
        tvtest::WriteFileBytes(ini, "[Printer]\nAnzahl=" + QByteArray::number(c.count) +
                                        "\nVersion=1.9\n"
                                        "[Printer1]\nName=one\nModell=Beta 300\nPort=LPT1\nDPI=300\nBreite=56\n"
                                        "[printer3]\nName=three\nModell=Beta 300\nPort=LPT1\nDPI=300\nBreite=56\n"
                                        "[Printer9]\nName=nine\nModell=Beta 300\nPort=LPT1\nDPI=300\nBreite=56\n");
        // The list still holds the printers from the registry. Expecting the same names again, and
        // not each of them twice, also shows that loading an INI file replaces the contents.
        ASSERT_TRUE(list.LoadFromIni(ini));
        EXPECT_EQ(Names(list), c.expected) << c.what << " (INI)";
        list.Clear();
    }
}

// Each of the first five entries lacks one required value, and the sixth has all of them but two
// optional values of the wrong type. The count of 7 also covers a last key that does not exist.
TEST_F(PrinterListTest, IncompleteEntriesAreDroppedAndMissingValuesTakeDefaults)
{
    WriteRegistryKey("Printer", {{"Anzahl", 7}, {"Version", "1.9"}});
    WriteRegistryKey("Printer1", {{"Modell", "Beta 300"}, {"Port", "LPT1"}, {"DPI", 300}, {"Breite", 56}});
    WriteRegistryKey("Printer2", {{"Name", "no model"}, {"Port", "LPT1"}, {"DPI", 300}, {"Breite", 56}});
    WriteRegistryKey("Printer3", {{"Name", "no port"}, {"Modell", "Beta 300"}, {"DPI", 300}, {"Breite", 56}});
    // A resolution or width of 0 is treated like a missing one, so this entry and the next are
    // dropped although the value is there.
    WriteRegistryKey("Printer4", Entry("dpi 0", "Beta 300", 0, 56));
    WriteRegistryKey("Printer5", Entry("width 0", "Beta 300", 300, 0));
    // Values of another type than stored by the list count as missing.
    WriteRegistryKey("Printer6", {{"Name", "kept"},
                                  {"Modell", "Beta 300"},
                                  {"Port", "COM1"},
                                  {"DPI", 150},
                                  {"Breite", 80},
                                  {"Schwaerzung", "dark"},
                                  {"Firmware", 7}});
    TZwPrinters list;
    // The rejected entries leave no gap in the list: the sixth key becomes the printer with index
    // 0.
    ASSERT_EQ(Names(list), QStringList({"kept"}));
    const TZwPrinter* p = list.GetPrinter(0);
    // 150 dots per inch is code 0, a legitimate value that must not be confused with a missing
    // resolution.
    EXPECT_EQ(p->GetDpiCode(), 0);
    EXPECT_EQ(p->GetWidth(), 80);
    EXPECT_EQ(p->GetPortParameter(), QString());
    EXPECT_FALSE(p->IsDefault());
    EXPECT_EQ(p->GetLabelMaterial(), 1);
    // The stored text "dark" is not a number, so the default 20 applies; in the same way the
    // number 7 stored as Firmware reads as an empty text.
    EXPECT_EQ(p->GetDarkness(), 20);
    EXPECT_EQ(p->GetSlewSpeed(), 4);
    EXPECT_EQ(p->GetCutterCount(), 1);
    EXPECT_EQ(p->GetConfiguredFirmware(), QString());
}

TEST_F(PrinterListTest, VersionsCompareByTheirNumbers)
{
    // Anything below 1.9 is old, compared part by part: 1.10 is newer because 10 is greater than
    // 9, whereas a comparison as text would put it before 1.9. Extra parts do no harm, as 1.9.0 is
    // not old. An empty or unreadable version counts as old, so such data go through the model
    // table.
    const std::pair<const char*, bool> cases[] = {
        {"", true},      {"1.8", true},    {"1.8.9", true}, {"0.99", true}, {"junk", true},
        {"1.9", false},  {"1.10", false},  {"2.0", false},  {"1.9.0", false}, {"1.9.1", false},
    };
    for (const auto& [version, old] : cases)
        EXPECT_EQ(TZwPrinters::IsOldVersion(QString::fromLatin1(version)), old) << version;
}

// MapOldModel replaces the model, resolution and width in place when it finds a line, and
// otherwise leaves all three untouched. The order of the lines matters, because a former name may
// occur in more than one of them.
TEST_F(PrinterListTest, MapOldModelByNameThenFormerNamesInFileOrder)
{
    struct Case {
        const char* model;
        bool found;
        const char* mapped;
        int dpi;
        int width;
    };
    // Former names stand between dollar signs, and only a whole name may match. A plain search for
    // "$A200$$A-200$" would succeed in the first line, so the case across two names guards against
    // looking for the text without splitting the names.
    const Case cases[] = {
        {"Beta 300", true, "Beta 300", 300, 56},    // the model itself; numbers from "300 dpi", "56 mm"
        {"A-200", true, "Alpha 200", 203, 104},     // a former name
        {"A200", true, "Alpha 200", 203, 104},      // named by two lines: the first wins
        {"G600", true, "Gamma 600", 600, 104},
        {"A20", false, "A20", -1, -1},              // part of a name is no name
        {"A200$$A-200", false, "A200$$A-200", -1, -1},  // across two names
        {"NOMODEL", false, "NOMODEL", -1, -1},      // a line without a model is skipped
        {"", false, "", -1, -1},
        {"beta 300", false, "beta 300", -1, -1},    // exact case
    };
    for (const Case& c : cases) {
        QString model = QString::fromLatin1(c.model);
        // The -1 is no value from the table, so finding it again after a failed lookup proves that
        // the outputs were not written.
        int dpi = -1, width = -1;
        EXPECT_EQ(TZwPrinters::MapOldModel(model, dpi, width), c.found) << c.model;
        EXPECT_EQ(model, QString::fromLatin1(c.mapped)) << c.model;
        EXPECT_EQ(dpi, c.dpi) << c.model;
        EXPECT_EQ(width, c.width) << c.model;
    }
    // Without a model table nothing maps.
    QFile::remove(m_data.filePath(QStringLiteral("trivanta/printerinfo.txt")));
    QString model = QStringLiteral("Beta 300");
    int dpi = 0, width = 0;
    // Even a current model is not found now, though it was a moment ago, so the table of an
    // earlier call must not be kept after the file is gone.
    EXPECT_FALSE(TZwPrinters::MapOldModel(model, dpi, width));
}

// Loads the same five entries under different versions. Old data are corrected from the model
// table, which also overrides resolution and width; current data are not looked up at all.
TEST_F(PrinterListTest, OldDataAreMappedAndUnknownModelsKeptWithAWarning)
{
    const QString log = TTraceThread::LogFilePath();
    QFile::remove(log);
    struct Case {
        const char* version;
        QStringList expected;  // name|model|dpi|width of each printer loaded
    };
    // For version 1.8 the entry "A-200" with 300 and 50 turns into "Alpha 200" with 203 and 104,
    // and the known "Beta 300" gets its 300 and 56 back. The unknown model keeps its 600 and 80.
    const Case cases[] = {
        {"1.8", {"former|Alpha 200|203|104", "current|Beta 300|300|56", "unknown|Zeta 9|600|80"}},
        {"", {"former|Alpha 200|203|104", "current|Beta 300|300|56", "unknown|Zeta 9|600|80"}},
        // Current data are taken as stored, whatever the table says.
        {"1.10",
         {"former|A-200|300|50", "current|Beta 300|203|60", "unknown|Zeta 9|600|80", "odd dpi|Zeta 9|203|80"}},
    };
    {
        // The warnings need running trace services. They live in this inner block so that they
        // have ended before the log file is read.
        tvtest::TTestServices services;
        services.FormCreate();
        services.GetTraceThread()->SetLevel(2);
        for (const Case& c : cases) {
            TRegistry::ResetCache();
            QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
            // The count covers all five entries, so a missing name in the result comes from the
            // checks on the entry and not from the limit.
            WriteRegistryKey("Printer", {{"Anzahl", 5}, {"Version", c.version}});
            WriteRegistryKey("Printer1", Entry("former", "A-200", 300, 50));
            WriteRegistryKey("Printer2", Entry("current", "Beta 300", 203, 60));
            WriteRegistryKey("Printer3", Entry("unknown", "Zeta 9", 600, 80));
            // An unknown model of old data needs a resolution the printers have, and a width.
            WriteRegistryKey("Printer4", Entry("odd dpi", "Zeta 9", 200, 80));
            WriteRegistryKey("Printer5", Entry("no width", "Zeta 9", 300, 0));
            TZwPrinters list;
            QStringList got;
            for (int i = 0; i < list.GetCount(); ++i) {
                const TZwPrinter* p = list.GetPrinter(i);
                got << QStringLiteral("%1|%2|%3|%4")
                           .arg(p->GetName(), p->GetModel())
                           .arg(p->GetDpi())
                           .arg(p->GetWidth());
            }
            EXPECT_EQ(got, c.expected) << c.version;
            list.Clear();
        }
    }
    // One warning per old load, naming the entry and its model; none for current data.
    const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
    // Two of the three cases have old data, hence two warnings in the whole log. A third would
    // mean that current data were checked against the table as well.
    EXPECT_EQ(text.count(QStringLiteral("Printer3: Modell \"Zeta 9\" steht nicht in printerinfo.txt")), 2)
        << text.toStdString();
    // An entry that is dropped gets no warning about its model; the message is only for printers
    // that are kept.
    EXPECT_FALSE(text.contains(QStringLiteral("Printer4"))) << text.toStdString();
}

// Blanks are ignored both in the name searched for and in the stored name, while case always
// counts. "Versand" and "versand" can therefore be two different printers in one list.
TEST_F(PrinterListTest, FindPrinterTrimsBothSidesButKeepsCase)
{
    TZwPrinters list;
    list.Add(MakePrinter(QStringLiteral("Versand")));
    list.Add(MakePrinter(QStringLiteral(" \tLager\r\n")));  // stored with blanks around
    list.Add(MakePrinter(QStringLiteral("versand")));
    struct Case {
        const char* name;
        int index;  // -1: none
    };
    // Trimming also takes control characters, as the leading \x01 shows. Parts of a name do not
    // match, and an empty name finds nothing.
    const Case cases[] = {
        {"Versand", 0}, {"  Versand\t", 0}, {"versand", 2}, {"VERSAND", -1},
        {"Lager", 1},   {"\x01Lager ", 1},  {"Lag", -1},    {"", -1},
    };
    // An expected index of -1 works here because GetPrinter returns null for it, the same as
    // FindPrinter for an unknown name.
    for (const Case& c : cases)
        EXPECT_EQ(list.FindPrinter(QString::fromLatin1(c.name)), list.GetPrinter(c.index)) << c.name;
    EXPECT_EQ(list.GetPrinter(-1), nullptr);
    EXPECT_EQ(list.GetPrinter(3), nullptr);
    list.Clear();
}

// Follows the default flag through loading, choosing and deleting. Loading leaves two flags as
// they are; only an explicit choice or the deletion of the default printer changes them.
TEST_F(PrinterListTest, DefaultPrinterRules)
{
    // As stored, two printers may both be flagged: the first counts.
    WriteRegistryKey("Printer", {{"Anzahl", 4}, {"Version", "1.9"}});
    for (int n = 1; n <= 4; ++n) {
        auto entry = Entry(QStringLiteral("P%1").arg(n), "Beta 300", 300, 56);
        // P2 and P3 are both flagged, a state that SetDefaultPrinter would not produce and that
        // has to be written to the store by hand.
        entry.append({"Default", n == 2 || n == 3 ? 1 : 0});
        WriteRegistryKey(QStringLiteral("Printer%1").arg(n), entry);
    }
    TZwPrinters list;
    // Collects every flagged printer, since GetDefaultPrinter returns only the first and would
    // hide a second flag.
    auto flagged = [&] {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetPrinter(i)->IsDefault())
                names << list.GetPrinter(i)->GetName();
        return names;
    };
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetDefaultPrinter()->GetName(), QStringLiteral("P2"));
    EXPECT_EQ(flagged(), QStringList({"P2", "P3"}));

    EXPECT_FALSE(list.SetDefaultPrinter(QStringLiteral("nobody")));
    EXPECT_EQ(flagged(), QStringList({"P2", "P3"}));  // unchanged
    // The name is trimmed as in FindPrinter, and choosing P3 takes the flag from P2, so that only
    // one default is left.
    EXPECT_TRUE(list.SetDefaultPrinter(QStringLiteral(" P3 ")));
    EXPECT_EQ(flagged(), QStringList({"P3"}));

    EXPECT_FALSE(list.DeletePrinter(QStringLiteral("p1")));
    EXPECT_TRUE(list.DeletePrinter(QStringLiteral("P1")));  // not the default
    EXPECT_EQ(flagged(), QStringList({"P3"}));
    // P2 and P4 remain at this point, and P2 becomes the default because it is now the first in
    // the list.
    EXPECT_TRUE(list.DeletePrinter(QStringLiteral("P3")));  // the default passes to the first left
    EXPECT_EQ(flagged(), QStringList({"P2"}));
    EXPECT_EQ(list.GetDefaultPrinter(), list.GetPrinter(0));
    EXPECT_TRUE(list.DeletePrinter(QStringLiteral("P2")));
    EXPECT_TRUE(list.DeletePrinter(QStringLiteral("P4")));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetDefaultPrinter(), nullptr);

    // No operation saved anything: the registry still holds the four printers.
    TRegistry::ResetCache();
    // The emptied list is still alive, so its destructor has not saved yet and a second list can
    // read what was stored before the changes.
    TZwPrinters stored;
    EXPECT_EQ(Names(stored), QStringList({"P1", "P2", "P3", "P4"}));
}

// A failed INI save reports which of the three texts applies and leaves the file as it
// was. Permission checks need a user that is not root.
TEST_F(PrinterListTest, FailedIniSaveReportsAndKeepsTheOldFile)
{
    struct Case {
        const char* what;
        bool folderReadOnly;
        const char* key;
    };
    // In the first case the folder is writable, where POSIX would allow a read-only file to be
    // replaced by renaming another over it. The save has to respect the protection of the file
    // itself and not just try whether writing succeeds.
    const Case cases[] = {
        {"file write-protected", false, "IDT_SAVEERRORFILEPROTFN"},
        {"file and folder write-protected", true, "IDT_SAVEERRORDIRPROTFN"},
    };
    const QByteArray old = "[Printer]\nAnzahl=1\nVersion=1.9\n\n[Printer1]\nName=old\n";
    for (const Case& c : cases) {
        const QString dir = tvtest::MakeSharedTempDir();
        const QString path = dir + QStringLiteral("/sealed/export.ini");
        const QString expected = GetTranslatedText(QString::fromLatin1(c.key)).replace(QLatin1String("%s"), path);
        // The number returned tells which check failed: 10 for the preparation, 1 for a save that
        // claimed success, 2 for a wrong message or icon and 3 for a changed file. Zero means that
        // all of them passed.
        const int code = tvtest::RunUnprivileged([&]() -> int {
            QDir().mkdir(dir + QStringLiteral("/sealed"));
            if (!tvtest::WriteFileBytes(path, old))
                return 10;
            // The protection can be set only after the old content has been written, and the
            // folder comes last because nothing can be created in it afterwards.
            chmod(QFile::encodeName(path).constData(), 0444);
            if (c.folderReadOnly)
                chmod(QFile::encodeName(dir + QStringLiteral("/sealed")).constData(), 0555);
            QString shown;
            // Takes the place of the message box and answers it at once. A wrong icon is turned
            // into a text that cannot match, so a single comparison below checks both the icon and
            // the wording.
            SetMessageBoxHandler([&](const QString& text, const QString&, TMsgIcon icon, int) {
                shown = icon == TMsgIcon::Warning ? text : QStringLiteral("wrong icon");
                return int(mrOk);
            });
            TZwPrinters list;
            list.Add(MakePrinter(QStringLiteral("new")));
            const bool saved = list.SaveToIni(path);
            // Write permission comes back before any of the checks returns, so that the directory
            // can be removed at the end whatever the result is.
            chmod(QFile::encodeName(dir + QStringLiteral("/sealed")).constData(), 0755);
            if (saved)
                return 1;
            if (shown != expected)
                return 2;
            if (tvtest::ReadFileBytes(path) != old)
                return 3;
            return 0;
        });
        EXPECT_EQ(code, 0) << c.what;
        QDir(dir).removeRecursively();
    }
}

// In a quiet run nobody can answer a message box, so the same kind of error text has to appear in
// the trace. The missing folder supplies the third of the save errors, which needs no permissions
// and so no change of user.
TEST_F(PrinterListTest, FailedIniSaveOfAQuietRunGoesToTheTrace)
{
    const QString log = TTraceThread::LogFilePath();
    QFile::remove(log);
    const QString path = Path(QStringLiteral("no such folder/export.ini"));
    {
        tvtest::TTestServices services;
        services.FormCreate();
        services.SetQuiet(true);
        TZwPrinters list;
        EXPECT_FALSE(list.SaveToIni(path));
    }
    // The save must not create the missing folder to get its way.
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString expected =
        GetTranslatedText(QStringLiteral("IDT_SAVEERRORDIRMISSINGFN")).replace(QLatin1String("%s"), path);
    const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
    // Both the word "Automation" and the full message with the path filled in must be there; the
    // log is read after the services have ended.
    EXPECT_TRUE(text.contains(QStringLiteral("Automation")) && text.contains(expected)) << text.toStdString();
}

// The registry store cannot be written: the save says so, and the stored list stays,
// on disk and for every later reader of this process.
TEST_F(PrinterListTest, FailedRegistrySaveKeepsTheStoredList)
{
    const QString dir = tvtest::MakeSharedTempDir();
    const int code = tvtest::RunUnprivileged([&]() -> int {
        // Moves the store into the shared directory. The cache must be dropped right after it and
        // before the first list is built, because it may still hold the store of the former
        // location.
        qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
        TRegistry::ResetCache();
        TZwPrinters list;
        list.Add(MakePrinter(QStringLiteral("kept")));
        if (!list.SaveToRegistry())
            return 10;
        const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
        const QByteArray before = tvtest::ReadFileBytes(store);
        // The first save had to come before this, as it creates the file that is now made
        // read-only and whose bytes are compared later.
        chmod(QFile::encodeName(store).constData(), 0444);
        // One printer is added and one deleted, so a save that went through even in part would
        // change the names a reader sees.
        list.Add(MakePrinter(QStringLiteral("lost")));
        list.DeletePrinter(QStringLiteral("kept"));
        const bool saved = list.SaveToRegistry();
        const QByteArray after = tvtest::ReadFileBytes(store);
        // The unchanged file alone is not enough: a failed save that left its new values in the
        // cache would mislead every later list in this process.
        TZwPrinters reader;  // same process: reads the store's cache
        const QStringList names = Names(reader);
        reader.Clear();
        list.Clear();
        chmod(QFile::encodeName(store).constData(), 0644);
        // The codes again name the failed check: 1 for a save that claimed success, 2 for changed
        // bytes on disk, 3 for a reader that sees other names, and 10 above for a first save that
        // failed.
        if (saved)
            return 1;
        if (after != before)
            return 2;
        if (names != QStringList({"kept"}))
            return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

// Two programs that read the same list and each change their own printers: whichever
// saves first, both changes are in the store afterwards, and a printer neither touched
// keeps what the store holds.
TEST_F(PrinterListTest, TwoProgramsKeepEachOthersChangesInEitherOrder)
{
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A saves first" : "B saves first");
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        {
            // The destructor at the end of this block saves the four printers, with P1 as the
            // default, before the two lists below are built.
            TZwPrinters stored;
            for (const char* name : {"P1", "P2", "P3", "P4"})
                stored.Add(MakePrinter(QLatin1String(name)));
            stored.GetPrinter(0)->SetDefault(true);
        }
        // Both lists have to be loaded before either is changed, so that the one saving second
        // works from a state that is out of date by then.
        TZwPrinters a;
        TZwPrinters b;
        ASSERT_EQ(a.GetCount(), 4);
        a.FindPrinter(QStringLiteral("P1"))->SetDarkness(25);
        a.DeletePrinter(QStringLiteral("P2"));
        a.Add(MakePrinter(QStringLiteral("A new")));
        b.FindPrinter(QStringLiteral("P3"))->SetCutterCount(7);
        // The renaming must be saved as a change to the same printer. Seen as a deletion and an
        // addition, it would move the printer to the end of the list.
        b.FindPrinter(QStringLiteral("P3"))->SetName(QStringLiteral("P3 renamed"));
        b.SetDefaultPrinter(QStringLiteral("P4"));
        ASSERT_TRUE((aFirst ? a : b).SaveToRegistry());
        ASSERT_TRUE((aFirst ? b : a).SaveToRegistry());

        TZwPrinters check;
        // The expected order is the same whoever saves first. P2 stays deleted even when B, which
        // still holds it unchanged, saves last, and the printer A added comes after the existing
        // ones.
        EXPECT_EQ(Names(check), QStringList({"P1", "P3 renamed", "P4", "A new"}));
        EXPECT_EQ(check.FindPrinter(QStringLiteral("P1"))->GetDarkness(), 25);
        EXPECT_EQ(check.FindPrinter(QStringLiteral("P3 renamed"))->GetCutterCount(), 7);
        EXPECT_EQ(check.FindPrinter(QStringLiteral("P3 renamed"))->GetDarkness(), 20) << "A's change is A's alone";
        EXPECT_EQ(check.GetDefaultPrinter(), check.FindPrinter(QStringLiteral("P4")));
        // This is hardest when B saves first: A then writes its new darkness for P1 while its own
        // copy of P1 is still flagged as default. Only the value A changed may reach the store,
        // not the outdated flag beside it.
        EXPECT_FALSE(check.FindPrinter(QStringLiteral("P1"))->IsDefault()) << "one default, the one B chose";
    }
}

// A program that changed one printer no longer writes its whole list back: a list
// another program imported meanwhile stays, with that one printer added.
TEST_F(PrinterListTest, AChangedPrinterDoesNotUndoAnImportOfAnotherProgram)
{
    {
        TZwPrinters stored;
        stored.Add(MakePrinter(QStringLiteral("Old 1")));
        stored.Add(MakePrinter(QStringLiteral("Old 2")));
    }
    // Loaded before the import, so this list knows only "Old 1" and "Old 2" and learns nothing of
    // what happens to the store next.
    TZwPrinters running;
    {
        const QString ini = Path(QStringLiteral("import.ini"));
        tvtest::WriteFileBytes(ini, "[Printer]\nAnzahl=2\nVersion=1.9\n"
                                    "[Printer1]\nName=Imported 1\nModell=Beta 300\nPort=LPT1\nDPI=300\nBreite=56\n"
                                    "[Printer2]\nName=Imported 2\nModell=Beta 300\nPort=LPT2\nDPI=300\nBreite=56\n");
        // Loading the INI file replaces both old printers in this list, and saving it removes them
        // from the store.
        TZwPrinters importer;
        ASSERT_TRUE(importer.LoadFromIni(ini));
        ASSERT_TRUE(importer.SaveToRegistry());
    }
    // Only this change belongs to the running program. "Old 1" is therefore written again, at the
    // end because its entry no longer exists, while the untouched "Old 2" stays removed.
    running.FindPrinter(QStringLiteral("Old 1"))->SetDarkness(12);
    ASSERT_TRUE(running.SaveToRegistry());
    TZwPrinters check;
    EXPECT_EQ(Names(check), QStringList({"Imported 1", "Imported 2", "Old 1"}));
    EXPECT_EQ(check.FindPrinter(QStringLiteral("Old 1"))->GetDarkness(), 12);
}

// A store without a printer list gets one from the first program that ends, also an
// empty one; a second program that changes nothing writes nothing.
TEST_F(PrinterListTest, TheFirstSaveWritesTheListAndTheNextUnchangedNothing)
{
    { TZwPrinters first; }
    // Even an empty list leaves a header with a count of 0, which a later program can tell apart
    // from a store that never had a list.
    EXPECT_EQ(DumpRegistryKey(QStringLiteral("Printer")), QStringLiteral("Anzahl=d:0\nVersion=s:1.9"));
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    const QByteArray bytes = tvtest::ReadFileBytes(store);
    // Equal bytes could also come from writing the same content again. The identity of the file,
    // taken before the second list exists, reveals such a rewrite.
    const tvtest::TFileIdentity identity = tvtest::FileIdentityOf(store);
    { TZwPrinters second; }
    EXPECT_EQ(tvtest::ReadFileBytes(store), bytes);
    EXPECT_TRUE(tvtest::FileIdentityOf(store) == identity) << "not written again";
}

}  // namespace
