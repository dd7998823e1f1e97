#pragma once
// The undo and redo snapshots of a label document: ten slots each, slot 0 the newest,
// occupied slots contiguous from 0. A snapshot is a list of clones of every object of
// the label area (page, next-label outline, sync mark, user objects), owned by the
// stack. The two stacks together never hold more than ten snapshots: a new snapshot
// empties redo and drops the oldest undo step beyond ten; undo and redo move one step
// between the stacks and never drop one.

#include "model/GraphAtom.h"

#include <array>

// Deletes every object of a list (null entries skipped) and empties it.
void DeleteObjectList(TGraphObjPtrVectType& list);

class TUndoStack {
public:
    static constexpr int kSlots = 10;

    TUndoStack() = default;
    ~TUndoStack();
    TUndoStack(const TUndoStack&) = delete;
    TUndoStack& operator=(const TUndoStack&) = delete;

    bool CanUndo() const { return m_undo[0] != nullptr; }
    bool CanRedo() const { return m_redo[0] != nullptr; }

    // Records clones of the current list as the newest undo step, empties redo and drops
    // the oldest step beyond ten. A clone that throws leaves both stacks as they were.
    void Push(const TGraphObjPtrVectType& current);
    // Exchanges the current list with the newest undo (redo) step: the current objects
    // become the newest redo (undo) step, the step's objects, their mouse and selection
    // state reset, become the current list. False, with nothing changed, without a step.
    bool Undo(TGraphObjPtrVectType& current);
    bool Redo(TGraphObjPtrVectType& current);

    void ClearUndo();
    void ClearRedo();

    // A slot's snapshot, null when empty (for inspection).
    const TGraphObjPtrVectType* UndoSlot(int slot) const { return m_undo[std::size_t(slot)]; }
    const TGraphObjPtrVectType* RedoSlot(int slot) const { return m_redo[std::size_t(slot)]; }
    int UndoCount() const;
    int RedoCount() const;

private:
    using TSlots = std::array<TGraphObjPtrVectType*, kSlots>;

    // Moves the newest step of from onto to, exchanging it with the current list.
    static bool Exchange(TSlots& from, TSlots& to, TGraphObjPtrVectType& current);

    TSlots m_undo{};
    TSlots m_redo{};
};
