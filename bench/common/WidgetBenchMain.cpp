// The main of the benchmark programs that build windows and dialogs: an offscreen
// widget application.

#include "BenchMain.h"

#include <QApplication>

int main(int argc, char** argv) { return RunBenchMain<QApplication>(argc, argv); }
