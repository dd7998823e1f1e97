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
