/*
 * Writes, refreshes and removes the user's D-Bus service file, through which the bus daemon can
 * start this program, and writes the interface description next to it. The path of the running
 * program is read, quoted for the Exec line and set into the file's text; registering writes that
 * text, while refreshing first compares it with the file in place. Functions that can fail return
 * false or an empty value and put the reason into why, which may be null. The command line
 * switches run the same steps and turn the outcome into an exit code.
 */
#include "app/automation/Registration.h"

#include "platform/FileUtil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The resource lies in a static library: it is brought in by name.
static void InitAutomationResource() { Q_INIT_RESOURCE(automation); }

namespace automation {

namespace {

constexpr unsigned kServiceFileMode = 0644;
// A service file of ours is small; anything larger is not ours.
constexpr qint64 kMaxServiceFileBytes = 64 * 1024;

QString ServiceFileName() { return QString::fromLatin1(kBusName) + QStringLiteral(".service"); }

bool IsControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

bool WriteFile(const QString& path, const QByteArray& bytes, QString* why)
{
    // The folders below the user's data folder need not exist yet, so the whole path is made
    // first.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (why)
            *why = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path());
        return false;
    }
    QString error;
    if (tvfile::SaveFileSafely(path, bytes, kServiceFileMode, &error) != tvfile::TSaveStatus::Saved) {
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(path, error);
        return false;
    }
    return true;
}

// Compares whole lines without their outer white space: a line ending in a carriage return still
// matches, while a longer name that merely begins with ours does not.
bool NamesOurBus(const QByteArray& serviceFile)
{
    const QByteArray wanted = QByteArray("Name=") + kBusName;
    const QList<QByteArray> lines = serviceFile.split('\n');
    return std::any_of(lines.begin(), lines.end(),
                       [&wanted](const QByteArray& line) { return line.trimmed() == wanted; });
}

void AskBusToReload()
{
    // Without an application object there is no bus connection to ask with; the bus
    // daemon notices the new file by itself as well.
    if (!QCoreApplication::instance())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QDBusMessage reload =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    // The call waits up to five seconds and its outcome is ignored, because the files are already
    // written and the registration does not depend on the answer.
    bus.call(reload, QDBus::Block, 5000);
}

}  // namespace

bool IsSwitch(const QString& argument, const QString& name)
{
    // The length test also makes the access to the first character valid. For REGSERVER, with 9
    // characters, only arguments of 10 pass: "/regserver" matches, "--REGSERVER" with 11 does not.
    if (argument.size() != name.size() + 1)
        return false;
    const QChar lead = argument.at(0);
    if (lead != QLatin1Char('/') && lead != QLatin1Char('-'))
        return false;
    return QStringView(argument).mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

bool HasSwitch(const QStringList& arguments, const QString& name)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [&name](const QString& argument) { return IsSwitch(argument, name); });
}

bool HasRegistrationSwitch(const QStringList& arguments)
{
    return HasSwitch(arguments, QStringLiteral("REGSERVER")) || HasSwitch(arguments, QStringLiteral("UNREGSERVER"));
}

// Escapes in two layers that the daemon undoes in reverse: first for the shell-like splitting,
// then for the service file itself. A dollar sign in the path becomes \$ and then \\$; a backslash
// becomes two and then four. Swapping the steps would give a line that is read back as another
// path.
QString ServiceExecLine(const QByteArray& programPath, QString* why)
{
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // keep it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString path = decoder(programPath);
    if (decoder.hasError() || programPath.isEmpty()) {
        if (why)
            *why = QStringLiteral("the program path is not valid UTF-8");
        return QString();
    }
    QString quoted = QStringLiteral("\"");
    // Whole code points are walked, not UTF-16 units, so a character made of a surrogate pair is
    // copied in one piece.
    for (const char32_t c : path.toUcs4()) {
        // A line feed, for example, would end the Exec line in the middle of the path.
        if (IsControlCharacter(c)) {
            if (why)
                *why = QStringLiteral("the program path holds a control character");
            return QString();
        }
        // The bus daemon splits the line as a shell would inside double quotes.
        if (c == U'\\' || c == U'"' || c == U'$' || c == U'`')
            quoted += QLatin1Char('\\');
        quoted += QString::fromUcs4(&c, 1);
    }
    quoted += QLatin1Char('"');
    // The service file's own escape character is the backslash.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted + QLatin1Char(' ') + QString::fromLatin1(kAutomationArgument);
}

// The same Exec line gives the same bytes each time. RefreshRegistration relies on this, as it
// compares the complete content; anything variable in here would make it write the file again and
// again.
QByteArray ServiceFileText(const QString& execLine)
{
    QByteArray text;
    text += QByteArray("# ") + kDescription + "\n";
    text += QByteArray("# ProgID ") + kProgId + "\n";
    text += QByteArray("# CLSID ") + kClsid + "\n";
    text += QByteArray("# Version ") + kTypeLibraryVersion + "\n";
    text += QByteArray("# LIBID ") + kLibid + "\n";
    text += "[D-BUS Service]\n";
    text += QByteArray("Name=") + kBusName + "\n";
    text += "Exec=" + execLine.toUtf8() + "\n";
    return text;
}

QString UserDataFolder()
{
    const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    // An unset variable reads as empty and fails this test just as a relative path does; both lead
    // to the default below the home folder.
    if (data.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(data);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

QString UserServiceFile() { return UserDataFolder() + QStringLiteral("/dbus-1/services/") + ServiceFileName(); }

QString UserInterfaceFile()
{
    return UserDataFolder() + QStringLiteral("/dbus-1/interfaces/") + QString::fromLatin1(kBusName) +
           QStringLiteral(".xml");
}

QStringList SystemServiceFolders()
{
    QString dirs = QFile::decodeName(qgetenv("XDG_DATA_DIRS"));
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    // Empty and relative entries are dropped: "/usr/share::share" yields only
    // /usr/share/dbus-1/services.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (dir.startsWith(QLatin1Char('/')))
            folders << QDir::cleanPath(dir) + QStringLiteral("/dbus-1/services");
    return folders;
}

QByteArray InterfaceXml()
{
    // The resource must be brought in before the file is opened. Qt's macro for this cannot be
    // used inside a namespace, so the function that wraps it stands outside.
    InitAutomationResource();
    QFile file(QStringLiteral(":/trivanta/automation/com.zelvorn.Trivanta14.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray RunningProgramPath(QString* why)
{
    QByteArray path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), std::size_t(path.size()));
    // readlink adds no terminator and cuts a long path silently. A result that fills the buffer
    // may therefore be incomplete and is refused, which leaves 4095 bytes as the longest path.
    if (length <= 0 || length >= path.size()) {
        if (why)
            *why = QStringLiteral("the program path cannot be read");
        return QByteArray();
    }
    path.truncate(length);
    // Linux appends this text to the link once the program file is gone, for instance when an
    // update replaced it. Registering that path would name a program that cannot be started.
    if (path.endsWith(" (deleted)")) {
        if (why)
            *why = QStringLiteral("the program file was deleted since the start");
        return QByteArray();
    }
    return path;
}

namespace {

// The service file for the running program; empty with why when it cannot be made.
QByteArray WantedServiceFile(QString* why)
{
    const QByteArray program = RunningProgramPath(why);
    if (program.isEmpty())
        return QByteArray();
    const QString exec = ServiceExecLine(program, why);
    return exec.isEmpty() ? QByteArray() : ServiceFileText(exec);
}

}  // namespace

bool Register(QString* why)
{
    const QByteArray service = WantedServiceFile(why);
    if (service.isEmpty())
        return false;
    // Both contents are ready before the first write, so a missing description leaves the disk
    // unchanged.
    const QByteArray xml = InterfaceXml();
    if (xml.isEmpty()) {
        if (why)
            *why = QStringLiteral("the interface description is missing from the program");
        return false;
    }
    return WriteFile(UserServiceFile(), service, why) && WriteFile(UserInterfaceFile(), xml, why);
}

bool Unregister(QString* why)
{
    const QString path = UserServiceFile();
    const QFileInfo info(path);
    // exists() follows a link, so a link whose target is gone shows up only through isSymLink().
    // Having nothing to remove counts as success, which allows the call to be repeated.
    if (!info.exists() && !info.isSymLink())
        return true;
    QByteArray content;
    // Only a service file for our name is removed, never another one of that name.
    if (!tvfile::ReadRegularFile(path, content, kMaxServiceFileBytes) || !NamesOurBus(content))
        return true;
    if (!QFile::remove(path)) {
        if (why)
            *why = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    return true;
}

int RunRegistrationSwitches(const QStringList& arguments)
{
    // Switches take effect in the order given, and the first failure ends the run with 1.
    // Arguments that are neither switch are passed over.
    for (const QString& argument : arguments) {
        QString why;
        if (IsSwitch(argument, QStringLiteral("REGSERVER"))) {
            if (!Register(&why)) {
                std::fprintf(stderr, "registration failed: %s\n", qPrintable(why));
                return 1;
            }
            AskBusToReload();
        } else if (IsSwitch(argument, QStringLiteral("UNREGSERVER"))) {
            if (!Unregister(&why)) {
                std::fprintf(stderr, "unregistration failed: %s\n", qPrintable(why));
                return 1;
            }
        }
    }
    return 0;
}

// A null userFile means that the user has no service file, while an empty one exists and differs
// from the wanted text, so it is written anew. The user's own file decides before a package's file
// is considered.
TRefresh DecideRefresh(const QByteArray* userFile, bool elsewhere, const QByteArray& wanted)
{
    if (userFile)
        return *userFile == wanted ? TRefresh::Nothing : TRefresh::Write;
    // A package's file is never shadowed by a new per-user one.
    return elsewhere ? TRefresh::Nothing : TRefresh::Write;
}

bool RefreshRegistration(QString* why)
{
    const QString userFile = UserServiceFile();
    QByteArray current;
    // A link without a target counts as a user file as well, so a package's file does not settle
    // the matter in that case.
    const bool userExists = QFileInfo::exists(userFile) || QFileInfo(userFile).isSymLink();
    if (userExists)
        tvfile::ReadRegularFile(userFile, current, kMaxServiceFileBytes);
    bool elsewhere = false;
    for (const QString& folder : SystemServiceFolders())
        elsewhere = elsewhere || QFileInfo::exists(folder + QLatin1Char('/') + ServiceFileName());
    // Decided on the name first: an unusable program path is no error while a package
    // file serves the name.
    if (!userExists && elsewhere)
        return true;
    const QByteArray wanted = WantedServiceFile(why);
    if (wanted.isEmpty())
        return false;
    // After the program moved, say from /opt/a to /opt/b, the Exec line differs and the file is
    // written; an unchanged path leaves it untouched.
    if (DecideRefresh(userExists ? &current : nullptr, elsewhere, wanted) == TRefresh::Nothing)
        return true;
    return WriteFile(userFile, wanted, why);
}

}  // namespace automation
