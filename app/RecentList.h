#pragma once
// The four label files used last, most recent first, for the menu entries of recent
// labels. Loaded from the registry when made, saved when destroyed, so a program that
// ends abnormally keeps the previous list. A list that did not change since it was
// loaded or saved is not written, unless the key lacks one of its four values (the
// first run stores all four, empty ones as empty texts). An empty entry is free; as
// long as only Add and Remove change the list, the filled entries come first.

#include <QString>

#include <array>

class TRecentList {
public:
    static constexpr int kCount = 4;
    static constexpr const char* kRegistryKey = "SOFTWARE\\Zelvorn\\TrivaNTA\\Recent";

    TRecentList();
    virtual ~TRecentList();
    TRecentList(const TRecentList&) = delete;
    TRecentList& operator=(const TRecentList&) = delete;

    // The entry's full name; empty for a free entry or an index outside 0..3.
    QString Get(int index) const;
    // The entry's file name without folder and without its last extension.
    QString GetDisplayName(int index) const;
    // Index of the first free entry, 4 when all are used: the menu shows that many.
    int FindFirstEmpty() const;
    // Puts the name first (taken out of its old place); the last entry drops out.
    // Names are compared exactly, letter case included, and not normalised.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);

    // A key that cannot be opened leaves the entries empty, or writes nothing.
    void LoadFromRegistry();
    void SaveToRegistry();

private:
    static bool IsStoreWhole();

    std::array<QString, kCount> m_Files;
    // The entries as last read or written; a missing key holds free entries.
    std::array<QString, kCount> m_Stored;
};
