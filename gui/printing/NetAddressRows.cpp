/*
 * Builds the choice between IP address and DNS name as four wide rows and carries its values
 * between plain strings and a network port. Store passes on both texts along with the choice, so
 * the text in the disabled edit reaches the port too. Which edit is enabled follows the checked
 * radio button, through the toggled signal and once more at the end of Fill.
 */
#include "gui/printing/NetAddressRows.h"

#include "gui/printing/IpAddressEdit.h"
#include "gui/widgets/FormRows.h"
#include "printing/ports/NetPort.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

QRadioButton* NewRadioButton(QWidget* parent, const char* form, const char* name)
{
    auto* button = new QRadioButton(FormText(form, name), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TNetAddressRows::TNetAddressRows(QWidget* parent, const char* form, TFieldRows& rows) : QObject(parent)
{
    setObjectName(QStringLiteral("NetAddressRows"));
    rbIP = NewRadioButton(parent, form, "rbIP");
    rbDNS = NewRadioButton(parent, form, "rbDNS");
    edtIPAdresse = new TIpAddressEdit(parent);
    edtIPAdresse->setObjectName(QStringLiteral("edtIPAdresse"));
    edtDnsName = new QLineEdit(parent);
    edtDnsName->setObjectName(QStringLiteral("edtDnsName"));
    rows.AddWide(rbIP);
    rows.AddWide(edtIPAdresse);
    rows.AddWide(rbDNS);
    rows.AddWide(edtDnsName);
    // Both buttons, as a check of either is what the rule follows.
    for (QRadioButton* button : {rbIP, rbDNS})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // A switch toggles one button off and the other on; reacting only to the one turned on
            // runs the rule once per switch.
            if (checked)
                UpdateEnabling();
        });
}

void TNetAddressRows::Fill(const QString& ipAddress, const QString& dnsName, bool useIp)
{
    edtIPAdresse->SetAddress(ipAddress);
    edtDnsName->setText(dnsName);
    (useIp ? rbIP : rbDNS)->setChecked(true);
    // No toggled signal comes when the chosen button was already checked, so the enabling is set
    // here in any case.
    UpdateEnabling();
}

void TNetAddressRows::Store(TNetPort& port, const QString& printServer) const
{
    port.SetParameterParts(edtIPAdresse->Address(), edtDnsName->text(), printServer, rbIP->isChecked());
}

void TNetAddressRows::UpdateEnabling()
{
    const bool useIp = rbIP->isChecked();
    edtIPAdresse->setEnabled(useIp);
    edtDnsName->setEnabled(!useIp);
}
