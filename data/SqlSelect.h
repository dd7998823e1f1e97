#pragma once
// The SELECT statement of a label's database definition, and the texts of the columns
// it returns.
//
// The statement is built in a safe form. Every table and column is looked up in the
// data source's catalog and written in the catalog's spelling, quoted with the
// driver's quote character; operators and comparisons come from fixed lists; every
// criterion value is a "?" marker bound as a parameter. No text of the label file,
// the command line or the user becomes part of the SQL text itself.
//
// The builder itself is TZwDatabase::BuildSelectSql (data/ZwDatabase.h).

#include "data/SqlCatalog.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TOdbcStatement;

// What a SQL data type code is, for criterion values and column texts.
enum class TSqlTypeCategory { Text, Number, Bit, Binary, Guid, Date, Time, Timestamp };
TSqlTypeCategory GetSqlTypeCategory(std::int16_t sqlType);

// The SQL type of a value bound as text (SQL_WVARCHAR).
constexpr std::int16_t kSqlWideText = -9;

// One "?" of the statement: the value and the SQL type the driver converts it to.
struct TSqlParameter {
    QString value;
    std::int16_t sqlType = kSqlWideText;
    bool operator==(const TSqlParameter&) const = default;
};

struct TSelectStatement {
    QString text;
    std::vector<TSqlParameter> parameters;  // for the markers in order
    // Why the build was refused (translated); empty for a definition without tables or
    // fields and for a cancelled query dialog.
    QString reason;
};

// The name quoted with quoteChar, inner quote characters doubled. A source without
// quoting (" ") takes plain names only (letters, digits, "_"): any other name gives an
// empty text.
QString QuoteIdentifier(const QString& name, const QString& quoteChar);
// Each part quoted and the parts joined by "."; empty when a part cannot be written.
QString QuoteQualifiedIdentifier(const QStringList& parts, const QString& quoteChar);

// Prepares the statement's text on query, binds its parameters with their types and
// executes it. Throws EOdbcError.
void ExecuteSelect(TOdbcStatement& query, const TSelectStatement& statement);

// The text of column (from 1) of the statement's current row, by the column's SQL
// type: texts whole, numbers in the formula library's form, dates "dd.mm.yyyy", times
// "hh:mm:ss", time stamps "dd.mm.yyyy hh:mm:ss", GUIDs "{8-4-4-4-12}", bits "1"/"0",
// short binary values "[BINARY-VALUE]", long binary values and NULL empty, anything
// else as the driver's text. A text is read no further than a label file can hold
// one value (TXMLDocument::kMaxValueBytes of UTF-8); the rest is dropped with a
// warning in the trace naming table and column. Throws EOdbcError.
QString FormatColumnValue(TOdbcStatement& statement, int column);
