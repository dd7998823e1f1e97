// Names of a label's objects: the default name of a kind ("TXT 0001") and the renaming
// of clashing names. Names compare upper-cased everywhere.

#include "document/Etikette.h"

#include "core/ProgramMessage.h"
#include "core/TranslatedText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kLastDefaultNumber = 9998;

const char* DefaultNamePrefix(TGraphAtomType type)
{
    switch (type) {
    case TGraphAtomType::eText: return "TXT";
    case TGraphAtomType::eGraphic: return "GRA";
    case TGraphAtomType::eBarcode: return "BAR";
    case TGraphAtomType::eLine: return "LIN";
    case TGraphAtomType::eCircle: return "CIR";
    case TGraphAtomType::eBox: return "BOX";
    default: return "DIV";
    }
}

QString DefaultNameText(const char* prefix, int number) { return QString::asprintf("%s %04d", prefix, number); }

// The names of the label area's list while clashes are renamed: for every upper-cased
// name the list positions that bear it, in list order, and per prefix the lowest
// default number that may still be free. A rename never frees a name (the partner of a
// clash keeps it), so the numbers below that mark stay taken for the whole walk.
class TNameTable {
public:
    explicit TNameTable(const TGraphObjPtrVectType& list) : m_list(list), m_upper(list.size())
    {
        m_positions.reserve(qsizetype(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            m_upper[i] = list[i]->GetName().toUpper();
            m_positions[m_upper[i]].push_back(int(i));
        }
    }

    // The first position in list order other than skip whose object bears the name of
    // position skip; -1 when there is none.
    int FindClash(int skip) const
    {
        const auto it = m_positions.constFind(m_upper[std::size_t(skip)]);
        for (const int position : *it)
            if (position != skip)
                return position;
        return -1;
    }

    // The first free default name of the kind; empty when every number is taken.
    QString NextDefaultName(TGraphAtomType type)
    {
        const char* prefix = DefaultNamePrefix(type);
        int& number = m_nextNumber[QLatin1String(prefix)];
        number = std::max(number, 1);
        for (; number <= kLastDefaultNumber; ++number) {
            const QString name = DefaultNameText(prefix, number);
            if (!m_positions.contains(name))
                return name;
        }
        return QString();
    }

    void Rename(int position, const QString& name)
    {
        QString& upper = m_upper[std::size_t(position)];
        std::vector<int>& old = m_positions[upper];
        old.erase(std::find(old.begin(), old.end(), position));
        if (old.empty())
            m_positions.remove(upper);
        upper = name.toUpper();
        std::vector<int>& bearers = m_positions[upper];
        bearers.insert(std::lower_bound(bearers.begin(), bearers.end(), position), position);
        m_list[std::size_t(position)]->SetName(name);
    }

private:
    const TGraphObjPtrVectType& m_list;
    std::vector<QString> m_upper;
    QHash<QString, std::vector<int>> m_positions;
    QHash<QString, int> m_nextNumber;
};

}  // namespace

QString TEtikette::DefaultName(TGraphAtomType type) const
{
    const char* prefix = DefaultNamePrefix(type);
    // Names compare upper-cased, as FindObjectByName does; the set spares one list
    // walk per candidate.
    QSet<QString> taken;
    for (const TGraphAtom* atom : m_aMainObjectVect)
        taken.insert(atom->GetName().toUpper());
    for (int n = 1; n <= kLastDefaultNumber; ++n) {
        const QString name = DefaultNameText(prefix, n);
        if (!taken.contains(name))
            return name;
    }
    return QString();
}

void TEtikette::FixDuplicateNames(TGraphAtom* editedObject, bool report)
{
    // The walk in list order: each visited user object that shares its name with
    // another object gives one of the pair a new default name at once (itself when it
    // is the edited object, else the other, a fixed element too), so later visits see
    // the new names. One table of names makes it a single pass.
    TNameTable names(m_aMainObjectVect);
    QString reportText;
    for (int i = 0; i < int(m_aMainObjectVect.size()); ++i) {
        TGraphAtom* visited = m_aMainObjectVect[std::size_t(i)];
        if (std::int8_t(visited->GetType()) <= 0)
            continue;
        const int clash = names.FindClash(i);
        if (clash < 0)
            continue;
        reportText += QStringLiteral("- ") + visited->GetName() + QLatin1Char('\n');
        const int renamed = editedObject == visited ? i : clash;
        names.Rename(renamed, names.NextDefaultName(m_aMainObjectVect[std::size_t(renamed)]->GetType()));
    }
    if (!reportText.isEmpty() && report)
        ShowProgramMessage(FormatTranslatedText(QStringLiteral("IDT_DUPFIELD"), {reportText}), TMsgIcon::Information);
}
