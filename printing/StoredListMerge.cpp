/*
 * Carries a program's edits to a list over to the registry without losing what others stored there
 * meanwhile. SaveStoredList decides whether a write is needed, then reads the stored list inside
 * the update callback and merges into it. The merge is three-way: ids pair base with now, names
 * pair either with the stored entries, and a stored entry once matched is not matched again. Base
 * and the flags move on after a successful write.
 */
#include "printing/StoredListMerge.h"

#include <algorithm>
#include <optional>

namespace {

QString NameOf(const TStoredEntry& entry) { return entry.isEmpty() ? QString() : entry.front().text; }

const TIdentifiedEntry* FindId(const std::vector<TIdentifiedEntry>& entries, quint64 id)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [id](const TIdentifiedEntry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

// The value of that name in the entry; -1 when it has none.
qsizetype ValueIndex(const TStoredEntry& entry, const QString& name)
{
    for (qsizetype i = 0; i < entry.size(); ++i)
        if (entry[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool FlagSet(const TStoredEntry& entry, const QString& name)
{
    const qsizetype i = ValueIndex(entry, name);
    return i >= 0 && entry[i].integer != 0;
}

struct TMerged {
    TStoredEntry values;
    bool used = false;       // matched by an entry of this program
    bool takesFlag = false;  // this program gave it the flag
};

// The first stored entry of that name not matched yet.
TMerged* FindUnused(std::vector<TMerged>& merged, const QString& name)
{
    // Case counts in this comparison, unlike in ValueIndex.
    for (TMerged& m : merged)
        if (!m.used && NameOf(m.values) == name)
            return &m;
    return nullptr;
}

}  // namespace

std::vector<TStoredEntry> MergeStoredList(const std::vector<TStoredEntry>& stored,
                                          const std::vector<TIdentifiedEntry>& base,
                                          const std::vector<TIdentifiedEntry>& now, const QString& flagName)
{
    std::vector<TMerged> merged;
    // Room for the worst case, in which each entry of now is appended.
    merged.reserve(stored.size() + now.size());
    for (const TStoredEntry& s : stored)
        merged.push_back({s});
    // Removed here: the stored entry goes.
    for (const TIdentifiedEntry& b : base) {
        // Removals run before the loop over now: if "A" was deleted and a new "A" added, the old
        // stored entry goes and the new one is appended whole instead of inheriting its place.
        if (FindId(now, b.id))
            continue;
        if (TMerged* m = FindUnused(merged, NameOf(b.values))) {
            m->values.clear();  // marks it for removal
            m->used = true;
        }
    }
    for (const TIdentifiedEntry& n : now) {
        const TIdentifiedEntry* b = FindId(base, n.id);
        // When the store has no such entry any more, nothing is appended: a removal made elsewhere
        // stands.
        if (b && b->values == n.values) {
            // Unchanged: its stored entry is not another's to take.
            if (TMerged* m = FindUnused(merged, NameOf(n.values)))
                m->used = true;
            continue;
        }
        // The base name finds a renamed entry, since the store still has it under the old one.
        TMerged* m = FindUnused(merged, NameOf(b ? b->values : n.values));
        // Only a change from unset to set counts. A flag that was already set in base does not
        // override a choice stored since.
        const bool flagGiven = !flagName.isEmpty() && FlagSet(n.values, flagName) &&
                               (!b || !FlagSet(b->values, flagName));
        if (!m) {
            merged.push_back({n.values, true, flagGiven});
            continue;
        }
        m->used = true;
        m->takesFlag = flagGiven;
        // Values are compared by position below, which needs equal counts. With base (A, 1, 5),
        // now (A, 2, 5) and stored (A, 1, 9), the result is (A, 2, 9).
        if (!b || m->values.size() != n.values.size()) {
            m->values = n.values;
            continue;
        }
        // Only what this program changed; the rest as the store holds it.
        for (qsizetype i = 0; i < n.values.size(); ++i)
            if (i < b->values.size() && !(b->values[i] == n.values[i]))
                m->values[i] = n.values[i];
    }
    const bool flagGiven = std::any_of(merged.begin(), merged.end(), [](const TMerged& m) { return m.takesFlag; });
    std::vector<TStoredEntry> result;
    for (TMerged& m : merged) {
        if (m.values.isEmpty())
            continue;
        if (flagGiven && !m.takesFlag) {
            const qsizetype i = ValueIndex(m.values, flagName);
            if (i >= 0)
                m.values[i].integer = 0;
        }
        result.push_back(std::move(m.values));
    }
    return result;
}

QList<TRegistryChange> StoredEntryChanges(const QString& key, const TStoredEntry& entry)
{
    QList<TRegistryChange> changes;
    // Deleting first keeps values the entry no longer has from lingering under the key.
    changes << TRegistryChange::DeleteKey(key);
    for (TRegistryChange value : entry) {
        value.key = key;
        changes << value;
    }
    return changes;
}

bool SaveStoredList(TStoredListState& state, std::vector<TIdentifiedEntry> now, const QString& listKey,
                    const std::function<TStoredList()>& readStored,
                    const std::function<QList<TRegistryChange>(const std::vector<TStoredEntry>&)>& content,
                    const QString& flagName)
{
    if (!state.replaceStored && !state.rewrite && now == state.base) {
        TRegistry reg;
        if (reg.OpenKeyReadOnly(listKey))
            return true;  // nothing changed, and the store has the list
    }
    // One atomic write onto the list as the store holds it now.
    const bool written = TRegistry::UpdateGroup(TRootKey::HKEY_CURRENT_USER, [&] {
        const TStoredList stored = readStored();
        std::vector<TStoredEntry> entries;
        if (state.replaceStored || !stored.exists) {
            for (const TIdentifiedEntry& e : now)
                entries.push_back(e.values);
        } else {
            entries = MergeStoredList(stored.entries, state.base, now, flagName);
        }
        return content(entries);
    });
    // After a failure, base and flags are untouched, so the next save tries the same changes
    // again.
    if (!written)
        return false;
    // Base takes now, not the merged list: entries others added stay unknown here, so a later save
    // does not mistake them for removed ones.
    state.base = std::move(now);
    state.replaceStored = false;
    state.rewrite = false;
    return true;
}
