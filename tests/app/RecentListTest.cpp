/*
 * Checks a list of four recent file names that lives in the registry: its order, its exact
 * comparison of names, its display names and what it stores. A list loads when it is constructed
 * and saves when it is destroyed, so tests that look at the stored key put the list in an inner
 * block to force the save first. They then reset the registry cache, so that the values are read
 * from the store again. All tests share one key, which the fixture deletes around each of them.
 */
#include "app/RecentList.h"

#include "platform/Registry.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

namespace {

class RecentListTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteKey(); }
    // Lists local to a test save themselves when its body ends, so the key has to be deleted again
    // after that.
    void TearDown() override { DeleteKey(); }

    static void DeleteKey()
    {
        TRegistry reg;
        reg.DeleteKey(QString::fromLatin1(TRecentList::kRegistryKey));
    }

    // Reads all four places, free ones as empty texts, so gaps and the order show in one
    // comparison.
    static QStringList Entries(const TRecentList& list)
    {
        QStringList entries;
        for (int i = 0; i < TRecentList::kCount; ++i)
            entries.append(list.Get(i));
        return entries;
    }

    // The name added last ends up first, so the expected lists read in reverse.
    static void AddAll(TRecentList& list, const QStringList& names)
    {
        for (const QString& name : names)
            list.Add(name);
    }
};

TEST_F(RecentListTest, AddPutsFirstWithoutDuplicatesAndRemoveCloses)
{
    TRecentList list;
    EXPECT_EQ(list.FindFirstEmpty(), 0);

    // Five names for four places: "A", the oldest, drops out.
    AddAll(list, {"A", "B", "C", "D", "E"});
    EXPECT_EQ(Entries(list), QStringList({"E", "D", "C", "B"}));
    // With no place free the result is the number of places, one past the last index.
    EXPECT_EQ(list.FindFirstEmpty(), 4);

    TRecentList again;
    AddAll(again, {"C", "B", "A", "B"});  // A, B, C, then B again
    EXPECT_EQ(Entries(again), QStringList({"B", "A", "C", ""}));

    // Moves "A" to the front, giving A, B, C, so that "B" is the middle entry when it is removed
    // and "C" has to move up.
    again.Add("A");
    again.Remove("X");  // not in the list: nothing changes
    again.Remove("B");  // the middle one
    EXPECT_EQ(Entries(again), QStringList({"A", "C", "", ""}));
    EXPECT_EQ(again.FindFirstEmpty(), 2);
}

TEST_F(RecentListTest, NamesAreComparedExactly)
{
    TRecentList list;
    // The names differ only in case or in a trailing space, and each keeps its own place.
    AddAll(list, {"/labels/Versand.tv", "/labels/versand.tv", "/labels/Versand.tv "});
    EXPECT_EQ(Entries(list), QStringList({"/labels/Versand.tv ", "/labels/versand.tv", "/labels/Versand.tv", ""}));
    list.Remove("/LABELS/VERSAND.TV");
    EXPECT_EQ(list.FindFirstEmpty(), 3);
}

TEST_F(RecentListTest, IndexesOutsideGiveEmptyTexts)
{
    TRecentList list;
    AddAll(list, {"a", "b", "c", "d"});
    // One below the range, one just past the last index 3, and one far outside.
    for (int index : {-1, 4, 100}) {
        EXPECT_EQ(list.Get(index), QString()) << index;
        EXPECT_EQ(list.GetDisplayName(index), QString()) << index;
    }
}

TEST_F(RecentListTest, DisplayNameDropsFolderAndLastExtension)
{
    const struct {
        const char* path;
        const char* display;
    } cases[] = {
        {"/x/Versand.tv", "Versand"},
        {"/x.dir/Versand", "Versand"},       // a dot in the folder is no extension
        {"/x/archive.2024.tvx", "archive.2024"},
        {"Versand.tv", "Versand"},
        {"/x/y/", ""},
    };
    for (const auto& c : cases) {
        TRecentList list;
        list.Add(QString::fromUtf8(c.path));
        EXPECT_EQ(list.GetDisplayName(0), QString::fromUtf8(c.display)) << c.path;
    }
}

TEST_F(RecentListTest, SavedWhenDestroyedAndLoadedUnchanged)
{
    {
        TRegistry reg;
        ASSERT_FALSE(reg.OpenKeyReadOnly(QString::fromLatin1(TRecentList::kRegistryKey)));
        TRecentList list;  // loading a missing key creates nothing
        EXPECT_FALSE(reg.KeyExists(QString::fromLatin1(TRecentList::kRegistryKey)));
        AddAll(list, {"/x/c.tv", "/x/b.tv", "/x/a.tv"});
    }
    // Drops the cached values, so the reads below show what the destructor really stored.
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(TRecentList::kRegistryKey)));
    EXPECT_EQ(reg.ReadString("File1"), QStringLiteral("/x/a.tv"));
    EXPECT_EQ(reg.ReadString("File3"), QStringLiteral("/x/c.tv"));
    EXPECT_EQ(reg.GetDataType("File4"), TRegDataType::rdString);  // free entries are stored empty
    EXPECT_EQ(reg.ReadString("File4"), QString());
    reg.CloseKey();

    // A value of another type reads as a free entry.
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(TRecentList::kRegistryKey), true));
    // The entry with the wrong type becomes empty but keeps its place: "/x/b.tv" stays second and
    // does not move up.
    reg.WriteInteger("File1", 7);
    reg.CloseKey();
    TRecentList loaded;
    EXPECT_EQ(Entries(loaded), QStringList({"", "/x/b.tv", "/x/c.tv", ""}));
}

// The first save stores all four entries, free ones as empty texts, though nothing
// was added; a key that lacks one is made whole again; a whole key that did not
// change is not written.
TEST_F(RecentListTest, FirstSaveStoresAllFourEntriesOnce)
{
    const QString key = QString::fromLatin1(TRecentList::kRegistryKey);
    const QString path = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    { TRecentList fresh; }
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"File1", "File2", "File3", "File4"}));
    for (int i = 1; i <= TRecentList::kCount; ++i) {
        const QString name = QStringLiteral("File%1").arg(i);
        EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdString) << i;
        EXPECT_EQ(reg.ReadString(name), QString()) << i;
    }
    reg.CloseKey();

    // Taken after the first save; an equal identity later means that the unchanged list left the
    // file alone.
    const tvtest::TFileIdentity whole = tvtest::FileIdentityOf(path);
    { TRecentList unchanged; }
    EXPECT_TRUE(tvtest::FileIdentityOf(path) == whole);

    ASSERT_TRUE(reg.OpenKey(key, false));
    // A changed first entry next to the missing third shows that completing the key keeps the
    // values already there.
    reg.WriteString("File1", "/x/one.tv");
    reg.DeleteValue("File3");
    reg.CloseKey();
    { TRecentList lacking; }
    TRegistry::ResetCache();
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.GetDataType("File3"), TRegDataType::rdString);
    EXPECT_EQ(reg.ReadString("File1"), QStringLiteral("/x/one.tv"));
}

TEST_F(RecentListTest, GapInStoredListStopsTheMenu)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(TRecentList::kRegistryKey), true));
        reg.WriteString("File1", "/x/one.tv");
        reg.WriteString("File2", QString());
        reg.WriteString("File3", "/x/three.tv");
        reg.CloseKey();
    }
    TRecentList list;
    EXPECT_EQ(Entries(list), QStringList({"/x/one.tv", "", "/x/three.tv", ""}));
    // The search stops at the gap at index 1, although index 2 still holds a name; loading does
    // not close gaps.
    EXPECT_EQ(list.FindFirstEmpty(), 1);
}

}  // namespace
