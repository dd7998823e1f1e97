#pragma once
// One isolated home, the program services and a printer simulator on a free loopback
// address (and on a pseudo-terminal when asked) for a whole benchmark run. The
// simulator keeps no raw bytes, so long runs stay small.

#include "SimPrinter.h"

#include "common/TestServices.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

struct TBenchSim {
    explicit TBenchSim(bool withPty);

    QTemporaryDir home;
    std::unique_ptr<tvtest::TTestServices> services;
    // When the simulator was made: its event times count from here.
    std::chrono::steady_clock::time_point simStart;
    std::unique_ptr<printersim::TSimPrinter> sim;
    QString address;
    QString pty;
};
