/*
 * Allocates and frees ODBC handles and turns failed return codes into EOdbcError. Check passes
 * successes through and otherwise collects the records with ReadDiagnostics before throwing.
 */
#include "platform/odbc/OdbcHandle.h"

namespace odbc_detail {

THandle::THandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    const SQLRETURN rc = SQLAllocHandle(type, parent, &m_handle);
    if (!Succeeded(rc)) {
        m_handle = SQL_NULL_HANDLE;
        // The parent holds the reason of a failed allocation.
        const SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
        std::vector<TOdbcDiagRecord> records;
        // An environment has no parent to ask, so its error carries no records and GetMessage
        // falls back to the operation.
        if (parent != SQL_NULL_HANDLE)
            records = ReadDiagnostics(parentType, parent);
        throw EOdbcError(QStringLiteral("SQLAllocHandle"), std::move(records));
    }
}

THandle::~THandle()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
}

std::vector<TOdbcDiagRecord> ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::vector<TOdbcDiagRecord> records;
    if (handle == SQL_NULL_HANDLE)
        return records;
    // ODBC numbers records from 1; the call past the last one fails and ends the loop.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // The first call passes no buffer and just learns the length: a message of 40 characters
        // then gets 41 elements, one for the terminator.
        SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, nullptr, 0, &length);
        if (!Succeeded(rc))
            break;
        std::vector<SQLWCHAR> message(std::size_t(length) + 1);
        rc = SQLGetDiagRecW(type, handle, i, state, &native, message.data(), SQLSMALLINT(message.size()), &length);
        if (!Succeeded(rc))
            break;
        const qsizetype shown = std::min<qsizetype>(length, qsizetype(message.size()) - 1);
        records.push_back({FromWide(state, 5), int(native), FromWide(message.data(), shown)});
    }
    return records;
}

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* operation)
{
    // SQL_NO_DATA is no error: an UPDATE that matches no row returns it from SQLExecute.
    if (Succeeded(rc) || rc == SQL_NO_DATA)
        return;
    throw EOdbcError(QString::fromLatin1(operation), ReadDiagnostics(type, handle));
}

}  // namespace odbc_detail
