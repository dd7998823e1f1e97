/*
 * Keeps earlier document states as cloned object lists and trades them with the live state. Undo
 * and redo share Exchange and differ only in which array gives and which receives. The slots are
 * raw owning pointers, so the helpers that shift them must leave each snapshot in exactly one
 * place.
 */
#include "document/UndoStack.h"

#include <memory>

namespace {

using TSnapshot = TUndoStack::TSnapshot;

void DeleteSnapshot(TSnapshot*& snapshot)
{
    if (!snapshot)
        return;
    // The list holds plain pointers, so deleting the snapshot alone would leak its objects.
    DeleteObjectList(snapshot->objects);
    delete snapshot;
    snapshot = nullptr;
}

// Makes room in slot 0, dropping what slot 9 held.
template <class Slots>
void ShiftUp(Slots& stack)
{
    DeleteSnapshot(stack.back());
    // Runs from the top down, since going upwards would copy slot 0 into every slot. Slot 0 is
    // then cleared, or two slots would own the same snapshot.
    for (std::size_t i = stack.size() - 1; i > 0; --i)
        stack[i] = stack[i - 1];
    stack[0] = nullptr;
}

// Takes slot 0 out and closes the gap.
template <class Slots>
TSnapshot* TakeNewest(Slots& stack)
{
    TSnapshot* newest = stack[0];
    for (std::size_t i = 0; i + 1 < stack.size(); ++i)
        stack[i] = stack[i + 1];
    stack.back() = nullptr;
    return newest;
}

template <class Slots>
int Occupied(const Slots& stack)
{
    int n = 0;
    for (const TSnapshot* s : stack)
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

void TUndoStack::Push(const TGraphObjPtrVectType& current, const TZwDatabase& database)
{
    auto snapshot = std::make_unique<TSnapshot>();
    snapshot->objects.reserve(current.size());
    try {
        // The clones are complete before either stack changes, so a throw here costs no undo or
        // redo step.
        for (TGraphAtom* atom : current)
            atom->Clone(snapshot->objects, nullptr);
        snapshot->database = database;
    } catch (...) {
        DeleteObjectList(snapshot->objects);
        throw;
    }
    ClearRedo();
    ShiftUp(m_undo);
    m_undo[0] = snapshot.release();
}

bool TUndoStack::Undo(TGraphObjPtrVectType& current, TZwDatabase& database)
{
    return Exchange(m_undo, m_redo, current, database);
}

bool TUndoStack::Redo(TGraphObjPtrVectType& current, TZwDatabase& database)
{
    return Exchange(m_redo, m_undo, current, database);
}

bool TUndoStack::Exchange(TSlots& from, TSlots& to, TGraphObjPtrVectType& current, TZwDatabase& database)
{
    if (!from[0])
        return false;
    // The current state is handed over rather than cloned and deleted, and the step's
    // likewise: the same result, and nothing here can fail halfway.
    auto replaced = std::make_unique<TSnapshot>();
    replaced->objects.reserve(current.size());
    std::unique_ptr<TSnapshot> restored(TakeNewest(from));
    // The giving stack held at least one of at most ten snapshots, so the last slot of the
    // receiving one is empty and ShiftUp deletes nothing.
    ShiftUp(to);
    replaced->objects.swap(current);
    std::swap(replaced->database, database);
    to[0] = replaced.release();
    for (TGraphAtom* atom : restored->objects)
        if (atom)
            atom->ResetState();
    // The swap above left current empty, so restored ends up with an empty list and its
    // destruction takes no live object with it.
    current.swap(restored->objects);
    std::swap(database, restored->database);
    return true;
}

const TGraphObjPtrVectType* TUndoStack::UndoSlot(int slot) const
{
    // The slot must lie in 0 to 9, as operator[] of std::array does not check it.
    const TSnapshot* snapshot = m_undo[std::size_t(slot)];
    return snapshot ? &snapshot->objects : nullptr;
}

const TGraphObjPtrVectType* TUndoStack::RedoSlot(int slot) const
{
    const TSnapshot* snapshot = m_redo[std::size_t(slot)];
    return snapshot ? &snapshot->objects : nullptr;
}

void TUndoStack::ClearUndo()
{
    for (TSnapshot*& snapshot : m_undo)
        DeleteSnapshot(snapshot);
}

void TUndoStack::ClearRedo()
{
    for (TSnapshot*& snapshot : m_redo)
        DeleteSnapshot(snapshot);
}

int TUndoStack::UndoCount() const { return Occupied(m_undo); }

int TUndoStack::RedoCount() const { return Occupied(m_redo); }
