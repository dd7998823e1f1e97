#pragma once
// One statement on a connection: prepare with "?" markers, bind every marker to a wide
// text with an SQL type, execute, fetch row by row (row-set size 1), and read the
// current row's columns through typed getters. Every getter returns false for NULL.
// Texts are read in pieces that double in size (or take what the driver says is left)
// up to a bound, until the driver has given all of it or the caller's most characters
// are read, whatever size the column declares: a driver that converts the whole value
// again for each piece then costs a few passes over it, not one per few thousand
// characters.

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TOdbcConnection;

namespace odbc_detail {
class THandle;
}

struct TOdbcColumnInfo {
    QString name;
    QString tableName;         // empty when the driver does not tell
    std::int16_t sqlType = 0;  // ODBC SQL data type code
    bool isUnsigned = false;   // a numeric column the driver reports unsigned
};

struct TOdbcDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TOdbcTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct TOdbcTimestamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t fraction = 0;  // nanoseconds
};

struct TOdbcGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
};

class TOdbcStatement {
public:
    // Throws EOdbcError; the connection must be connected and outlive the statement.
    explicit TOdbcStatement(TOdbcConnection& connection);
    ~TOdbcStatement();
    TOdbcStatement(const TOdbcStatement&) = delete;
    TOdbcStatement& operator=(const TOdbcStatement&) = delete;

    // Closes a cursor still open and forgets the parameters bound before.
    void Prepare(const QString& sql);
    // Binds marker number (from 1) to the text, which the driver converts to sqlType.
    // The statement keeps its own copy until the next Prepare.
    void BindParameter(int number, const QString& value, std::int16_t sqlType);
    void Execute();
    // Prepare and execute in one, without parameters.
    void ExecuteDirect(const QString& sql);
    // Moves to the next row; false after the last one.
    bool Fetch();
    // Closes the cursor of the last execution; nothing when none is open.
    void CloseCursor();

    int GetColumnCount();
    // Column number from 1; throws EOdbcError for a column outside the result.
    const TOdbcColumnInfo& DescribeColumn(int column);

    // maxChars: the most UTF-16 characters read (negative: all); the rest of a longer
    // value is left unread and cut, when given, is set. A character pair is never split.
    bool GetText(int column, QString& value, qsizetype maxChars = -1, bool* cut = nullptr);
    bool GetInt64(int column, std::int64_t& value);
    bool GetUInt64(int column, std::uint64_t& value);
    bool GetDouble(int column, double& value);
    bool GetBit(int column, bool& value);
    bool GetDate(int column, TOdbcDate& value);
    bool GetTime(int column, TOdbcTime& value);
    bool GetTimestamp(int column, TOdbcTimestamp& value);
    bool GetGuid(int column, TOdbcGuid& value);
    // Whether the column is not NULL; reads a little of it, so it is the one read of
    // that column in the row.
    bool HasValue(int column);

private:
    struct TParameter {
        std::u16string text;
        long long indicator = 0;  // SQLLEN
    };

    // Closes the cursor and forgets parameters and column descriptions.
    void Reset();
    // SQLGetData of a fixed-size value; false for NULL.
    bool GetFixed(int column, short cType, void* target, long long size, const char* operation);

    std::unique_ptr<odbc_detail::THandle> m_pHandle;
    std::deque<TParameter> m_aParameters;  // stable addresses for the driver
    std::vector<TOdbcColumnInfo> m_aColumns;
    bool m_bColumnsRead = false;
    // The pieces of texts read are taken into this one buffer: a fresh one for every
    // value would be cleared again for every column of every row.
    std::vector<unsigned short> m_textBuffer;
};
