#pragma once
// One connection to an ODBC data source. It connects only by data-source name, user
// and password as three separate arguments (SQLConnect); it never builds or takes a
// connection string, so a name such as "x;DRIVER=/some/lib.so" is just a name the
// driver manager does not know. The password is not kept, and a driver message that
// repeats it has it replaced.

#include <QString>

#include <memory>

namespace odbc_detail {
class THandle;
}

class TOdbcConnection {
public:
    TOdbcConnection();
    ~TOdbcConnection();  // disconnects
    TOdbcConnection(const TOdbcConnection&) = delete;
    TOdbcConnection& operator=(const TOdbcConnection&) = delete;

    // Throws EOdbcError. An empty user or password is passed as none, so the data
    // source's own settings apply. A login time-out above 0 bounds the connect to about
    // that many seconds (a connect cannot be interrupted otherwise); 0 keeps the
    // driver's default.
    void Connect(const QString& dsn, const QString& user, const QString& password, int loginTimeoutSeconds = 0);
    // Nothing when not connected; never throws.
    void Disconnect();
    bool IsConnected() const { return m_bConnected; }

    // The driver's identifier quote character; " " when it has none.
    QString GetIdentifierQuoteChar() const;

    // The connection handle (SQLHDBC) for the layer's statements; null when not connected.
    void* Handle() const;

private:
    std::unique_ptr<odbc_detail::THandle> m_pHandle;
    bool m_bConnected = false;
};
