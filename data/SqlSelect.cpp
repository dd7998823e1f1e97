#include "data/SqlSelect.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/TrimBlanks.h"
#include "data/DatabaseDialogs.h"
#include "data/ZwDatabase.h"
#include "labelfile/XmlBinding.h"
#include "platform/MessageBox.h"
#include "platform/odbc/OdbcStatement.h"
#include "quorbex/Quorbex.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

// ---------------------------------------------------------------------------------
// Names

// A name stored inside one pair of backticks, double quotes or brackets (older
// files) without them.
QString Unwrap(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.size() >= 2) {
        const QChar first = t.front();
        const QChar last = t.back();
        if ((first == QLatin1Char('`') && last == QLatin1Char('`')) ||
            (first == QLatin1Char('"') && last == QLatin1Char('"')) ||
            (first == QLatin1Char('[') && last == QLatin1Char(']')))
            return t.mid(1, t.size() - 2);
    }
    return t;
}

bool IsPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

// The one entry that equals the wanted name: exactly, else without regard to case.
// -1 when none does, -2 when several match only without regard to case.
template <class T, class Equal>
int FindOne(const std::vector<T>& entries, Equal equal)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (equal(entries[i], Qt::CaseSensitive))
            return int(i);
    int found = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!equal(entries[i], Qt::CaseInsensitive))
            continue;
        if (found >= 0)
            return -2;
        found = int(i);
    }
    return found;
}

// The tables and columns of a definition, looked up in the catalog and written in
// its spelling and quoting. A failed lookup leaves the reason.
class TNameResolver {
public:
    TNameResolver(const TSqlCatalog& catalog, const TZwDatabase& database)
        : m_Catalog(catalog), m_Database(database), m_sQuote(catalog.GetQuoteChar())
    {
    }

    const QString& Reason() const { return m_sReason; }

    // A table of the definition as the statement writes it.
    bool Table(const QString& stored, QString& sql)
    {
        const TTable* table = Resolve(stored);
        if (!table)
            return false;
        sql = table->sql;
        return true;
    }

    // A column of a table ("owner.table" or "table") as the statement writes it.
    bool Column(const QString& storedTable, const QString& column, QString& sql)
    {
        const TTable* table = Resolve(storedTable);
        if (!table)
            return false;
        const std::vector<TOdbcColumn>& columns = Columns(*table);
        const QString wanted = Unwrap(column);
        const int i = FindOne(columns, [&wanted](const TOdbcColumn& c, Qt::CaseSensitivity cs) {
            return QString::compare(c.name, wanted, cs) == 0;
        });
        if (i == -2)
            return Refuse("IDT_SQLAMBIGUOUSNAME", {column});
        if (i < 0)
            return Refuse("IDT_SQLUNKNOWNCOLUMN", {column, storedTable});
        const QString quoted = QuoteIdentifier(columns[std::size_t(i)].name, m_sQuote);
        if (quoted.isEmpty())
            return Refuse("IDT_SQLPLAINNAMESONLY", {columns[std::size_t(i)].name});
        sql = table->sql + QLatin1Char('.') + quoted;
        return true;
    }

    // "table.column" of a join or criterion: the column belongs to the longest table
    // of the definition that the text begins with.
    bool QualifiedColumn(const QString& text, QString& sql)
    {
        const QString t = TrimBlanks(text);
        QString best;
        for (int i = 0; i < m_Database.GetTableCount(); ++i) {
            QString table;
            m_Database.GetTable(i, table);
            table = TrimBlanks(table);
            if (!table.isEmpty() && table.size() > best.size() && t.startsWith(table + QLatin1Char('.')))
                best = table;
        }
        if (best.isEmpty())
            return Refuse("IDT_SQLCOLUMNWITHOUTTABLE", {text});
        return Column(best, t.mid(best.size() + 1), sql);
    }

private:
    struct TTable {
        TOdbcTableName entry;  // as the catalog has it
        QString sql;
    };

    bool Refuse(const char* key, const QStringList& arguments)
    {
        m_sReason = FormatTranslatedText(QString::fromLatin1(key), arguments);
        return false;
    }

    // The catalog entry of owner and name, or of the name alone (any owner).
    int FindTable(const std::vector<TOdbcTableName>& tables, const QString& owner, const QString& name) const
    {
        return FindOne(tables, [&](const TOdbcTableName& t, Qt::CaseSensitivity cs) {
            return QString::compare(t.name, name, cs) == 0 &&
                   (owner.isEmpty() || QString::compare(t.owner, owner, cs) == 0);
        });
    }

    const TTable* Resolve(const QString& stored)
    {
        const QString key = TrimBlanks(stored);
        if (const auto it = m_Tables.find(key); it != m_Tables.end())
            return &it->second;
        const std::vector<TOdbcTableName> tables = m_Catalog.GetTables();
        const TOdbcTableName split = TOdbcCatalog::SplitQualifiedName(key);
        const QString owner = Unwrap(split.owner);
        const QString name = Unwrap(split.name);
        bool qualified = !split.owner.isEmpty();
        int i = FindTable(tables, owner, name);
        if (i == -1 && qualified) {
            // A table whose own name holds a dot.
            i = FindTable(tables, QString(), Unwrap(key));
            qualified = false;
        }
        if (i == -2) {
            Refuse("IDT_SQLAMBIGUOUSNAME", {stored});
            return nullptr;
        }
        if (i < 0) {
            Refuse("IDT_SQLUNKNOWNTABLE", {stored});
            return nullptr;
        }
        TTable table{tables[std::size_t(i)], QString()};
        const QStringList parts = qualified ? QStringList{table.entry.owner, table.entry.name}
                                            : QStringList{table.entry.name};
        table.sql = QuoteQualifiedIdentifier(parts, m_sQuote);
        if (table.sql.isEmpty()) {
            Refuse("IDT_SQLPLAINNAMESONLY", {stored});
            return nullptr;
        }
        return &m_Tables.emplace(key, table).first->second;
    }

    const std::vector<TOdbcColumn>& Columns(const TTable& table)
    {
        const QString key = table.entry.owner + QLatin1Char('\n') + table.entry.name;
        auto it = m_Columns.find(key);
        if (it == m_Columns.end())
            it = m_Columns.emplace(key, m_Catalog.GetColumns(table.entry)).first;
        return it->second;
    }

    const TSqlCatalog& m_Catalog;
    const TZwDatabase& m_Database;
    const QString m_sQuote;
    QString m_sReason;
    std::map<QString, TTable> m_Tables;
    std::map<QString, std::vector<TOdbcColumn>> m_Columns;
};

// ---------------------------------------------------------------------------------
// Criteria

const QStringList& Comparisons()
{
    static const QStringList list{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                  QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    return list;
}

// "AND" or "OR" in any case, written upper case; empty for anything else.
QString CanonicalOperator(const QString& op)
{
    for (const char* allowed : {"AND", "OR"})
        if (op.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(allowed);
    return QString();
}

// Kind of value, comparison and (but for the first criterion, whose operator plays no
// part) operator of every criterion, checked before anyone is asked for a value.
bool CheckCriterionForms(const TZwDatabase& database, QString& reason)
{
    for (int i = 0; i < database.GetSelKritCount(); ++i) {
        TZwDatabaseSelKrit krit;
        database.GetSelKrit(i, krit);
        if (krit.GetKind() != 0 && krit.GetKind() != 1) {
            reason = FormatTranslatedText(QStringLiteral("IDT_SQLBADCOMPAREKIND"),
                                          {krit.GetColumn(), QString::number(krit.GetKind())});
            return false;
        }
        if (!Comparisons().contains(krit.GetComparison())) {
            reason = FormatTranslatedText(QStringLiteral("IDT_SQLBADCOMPARISON"),
                                          {krit.GetColumn(), krit.GetComparison()});
            return false;
        }
        if (i > 0 && CanonicalOperator(krit.GetOperator()).isEmpty()) {
            reason = FormatTranslatedText(QStringLiteral("IDT_SQLBADOPERATOR"), {krit.GetColumn(), krit.GetOperator()});
            return false;
        }
    }
    return true;
}

// The query names: the value texts of the criteria asked at print time, in order.
QStringList QueryNames(const TZwDatabase& database)
{
    QStringList names;
    for (int i = 0; i < database.GetSelKritCount(); ++i) {
        TZwDatabaseSelKrit krit;
        database.GetSelKrit(i, krit);
        if (krit.GetKind() == 1)
            names << krit.GetValue();
    }
    return names;
}

// Which query names a "-selcrit" entry fills, and with what (a later entry wins).
std::vector<bool> FillFromCommandLine(const QStringList& queryNames, QStringList& values)
{
    values = QStringList(queryNames.size(), QString());
    std::vector<bool> filled(std::size_t(queryNames.size()), false);
    const TProgramServices* services = Services();
    const int count = services ? services->GetSelectionCriteriaCount() : 0;
    for (int c = 0; c < count; ++c) {
        const TSelectionCriteria criterion = services->GetSelectionCriteria(c);
        for (qsizetype i = 0; i < queryNames.size(); ++i) {
            if (queryNames[i].compare(criterion.m_Name, Qt::CaseInsensitive) == 0) {
                values[i] = criterion.GetValue();
                filled[std::size_t(i)] = true;
            }
        }
    }
    return filled;
}

// Values for the query names: the command line's, then the query dialog's. A quiet
// run never opens the dialog: a value missing then refuses the statement.
bool AskQueryValues(const TZwDatabase& database, const QStringList& queryNames, QStringList& values,
                    QString& reason)
{
    if (queryNames.isEmpty())
        return true;
    if (database.ApplyCommandLineCriteria(queryNames, values) >= queryNames.size())
        return true;
    const TProgramServices* services = Services();
    if (services && services->GetQuiet()) {
        QStringList scratch;
        const std::vector<bool> filled = FillFromCommandLine(queryNames, scratch);
        QStringList missing;
        for (qsizetype i = 0; i < queryNames.size(); ++i)
            if (!filled[std::size_t(i)])
                missing << queryNames[i];
        reason = FormatTranslatedText(QStringLiteral("IDT_SQLQUERYVALUESMISSING"), {missing.join(QStringLiteral(", "))});
        return false;
    }
    return ShowDatenbankabfrageDialog(queryNames, values) == mrOk;
}

// "+12", "-3.5", ".5", "7.": what the number and bit columns take as a number.
bool IsNumberLiteral(const QString& value)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    return number.match(value).hasMatch();
}

// The SQL type a criterion value is bound with: the column's own number or bit type
// for a plain number, else text.
std::int16_t ParameterType(const TZwDatabase& database, const QString& column, const QString& value)
{
    TZwDatabaseField field;
    if (!database.GetField(database.FindField(column), field))
        return kSqlWideText;
    const TSqlTypeCategory category = GetSqlTypeCategory(field.GetType());
    if ((category == TSqlTypeCategory::Number || category == TSqlTypeCategory::Bit) && IsNumberLiteral(value))
        return field.GetType();
    return kSqlWideText;
}

// " ( a=b AND c=d ) ", empty without joins.
bool BuildJoinPart(const TZwDatabase& database, TNameResolver& names, QString& part)
{
    QStringList joins;
    for (int i = 0; i < database.GetJoinCount(); ++i) {
        TZwDatabaseJoin join;
        database.GetJoin(i, join);
        QString left;
        QString right;
        if (!names.QualifiedColumn(join.GetLeft(), left) || !names.QualifiedColumn(join.GetRight(), right))
            return false;
        joins << left + QLatin1Char('=') + right;
    }
    part = joins.isEmpty() ? QString() : QStringLiteral(" ( ") + joins.join(QStringLiteral(" AND ")) + QStringLiteral(" ) ");
    return true;
}

// " ( a=? OR b>? ) " with the parameters; criteria without a value are left out (a
// query criterion still takes its position in values).
bool BuildCriteriaPart(const TZwDatabase& database, TNameResolver& names, const QStringList& values, QString& part,
                       std::vector<TSqlParameter>& parameters)
{
    QString terms;
    int queryIndex = 0;
    for (int i = 0; i < database.GetSelKritCount(); ++i) {
        TZwDatabaseSelKrit krit;
        database.GetSelKrit(i, krit);
        const QString value = krit.GetKind() == 0 ? krit.GetValue() : values.value(queryIndex++);
        if (value.isEmpty())
            continue;
        QString column;
        if (!names.QualifiedColumn(krit.GetColumn(), column))
            return false;
        if (!terms.isEmpty())
            terms += QLatin1Char(' ') + CanonicalOperator(krit.GetOperator()) + QLatin1Char(' ');
        terms += column + krit.GetComparison() + QLatin1Char('?');
        parameters.push_back({value, ParameterType(database, krit.GetColumn(), value)});
    }
    part = terms.isEmpty() ? QString() : QStringLiteral(" ( ") + terms + QStringLiteral(" ) ");
    return true;
}

// ---------------------------------------------------------------------------------
// Column texts

QString NumberText(long double value)
{
    std::string text;
    Calc_Ld2String(value, text);
    return QString::fromStdString(text);
}

QString IntegerText(TOdbcStatement& statement, int column, bool isUnsigned, bool viaNumberText)
{
    if (isUnsigned) {
        std::uint64_t v = 0;
        if (!statement.GetUInt64(column, v))
            return QString();
        return viaNumberText ? NumberText(static_cast<long double>(v)) : QString::number(v);
    }
    std::int64_t v = 0;
    if (!statement.GetInt64(column, v))
        return QString();
    return viaNumberText ? NumberText(static_cast<long double>(v)) : QString::number(v);
}

QString GuidText(const TOdbcGuid& g)
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.data1),
                             unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                             g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Public functions

TSqlTypeCategory GetSqlTypeCategory(std::int16_t sqlType)
{
    switch (sqlType) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case -5: case -6:
        return TSqlTypeCategory::Number;
    case -7: return TSqlTypeCategory::Bit;
    case -2: case -3: case -4: return TSqlTypeCategory::Binary;
    case -11: return TSqlTypeCategory::Guid;
    case 9: case 91: return TSqlTypeCategory::Date;
    case 10: case 92: return TSqlTypeCategory::Time;
    case 11: case 93: return TSqlTypeCategory::Timestamp;
    default: return TSqlTypeCategory::Text;
    }
}

QString QuoteIdentifier(const QString& name, const QString& quoteChar)
{
    const QString quote = quoteChar.trimmed().left(1);
    if (quote.isEmpty())
        return IsPlainName(name) ? name : QString();
    QString inner = name;
    inner.replace(quote, quote + quote);
    return quote + inner + quote;
}

QString QuoteQualifiedIdentifier(const QStringList& parts, const QString& quoteChar)
{
    QStringList quoted;
    for (const QString& part : parts) {
        const QString q = QuoteIdentifier(part, quoteChar);
        if (q.isEmpty())
            return QString();
        quoted << q;
    }
    return quoted.join(QLatin1Char('.'));
}

int TZwDatabase::ApplyCommandLineCriteria(const QStringList& queryNames, QStringList& values) const
{
    const std::vector<bool> filled = FillFromCommandLine(queryNames, values);
    const int count = int(std::count(filled.begin(), filled.end(), true));
    if (count == 0)
        values.clear();
    return count;
}

bool TZwDatabase::BuildSelectSql(const TSqlCatalog& catalog, TSelectStatement& statement) const
{
    statement = TSelectStatement();
    if (m_aTables.empty() || m_aFields.empty())
        return false;
    if (!CheckCriterionForms(*this, statement.reason))
        return false;

    TNameResolver names(catalog, *this);
    const auto refuse = [&statement, &names] {
        statement.text.clear();
        statement.parameters.clear();
        statement.reason = names.Reason();
        return false;
    };
    QStringList columns;
    for (const TZwDatabaseField& field : m_aFields) {
        QString sql;
        if (!names.Column(field.GetTable(), field.GetField(), sql))
            return refuse();
        columns << sql;
    }
    QStringList tables;
    for (const QString& table : m_aTables) {
        QString sql;
        if (!names.Table(table, sql))
            return refuse();
        tables << sql;
    }

    QStringList values;
    if (!AskQueryValues(*this, QueryNames(*this), values, statement.reason))
        return false;

    QString joinPart;
    QString criteriaPart;
    if (!BuildJoinPart(*this, names, joinPart) ||
        !BuildCriteriaPart(*this, names, values, criteriaPart, statement.parameters))
        return refuse();

    statement.text = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                     tables.join(QStringLiteral(", "));
    if (!joinPart.isEmpty() || !criteriaPart.isEmpty()) {
        statement.text += QStringLiteral(" WHERE ") + joinPart;
        if (!joinPart.isEmpty() && !criteriaPart.isEmpty())
            statement.text += QStringLiteral(" AND ");
        statement.text += criteriaPart;
    }
    return true;
}

void ExecuteSelect(TOdbcStatement& query, const TSelectStatement& statement)
{
    query.Prepare(statement.text);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        query.BindParameter(int(i) + 1, statement.parameters[i].value, statement.parameters[i].sqlType);
    query.Execute();
}

namespace {

constexpr qsizetype kMaxColumnValueBytes = qsizetype(TXMLDocument::kMaxValueBytes);

// A text column as far as a label field can hold it: a value past the label file's
// limit could be neither printed whole nor saved, and reading all of a huge one only
// costs time and memory.
QString BoundedColumnText(TOdbcStatement& statement, int column, const TOdbcColumnInfo& info)
{
    QString text;
    bool cut = false;
    statement.GetText(column, text, kMaxColumnValueBytes, &cut);
    // Every UTF-16 unit takes at most 3 bytes of UTF-8: almost every value of a merge
    // needs no conversion to be measured.
    if (text.size() * 3 > kMaxColumnValueBytes) {
        QByteArray utf8 = text.toUtf8();
        if (utf8.size() > kMaxColumnValueBytes) {
            qsizetype end = kMaxColumnValueBytes;
            while (end > 0 && (std::uint8_t(utf8[end]) & 0xC0) == 0x80)
                --end;  // never into the middle of a character
            utf8.truncate(end);
            text = QString::fromUtf8(utf8);
            cut = true;
        }
    }
    if (cut)
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Database"),
                   QStringLiteral("Wert von %1.%2 nach %3 Bytes abgeschnitten")
                       .arg(info.tableName, info.name)
                       .arg(kMaxColumnValueBytes));
    return text;
}

}  // namespace

QString FormatColumnValue(TOdbcStatement& statement, int column)
{
    const TOdbcColumnInfo& info = statement.DescribeColumn(column);
    switch (info.sqlType) {
    case 7: case 6: case 8: {  // REAL, FLOAT, DOUBLE
        double v = 0;
        return statement.GetDouble(column, v) ? NumberText(static_cast<long double>(v)) : QString();
    }
    case 5: case 4: case -6:  // SMALLINT, INTEGER, TINYINT
        return IntegerText(statement, column, info.isUnsigned, true);
    case -5:  // BIGINT
        return IntegerText(statement, column, info.isUnsigned, false);
    case 9: case 91: {
        TOdbcDate d;
        return statement.GetDate(column, d) ? QString::asprintf("%02d.%02d.%04d", d.day, d.month, d.year) : QString();
    }
    case 10: case 92: {
        TOdbcTime t;
        return statement.GetTime(column, t) ? QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second)
                                            : QString();
    }
    case 11: case 93: {
        TOdbcTimestamp t;
        return statement.GetTimestamp(column, t)
                   ? QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                                       t.second)
                   : QString();
    }
    case -11: {
        TOdbcGuid g;
        return statement.GetGuid(column, g) ? GuidText(g) : QString();
    }
    case -7: {
        bool set = false;
        return statement.GetBit(column, set) ? QString::fromLatin1(set ? "1" : "0") : QString();
    }
    case -2: case -3:  // BINARY, VARBINARY
        return statement.HasValue(column) ? QStringLiteral("[BINARY-VALUE]") : QString();
    case -4:  // LONGVARBINARY: long data, never printed
        return QString();
    default:  // character types, DECIMAL, NUMERIC and the rest: the driver's text
        return BoundedColumnText(statement, column, info);
    }
}
