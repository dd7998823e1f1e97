#pragma once
// The automation server on the user's session bus: it registers the automation object
// at /com/zelvorn/Trivanta14, requests the name com.zelvorn.Trivanta14 ("do not
// queue"), lets only callers of the same user in, and keeps the clients' lifetime.
//
// Started with the automation switch (the bus daemon starts "trivanta /Automation"
// for a client), it ends the program's event loop by the lifetime rule
// (TAutomationLifetime, with the idle time of the setting "IdleSeconds"), and when its
// bus connection is lost. Started by the user, it serves as long as the program runs.
//
// The caller check asks the bus daemon for the sender's user (GetConnectionUnixUser)
// once per connection and forgets the answer when the connection leaves the bus; a
// sender the bus cannot tell about is refused. Only the session bus is used; the
// program listens on no socket of its own.

#include "app/automation/AutomationLifetime.h"
#include "app/automation/Trivanta14Adaptor.h"
#include "app/automation/Trivanta14Impl.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class QDBusServiceWatcher;
class TMainForm;

// The idle time of a server with clients that make one call per connection: the
// DWORD "IdleSeconds" under SOFTWARE\Zelvorn\TrivaNTA\Automation, the current user's,
// else the machine's; 1 to 86400, default 60. A value of another type or outside the
// range gives the default and a warning.
int ReadIdleSeconds(QStringList* warnings);
inline constexpr int kDefaultIdleSeconds = 60;

class TAutomationServer : public QObject, public TAutomationCallObserver, public TAutomationCallerCheck {
    Q_OBJECT

public:
    // endByLifetime: the start with the automation switch.
    TAutomationServer(TMainForm& form, bool endByLifetime, QObject* parent = nullptr);
    ~TAutomationServer() override;

    // Registers the object and the name; false with why (no session bus, the name
    // owned by another process), having registered nothing.
    bool Start(QString* why);

    int HolderCount() const { return m_lifetime.HolderCount(); }
    TTrivanta14Impl& Impl() { return m_impl; }

    // --- TAutomationCallObserver.
    void CallBegan(const QString& caller) override;
    void CallEnded(const QString& caller) override;
    int Attach(const QString& caller) override;
    int Detach(const QString& caller) override;
    // --- TAutomationCallerCheck.
    bool IsCallerAllowed(const QString& sender) override;

private slots:
    void OnConnectionLeft(const QString& name);
    void OnBusDisconnected();
    // Ends the event loop when the lifetime rule says so; else waits for the deadline.
    void CheckEnd();

private:
    qint64 Now() const { return m_clock.elapsed(); }
    // Asks for the end check once control is back in the event loop (after the reply).
    void ScheduleEndCheck();
    void Watch(const QString& connection);
    void Stop();

    const bool m_bEndByLifetime;
    QDBusConnection m_bus;
    QElapsedTimer m_clock;
    TAutomationLifetime m_lifetime;
    TTrivanta14Impl m_impl;
    TTrivanta14Adaptor m_adaptor;
    QDBusServiceWatcher* m_pWatcher = nullptr;
    QTimer m_endTimer;
    // Unique connection name -> its user id (answered by the bus daemon).
    QHash<QString, uint> m_callerUids;
    bool m_bRegistered = false;
    bool m_bNameOwned = false;
    bool m_bEnding = false;
};
