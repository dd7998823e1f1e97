#pragma once
// The program's own pictures, compiled in: the about box's (145 x 145 pixels) and the
// splash window's (190 x 190). Drawn by app/pictures/draw-pictures.sh.

#include <QPixmap>

QPixmap AboutPicture();
QPixmap SplashPicture();
