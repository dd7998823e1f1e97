/*
 * Converts between a port's one-line parameter text and its four parts. The static functions work
 * on any text, and the member functions apply them to m_parameter.
 */
#include "printing/ports/NetPort.h"

#include "printing/ZwPrinterStatus.h"

namespace {

// Quotes only where the text needs it: Hall "A" becomes "Hall ""A""", while an empty item stays
// empty between its commas.
QString QuotedItem(const QString& item)
{
    bool quote = false;
    for (QChar c : item)
        quote = quote || c.unicode() <= 32 || c.unicode() == 127 || c == QLatin1Char(',') || c == QLatin1Char('"');
    if (!quote)
        return item;
    QString out = item;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

void TNetPort::ParseParameter(const QString& parameter, QString& ipAddress, QString& dnsName, QString& printServer,
                              bool& useIp)
{
    // value() gives an empty string past the end of the list, so a short text leaves the later
    // parts empty and useIp false.
    const QStringList items = SplitCommaText(parameter);
    ipAddress = items.value(0);
    dnsName = items.value(1);
    printServer = items.value(2);
    useIp = items.value(3).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

void TNetPort::BuildParameter(QString& parameter, const QString& ipAddress, const QString& dnsName,
                              const QString& printServer, bool useIp)
{
    // The flag needs no quoting. An empty DNS name and the server text Hall 2 give ,"Hall 2",TRUE
    // after the address and its comma.
    parameter = QuotedItem(ipAddress) + QLatin1Char(',') + QuotedItem(dnsName) + QLatin1Char(',') +
                QuotedItem(printServer) + QLatin1Char(',') + QLatin1String(useIp ? "TRUE" : "FALSE");
}

void TNetPort::GetParameterParts(QString& ipAddress, QString& dnsName, QString& printServer, bool& useIp) const
{
    ParseParameter(m_parameter, ipAddress, dnsName, printServer, useIp);
}

void TNetPort::SetParameterParts(const QString& ipAddress, const QString& dnsName, const QString& printServer,
                                 bool useIp)
{
    BuildParameter(m_parameter, ipAddress, dnsName, printServer, useIp);
}
