#pragma once
// Inside the ODBC layer: an owned ODBC handle, freed when it goes, and the checks that
// turn a failed call into EOdbcError. Not for use outside platform/odbc.

#include "platform/odbc/OdbcError.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the wide ODBC calls take UTF-16 text");

namespace odbc_detail {

class THandle {
public:
    THandle() = default;
    // Allocates a handle of the type below parent (SQL_NULL_HANDLE for an environment).
    THandle(SQLSMALLINT type, SQLHANDLE parent);
    ~THandle();
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    SQLHANDLE Get() const { return m_handle; }
    SQLSMALLINT Type() const { return m_type; }

private:
    SQLSMALLINT m_type = 0;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// The diagnostic records of a handle (most recent call).
std::vector<TOdbcDiagRecord> ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle);
// Throws EOdbcError with the handle's records unless rc is a success.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* operation);
inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// QString <-> the wide text of the ODBC calls. The pointer lives as long as the string.
inline SQLWCHAR* Wide(const QString& text)
{
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())));
}
inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace odbc_detail
