/*
 * Opens the document's internal lists, object pointers, counters and repaint flags to test code
 * through static methods that hold no state of their own. The lists and the current, pinned,
 * edited and quick input pointers come back as references, so a test can assign to them directly;
 * counters and flags come back as values. A write through such a reference runs no document code,
 * so no undo step or repaint flag follows from it, and the test must keep the state consistent
 * itself.
 */
#pragma once
// Reaches into a label document's lists and state from the tests.

#include "document/Etikette.h"

#include <initializer_list>

class TEtiketteTestAccess {
public:
    static TGraphObjPtrVectType& Main(TEtikette& d) { return d.m_aMainObjectVect; }
    static TGraphObjPtrVectType& Top(TEtikette& d) { return d.m_aTopObjectVect; }
    static TGraphObjPtrVectType& Left(TEtikette& d) { return d.m_aLeftObjectVect; }
    static TGraphObjPtrVectType& Selection(TEtikette& d) { return d.m_aSelObjectVect; }
    static int ChangeCount(const TEtikette& d) { return d.m_iChangeCount; }
    static int SavedChangeCount(const TEtikette& d) { return d.m_iSavedChangeCount; }
    static const TGraphObjPtrVectType* UndoSlot(const TEtikette& d, int i) { return d.m_UndoStack.UndoSlot(i); }
    static const TGraphObjPtrVectType* RedoSlot(const TEtikette& d, int i) { return d.m_UndoStack.RedoSlot(i); }
    static int UndoCount(const TEtikette& d) { return d.m_UndoStack.UndoCount(); }
    static int RedoCount(const TEtikette& d) { return d.m_UndoStack.RedoCount(); }
    static void SetSavedChangeCount(TEtikette& d, int count) { d.m_iSavedChangeCount = count; }
    // A reference to the pointer itself: assigning replaces what the document holds without
    // telling the old or the new object.
    static TGraphAtom*& Current(TEtikette& d) { return d.m_pCurrentObject; }
    static TGraphAtom*& Pinned(TEtikette& d) { return d.m_pPinnedObject; }
    static TGraphAtom*& Edited(TEtikette& d) { return d.m_pEditObject; }
    static void StartDataEdit(TEtikette& d, TGraphAtom* atom) { d.StartDataEdit(atom); }
    static TGraphAtom*& QuickInput(TEtikette& d) { return d.m_pQuickInputObject; }
    static void SetSnapHandle(TEtikette& d, int handle) { d.m_Interaction.m_cSnapHandle = handle; }
    // Draws the feedback of the gesture under way once more: erases or shows it.
    static void ToggleFeedback(TEtikette& d) { d.m_Interaction.ToggleFeedback(); }
    static bool FeedbackShown(const TEtikette& d) { return d.m_Interaction.FeedbackShown(); }
    static bool RepaintTop(const TEtikette& d) { return d.m_bRepaintTop; }
    static bool RepaintLeft(const TEtikette& d) { return d.m_bRepaintLeft; }
    static void SetRenderingForReport(TEtikette& d, bool on) { d.m_bRenderingForReport = on; }
    static bool RepaintMain(const TEtikette& d) { return d.m_bRepaintMain; }
    // Selects the objects as a click would mark them (marker set, list order kept).
    static void Select(TEtikette& d, std::initializer_list<TGraphAtom*> atoms)
    {
        for (TGraphAtom* a : atoms) {
            // The flag on the atom and its entry in the list have to agree, so both are set here.
            // Nothing checks for duplicates: an atom passed twice is listed twice.
            a->SetInSelection(true);
            d.m_aSelObjectVect.push_back(a);
        }
    }
    // Appends a user object the document then owns.
    template <class T>
    static T* Add(TEtikette& d, T* atom)
    {
        d.m_aMainObjectVect.push_back(atom);
        return atom;
    }
};
