#pragma once
// One network port (NET001, NET002, ...): a name that printers refer to, a description
// and the parameter text that says how to reach the printer:
//   IP address, DNS name, print server (a display text), use-IP flag ("TRUE"/"FALSE")
// joined by commas. An item holding a blank, a control character, a comma or a double
// quote is written in double quotes with inner quotes doubled. When read, items also
// end at blanks or control characters outside quotes, missing trailing items are
// empty, and the flag is true only for "TRUE" in any case.

#include <QString>

class TNetPort {
public:
    TNetPort() = default;
    TNetPort(const QString& name, const QString& description, const QString& parameter)
        : m_name(name), m_description(description), m_parameter(parameter)
    {
    }
    virtual ~TNetPort() = default;

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& description) { m_description = description; }
    const QString& GetParameter() const { return m_parameter; }
    void SetParameter(const QString& parameter) { m_parameter = parameter; }

    static void ParseParameter(const QString& parameter, QString& ipAddress, QString& dnsName, QString& printServer,
                               bool& useIp);
    static void BuildParameter(QString& parameter, const QString& ipAddress, const QString& dnsName,
                               const QString& printServer, bool useIp);

    void GetParameterParts(QString& ipAddress, QString& dnsName, QString& printServer, bool& useIp) const;
    void SetParameterParts(const QString& ipAddress, const QString& dnsName, const QString& printServer, bool useIp);

private:
    QString m_name;
    QString m_description;
    QString m_parameter;
};
