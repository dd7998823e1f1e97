// The "New" menu of the printer properties dialog's Connections page: network ports
// from print servers found by the search broadcast or from a typed address.

#include "gui/printing/DruckerEigenschaften.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "gui/printing/NetSchnittstelleIp.h"
#include "gui/widgets/FormRows.h"
#include "platform/MessageBox.h"
#include "printing/ports/NameLookup.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PrintServerSearch.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

namespace {

constexpr char kForm[] = "FRMDRUCKEREIGENSCHAFTEN";

// Goes through the program's services when they exist and otherwise opens a plain message box, so
// the outcome of a search is reported either way.
void ShowMessage(const QString& text, TMsgIcon icon)
{
    if (TProgramServices* services = Services())
        services->ShowMessage(text, int(icon), mbOK);
    else
        ShowMessageBox(text, QString(), icon, mbOK);
}

}  // namespace

// A negative count leaves the text as it is. Otherwise each "%d" in the translation is replaced,
// so a count of 3 puts "3" in its place.
void TfrmDruckerEigenschaften::ShowSearchMessage(const char* key, int count, bool warning)
{
    QString text = GetTranslatedText(key);
    if (count >= 0)
        text = QString(text).replace(QLatin1String("%d"), QString::number(count));
    ShowMessage(text, warning ? TMsgIcon::Warning : TMsgIcon::Information);
}

void TfrmDruckerEigenschaften::MenuAutomatischClick()
{
    // m_pSearch is set exactly while a search runs. A second click must not start another, because
    // EndPrintServerSearch handles a single search object.
    if (m_pSearch)
        return;
    m_pSearch = new TPrintServerSearch(this);
    // Connected before Start, so that even a search ending at once reaches EndPrintServerSearch,
    // which restores the cursor and enables the pages again.
    connect(m_pSearch, &TPrintServerSearch::Finished, this, &TfrmDruckerEigenschaften::EndPrintServerSearch);
    m_pSearchCursor = std::make_unique<TBusyCursor>();
    pgDrucker->setEnabled(false);
    m_pSearch->Start();
}

void TfrmDruckerEigenschaften::EndPrintServerSearch()
{
    const QStringList found = m_pSearch->GetFoundAddresses();
    // This slot runs inside the search object's own signal, so the object may not be deleted
    // directly; the found addresses were copied out first.
    m_pSearch->deleteLater();
    m_pSearch = nullptr;
    m_pSearchCursor.reset();
    pgDrucker->setEnabled(true);

    TNetPorts* ports = NetPorts();
    QStringList fresh;
    // Addresses that already have a port are passed over, so repeating the search adds no
    // duplicates.
    for (const QString& address : found)
        if (!ports || !ports->FindByAddress(address))
            fresh << address;
    if (fresh.isEmpty() || !ports) {
        ShowSearchMessage("IDC_NONETPORTFOUND", -1, false);
        return;
    }
    QStringList names, titles, headings;
    const bool allRead = ReadPrintServerInfo(fresh, names, titles, headings);
    // The three lists are read with the index of fresh, so ReadPrintServerInfo must leave an entry
    // for each address, also for one that did not answer.
    for (int i = 0; i < fresh.size(); ++i) {
        QString name;
        if (!ports->NewPortName(name))
            continue;  // every name is taken: this address gets no port
        auto* port = new TNetPort(name, titles[i], QString());
        // A server without a DNS name is reached by its IP address: the last argument is then
        // true.
        port->SetParameterParts(fresh[i], names[i], headings[i], names[i].isEmpty());
        ports->Add(port);
    }
    ports->SaveToRegistry();
    FillPortGrid();
    if (allRead)
        ShowSearchMessage(fresh.size() == 1 ? "IDC_NETPORTADDEDOK1" : "IDC_NETPORTADDEDOKN", int(fresh.size()), false);
    else
        ShowSearchMessage("IDC_NETPORTADDEDERR", -1, true);
    if (sgAnschluss->currentRow() >= 0)
        SelectPortRow(sgAnschluss->currentRow());
}

void TfrmDruckerEigenschaften::MenuManuellClick()
{
    TNetPorts* ports = NetPorts();
    QString name;
    // The name is fetched before the dialog opens, so nobody fills it in for a port that could not
    // be named.
    if (!ports || !ports->NewPortName(name))
        return;
    // Held by the unique_ptr so that Cancel frees the port; release() gives it up when it is added
    // to the list.
    auto port = std::make_unique<TNetPort>(name, QString(), QString());
    port->SetParameterParts(QStringLiteral("0.0.0.0"), QString(), QString(), true);
    if (ShowNetSchnittstelleIpDialog(port.get()) != mrOk)
        return;
    QString address, dnsName, printServer;
    bool useIp = true;
    port->GetParameterParts(address, dnsName, printServer, useIp);
    address = address.trimmed();
    // With a DNS name the query below needs its current IPv4 address. If the lookup fails, the
    // address from the dialog stays in use.
    if (!useIp) {
        const QHostAddress resolved = ResolveLastIPv4(dnsName);
        if (!resolved.isNull())
            address = resolved.toString();
    }
    QStringList names, titles, headings;
    const bool read = ReadPrintServerInfo({address}, names, titles, headings);
    // value(0) gives an empty string for an empty list. The port is added even when the server
    // could not be read; the message then is the warning.
    port->SetDescription(titles.value(0));
    port->SetParameterParts(address, dnsName, headings.value(0), useIp);
    ports->Add(port.release());
    ports->SaveToRegistry();
    FillPortGrid();
    if (read)
        ShowSearchMessage("IDC_NETPORTADDEDOK1", 1, false);
    else
        ShowSearchMessage("IDC_NETPORTADDEDERR", -1, true);
    if (sgAnschluss->currentRow() >= 0)
        SelectPortRow(sgAnschluss->currentRow());
}

bool TfrmDruckerEigenschaften::ReadPrintServerInfo(const QStringList& addresses, QStringList& dnsNames,
                                                   QStringList& titles, QStringList& headings)
{
    TBusyCursor busy;
    pgDrucker->setEnabled(false);
    // The leading :: picks the free function; without it the method would call itself without end.
    const bool ok = ::ReadPrintServerInfo(addresses, dnsNames, titles, headings);
    pgDrucker->setEnabled(true);
    return ok;
}
