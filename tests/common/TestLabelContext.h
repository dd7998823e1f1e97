#pragma once
// A label for object tests without a document: the label page, the outline of the
// next label and the objects added to it, the calls objects make recorded (undo snapshots, repaint marks, formula
// reports, the document's after-steps of the page dialog), report rendering and quick input set by the test.

#include "model/GraphLabel.h"
#include "model/LabelContext.h"
#include "model/PaintInterface.h"

#include <memory>
#include <vector>

namespace tvtest {

class TTestLabelContext : public TLabelContext {
public:
    TTestLabelContext();
    ~TTestLabelContext() override;
    TTestLabelContext(const TTestLabelContext&) = delete;
    TTestLabelContext& operator=(const TTestLabelContext&) = delete;

    // Takes the object into the label (owned, found by name).
    template <class T>
    T* Add(T* atom)
    {
        m_objects.emplace_back(atom);
        return atom;
    }

    TGraphLabel* GetGraphLabel() const override { return m_pPage.get(); }
    double GetLabelLeft() const override { return m_pPage->GetLeft(); }
    double GetLabelWidth() const override { return m_pPage->GetWidth(); }
    double GetLabelHeight() const override { return m_pPage->GetHeight(); }
    double GetLabelSpace() const override { return m_pPage->GetSpace(); }
    double GetXOffset() const override { return m_pPage->GetXOffset(); }
    double GetLabelTop() const override { return m_pPage->GetLabelTop(); }
    int GetMultiLabels() const override { return m_pPage->GetMultiLabels(); }
    std::uint8_t GetLabelUnit() const override { return m_pPage->GetLabelUnit(); }
    bool GetShowTextBorder() const override { return m_pPage->GetShowTextBorder(); }
    int GetLabelDpiCode() const override;
    void SetLabelLeft(double mm) override { m_pPage->SetLeft(mm); }
    void SetLabelWidth(double mm) override { m_pPage->SetWidth(mm); }
    void SetLabelHeight(double mm) override { m_pPage->SetHeight(mm); }
    void SetLabelSpace(double mm) override { m_pPage->SetSpace(mm); }

    void PushUndo() override { ++m_undoCount; }
    void InvalidateTop() override { m_bRepaintTop = true; }
    void InvalidateLeft() override { m_bRepaintLeft = true; }
    void InvalidateMain() override { m_bRepaintMain = true; }
    TPaintInterface& GetPaintInterface() override { return m_paint; }
    bool IsRenderingForReport() const override { return m_bRenderingForReport; }
    TGraphAtom* GetQuickInputObject() const override { return m_pQuickInput; }

    // The page first, then the added objects in order.
    TGraphAtom* FindObjectByName(const QString& name, const TGraphAtom* skip = nullptr) const override;
    QString MakeDefaultName(TGraphAtomType /*type*/) const override { return QString(); }
    void ReportFormulaError(const QString& objectName, const QString& error) const override;
    // Recorded as "<object> <attribute> <read> -> <loaded>".
    void NoteAdjustedValue(const TAdjustedValue& value) override;
    // Recorded as "RecalcForDpi <dpi>" and "SyncMarkChanged".
    void RecalcForDpi(int dpi) override { m_documentCalls << QStringLiteral("RecalcForDpi %1").arg(dpi); }
    void SyncMarkChanged() override { m_documentCalls << QStringLiteral("SyncMarkChanged"); }

    // What the objects did and what the test sets.
    int GetUndoCount() const { return m_undoCount; }
    bool RepaintTop() const { return m_bRepaintTop; }
    bool RepaintLeft() const { return m_bRepaintLeft; }
    bool RepaintMain() const { return m_bRepaintMain; }
    QStringList GetFormulaReports() const { return m_formulaReports; }
    const QStringList& GetAdjustedValues() const { return m_adjustedValues; }
    // The document's after-steps the objects asked for, in order.
    const QStringList& GetDocumentCalls() const { return m_documentCalls; }
    void SetRenderingForReport(bool on) { m_bRenderingForReport = on; }
    void SetQuickInputObject(TGraphAtom* atom) { m_pQuickInput = atom; }

private:
    std::unique_ptr<TGraphLabel> m_pPage;
    std::vector<std::unique_ptr<TGraphAtom>> m_objects;
    TPaintInterface m_paint;
    int m_undoCount = 0;
    QStringList m_adjustedValues;
    bool m_bRepaintTop = false;
    bool m_bRepaintLeft = false;
    bool m_bRepaintMain = false;
    bool m_bRenderingForReport = false;
    TGraphAtom* m_pQuickInput = nullptr;
    mutable QStringList m_formulaReports;
    QStringList m_documentCalls;
};

}  // namespace tvtest
