/*
 * Opens and closes one ODBC connection on a handle allocated below the shared environment. Connect
 * works on a local handle and moves it into the object only after the driver accepts it, so a
 * throw leaves the object disconnected. Statements allocate below the raw pointer from Handle(),
 * which is why they must be gone before Disconnect.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/odbc/OdbcEnvironment.h"
#include "platform/odbc/OdbcHandle.h"

#include <limits>

using namespace odbc_detail;

namespace {

// The length of an argument of SQLConnect; a text longer than the call can take is
// refused rather than cut.
SQLSMALLINT ArgumentLength(const QString& text)
{
    // SQLConnect takes its lengths as SQLSMALLINT: 32767 UTF-16 units pass, 32768 would turn
    // negative in the cast and is thrown as HY090.
    if (text.size() > std::numeric_limits<SQLSMALLINT>::max())
        throw EOdbcError(QStringLiteral("SQLConnect"),
                         {{QStringLiteral("HY090"), 0, QStringLiteral("Name or password too long")}});
    return SQLSMALLINT(text.size());
}

}  // namespace

TOdbcConnection::TOdbcConnection() = default;

TOdbcConnection::~TOdbcConnection() { Disconnect(); }

void TOdbcConnection::Connect(const QString& dsn, const QString& user, const QString& password,
                              int loginTimeoutSeconds)
{
    // The old connection ends before the new attempt, so a failed Connect does not fall back to
    // it.
    Disconnect();
    auto handle = std::make_unique<THandle>(SQL_HANDLE_DBC, TOdbcEnvironment::Handle());
    // A driver that cannot take the time-out connects with its default: not a reason
    // to refuse the connection.
    if (loginTimeoutSeconds > 0)
        SQLSetConnectAttrW(handle->Get(), SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
    const SQLSMALLINT dsnLength = ArgumentLength(dsn);
    const SQLSMALLINT userLength = ArgumentLength(user);
    const SQLSMALLINT passwordLength = ArgumentLength(password);
    const SQLRETURN rc = SQLConnectW(handle->Get(), Wide(dsn), dsnLength, user.isEmpty() ? nullptr : Wide(user),
                                     userLength, password.isEmpty() ? nullptr : Wide(password), passwordLength);
    if (!Succeeded(rc)) {
        // The records live in the handle, which the throw below frees, so they are copied first.
        EOdbcError error(QStringLiteral("SQLConnect"), ReadDiagnostics(SQL_HANDLE_DBC, handle->Get()));
        error.RemoveSecret(password);
        throw error;
    }
    m_pHandle = std::move(handle);
    m_bConnected = true;
}

void TOdbcConnection::Disconnect()
{
    // A connected handle cannot be freed, so SQLDisconnect has to come before the reset.
    if (m_pHandle && m_bConnected)
        SQLDisconnect(m_pHandle->Get());
    m_bConnected = false;
    m_pHandle.reset();
}

QString TOdbcConnection::GetIdentifierQuoteChar() const
{
    if (!m_bConnected)
        return QStringLiteral(" ");
    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    Check(SQLGetInfoW(m_pHandle->Get(), SQL_IDENTIFIER_QUOTE_CHAR, quote, SQLSMALLINT(sizeof(quote)), &length),
          SQL_HANDLE_DBC, m_pHandle->Get(), "SQLGetInfo");
    // The length is in bytes.
    const qsizetype chars = std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 7);
    // Two bytes make one character. The cap of 7 leaves out the terminator of the 8-element
    // buffer.
    const QString text = FromWide(quote, chars);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

void* TOdbcConnection::Handle() const { return m_bConnected ? m_pHandle->Get() : nullptr; }
