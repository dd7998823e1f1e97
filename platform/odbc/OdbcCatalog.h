#pragma once
// The catalog of a connected data source: its tables and views, and the columns of
// one of them with the SQL type the driver reports.

#include <QString>

#include <cstdint>
#include <vector>

class TOdbcConnection;

struct TOdbcTableName {
    QString owner;  // schema; empty when the source has none
    QString name;
    // "owner.name", or the name alone without an owner.
    QString Qualified() const;
};

struct TOdbcColumn {
    QString name;
    std::int16_t sqlType = 0;
};

class TOdbcCatalog {
public:
    explicit TOdbcCatalog(TOdbcConnection& connection);

    // Tables and views (types "TABLE" and "VIEW"); throws EOdbcError.
    std::vector<TOdbcTableName> GetTables();
    // The columns of one table in their order; exactly that owner and name (the names
    // are not taken as search patterns). Throws EOdbcError.
    std::vector<TOdbcColumn> GetColumns(const TOdbcTableName& table);

    // Splits "owner.name" at the first "." outside quotes (double quotes, backticks,
    // brackets); without such a dot the owner is empty and the name the whole text.
    static TOdbcTableName SplitQualifiedName(const QString& text);

private:
    TOdbcConnection& m_Connection;
};
