/*
 * Runs a dbus-daemon as a child process for tests that need a bus of their own. Start writes the
 * configuration, launches the daemon without display variables and reads the address it prints;
 * clients can connect only once that address is known. Stop ends the process and is also what the
 * destructor calls, so a Start that failed halfway leaves no daemon behind.
 */
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace tvtest {

namespace {

QString ServiceFolder()
{
    // Read from the environment at each call, so XDG_DATA_HOME must be set before Start; without
    // it the path would begin at the file system root.
    return QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/dbus-1/services");
}

QByteArray Configuration(const QString& socketFolder, bool everyUser)
{
    QByteArray config =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=" + socketFolder.toUtf8() + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <servicedir>" + ServiceFolder().toUtf8() + "</servicedir>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n";
    if (everyUser)
        config += "    <allow user=\"*\"/>\n";
    config += "  </policy>\n</busconfig>\n";
    return config;
}

}  // namespace

bool TPrivateBus::Start(const QString& socketFolder, bool everyUser)
{
    if (!QDir().mkpath(socketFolder) || !QDir().mkpath(ServiceFolder()))
        return false;
    const QString configFile = socketFolder + QStringLiteral("/bus.conf");
    QFile config(configFile);
    const QByteArray text = Configuration(socketFolder, everyUser);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(text) != text.size())
        return false;
    // Closing flushes QFile's buffer, so the daemon finds the whole text when it opens the file.
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A server the bus starts has no display, as after a login without one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--config-file=") + configFile});
    if (!m_daemon.waitForStarted(10000))
        return false;
    QByteArray line;
    // The address may arrive in pieces, so output is gathered up to the line end. The 10 seconds
    // apply to each wait; a daemon that exits or stays silent ends the loop, and an empty line
    // then makes Start return false.
    while (!line.contains('\n') && m_daemon.waitForReadyRead(10000))
        line += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(line.trimmed());
    return !m_address.isEmpty();
}

void TPrivateBus::Stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // Asks first and forces the end only after 5 seconds.
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

}  // namespace tvtest
