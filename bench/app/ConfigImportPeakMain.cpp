// One configuration import of the file named on the command line, in a fresh process
// with settings of its own: prints how far the import raised the process's resident
// memory (its high-water mark less what the process held before), the printers and
// network ports it kept and those it left out. BM_ConfigurationImportPeak runs it (see
// TextBarsBench.cpp); a process of its own keeps the figure free of what the benchmark
// program made before.

#include "BenchLabel.h"
#include "bench/common/ResidentMemory.h"

#include "app/ConfigFiles.h"
#include "core/ZwEinstellungen.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPorts.h"

#include <QCoreApplication>
#include <QFile>

#include <clocale>
#include <cstdio>

using tvbench::ResetPeak;
using tvbench::StatusBytes;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2)
        return 2;
    bench::TBenchServices services;
    TZwEinstellungen* settings = services.UseSettings();
    SetServices(&services);
    TZwPrinters printers;
    TNetPorts ports;
    const QString path = QString::fromLocal8Bit(argv[1]);

    ResetPeak();
    const long long before = StatusBytes("VmRSS:");
    TConfigLeftOut leftOut;
    const TConfigImport result = ImportConfiguration(path, *settings, printers, ports, &leftOut);
    const long long peak = StatusBytes("VmHWM:");
    SetServices(nullptr);
    if (result != TConfigImport::Imported || before < 0 || peak < 0)
        return 1;
    std::printf("%lld %d %d %d %d\n", peak - before, printers.GetCount(), ports.GetCount(), leftOut.printers,
                leftOut.ports);
    return 0;
}
