// The main of the benchmark programs that need Qt: an offscreen application for fonts
// and pictures.

#include "BenchMain.h"

#include <QGuiApplication>

int main(int argc, char** argv) { return RunBenchMain<QGuiApplication>(argc, argv); }
