// trivanta-example-config ZPLFILE LABELFOLDER: writes the example printer configuration
// (ExampleSetup.h) into the registry of XDG_CONFIG_HOME, for trial runs with a
// configuration home of their own.

#include "app/ExampleSetup.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: trivanta-example-config ZPLFILE LABELFOLDER\n");
        return 2;
    }
    const QString zplFile = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (!WriteExampleConfiguration(zplFile, arguments.at(2))) {
        std::fprintf(stderr, "trivanta-example-config: the configuration could not be written\n");
        return 1;
    }
    return 0;
}
