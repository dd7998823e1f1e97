#pragma once
// The label document: one label in memory with everything a label window draws and
// edits. It owns the label's objects in three lists (top ruler, left ruler, label
// area), keeps the selection, the design-view state, the undo and redo snapshots, the
// change counter, and the label's start values, print history and database definition.
//
// The label area's list always begins with three fixed elements: the current label
// page at 0, the outline of the next label at 1 and the sync mark at 2; user objects
// follow from C_FirstUserElement on, in stacking order (later = in front).

#include "data/Druckgeschichte.h"
#include "data/Startwert.h"
#include "data/ZwDatabase.h"
#include "model/GraphAtom.h"
#include "model/LabelContext.h"
#include "model/PaintInterface.h"
#include "platform/Types.h"

#include <QString>

#include <array>
#include <cstdint>

class TGraphLabel;
class TGraphSync;
class TMDIChild;

// Index of the first user object in the label area's list.
constexpr int C_FirstUserElement = 3;

// Result code of a load that failed.
constexpr std::uint8_t C_LoadErrorResult = 6;

class TEtikette : public TLabelContext {
public:
    static constexpr int kUndoSlots = 10;

    TEtikette();
    ~TEtikette() override;
    TEtikette(const TEtikette&) = delete;
    TEtikette& operator=(const TEtikette&) = delete;

    // Resets to a new empty label with fresh fixed elements; the window link stays.
    void Init();

    // Replace the content from a label file or from XML text. A file that does not load
    // leaves a new empty label, reports the load error and gives false (result 6).
    bool LoadFromFile(const QString& fileName, std::uint8_t& result);
    bool LoadFromXmlText(const QString& text);
    bool LoadDocument(const QString& fileName, const QString& xmlText, std::uint8_t& result);

    // The fixed elements; assertions guard the list's invariants.
    TGraphLabel* GetGraphLabel() const override;
    TGraphSync* GetGraphSync() const;

    // Forwarders to the label page at index 0.
    double GetLabelLeft() const override;
    double GetLabelWidth() const override;
    double GetLabelHeight() const override;
    double GetLabelSpace() const override;
    double GetXOffset() const override;
    double GetLabelTop() const override;
    int GetMultiLabels() const override;
    std::uint8_t GetLabelUnit() const override;
    bool GetShowTextBorder() const override;
    // Inverts the text-frame flag and returns the new value.
    bool ToggleShowTextBorder();
    void SetLabelLeft(double mm) override;
    void SetLabelWidth(double mm) override;
    void SetLabelHeight(double mm) override;
    void SetLabelSpace(double mm) override;

    // User objects counted from 0 (list position less C_FirstUserElement).
    int GetObjectCount() const;
    // Null for a negative index or one not below the count.
    TGraphAtom* GetObject(int index) const;
    // List position less C_FirstUserElement (the fixed elements give -3, -2, -1);
    // -1 also for an object that is not in the list.
    int IndexOfObject(const TGraphAtom* object) const;
    // Position in the label area's list, searched from the end; -1 when absent.
    int IndexInMainList(const TGraphAtom* object) const;

    // First object (fixed elements included) other than skip whose name equals name,
    // ignoring case; null when there is none.
    TGraphAtom* FindObjectByName(const QString& name, const TGraphAtom* skip = nullptr) const override;
    // Next text or barcode object that reads this database column, searching behind
    // the object named startAfter (from the start when it is empty).
    TGraphAtom* FindDatabaseObject(const QString& table, const QString& column, const QString& startAfter) const;

    // First free default name of a kind ("TXT 0001", "BAR 0002", "DIV 0001" ...);
    // empty when all 9998 are taken.
    QString DefaultName(TGraphAtomType type) const;
    QString MakeDefaultName(TGraphAtomType type) const override { return DefaultName(type); }
    // Gives clashing objects new default names (the edited object itself when it is
    // one of the pair) and, when asked, reports the clashes.
    void FixDuplicateNames(TGraphAtom* editedObject, bool report);

    // Undo snapshots of the label area's list.
    void PushUndo() override;
    void ClearUndo();
    void ClearRedo();
    // Deletes every object of a list (null entries skipped) and empties it.
    void DeleteObjects(TGraphObjPtrVectType& list);

    // Repaint marks of the three work bitmaps.
    void InvalidateTop() override { m_bRepaintTop = true; }
    void InvalidateLeft() override { m_bRepaintLeft = true; }
    void InvalidateMain() override { m_bRepaintMain = true; }

    // The work bitmaps, their dirty areas and the hint text shared with the window.
    TPaintInterface& GetPaintInterface() override { return m_PaintInterface; }

    bool IsRenderingForReport() const override { return m_bRenderingForReport; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsQuickInputMode() const { return m_pQuickInputObject != nullptr; }
    TGraphAtom* GetQuickInputObject() const override { return m_pQuickInputObject; }
    // Reports a formula that does not parse ("IDT_FORMULAERRORFIELD" with the object's
    // name and the parser's text); raises nothing.
    void ReportFormulaError(const QString& objectName, const QString& error) const override;
    // Store the scroll offset and mark everything for repainting.
    void SetScrollX(int scrollX);
    void SetScrollY(int scrollY);
    int GetScrollX() const { return m_iScrollX; }
    int GetScrollY() const { return m_iScrollY; }
    double GetZoomFactor() const { return m_dZoomFactor; }

    // Property dialogs open on this document; the window's timer idles meanwhile.
    void IncOpenDialogs() { ++m_iOpenDialogs; }
    void DecOpenDialogs() { --m_iOpenDialogs; }
    bool HasOpenDialogs() const { return m_iOpenDialogs > 0; }

    // The label window showing the document; null for a document without window.
    void SetOwnerWindow(TMDIChild* window) { m_pMDIChild = window; }
    TMDIChild* GetOwnerWindow() const { return m_pMDIChild; }

    // The label's stored print list, print history and database definition.
    TStartwert& GetStartwert() { return m_Startwert; }
    TDruckgeschichte& GetDruckgeschichte() { return m_Druckgeschichte; }
    TZwDatabase& GetDatabase() { return m_ZwDatabase; }

    // Start values, print lists and database records as a print list (LabelData.cpp).
    // Input objects are the texts and barcodes typed in at print time or counted; their
    // input order is "%04d%s" of sequence and name, compared as bytes.
    void BuildStartwerte(TStartwert& table, bool withDatabaseValues);
    bool EditStartwerte();
    bool EditDruckliste();
    // Writes entry's values into the objects named by the rows (count rows skipped),
    // then recalculates the formulas; nothing for an entry past the last.
    void ApplyStartwerte(TStartwert& table, int entry);
    TGraphAtom* GetNextInputObject(const TGraphAtom* object, bool backwards) const;
    // The entry's counts: labels 0 without a labels row, copies 1 without a copies
    // row, both -1 past the last entry; blank labels false (0) without their row.
    int GetDrucklisteNumLabels(TStartwert& table, int entry) const;
    int GetDrucklisteNumCopies(TStartwert& table, int entry) const;
    bool GetDrucklisteEmptyLabels(TStartwert& table, int entry, int& blankLabels) const;
    // Every database field of a user text or barcode shows "[column]" again.
    void ClearDatabaseValues();
    bool HasDatabaseFields() const;
    // The records of the label's query as a print list: one row per database object,
    // one entry per record, with count rows. False after its message (nothing fetched,
    // or in a silent run an error while fetching).
    bool BuildDatabasePrintList(TStartwert& table, bool silent, int labels, int copies);

private:
    friend class TEtiketteTestAccess;

    void ReportLoadError(bool textMode) const;
    // Empties the print list, print history and database definition.
    void ResetLabelData();

    TPaintInterface m_PaintInterface;
    double m_dZoomFactor = 1.0;
    bool m_bDoubleClicked = false;
    bool m_bRepaintTop = false;
    bool m_bRepaintLeft = false;
    bool m_bRepaintMain = false;
    bool m_bKeyMoveRun = false;
    int m_iScrollX = 0;
    int m_iScrollY = 0;

    // Interaction state of the mouse operation under way.
    bool m_bCreating = false;
    TPoint m_CreateStartPoint;
    TPoint m_CreateCurrentPoint;
    bool m_bRubberBand = false;
    bool m_bFirstDraw = false;
    TPoint m_BandStartPoint;
    TPoint m_BandEndPoint;
    bool m_bResizing = false;
    TRect m_ResizeStartRect;
    TRect m_ResizeRect;
    TPoint m_ResizePressPoint;
    std::uint8_t m_cGrip = 255;   // 0..7, 255 none
    bool m_bMoving = false;
    bool m_bFirstMove = false;
    TPoint m_MovePressPoint;
    TRect m_MoveStartRect;
    TRect m_LastSnapMarkerRect;
    int m_cSnapHandle = 255;      // 0..7, -2 centre, 255 none
    TPoint m_SnapCursorPoint;
    bool m_bSnapCursorShown = false;

    int m_iOpenDialogs = 0;
    int m_iSavedChangeCount = 0;
    int m_iChangeCount = 0;
    TGraphAtom* m_pQuickInputObject = nullptr;
    TGraphAtom* m_pCurrentObject = nullptr;
    TGraphAtom* m_pPinnedObject = nullptr;
    TGraphObjPtrVectType m_aSelObjectVect;  // not owned
    TGraphObjPtrVectType m_aTopObjectVect;
    TGraphObjPtrVectType m_aLeftObjectVect;
    TGraphObjPtrVectType m_aMainObjectVect;
    std::array<TGraphObjPtrVectType*, kUndoSlots> m_aUndoStack{};  // slot 0 newest
    std::array<TGraphObjPtrVectType*, kUndoSlots> m_aRedoStack{};
    TGraphAtom* m_pEditObject = nullptr;
    bool m_bNewTextSelected = false;
    bool m_bNewBarcodeSelected = false;
    bool m_bRenderingForReport = false;
    bool m_bReadOnly = false;
    TStartwert m_Startwert;
    TDruckgeschichte m_Druckgeschichte;
    TZwDatabase m_ZwDatabase;
    TMDIChild* m_pMDIChild = nullptr;
};
