#pragma once
// The database definition of a label: ODBC data source, tables, offered columns,
// joins and selection criteria, saved in the label file as the element "database".
//
// Names, operators and values are kept as the user or the file gave them. They are
// outside input: whatever turns them into SQL must check and quote them; nothing here
// puts them into a statement.
//
// The password is plain in memory and only ever stored scrambled; it is never traced.

#include "labelfile/XmlBinding.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TSqlCatalog;
struct TSelectStatement;

// One column that the chosen tables offer.
class TZwDatabaseField {
public:
    TZwDatabaseField() = default;
    TZwDatabaseField(const QString& table, const QString& field, std::int16_t type);
    virtual ~TZwDatabaseField() = default;
    TZwDatabaseField(const TZwDatabaseField&) = default;
    TZwDatabaseField& operator=(const TZwDatabaseField&) = default;

    QString GetTable() const { return m_sTable; }
    QString GetField() const { return m_sField; }
    std::int16_t GetType() const { return m_iType; }
    // Both drop leading and trailing blanks and control characters.
    void SetTable(const QString& table);
    void SetField(const QString& field);
    void SetType(std::int16_t type) { m_iType = type; }

private:
    QString m_sTable;
    QString m_sField;
    std::int16_t m_iType = 0;  // ODBC SQL data type code
};

// One join condition: left = right, each "table.column".
class TZwDatabaseJoin {
public:
    TZwDatabaseJoin() = default;
    TZwDatabaseJoin(const QString& left, const QString& right) : m_sLeft(left), m_sRight(right) {}
    virtual ~TZwDatabaseJoin() = default;
    TZwDatabaseJoin(const TZwDatabaseJoin&) = default;
    TZwDatabaseJoin& operator=(const TZwDatabaseJoin&) = default;

    QString GetLeft() const { return m_sLeft; }
    QString GetRight() const { return m_sRight; }
    void SetLeft(const QString& left) { m_sLeft = left; }
    void SetRight(const QString& right) { m_sRight = right; }

private:
    QString m_sLeft;   // table.column
    QString m_sRight;  // table.column
};

// One selection criterion.
class TZwDatabaseSelKrit {
public:
    TZwDatabaseSelKrit() = default;
    virtual ~TZwDatabaseSelKrit() = default;
    TZwDatabaseSelKrit(const TZwDatabaseSelKrit&) = default;
    TZwDatabaseSelKrit& operator=(const TZwDatabaseSelKrit&) = default;

    QString GetColumn() const { return m_sColumn; }
    QString GetOperator() const { return m_sOperator; }
    QString GetComparison() const { return m_sComparison; }
    std::int32_t GetKind() const { return m_iCompareWith; }
    QString GetValue() const { return m_sValue; }
    void SetColumn(const QString& column) { m_sColumn = column; }
    void SetOperator(const QString& op) { m_sOperator = op; }
    void SetComparison(const QString& comparison) { m_sComparison = comparison; }
    void SetKind(std::int32_t kind) { m_iCompareWith = kind; }
    void SetValue(const QString& value) { m_sValue = value; }

private:
    QString m_sColumn;      // table.column
    QString m_sOperator;    // "AND" or "OR"
    QString m_sComparison;  // "=", "<>", "<", "<=", ">", ">="
    std::int32_t m_iCompareWith = 0;  // 0 constant, 1 asked at print time
    QString m_sValue;       // the constant, or the query name
};

class TZwDatabase {
public:
    TZwDatabase() = default;
    virtual ~TZwDatabase() = default;
    TZwDatabase(const TZwDatabase&) = default;
    TZwDatabase& operator=(const TZwDatabase&) = default;

    void AddTable(const QString& name) { m_aTables.push_back(name); }
    // False, with name unchanged, for an index outside the list.
    bool GetTable(int index, QString& name) const;
    int GetTableCount() const { return int(m_aTables.size()); }
    void ClearTables() { m_aTables.clear(); }

    void AddField(const TZwDatabaseField& field) { m_aFields.push_back(field); }
    bool GetField(int index, TZwDatabaseField& field) const;
    int GetFieldCount() const { return int(m_aFields.size()); }
    void ClearFields() { m_aFields.clear(); }
    // Index of the first entry whose table + "." + field equals text exactly; -1 when none.
    int FindField(const QString& text) const;

    void AddJoin(const TZwDatabaseJoin& join) { m_aJoins.push_back(join); }
    bool GetJoin(int index, TZwDatabaseJoin& join) const;
    int GetJoinCount() const { return int(m_aJoins.size()); }
    void ClearJoins() { m_aJoins.clear(); }

    void AddSelKrit(const TZwDatabaseSelKrit& selKrit) { m_aSelKrit.push_back(selKrit); }
    bool GetSelKrit(int index, TZwDatabaseSelKrit& selKrit) const;
    int GetSelKritCount() const { return int(m_aSelKrit.size()); }
    void ClearSelKrit() { m_aSelKrit.clear(); }

    QString GetDsn() const { return m_sDsn; }
    void SetDsn(const QString& dsn) { m_sDsn = dsn; }
    QString GetUserName() const { return m_sUserName; }
    void SetUserName(const QString& userName) { m_sUserName = userName; }
    QString GetPassword() const { return m_sPassword; }
    void SetPassword(const QString& password) { m_sPassword = password; }

    // The table names, sorted without regard to case.
    void GetTableNames(QStringList& list) const;
    // The column names of the entries of that table (exact match), sorted without
    // regard to case.
    void GetFieldNames(QStringList& list, const QString& table) const;

    // The SELECT statement of the definition in its safe form (data/SqlSelect.h): the
    // field entries in their order (result column n is entry n - 1), from the tables,
    // with the joins and the criteria that have a value. Every name is checked against
    // the catalog, every value bound as a parameter. Values asked at print time come
    // from the command line's "-selcrit" entries, then from the query dialog, which a
    // quiet run never opens. False when there is no table or field entry, when the
    // dialog was cancelled, or with statement.reason when something is refused.
    bool BuildSelectSql(const TSqlCatalog& catalog, TSelectStatement& statement) const;
    // Values for the query names from the "-selcrit" entries whose name equals a query
    // name without regard to case (a later entry wins); one value per name, or none
    // when no entry matched. Returns how many positions were filled.
    int ApplyCommandLineCriteria(const QStringList& queryNames, QStringList& values) const;

    // Appends "database" to the document's "labeldata" root.
    void SaveToXml(const IXMLDocument& document);
    // Reads one "database" element; the file version is not needed. Always true.
    bool LoadFromXml(const IXMLNode& node, const QString& fileVersion);

private:
    std::vector<QString> m_aTables;
    std::vector<TZwDatabaseField> m_aFields;
    std::vector<TZwDatabaseJoin> m_aJoins;
    std::vector<TZwDatabaseSelKrit> m_aSelKrit;
    QString m_sDsn;
    QString m_sUserName;
    QString m_sPassword;  // plain in memory
    // The scrambled form read from the file and the password it gave: saved again
    // unchanged while the password is the same, so an unchanged label stays the same
    // file (fresh filler would change it on every save).
    QString m_sStoredPassword;
    QString m_sStoredPasswordPlain;
};
