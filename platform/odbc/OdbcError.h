#pragma once
// The one exception of the ODBC layer. It holds every diagnostic record the driver
// manager and the driver gave for the failed call (SQLSTATE, native code, message),
// in their order. Nothing the caller passed in (a password in particular) is part of
// it unless the driver itself echoed it, and the connection removes that.

#include <QString>

#include <stdexcept>
#include <vector>

struct TOdbcDiagRecord {
    QString sqlState;    // five characters, "HY000" and the like
    int nativeCode = 0;  // the data source's own error number
    QString message;
};

class EOdbcError : public std::runtime_error {
public:
    // operation: what the layer was doing ("SQLConnect", "SQLExecute", ...).
    EOdbcError(const QString& operation, std::vector<TOdbcDiagRecord> records);

    const QString& GetOperation() const { return m_sOperation; }
    const std::vector<TOdbcDiagRecord>& GetRecords() const { return m_aRecords; }
    // The SQLSTATE of the first record; empty without records.
    QString GetSqlState() const;
    // The messages of all records, one a line; the operation when there is none.
    QString GetMessage() const;
    // One line per record: "SQLSTATE native-code message".
    QStringList GetDetailLines() const;

    // Replaces every occurrence of secret in the messages (nothing for an empty one).
    void RemoveSecret(const QString& secret);

private:
    QString m_sOperation;
    std::vector<TOdbcDiagRecord> m_aRecords;
};
