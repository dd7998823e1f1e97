#pragma once
// Installs the printing dialogs (printing/PrintDialogs.h and the print progress of the
// print jobs) for the program; called once at start, right after the main window is
// made, which the progress window places itself against and disables while it is shown.

class QWidget;

void InstallPrintDialogs(QWidget* mainWindow);
