#pragma once
// A session bus of a test's (or a benchmark's) own: dbus-daemon with a generated
// configuration (type session, a socket in a folder of the caller, EXTERNAL
// authentication, $XDG_DATA_HOME/dbus-1/services as its only service folder), run with
// the caller's home and XDG folders and without any display, so that a program it
// starts runs headless as a bus-started server would. Stopped by its process id.

#include <QProcess>
#include <QString>

namespace tvtest {

class TPrivateBus {
public:
    TPrivateBus() = default;
    ~TPrivateBus() { Stop(); }
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    // socketFolder: where the socket goes (made when missing). everyUser: any local
    // user may connect (the folder must then be open to them too). False when the
    // daemon did not start.
    bool Start(const QString& socketFolder, bool everyUser = false);
    void Stop();
    bool IsRunning() const { return m_daemon.state() == QProcess::Running; }
    // The address clients connect to ("unix:path=...").
    QString Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

}  // namespace tvtest
