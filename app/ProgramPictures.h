#pragma once
// The program's own pictures, compiled in: the about box's (145 x 145 pixels) and the
// splash window's (190 x 190), drawn by app/pictures/draw-pictures.sh; the program's
// icon, drawn by tools/draw-program-icon.py.

#include <QIcon>
#include <QPixmap>

QPixmap AboutPicture();
QPixmap SplashPicture();
QIcon ProgramIcon();
// Makes the icon the application's window icon: the title bars of the main window, the
// label windows and every dialog show it.
void InstallProgramIcon();
