#pragma once
// Registration of the automation server with the session bus: a service file that
// lets the bus daemon start "trivanta /Automation" when a client calls the bus name,
// and the interface description beside it.
//
//   $XDG_DATA_HOME/dbus-1/services/com.zelvorn.Trivanta14.service
//   $XDG_DATA_HOME/dbus-1/interfaces/com.zelvorn.Trivanta14.xml
//
// "-RegServer" writes both, "-UnregServer" removes the service file (the interface
// description stays). Both are handled before the application object exists and end
// the process. An interactive start refreshes the service file (RefreshRegistration).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace automation {

inline constexpr const char* kBusName = "com.zelvorn.Trivanta14";
inline constexpr const char* kObjectPath = "/com/zelvorn/Trivanta14";
inline constexpr const char* kMainInterface = "com.zelvorn.Trivanta14.ITrivanta14";
inline constexpr const char* kEventsInterface = "com.zelvorn.Trivanta14.ITrivanta14Events";
inline constexpr const char* kLifetimeInterface = "com.zelvorn.Trivanta14.Lifetime";
inline constexpr const char* kProgId = "Trivanta.Trivanta14";
inline constexpr const char* kClsid = "{1B07CAEB-BE04-4A8E-A520-2B33038728E0}";
inline constexpr const char* kLibid = "{68E677EB-ABF7-4197-AB4D-6BA5DEE2F6D6}";
inline constexpr const char* kDescription = "Trivanta Version 1.4";
inline constexpr const char* kTypeLibraryVersion = "1.0";
// The argument the bus daemon starts the server with.
inline constexpr const char* kAutomationArgument = "/Automation";

// Whether an argument is the switch: after exactly one leading "/" or "-", equal to the
// name ignoring case ("-RegServer", "/REGSERVER"; not "--regserver", not a path).
bool IsSwitch(const QString& argument, const QString& name);
bool HasSwitch(const QStringList& arguments, const QString& name);
// "REGSERVER" or "UNREGSERVER" among the arguments.
bool HasRegistrationSwitch(const QStringList& arguments);

// The Exec value for a program path: the path in double quotes, a backslash before
// each backslash, double quote, dollar and backtick inside, then every backslash of
// the whole value doubled (the service file's own escape), and " /Automation".
// Empty, with why set, for a path the file cannot carry: one that is not valid UTF-8
// or holds a control character.
QString ServiceExecLine(const QByteArray& programPath, QString* why = nullptr);
// The whole service file for that Exec value (LF line ends).
QByteArray ServiceFileText(const QString& execLine);

// The folders: $XDG_DATA_HOME (when absolute) or ~/.local/share, and the service file
// and interface file below it.
QString UserDataFolder();
QString UserServiceFile();
QString UserInterfaceFile();
// Every other service folder the bus daemon reads ($XDG_DATA_DIRS/dbus-1/services).
QStringList SystemServiceFolders();

// The interface description as compiled into the program.
QByteArray InterfaceXml();

// The running program's path (/proc/self/exe); empty with why set when it cannot be
// used (a program file deleted since the start).
QByteArray RunningProgramPath(QString* why);

// Writes the service file (for the running program) and the interface description.
bool Register(QString* why);
// Removes the per-user service file when it names the bus name.
bool Unregister(QString* why);
// Carries out "-RegServer" / "-UnregServer": 0 on success; 1 with a line on standard
// error otherwise. After registering it asks a reachable session bus to reload its
// configuration (a failure is ignored).
int RunRegistrationSwitches(const QStringList& arguments);

// What an interactive start does with the per-user service file.
enum class TRefresh { Nothing, Write };
// userFile: the per-user file's content, or null when it does not exist; elsewhere:
// a service file for the name exists in another service folder.
TRefresh DecideRefresh(const QByteArray* userFile, bool elsewhere, const QByteArray& wanted);
// Rewrites the per-user service file when it differs, writes it when no service file
// for the name exists anywhere; false with why when that failed.
bool RefreshRegistration(QString* why);

}  // namespace automation
