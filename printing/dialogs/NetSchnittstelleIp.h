#pragma once
// The IP address dialog of a network port added by hand: IP address or DNS name. OK
// sets the port's parameter from them, with an empty print server.

#include "printing/dialogs/PortDialogFrame.h"

class TNetAddressRows;
class TNetPort;

class TfrmNetSchnittstelleIp : public TPortDialogFrame {
    Q_OBJECT
public:
    // port may not be null; it changes only on OK.
    explicit TfrmNetSchnittstelleIp(TNetPort* port, QWidget* parent = nullptr);

    TNetAddressRows* Address() const { return m_pAddress; }

public slots:
    void cmdOkClick() override;

private:
    TNetPort* m_pNetPort;
    TNetAddressRows* m_pAddress = nullptr;
};

// Shows the dialog for the port; 1 on OK (its parameter changed), 2 otherwise (also
// while the program is quiet).
int ShowNetSchnittstelleIpDialog(TNetPort* port);
