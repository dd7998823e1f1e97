// Creating objects with the design tools: presses, moves and releases in the label
// area while a tool other than the pointer is chosen. A text is placed by a click and
// edited in the data entry box at once; a counter is placed by a click and gets the
// text dialog; barcodes, images, boxes, circles, rounded boxes and lines are drawn as a
// rubber shape with a live size hint and get their properties dialog at the release.
// An object whose dialog is cancelled is never added, so it leaves no undo step: the
// accepted dialog records the step before the object joins the label.

#include "document/Interaction.h"

#include "barcode/GraphBarcode.h"
#include "core/Services.h"
#include "core/Units.h"
#include "document/Etikette.h"
#include "model/DataField.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

#include <cmath>
#include <cstdlib>

namespace {

enum TTool {
    kTextTool = 1,
    kSerialNumberTool = 2,
    kBarcodeTool = 3,
    kImageTool = 4,
    kBoxTool = 5,
    kCircleTool = 6,
    kRoundedBoxTool = 7,
    kLineTool = 8,
};

bool DrawsShape(int tool) { return tool >= kBarcodeTool && tool <= kLineTool; }

// A drag of at most this many pixels right and down is a click (a drag up or to the
// left is one too).
constexpr int kClickPixels = 2;

// The font bar's state for a new text; the program's defaults without a main window.
struct TFontBar {
    QString name = QStringLiteral("Arial");
    double size = 5.0;
    int orientation = 1;
    int alignment = 0;
};

TFontBar ReadFontBar()
{
    TFontBar bar;
    if (const TProgramServices* services = Services()) {
        bar.name = services->GetFontName();
        bar.size = services->GetFontSize();
        bar.orientation = services->GetTextOrientation();
        bar.alignment = services->GetTextAlignment();
    }
    // A size box that holds no number answers 0: a text of height 0 would vanish.
    if (!(bar.size > 0.0))
        bar.size = 5.0;
    return bar;
}

template <class T>
T* Placed(TEtikette& doc, double x, double y, double width, double height)
{
    T* atom = new T(&doc);
    atom->SetXPos(x);
    atom->SetYPos(y);
    atom->SetWidth(width);
    atom->SetHeight(height);
    return atom;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Points

TPoint TInteraction::SnappedViewPoint(const TPoint& design, int scrollX, int scrollY) const
{
    TPoint snapped = design;
    m_doc.SnapPoint(snapped, true, true);
    return TPoint(snapped.x - scrollX, snapped.y - scrollY);
}

void TInteraction::ViewToLabelMm(const TPoint& view, int scrollX, int scrollY, double& x, double& y) const
{
    const double zoom = m_doc.m_dZoomFactor;
    x = DesignPixelsToMm(view.x, zoom, scrollX) - m_doc.GetLabelLeft();
    y = DesignPixelsToMm(view.y - 10, zoom, scrollY);
}

// ---------------------------------------------------------------------------------
// Press

void TInteraction::ToolMouseDown(const TPoint& design, int scrollX, int scrollY)
{
    const TPoint view = SnappedViewPoint(design, scrollX, scrollY);
    const int tool = Tool();
    if (tool == kTextTool) {
        PlaceText(view, scrollX, scrollY);
    } else if (tool == kSerialNumberTool) {
        PlaceCounter(view, scrollX, scrollY);
    } else if (DrawsShape(tool)) {
        m_bCreating = true;
        m_bFirstDraw = true;
        m_iCreateTool = tool;
        m_CreateStartPoint = m_CreateCurrentPoint = view;
    }
}

TGraphText* TInteraction::MakeText(const TPoint& view, int scrollX, int scrollY) const
{
    double x = 0.0, y = 0.0;
    ViewToLabelMm(view, scrollX, scrollY, x, y);
    auto* text = Placed<TGraphText>(m_doc, x, y, 0.0, 0.0);
    text->StoreOrientation(1);
    text->SetAlign(kTextAlignLeft);
    text->SetName(m_doc.DefaultName(TGraphAtomType::eText));
    text->StoreFontName(QStringLiteral("Arial"));
    text->StoreFontSize(5.0);
    return text;
}

void TInteraction::PlaceText(const TPoint& view, int scrollX, int scrollY)
{
    FinishDataEdit();
    TGraphText* text = MakeText(view, scrollX, scrollY);
    const TFontBar bar = ReadFontBar();
    text->SetFontName(bar.name);
    text->SetFontSize(bar.size);
    text->SetOrientation(std::uint8_t(bar.orientation));
    text->SetAlign(std::uint8_t(bar.alignment));
    m_doc.PushUndo();
    m_doc.m_aMainObjectVect.push_back(text);
    m_doc.StartDataEdit(text);
    m_doc.DeselectAll();
    // The repaint wipes the ring of the snap cursor; it must not be drawn away later.
    m_doc.HideSnapCursor();
    m_doc.InvalidateMain();
    m_doc.Paint(true);
}

void TInteraction::PlaceCounter(const TPoint& view, int scrollX, int scrollY)
{
    TGraphText* text = MakeText(view, scrollX, scrollY);
    QString mask, start;
    int increment = 0;
    bool suppressZeros = false;
    GetCounterDefaults(mask, start, increment, suppressZeros);
    text->SetDataFieldTyp(dftSerienummer);
    text->TDataField::SetMask(mask);
    text->SetSerialNumberStart(start);
    text->SetSerialNumberInc(increment);
    text->SetSupressNull(suppressZeros);
    const TFontBar bar = ReadFontBar();
    text->SetFontName(bar.name);
    text->SetFontSize(bar.size);
    text->SetOrientation(std::uint8_t(bar.orientation));
    m_doc.HideSnapCursor();
    AddCreatedObject(text, text->ShowPropertiesDialogPage(1));
    m_doc.InvalidateMain();
}

void TInteraction::AddCreatedObject(TGraphAtom* atom, bool accepted)
{
    if (!accepted) {
        delete atom;
        return;
    }
    m_doc.m_aMainObjectVect.push_back(atom);
    m_doc.FixDuplicateNames(atom, true);
}

// ---------------------------------------------------------------------------------
// Move

void TInteraction::ToolMouseMove(const TPoint& design, int scrollX, int scrollY)
{
    const TPoint view = SnappedViewPoint(design, scrollX, scrollY);
    const TPoint snapped(view.x + scrollX, view.y + scrollY);
    TPaintInterface& paint = m_doc.m_PaintInterface;
    if (!m_bCreating) {
        double x = 0.0, y = 0.0;
        ViewToLabelMm(view, scrollX, scrollY, x, y);
        paint.SetHintText(m_doc.FormatPositionText(x, y));
        m_doc.ShowSnapCursor(snapped);
        return;
    }
    m_doc.ShowSnapCursor(snapped);
    if (!m_bFirstDraw)
        DrawRubberShape();
    m_bFirstDraw = false;
    m_CreateCurrentPoint = view;
    paint.SetHintText(CreatingHint(scrollX, scrollY));
    DrawRubberShape();
}

void TInteraction::DrawRubberShape()
{
    const TPoint& a = m_CreateStartPoint;
    const TPoint& b = m_CreateCurrentPoint;
    switch (m_iCreateTool) {
    case kCircleTool: m_doc.AddFeedbackRect(m_doc.DrawRubberCircle(a, b)); break;
    case kLineTool: m_doc.AddFeedbackRect(m_doc.DrawRubberLine(a, b)); break;
    default: m_doc.AddFeedbackRect(m_doc.DrawRubberRect(a, b)); break;
    }
}

QString TInteraction::CreatingHint(int scrollX, int scrollY) const
{
    const double zoom = m_doc.m_dZoomFactor;
    const double dx = DesignPixelsToMm(m_CreateCurrentPoint.x - m_CreateStartPoint.x, zoom, 0);
    const double dy = DesignPixelsToMm(m_CreateCurrentPoint.y - m_CreateStartPoint.y, zoom, 0);
    switch (m_iCreateTool) {
    case kCircleTool: return m_doc.FormatRadiusText(std::sqrt(dx * dx + dy * dy));
    case kLineTool: {
        double x = 0.0, y = 0.0;
        ViewToLabelMm(m_CreateCurrentPoint, scrollX, scrollY, x, y);
        return m_doc.FormatPositionText(x, y);
    }
    default: return m_doc.FormatSizeText(std::fabs(dx), std::fabs(dy));
    }
}

// ---------------------------------------------------------------------------------
// Release

void TInteraction::ToolMouseUp(const TPoint& design, int scrollX, int scrollY)
{
    m_doc.HideSnapCursor();
    const TPoint view = SnappedViewPoint(design, scrollX, scrollY);
    if (!m_bCreating)
        return;
    TGraphAtom* atom = MakeDrawnObject(view, scrollX, scrollY);
    m_bCreating = false;
    const unsigned wholePaints = m_doc.WholePaintCount();
    const bool accepted = atom->ShowPropertiesDialog();
    // Drawn once more, the inverting rubber shape leaves the picture as it was, and only
    // the new object's place is painted: a whole paint of a large label takes many
    // frames. Anything else that changed the picture meanwhile gets the whole paint.
    if (!m_doc.PartRepaintPossible() || m_doc.WholePaintCount() != wholePaints) {
        AddCreatedObject(atom, accepted);
        m_doc.InvalidateMain();
        return;
    }
    if (!m_bFirstDraw)
        DrawRubberShape();
    AddCreatedObject(atom, accepted);
    if (accepted)
        m_doc.RepaintAddedObject(atom);
}

TGraphAtom* TInteraction::MakeDrawnObject(const TPoint& view, int scrollX, int scrollY)
{
    const double zoom = m_doc.m_dZoomFactor;
    const int dx = view.x - m_CreateStartPoint.x;
    const int dy = view.y - m_CreateStartPoint.y;
    const bool click = dx <= kClickPixels && dy <= kClickPixels;
    double xs = 0.0, ys = 0.0;
    ViewToLabelMm(m_CreateStartPoint, scrollX, scrollY, xs, ys);
    const double width = std::fabs(DesignPixelsToMm(dx, zoom, 0));
    const double height = std::fabs(DesignPixelsToMm(dy, zoom, 0));
    TPaintInterface& paint = m_doc.m_PaintInterface;
    paint.ClearHintText();

    TGraphAtom* atom = nullptr;
    switch (m_iCreateTool) {
    case kBarcodeTool: {
        auto* barcode = Placed<TGraphBarcode>(m_doc, xs, ys, click ? 15.0 : width, click ? 10.0 : height);
        barcode->TDataField::SetData(QStringLiteral("999"));
        atom = barcode;
        break;
    }
    case kImageTool: atom = Placed<TGraphBild>(m_doc, xs, ys, click ? 10.0 : width, click ? 10.0 : height); break;
    case kCircleTool: {
        const double r = click ? 5.0 : std::sqrt(width * width + height * height);
        atom = Placed<TGraphKreis>(m_doc, xs - r, ys - r, 2 * r, 2 * r);
        paint.SetHintText(m_doc.FormatRadiusText(r));
        break;
    }
    case kLineTool: {
        auto* line = new TGraphLinie(&m_doc);
        double xe = 0.0, ye = 0.0;
        ViewToLabelMm(view, scrollX, scrollY, xe, ye);
        line->SetVectorBeginXPosMm(xs);
        line->SetVectorBeginYPosMm(ys);
        line->SetVectorEndXPosMm(xe);
        line->SetVectorEndYPosMm(ye);
        // The box follows the vector, so the line is hit and selected where it is drawn.
        line->AdjustToSize(0);
        atom = line;
        break;
    }
    default: {
        auto* box = Placed<TGraphRechteck>(m_doc, xs, ys, click ? 15.0 : width, click ? 10.0 : height);
        if (m_iCreateTool == kRoundedBoxTool) {
            box->SetRoundedCorner(true);
            box->SetCornerRadiusMm(1.0);
        }
        atom = box;
        break;
    }
    }
    atom->SetName(m_doc.DefaultName(atom->GetType()));
    return atom;
}
