/*
 * Keeps a list of objects that belong to no document. Add takes over the very object it is given,
 * while AddCopyOf clones first and leaves the original alone; the free functions share one list
 * for the whole program.
 */
#include "document/ObjectClipboard.h"

#include "document/UndoStack.h"


namespace {

void Detach(TGraphAtom* atom)
{
    // The list can outlive the document, so no pointer to it may stay.
    atom->SetEtikette(nullptr);
    atom->ResetState();
}

}  // namespace

TObjectClipboard::~TObjectClipboard() { Clear(); }

void TObjectClipboard::Clear() { DeleteObjectList(m_objects); }

void TObjectClipboard::Add(TGraphAtom* atom)
{
    if (!atom)
        return;
    Detach(atom);
    m_objects.push_back(atom);
}

bool TObjectClipboard::AddCopyOf(TGraphAtom* atom)
{
    TGraphObjPtrVectType made;
    TGraphAtom* copy = atom ? atom->Clone(made, nullptr) : nullptr;
    if (!copy)
        return false;
    Add(copy);
    return true;
}

TObjectClipboard& ProgramObjectClipboard()
{
    static TObjectClipboard clipboard;
    return clipboard;
}

const TGraphObjPtrVectType& GetObjectClipboard() { return ProgramObjectClipboard().GetObjects(); }

void ClearObjectClipboard() { ProgramObjectClipboard().Clear(); }

void AddToObjectClipboard(TGraphAtom* atom) { ProgramObjectClipboard().Add(atom); }

bool HasClipboardObjects() { return ProgramObjectClipboard().HasObjects(); }
