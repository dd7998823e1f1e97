#include "app/ProgramIcon.h"

#include <QApplication>

// The picture lives in a static library: registered on first use. Outside any
// namespace, as the registration's declaration must be.
static void RegisterProgramIcon()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(program);
        return true;
    }();
    (void)registered;
}

QIcon ProgramIcon()
{
    RegisterProgramIcon();
    return QIcon(QStringLiteral(":/program/program.svg"));
}

void InstallProgramIcon() { QApplication::setWindowIcon(ProgramIcon()); }
