#pragma once
// The undo and redo snapshots of a label document: ten slots each, slot 0 the newest,
// occupied slots contiguous from 0. A snapshot is a list of clones of every object of
// the label area (page, next-label outline, sync mark, user objects), owned by the
// stack, and a copy of the label's database definition: an undo that took back the
// change count of an accepted set-up dialog but kept its definition would leave a
// changed label that counts as saved. The two stacks together never hold more than
// ten snapshots: a new snapshot empties redo and drops the oldest undo step beyond
// ten; undo and redo move one step between the stacks and never drop one.

#include "data/ZwDatabase.h"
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

    // Records clones of the current list and a copy of the definition as the newest
    // undo step, empties redo and drops the oldest step beyond ten. A clone that throws
    // leaves both stacks as they were.
    void Push(const TGraphObjPtrVectType& current, const TZwDatabase& database);
    // Exchanges the current list and definition with the newest undo (redo) step: the
    // current ones become the newest redo (undo) step, the step's objects, their mouse
    // and selection state reset, and its definition become the current ones. False,
    // with nothing changed, without a step.
    bool Undo(TGraphObjPtrVectType& current, TZwDatabase& database);
    bool Redo(TGraphObjPtrVectType& current, TZwDatabase& database);

    void ClearUndo();
    void ClearRedo();

    // A slot's objects, null when empty (for inspection).
    const TGraphObjPtrVectType* UndoSlot(int slot) const;
    const TGraphObjPtrVectType* RedoSlot(int slot) const;
    int UndoCount() const;
    int RedoCount() const;

    struct TSnapshot {
        TGraphObjPtrVectType objects;
        TZwDatabase database;
    };

private:
    using TSlots = std::array<TSnapshot*, kSlots>;

    // Moves the newest step of from onto to, exchanging it with the current state.
    static bool Exchange(TSlots& from, TSlots& to, TGraphObjPtrVectType& current, TZwDatabase& database);

    TSlots m_undo{};
    TSlots m_redo{};
};
