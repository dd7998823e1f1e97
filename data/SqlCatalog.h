#pragma once
// What the SELECT builder needs to know of a data source: its identifier quote
// character, its tables and views, and their columns. The builder takes every name of
// a label's database definition from here, in the catalog's own spelling, and refuses
// a name the catalog does not hold. Statement tests give a plain list instead of a
// data source.

#include "platform/odbc/OdbcCatalog.h"

#include <QString>

#include <map>
#include <vector>

class TOdbcConnection;

class TSqlCatalog {
public:
    virtual ~TSqlCatalog() = default;
    // The quote character of identifiers; " " when the source has none.
    virtual QString GetQuoteChar() const = 0;
    virtual std::vector<TOdbcTableName> GetTables() const = 0;
    // The columns of a table as GetTables names it.
    virtual std::vector<TOdbcColumn> GetColumns(const TOdbcTableName& table) const = 0;
};

// The catalog of a connected data source. Each list is asked for once and kept, so
// one statement costs one table list and one column list per table it names.
// Throws EOdbcError when the driver fails.
class TOdbcSqlCatalog : public TSqlCatalog {
public:
    explicit TOdbcSqlCatalog(TOdbcConnection& connection);

    QString GetQuoteChar() const override;
    std::vector<TOdbcTableName> GetTables() const override;
    std::vector<TOdbcColumn> GetColumns(const TOdbcTableName& table) const override;

private:
    TOdbcConnection& m_Connection;
    mutable bool m_bTablesRead = false;
    mutable std::vector<TOdbcTableName> m_aTables;
    mutable QString m_sQuoteChar;
    mutable std::map<QString, std::vector<TOdbcColumn>> m_aColumns;  // by owner + "\n" + name
};
