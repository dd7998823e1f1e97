#include "platform/Registry.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Registry, ValuesKeepTheirTypesAcrossProcessesAndCase)
{
    {
        TRegistry reg;
        ASSERT_FALSE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\RegTest", false));
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\RegTest", true));
        reg.WriteString("Name", "Größe");
        reg.WriteInteger("Count", -3);
        reg.WriteFloat("Width", 60.25);
        reg.WriteBool("Flag", true);
        reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xFF", 3));
        reg.CloseKey();
    }
    // Read back from the file as another process would.
    TRegistry::ResetCache();
    EXPECT_TRUE(QFileInfo::exists(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER)));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\zelvorn\\trivanta\\regtest"));
    EXPECT_EQ(reg.ReadString("name"), QStringLiteral("Größe"));
    EXPECT_EQ(reg.ReadInteger("COUNT"), -3);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Width"), 60.25);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(reg.GetDataType("Width"), TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataType("Count"), TRegDataType::rdInteger);
    // Wrong types and missing values raise; read-only keys refuse writes.
    EXPECT_THROW(reg.ReadInteger("Name"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Count"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_EQ(reg.ReadString("Missing"), QString());
    EXPECT_THROW(reg.WriteInteger("Count", 1), ERegistryException);
}

TEST(Registry, KeysValuesAndDeletion)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer1", true));
    reg.WriteString("Name", "A");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer2", true));
    reg.WriteString("Name", "B");
    reg.WriteString("Port", "COM1");
    EXPECT_EQ(reg.GetValueNames().size(), 2);
    EXPECT_TRUE(reg.DeleteValue("port"));
    EXPECT_FALSE(reg.ValueExists("Port"));
    reg.CloseKey();

    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\Zelvorn\\TrivaNTA"));
    const QStringList keys = reg.GetKeyNames();
    EXPECT_TRUE(keys.contains("Printer1"));
    EXPECT_TRUE(keys.contains("Printer2"));
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer2"));
    EXPECT_TRUE(reg.DeleteKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer2"));
    TRegistry::ResetCache();
    EXPECT_FALSE(reg.KeyExists("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer2"));
    EXPECT_TRUE(reg.KeyExists("SOFTWARE\\Zelvorn\\TrivaNTA\\Printer1"));
}

TEST(Registry, MachineStoreIsReadOnlyAndDamagedFilesReadEmpty)
{
    TRegistry machine(TRootKey::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA", true));

    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    TRegistry::ResetCache();
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(tvtest::WriteFileBytes(path, "{ not json"));
    TRegistry::ResetCache();
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\Zelvorn\\TrivaNTA\\RegTest"));
    // The next write replaces the damaged file with a valid store.
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Fresh", true));
    reg.WriteInteger("x", 1);
    reg.CloseKey();
    TRegistry::ResetCache();
    TRegistry again;
    ASSERT_TRUE(again.OpenKeyReadOnly("SOFTWARE\\Zelvorn\\TrivaNTA\\Fresh"));
    EXPECT_EQ(again.ReadInteger("x"), 1);
}
