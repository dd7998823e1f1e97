#pragma once
// What a label object uses of the label document that owns it: the page's geometry,
// the undo snapshot before a change, the repaint marks and paint record of the design
// view, quick input, the lookup of objects by name (also for formulas), the report of
// a formula that does not parse and the note of a file's value outside its range. The
// document implements it; objects hold it as their owner, so that objects and their
// tests need no document.

#include "data/FieldReader.h"
#include "model/GraphAtom.h"

#include <QString>

#include <cstdint>

class TGraphLabel;
class TPaintInterface;

// A value of a label file that lay outside its range and was loaded at the nearest
// limit (TGraphAtom::LoadedInRange).
struct TAdjustedValue {
    QString object;     // the object's name; empty for the label page
    QString attribute;  // the attribute of the file that held it
    double read = 0.0;
    double loaded = 0.0;
};

class TLabelContext : public TFieldReader {
public:
    ~TLabelContext() override = default;

    // The current label page (index 0 of the document's list).
    virtual TGraphLabel* GetGraphLabel() const = 0;

    // The page's values (mm); the design view adds the left margin to every object's x.
    virtual double GetLabelLeft() const = 0;
    virtual double GetLabelWidth() const = 0;
    virtual double GetLabelHeight() const = 0;
    virtual double GetLabelSpace() const = 0;
    virtual double GetXOffset() const = 0;
    virtual double GetLabelTop() const = 0;
    virtual int GetMultiLabels() const = 0;
    // 0 millimetres, 1 inches.
    virtual std::uint8_t GetLabelUnit() const = 0;
    virtual bool GetShowTextBorder() const = 0;
    // The resolution code (0 150, 1 203, 2 300, 3 600 dpi) the label is laid out for,
    // from its page's "defaultdpi"; -1 while it has no page (in the middle of loading).
    virtual int GetLabelDpiCode() const = 0;
    // Plain stores into the page: no check, no repaint, no undo.
    virtual void SetLabelLeft(double mm) = 0;
    virtual void SetLabelWidth(double mm) = 0;
    virtual void SetLabelHeight(double mm) = 0;
    virtual void SetLabelSpace(double mm) = 0;

    // Records an undo snapshot before a change and counts one change.
    virtual void PushUndo() = 0;
    // Mark the top ruler, the left ruler or the label area for repainting.
    virtual void InvalidateTop() = 0;
    virtual void InvalidateLeft() = 0;
    virtual void InvalidateMain() = 0;
    // The work bitmaps, their dirty areas and the hint text shared with the window.
    virtual TPaintInterface& GetPaintInterface() = 0;
    // True while the label is drawn into a picture of its own (report, preview):
    // design-only marks stay out.
    virtual bool IsRenderingForReport() const = 0;
    // The object quick input fills; null when quick input is off.
    virtual TGraphAtom* GetQuickInputObject() const = 0;

    // First object (fixed elements included) other than skip whose name equals name,
    // ignoring case; null when there is none.
    virtual TGraphAtom* FindObjectByName(const QString& name, const TGraphAtom* skip = nullptr) const = 0;
    // First free default name of a kind ("TXT 0001", ...); empty when all are taken.
    virtual QString MakeDefaultName(TGraphAtomType type) const = 0;
    // Reports a formula that does not parse; raises nothing.
    virtual void ReportFormulaError(const QString& objectName, const QString& error) const = 0;
    // Notes a value of the file being loaded that was moved into its range; the
    // document tells what a load moved once the load is done. Raises nothing.
    virtual void NoteAdjustedValue(const TAdjustedValue& value) = 0;

    // After the page dialog of the label page or the sync mark: lays the label out for a
    // printer resolution (dpi -1: its standard printer's) and refreshes the sync-mark
    // action and the view.
    virtual void RecalcForDpi(int dpi) = 0;
    virtual void SyncMarkChanged() = 0;

    // FIELD(name): the current text of a text or barcode object found by name.
    TLookup ReadField(const QString& name, QString& text) override;
};
