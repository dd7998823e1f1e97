// One fill of a new font box in a fresh process, as the main window's first fill runs:
// the font system has not been asked for anything yet. Prints the fill's wall and
// thread CPU time in seconds on one line; BM_FillFontComboBox/cold runs it again and
// again (see TextBarsBench.cpp).

#include "gui/widgets/FontComboBox.h"
#include "model/ZebraFonts.h"

#include <QApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TFontComboBox box(16);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    FillFontComboBox(&box, ScreenFonts());
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (box.count() == 0)
        return 1;
    std::printf("%.6f %.6f %d\n", wall, cpu, int(box.count()));
    return 0;
}
