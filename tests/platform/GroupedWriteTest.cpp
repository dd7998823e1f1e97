// Several keys or sections replaced in one write of the store or file.

#include "platform/IniFile.h"
#include "platform/Registry.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Ends in a backslash, so a key name is appended directly: kBase + "A" names the key A below
// Grouped.
const QString kBase = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Grouped\\");

// Returns void because ASSERT_TRUE needs it; a key that cannot be opened ends this helper alone,
// and the calling test goes on.
void Write(const QString& key, const QString& name, int value)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kBase + key, true));
    reg.WriteInteger(name, value);
    reg.CloseKey();
}

QStringList ValueNames(const QString& key)
{
    TRegistry reg;
    return reg.OpenKeyReadOnly(kBase + key) ? reg.GetValueNames() : QStringList({"<none>"});
}

}  // namespace

TEST(GroupedWrite, RegistryKeysAreRemovedAndReplacedTogether)
{
    Write("A", "old", 1);
    Write("A\\Sub", "x", 1);
    Write("A1", "y", 1);  // a sibling whose name begins like A
    Write("B", "old", 1);
    // The order matters: B is deleted before its two new values are written, so it comes back with
    // Count and Name but without "old". The deletion of A must take A\Sub with it yet leave A1,
    // which a plain comparison of name beginnings would also hit.
    const QList<TRegistryChange> changes = {
        TRegistryChange::DeleteKey(kBase + "a"),  // keys are found whatever their case
        TRegistryChange::DeleteKey(kBase + "b"),
        TRegistryChange::String(kBase + "b", "Name", "neu"),
        TRegistryChange::Integer(kBase + "b", "Count", -2),
        TRegistryChange::Integer(kBase + "C", "n", 7),
    };
    ASSERT_TRUE(TRegistry::WriteGroup(TRootKey::HKEY_CURRENT_USER, changes));

    TRegistry::ResetCache();  // as another process reads the file
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kBase + "A"));
    EXPECT_FALSE(reg.KeyExists(kBase + "A\\Sub"));
    EXPECT_EQ(ValueNames("A1"), QStringList({"y"}));
    EXPECT_EQ(ValueNames("B"), QStringList({"Count", "Name"}));  // "old" is gone
    ASSERT_TRUE(reg.OpenKeyReadOnly(kBase + "B"));
    EXPECT_EQ(reg.ReadString("Name"), QStringLiteral("neu"));
    EXPECT_EQ(reg.ReadInteger("Count"), -2);
    reg.CloseKey();
    EXPECT_EQ(ValueNames("C"), QStringList({"n"}));

    // A refused group is reported by the result; an exception here would fail the test.
    EXPECT_FALSE(TRegistry::WriteGroup(TRootKey::HKEY_LOCAL_MACHINE, {TRegistryChange::Integer(kBase + "C", "n", 7)}));
}

TEST(GroupedWrite, IniSectionsAreErasedAndReplacedInOneWrite)
{
    const QString path = tvtest::TestHome() + "/grouped.ini";
    ASSERT_TRUE(tvtest::WriteFileBytes(path, "[Keep]\na=1\n\n[List]\nAnzahl=3\nExtra=x\n\n[Item1]\nv=1\n\n"
                                             "[item2]\nv=2\n\n[Tail]\nz=9\n"));
    TIniFile ini(path);
    ini.WriteGroup({TIniChange::Erase("ITEM1"), TIniChange::Erase("Item2"), TIniChange::Erase("Missing"),
                    TIniChange::Clear("list"), TIniChange::Write("list", "Anzahl", "1"), TIniChange::Clear("Item1"),
                    TIniChange::Write("Item1", "v", "new"), TIniChange::Write("Item1", "w", "")});
    // An emptied section stays in its place with exactly its new keys; new ones follow.
    EXPECT_EQ(tvtest::ReadFileBytes(path),
              QByteArray("[Keep]\na=1\n\n[List]\nAnzahl=1\n\n[Tail]\nz=9\n\n[Item1]\nv=new\nw=\n"));
}

// The registry store cannot be written: neither the file nor what this process reads
// from its cache takes the change.
TEST(GroupedWrite, FailedRegistryWriteChangesNothing)
{
    const QString dir = tvtest::MakeSharedTempDir();
    // Runs without privileges because root may write a file whatever its mode. The return code
    // names the step that failed, and 0 means that all held.
    const int code = tvtest::RunUnprivileged([&]() -> int {
        // The store's folder is switched before the cache is dropped, so nothing read from the
        // earlier store answers for the new one.
        qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
        TRegistry::ResetCache();
        if (!TRegistry::WriteGroup(TRootKey::HKEY_CURRENT_USER, {TRegistryChange::Integer(kBase + "K", "v", 1)}))
            return 3;
        const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
        chmod(QFile::encodeName(store).constData(), 0444);
        if (TRegistry::WriteGroup(TRootKey::HKEY_CURRENT_USER, {TRegistryChange::Integer(kBase + "K", "v", 2)}))
            return 4;
        // Read without a reset first, which shows what this process kept: still 1, not the refused
        // 2.
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(kBase + "K") || reg.ReadInteger("v") != 1)
            return 5;
        reg.CloseKey();
        // After the reset the value has to come from the file, which must hold 1 as well.
        TRegistry::ResetCache();
        if (!reg.OpenKeyReadOnly(kBase + "K") || reg.ReadInteger("v") != 1)
            return 6;
        return 0;
    });
    EXPECT_EQ(code, 0);
    QDir(dir).removeRecursively();
}
