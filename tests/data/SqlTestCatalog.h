/*
 * Answers catalog questions from a list of tables handed over at construction, which nothing
 * changes afterwards; both lookups walk that list in its given order and return copies.
 */
#pragma once
// A catalog of plain names for statement tests: tables with their columns and a quote
// character, no data source.

#include "data/SqlCatalog.h"

#include <utility>
#include <vector>

class TListCatalog : public TSqlCatalog {
public:
    struct TTable {
        TOdbcTableName name;
        std::vector<TOdbcColumn> columns;
    };

    explicit TListCatalog(std::vector<TTable> tables, QString quote = QStringLiteral("\""))
        : m_aTables(std::move(tables)), m_sQuote(std::move(quote))
    {
    }

    QString GetQuoteChar() const override { return m_sQuote; }
    std::vector<TOdbcTableName> GetTables() const override
    {
        std::vector<TOdbcTableName> names;
        for (const TTable& t : m_aTables)
            names.push_back(t.name);
        return names;
    }
    // Owner and name must both compare equal. The first match wins, and a table that isn't listed
    // gives an empty vector, not an error.
    std::vector<TOdbcColumn> GetColumns(const TOdbcTableName& table) const override
    {
        for (const TTable& t : m_aTables)
            if (t.name.owner == table.owner && t.name.name == table.name)
                return t.columns;
        return {};
    }

private:
    std::vector<TTable> m_aTables;
    QString m_sQuote;
};
