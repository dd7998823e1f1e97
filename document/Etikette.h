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
#include "document/DocumentWindow.h"
#include "document/Interaction.h"
#include "document/LabelModification.h"
#include "document/LoadAdjustments.h"
#include "document/SnapGeometry.h"
#include "document/UndoStack.h"
#include "labelfile/XmlBinding.h"
#include "model/GraphAtom.h"
#include "model/LabelContext.h"
#include "model/PaintInterface.h"
#include "platform/FileUtil.h"
#include "platform/Types.h"
#include "printing/PrintJobDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TDataField;
class TGraphBarcode;
class TGraphBild;
class TGraphKreis;
class TGraphLabel;
class TGraphLinie;
class TGraphRechteck;
class TGraphSync;
class TGraphText;
class TPrintJob;
class TProgramServices;

// Index of the first user object in the label area's list.
constexpr int C_FirstUserElement = 3;

// Result code of a load that failed.
constexpr std::uint8_t C_LoadErrorResult = 6;

// The zoom table of the design view: the steps of the zoom box, index 0 to 10.
constexpr int kZoomSteps = 11;
constexpr double kZoomTable[kZoomSteps] = {0.25, 0.375, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0};

// The box around objects (mm), from their own positions and sizes or from their tracking
// copies.
struct TObjectBounds {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
// All 0 for no objects.
TObjectBounds BoundsOf(const TGraphObjPtrVectType& atoms, bool tracking);

class TEtikette : public TLabelContext, public TPrintJobDocument {
public:
    static constexpr int kUndoSlots = TUndoStack::kSlots;

    TEtikette();
    ~TEtikette() override;
    TEtikette(const TEtikette&) = delete;
    TEtikette& operator=(const TEtikette&) = delete;

    // --- Lifecycle and loading.
    // Resets to a new empty label with fresh fixed elements; the window link stays.
    void Init();

    // Replace the content from a label file or from XML text. A file that does not load
    // leaves a new empty label, reports the load error and gives false (result 6).
    bool LoadFromFile(const QString& fileName, std::uint8_t& result);
    bool LoadFromXmlText(const QString& text);
    bool LoadDocument(const QString& fileName, const QString& xmlText, std::uint8_t& result);

    // Writes the whole label file (EtiketteFile.cpp): the page, the sync mark, the user
    // objects in list order, the print list (when it has rows), the print history (when
    // it has entries), the database definition and "system" last. The file it replaces
    // is never lost. Success clears the modified state; a failure reports the save
    // error with the file name and leaves the label modified.
    bool SaveToFile(const QString& fileName);
    // Appends "system": the file version "1.8", the zoom and the window's placement
    // (all 0 for a document without window).
    void SaveSystemToXml(const IXMLDocument& document) const;

    // --- The fixed elements; assertions guard the list's invariants.
    TGraphLabel* GetGraphLabel() const override;
    TGraphSync* GetGraphSync() const;

    // --- Forwarders to the label page at index 0 and the sync mark at 2: plain reads
    // and stores, without check, repaint or undo step.
    // Page geometry (mm) and unit.
    double GetLabelLeft() const override;
    double GetLabelWidth() const override;
    double GetLabelHeight() const override;
    double GetLabelSpace() const override;
    double GetXOffset() const override;
    double GetLabelTop() const override;
    int GetMultiLabels() const override;
    std::uint8_t GetLabelUnit() const override;
    bool GetShowTextBorder() const override;
    int GetLabelDpiCode() const override;
    // Inverts the text-frame flag and returns the new value.
    bool ToggleShowTextBorder();
    void SetLabelLeft(double mm) override;
    void SetLabelWidth(double mm) override;
    void SetLabelHeight(double mm) override;
    void SetLabelSpace(double mm) override;
    void SetLabelTop(double mm);
    void SetXOffset(double mm);
    void SetMultiLabels(int count);
    // Print settings of the page.
    int GetNumCopies() const;
    int GetEmptyLabels() const;
    int GetDarkness() const;
    int GetCutterCount() const;
    std::uint8_t GetPrintType() const;
    std::uint8_t GetPrintMode() const;
    std::uint8_t GetLabelMaterial() const;
    std::uint8_t GetPrintSpeed() const;
    std::uint8_t GetSlewSpeed() const;
    std::uint8_t GetBackfeedSpeed() const;
    std::uint8_t GetOrientation() const;
    bool GetHorizMirror() const;
    bool GetCutterPause() const;
    void SetNumCopies(int count);
    void SetEmptyLabels(int count);
    void SetDarkness(int darkness);
    void SetCutterCount(int count);
    void SetPrintType(std::uint8_t value);
    void SetPrintMode(std::uint8_t value);
    void SetLabelMaterial(std::uint8_t value);
    void SetPrintSpeed(std::uint8_t value);
    void SetSlewSpeed(std::uint8_t value);
    void SetBackfeedSpeed(std::uint8_t value);
    void SetOrientation(std::uint8_t value);
    void SetHorizMirror(bool mirror);
    void SetCutterPause(bool pause);
    // The printed label border ("showborder"; SetShowBorder of the window repaints too).
    double GetBorderWidth() const;
    double GetBorderRadius() const;
    bool GetShowBorder() const;
    void SetBorderWidth(double mm);
    void SetBorderRadius(double mm);
    void SetLabelShowBorder(bool show);
    // Material texts.
    QString GetFolie() const;
    QString GetLaminat() const;
    QString GetFarbband() const;
    QString GetStanze() const;
    QString GetBemerkung() const;
    void SetFolie(const QString& text);
    void SetLaminat(const QString& text);
    void SetFarbband(const QString& text);
    void SetStanze(const QString& text);
    void SetBemerkung(const QString& text);
    // The label's standard printer (empty: the default printer) and resolution.
    QString GetStandardPrinterName() const;
    void SetStandardPrinterName(const QString& name);
    int GetDefaultDpi() const;
    void SetDefaultDpi(int dpi);
    // The label's own captions of the information fields 1..5.
    bool HasLabelSpecInfo1() const;
    bool HasLabelSpecInfo2() const;
    bool HasLabelSpecInfo3() const;
    bool HasLabelSpecInfo4() const;
    bool HasLabelSpecInfo5() const;
    void SetLabelSpecInfo1(bool own);
    void SetLabelSpecInfo2(bool own);
    void SetLabelSpecInfo3(bool own);
    void SetLabelSpecInfo4(bool own);
    void SetLabelSpecInfo5(bool own);
    void SetLabelSpecInfo1Data(const QString& caption);
    void SetLabelSpecInfo2Data(const QString& caption);
    void SetLabelSpecInfo3Data(const QString& caption);
    void SetLabelSpecInfo4Data(const QString& caption);
    void SetLabelSpecInfo5Data(const QString& caption);
    // The sync mark (mm, placed without the label's left margin); printable = in use.
    double GetSyncMarkWidth() const;
    double GetSyncMarkHeight() const;
    double GetSyncMarkXPos() const;
    double GetSyncMarkYPos() const;
    bool GetSyncMarkPrintable() const;
    void SetSyncMarkWidth(double mm);
    void SetSyncMarkHeight(double mm);
    void SetSyncMarkXPos(double mm);
    void SetSyncMarkYPos(double mm);
    void SetSyncMarkPrintable(bool printable);

    // --- Objects: by index, by name and content, default names.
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

    // --- Undo and redo: ten snapshots of the label area's list (with the database
    // definition) in all. A snapshot is taken before every change of the layout; undo
    // and redo replace every object of the list, so that no pointer to an object
    // outlives them.
    void PushUndo() override;
    void Undo();
    void Redo();
    bool CanUndo() const { return m_UndoStack.CanUndo(); }
    bool CanRedo() const { return m_UndoStack.CanRedo(); }
    void ClearUndo() { m_UndoStack.ClearUndo(); }
    void ClearRedo() { m_UndoStack.ClearRedo(); }
    // Deletes every object of a list (null entries skipped) and empties it.
    void DeleteObjects(TGraphObjPtrVectType& list) { DeleteObjectList(list); }

    // --- Modified state and window caption.
    // The change counter differs from its value at the last save.
    bool IsModified() const { return m_iChangeCount != m_iSavedChangeCount; }
    // The window caption without one trailing "*"; empty without a window.
    QString GetTitle() const;
    // The title, with "*" while the label is modified.
    void UpdateCaption();

    // --- Mouse and keyboard editing, as the label window passes the events on (areas
    // and coordinates as TInteraction says).
    void MouseDown(TMouseButton button, int x, int y, int scrollX, int scrollY, int area)
    {
        m_Interaction.MouseDown(button, x, y, scrollX, scrollY, area);
    }
    void MouseMove(int x, int y, int scrollX, int scrollY, int area)
    {
        m_Interaction.MouseMove(x, y, scrollX, scrollY, area);
    }
    void MouseUp(TMouseButton button, int x, int y, int scrollX, int scrollY, int area)
    {
        m_Interaction.MouseUp(button, x, y, scrollX, scrollY, area);
    }
    void DoubleClick() { m_Interaction.DoubleClick(); }
    void MouseLeaveArea(int area) { m_Interaction.MouseLeaveArea(area); }
    void KeyPress(int character, int x, int y, int scrollX, int scrollY, int area)
    {
        m_Interaction.KeyPress(character, x, y, scrollX, scrollY, area);
    }
    void MoveSelectionByKey(int key, bool shift) { m_Interaction.MoveSelectionByKey(key, shift); }
    // Print-module mode (setting "DruckModul"): only the sync mark moves, only fields
    // filled at print time are edited.
    bool IsDruckModul() const;

    // --- Selection, in the order the objects were selected.
    // False for a locked or already selected object; otherwise appended, its tracking
    // copy begun with the whole selection's, and the properties bar refreshed.
    bool Select(TGraphAtom* atom);
    // Clears every selected object's marker, empties the selection and blanks the
    // properties bar.
    void DeselectAll();
    bool IsSelected(const TGraphAtom* atom) const;
    // The selection is the sync mark (which is only ever selected alone).
    bool IsSyncMarkSelected() const;
    void ClearSelectionAndRedraw();
    bool SelectionHasText() const;
    // A selected object keeps its aspect ratio.
    bool SelectionHasFixedRelation() const;
    // The union of the selected objects' pixel rectangles (design pixels without the
    // scroll offsets); all zero without a selection.
    TRect GetSelectionPixelRect() const;
    // Drops every pointer to an object that leaves the label area's list: its
    // selection entry and marker, the current, pinned, edited and quick-input object,
    // and a move or resize of a selection that holds it. Every path that removes
    // objects calls it before the object goes.
    void ForgetObject(TGraphAtom* atom);
    // The selected objects' tracking copies: begun (adjusted with kind 3), committed
    // (adjusted with kind 1), their sizes checked and fixed.
    void BeginTrackingSelection();
    void EndTrackingSelection();
    void CheckSizeSelection();

    // --- The object whose data the main window's data entry box edits.
    // The edited object is in its edit mode.
    bool IsEditObjectEditing() const;
    // The font bar and data entry box show a text's or barcode's settings and content.
    void SyncToolbarFromObject(TGraphAtom* atom);
    // A single text chosen with the pointer: the font bar shows its font, size, style,
    // direction and alignment (what a new text then takes), never a font it lacks.
    void ShowSelectedTextOnFontBar();
    // What the data entry box shows of a field: a serial number's start value, a
    // database field's text, else its data.
    static QString DataEntryTextOf(const TDataField& field);
    // What the font bar shows of a text, which the next new text takes.
    struct TFontBarValues {
        int alignment = 0;
        int orientation = 1;
        QString name;
        double size = 0.0;
        int style = 0;
    };
    static TFontBarValues FontBarValuesOf(const TGraphAtom* text);
    void ShowFontBarValues(const TFontBarValues& values);
    // The main window moves the focus into its data entry box.
    void RequestDataEntryFocus();

    // --- Properties bar and moving by values (mm); tracking reads the tracking copies.
    // The object's own four captions and values, or a blank bar.
    void ShowObjectInfo(const TGraphAtom* atom, bool tracking);
    // None: blank; one: its own texts; several: position, size and count. Both write
    // only while the document's window is the current label window (or it has none).
    void ShowSelectionInfo(bool tracking);
    // After a command, a dialog or automation (not a gesture) changed selected objects:
    // their tracking copies, from which the selection frames are drawn, take the new
    // geometry, and the properties bar shows it. Every such path ends here.
    void SelectionChangedOutsideGesture();
    // The selection's bounds; false and all 0 without a selection.
    bool GetSelectionBounds(double& left, double& top, double& width, double& height, bool tracking) const;
    // Adds to the own position of every selected object, as far as every one of them
    // stays within the positions a label file holds (the whole selection stops).
    void MoveSelection(double dx, double dy);
    // Shortens a move of the selection so that no selected object leaves its position
    // range: a label saved after a move loads as it was.
    void BoundSelectionMove(double& dx, double& dy) const;

    // --- Design view: the three work bitmaps. Only marked bitmaps are painted.
    void InvalidateTop() override { m_bRepaintTop = true; }
    void InvalidateLeft() override { m_bRepaintLeft = true; }
    void InvalidateMain() override { m_bRepaintMain = true; }
    // Marks all three and paints.
    void RedrawAll();
    // Paints every marked bitmap. Interactive (an object or grip pressed, a text being
    // placed): the label area plainly and without grips, as inverting frames follow.
    // Nothing while the main window is hidden, the document has no window or nobody
    // can see its window (TDocumentWindow::CanBeSeen): the marks stay until then.
    void Paint(bool interactive);
    // Marks the label area and has it painted once at the window's next event-loop
    // turn (requests until then share that paint); at once for a window that cannot
    // post a paint.
    void RequestPaint();
    // The work bitmaps, their dirty areas and the hint text shared with the window.
    TPaintInterface& GetPaintInterface() override { return m_PaintInterface; }

    // --- Grips around the selection (0 top left .. 7 bottom right), design pixels.
    TRect GetGripRect(int grip) const;
    void DrawGrip(int grip);
    // The grip under the point (edges included), 255 for none.
    std::uint8_t HitGrip(const TPoint& designPoint) const;
    // The label image's cursor at the point: the tool's while a design tool is chosen,
    // a size cursor over a grip, else the arrow (ids as TProgramServices says).
    int GetCursorAt(const TPoint& designPoint) const;

    // --- Inverting feedback on the label area's bitmap: drawing a figure again erases
    // it. Points are view pixels; each returns the rectangle it covered, which the
    // caller passes to AddFeedbackRect.
    TRect DrawRubberRect(TPoint a, TPoint b);
    TRect DrawRubberCircle(const TPoint& centre, const TPoint& point);
    TRect DrawRubberLine(const TPoint& a, const TPoint& b);
    TRect DrawSelectionBand(TPoint a, TPoint b);
    // Every selected object's tracking frame.
    void DrawTrackingFrames();
    // Red triangles at the snapping handle of a moved selection (rectangle in design
    // pixels); nothing for an unknown handle.
    TRect DrawSnapMarker(const TRect& designRect);
    // Normalises a feedback rectangle, inflates it by 2 and adds it to the dirty area.
    void AddFeedbackRect(TRect rect);
    // The ring at the grid point under the pointer (design pixels), only while
    // snapping is on. Showing it at the same point does nothing; its shown state
    // outlives a repaint, so it is hidden before anything that repaints.
    void DrawSnapCursor(const TPoint& designPoint);
    void ShowSnapCursor(const TPoint& designPoint);
    void HideSnapCursor();

    // --- Hint texts next to the pointer, in the label's unit (mm or inch); empty for
    // another unit.
    QString FormatPositionText(double xMm, double yMm) const;
    QString FormatSizeText(double widthMm, double heightMm) const;
    QString FormatRadiusText(double radiusMm) const;

    // --- Zoom: 1.0 is 10 design pixels per millimetre, always within 0.25 .. 5.0.
    // Every change repaints and shows the zoom in the main window's zoom box.
    void ZoomIn();
    void ZoomOut();
    // The whole label in the label image.
    void ZoomFit();
    bool CanZoomIn() const { return m_dZoomFactor < kZoomTable[kZoomSteps - 1]; }
    bool CanZoomOut() const { return m_dZoomFactor > kZoomTable[0]; }
    bool CanZoomFit() const { return true; }
    // A step of the zoom table; the index is limited to 0 .. 10.
    void SetZoomIndex(int index);
    // The step equal to the factor; -1 between steps.
    int GetZoomIndex() const;
    // A free factor, limited to the table's range; a factor that is not finite is 1.0.
    void SetZoomFactor(double factor);
    // The whole percentage: "37%" for 0.375.
    QString GetZoomText() const;
    double GetZoomFactor() const { return m_dZoomFactor; }

    // --- Grid snapping and the selection's tracking geometry (design pixels that hold
    // the scroll offsets). Nothing snaps without settings or with "RasterEin" off.
    TSnapGrid GetSnapGrid() const;
    void SnapPoint(TPoint& point, bool snapX, bool snapY) const;
    void SnapRectSides(TRect& rect, bool left, bool top, bool right, bool bottom) const;
    TRect CalcResizedRect(const TRect& start, const TPoint& press, int x, int y, int grip) const;
    // Scales every selected object's tracking geometry from the starting to the resized
    // rectangle; measured from the label's left margin unless the selection is the sync
    // mark. False, with nothing changed, for a corner grip on a rectangle without width
    // or height.
    bool ScaleSelectionTracking(const TRect& start, const TRect& resized, bool fromLabel, int grip);
    // Every selected object's tracking position: its own moved by current - press.
    void MoveSelectionTracking(const TPoint& press, const TPoint& current);
    // The snapping handle of a move pressed at the point (255 while nothing snaps).
    int ChooseSnapHandle(const TPoint& press) const;
    // What the handle's point of the moved rectangle needs to land on the grid.
    TPoint SnapHandleCorrection(const TRect& moved, int handle) const;

    // --- Pictures of the whole label (LabelPicture.cpp), drawn by the objects
    // themselves without grid, text frames or design marks.
    // Fills the target white and draws the label into it, scaled to fit 2 pixels
    // narrower than the tightest fit and centred. A page of width or height 0 or below,
    // or one whose work bitmap would pass the bitmap limit, leaves the target white.
    void DrawToBitmap(TBitmap& target);
    // The label overview report in preview, with a picture of the label as large as
    // the label window's label area (without a window: the primary screen).
    void ShowAuftragsrapport();
    // The print-history report in preview, with the title and the history.
    void ShowDruckrapport();

    // --- Document state: report rendering, read-only, quick input, scrolling.
    bool IsRenderingForReport() const override { return m_bRenderingForReport; }
    // A label open read-only is never saved over its file; saved under another name it
    // keeps its whole print history like any other.
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsQuickInputMode() const { return m_pQuickInputObject != nullptr; }
    TGraphAtom* GetQuickInputObject() const override { return m_pQuickInputObject; }
    // Reports a formula that does not parse ("IDT_FORMULAERRORFIELD" with the object's
    // name and the parser's text); raises nothing.
    void ReportFormulaError(const QString& objectName, const QString& error) const override;
    // Kept while a file loads and told once it has loaded (TLoadAdjustments).
    void NoteAdjustedValue(const TAdjustedValue& value) override;
    // Store the scroll offset and repaint everything.
    void SetScrollX(int scrollX);
    void SetScrollY(int scrollY);
    int GetScrollX() const { return m_iScrollX; }
    int GetScrollY() const { return m_iScrollY; }

    // --- Property dialogs open on this document; the window's timer idles meanwhile.
    void IncOpenDialogs() { ++m_iOpenDialogs; }
    void DecOpenDialogs() { --m_iOpenDialogs; }
    bool HasOpenDialogs() const { return m_iOpenDialogs > 0; }
    // The same count, as the dialogs of other parts name it.
    void BeginDialog() { IncOpenDialogs(); }
    void EndDialog() { DecOpenDialogs(); }

    // --- Small commands of the main window and the label window (SmallCommands.cpp).
    // The page dialog on its first page; when it is confirmed the label is adapted to
    // its printer's resolution and the sync-mark state refreshed.
    void EditPageSetup();
    // The database set-up dialog on the label's definition; its modal result.
    int EditDatenbanksetup();
    // The sync-mark action follows the sync mark; the view is repainted (a selected
    // sync mark is deselected first).
    void SyncMarkChanged() override;
    // The printed label border ("showborder"), repainted.
    void SetShowBorder(bool show);
    // Frames around texts in the design view ("showtextborder"), without a repaint.
    void SetShowTextBorder(bool show);
    // After loading a converted label: every text refits its box to its text (a counter
    // to its start value), every barcode recalculates its size; nothing else changes.
    void RefitAllObjects();
    // The names of the user objects, sorted by character codes (upper case first).
    void GetSortedObjectNames(QStringList& names) const;

    // --- A load test (RandomBoxes.cpp): appends count boxes of random position, size
    // (whole millimetres 0..99), line width and fill, named "Box 1" .. "Box <count>"
    // without a check for clashing names; an undo snapshot before every tenth box.
    void AddRandomBoxes(int count);

    // --- Selection commands of the main window's edit, align and popup actions and the
    // label window's Delete key (SelectionCommands.cpp). Each test enables its action;
    // Cut, Copy, DeleteSelection, the properties and the lock commands do nothing while
    // their test fails. The object clipboard is the program's own list of objects.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanDelete() const;
    bool CanPaste() const { return true; }
    bool CanAlign() const;
    bool CanAlignToLabel() const;
    bool CanShowProperties() const;
    bool CanShowGroupProperties() const;
    bool CanLockObject() const;
    bool CanUnlockObject() const;
    // The selected objects leave the label for the clipboard (one undo step).
    void Cut();
    // Copies of the selected objects replace the clipboard's content.
    void Copy();
    // Copies of the clipboard's objects, each placed one paste offset ("DuplikatX",
    // "DuplikatY") further than the last, become the selection; clashing names get
    // default names without a message.
    void Paste();
    void DeleteSelection();
    // Modes 0 left, 1 right, 2 top, 3 bottom, 4 centres across, 5 centres down, 6 both
    // (to the first selected object); 7 the label's centre, 8 across it, 9 down it.
    // An empty selection is an internal error.
    void Align(int mode);
    // The current object's dialog (the label page's without one); a rename follows into
    // the start values and the page's count sources.
    void ShowProperties();
    // The text-group dialog on the selected texts.
    void ShowGroupProperties();
    // The current object's "locked" flag; no undo step, no change counted.
    void LockObject();
    void UnlockObject();

    // --- The main window's data entry box and font bar on the edited text or barcode,
    // and quick input through the input objects (DataEntry.cpp). The text controls do
    // nothing unless a text is the edit object.
    void SetEditData(const QString& text);
    // 0 left, 1 right, 6 centre.
    void SetEditTextAlignment(int alignment);
    // 1..4.
    void SetEditTextOrientation(int orientation);
    void SetEditFontName(const QString& name);
    void SetEditFontSize(double mm);
    // 0 standard, 1 italic, 2 bold, 3 bold italic.
    void SetEditFontStyle(int style);
    // Ends the edit and keeps the data (padded, formulas recalculated); the object is
    // selected again unless it is locked, quick input is on or in print-module mode.
    void EndEdit();
    // Ends the edit and returns the label to the state before it began.
    void CancelEdit();
    bool IsEditingText() const;
    bool IsEditingBarcode() const;
    bool IsEditObjectLocked() const;
    // On at the first input object in input order, or off; a label without input
    // objects says so and stays as it is.
    void ToggleQuickInput();
    // Tab (9) and Enter (13) step to the next input object, backwards to the previous
    // one; nothing at the ends of the order.
    void QuickInputNext(int key, bool backwards);
    // Starts editing the quick-input object with the typed text (one character, which
    // may take two UTF-16 units) as its new data.
    void QuickInputChar(const QString& typed);
    // The quick-input object becomes the edit object (one undo step).
    void BeginEdit();
    // The label window takes the focus and shows the current tool's cursor.
    void FocusLabelWindow();

    // --- The label window showing the document; null for a document without window.
    void SetOwnerWindow(TDocumentWindow* window) { m_pMDIChild = window; }
    TDocumentWindow* GetOwnerWindow() const { return m_pMDIChild; }
    TDocumentWindow* GetMDIChild() const { return m_pMDIChild; }

    // --- The label's stored print list, print history and database definition.
    TStartwert& GetStartwert() { return m_Startwert; }
    TDruckgeschichte& GetDruckgeschichte() { return m_Druckgeschichte; }
    TZwDatabase& GetDatabase() { return m_ZwDatabase; }

    // Start values, print lists and database records as a print list (LabelData.cpp).
    // Input objects are the texts and barcodes typed in at print time or counted; their
    // input order is "%04d%s" of sequence and name, compared as bytes.
    void BuildStartwerte(TStartwert& table, bool withDatabaseValues);
    bool EditStartwerte();
    bool EditDruckliste();
    // Prints the table as a print list: the print run, not silent, the printer chosen in
    // the print dialog, 1 label, 1 copy, no blank labels. The print-list dialog's print
    // buttons call it.
    int PrintDruckliste(TStartwert& table);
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
    // The records of the label's query as a print list: one row per database object,
    // one entry per record, with count rows. False after its message (nothing fetched,
    // or in a silent run an error while fetching).
    bool BuildDatabasePrintList(TStartwert& table, bool silent, int labels, int copies);

    // --- What the print run asks of the content (PrintContent.cpp). Every query looks
    // at the user objects' texts and barcodes only, never at the fixed elements.
    bool HasDatabaseFields() const;
    bool HasUserInputs() const;
    bool HasFormulas() const;
    bool HasSerialNumbers() const;
    // Whether a counter step can change a value: the label has counters, or formulas
    // (one may read the clock). Without either a step is skipped.
    bool StepChangesValues() const { return HasSerialNumbers() || HasFormulas(); }
    // A text object (barcodes are not looked at) counts in a font the printer does not
    // hold: its font name does not begin with exactly "$ZebraFont".
    bool HasSerialNumberInWindowsFont() const;
    // A counter needs the mask form of printer-side counting ("^SF").
    bool NeedsSerialFieldMask() const;
    // ... and suppresses leading zeros.
    bool HasMaskedSerialWithSupressNull() const;
    // Every label must be made and sent as a job of its own: the printer cannot count
    // or repeat it itself. "V999.99.99" stands for a printer with every feature.
    bool NeedsSinglePrintJobs(const QString& firmware) const;
    // The counters' start values kept aside before a job is built, and put back after.
    // Restoring recalculates the formulas and repaints the label area.
    void SaveSerialNumbers();
    void RestoreSerialNumbers();
    // The counters' start values in list order, and setting them back (recalculating
    // the formulas, without a repaint): where a job built in parts left its counters.
    std::vector<QString> GetCounterValues() const;
    void SetCounterValues(const std::vector<QString>& values);
    // Moves every counter by steps x its increment (0 and negative steps too), then
    // recalculates the formulas; a failure shows in the window's status bar. A counter
    // that cannot move keeps its value. With repaint, the label area is painted (see
    // RequestPaint) when the label holds a counter or a formula: nothing else moves.
    void IncrementSerialNumbers(int steps, bool repaint) override;

    // --- Formulas (Formulas.cpp).
    // Recalculates every formula, each after the formulas it reads. A formula on a
    // reference cycle, or reading one, is marked circular and fails; every other one
    // is evaluated. False with the first error; on success the window's status bar
    // says so.
    bool CalcFormulas(QString& error);

    // --- Adapting the label to a printer resolution (DpiAdapt.cpp).
    // dpi -1: the resolution of the label's standard printer, else of the default
    // printer, else 300. Printer bitmap fonts and barcodes are refitted to the new dot
    // grid and the page's "defaultdpi" set; no undo step, no change counted.
    void RecalcForDpi(int dpi) override;

    // --- The print run (PrintRun.cpp): the one road by which the label reaches a
    // printer, with a print list (may be null) or the label as it is. Silent runs take
    // the counts given and choose the printer themselves (the named one, else the
    // label's standard printer, else the default printer); other runs ask the print
    // dialog. Returns the labels printed; the status, when given, is 0, or 5 when no
    // printer could be chosen, or 6 when an error or a cancel stopped the run.
    // inputRulesBroken, when given, tells a run that stopped at the input rules (its
    // status is 0 like that of a run that printed) from one that printed.
    int Print(TStartwert* list, bool silent, const QString& printerName, int labels, int copies, int blankLabels,
              std::uint8_t* status = nullptr, bool* inputRulesBroken = nullptr);

    // --- Changing and querying objects without the mouse, for the command line and
    // automation (Scripting.cpp).
    // One object change; false with the error text when it is refused. What earlier
    // steps of a refused change did stays; no undo step, no change counted.
    bool ApplyModification(TLabelModification modification, QString& error);
    // A new object of the kind at position and size 0 with the next free default name,
    // appended to the list: no undo step, no selection, no redraw.
    TGraphText* AddTextObject();
    TGraphBarcode* AddBarcodeObject();
    TGraphBild* AddImageObject();
    TGraphKreis* AddCircleObject();
    TGraphLinie* AddLineObject();
    TGraphRechteck* AddBoxObject();
    // Destroys a user object of the list (nothing for any other pointer); then the
    // selection is empty and the properties bar blank.
    void DeleteObject(TGraphAtom* object);
    // The current text of the named text or barcode object; empty for anything else.
    QString GetObjectText(const QString& name) const;
    // 1, 2 or 3 when the page takes the number of labels, copies or blank labels from
    // the named object; 0 otherwise.
    int GetFieldReferenceKind(const QString& name) const;
    // The counts the page's count-source objects give; -1 where there is none.
    void GetPrintCountsFromFields(int& labels, int& copies, int& blankLabels) const;
    // The first formula whose tree failed or lies on a reference cycle.
    void FindFormulaError(bool& found, QString& objectName) const;
    // An error message naming that formula for the job, which keeps it from printing.
    void AddFormulaErrorMessage(TPrintJob* job) const;
    // The captions of the label information fields: the label's own, else the
    // settings', else the built-in ones.
    QString GetInfoCaption1() const;
    QString GetInfoCaption2() const;
    QString GetInfoCaption3() const;
    QString GetInfoCaption4() const;
    QString GetInfoCaption5() const;
    // Undoes the escapes of texts from the command line and automation: backslash-n is
    // a line feed, a backslash before any other character leaves that character, a
    // trailing backslash is dropped. (Not the label file's hexadecimal escapes.)
    static void UnescapeText(QString& text);

private:
    // The services whose properties bar this document may write: none while another
    // label window is the current one.
    TProgramServices* PropertyBarServices() const;
    friend class TEtiketteTestAccess;
    friend class TInteraction;
    friend class TPrintJobBuilder;
    friend class TPrintRun;

    // The outline of the next label (list index 1) of a new or loaded label.
    TGraphLabel* MakeNextLabelOutline();
    // The load's second pass: every element in file order. True when an object's formula
    // did not parse.
    bool ReadLabelElements(const IXMLDocument& document, const QString& version, bool textMode);
    // The fixed elements stand at 0, 1 and 2, followed by user objects only.
    bool HasValidFixedElements() const;
    // Formulas, refitting, resolution and zoom after a file was loaded; none of it
    // counts as a change.
    void AfterFileLoad(const QString& fileName, bool formulaError, bool psConverted, double zoom);
    void ReportSaveError(const QString& fileName, tvfile::TSaveStatus status) const;
    // What a save did with the print history beyond the label's bound, when the user
    // must know: the log always, the window once per kind of note.
    void ReportPrintHistoryNote(const TPrintHistoryNote& note) const;
    // The load error with its reason (in the interface language; empty when there is
    // none to tell).
    void ReportLoadError(bool textMode, const QString& reason) const;
    // A failed load: result 6, a new empty label, the English reason in the log and the
    // load error told; false.
    bool FailLoad(const QString& fileName, bool textMode, const QString& reason, const QString& english,
                  std::uint8_t& result);
    // Empties the print list, print history and database definition.
    void ResetLabelData();
    // The undo and redo steps' common part: nothing selected, current or edited, the
    // view repainted, the main window's actions following the restored label. The
    // first returns the name of the text being edited (null when none), whose restored
    // values the second shows on the font bar.
    QString ForgetObjectsBeforeRestore();
    void AfterRestore(int changeCountStep, const QString& editedText);
    // Both scroll offsets, the view repainted around the feedback of a gesture.
    void ScrollTo(int scrollX, int scrollY);
    // Draws the label into a picture of its own at zoom (LabelPicture.cpp): grid,
    // text frames and design marks off meanwhile, put back also when a drawing throws.
    void DrawLabelPicture(TBitmap* bitmap, double zoom);
    // Draws the user objects of one painting pass in list order.
    void PaintPass(int pass, std::uint8_t mode);
    // The grips of the selection's kind around it.
    void DrawSelectionGrips();
    // Repainting the part of the label area one changed object touches (PartRepaint.cpp).
    // Before the change: the areas (view pixels) the object and the selection's grips
    // cover now; false when only a repaint of the whole area can show the change (a
    // paint that would not happen now, another change waiting to be painted, a view
    // scrolled, zoomed or resized since the last whole paint).
    bool CollectRepaintAreas(const TGraphAtom* atom, std::vector<TRect>& areas) const;
    // Whether the label area's picture is the last whole paint's, with only parts
    // repainted since, for the view as it is now: a part can then be repainted alone.
    bool PartRepaintPossible() const;
    // An object that has just joined the end of the label area's list is painted where
    // it lies (with whatever lies there too); the rest of the picture stays. Call only
    // when PartRepaintPossible held before the object joined.
    void RepaintAddedObject(TGraphAtom* atom);
    // Counts the whole paints of the label area: a picture drawn over meanwhile (a
    // rubber shape) must not be erased by drawing it once more.
    unsigned WholePaintCount() const { return m_iWholePaints; }
    // Whether a paint would draw now: the main window is shown and the label's window
    // can be seen.
    bool PaintsNow() const;
    // After the change: adds what the object and the grips cover now and repaints the
    // areas exactly as a paint of the whole area would show them.
    void RepaintAreas(TGraphAtom* atom, std::vector<TRect> areas);
    // The places of the eight grips around the selection, whichever are drawn.
    void AddGripAreas(std::vector<TRect>& areas) const;
    // Whether a formula reads the object's value (or may: one not yet calculated).
    bool IsReadByFormula(const TGraphAtom* atom) const;
    // The user objects' painting passes: pictures of content first (0), then shapes (1),
    // then everything that covers in black (2).
    static bool InPaintPass(const TGraphAtom* atom, int pass);
    // The window's status bar, when the document has a window.
    void ShowStatus(int icon, const QString& text) const;
    // Data editing (DataEntry.cpp). The object becomes the edit object right after the
    // undo step its edit began with; the font bar and data box show it and take the focus.
    void StartDataEdit(TGraphAtom* atom);
    // The edit object leaves edit mode; fixed and typed-in data get their leading fill.
    void LeaveEditMode(TGraphAtom* atom);
    static void SetEditingFlag(TGraphAtom* atom, bool editing);
    // A change of the text being edited, redrawn; nothing unless a text is edited.
    void ChangeEditText(const std::function<void(TGraphText*)>& change);
    // Selects every object that can be (not locked, not selected yet), then begins the
    // selection's tracking and refreshes the properties bar once.
    void SelectObjects(const TGraphObjPtrVectType& atoms);
    // The selected objects leave the label area's list: every pointer to them is
    // dropped, the selection emptied, and the objects given to keep (in selection order).
    void TakeSelectionFromList(const std::function<void(TGraphAtom*)>& keep);
    // After counters moved: the formulas recalculated, a failure shown, and with
    // repaint the label area painted (RequestPaint) when a counter or formula shows it.
    void AfterSerialNumbersChanged(bool repaint);

    TPaintInterface m_PaintInterface;
    double m_dZoomFactor = 1.0;
    bool m_bRepaintTop = false;
    bool m_bRepaintLeft = false;
    bool m_bRepaintMain = false;
    int m_iScrollX = 0;
    int m_iScrollY = 0;
    // What each object of the label area's list reported painting at the last paint of
    // the whole area, and the view it was painted for: a part can be repainted only for
    // the same view with nothing else changed since.
    struct TDrawnAreas {
        std::vector<TRect> rects;
        const TBitmap* bitmap = nullptr;
        int width = 0;
        int height = 0;
        int scrollX = 0;
        int scrollY = 0;
        double zoom = 0.0;
        bool valid = false;
    } m_DrawnAreas;
    unsigned m_iWholePaints = 0;
    // The bitmap a part is repainted in, of the label area's size; kept while a data
    // edit runs.
    std::unique_ptr<TBitmap> m_pPartBitmap;

    // The gesture under way and the snap cursor's ring.
    TInteraction m_Interaction{*this};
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
    TUndoStack m_UndoStack;
    TGraphAtom* m_pEditObject = nullptr;
    // The change count right after the undo step the running data edit began with.
    int m_iEditStartChangeCount = 0;
    // The edited text's font values when the edit began: what the font bar shows again
    // when the edit is cancelled and the text is gone with it (a new text).
    TFontBarValues m_EditStartFont;
    bool m_bRenderingForReport = false;
    bool m_bReadOnly = false;
    TStartwert m_Startwert;
    TDruckgeschichte m_Druckgeschichte;
    TZwDatabase m_ZwDatabase;
    TDocumentWindow* m_pMDIChild = nullptr;
    // What the load under way moved into range.
    TLoadAdjustments m_LoadAdjustments;
    // Set while the formulas are calculated: upper-cased name -> first object of that
    // name, which FindObjectByName answers from (nothing renames or removes objects
    // meanwhile).
    const QHash<QString, TGraphAtom*>* m_pNameIndex = nullptr;
};
