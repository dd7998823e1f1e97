/*
 * Runs the tests under a QGuiApplication, which suffices without widgets.
 */
#include "common/TestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv) { return tvtest::RunTestMain<QGuiApplication>(argc, argv); }
