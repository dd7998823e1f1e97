#pragma once
// The process's one ODBC environment (ODBC 3 behaviour), made on first use and kept
// until the process ends, and the list of data sources the driver manager knows.

#include <QString>

#include <vector>

struct TOdbcDataSource {
    QString name;
    QString description;  // usually the driver's name
};

class TOdbcEnvironment {
public:
    // The environment handle (SQLHENV); throws EOdbcError when the driver manager
    // cannot make one.
    static void* Handle();
    // User and system data sources, in the driver manager's order.
    static std::vector<TOdbcDataSource> GetDataSources();
};
