#pragma once
// Loads bytes as a label file into a document and, when they load, exercises what a
// user or a print run does with a loaded label: draw every object at two zooms,
// hit-test it, clone it, and write the printer code of one label. Shared by the
// hostile-input test and the fuzz target.

#include <QByteArray>

struct TDocumentWalkResult {
    bool loaded = false;
    int objects = 0;
};

TDocumentWalkResult WalkDocument(const QByteArray& bytes);
