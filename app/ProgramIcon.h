#pragma once
// The program's icon (drawn by tools/draw-program-icon.py). Set as the application's
// window icon it stands in the title bars of the main window, the label windows and
// every dialog.

#include <QIcon>

QIcon ProgramIcon();
// Makes it the window icon of every window the application shows.
void InstallProgramIcon();
