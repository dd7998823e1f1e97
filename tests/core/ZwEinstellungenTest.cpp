/*
 * Checks the settings store: its defaults, its copy in the registry, its export to an INI file and
 * the encoding of the stored password. A store loads from the registry when it is built and saves
 * when it ends, so many tests use short scopes to force a save. ResetCache then makes the next
 * read come from the store file and not from memory. ChangeAll and Differences run over the whole
 * list of settings, so a setting added to that list is covered without a change here. The fixture
 * empties the registry key first, because the tests share one store.
 */
#include "common/TestServices.h"
#include "core/PrintDefaults.h"
#include "core/ZwEinstellungen.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Translator.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kKey = QString::fromLatin1(TZwEinstellungen::kRegistryKey);

// The cache is dropped after the key is deleted, so the next registry object reads the state in
// the file.
void ClearRegistry()
{
    TRegistry reg;
    reg.DeleteKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein");
    TRegistry::ResetCache();
}

// Distinct non-default values of each type.
QString Changed(const QString& v) { return v + QStringLiteral("-changed"); }
// These overloads are picked by the type of each setting. A new type in the list needs one here
// whose result differs from the default, or the round-trip tests would not notice a lost value.
bool Changed(bool v) { return !v; }
// The sum is an int, so the cast brings it back to a byte; 254 would become 1.
std::uint8_t Changed(std::uint8_t v) { return std::uint8_t(v + 3); }
int Changed(int v) { return v + 7; }
// Ignores the old value, so it changes nothing for a colour that already is 0x123456.
TColor Changed(TColor) { return 0x123456; }
double Changed(double v) { return v + 1.25; }

void ChangeAll(TZwEinstellungen& s)
{
// Expands to one statement per setting that reads the value, alters it and sets it again.
#define TV_CHANGE(name, type, kind, def) s.Set##name(Changed(s.Get##name()));
    TV_SETTINGS_LIST(TV_CHANGE)
#undef TV_CHANGE
}

// Names of the values that differ between two stores.
QStringList Differences(const TZwEinstellungen& a, const TZwEinstellungen& b)
{
    QStringList diff;
// The name is turned into a string as well, so a failed comparison lists the settings at fault and
// not just their number.
#define TV_COMPARE(name, type, kind, def) \
    if (!(a.Get##name() == b.Get##name())) \
        diff << QStringLiteral(#name);
    TV_SETTINGS_LIST(TV_COMPARE)
#undef TV_COMPARE
    return diff;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearRegistry(); }
};

}  // namespace

// No save is called here: the end of each inner scope does it. On an empty key that save stores
// the defaults too, although no value was set.
TEST_F(SettingsTest, FreshAccountGetsDefaultsAndTheFirstSaveStoresEveryValue)
{
    {
        // The values are read before the first save, so they come from the defaults and not from
        // the registry.
        TZwEinstellungen s;
        EXPECT_EQ(s.GetEtikettenpfad(), QDir::homePath());
        EXPECT_EQ(s.GetGrafikpfad(), QDir::homePath());
        EXPECT_TRUE(s.GetGraphVoransicht());
        EXPECT_EQ(s.GetEtikettenmaterial(), 1);
        EXPECT_EQ(s.GetSchwaerzung(), 20);
        EXPECT_EQ(s.GetVorschubgeschwindigkeit(), 4);
        EXPECT_DOUBLE_EQ(s.GetEtikettenBreite(), 60.0);
        EXPECT_DOUBLE_EQ(s.GetEtikettenAbstand(), 20.0);
        EXPECT_EQ(s.GetRasterFarbe(), TColor(0xFF0000));
        EXPECT_EQ(s.GetStandardFontName(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(s.GetStandardFontSize(), 5.0);
        EXPECT_TRUE(s.GetDialogVorDruck());
        EXPECT_EQ(s.GetDruckerTimeout(), 60);
        EXPECT_EQ(s.GetDruckModulUnlockPwd(), QString());
        // The store is built before the interface language is applied: German captions.
        EXPECT_EQ(s.GetEtiInfo1Beschreib(), QStringLiteral("Folie"));
        EXPECT_EQ(s.GetEtiInfo5Beschreib(), QStringLiteral("Bemerkung"));
    }
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey)) << "nothing changed, yet the first save stores the whole key";
    EXPECT_EQ(std::size_t(reg.GetValueNames().size()), TZwEinstellungen::kValueCount);
    // Flags and bytes are both stored as integers, doubles as binary data. A changed type would
    // make older stored values count as invalid.
    EXPECT_EQ(reg.GetDataType("GraphVoransicht"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("RasterDarstellung"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("StandardFontSize"), TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataType("EtiInfo5Beschreib"), TRegDataType::rdString);
    EXPECT_EQ(reg.ReadString("EtiInfo5Beschreib"), QStringLiteral("Bemerkung"));
    reg.CloseKey();

    // What changed is stored, with its type.
    {
        TZwEinstellungen s;
        s.SetEtikettenBreite(80.5);
        s.SetRasterEin(true);
        s.SetGrafikpfad(QStringLiteral("/labels/pictures"));
        // Changed and then set back to the default: the stored value must be the last one set.
        s.SetSchwaerzung(25);
        s.SetSchwaerzung(20);
        s.SetDruckModulUnlockPwd(QStringLiteral("verifier"));
    }
    TRegistry::ResetCache();
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    // The number of values is unchanged, so the second save overwrote entries and added none under
    // other names.
    EXPECT_EQ(std::size_t(reg.GetValueNames().size()), TZwEinstellungen::kValueCount);
    EXPECT_EQ(reg.GetDataType("EtikettenBreite"), TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataType("RasterEin"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("Grafikpfad"), TRegDataType::rdString);
    EXPECT_EQ(reg.ReadInteger("Schwaerzung"), 20);
    EXPECT_FALSE(reg.ReadString("DruckModulUnlockPwd").contains(QStringLiteral("verifier")));  // stored encoded
    reg.CloseKey();
    TZwEinstellungen back;
    EXPECT_DOUBLE_EQ(back.GetEtikettenBreite(), 80.5);
    EXPECT_TRUE(back.GetRasterEin());
    EXPECT_EQ(back.GetGrafikpfad(), QStringLiteral("/labels/pictures"));
    EXPECT_EQ(back.GetDruckModulUnlockPwd(), QStringLiteral("verifier"));
}

// A save writes only what this object changed: another program's values stored
// meanwhile stay, and a store nobody changed is not written at all (neither a new
// file nor a new time), although the stored password is scrambled anew at every write.
TEST_F(SettingsTest, SaveWritesOnlyOwnChangesAndNothingWhenNothingChanged)
{
    {
        // Fills the key completely, so the save further down finds no missing value that it would
        // have to write.
        TZwEinstellungen s;
        ChangeAll(s);
    }
    TRegistry::ResetCache();
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    TZwEinstellungen mine;
    // Comparing the file's identity and not its content also shows a rewrite with the same values.
    const tvtest::TFileIdentity before = tvtest::FileIdentityOf(path);
    mine.SaveToRegistry();
    EXPECT_TRUE(tvtest::FileIdentityOf(path) == before);

    {
        TRegistry other;  // another program changes two values meanwhile
        ASSERT_TRUE(other.OpenKey(kKey, false));
        other.WriteInteger("Schwaerzung", 11);
        other.WriteString("Etikettenpfad", QStringLiteral("/elsewhere"));
        other.CloseKey();
    }
    // Both sides changed this value, and the one saved last wins. Schwaerzung was changed only by
    // the other program and must survive.
    mine.SetEtikettenpfad(QStringLiteral("/mine"));
    mine.SetRasterX(9.5);
    mine.SaveToRegistry();
    TRegistry::ResetCache();
    TZwEinstellungen back;
    EXPECT_EQ(back.GetSchwaerzung(), 11);
    EXPECT_EQ(back.GetEtikettenpfad(), QStringLiteral("/mine"));
    EXPECT_DOUBLE_EQ(back.GetRasterX(), 9.5);
    // The store in memory is not reloaded by its own save, so it still holds its old Schwaerzung
    // while the new object reads 11.
    EXPECT_EQ(Differences(mine, back), QStringList({QStringLiteral("Schwaerzung")}));
}

// A value the key lacks (removed by hand) or holds with another type is written back
// by the next save, though nothing changed; values another program stored meanwhile
// stay, and once the key is whole again a save writes nothing.
TEST_F(SettingsTest, ValuesTheKeyLacksAreWrittenBackOnce)
{
    { TZwEinstellungen first; }
    TRegistry::ResetCache();
    // Loaded while the key is still whole, so this object has no changes of its own when values
    // vanish below. The save must look at the key itself to notice the gaps.
    TZwEinstellungen mine;
    {
        TRegistry other;
        ASSERT_TRUE(other.OpenKey(kKey, false));
        other.DeleteValue("RasterY");
        other.DeleteValue("DruckModulUnlockPwd");
        // A text where an integer belongs counts as missing, so the save replaces it with the
        // integer 1.
        other.WriteString("NutzenAnzahl", QStringLiteral("three"));
        other.WriteInteger("Schwaerzung", 11);
        other.CloseKey();
    }
    mine.SaveToRegistry();
    TRegistry::ResetCache();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
        EXPECT_EQ(std::size_t(reg.GetValueNames().size()), TZwEinstellungen::kValueCount);
        EXPECT_EQ(reg.GetDataType("RasterY"), TRegDataType::rdBinary);
        EXPECT_DOUBLE_EQ(reg.ReadFloat("RasterY"), 1.0);
        EXPECT_EQ(reg.GetDataType("NutzenAnzahl"), TRegDataType::rdInteger);
        EXPECT_EQ(reg.ReadInteger("NutzenAnzahl"), 1);
        EXPECT_EQ(reg.GetDataType("DruckModulUnlockPwd"), TRegDataType::rdString);
        EXPECT_EQ(reg.ReadInteger("Schwaerzung"), 11) << "another program's value stays";
    }
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    // Taken after the repair. Neither a second save nor the load and end of another store may
    // touch the file from here on.
    const tvtest::TFileIdentity whole = tvtest::FileIdentityOf(path);
    mine.SaveToRegistry();
    { TZwEinstellungen next; }
    EXPECT_TRUE(tvtest::FileIdentityOf(path) == whole);
}

TEST_F(SettingsTest, RegistryRoundTripOfEveryValue)
{
    TZwEinstellungen a;
    ChangeAll(a);
    a.SaveToRegistry();
    // Without this, b could be filled from the cache and the test would not prove that the values
    // reached the file.
    TRegistry::ResetCache();
    TZwEinstellungen b;
    EXPECT_EQ(Differences(a, b), QStringList());
    // The password is not stored in the clear.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_FALSE(reg.ReadString("DruckModulUnlockPwd").contains(a.GetDruckModulUnlockPwd()));
}

TEST_F(SettingsTest, MissingValuesTakeDefaultsAndBytesTheLowByte)
{
    TZwEinstellungen s;
    s.SetSchwaerzung(28);
    s.SaveToRegistry();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        reg.DeleteValue("Schwaerzung");
        // 258 is 0x102, and its low byte is the expected 2.
        reg.WriteInteger("RasterDarstellung", 258);
        reg.WriteString("RasterX", "not a double");  // wrong type: default, no exception
        reg.CloseKey();
    }
    // Moves the value away from its default, so that the 1.0 after loading must come from the
    // reset and not from what was held before.
    s.SetRasterX(7.5);
    s.LoadFromRegistry();
    EXPECT_EQ(s.GetSchwaerzung(), 20);  // the default, not the value held before
    EXPECT_EQ(s.GetRasterDarstellung(), 2);
    EXPECT_DOUBLE_EQ(s.GetRasterX(), 1.0);
}

TEST_F(SettingsTest, OutOfRangeIntegersAndNonFiniteNumbersTakeTheirDefaults)
{
    {
        TZwEinstellungen s;
        ChangeAll(s);
        s.SaveToRegistry();
    }
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    // The store is a JSON object with one member per key, and integers sit in it as an object with
    // a "dword" member. It is edited directly to place values there that WriteInteger could not be
    // given.
    QJsonObject store = QJsonDocument::fromJson(tvtest::ReadFileBytes(path)).object();
    QJsonObject values = store.value(kKey).toObject();
    ASSERT_FALSE(values.isEmpty());
    // Hand-edited integers: beyond 64 bits, beyond 32 bits, a fraction, a text.
    const std::pair<const char*, QJsonValue> integers[] = {
        {"Schwaerzung", 1e300}, {"Druckmodus", 4294967296.0}, {"RasterFarbe", 1.5}, {"Etikettenmaterial", "3"}};
    for (const auto& [name, value] : integers) {
        // Guards against a misspelt name, which insert would silently add as a new value.
        ASSERT_TRUE(values.contains(QLatin1String(name)));
        values.insert(QLatin1String(name), QJsonObject{{QStringLiteral("dword"), value}});
    }
    store.insert(kKey, values);
    ASSERT_TRUE(tvtest::WriteFileBytes(path, QJsonDocument(store).toJson()));
    TRegistry::ResetCache();
    {
        TRegistry reg;
        // Opened after the cache was reset, so these writes are added to the edited file instead
        // of replacing it with the old state.
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        reg.WriteFloat("EtikettenBreite", std::numeric_limits<double>::quiet_NaN());
        reg.WriteFloat("EtikettenHoehe", std::numeric_limits<double>::infinity());
        reg.WriteFloat("RasterX", -std::numeric_limits<double>::infinity());
        reg.WriteInteger("Vorschubgeschwindigkeit", -1);  // in range: taken as it is
        reg.CloseKey();
    }
    TZwEinstellungen s;
    const QString trace = tvtest::CaptureTrace(1, [&] { s.LoadFromRegistry(); });
    EXPECT_EQ(s.GetSchwaerzung(), 20);
    EXPECT_EQ(s.GetDruckmodus(), 0);
    EXPECT_EQ(s.GetRasterFarbe(), TColor(0xFF0000));
    EXPECT_EQ(s.GetEtikettenmaterial(), 1);
    EXPECT_DOUBLE_EQ(s.GetEtikettenBreite(), 60.0);
    EXPECT_DOUBLE_EQ(s.GetEtikettenHoehe(), TPrintDefaults::EtikettenHoehe);
    EXPECT_DOUBLE_EQ(s.GetRasterX(), 1.0);
    // -1 has all bits set, so its low byte is 0xFF. This is accepted without a trace message,
    // unlike the values above.
    EXPECT_EQ(s.GetVorschubgeschwindigkeit(), 0xFF);
    // The messages matter because a value alone can mislead: 4294967296 is 2 to the 32nd, whose
    // low 32 bits are 0, the same as the default of Druckmodus.
    for (const char* name : {"Schwaerzung", "Druckmodus", "RasterFarbe", "Etikettenmaterial", "EtikettenBreite",
                             "EtikettenHoehe", "RasterX"})
        EXPECT_TRUE(trace.contains(QStringLiteral("Registrierungswert %1 ist ungültig").arg(QLatin1String(name))))
            << name << "\n" << trace.toStdString();
    EXPECT_FALSE(trace.contains(QStringLiteral("Vorschubgeschwindigkeit")));
    // The next save mends the store: the defaults replace what was not valid.
    s.SaveToRegistry();
    TRegistry::ResetCache();
    TZwEinstellungen mended;
    const QString again = tvtest::CaptureTrace(1, [&] { mended.LoadFromRegistry(); });
    EXPECT_FALSE(again.contains(QStringLiteral("is not valid"))) << again.toStdString();
    EXPECT_EQ(mended.GetSchwaerzung(), 20);
    EXPECT_DOUBLE_EQ(mended.GetEtikettenBreite(), 60.0);
}

TEST_F(SettingsTest, IniExportImport)
{
    const QString path = tvtest::TestHome() + "/trivanta.ini";
    QFile::remove(path);
    TZwEinstellungen a;
    ChangeAll(a);
    ASSERT_TRUE(a.SaveToIni(path));
    TIniFile ini(path);
    // The count is written out, so a value added to the exported section needs a new number here.
    // The next two checks fix the ends of the order.
    EXPECT_EQ(ini.ReadSection("Allgemein").size(), 46);
    EXPECT_EQ(ini.ReadSection("Allgemein").first(), QStringLiteral("Etikettenpfad"));
    EXPECT_EQ(ini.ReadSection("Allgemein").last(), QStringLiteral("EtiInfo5Beschreib"));

    TZwEinstellungen b;
    // A missing file returns false and leaves the store as it was, which the remaining differences
    // confirm.
    EXPECT_FALSE(b.LoadFromIni(tvtest::TestHome() + "/missing.ini"));
    EXPECT_FALSE(Differences(a, b).isEmpty());
    ASSERT_TRUE(b.LoadFromIni(path));
    EXPECT_EQ(Differences(a, b), QStringList());

    // A file without the section resets every value to its default.
    const QString other = tvtest::TestHome() + "/other.ini";
    tvtest::WriteFileBytes(other, "[Printer]\nAnzahl=0\n");
    // Unlike a missing file, one without the section loads successfully and resets what was loaded
    // before, the password included.
    ASSERT_TRUE(b.LoadFromIni(other));
    EXPECT_EQ(b.GetSchwaerzung(), 20);
    EXPECT_EQ(b.GetDruckModulUnlockPwd(), QString());
}

TEST_F(SettingsTest, IniSaveIntoProtectedFolderFails)
{
    const QString dir = tvtest::MakeSharedTempDir();
    // Run without privileges because root may write to a folder of mode 0555, and the save would
    // succeed. The folder is made inside the call so that the same user owns it and can change its
    // mode.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        QDir().mkdir(dir + "/sealed");
        chmod(QFile::encodeName(dir + "/sealed").constData(), 0555);
        TZwEinstellungen s;
        const bool ok = s.SaveToIni(dir + "/sealed/x.ini");
        // Write access is restored so that the folder can be removed afterwards.
        chmod(QFile::encodeName(dir + "/sealed").constData(), 0755);
        return ok ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}

TEST(SettingsPassword, EncodeDecode)
{
    const QString stored = TZwEinstellungen::EncodeUnlockPwd("abc");
    // The bounds fit the padded lengths checked below, 15 to 23 bytes, at four characters for
    // every three bytes: 20 and 32. The length varies, so tests compare decoded passwords and not
    // stored ones.
    EXPECT_GE(stored.size(), 20);
    EXPECT_LE(stored.size(), 32);
    EXPECT_EQ(TZwEinstellungen::DecodeUnlockPwd(stored), QStringLiteral("abc"));
    EXPECT_EQ(TZwEinstellungen::DecodeUnlockPwd(TZwEinstellungen::EncodeUnlockPwd("")), QString());
    EXPECT_EQ(TZwEinstellungen::DecodeUnlockPwd(""), QString());
    EXPECT_EQ(TZwEinstellungen::DecodeUnlockPwd("AAAA"), QString());  // header does not fit
    const QString umlauts = QStringLiteral("Pässwörd 1");
    EXPECT_EQ(TZwEinstellungen::DecodeUnlockPwd(TZwEinstellungen::EncodeUnlockPwd(umlauts)), umlauts);

    // Unpadding: short texts and headers that announce more filler than there is.
    EXPECT_EQ(TZwEinstellungen::UnpadUnlockPwd("-7"), QByteArray());
    // The characters 1 and 7 have the codes 49 and 55, which announce 9 and 5 bytes of filler.
    // Only 5 bytes follow, so the result is empty instead of a read past the end.
    EXPECT_EQ(TZwEinstellungen::UnpadUnlockPwd(QByteArray("17") + QByteArray(5, 'x')), QByteArray());
    // The first byte is 40 plus the filler before the text, the second 50 plus the filler after
    // it. Here 5 and 6 bytes are skipped and "pw" remains.
    const QByteArray padded = QByteArray(1, char(40 + 5)) + char(50 + 6) + "fffff" + "pw" + "tttttt";
    EXPECT_EQ(TZwEinstellungen::UnpadUnlockPwd(padded), QByteArray("pw"));
    const QByteArray pad = TZwEinstellungen::PadUnlockPwd("abc");
    EXPECT_GE(pad.size(), 3 + 12);
    EXPECT_LE(pad.size(), 3 + 20);
    // The two header bytes are left out; filler and text must be printable ASCII.
    for (char c : pad.mid(2))
        EXPECT_TRUE(c >= 32 && c <= 126);
}

TEST_F(SettingsTest, PrinterTimeoutOfNoneOrLessIsTheDefault)
{
    TZwEinstellungen s;
    // The comma expression sets the value and then reads it within one argument. SetDruckerTimeout
    // accepts 0 and negative values, and GetDruckerTimeoutSeconds turns them into 60, while small
    // positive ones such as 2 pass unchanged.
    for (const int stored : {-5, 0})
        EXPECT_EQ((s.SetDruckerTimeout(stored), s.GetDruckerTimeoutSeconds()), 60) << stored;
    s.SetDruckerTimeout(2);
    EXPECT_EQ(s.GetDruckerTimeoutSeconds(), 2);
}
