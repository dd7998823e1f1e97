/*
 * Lists tables and columns through the ODBC catalog functions and splits qualified table names.
 * Each listing first requires an open connection, then runs on a statement handle of its own,
 * fetches row by row and reads the needed columns of each row into strings and numbers. The handle
 * lives in a local object, so it is also given up when an error is thrown midway.
 */
#include "platform/odbc/OdbcCatalog.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcHandle.h"
#include "platform/odbc/OdbcStatement.h"

using namespace odbc_detail;

namespace {

// SQLTables and SQLColumns give these columns.
constexpr int kTableSchema = 2;
constexpr int kTableName = 3;
// These two positions hold for SQLColumns only; in the result of SQLTables, columns 4 and 5 are
// the table type and the remarks.
constexpr int kColumnName = 4;
constexpr int kColumnType = 5;

// The statement handle behind a TOdbcStatement is not reachable from here; the
// catalog calls use one of their own.
class TCatalogCall {
public:
    explicit TCatalogCall(TOdbcConnection& connection)
        : m_handle(SQL_HANDLE_STMT, connection.Handle())
    {
    }
    SQLHSTMT Get() const { return m_handle.Get(); }

    bool Fetch(const char* operation)
    {
        const SQLRETURN rc = SQLFetch(Get());
        if (rc == SQL_NO_DATA)
            return false;
        Check(rc, SQL_HANDLE_STMT, Get(), operation);
        return true;
    }

    // Reads a text of any length in pieces, since repeated SQLGetData calls on one column continue
    // where the last stopped. Each full piece is 1023 characters plus the terminator: 2500
    // characters arrive as 1023, 1023 and 454. NULL gives an empty string.
    QString Text(int column, const char* operation)
    {
        QString value;
        SQLWCHAR buffer[1024];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc =
                SQLGetData(Get(), SQLUSMALLINT(column), SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
            if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                return value;
            Check(rc, SQL_HANDLE_STMT, Get(), operation);
            // Plain success means the rest fitted the buffer, and indicator then holds its length
            // in bytes. A cut piece comes back as SQL_SUCCESS_WITH_INFO and the loop goes on.
            if (rc == SQL_SUCCESS)
                return value + FromWide(buffer, std::min<qsizetype>(indicator / qsizetype(sizeof(SQLWCHAR)), 1023));
            value += FromWide(buffer, 1023);
        }
    }

    std::int16_t Short(int column, const char* operation)
    {
        SQLSMALLINT v = 0;
        SQLLEN indicator = 0;
        Check(SQLGetData(Get(), SQLUSMALLINT(column), SQL_C_SSHORT, &v, sizeof(v), &indicator), SQL_HANDLE_STMT,
              Get(), operation);
        return indicator == SQL_NULL_DATA ? 0 : v;
    }

private:
    THandle m_handle;
};

void RequireConnected(const TOdbcConnection& connection, const char* operation)
{
    if (!connection.IsConnected())
        throw EOdbcError(QString::fromLatin1(operation),
                         {{QStringLiteral("08003"), 0, QStringLiteral("Connection not open")}});
}

}  // namespace

QString TOdbcTableName::Qualified() const { return owner.isEmpty() ? name : owner + QLatin1Char('.') + name; }

TOdbcCatalog::TOdbcCatalog(TOdbcConnection& connection) : m_Connection(connection) {}

std::vector<TOdbcTableName> TOdbcCatalog::GetTables()
{
    RequireConnected(m_Connection, "SQLTables");
    TCatalogCall call(m_Connection);
    const QString types = QStringLiteral("TABLE,VIEW");
    // The null catalog, schema and name set no restriction; only the type list narrows the result.
    Check(SQLTablesW(call.Get(), nullptr, 0, nullptr, 0, nullptr, 0, Wide(types), SQLSMALLINT(types.size())),
          SQL_HANDLE_STMT, call.Get(), "SQLTables");
    std::vector<TOdbcTableName> tables;
    // Braces evaluate their elements from left to right, so the schema is read before the name.
    // Many drivers allow SQLGetData only in ascending column order.
    while (call.Fetch("SQLTables"))
        tables.push_back({call.Text(kTableSchema, "SQLTables"), call.Text(kTableName, "SQLTables")});
    return tables;
}

std::vector<TOdbcColumn> TOdbcCatalog::GetColumns(const TOdbcTableName& table)
{
    RequireConnected(m_Connection, "SQLColumns");
    TCatalogCall call(m_Connection);
    // The names are search patterns to SQLColumns ("_" and "%" match anything): the
    // rows are filtered to the exact names below.
    const QString& owner = table.owner;
    // A null schema means any schema, whereas an empty string would ask for tables that have none.
    Check(SQLColumnsW(call.Get(), nullptr, 0, owner.isEmpty() ? nullptr : Wide(owner), SQLSMALLINT(owner.size()),
                      Wide(table.name), SQLSMALLINT(table.name.size()), nullptr, 0),
          SQL_HANDLE_STMT, call.Get(), "SQLColumns");
    std::vector<TOdbcColumn> columns;
    while (call.Fetch("SQLColumns")) {
        const QString schema = call.Text(kTableSchema, "SQLColumns");
        const QString name = call.Text(kTableName, "SQLColumns");
        const QString column = call.Text(kColumnName, "SQLColumns");
        const std::int16_t type = call.Short(kColumnType, "SQLColumns");
        // Asked for "A_B", the driver may also report the columns of "AXB"; those rows are dropped
        // here. The comparison is case-sensitive, and without an owner the schema is not compared.
        if (name != table.name || (!owner.isEmpty() && schema != owner))
            continue;
        columns.push_back({column, type});
    }
    return columns;
}

// The quotes stay in the parts: "[my.db].orders" gives the owner "[my.db]" and the name "orders".
// Only the first free dot splits, so "a.b.c" gives "a" and "b.c". A quote that is never closed
// hides all later dots, and the whole text becomes the name.
TOdbcTableName TOdbcCatalog::SplitQualifiedName(const QString& text)
{
    QChar closing;  // the quote that ends the quoted part we are in; null outside
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            closing = c;
        } else if (c == QLatin1Char('[')) {
            closing = QLatin1Char(']');
        } else if (c == QLatin1Char('.')) {
            return {text.left(i), text.mid(i + 1)};
        }
    }
    return {QString(), text};
}
