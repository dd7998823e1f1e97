/*
 * Implements the list access and the XML storage of a label's database definition. Index lookups
 * share one bounds check and hand back copies, while the name lists are rebuilt and sorted on each
 * call. SaveToXml writes the connection data as attributes and the four lists as child elements;
 * LoadFromXml walks those children and puts them back by element name. Text is escaped on the way
 * out and unescaped on the way in, except the password, whose stored form is kept from load to
 * save beside its plain value.
 */
#include "data/ZwDatabase.h"

#include "core/Base64.h"
#include "core/TrimBlanks.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "labelfile/LabelFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The order of the class library's sorted string lists: letters compare without regard
// to case; names that differ only in case keep a fixed order among themselves.
void SortNames(QStringList& list)
{
    // The second comparison decides only between names equal apart from case: "b", "B", "a"
    // becomes "a", "B", "b", whatever order they arrived in.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

// Shared by the index getters. A negative index is refused before the cast to an unsigned type,
// and out is written only on success, so a caller's variable keeps its old content after false.
template <class T>
bool GetAt(const std::vector<T>& list, int index, T& out)
{
    if (index < 0 || std::size_t(index) >= list.size())
        return false;
    out = list[std::size_t(index)];
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Records

TZwDatabaseField::TZwDatabaseField(const QString& table, const QString& field, std::int16_t type)
    : m_sTable(TrimBlanks(table)), m_sField(TrimBlanks(field)), m_iType(type)
{
}

// Trims just as the constructor does, so the "table.field" text that FindField builds is the same
// whichever way an entry was filled.
void TZwDatabaseField::SetTable(const QString& table) { m_sTable = TrimBlanks(table); }

void TZwDatabaseField::SetField(const QString& field) { m_sField = TrimBlanks(field); }

// ---------------------------------------------------------------------------------
// Lists

bool TZwDatabase::GetTable(int index, QString& name) const { return GetAt(m_aTables, index, name); }

bool TZwDatabase::GetField(int index, TZwDatabaseField& field) const { return GetAt(m_aFields, index, field); }

bool TZwDatabase::GetJoin(int index, TZwDatabaseJoin& join) const { return GetAt(m_aJoins, index, join); }

bool TZwDatabase::GetSelKrit(int index, TZwDatabaseSelKrit& selKrit) const
{
    return GetAt(m_aSelKrit, index, selKrit);
}

// Compares with regard to case, unlike the sorting of the name lists. The result is a position in
// entry order, fit for GetField until the field list changes.
int TZwDatabase::FindField(const QString& text) const
{
    for (std::size_t i = 0; i < m_aFields.size(); ++i)
        if (m_aFields[i].GetTable() + QLatin1Char('.') + m_aFields[i].GetField() == text)
            return int(i);
    return -1;
}

void TZwDatabase::GetTableNames(QStringList& list) const
{
    list.clear();
    for (const QString& table : m_aTables)
        list.append(table);
    SortNames(list);
}

// The sorted positions are not entry positions; to get from a chosen name back to its entry, join
// it with the table name and use FindField. Columns entered twice appear twice.
void TZwDatabase::GetFieldNames(QStringList& list, const QString& table) const
{
    list.clear();
    for (const TZwDatabaseField& f : m_aFields)
        if (f.GetTable() == table)
            list.append(f.GetField());
    SortNames(list);
}

// ---------------------------------------------------------------------------------
// The "database" element

void TZwDatabase::SaveToXml(const IXMLDocument& document)
{
    const IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    const IXMLdatabaseType database = root->Get_database()->Add();
    if (!database)
        return;

    // The stored form may be reused only while the password still equals the one it was read as.
    // Setting another password and then the old one again also brings the stored form back into
    // use; with no stored form the password is scrambled anew.
    const bool keepStored = !m_sStoredPassword.isEmpty() && m_sPassword == m_sStoredPasswordPlain;
    const QString stored = keepStored ? m_sStoredPassword : StorePassword(m_sPassword);

    database->Set_dsn(EscapeText(m_sDsn));
    database->Set_username(EscapeText(m_sUserName));
    // Base64 needs no escaping.
    database->Set_password(stored);

    const IXMLdatabasetableTypeList tables = database->Get_databasetable();
    for (const QString& table : m_aTables)
        tables->Add()->Set_name(EscapeText(table));

    // Entry order is kept in the file because it carries meaning: result column n of the SELECT
    // statement belongs to entry n - 1.
    const IXMLdatabasefieldTypeList fields = database->Get_databasefield();
    for (const TZwDatabaseField& f : m_aFields) {
        const IXMLdatabasefieldType field = fields->Add();
        field->Set_table(EscapeText(f.GetTable()));
        field->Set_field(EscapeText(f.GetField()));
        field->Set_type(IntToText(f.GetType()));
    }

    const IXMLdatabasejoinTypeList joins = database->Get_databasejoin();
    for (const TZwDatabaseJoin& j : m_aJoins) {
        const IXMLdatabasejoinType join = joins->Add();
        join->Set_left(EscapeText(j.GetLeft()));
        join->Set_right(EscapeText(j.GetRight()));
    }

    const IXMLdatabaseselkritTypeList criteria = database->Get_databaseselkrit();
    for (const TZwDatabaseSelKrit& k : m_aSelKrit) {
        const IXMLdatabaseselkritType criterion = criteria->Add();
        // Files have always held "kriterium" before "operator".
        criterion->Set_name(EscapeText(k.GetColumn()));
        // The attribute names do not follow the getters: "kriterium" holds the comparison such as
        // "<=", "vergleich" the number of the kind. LoadFromXml uses the same pairing, so change
        // both together.
        criterion->Set_kriterium(EscapeText(k.GetComparison()));
        criterion->Set_operator(EscapeText(k.GetOperator()));
        criterion->Set_vergleich(IntToText(k.GetKind()));
        criterion->Set_wert(EscapeText(k.GetValue()));
    }
}

bool TZwDatabase::LoadFromXml(const IXMLNode& node, const QString& /*fileVersion*/)
{
    // Tables, joins and criteria are added to what the definition holds; the document
    // reads into a new, empty definition.
    m_sDsn.clear();
    m_sUserName.clear();
    m_sPassword.clear();
    m_sStoredPassword.clear();
    m_sStoredPasswordPlain.clear();
    m_aFields.clear();
    // The null check comes after the clearing, so a missing element still removes the old
    // connection data and fields.
    if (!node)
        return true;
    const pugi::xml_node element = node->Node();

    m_sDsn = UnescapeText(ReadXmlAttribute(element, QStringLiteral("dsn")));
    m_sUserName = UnescapeText(ReadXmlAttribute(element, QStringLiteral("username")));
    // Read without unescaping, since SaveToXml writes it unescaped; the text is kept exactly as
    // found so that it can be written back unchanged.
    m_sStoredPassword = ReadXmlAttribute(element, QStringLiteral("password"));
    m_sPassword = ReadStoredPassword(m_sStoredPassword);
    // Must be taken from the value just read, because SaveToXml compares against it to see whether
    // the password was changed.
    m_sStoredPasswordPlain = m_sPassword;

    // One pass in document order: the kinds of element may be mixed, each list keeps its own
    // order, and elements with other names are ignored.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "databasetable") == 0) {
            m_aTables.push_back(UnescapeText(ReadXmlAttribute(child, QStringLiteral("name"))));
        } else if (std::strcmp(name, "databasefield") == 0) {
            // The type code is a 16-bit value; a larger number keeps its low 16 bits.
            m_aFields.emplace_back(UnescapeText(ReadXmlAttribute(child, QStringLiteral("table"))),
                                   UnescapeText(ReadXmlAttribute(child, QStringLiteral("field"))),
                                   std::int16_t(TextToInt(ReadXmlAttribute(child, QStringLiteral("type")))));
        } else if (std::strcmp(name, "databasejoin") == 0) {
            m_aJoins.emplace_back(UnescapeText(ReadXmlAttribute(child, QStringLiteral("left"))),
                                  UnescapeText(ReadXmlAttribute(child, QStringLiteral("right"))));
        } else if (std::strcmp(name, "databaseselkrit") == 0) {
            TZwDatabaseSelKrit k;
            k.SetColumn(UnescapeText(ReadXmlAttribute(child, QStringLiteral("name"))));
            k.SetOperator(UnescapeText(ReadXmlAttribute(child, QStringLiteral("operator"))));
            k.SetComparison(UnescapeText(ReadXmlAttribute(child, QStringLiteral("kriterium"))));
            k.SetKind(TextToInt(ReadXmlAttribute(child, QStringLiteral("vergleich"))));
            k.SetValue(UnescapeText(ReadXmlAttribute(child, QStringLiteral("wert"))));
            m_aSelKrit.push_back(k);
        }
    }
    return true;
}
