// Saving a numbered list (printers, network ports) onto the list another program may
// have stored since this one read it: what this program changed goes onto the stored
// entries, everything else stays as the store holds it.

#include "printing/StoredListMerge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An entry: its name, a port and the default flag, in stored order.
TStoredEntry Entry(const QString& name, const QString& port, int isDefault = 0)
{
    // Shown reads these values by position, so name, port and flag must stay at 0, 1 and 2. The
    // flag's name must also match the one the table test passes to the merge.
    return {TRegistryChange::String(QString(), QStringLiteral("Name"), name),
            TRegistryChange::String(QString(), QStringLiteral("Port"), port),
            TRegistryChange::Integer(QString(), QStringLiteral("Default"), isDefault)};
}

// An entry as this program holds it: the id stays with it through a rename.
TIdentifiedEntry Mine(quint64 id, const QString& name, const QString& port, int isDefault = 0)
{
    // The id is what pairs an entry in base with its successor in now. Stored entries carry none,
    // so they have to be found by what they contain.
    return {id, Entry(name, port, isDefault)};
}

// "name:port" or "name:port*" (the default) per entry, for readable failures.
QStringList Shown(const std::vector<TStoredEntry>& entries)
{
    // Entries keep their order here, so comparing two of these lists checks the position of each
    // entry as well as its content.
    QStringList shown;
    for (const TStoredEntry& e : entries) {
        // Values are taken by index and their names are not looked at: Entry("B", "p2", 1) gives
        // "B:p2*".
        QString text = e.value(0).text + QLatin1Char(':') + e.value(1).text;
        if (e.value(2).integer != 0)
            text += QLatin1Char('*');
        shown << text;
    }
    return shown;
}

// The table rows fill this by position, so the order of the members must match the order inside
// each row.
struct TCase {
    const char* why;
    std::vector<TStoredEntry> stored;   // the list as the store holds it now
    // The difference between base and now is what this program changed; the difference between
    // base and stored is what others changed. With port p2 in base and now but p9 in the store, p9
    // stays.
    std::vector<TIdentifiedEntry> base;  // as this program last read or wrote it
    // An id found in base but not here is a deletion, and an id found only here is a new entry.
    std::vector<TIdentifiedEntry> now;   // as this program holds it now
    // Written in the form Shown produces, in the expected order.
    QStringList merged;
};

}  // namespace

TEST(StoredListMerge, OnlyThisProgramsChangesGoOntoTheStoredList)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    // Two rows worth tracing. Duplicates: ids 1, 2 and 3 pair with the three stored A entries in
    // order; id 1 is gone from now, so p1 goes, id 2 turns p2 into p5, and p3 stays. Default: in
    // the p6 row the flag is on A in both base and now, so it is no change made here, and B keeps
    // the flag the store gives it; only the port is written.
    const TCase cases[] = {
        {"nothing changed here: another program's additions and changes stay",
         {Entry(a, "p1"), Entry(b, "p9"), Entry(c, "p3")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {"A:p1", "B:p9", "C:p3"}},
        {"renamed here: the stored entry of the old name takes the new one",
         {Entry(a, "p1"), Entry(c, "p3")},
         {Mine(1, a, "p1")},
         {Mine(1, b, "p1")},
         {"B:p1", "C:p3"}},
        {"renamed here while another program changed the port: both changes stay",
         {Entry(a, "p7")},
         {Mine(1, a, "p1")},
         {Mine(1, b, "p1")},
         {"B:p7"}},
        {"changed here: only the changed value goes onto the stored entry",
         {Entry(a, "p1"), Entry(b, "p2", 1)},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {Mine(1, a, "p5"), Mine(2, b, "p2")},
         {"A:p5", "B:p2*"}},
        {"deleted here: the stored entry goes, the one another program added stays",
         {Entry(a, "p1"), Entry(b, "p2"), Entry(c, "p3")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {Mine(1, a, "p1")},
         {"A:p1", "C:p3"}},
        {"deleted by another program, unchanged here: it stays deleted",
         {Entry(b, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {"B:p2"}},
        {"deleted by another program, changed here: it comes back whole, at the end",
         {Entry(b, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {Mine(1, a, "p4"), Mine(2, b, "p2")},
         {"B:p2", "A:p4"}},
        {"deleted here and by another program: nothing else is taken for it",
         {Entry(c, "p3")},
         {Mine(1, a, "p1")},
         {},
         {"C:p3"}},
        {"new here: appended",
         {Entry(a, "p1"), Entry(c, "p3")},
         {Mine(1, a, "p1")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {"A:p1", "C:p3", "B:p2"}},
        {"new here under a name another program stored meanwhile: it replaces that entry",
         {Entry(a, "p1"), Entry(b, "p9")},
         {Mine(1, a, "p1")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {"A:p1", "B:p2"}},
        {"duplicate names are matched in order: the second changed, the first deleted",
         {Entry(a, "p1"), Entry(a, "p2"), Entry(a, "p3")},
         {Mine(1, a, "p1"), Mine(2, a, "p2"), Mine(3, a, "p3")},
         {Mine(2, a, "p5"), Mine(3, a, "p3")},
         {"A:p5", "A:p3"}},
        {"an unchanged duplicate keeps its stored entry from a changed one of its name",
         {Entry(a, "p1"), Entry(a, "p2")},
         {Mine(1, a, "p1"), Mine(2, a, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2")},
         {"A:p1", "B:p2"}},
        {"the default given here is taken from every other entry, another program's too",
         {Entry(a, "p1", 1), Entry(b, "p2"), Entry(c, "p3", 1)},
         {Mine(1, a, "p1", 1), Mine(2, b, "p2")},
         {Mine(1, a, "p1"), Mine(2, b, "p2", 1)},
         {"A:p1", "B:p2*", "C:p3"}},
        {"a new entry made the default takes it too",
         {Entry(a, "p1", 1)},
         {Mine(1, a, "p1", 1)},
         {Mine(1, a, "p1", 1), Mine(2, b, "p2", 1)},
         {"A:p1", "B:p2*"}},
        {"a default this program did not give stays where another program put it",
         {Entry(a, "p1"), Entry(b, "p2", 1)},
         {Mine(1, a, "p1", 1), Mine(2, b, "p2")},
         {Mine(1, a, "p6", 1), Mine(2, b, "p2")},
         {"A:p6", "B:p2*"}},
        {"a stored entry of another shape is replaced whole",
         {{TRegistryChange::String(QString(), QStringLiteral("Name"), a)}},
         {Mine(1, a, "p1")},
         {Mine(1, a, "p8")},
         {"A:p8"}},
    };
    // Within the loop c is the table row and hides the string c declared above.
    for (const TCase& c : cases) {
        // All rows share one expectation, so this text is what tells which row failed.
        SCOPED_TRACE(c.why);
        // EXPECT rather than ASSERT, so that the rows after a failing one still run.
        EXPECT_EQ(Shown(MergeStoredList(c.stored, c.base, c.now, QStringLiteral("Default"))), c.merged);
    }
}

// Without a flag name the "Default" value is a value like any other.
TEST(StoredListMerge, WithoutAFlagNameNoValueIsTakenFromOtherEntries)
{
    const std::vector<TStoredEntry> stored = {Entry(QStringLiteral("A"), QStringLiteral("p1"), 1),
                                              Entry(QStringLiteral("B"), QStringLiteral("p2"))};
    const std::vector<TIdentifiedEntry> base = {Mine(1, QStringLiteral("A"), QStringLiteral("p1"), 1),
                                                Mine(2, QStringLiteral("B"), QStringLiteral("p2"))};
    // Only the flag of B differs from base; A holds its flag unchanged in all three lists.
    const std::vector<TIdentifiedEntry> now = {Mine(1, QStringLiteral("A"), QStringLiteral("p1"), 1),
                                               Mine(2, QStringLiteral("B"), QStringLiteral("p2"), 1)};
    // Leaving out the last argument means no flag name. With "Default" passed, B's new flag would
    // clear A's, as in the table above; here both entries end up marked.
    EXPECT_EQ(Shown(MergeStoredList(stored, base, now)), QStringList({"A:p1*", "B:p2*"}));
}
