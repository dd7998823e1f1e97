#include "document/UndoStack.h"

#include <memory>

namespace {

void DeleteSnapshot(TGraphObjPtrVectType*& snapshot)
{
    if (!snapshot)
        return;
    DeleteObjectList(*snapshot);
    delete snapshot;
    snapshot = nullptr;
}

// Makes room in slot 0, dropping what slot 9 held.
template <class Slots>
void ShiftUp(Slots& stack)
{
    DeleteSnapshot(stack.back());
    for (std::size_t i = stack.size() - 1; i > 0; --i)
        stack[i] = stack[i - 1];
    stack[0] = nullptr;
}

// Takes slot 0 out and closes the gap.
template <class Slots>
TGraphObjPtrVectType* TakeNewest(Slots& stack)
{
    TGraphObjPtrVectType* newest = stack[0];
    for (std::size_t i = 0; i + 1 < stack.size(); ++i)
        stack[i] = stack[i + 1];
    stack.back() = nullptr;
    return newest;
}

template <class Slots>
int Occupied(const Slots& stack)
{
    int n = 0;
    for (const TGraphObjPtrVectType* s : stack)
        n += s != nullptr;
    return n;
}

}  // namespace

void DeleteObjectList(TGraphObjPtrVectType& list)
{
    for (TGraphAtom* atom : list)
        delete atom;
    list.clear();
}

TUndoStack::~TUndoStack()
{
    ClearUndo();
    ClearRedo();
}

void TUndoStack::Push(const TGraphObjPtrVectType& current)
{
    auto snapshot = std::make_unique<TGraphObjPtrVectType>();
    snapshot->reserve(current.size());
    try {
        for (TGraphAtom* atom : current)
            atom->Clone(*snapshot, nullptr);
    } catch (...) {
        DeleteObjectList(*snapshot);
        throw;
    }
    ClearRedo();
    ShiftUp(m_undo);
    m_undo[0] = snapshot.release();
}

bool TUndoStack::Undo(TGraphObjPtrVectType& current) { return Exchange(m_undo, m_redo, current); }

bool TUndoStack::Redo(TGraphObjPtrVectType& current) { return Exchange(m_redo, m_undo, current); }

bool TUndoStack::Exchange(TSlots& from, TSlots& to, TGraphObjPtrVectType& current)
{
    if (!from[0])
        return false;
    // The current objects are handed over rather than cloned and deleted, and the step's
    // objects likewise: the same result, and nothing here can fail halfway.
    auto replaced = std::make_unique<TGraphObjPtrVectType>();
    replaced->reserve(current.size());
    std::unique_ptr<TGraphObjPtrVectType> restored(TakeNewest(from));
    ShiftUp(to);
    replaced->swap(current);
    to[0] = replaced.release();
    for (TGraphAtom* atom : *restored)
        if (atom)
            atom->ResetState();
    current.swap(*restored);
    return true;
}

void TUndoStack::ClearUndo()
{
    for (TGraphObjPtrVectType*& snapshot : m_undo)
        DeleteSnapshot(snapshot);
}

void TUndoStack::ClearRedo()
{
    for (TGraphObjPtrVectType*& snapshot : m_redo)
        DeleteSnapshot(snapshot);
}

int TUndoStack::UndoCount() const { return Occupied(m_undo); }

int TUndoStack::RedoCount() const { return Occupied(m_redo); }
