#pragma once
// Bytes as an editing session: the first picks one of the test labels (the document
// corpus and the label-file corpus) and the view's settings (print-module mode,
// snapping, zoom, scrolling), every further four bytes one event (press, move,
// release, double click, key, arrow key, leaving, undo, redo, Shift) at a point of the
// label area or a ruler. Shared by the editing fuzz target and the test that runs its
// seeds.

#include <QByteArray>

#include <string>

struct TEditingWalkResult {
    bool pointersValid = true;
    std::string invalidPointer;  // which pointer was left behind
    int events = 0;
};

TEditingWalkResult WalkEditing(const QByteArray& bytes);
