/*
 * Publishes the automation object on the session bus, checks the user of a caller and ends the
 * event loop once the lifetime rule allows it. Start registers the object and the name and then
 * sets up the watch on connections; Stop takes name and object back. A call's end, a Detach and a
 * departing connection lead through a zero timer to CheckEnd, which quits, rests or sets the timer
 * again. The idle time comes from the registry and matters only when the lifetime rule applies.
 */
#include "app/automation/AutomationServer.h"

#include "app/MainForm.h"
#include "app/automation/Registration.h"
#include "core/TraceThread.h"
#include "platform/Registry.h"
#include "printing/PrintJob.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

const QString kSource = QStringLiteral("Automation");
constexpr int kMaxIdleSeconds = 86400;
// How often a server whose end waits for a modal window looks again.
constexpr qint64 kModalRecheckMs = 1000;

// The valid idle time under one root: 0 when there is no value, -1 when it is unusable.
int ReadIdleSecondsOf(TRootKey root, QStringList* warnings)
{
    TRegistry reg(root);
    if (!reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Automation")))
        return 0;
    const QString name = QStringLiteral("IdleSeconds");
    const TRegDataType type = reg.GetDataType(name);
    if (type == TRegDataType::rdUnknown)
        return 0;
    // Another data type becomes -1 and so fails the range test below, with the same warning as 0
    // or 86401.
    const int seconds = type == TRegDataType::rdInteger ? reg.ReadInteger(name) : -1;
    if (seconds >= 1 && seconds <= kMaxIdleSeconds)
        return seconds;
    if (warnings)
        warnings->append(QStringLiteral("IdleSeconds unter %1 ist kein Wert von 1 bis %2; es gilt %3")
                             .arg(root == TRootKey::HKEY_CURRENT_USER ? QStringLiteral("HKEY_CURRENT_USER")
                                                                      : QStringLiteral("HKEY_LOCAL_MACHINE"))
                             .arg(kMaxIdleSeconds)
                             .arg(kDefaultIdleSeconds));
    return -1;
}

}  // namespace

int ReadIdleSeconds(QStringList* warnings)
{
    for (const TRootKey root : {TRootKey::HKEY_CURRENT_USER, TRootKey::HKEY_LOCAL_MACHINE}) {
        const int seconds = ReadIdleSecondsOf(root, warnings);
        if (seconds > 0)
            return seconds;
        // An unusable value ends the search instead of falling through to the next root: with 0
        // for the user and 300 for the machine the result is 60, not 300.
        if (seconds < 0)
            return kDefaultIdleSeconds;
    }
    return kDefaultIdleSeconds;
}

namespace {

qint64 IdleMilliseconds(bool endByLifetime)
{
    // Without the lifetime rule the idle time is not used, so the registry is not read and no
    // warning about it is traced.
    if (!endByLifetime)
        return 0;
    QStringList warnings;
    const int seconds = ReadIdleSeconds(&warnings);
    for (const QString& warning : std::as_const(warnings))
        WriteTrace(1, QStringLiteral("W"), kSource, warning);
    return qint64(seconds) * 1000;
}

}  // namespace

TAutomationServer::TAutomationServer(TMainForm& form, bool endByLifetime, QObject* parent)
    : QObject(parent),
      m_bEndByLifetime(endByLifetime),
      m_bus(QDBusConnection::sessionBus()),
      m_lifetime(0, IdleMilliseconds(endByLifetime)),
      m_impl(form, this),
      m_adaptor(m_impl, *this)
{
    // The lifetime was built with a start time of 0, which matches this clock: Now() counts from
    // here, so an idle time of 60 seconds puts the first deadline at 60000.
    m_clock.start();
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &TAutomationServer::CheckEnd);
}

TAutomationServer::~TAutomationServer() { Stop(); }

bool TAutomationServer::Start(QString* why)
{
    // Any step below may fail through this: Stop goes by the two flags and takes back just what
    // was registered so far.
    const auto fail = [this, why](const QString& reason) {
        if (why)
            *why = reason;
        Stop();
        return false;
    };
    if (!m_bus.isConnected())
        return fail(QStringLiteral("no session bus (%1)").arg(m_bus.lastError().message()));
    // The object comes before the name, because the bus daemon may deliver a waiting client's call
    // as soon as the name is owned.
    if (!m_bus.registerVirtualObject(QString::fromLatin1(automation::kObjectPath), &m_adaptor,
                                     QDBusConnection::SingleNode))
        return fail(QStringLiteral("the object %1 cannot be registered").arg(QLatin1String(automation::kObjectPath)));
    m_bRegistered = true;
    const QString name = QString::fromLatin1(automation::kBusName);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return fail(QStringLiteral("the name %1 cannot be requested (%2)").arg(name, reply.error().message()));
    // A valid reply only means that the daemon answered; its value tells whether the name was
    // granted.
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return fail(QStringLiteral("the name %1 is owned by another process").arg(name));
    m_bNameOwned = true;

    // The session ends (the login is over): end normally, so that no lock file stays.
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                  QStringLiteral("Disconnected"), this, SLOT(OnBusDisconnected()));
    m_pWatcher = new QDBusServiceWatcher(this);
    m_pWatcher->setConnection(m_bus);
    m_pWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_pWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TAutomationServer::OnConnectionLeft);
    WriteTrace(1, QStringLiteral("I"), kSource,
               QStringLiteral("Automatisierung bereit: %1 %2").arg(name, QLatin1String(automation::kObjectPath)));
    // The first check begins the wait for the start's deadline, so that a server whose client
    // never comes ends too.
    ScheduleEndCheck();
    return true;
}

// The name goes before the object, so that new calls by name no longer arrive when the object
// disappears. Cleared flags keep a second run, from the destructor after a failed Start, from
// releasing anything twice.
void TAutomationServer::Stop()
{
    m_endTimer.stop();
    if (m_bNameOwned)
        m_bus.interface()->unregisterService(QString::fromLatin1(automation::kBusName));
    m_bNameOwned = false;
    if (m_bRegistered)
        m_bus.unregisterObject(QString::fromLatin1(automation::kObjectPath));
    m_bRegistered = false;
    m_bus.disconnect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                     QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                     SLOT(OnBusDisconnected()));
}

// ---------------------------------------------------------------------------------
// Callers

void TAutomationServer::Watch(const QString& connection)
{
    // Both the caller check and Attach come here for the same connection; one already on the list
    // is not added again.
    if (m_pWatcher && !m_pWatcher->watchedServices().contains(connection))
        m_pWatcher->addWatchedService(connection);
}

bool TAutomationServer::IsCallerAllowed(const QString& sender)
{
    const auto known = m_callerUids.constFind(sender);
    // Whether the user is known is kept apart from the id, since 0 is also root's id: a server run
    // by root would otherwise accept a sender the bus knows nothing about. An empty sender is not
    // looked up and ends as refused.
    bool told = known != m_callerUids.cend();
    uint uid = told ? known.value() : 0;
    if (!told && !sender.isEmpty()) {
        // Watched before the bus is asked: a connection that leaves meanwhile is
        // reported after the answer, so its entry never stays.
        Watch(sender);
        const QDBusReply<uint> reply = m_bus.interface()->serviceUid(sender);
        told = reply.isValid();
        if (told) {
            uid = reply.value();
            m_callerUids.insert(sender, uid);
        } else if (m_pWatcher) {
            m_pWatcher->removeWatchedService(sender);
        }
    }
    if (told && uid == geteuid())
        return true;
    WriteTrace(1, QStringLiteral("W"), kSource,
               QStringLiteral("Aufruf von %1 abgewiesen: Benutzer %2")
                   .arg(sender, told ? QString::number(uid) : QStringLiteral("unbekannt")));
    return false;
}

void TAutomationServer::OnConnectionLeft(const QString& name)
{
    // The user id, the counts and the watch go together. A bus does not give a unique name out
    // again, so nothing of them is needed later.
    m_callerUids.remove(name);
    m_lifetime.Left(name);
    if (m_pWatcher)
        m_pWatcher->removeWatchedService(name);
    ScheduleEndCheck();
}

// ---------------------------------------------------------------------------------
// Lifetime

void TAutomationServer::CallBegan(const QString& /*caller*/) { m_lifetime.CallBegan(); }

void TAutomationServer::CallEnded(const QString& caller)
{
    m_lifetime.CallEnded(caller, Now());
    ScheduleEndCheck();
}

int TAutomationServer::Attach(const QString& caller)
{
    Watch(caller);
    // No end check is needed here, as a new holder can only prolong the server's life. A timer
    // still running finds the holder and rests.
    return m_lifetime.Attach(caller);
}

int TAutomationServer::Detach(const QString& caller)
{
    const int left = m_lifetime.Detach(caller);
    ScheduleEndCheck();
    return left;
}

void TAutomationServer::ScheduleEndCheck()
{
    // Starting the timer with 0 replaces a longer wait that is running; CheckEnd then works out
    // the remaining time anew.
    if (m_bEndByLifetime && !m_bEnding)
        m_endTimer.start(0);
}

void TAutomationServer::CheckEnd()
{
    if (!m_bEndByLifetime || m_bEnding)
        return;
    const qint64 now = Now();
    const bool modal = QApplication::activeModalWidget() != nullptr;
    if (m_lifetime.ShouldEnd(now, modal)) {
        m_bEnding = true;
        WriteTrace(1, QStringLiteral("I"), kSource, QStringLiteral("Automatisierung beendet: keine Clients mehr"));
        QCoreApplication::quit();
        return;
    }
    // A holder or a call ends the wait by itself when it goes.
    if (m_lifetime.HolderCount() > 0 || m_lifetime.CallsInProgress() > 0) {
        // CallEnded, Detach and OnConnectionLeft each ask for a new check, so no polling is needed
        // meanwhile.
        m_endTimer.stop();
        return;
    }
    const qint64 deadline = m_lifetime.Deadline();
    // The comparison comes before the subtraction because the deadline may be the smallest 64-bit
    // value, from which nothing can be subtracted. At 10000 with a deadline of 60000 the wait is
    // 50000; with a passed deadline and a modal window it is 1000. A wait of 0 does not occur
    // here, since ShouldEnd would have been true. The timer takes an int, hence the upper limit.
    const qint64 wait = std::max(deadline > now ? deadline - now : 0, modal ? kModalRecheckMs : 0);
    m_endTimer.start(int(std::min<qint64>(wait, INT_MAX)));
}

void TAutomationServer::OnBusDisconnected()
{
    WriteTrace(1, QStringLiteral("W"), kSource, QStringLiteral("Verbindung zum Sitzungsbus verloren"));
    // Name and object ended with the connection, so the flags are cleared and a later Stop does
    // not try to release them.
    m_bNameOwned = false;
    m_bRegistered = false;
    if (m_bEndByLifetime && !m_bEnding) {
        m_bEnding = true;
        // Nobody is left to take a result: a running print is cancelled (as the user's
        // cancel does it), so that the end does not wait for it.
        TPrintJob::CancelAllJobs();
        QCoreApplication::quit();
    }
}
