#include "platform/Registry.h"

#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "platform/TraceHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Runs body in two child processes, with the ids 'A' and 'B', which begin at the same
// moment; each one's result is its exit code. The exit codes in that order, -1 for a
// child that did not end normally or not within the deadline (it is killed then).
std::vector<int> RunTwoProcessesAtOnce(const std::function<int(char)>& body)
{
    tvtest::THeldChildren children(2, [&](int index) {
        TRegistry::ResetCache();  // the store as the parent held it is not this process's
        return body(index == 0 ? 'A' : 'B');
    });
    children.Release();
    return children.Wait();
}

}  // namespace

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
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    EXPECT_TRUE(QFileInfo::exists(path));
    // It holds scrambled passwords: the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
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

TEST(Registry, MachineStoreIsReadOnlyAndDamagedFilesAreKeptAside)
{
    TRegistry machine(TRootKey::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA", true));

    QStringList traced;
    SetPlatformTraceHook([&traced](int level, const QString& kind, const QString& source, const QString& text) {
        traced << QStringLiteral("%1 %2 %3: %4").arg(level).arg(kind, source, text);
    });
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    const QFileInfo store(path);
    QDir().mkpath(store.absolutePath());
    auto keptCopies = [&] {
        return QDir(store.absolutePath())
            .entryList({store.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    for (const QString& old : keptCopies())
        QFile::remove(store.absolutePath() + '/' + old);
    // Each damage is kept under a dated name of its own: a second damage never
    // overwrites the first, and the newest five stay.
    QList<QByteArray> damages;
    for (int i = 0; i < 7; ++i)
        damages << (i % 2 ? QByteArray("[1, %1]").replace("%1", QByteArray::number(i)) : "{ not json " + QByteArray::number(i));
    for (const QByteArray& damage : damages) {
        SCOPED_TRACE(damage.constData());
        traced.clear();
        TRegistry::ResetCache();
        ASSERT_TRUE(tvtest::WriteFileBytes(path, damage));
        TRegistry::ResetCache();
        TRegistry reg;
        // A damaged store reads as empty: the program starts with its defaults.
        EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\Zelvorn\\TrivaNTA\\RegTest"));
        EXPECT_TRUE(QFileInfo::exists(path));
        const QStringList before = keptCopies();
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Zelvorn\\TrivaNTA\\Fresh", true));
        reg.WriteInteger("x", 1);
        reg.CloseKey();
        ASSERT_EQ(traced.size(), 1);
        EXPECT_TRUE(traced[0].startsWith("1 E Registry: ")) << traced[0].toStdString();
        const QStringList after = keptCopies();
        QString added;
        for (const QString& name : after)
            if (!before.contains(name))
                added = name;
        ASSERT_FALSE(added.isEmpty());
        const QString kept = store.absolutePath() + '/' + added;
        EXPECT_TRUE(traced[0].contains(kept)) << traced[0].toStdString();
        EXPECT_EQ(tvtest::ReadFileBytes(kept), damage);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        TRegistry::ResetCache();
        TRegistry again;
        ASSERT_TRUE(again.OpenKeyReadOnly("SOFTWARE\\Zelvorn\\TrivaNTA\\Fresh"));
        EXPECT_EQ(again.ReadInteger("x"), 1);
    }
    // The five newest damages are kept, the two oldest went.
    QList<QByteArray> keptBytes;
    for (const QString& name : keptCopies())
        keptBytes << tvtest::ReadFileBytes(store.absolutePath() + '/' + name);
    ASSERT_EQ(keptBytes.size(), 5);
    for (int i = 2; i < damages.size(); ++i)
        EXPECT_TRUE(keptBytes.contains(damages[i])) << i;
    SetPlatformTraceHook({});
}

// Two program instances writing the store at the same time: each write applies only
// its own changes to the newest file, so neither loses the other's.
TEST(Registry, TwoProcessesChangingDifferentValuesKeepBoth)
{
    const QString key = "SOFTWARE\\Zelvorn\\TrivaNTA\\Race";
    constexpr int kRounds = 40;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("Gone", "deleted by the first process");
        reg.WriteString("Kept", "touched by neither");
        reg.CloseKey();
    }
    const std::vector<int> codes = RunTwoProcessesAtOnce([&](char id) {
        for (int i = 0; i < kRounds; ++i) {
            TRegistry reg;
            if (!reg.OpenKey(key, true))
                return 1;
            reg.WriteInteger(QStringLiteral("%1%2").arg(QLatin1Char(id)).arg(i), i);
            if (id == 'A' && i == kRounds / 2 && !reg.DeleteValue("Gone"))
                return 2;
            reg.CloseKey();
        }
        return 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    int missing = 0;
    for (int i = 0; i < kRounds; ++i) {
        for (const char id : {'A', 'B'})
            missing += reg.ValueExists(QStringLiteral("%1%2").arg(QLatin1Char(id)).arg(i)) ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(reg.ValueExists("Gone"));
    EXPECT_EQ(reg.ReadString("Kept"), QStringLiteral("touched by neither"));
}

// UpdateGroup reads and writes as one step: a counter that two processes, each with
// two threads, raise by reading it and writing it back loses no step. A third thread of
// each writes values of its own meanwhile: its writes wait for their turn, never for
// ever, and are kept.
TEST(Registry, UpdateGroupLosesNoStepOfAnotherProcessOrThread)
{
    const QString key = "SOFTWARE\\Zelvorn\\TrivaNTA\\Counter";
    constexpr int kSteps = 25;
    {
        TRegistry reg;
        reg.DeleteKey(key);
    }
    const std::vector<int> codes = RunTwoProcessesAtOnce([&](char id) {
        std::atomic<bool> failed{false};
        auto raise = [&] {
            for (int i = 0; i < kSteps; ++i) {
                const bool written = TRegistry::UpdateGroup(TRootKey::HKEY_CURRENT_USER, [&] {
                    TRegistry reg;
                    int count = 0;
                    if (reg.OpenKeyReadOnly(key) && reg.ValueExists("Count"))
                        count = reg.ReadInteger("Count");
                    return QList<TRegistryChange>{TRegistryChange::Integer(key, "Count", count + 1)};
                });
                failed = failed || !written;
            }
        };
        std::thread first(raise), second(raise);
        std::thread plain([&] {
            for (int i = 0; i < kSteps; ++i) {
                TRegistry reg;
                if (!reg.OpenKey(key + QLatin1Char('\\') + QLatin1Char(id), true)) {
                    failed = true;
                    return;
                }
                reg.WriteInteger(QString::number(i), i);
                reg.CloseKey();
            }
        });
        first.join();
        second.join();
        plain.join();
        return failed ? 1 : 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadInteger("Count"), 2 * 2 * kSteps) << "steps lost";
    reg.CloseKey();
    for (const char id : {'A', 'B'}) {
        ASSERT_TRUE(reg.OpenKeyReadOnly(key + QLatin1Char('\\') + QLatin1Char(id)));
        EXPECT_EQ(reg.GetValueNames().size(), kSteps) << id;
        reg.CloseKey();
    }
}

// While a thread holds the write lock, another thread's key closed without changes
// writes nothing and so does not wait for it (a holder waiting for that thread would
// wait for ever). A change of that thread is kept: it goes out with the holder's write
// or, closed after it, in a write of its own.
TEST(Registry, AKeyClosedWithoutChangesDoesNotWaitForTheWriteLock)
{
    const QString key = "SOFTWARE\\Zelvorn\\TrivaNTA\\Holder";
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("Name", "before");
        reg.CloseKey();
    }
    std::atomic<bool> unchangedClosed{false};
    std::atomic<bool> changedClosed{false};
    std::thread unchanged, changed;
    const bool written = TRegistry::UpdateGroup(TRootKey::HKEY_CURRENT_USER, [&] {
        unchanged = std::thread([&] {
            TRegistry reg;
            if (reg.OpenKey(key, true) && reg.ReadString("Name") == QLatin1String("before"))
                reg.CloseKey();
            unchangedClosed = true;
        });
        EXPECT_TRUE(tvtest::WaitUntil([&] { return unchangedClosed.load(); }, "the unchanged key to close"));
        changed = std::thread([&] {
            TRegistry reg;
            if (reg.OpenKey(key, true)) {
                reg.WriteString("Other", "by the second thread");
                reg.CloseKey();
            }
            changedClosed = true;
        });
        return QList<TRegistryChange>{TRegistryChange::String(key, "Name", "by the holder")};
    });
    unchanged.join();
    changed.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(changedClosed);
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadString("Name"), QStringLiteral("by the holder"));
    EXPECT_EQ(reg.ReadString("Other"), QStringLiteral("by the second thread"));
}

// Writes that leave the content as the file holds it do not touch the file; a key
// opened for reading never writes the changes another key holds pending.
TEST(Registry, WritesThatChangeNothingLeaveTheFileAlone)
{
    const QString key = "SOFTWARE\\Zelvorn\\TrivaNTA\\Unchanged";
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("Name", "same");
        reg.WriteInteger("Count", 3);
        reg.CloseKey();
    }
    TRegistry::ResetCache();
    const tvtest::TFileIdentity before = tvtest::FileIdentityOf(path);
    ASSERT_NE(before.inode, 0u);

    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("Name", "same");
        reg.WriteInteger("Count", 3);
        reg.WriteInteger("Count", 4);  // changed and changed back
        reg.WriteInteger("Count", 3);
        reg.CloseKey();
    }
    // A whole list written again as it is: deleted and made anew in one write.
    EXPECT_TRUE(TRegistry::WriteGroup(TRootKey::HKEY_CURRENT_USER,
                                      {TRegistryChange::DeleteKey(key), TRegistryChange::String(key, "Name", "same"),
                                       TRegistryChange::Integer(key, "Count", 3)}));
    EXPECT_TRUE(tvtest::FileIdentityOf(path) == before);

    // A reader closing in the middle of another key's changes writes nothing of them.
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey(key, true));
    writer.WriteString("Name", "new");
    {
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly(key));
        EXPECT_EQ(reader.ReadString("Name"), QStringLiteral("new"));
        reader.CloseKey();
    }
    EXPECT_TRUE(tvtest::FileIdentityOf(path) == before);
    writer.CloseKey();
    EXPECT_FALSE(tvtest::FileIdentityOf(path) == before);
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadString("Name"), QStringLiteral("new"));
    EXPECT_EQ(reg.ReadInteger("Count"), 3);
}
