#pragma once
// Saving a list that the registry holds as numbered entries (the printer list, the
// network ports) while other programs may have stored theirs since this one read it:
// only what this program changed goes onto the list as the store holds it then, so a
// configuration imported by another program, or another printer changed there, stays.
//
// An entry is its values in stored order (registry changes without a key); the first
// value is its name, by which stored entries are matched. The entries as this program
// last read or wrote them (base) and as they are now (now) carry ids that stay with an
// entry in memory, so that a renamed entry is still the same one. Against the stored
// entries:
// - an entry no longer in now removes the first stored entry of its base name;
// - an entry new in now replaces the first stored entry of its name, or is appended;
// - an entry changed since base writes only its changed values onto the first stored
//   entry of its base name (or is appended whole when the store has none any more);
// - flagName, when given, is a value that one entry holds at most: an entry that this
//   program gave it (1 where base had 0, or new with 1) takes it from every other.
// Stored entries are used once each, so duplicates of a name are matched in order.

#include "platform/Registry.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

using TStoredEntry = QList<TRegistryChange>;

struct TIdentifiedEntry {
    quint64 id = 0;
    TStoredEntry values;
    bool operator==(const TIdentifiedEntry&) const = default;
};

std::vector<TStoredEntry> MergeStoredList(const std::vector<TStoredEntry>& stored,
                                          const std::vector<TIdentifiedEntry>& base,
                                          const std::vector<TIdentifiedEntry>& now,
                                          const QString& flagName = QString());

// The changes that make the key hold exactly the entry's values (the key made anew).
QList<TRegistryChange> StoredEntryChanges(const QString& key, const TStoredEntry& entry);

// What a list keeps between its load and its save.
struct TStoredListState {
    // The entries as last read from or written to the registry.
    std::vector<TIdentifiedEntry> base;
    // The next save writes even when nothing changed here: the stored list was not read
    // whole (old data brought up to date, entries dropped).
    bool rewrite = false;
    // The next save replaces the stored list by this one (an INI file was read).
    bool replaceStored = false;
};

// The list as the store holds it; exists is false where the store has no list yet.
struct TStoredList {
    bool exists = false;
    std::vector<TStoredEntry> entries;
};

// The save of such a list. Nothing is written when nothing changed since base and the
// store holds the list (its key listKey). Otherwise one atomic write
// (TRegistry::UpdateGroup) of content(entries): the entries are now's when the list
// replaces the stored one or the store holds none yet (the first save writes it whole),
// else now merged onto the list readStored gives at that moment. After a write, base is
// now and the flags are cleared. False when the store could not be written.
bool SaveStoredList(TStoredListState& state, std::vector<TIdentifiedEntry> now, const QString& listKey,
                    const std::function<TStoredList()>& readStored,
                    const std::function<QList<TRegistryChange>(const std::vector<TStoredEntry>&)>& content,
                    const QString& flagName = QString());
