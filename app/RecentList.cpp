/*
 * Keeps the entries in a fixed array and remembers beside it what the registry held at the last
 * load or save. Loading fills both; adding and removing touch only the entries, so comparing the
 * two arrays tells whether a save has anything to write.
 */
#include "app/RecentList.h"

#include "platform/Registry.h"

namespace {

// The value names count from 1: index 0 is "File1", index 3 is "File4".
QString ValueName(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

TRecentList::TRecentList() { LoadFromRegistry(); }

TRecentList::~TRecentList() { SaveToRegistry(); }

QString TRecentList::Get(int index) const
{
    if (index < 0 || index >= kCount)
        return QString();
    return m_Files[std::size_t(index)];
}

QString TRecentList::GetDisplayName(int index) const
{
    QString name = Get(index);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "/a/b.c.tvx" gives "b.c". Without a slash the search yields -1, so the cut starts at 0 and
    // keeps the whole name.
    return dot < 0 ? name : name.left(dot);
}

int TRecentList::FindFirstEmpty() const
{
    for (int i = 0; i < kCount; ++i)
        if (m_Files[std::size_t(i)].isEmpty())
            return i;
    return kCount;
}

void TRecentList::Add(const QString& fileName)
{
    // Removing first keeps the name from standing twice: adding C to A, B, C, D leaves A, B, D and
    // a free entry, and the shift then gives C, A, B, D, with nothing lost.
    Remove(fileName);
    // Runs from the end, so each entry is copied on before it is overwritten.
    for (std::size_t i = kCount - 1; i > 0; --i)
        m_Files[i] = m_Files[i - 1];
    m_Files[0] = fileName;
}

void TRecentList::Remove(const QString& fileName)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (m_Files[i] != fileName)
            continue;
        for (std::size_t j = i; j + 1 < kCount; ++j)
            m_Files[j] = m_Files[j + 1];
        m_Files[kCount - 1].clear();
    }
}

void TRecentList::LoadFromRegistry()
{
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kRegistryKey))) {
        m_Stored = {};
        return;
    }
    for (int i = 0; i < kCount; ++i) {
        QString& entry = m_Files[std::size_t(i)];
        entry.clear();
        // A missing value, or one stored with another type, is a free entry.
        if (reg.GetDataType(ValueName(i)) == TRegDataType::rdString)
            entry = reg.ReadString(ValueName(i));
    }
    reg.CloseKey();
    m_Stored = m_Files;
}

// The key holds all four entries as texts.
bool TRecentList::IsStoreWhole()
{
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(kRegistryKey)))
        return false;
    bool whole = true;
    for (int i = 0; i < kCount && whole; ++i)
        whole = reg.GetDataType(ValueName(i)) == TRegDataType::rdString;
    reg.CloseKey();
    return whole;
}

void TRecentList::SaveToRegistry()
{
    // The registry is looked at only when the entries are unchanged; a change is written in any
    // case.
    if (m_Files == m_Stored && IsStoreWhole())
        return;
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!reg.OpenKey(QString::fromLatin1(kRegistryKey), true))
        return;
    try {
        for (int i = 0; i < kCount; ++i)
            reg.WriteString(ValueName(i), m_Files[std::size_t(i)]);
        // Reached only after all four writes; a failure leaves the old record, so a changed list
        // still counts as changed at the next save.
        m_Stored = m_Files;
    } catch (const ERegistryException&) {
        // Not writable: nothing is reported, as with a key that cannot be opened.
    }
    reg.CloseKey();
}
