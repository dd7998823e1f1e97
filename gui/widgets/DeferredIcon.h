#pragma once
// An icon read from its picture file only when it is first drawn or measured. Reading
// an SVG parses it; the main window's sixty-odd command pictures would otherwise be
// parsed before the window can show.

#include <QIcon>
#include <QString>

// The icon of the picture file (a resource path such as ":/actions/file-new.svg"),
// read at its first use; drawn exactly as QIcon(fileName) would draw it. A missing
// file gives a null icon, as QIcon(fileName) does.
QIcon DeferredIcon(const QString& fileName);
