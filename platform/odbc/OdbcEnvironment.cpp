/*
 * Creates the process-wide environment handle and walks the driver manager's data-source list with
 * it. Connections use the same handle as their parent.
 */
#include "platform/odbc/OdbcEnvironment.h"

#include "platform/odbc/OdbcHandle.h"

#include <memory>

using namespace odbc_detail;

namespace {

std::unique_ptr<THandle> MakeEnvironment()
{
    auto env = std::make_unique<THandle>(SQL_HANDLE_ENV, SQLHANDLE(nullptr));
    // The version has to be set before a connection is allocated below the environment; the driver
    // manager refuses the allocation otherwise. If Check throws, env frees the handle.
    Check(SQLSetEnvAttr(env->Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, env->Get(), "SQLSetEnvAttr");
    return env;
}

}  // namespace

void* TOdbcEnvironment::Handle()
{
    // Made once, thread-safely; a failed attempt is tried again on the next call.
    static const std::unique_ptr<THandle> env = MakeEnvironment();
    return env->Get();
}

std::vector<TOdbcDataSource> TOdbcEnvironment::GetDataSources()
{
    std::vector<TOdbcDataSource> sources;
    SQLHENV env = Handle();
    // SQL_FETCH_FIRST restarts the list, so each call returns it from the beginning.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLWCHAR description[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSourcesW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                             description, SQLSMALLINT(std::size(description)), &descriptionLength);
        if (rc == SQL_NO_DATA)
            break;
        Check(rc, SQL_HANDLE_ENV, env, "SQLDataSources");
        // The reported length is that of the full text even when it was cut: a description of 600
        // characters gives 511.
        sources.push_back({FromWide(name, std::min<qsizetype>(nameLength, SQL_MAX_DSN_LENGTH)),
                           FromWide(description, std::min<qsizetype>(descriptionLength, 511))});
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}
