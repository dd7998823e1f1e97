#pragma once
// The object clipboard: label objects cut or copied from any label window, shared by
// all of them and kept after the label they came from is closed. Its objects belong to
// no document: whatever is put here loses its owner and its selection, mouse and drag
// state, so that pasting (state reset, adjusted, cloned into the target document with
// that document as owner) never reaches a document that is gone.
//
// One instance serves the program; the main window will own it.

#include "model/GraphAtom.h"

class TObjectClipboard {
public:
    TObjectClipboard() = default;
    ~TObjectClipboard();
    TObjectClipboard(const TObjectClipboard&) = delete;
    TObjectClipboard& operator=(const TObjectClipboard&) = delete;

    const TGraphObjPtrVectType& GetObjects() const { return m_objects; }
    bool HasObjects() const { return !m_objects.empty(); }
    // Deletes every object.
    void Clear();
    // Takes the object over (cut): detached from its document and appended.
    void Add(TGraphAtom* atom);
    // Appends a detached copy (copy); false when the object cannot be copied.
    bool AddCopyOf(TGraphAtom* atom);

private:
    TGraphObjPtrVectType m_objects;
};

// The program's clipboard and the operations the selection commands use.
TObjectClipboard& ProgramObjectClipboard();
const TGraphObjPtrVectType& GetObjectClipboard();
void ClearObjectClipboard();
void AddToObjectClipboard(TGraphAtom* atom);
bool HasClipboardObjects();
