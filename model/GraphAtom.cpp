/*
 * Gives the objects of a label their shared behaviour: converting the millimetre box to design
 * pixels and printer dots, the mouse and drag protocol, and reading and writing the "object"
 * element of the label file. Derived kinds fill in the handlers and the virtual operations that do
 * nothing or return a fixed value here. A change by mouse works on the tracking box, which
 * BeginTracking copies from the committed box and EndTracking writes back, so the two belong in
 * that order. Margin, label size, undo and notes on adjusted values come from the label context. A
 * missing context counts as zero margin and size, but tracking frames and undo assert that there
 * is one.
 */
#include "model/GraphAtom.h"

#include "core/TranslatedText.h"
#include "core/UnitTexts.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "labelfile/LabelFile.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/PrintJob.h"
#include "printing/ZebraGraphic.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The file names of the kinds, in the order in which the name lookup tries them.
constexpr std::array<std::pair<TGraphAtomType, const char*>, 16> kTypeNames{{
    {TGraphAtomType::eSync, "syncmarker"},
    {TGraphAtomType::eNextLabel, "next-label"},
    {TGraphAtomType::eActLabel, "label"},
    {TGraphAtomType::eYOfs, "y-ofs"},
    {TGraphAtomType::eYSize, "y-size"},
    {TGraphAtomType::eXSize, "x-size"},
    {TGraphAtomType::eXOfs, "x-ofs"},
    {TGraphAtomType::eYRuler, "y-ruler"},
    {TGraphAtomType::eXRuler, "x-ruler"},
    {TGraphAtomType::eUndef, "undef"},
    {TGraphAtomType::eText, "text"},
    {TGraphAtomType::eGraphic, "graphic"},
    {TGraphAtomType::eBarcode, "barcode"},
    {TGraphAtomType::eLine, "line"},
    {TGraphAtomType::eCircle, "circle"},
    {TGraphAtomType::eBox, "box"},
}};

}  // namespace

QString GraphAtomTypeToName(TGraphAtomType type)
{
    for (const auto& [code, name] : kTypeNames)
        if (code == type)
            return QString::fromLatin1(name);
    return QString();
}

// The name "undef" gives eUndef as well, so the result does not tell an unknown name from a stored
// undefined kind.
TGraphAtomType GraphAtomTypeFromName(const QString& name)
{
    for (const auto& [code, text] : kTypeNames)
        if (name == QLatin1String(text))
            return code;
    return TGraphAtomType::eUndef;
}

QString CreateObjectId()
{
    const QUuid uuid = QUuid::createUuid();
    // Qt writes the hexadecimal digits in lower case, hence toUpper.
    if (!uuid.isNull())
        return uuid.toString(QUuid::WithBraces).toUpper();
    // No GUID to be had: six hexadecimal digits, not guaranteed to be unique.
    return QString::asprintf("%06X", unsigned(QRandomGenerator::global()->bounded(0xFFFFFF)));
}

// ---------------------------------------------------------------------------------
// Construction and copying

TGraphAtom::TGraphAtom(TLabelContext* owner) : m_pEtikette(owner) {}

TGraphAtom::~TGraphAtom() = default;

// ---------------------------------------------------------------------------------
// Virtual operations: base behaviour

void TGraphAtom::SetTrackingWidth(double mm) { m_dTrackingWidth = mm; }

void TGraphAtom::SetTrackingHeight(double mm) { m_dTrackingHeight = mm; }

bool TGraphAtom::IsInRect(int left, int top, int right, int bottom, double zoom) const
{
    // GetPixelRect is virtual, so a kind that overrides it changes this test and HitTest along
    // with it.
    const TRect r = GetPixelRect(zoom);
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
}

bool TGraphAtom::HitTest(int x, int y, TPoint& offset, double zoom) const
{
    const TRect r = GetPixelRect(zoom);
    // Both edges count, so a box of zero width can still be hit: at 5 mm, zoom 1 and no margin,
    // left and right are both 50 and x = 50 matches.
    if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) {
        offset = TPoint(x - r.left, y - r.top);
        return true;
    }
    // A miss clears the offset too, so that the caller is not left with the point of an earlier
    // hit.
    offset = TPoint(0, 0);
    return false;
}

int TGraphAtom::LeftMarginPixels(double zoom) const
{
    if (!m_bAddLeftMargin || !m_pEtikette)
        return 0;
    // The scroll offset is 0 because the margin is a distance added to a position; the position
    // brings its own scrolling.
    return MmToDesignPixels(m_pEtikette->GetLabelLeft(), zoom, 0);
}

TRect TGraphAtom::GetPixelRect(double zoom) const
{
    // The margin is rounded by itself and added to edges that are already rounded, whereas
    // PixelBox adds it in millimetres first. The two results may therefore lie a pixel apart.
    const int m = LeftMarginPixels(zoom);
    // The band of 10 pixels is added after the conversion and so does not grow with the zoom. At
    // zoom 1 without a margin, a 20 x 10 mm box at (5, 3) gives left 50, top 40, right 250, bottom
    // 140.
    return TRect(MmToDesignPixels(m_dXPos, zoom, 0) + m, MmToDesignPixels(m_dYPos, zoom, 0) + 10,
                 MmToDesignPixels(m_dXPos + m_dWidth, zoom, 0) + m, MmToDesignPixels(m_dYPos + m_dHeight, zoom, 0) + 10);
}

void TGraphAtom::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t /*mode*/)
{
    const int m = LeftMarginPixels(zoom);
    const int left = MmToDesignPixels(m_dXPos, zoom, scrollX) + m;
    // Position and width are summed in millimetres and converted once, as in GetPixelRect, so that
    // the edge is rounded once and not twice.
    const int right = MmToDesignPixels(m_dXPos + m_dWidth, zoom, scrollX) + m;
    const int top = MmToDesignPixels(m_dYPos, zoom, scrollY) + 10;
    const int bottom = MmToDesignPixels(m_dYPos + m_dHeight, zoom, scrollY) + 10;
    TCanvas* canvas = bitmap->Canvas();
    // The canvas keeps the pen, brush and mode of whatever was drawn before, so the reset comes
    // first and the colour after it.
    ResetCanvas(canvas);
    canvas->Pen.Color = clBlue;
    canvas->MoveTo(left, top);
    canvas->LineTo(right, top);
    canvas->LineTo(right, bottom);
    canvas->LineTo(left, bottom);
    canvas->LineTo(left, top);
    // The outline covers the pixels of its right column and bottom row too.
    UniteRect(dirty, TRect(std::min(left, right), std::min(top, bottom), std::max(left, right) + 1,
                           std::max(top, bottom) + 1));
}

void TGraphAtom::DrawMouseOverFrame(TCanvas* canvas, TRect& dirty, const TRect& box)
{
    SetMouseOverFramePen(canvas);
    // The frame reaches beyond the object's box, so the frame itself goes into dirty; with the box
    // alone its lines would be left out of the repainted area.
    const TRect frame(box.left - 4, box.top - 4, box.right + 4, box.bottom + 4);
    canvas->Rectangle(frame);
    UniteRect(dirty, frame);
}

void TGraphAtom::DrawTrackingBox(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) const
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    // No canvas means a report is being rendered: nothing is drawn and dirty stays as it was.
    if (!canvas)
        return;
    TRect box = PixelBox(GetBox(true), scrollX, scrollY, zoom);
    // Pulling an edge past the opposite one makes the width or height negative. Left 100 and right
    // 70 become left 70 and right 100, for the drawing and for dirty alike.
    NormalizeRect(box);
    canvas->Rectangle(box);
    UniteRect(dirty, box);
}

void TGraphAtom::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    if (!canvas)
        return;
    // The margin is converted separately and then added, exactly as in Draw, so the frame of a box
    // that has not moved yet falls on the outline drawn there.
    const int m = LeftMarginPixels(zoom);
    const int left = MmToDesignPixels(m_dTrackingXPos, zoom, scrollX) + m;
    const int right = MmToDesignPixels(m_dTrackingXPos + m_dTrackingWidth, zoom, scrollX) + m;
    const int top = MmToDesignPixels(m_dTrackingYPos, zoom, scrollY) + 10;
    const int bottom = MmToDesignPixels(m_dTrackingYPos + m_dTrackingHeight, zoom, scrollY) + 10;
    canvas->Rectangle(left, top, right, bottom);
    UniteRect(dirty, TRect(left, top, right, bottom));
}

void TGraphAtom::MouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom)
{
    // The flag is set before the handler runs, so a handler that draws already finds IsMouseOver
    // true; MouseLeave likewise clears it first.
    m_bMouseOver = true;
    OnMouseEnter(bitmap, dirty, x, y, scrollX, scrollY, zoom);
}

void TGraphAtom::MouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom)
{
    m_bMouseOver = false;
    OnMouseLeave(bitmap, dirty, x, y, scrollX, scrollY, zoom);
}

void TGraphAtom::MouseDown(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                           TMouseButton button)
{
    // Other buttons take no part in the drag protocol and reach OnMouseDown alone. For the left
    // button, the start point and state are in place before OnDragPressed, which can rely on them.
    if (button == mbLeft) {
        m_DragStartPoint = TPoint(x, y);
        // Once the view scrolls, the point alone no longer says which place on the label was
        // pressed, so the offsets of that moment are kept beside it.
        m_DragScrollOffsets = TPoint(scrollX, scrollY);
        m_DragState = dsPressed;
        OnDragPressed(bitmap, dirty, x, y, scrollX, scrollY, zoom);
    }
    OnMouseDown(bitmap, dirty, x, y, scrollX, scrollY, zoom, button);
}

void TGraphAtom::MouseUp(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                         TMouseButton button)
{
    if (button == mbLeft) {
        // dsReleased lasts just for the call of OnDragEnd; OnMouseUp already sees dsIdle.
        // OnDragEnd also runs after a press without a move in between, and the state no longer
        // shows that difference.
        m_DragState = dsReleased;
        OnDragEnd(bitmap, dirty, x, y, scrollX, scrollY, zoom);
        m_DragState = dsIdle;
    }
    OnMouseUp(bitmap, dirty, x, y, scrollX, scrollY, zoom, button);
}

void TGraphAtom::MouseMove(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom)
{
    // The first move after a press starts the drag, however short it is. The state changes at
    // once, so OnDragStart runs a single time per press, and the same event then goes on to
    // OnMouseMove.
    if (m_DragState == dsPressed) {
        m_DragState = dsDragging;
        OnDragStart(bitmap, dirty, x, y, scrollX, scrollY, zoom);
    }
    OnMouseMove(bitmap, dirty, x, y, scrollX, scrollY, zoom);
}

bool TGraphAtom::OffersPropertiesDialog() const { return false; }

bool TGraphAtom::ShowPropertiesDialog() { return false; }

bool TGraphAtom::ShowPropertiesDialogPage(int /*page*/) { return false; }

TGraphAtom* TGraphAtom::Clone(TGraphObjPtrVectType& /*target*/, TLabelContext* /*owner*/) { return nullptr; }

// A copy made by the copy constructor carries the selection, mouse-over and drag state of its
// source, and this clears them. The drag start point and the tracking box stay, as the next press
// and BeginTracking overwrite them.
void TGraphAtom::ResetState()
{
    m_bInSelection = false;
    m_bMouseOver = false;
    m_DragState = dsIdle;
}

// In square millimetres of the committed box; a drag in progress does not change it until
// EndTracking.
double TGraphAtom::GetArea() const { return m_dWidth * m_dHeight; }

bool TGraphAtom::CheckSize(bool /*fix*/) { return true; }

void TGraphAtom::AdjustToSize(std::uint8_t /*kind*/) {}

void TGraphAtom::SaveOwnXml(IXMLobjectType /*object*/) {}

// LoadFromXml returns this result as its own, so a kind without an element of its own still loads.
bool TGraphAtom::LoadOwnXml(IXMLNode /*object*/, const QString& /*fileVersion*/) { return true; }

void TGraphAtom::WriteZpl(TPrintJob* /*job*/, TZwPrinter* /*printer*/, int /*column*/) {}

void TGraphAtom::AddSerialNrInfo(TPrintJob* /*job*/) {}

void TGraphAtom::AddUserInputInfo(TPrintJob* /*job*/) {}

bool TGraphAtom::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                              QString& value1, QString& value2, QString& value3, QString& value4,
                              bool /*tracking*/) const
{
    // The texts are emptied although the result is false, so that a caller reusing its strings
    // does not keep those of another object.
    for (QString* text : {&caption1, &caption2, &caption3, &caption4, &value1, &value2, &value3, &value4})
        text->clear();
    return false;
}

void TGraphAtom::SetFixedRelation(bool /*fixed*/) {}

bool TGraphAtom::GetFixedRelation() const { return false; }

void TGraphAtom::OnMouseDown(TBitmap*, TRect&, int, int, int, int, double, TMouseButton) {}

void TGraphAtom::OnMouseUp(TBitmap*, TRect&, int, int, int, int, double, TMouseButton) {}

void TGraphAtom::OnMouseMove(TBitmap*, TRect&, int, int, int, int, double) {}

void TGraphAtom::OnDragPressed(TBitmap*, TRect&, int, int, int, int, double) {}

void TGraphAtom::OnDragStart(TBitmap*, TRect&, int, int, int, int, double) {}

void TGraphAtom::OnDragEnd(TBitmap*, TRect&, int, int, int, int, double) {}

void TGraphAtom::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) {}

void TGraphAtom::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) {}

TParseNode* TGraphAtom::GetParseNode() { return nullptr; }

// ---------------------------------------------------------------------------------
// Helpers of the objects on the label

TGraphAtom::TMmBox TGraphAtom::GetBox(bool tracking) const
{
    if (tracking)
        return {m_dTrackingXPos, m_dTrackingYPos, m_dTrackingWidth, m_dTrackingHeight};
    return {m_dXPos, m_dYPos, m_dWidth, m_dHeight};
}

TRect TGraphAtom::PixelBox(const TMmBox& box, int scrollX, int scrollY, double zoom) const
{
    const double m = (m_bAddLeftMargin && m_pEtikette) ? m_pEtikette->GetLabelLeft() : 0.0;
    return TRect(MmToDesignPixels(box.x + m, zoom, scrollX), MmToDesignPixels(box.y, zoom, scrollY) + 10,
                 MmToDesignPixels(box.x + box.width + m, zoom, scrollX),
                 MmToDesignPixels(box.y + box.height, zoom, scrollY) + 10);
}

TCanvas* TGraphAtom::TrackingFrameCanvas(TBitmap* bitmap) const
{
    // The context is used without a check in the next statement, so tracking frames need an object
    // that belongs to a document, while LeftMarginPixels manages without one.
    TV_ASSERT(m_pEtikette, "m_pEtikette");
    if (m_pEtikette->IsRenderingForReport())
        return nullptr;
    TCanvas* canvas = bitmap->Canvas();
    // The pen is set up again for each frame: erasing works by drawing the same frame twice in
    // not-xor mode, and other drawing may have changed the pen in between.
    SetTrackingFramePen(canvas);
    return canvas;
}

void TGraphAtom::InvalidateMainView()
{
    if (m_pEtikette)
        m_pEtikette->InvalidateMain();
}

// The field width of 6 pads short numbers with blanks, which trimmed removes: 3 becomes "  3.00"
// and then "3.00", while 123.456 gives "123.46" with nothing to remove.
QString TGraphAtom::MmText(double mm) { return WithUnit(QString::asprintf("%6.2f", mm).trimmed(), UnitMm()); }

QString TGraphAtom::MmPairText(double first, double second)
{
    return MmText(first) + QLatin1Char('/') + MmText(second);
}

void TGraphAtom::GetPositionSizeInfo(bool tracking, QString& caption1, QString& caption2, QString& value1,
                                     QString& value2) const
{
    const TMmBox box = GetBox(tracking);
    caption1 = GetTranslatedText("IDT_POSITION");
    value1 = MmPairText(box.x, box.y);
    caption2 = GetTranslatedText("IDT_GROESSE");
    value2 = MmPairText(box.width, box.height);
}

QString TGraphAtom::GetZplFieldReverse() const { return m_bBlackCovering ? QString() : QStringLiteral("^FR"); }

QString TGraphAtom::GetZplShapeField(const TPrintJob* job, int dpi, int column, int extraXDots,
                                     int extraYDots) const
{
    // With useX and useY false, the two 0.0 arguments are ignored and the object's own position
    // counts. The closing ^FWN sets the default field orientation to unturned.
    return GetZplFieldOrigin(dpi, column, job->GetOrientation(), job->GetHorizMirror(), extraXDots, extraYDots,
                             false, 0.0, false, 0.0) +
           GetZplFieldReverse() + QStringLiteral("^FWN");
}

QString TGraphAtom::AddJobGraphic(TPrintJob* job, TBitmap* picture)
{
    // One name serves twice: the job stores the graphic under it, and the caller needs the same
    // one to refer to the graphic.
    const QString name = NewGraphicName();
    job->AddJobGraphic(TZebraGraphic(name, picture));
    return name;
}

QString TGraphAtom::AddJobGraphic(TPrintJob* job, const QImage* picture)
{
    const QString name = NewGraphicName();
    job->AddJobGraphic(TZebraGraphic(name, picture));
    return name;
}

void TGraphAtom::AddGraphicTooLargeError(TPrintJob* job) const
{
    if (!job)
        return;
    job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError,
                                     FormatTranslatedText(QStringLiteral("IDT_DRUCKGRAFIKZUGROSS"), {m_sName})));
}

bool TGraphAtom::AddRenderedJobGraphic(TPrintJob* job, int width, int height, bool turn,
                                       const std::function<void(TCanvas*)>& draw, QString& name) const
{
    // Drawing, turning and adding to the job lie inside the try as well as the creation of the
    // bitmap, so running out of resources in any of these steps ends in the job error. Other
    // exceptions pass through to the caller.
    try {
        TBitmap picture(width, height);
        TCanvas* canvas = picture.Canvas();
        ResetCanvas(canvas);
        draw(canvas);
        // Clockwise by 270 degrees is a quarter turn to the left. Width and height are those
        // before the turn: a picture of 200 x 100 dots ends as 100 x 200.
        if (turn)
            RotateBitmap270(&picture);
        // Assigned on success alone; when the result is false because of the picture's size, the
        // caller's text may be unchanged and must not be used as a name.
        name = AddJobGraphic(job, &picture);
        return true;
    } catch (const EOutOfResources&) {
        AddGraphicTooLargeError(job);
        return false;
    }
}

pugi::xml_node TGraphAtom::GetOwnElement(const IXMLNode& object, const char* name)
{
    if (!object || !object->IsAttached())
        return pugi::xml_node();
    return object->Node().child(name);
}

double TGraphAtom::LoadedInRange(double value, const char* attribute, TValueRange range) const
{
    // NaN fails this test too and goes on to Clamp. With the position range of -989..989, a value
    // of 1200 is loaded as 989 and NaN as 0, and both are noted.
    if (range.Contains(value))
        return value;
    const double loaded = range.Clamp(value);
    // Without a context the value is still moved into its range, but nobody is told.
    if (m_pEtikette)
        m_pEtikette->NoteAdjustedValue({m_sName, QString::fromLatin1(attribute), value, loaded});
    return loaded;
}

double TGraphAtom::LoadedInRange(const QString& text, const char* attribute, TValueRange range) const
{
    return LoadedInRange(TextToDoubleAsWritten(text), attribute, range);
}

QString TGraphAtom::TOwnElement::Text(const char* name) const
{
    return ReadXmlAttribute(m_node, QString::fromLatin1(name));
}

double TGraphAtom::TOwnElement::Double(const char* name) const { return TextToDouble(Text(name)); }

bool TGraphAtom::TOwnElement::Bool(const char* name) const { return TextToBool(Text(name), false); }

bool TGraphAtom::BeginShapeZpl(const TPrintJob* job, const TZwPrinter* printer, double lineWidthMm,
                               TShapeDots& dots) const
{
    // This comes before the asserts, so a shape that does not print leaves dots untouched and
    // needs neither job nor printer.
    if (!GetPrintable())
        return false;
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    const std::uint8_t orientation = job->GetOrientation();
    // Orientations 2 and 4 are the quarter turns, where the label's height runs along the print
    // line; ColumnOffsetMm and GetZplFieldOrigin use the same test.
    dots.turned = orientation == 2 || orientation == 4;
    dots.dpi = printer->GetDpi();
    dots.width = MmToDots(GetWidth(), dots.dpi);
    dots.height = MmToDots(GetHeight(), dots.dpi);
    dots.line = MmToDots(lineWidthMm, dots.dpi);
    return true;
}

// ---------------------------------------------------------------------------------
// Tracking copy, undo

void TGraphAtom::BeginTracking()
{
    // Without this copy the tracking box still holds the values of an earlier drag, or zeros, and
    // EndTracking would commit those.
    m_dTrackingXPos = m_dXPos;
    m_dTrackingYPos = m_dYPos;
    m_dTrackingWidth = m_dWidth;
    m_dTrackingHeight = m_dHeight;
}

void TGraphAtom::EndTracking()
{
    m_dXPos = m_dTrackingXPos;
    m_dYPos = m_dTrackingYPos;
    m_dWidth = m_dTrackingWidth;
    m_dHeight = m_dTrackingHeight;
    // The corner must move before the sign changes: x = 50 with width -20 becomes x = 30 with
    // width 20. In the reverse order x would end at 70, on the wrong side.
    if (m_dWidth < 0) {
        m_dXPos += m_dWidth;
        m_dWidth = -m_dWidth;
    }
    if (m_dHeight < 0) {
        m_dYPos += m_dHeight;
        m_dHeight = -m_dHeight;
    }
}

void TGraphAtom::SaveUndoState()
{
    TV_ASSERT(m_pEtikette, "m_pEtikette");
    m_pEtikette->PushUndo();
}

// A negative side or NaN becomes 0. A side of 995 mm stays as it is for the sync mark, whose limit
// is 999, and becomes 989 for the other kinds.
double TGraphAtom::BoundedSide(double mm) const { return SizeRangeOf(m_Type).Clamp(mm); }

void TGraphAtom::KeepCornerInRange()
{
    // An x of -5 stays for a text but becomes 0 for the sync mark, whose positions start at 0. The
    // size plays no part here, so the far edge may lie beyond the range: x = 989 and width 989 end
    // at 1978.
    const TValueRange position = PositionRangeOf(m_Type);
    SetXPos(position.Clamp(GetXPos()));
    SetYPos(position.Clamp(GetYPos()));
}

// ---------------------------------------------------------------------------------
// Printer code

namespace {

// The distance of a column's label from the print line's start: the left margin
// (except for the fixed elements alone, and where turning and mirroring put the
// margin on the other side), then one label and its gap per column before it.
double ColumnOffsetMm(const TLabelContext* label, int column, std::uint8_t orientation, bool mirror)
{
    const bool rotated = orientation == 2 || orientation == 4;
    const bool inverted = orientation == 2 || orientation == 3;
    double margin = 0.0, labelWidth = 0.0, labelHeight = 0.0, gap = 0.0;
    // Without a label the four measures stay 0, and so does the offset in whatever column.
    if (label) {
        margin = label->GetLabelLeft();
        labelWidth = label->GetLabelWidth();
        labelHeight = label->GetLabelHeight();
        gap = label->GetXOffset();
    }
    double offset = margin;
    // The margin counts when the inversion of orientations 2 and 3 and the mirror flag cancel each
    // other or neither applies; orientation 2 with mirroring, for example, keeps it.
    if (column == 0 || inverted != mirror)
        offset = 0.0;
    // With margin 5, width 50 and gap 3 in orientation 1 without mirroring, columns 1, 2 and 3
    // start at 5, 58 and 111 mm. In a quarter turn the labels lie side by side by their height: in
    // orientation 4 with height 30, column 2 starts at 5 + 33 = 38 mm.
    if (column > 1)
        offset += (column - 1) * ((rotated ? labelHeight : labelWidth) + gap);
    return offset;
}

}  // namespace

QString TGraphAtom::GetZplFieldOrigin(int dpi, int column, std::uint8_t orientation, bool mirror, int extraXDots,
                                      int extraYDots, bool useX, double xMm, bool useY, double yMm) const
{
    const bool rotated = orientation == 2 || orientation == 4;
    const double offset = ColumnOffsetMm(m_pEtikette, column, orientation, mirror);
    const double labelWidth = m_pEtikette ? m_pEtikette->GetLabelWidth() : 0.0;
    const double x = useX ? xMm : m_dXPos;
    const double y = useY ? yMm : m_dYPos;
    int X = 0, Y = 0;
    if (!rotated) {
        X = MmToDots(offset + x, dpi);
        Y = MmToDots(y, dpi);
    } else {
        // In a quarter turn the label's y runs along the print line, so the column offset goes
        // with y and not with x.
        X = MmToDots(offset + y, dpi);
        // The label's x is now measured from its far side, to the object's far edge: on a label 50
        // mm wide, x = 10 and width 15 give 25 mm. The object's own width is subtracted even when
        // xMm replaces its position.
        Y = MmToDots(labelWidth - x - m_dWidth, dpi);
    }
    // The extra dots are added after the axes are exchanged, so they count in print directions.
    // The sums are formed as long long because two large int values could overflow.
    return FieldOriginDots((long long)(X) + extraXDots, (long long)(Y) + extraYDots);
}

QString TGraphAtom::FieldOriginDots(long long x, long long y) const
{
    // One negative coordinate is enough to set the note, but the other keeps its value: (-12, 40)
    // gives ^FO0,40. The flag is mutable because the const methods that build printer code end up
    // here.
    if (x < 0 || y < 0) {
        m_bFieldOriginMoved = true;
        x = std::max(x, 0LL);
        y = std::max(y, 0LL);
    }
    // The printer language takes no origin beyond its range; such an object lies far
    // beyond the print width (or the label), which is warned of where that is checked.
    x = std::min(x, kMaxFieldOriginDots);
    y = std::min(y, kMaxFieldOriginDots);
    // Concatenated rather than formatted: this runs for every object of every label printed.
    return QStringLiteral("^FO") + QString::number(x) + QLatin1Char(',') + QString::number(y);
}

// Reading clears the flag, so it should be asked for once after the object's code has been
// written; a second call gives false until another origin is moved.
bool TGraphAtom::TakeFieldOriginMoved() { return std::exchange(m_bFieldOriginMoved, false); }

double TGraphAtom::GetPrintLineEnd(int column, std::uint8_t orientation, bool mirror) const
{
    const bool rotated = orientation == 2 || orientation == 4;
    // In a quarter turn the object's height lies along the print line. For column 2 starting at 58
    // mm, x = 10 and width 20 end at 88 mm. The result comes from the box itself, so a move made
    // by FieldOriginDots does not show in it.
    return ColumnOffsetMm(m_pEtikette, column, orientation, mirror) +
           (rotated ? m_dYPos + m_dHeight : m_dXPos + m_dWidth);
}

// ---------------------------------------------------------------------------------
// The "object" element

void TGraphAtom::SaveToXml(IXMLDocument document)
{
    IXMLlabeldataType root = GetLabelData(document);
    // Without a root element the object is left out with no message, as there is no result to
    // report it.
    if (!root)
        return;
    IXMLobjectType object = root->AddChildAs<TXMLobjectType>(QStringLiteral("object"));
    if (!object)
        return;
    object->Set_type(GraphAtomTypeToName(m_Type));
    // The new id is kept in the object as well as written, so saving again gives the same id.
    if (m_sId.isEmpty())
        m_sId = CreateObjectId();
    // LoadFromXml refuses an object without this element. The kind's own element follows it and is
    // written even if this one could not be added.
    IXMLgraphbaseType base = object->AddChildAs<TXMLgraphbaseType>(QStringLiteral("graphbase"));
    if (base) {
        base->Set_xposmm(DoubleToText(m_dXPos));
        base->Set_yposmm(DoubleToText(m_dYPos));
        base->Set_xsizemm(DoubleToText(m_dWidth));
        base->Set_ysizemm(DoubleToText(m_dHeight));
        // Name and id are free text and are escaped here; LoadFromXml undoes it with UnescapeText.
        base->Set_name(EscapeText(m_sName));
        base->Set_printable(BoolToText(m_bPrintable));
        base->Set_blackcovering(BoolToText(m_bBlackCovering));
        base->Set_locked(BoolToText(m_bLocked));
        base->Set_id(EscapeText(m_sId));
    }
    SaveOwnXml(object);
}

bool TGraphAtom::LoadFromXml(IXMLNode object, const QString& fileVersion)
{
    // An exception turns into a failed load. Nothing is rolled back: whatever was read before a
    // failure stays in the object, so after false its contents are a mixture of old and new.
    try {
        if (!object || !object->IsAttached())
            return false;
        const pugi::xml_node node = object->Node();
        // The kind comes first, since the ranges below depend on it. An unknown name is not
        // refused here but gives eUndef, which gets the ranges of ordinary objects.
        m_Type = GraphAtomTypeFromName(ReadXmlAttribute(node, QStringLiteral("type")));
        if (!node.first_child())
            return false;
        const pugi::xml_node base = node.child("graphbase");
        if (!base)
            return false;
        auto attr = [&base](const char* name) { return ReadXmlAttribute(base, QString::fromLatin1(name)); };
        // The height has no fallback: an element without it is unreadable.
        if (!base.attribute("ysizemm"))
            return false;
        // The name first: a value moved into its range is reported under it.
        m_sName = UnescapeText(attr("name"));
        const TValueRange position = PositionRangeOf(m_Type);
        const TValueRange size = SizeRangeOf(m_Type);
        m_dXPos = LoadedInRange(attr("xposmm"), "xposmm", position);
        m_dYPos = LoadedInRange(attr("yposmm"), "yposmm", position);
        m_dWidth = LoadedInRange(attr("xsizemm"), "xsizemm", size);
        m_dHeight = LoadedInRange(attr("ysizemm"), "ysizemm", size);
        // A text that is not recognised gives false, so printable does not fall back to the true
        // that a new object starts with.
        m_bPrintable = TextToBool(attr("printable"), false);
        m_bBlackCovering = TextToBool(attr("blackcovering"), false);
        m_bLocked = TextToBool(attr("locked"), false);
        m_sId = UnescapeText(attr("id"));
        // An object stored without an id gets one now; it reaches the file at the next save.
        if (m_sId.isEmpty())
            m_sId = CreateObjectId();
        // The kind's own part is read last, when name, position and size are already set, and its
        // result decides whether the load succeeded.
        return LoadOwnXml(object, fileVersion);
    } catch (...) {
        return false;
    }
}
