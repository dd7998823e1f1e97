#include "app/ProgramPictures.h"

#include <QApplication>

// The resources live in a static library: registered on first use. Outside any
// namespace, as the registration's declaration must be.
static void RegisterProgramPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

QPixmap AboutPicture()
{
    RegisterProgramPictures();
    return QPixmap(QStringLiteral(":/trivanta/app/about.png"));
}

QPixmap SplashPicture()
{
    RegisterProgramPictures();
    return QPixmap(QStringLiteral(":/trivanta/app/splash.png"));
}

QIcon ProgramIcon()
{
    RegisterProgramPictures();
    return QIcon(QStringLiteral(":/trivanta/app/program.svg"));
}

void InstallProgramIcon() { QApplication::setWindowIcon(ProgramIcon()); }
