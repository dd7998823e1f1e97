#pragma once
// The address rows both network port dialogs show: the radio buttons rbIP and rbDNS,
// the IP address edit and the DNS name edit. With rbIP checked the IP address edit is
// enabled and the DNS name edit disabled, with rbDNS the reverse; the rule runs
// whenever either button becomes checked, also while the rows are filled.

#include <QObject>
#include <QString>

class QLineEdit;
class QRadioButton;
class QWidget;
class TFieldRows;
class TIpAddressEdit;
class TNetPort;

class TNetAddressRows : public QObject {
    Q_OBJECT
public:
    // Builds the controls as children of parent (named for form's captions) and adds
    // them to rows.
    TNetAddressRows(QWidget* parent, const char* form, TFieldRows& rows);

    QRadioButton* rbIP = nullptr;
    QRadioButton* rbDNS = nullptr;
    TIpAddressEdit* edtIPAdresse = nullptr;
    QLineEdit* edtDnsName = nullptr;

    void Fill(const QString& ipAddress, const QString& dnsName, bool useIp);
    // Sets the port's parameter from the rows and the print server.
    void Store(TNetPort& port, const QString& printServer) const;
    void UpdateEnabling();
};
