#pragma once
// Label files and folders of the program-shell tests.

#include <QByteArray>
#include <QString>

class QProcess;

namespace tvtest {

// Saves a label with one text object T1 "ABC" in printer font 0 at the resolution given (the page's
// "defaultdpi") and with the standard printer given under path; false when it could
// not be saved. Needs registered services.
bool WriteBoxLabel(const QString& path, int dpi = 203, const QString& printer = QString());

// Makes a printer "Sim" on the simulator's TCP address (a printer with status
// read-back, 203 dpi) the only and default printer of the test's registry; false when
// the list could not be saved.
bool ConfigureSimPrinter(const QString& address);

// How a run of the program as a child process ended: its exit code (-1 when it
// crashed or did not end) and what it wrote to standard error.
struct TProgramRun {
    int exitCode = -1;
    QByteArray stdErr;
};
// Waits (at most a minute) for a started program to end; one that does not is killed
// and the test fails.
TProgramRun FinishProgramRun(QProcess& process);

}  // namespace tvtest
