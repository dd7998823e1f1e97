/*
 * Holds the diagnostic records of a failed ODBC call and formats them for display or logging.
 */
#include "platform/odbc/OdbcError.h"

#include <QStringList>

#include <utility>

// what() gives just the operation name; the driver's text comes from GetMessage or GetDetailLines.
EOdbcError::EOdbcError(const QString& operation, std::vector<TOdbcDiagRecord> records)
    : std::runtime_error(operation.toStdString()), m_sOperation(operation), m_aRecords(std::move(records))
{
}

QString EOdbcError::GetSqlState() const { return m_aRecords.empty() ? QString() : m_aRecords.front().sqlState; }

QString EOdbcError::GetMessage() const
{
    if (m_aRecords.empty())
        return m_sOperation;
    QStringList lines;
    for (const TOdbcDiagRecord& r : m_aRecords)
        lines << r.message;
    return lines.join(QLatin1Char('\n'));
}

QStringList EOdbcError::GetDetailLines() const
{
    QStringList lines;
    for (const TOdbcDiagRecord& r : m_aRecords)
        lines << QStringLiteral("%1 %2 %3").arg(r.sqlState).arg(r.nativeCode).arg(r.message);
    return lines;
}

void EOdbcError::RemoveSecret(const QString& secret)
{
    // An empty search text matches at each position, so replacing it would scatter asterisks
    // through the messages.
    if (secret.isEmpty())
        return;
    for (TOdbcDiagRecord& r : m_aRecords)
        r.message.replace(secret, QStringLiteral("***"));
}
