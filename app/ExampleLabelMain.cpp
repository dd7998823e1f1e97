// trivanta-make-example FOLDER: writes the example label and its picture into FOLDER
// (data/examples/ in the repository); trivanta-make-example --bench FILE,
// --bench-single FILE and --bench-merge FILE DSN TABLE write the benchmark labels.

#include "app/ExampleLabel.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // Texts measure their fonts, which needs the GUI application (offscreen is enough).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    if (arguments.size() == 2)
        ok = MakeExampleLabel(arguments.at(1));
    else if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--bench"))
        ok = MakeBenchmarkLabel(arguments.at(2));
    else if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--bench-single"))
        ok = MakeBenchmarkLabel(arguments.at(2), true);
    else if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--bench-merge"))
        ok = MakeMergeBenchmarkLabel(arguments.at(2), arguments.at(3), arguments.at(4));
    else {
        std::fprintf(stderr,
                     "usage: trivanta-make-example FOLDER | --bench FILE | --bench-single FILE | "
                     "--bench-merge FILE DSN TABLE\n");
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "trivanta-make-example: the label could not be written\n");
    return ok ? 0 : 1;
}
