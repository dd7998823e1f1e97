// Repainting the part of the label area that one changed object touches, so that a key
// typed into the data entry box costs what that object costs rather than a paint of
// every object on the label.
//
// Every object of the label area's list reports where it painted at the last paint of
// the whole area. After a change of one object, the areas it covered before and covers
// now (and the selection's grips, which follow its size) are painted anew in a bitmap
// of the area's own size, at the same scroll offsets and zoom: white first, then every
// object that reaches into them in the order and pass of a whole paint, the fixed
// elements and the grips. Only the areas are copied onto the label area's bitmap.
// Drawing at the same coordinates into a bitmap of the same size gives each object the
// very pixels a whole paint gives it, so the picture matches one pixel for pixel.

#include "document/Etikette.h"

#include "core/Services.h"
#include "core/Units.h"
#include "data/ParseNode.h"
#include "model/DataField.h"
#include "model/DrawHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

// Pixels added around what an object reported painting, against a report a pixel short.
constexpr int kReportSlack = 2;
// A grip's square is drawn a pixel larger than its rectangle.
constexpr int kGripSlack = 2;

bool Overlaps(const TRect& a, const TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TRect Inflated(TRect r, int n)
{
    NormalizeRect(r);
    return TRect(r.left - n, r.top - n, r.right + n, r.bottom + n);
}

// Whether an object that reported painting drawn reaches into one of the areas. An
// object that reported nothing is drawn anyway: nothing says where it would paint.
bool Reaches(const TRect& drawn, const std::vector<TRect>& areas)
{
    if (drawn.IsZero())
        return true;
    const TRect reach = Inflated(drawn, kReportSlack);
    return std::any_of(areas.begin(), areas.end(), [&reach](const TRect& area) { return Overlaps(reach, area); });
}

// The area within the bitmap; empty when it lies outside.
bool ClipToBitmap(TRect& area, const TBitmap& bitmap)
{
    NormalizeRect(area);
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, bitmap.Width());
    area.bottom = std::min(area.bottom, bitmap.Height());
    return area.left < area.right && area.top < area.bottom;
}

}  // namespace

void TEtikette::AddGripAreas(std::vector<TRect>& areas) const
{
    if (m_aSelObjectVect.empty())
        return;
    for (int grip = 0; grip < 8; ++grip) {
        const TRect r = GetGripRect(grip);
        areas.push_back(
            Inflated(TRect(r.left - m_iScrollX, r.top - m_iScrollY, r.right - m_iScrollX, r.bottom - m_iScrollY),
                     kGripSlack));
    }
}

bool TEtikette::PartRepaintPossible() const
{
    if (!PaintsNow())
        return false;
    const TBitmap* main = m_PaintInterface.GetMainBitmap();
    const TDrawnAreas& drawn = m_DrawnAreas;
    return !m_bRepaintMain && main && !main->Empty() && drawn.valid && drawn.bitmap == main &&
           drawn.width == main->Width() && drawn.height == main->Height() && drawn.scrollX == m_iScrollX &&
           drawn.scrollY == m_iScrollY && drawn.zoom == m_dZoomFactor &&
           drawn.rects.size() == m_aMainObjectVect.size();
}

void TEtikette::RepaintAddedObject(TGraphAtom* atom)
{
    TV_ASSERT(!m_aMainObjectVect.empty() && m_aMainObjectVect.back() == atom, "atom is the last object");
    TV_ASSERT(m_DrawnAreas.rects.size() + 1 == m_aMainObjectVect.size(), "drawn areas before the object joined");
    // Nothing was drawn for it yet; RepaintAreas records where it paints.
    m_DrawnAreas.rects.push_back(TRect());
    RepaintAreas(atom, {});
    // The part's bitmap is kept only while a data edit types into the label.
    if (!m_pEditObject)
        m_pPartBitmap.reset();
}

bool TEtikette::CollectRepaintAreas(const TGraphAtom* atom, std::vector<TRect>& areas) const
{
    areas.clear();
    if (!PartRepaintPossible())
        return false;
    const TDrawnAreas& drawn = m_DrawnAreas;
    const auto at = std::find(m_aMainObjectVect.begin() + C_FirstUserElement, m_aMainObjectVect.end(), atom);
    if (at == m_aMainObjectVect.end())
        return false;
    const TRect before = drawn.rects[std::size_t(at - m_aMainObjectVect.begin())];
    if (before.IsZero())
        return false;
    areas.push_back(Inflated(before, kReportSlack));
    AddGripAreas(areas);
    return true;
}

void TEtikette::RepaintAreas(TGraphAtom* atom, std::vector<TRect> areas)
{
    TBitmap* main = m_PaintInterface.GetMainBitmap();
    TV_ASSERT(main != nullptr, "pMainBitmap != NULL");
    if (!m_pPartBitmap || m_pPartBitmap->Width() != main->Width() || m_pPartBitmap->Height() != main->Height() ||
        m_pPartBitmap->PixelFormat() != main->PixelFormat())
        m_pPartBitmap = std::make_unique<TBitmap>(main->Width(), main->Height(), main->PixelFormat());
    TBitmap* part = m_pPartBitmap.get();

    // The object once on its own, to learn where it paints now.
    TRect now;
    atom->Draw(part, now, m_iScrollX, m_iScrollY, m_dZoomFactor, 2);
    areas.push_back(Inflated(now, kReportSlack));
    AddGripAreas(areas);
    std::erase_if(areas, [part](TRect& area) { return !ClipToBitmap(area, *part); });

    TCanvas* canvas = part->Canvas();
    ResetCanvas(canvas);
    canvas->Brush.Color = clWhite;
    for (const TRect& area : areas)
        canvas->FillRect(area);

    // The grips and whatever an object draws through the paint record go to the part's
    // bitmap meanwhile.
    TBitmap* top = m_PaintInterface.GetTopBitmap();
    TBitmap* left = m_PaintInterface.GetLeftBitmap();
    struct TRestore {
        TPaintInterface& paint;
        TBitmap* top;
        TBitmap* left;
        TBitmap* main;
        ~TRestore() { paint.SetBitmaps(top, left, main); }
    } restore{m_PaintInterface, top, left, main};
    m_PaintInterface.SetBitmaps(top, left, part);

    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i) {
            TGraphAtom* object = m_aMainObjectVect[i];
            if (!InPaintPass(object, pass) || (object != atom && !Reaches(m_DrawnAreas.rects[i], areas)))
                continue;
            TRect drawn;
            object->Draw(part, drawn, m_iScrollX, m_iScrollY, m_dZoomFactor, 2);
            m_DrawnAreas.rects[i] = drawn;
        }
    for (int i = 0; i < C_FirstUserElement; ++i) {
        TRect drawn;
        m_aMainObjectVect[std::size_t(i)]->Draw(part, drawn, m_iScrollX, m_iScrollY, m_dZoomFactor, 2);
    }
    DrawSelectionGrips();

    TCanvas* target = main->Canvas();
    const TCopyMode copyMode = target->CopyMode;
    target->CopyMode = cmSrcCopy;
    for (const TRect& area : areas) {
        target->CopyRect(area, canvas, area);
        m_PaintInterface.AddMainDirtyRect(area);
    }
    target->CopyMode = copyMode;
}

bool TEtikette::IsReadByFormula(const TGraphAtom* atom) const
{
    const QString name = atom->GetName();
    for (TGraphAtom* object : m_aMainObjectVect) {
        if (object == atom)
            continue;
        const TDataField* field = DataFieldOf(object);
        TParseNode* tree = field && field->IsFormulaField() ? object->GetParseNode() : nullptr;
        if (!tree)
            continue;
        // A formula not calculated since it was read or changed may read anything; one
        // whose calculation failed stays uncalculated and reads only what it names.
        const bool failed = tree->HasError() || tree->HasCircularDependency();
        if ((!tree->IsEvaluated() && !failed) || tree->ReferencesField(name))
            return true;
    }
    return false;
}
