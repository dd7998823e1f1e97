/*
 * Runs SQL on one statement handle and reads the result row by row. Prepare, BindParameter and
 * Execute go in that order, or ExecuteDirect replaces all three; Fetch must then succeed before a
 * getter can read a column. Bound texts stay in m_aParameters because the driver reads them at
 * execution, not at binding. Column descriptions are cached on first use and dropped by each new
 * execution. The getters share SQLGetData: GetText loops over pieces, while the fixed-size ones go
 * through GetFixed.
 */
#include "platform/odbc/OdbcStatement.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcHandle.h"

#include <algorithm>
#include <vector>

using namespace odbc_detail;

// BindParameter hands the address of a long long to the driver as an SQLLEN pointer, so both must
// have the same size.
static_assert(sizeof(long long) == sizeof(SQLLEN), "SQLLEN is 64 bits");

namespace {

// Characters read by the first SQLGetData call of a text, and the most read by one.
constexpr qsizetype kFirstTextPiece = 4096;
constexpr qsizetype kMaxTextPiece = qsizetype(1) << 20;

// Column size and decimal digits of a number parameter given as text ("-12.50": 4, 2);
// the driver needs them to convert DECIMAL and NUMERIC values without cutting them.
void NumberShape(const QString& text, SQLULEN& size, SQLSMALLINT& digits)
{
    // Signs and other characters are not counted: "0.05" has one digit before the point and two
    // after, giving size 3 and digits 2.
    int before = 0;
    int after = 0;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            point = true;
        else if (c.isDigit())
            ++(point ? after : before);
    }
    // A text without digits still declares a size of 1.
    size = SQLULEN(std::max(1, before + after));
    digits = SQLSMALLINT(after);
}

}  // namespace

TOdbcStatement::TOdbcStatement(TOdbcConnection& connection)
{
    // Handle() is null without a connection, so the state is checked before it is used as a
    // parent.
    if (!connection.IsConnected())
        throw EOdbcError(QStringLiteral("SQLAllocHandle"),
                         {{QStringLiteral("08003"), 0, QStringLiteral("Connection not open")}});
    m_pHandle = std::make_unique<THandle>(SQL_HANDLE_STMT, connection.Handle());
}

TOdbcStatement::~TOdbcStatement() = default;

// SQL_CLOSE keeps the prepared statement and its bindings, so Execute can run again afterwards. It
// is harmless without an open cursor, where SQLCloseCursor would report an error.
void TOdbcStatement::CloseCursor() { SQLFreeStmt(m_pHandle->Get(), SQL_CLOSE); }

void TOdbcStatement::Reset()
{
    CloseCursor();
    // The driver still holds pointers into m_aParameters, so it has to let go of them before the
    // texts are destroyed.
    SQLFreeStmt(m_pHandle->Get(), SQL_RESET_PARAMS);
    m_aParameters.clear();
    m_aColumns.clear();
    m_bColumnsRead = false;
}

void TOdbcStatement::Prepare(const QString& sql)
{
    Reset();
    Check(SQLPrepareW(m_pHandle->Get(), Wide(sql), SQLINTEGER(sql.size())), SQL_HANDLE_STMT, m_pHandle->Get(),
          "SQLPrepare");
}

void TOdbcStatement::BindParameter(int number, const QString& value, std::int16_t sqlType)
{
    // Growing the deque at its end does not move earlier elements, so the addresses given to the
    // driver for other markers stay valid. Binding a marker again adds an element; the old one
    // stays until Reset.
    TParameter& p = m_aParameters.emplace_back();
    p.text = value.toStdU16String();
    // The indicator is in bytes and the size in characters: "abc" gives 6 and 3. An empty text has
    // indicator 0, which is an empty string and not NULL.
    p.indicator = SQLLEN(p.text.size() * sizeof(char16_t));
    SQLULEN size = SQLULEN(std::max<std::size_t>(1, p.text.size()));
    SQLSMALLINT digits = 0;
    if (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL)
        NumberShape(value, size, digits);
    // The driver stores the addresses of the text and the indicator and reads them in Execute, so
    // both must live in the member and not in a local.
    Check(SQLBindParameter(m_pHandle->Get(), SQLUSMALLINT(number), SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType, size,
                           digits, p.text.data(), SQLLEN(p.indicator), reinterpret_cast<SQLLEN*>(&p.indicator)),
          SQL_HANDLE_STMT, m_pHandle->Get(), "SQLBindParameter");
}

void TOdbcStatement::Execute()
{
    // The bound parameters stay, so a statement can be executed repeatedly. A cursor still open is
    // not closed here; call CloseCursor first.
    m_aColumns.clear();
    m_bColumnsRead = false;
    Check(SQLExecute(m_pHandle->Get()), SQL_HANDLE_STMT, m_pHandle->Get(), "SQLExecute");
}

void TOdbcStatement::ExecuteDirect(const QString& sql)
{
    // Drops earlier parameters along with the cursor, so the SQL text must not contain markers.
    Reset();
    Check(SQLExecDirectW(m_pHandle->Get(), Wide(sql), SQLINTEGER(sql.size())), SQL_HANDLE_STMT, m_pHandle->Get(),
          "SQLExecDirect");
}

bool TOdbcStatement::Fetch()
{
    const SQLRETURN rc = SQLFetch(m_pHandle->Get());
    // This has to be tested before Check, which lets SQL_NO_DATA pass; Fetch would otherwise
    // report a row after the last one.
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc, SQL_HANDLE_STMT, m_pHandle->Get(), "SQLFetch");
    return true;
}

int TOdbcStatement::GetColumnCount()
{
    // Stays 0 for a statement that produces no result set, such as an INSERT.
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(m_pHandle->Get(), &count), SQL_HANDLE_STMT, m_pHandle->Get(), "SQLNumResultCols");
    return count;
}

const TOdbcColumnInfo& TOdbcStatement::DescribeColumn(int column)
{
    // The first request describes all columns at once. They are gathered in a local vector, so a
    // throw halfway leaves the cache unread and the next call starts over.
    if (!m_bColumnsRead) {
        const int count = GetColumnCount();
        std::vector<TOdbcColumnInfo> columns(std::size_t(std::max(0, count)));
        for (int c = 1; c <= count; ++c) {
            SQLWCHAR name[256] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            Check(SQLDescribeColW(m_pHandle->Get(), SQLUSMALLINT(c), name, SQLSMALLINT(std::size(name)), &nameLength,
                                  &type, &size, &digits, &nullable),
                  SQL_HANDLE_STMT, m_pHandle->Get(), "SQLDescribeCol");
            SQLLEN isUnsigned = SQL_FALSE;
            Check(SQLColAttributeW(m_pHandle->Get(), SQLUSMALLINT(c), SQL_DESC_UNSIGNED, nullptr, 0, nullptr,
                                   &isUnsigned),
                  SQL_HANDLE_STMT, m_pHandle->Get(), "SQLColAttribute");
            // Only for messages: a driver that cannot tell leaves it empty.
            SQLWCHAR table[256] = {};
            // This length is in bytes, while SQLDescribeColW gives nameLength in characters; that
            // is why just this one is divided.
            SQLSMALLINT tableBytes = 0;
            const SQLRETURN tableRc = SQLColAttributeW(m_pHandle->Get(), SQLUSMALLINT(c), SQL_DESC_TABLE_NAME, table,
                                                       SQLSMALLINT(sizeof(table)), &tableBytes, nullptr);
            TOdbcColumnInfo& info = columns[std::size_t(c - 1)];
            if (SQL_SUCCEEDED(tableRc))
                info.tableName = FromWide(table, std::clamp<qsizetype>(tableBytes / qsizetype(sizeof(SQLWCHAR)), 0,
                                                                       qsizetype(std::size(table)) - 1));
            info.name = FromWide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
            info.sqlType = type;
            info.isUnsigned = isUnsigned == SQL_TRUE;
        }
        m_aColumns = std::move(columns);
        m_bColumnsRead = true;
    }
    // Checked against the cache, so column 0 and, with three columns, column 4 throw 07009. The
    // returned reference lasts until the next Prepare, Execute or ExecuteDirect clears the cache.
    if (column < 1 || std::size_t(column) > m_aColumns.size())
        throw EOdbcError(QStringLiteral("SQLDescribeCol"),
                         {{QStringLiteral("07009"), 0, QStringLiteral("Invalid descriptor index %1").arg(column)}});
    return m_aColumns[std::size_t(column - 1)];
}

bool TOdbcStatement::GetText(int column, QString& value, qsizetype maxChars, bool* cut)
{
    value.clear();
    if (cut)
        *cut = false;
    static_assert(sizeof(SQLWCHAR) == sizeof(unsigned short), "the text buffer holds SQLWCHARs");
    qsizetype piece = kFirstTextPiece;
    for (;;) {
        // With maxChars 5000 the first piece asks for 4096 and the second for the remaining 904.
        // If the value ends there, the driver reports success and cut stays false; if more is
        // left, the next round has want 0 and sets it.
        const qsizetype want = maxChars < 0 ? piece : std::min(piece, maxChars - value.size());
        if (want <= 0) {
            // The piece before was truncated: there is more than the caller takes.
            if (cut)
                *cut = true;
            // The limit may fall between the halves of a surrogate pair; the lone first half is
            // dropped, so the result can be one shorter than maxChars.
            if (!value.isEmpty() && value.back().isHighSurrogate())
                value.chop(1);
            return true;
        }
        // One element more than wanted, for the terminator the driver writes. The buffer grows but
        // does not shrink.
        if (m_textBuffer.size() < std::size_t(want + 1))
            m_textBuffer.resize(std::size_t(want + 1));
        auto* buffer = reinterpret_cast<SQLWCHAR*>(m_textBuffer.data());
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_pHandle->Get(), SQLUSMALLINT(column), SQL_C_WCHAR, buffer,
                                        SQLLEN((want + 1) * qsizetype(sizeof(SQLWCHAR))), &indicator);
        if (rc == SQL_NO_DATA)
            return true;  // everything was read by the calls before
        // A truncated piece comes back as SQL_SUCCESS_WITH_INFO, which Check accepts.
        Check(rc, SQL_HANDLE_STMT, m_pHandle->Get(), "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return false;
        if (rc == SQL_SUCCESS) {
            // The last piece: its length is exact.
            value += FromWide(buffer, std::min<qsizetype>(indicator / qsizetype(sizeof(SQLWCHAR)), want));
            return true;
        }
        // A truncated piece fills the buffer but for the terminating zero.
        value += FromWide(buffer, want);
        // Where the driver told what was left, the next piece takes it at once (a driver
        // that converts the whole value for every piece then does so twice, not a dozen
        // times); otherwise the pieces double.
        const qsizetype left = indicator > 0 ? indicator / qsizetype(sizeof(SQLWCHAR)) - want : 0;
        // For 20000 characters the first indicator is 40000 bytes, so 15904 are left after 4096
        // and the second call takes them all. A driver that cannot tell gives a negative
        // indicator, left becomes 0 and the piece grows to 8192. No piece exceeds 1048576.
        piece = std::min(std::max(piece * 2, left), kMaxTextPiece);
    }
}

bool TOdbcStatement::GetFixed(int column, short cType, void* target, long long size, const char* operation)
{
    // ODBC hands out a fixed-size value once per row, so each column is meant for a single getter
    // call. The caller's cType must match the type behind target, since nothing here compares
    // them.
    SQLLEN indicator = 0;
    Check(SQLGetData(m_pHandle->Get(), SQLUSMALLINT(column), cType, target, SQLLEN(size), &indicator),
          SQL_HANDLE_STMT, m_pHandle->Get(), operation);
    return indicator != SQL_NULL_DATA;
}

bool TOdbcStatement::GetInt64(int column, std::int64_t& value)
{
    SQLBIGINT v = 0;
    const bool set = GetFixed(column, SQL_C_SBIGINT, &v, sizeof(v), "SQLGetData");
    // NULL stores 0, so the return value is needed to tell it from a real 0. The other fixed-size
    // getters follow the same pattern.
    value = set ? std::int64_t(v) : 0;
    return set;
}

bool TOdbcStatement::GetUInt64(int column, std::uint64_t& value)
{
    // Covers unsigned values above 9223372036854775807, which do not fit the signed getter.
    SQLUBIGINT v = 0;
    const bool set = GetFixed(column, SQL_C_UBIGINT, &v, sizeof(v), "SQLGetData");
    value = set ? std::uint64_t(v) : 0;
    return set;
}

bool TOdbcStatement::GetDouble(int column, double& value)
{
    SQLDOUBLE v = 0;
    const bool set = GetFixed(column, SQL_C_DOUBLE, &v, sizeof(v), "SQLGetData");
    value = set ? double(v) : 0.0;
    return set;
}

bool TOdbcStatement::GetBit(int column, bool& value)
{
    // SQL_C_BIT writes a single byte, so a byte receives it and is then turned into a bool.
    unsigned char v = 0;
    const bool set = GetFixed(column, SQL_C_BIT, &v, sizeof(v), "SQLGetData");
    value = set && v != 0;
    return set;
}

bool TOdbcStatement::GetDate(int column, TOdbcDate& value)
{
    SQL_DATE_STRUCT v{};
    const bool set = GetFixed(column, SQL_C_TYPE_DATE, &v, sizeof(v), "SQLGetData");
    value = set ? TOdbcDate{v.year, v.month, v.day} : TOdbcDate{};
    return set;
}

bool TOdbcStatement::GetTime(int column, TOdbcTime& value)
{
    SQL_TIME_STRUCT v{};
    const bool set = GetFixed(column, SQL_C_TYPE_TIME, &v, sizeof(v), "SQLGetData");
    value = set ? TOdbcTime{v.hour, v.minute, v.second} : TOdbcTime{};
    return set;
}

bool TOdbcStatement::GetTimestamp(int column, TOdbcTimestamp& value)
{
    SQL_TIMESTAMP_STRUCT v{};
    const bool set = GetFixed(column, SQL_C_TYPE_TIMESTAMP, &v, sizeof(v), "SQLGetData");
    // The fraction counts billionths of a second: half a second is 500000000.
    value = set ? TOdbcTimestamp{v.year, v.month, v.day, v.hour, v.minute, v.second, std::uint32_t(v.fraction)}
                : TOdbcTimestamp{};
    return set;
}

bool TOdbcStatement::GetGuid(int column, TOdbcGuid& value)
{
    SQLGUID v{};
    const bool set = GetFixed(column, SQL_C_GUID, &v, sizeof(v), "SQLGetData");
    // Cleared first, so a NULL does not leave the GUID of an earlier row in value.
    value = TOdbcGuid{};
    if (set) {
        value.data1 = v.Data1;
        value.data2 = v.Data2;
        value.data3 = v.Data3;
        std::copy(std::begin(v.Data4), std::end(v.Data4), std::begin(value.data4));
    }
    return set;
}

bool TOdbcStatement::HasValue(int column)
{
    // Sixteen bytes are enough to learn about NULL: a longer value is just truncated, which counts
    // as success. The bytes read are thrown away.
    unsigned char probe[16];
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(m_pHandle->Get(), SQLUSMALLINT(column), SQL_C_BINARY, probe, sizeof(probe), &indicator);
    if (rc == SQL_NO_DATA)
        return true;
    Check(rc, SQL_HANDLE_STMT, m_pHandle->Get(), "SQLGetData");
    return indicator != SQL_NULL_DATA;
}
