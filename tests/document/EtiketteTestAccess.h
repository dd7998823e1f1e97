#pragma once
// Reaches into a label document's lists and state from the tests.

#include "document/Etikette.h"

class TEtiketteTestAccess {
public:
    static TGraphObjPtrVectType& Main(TEtikette& d) { return d.m_aMainObjectVect; }
    static TGraphObjPtrVectType& Top(TEtikette& d) { return d.m_aTopObjectVect; }
    static TGraphObjPtrVectType& Left(TEtikette& d) { return d.m_aLeftObjectVect; }
    static TGraphObjPtrVectType& Selection(TEtikette& d) { return d.m_aSelObjectVect; }
    static int ChangeCount(const TEtikette& d) { return d.m_iChangeCount; }
    static int SavedChangeCount(const TEtikette& d) { return d.m_iSavedChangeCount; }
    static TGraphObjPtrVectType* UndoSlot(const TEtikette& d, int i) { return d.m_aUndoStack[std::size_t(i)]; }
    static TGraphObjPtrVectType* RedoSlot(const TEtikette& d, int i) { return d.m_aRedoStack[std::size_t(i)]; }
    static void SetRedoSlot(TEtikette& d, int i, TGraphObjPtrVectType* list) { d.m_aRedoStack[std::size_t(i)] = list; }
    static void SetRenderingForReport(TEtikette& d, bool on) { d.m_bRenderingForReport = on; }
    static bool RepaintMain(const TEtikette& d) { return d.m_bRepaintMain; }
    // Appends a user object the document then owns.
    template <class T>
    static T* Add(TEtikette& d, T* atom)
    {
        d.m_aMainObjectVect.push_back(atom);
        return atom;
    }
};
