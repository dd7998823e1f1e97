// One merge print of the rows named on the command line, in a fresh process: prints its
// seconds and how far it raised the process's resident memory (its high-water mark less
// what the process held before). "no-temp" as the second argument gives the run a
// temporary folder that takes nothing, so that the print history beyond its bound stays
// in memory. A merge of 100 rows first meets the one-time costs (fonts, tables); its
// memory goes back to the system before the measured merge. BM_MergePrint and
// BM_MergeWithoutTemporaryFolder run it (PrintRunBench.cpp): in their own process an
// earlier merge's freed memory would be reused unseen.

#include "MergeRun.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool ok = false;
    const int rows = argc >= 2 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || rows <= 0)
        return 2;
    QTemporaryDir dir;
    if (argc >= 3 && QByteArray(argv[2]) == "no-temp")
        qputenv("TMPDIR", QFile::encodeName(dir.path() + QStringLiteral("/missing")));
    try {
        bench::MergePrint(100);
        const bench::TMergeResult result = bench::MergePrint(rows);
        std::printf("%.6f %lld\n", result.seconds, result.peakGrowth);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
