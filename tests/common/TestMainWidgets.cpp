// The main of the tests that create widgets.
#include "common/TestMain.h"

#include <QApplication>

int main(int argc, char** argv) { return tvtest::RunTestMain<QApplication>(argc, argv); }
