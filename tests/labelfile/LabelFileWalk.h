#pragma once
// Reads bytes as a label file and walks every element through the node interface and
// the typed accessors; shared by the fuzz target and the hostile-input unit test.

#include <QByteArray>
#include <QString>

struct TLabelFileWalkResult {
    bool loaded = false;      // the bytes were accepted as a label file
    QString error;            // why not
    bool saved = false;       // the loaded document could be saved
    bool roundTripOk = true;  // saving, loading and saving again gave the same bytes
    QString roundTripError;
    int visited = 0;          // nodes and elements walked
};

TLabelFileWalkResult WalkLabelFile(const QByteArray& bytes);
