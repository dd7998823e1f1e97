/*
 * Reads a data source's quote character, tables and columns through the ODBC catalog on the first
 * request and answers later ones from mutable members that the const getters fill.
 */
#include "data/SqlCatalog.h"

#include "platform/odbc/OdbcConnection.h"

TOdbcSqlCatalog::TOdbcSqlCatalog(TOdbcConnection& connection) : m_Connection(connection) {}

QString TOdbcSqlCatalog::GetQuoteChar() const
{
    if (m_sQuoteChar.isEmpty())
        m_sQuoteChar = m_Connection.GetIdentifierQuoteChar();
    return m_sQuoteChar;
}

std::vector<TOdbcTableName> TOdbcSqlCatalog::GetTables() const
{
    if (!m_bTablesRead) {
        m_aTables = TOdbcCatalog(m_Connection).GetTables();
        // The flag, not an empty list, marks the read as done, so a source without tables is not
        // asked again.
        m_bTablesRead = true;
    }
    return m_aTables;
}

std::vector<TOdbcColumn> TOdbcSqlCatalog::GetColumns(const TOdbcTableName& table) const
{
    // The line break keeps owner "a" with table "b.c" apart from owner "a.b" with table "c".
    const QString key = table.owner + QLatin1Char('\n') + table.name;
    auto it = m_aColumns.find(key);
    if (it == m_aColumns.end())
        it = m_aColumns.emplace(key, TOdbcCatalog(m_Connection).GetColumns(table)).first;
    return it->second;
}
