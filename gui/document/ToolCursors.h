#pragma once
// The design tools' own mouse cursors over the label image: a cross with the tool's
// sign beside it. Ids are TProgramServices::kFirstToolCursor + tool (1..8); the hot
// spot is the cross's centre.

#include <QCursor>
#include <QPoint>

// The cross's centre in the 32 x 32 picture.
constexpr QPoint kToolCursorHotSpot(8, 8);

// Whether the id names one of the eight tool cursors.
bool IsToolCursorId(int id);
// The cursor of a tool cursor id; the cross for any other id at or above
// kFirstToolCursor.
QCursor ToolCursor(int id);
// Loads the eight pictures once (later calls change nothing).
void PreloadToolCursors();
