/*
 * Keeps the box of a text as large as the text itself. Setters for content and font end in
 * FitToText, which measures the shown text and moves the box so that its aligned end stays put.
 * Dragging runs the other way: the tracking setters snap the size across the text, and
 * AdjustToSize derives the font size from it. The orientation decides which side of the box runs
 * along the text, so nearly all geometry goes through the text origin or a switch on it. Loading
 * restores the fields first and fits last, because the fit depends on them.
 */
#include "model/GraphText.h"

#include "core/FontStyles.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "model/GeometryLimits.h"
#include "model/LabelContext.h"
#include "model/ObjectDialogs.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>



namespace {

// The cell of a bitmap font at the magnification that the rounding gives for mm in the
// dimension, taken both ways.
void BitmapFontCell(const QString& fontName, int code, double mm, int dimension, int rounding, double& height,
                    double& width)
{
    const TZebraFontType font = ZebraFontNameToType(fontName);
    // One magnification serves both directions, so the cell keeps its proportions. The requested
    // mm is only a target; height and width return the size the font really has at that
    // magnification.
    const int m = CalcZebraFontMagnification(font, code, mm, dimension, rounding);
    double gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(font, code, m, m, height, width, gap, baseline);
}

// The corner of the box where the first character of a text of the orientation starts.
void BoxTextOrigin(std::uint8_t orientation, double left, double top, double width, double height, double& x,
                   double& y)
{
    // For a box at (10, 20) of 30 by 5 the origins are (10, 20), (40, 20), (40, 25) and (10, 25)
    // for orientations 1 to 4. Any other value gives (0, 0), whatever the box.
    switch (orientation) {
    case 1: x = left; y = top; break;
    case 2: x = left + width; y = top; break;
    case 3: x = left + width; y = top + height; break;
    case 4: x = left; y = top + height; break;
    default: x = 0.0; y = 0.0; break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction and copying

TGraphText::TGraphText(TLabelContext* owner) : TGraphAtom(owner) { SetType(TGraphAtomType::eText); }

// The data field starts out empty and is filled by the assignment, which copies everything else
// too. A new member therefore has to be added to operator= alone, but if it is forgotten there,
// clones lose it as well.
TGraphText::TGraphText(const TGraphText& other) : TGraphAtom(other), TDataField() { *this = other; }

TGraphText& TGraphText::operator=(const TGraphText& other)
{
    if (&other == this)
        return *this;
    TGraphAtom::operator=(other);
    TDataField::operator=(other);  // deep-copies the formula tree
    m_sFontName = other.m_sFontName;
    m_ColumnCache = other.m_ColumnCache;
    m_dFontSize = other.m_dFontSize;
    m_dFontSizeX = other.m_dFontSizeX;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
    m_Align = other.m_Align;
    m_Orientation = other.m_Orientation;
    m_bFixedXY = other.m_bFixedXY;
    m_bEditing = other.m_bEditing;
    return *this;
}

TGraphText::~TGraphText() = default;

TGraphAtom* TGraphText::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

QString TGraphText::GetColumnCache(int column) const
{
    // A column that was never stored and one stored as empty text look the same to the caller.
    const auto it = m_ColumnCache.find(column);
    return it == m_ColumnCache.end() ? QString() : it->second;
}

// ---------------------------------------------------------------------------------
// Geometry

void TGraphText::GetTextOrigin(double& x, double& y) const
{
    BoxTextOrigin(m_Orientation, GetXPos(), GetYPos(), GetWidth(), GetHeight(), x, y);
}

void TGraphText::GetTrackingTextOrigin(double& x, double& y) const
{
    // The tracking position with the committed size.
    BoxTextOrigin(m_Orientation, GetTrackingXPos(), GetTrackingYPos(), GetWidth(), GetHeight(), x, y);
}

void TGraphText::SetTextOrigin(double x, double y)
{
    // The inverse of BoxTextOrigin. It uses the current width and height, so a new size must be
    // set before the origin: orientation 2, width 5 and origin x 40 put the left edge at 35.
    switch (m_Orientation) {
    case 1: SetXPos(x); SetYPos(y); break;
    case 2: SetXPos(x - GetWidth()); SetYPos(y); break;
    case 3: SetXPos(x - GetWidth()); SetYPos(y - GetHeight()); break;
    case 4: SetXPos(x); SetYPos(y - GetHeight()); break;
    default: break;
    }
}

void TGraphText::GetTextExtent(double& along, double& across) const
{
    // The sides swap roles for the vertical orientations 2 and 4. An invalid orientation yields no
    // extent at all.
    switch (m_Orientation) {
    case 1:
    case 3: along = GetWidth(); across = GetHeight(); break;
    case 2:
    case 4: along = GetHeight(); across = GetWidth(); break;
    default: along = 0.0; across = 0.0; break;
    }
}

void TGraphText::SetTextExtent(double along, double across)
{
    // The origin is read before the size changes and restored after it, so the box grows away from
    // the first character. Orientation 3 with its origin at (40, 25), shortened from 30 to 20
    // along the text, moves its left edge from 10 to 20.
    double ox = 0.0, oy = 0.0;
    GetTextOrigin(ox, oy);
    switch (m_Orientation) {
    case 1:
    case 3: SetWidth(along); SetHeight(across); break;
    case 2:
    case 4: SetWidth(across); SetHeight(along); break;
    default: return;
    }
    SetTextOrigin(ox, oy);
}

void TGraphText::SetOrientation(std::uint8_t orientation)
{
    // The extents must be read while the old orientation still holds, since it says which side is
    // which. A box of 30 by 5 turned from 1 to 2 becomes 5 by 30. If either orientation is
    // invalid, the new value is stored but the box is left alone.
    const bool wasValid = m_Orientation >= 1 && m_Orientation <= 4;
    double along = 0.0, across = 0.0;
    GetTextExtent(along, across);
    m_Orientation = orientation;
    if (!wasValid || orientation < 1 || orientation > 4)
        return;
    // The top-left corner stays; the extent along the text turns with it.
    const double x = GetXPos();
    const double y = GetYPos();
    if (orientation == 1 || orientation == 3) {
        SetWidth(along);
        SetHeight(across);
    } else {
        SetWidth(across);
        SetHeight(along);
    }
    SetXPos(x);
    SetYPos(y);
}

// ---------------------------------------------------------------------------------
// Fitting the box to the text

void TGraphText::FitToText(const QString& text, bool shift)
{
    // The old origin and size are the anchor for all the cases below, so they are taken before the
    // first setter changes them.
    double ox = 0.0, oy = 0.0;
    GetTextOrigin(ox, oy);
    const double W = GetWidth();
    const double H = GetHeight();

    QString shown;
    // Only counters and plain texts are measured from the argument. A counter is measured with its
    // mask applied, and its start value is stored here. A formula uses the last result of its tree
    // and a database field its stored value, so both must be up to date before the call.
    switch (GetDataFieldTyp()) {
    case dftSerienummer:
        shown = ApplyCounterMask(GetMask(), text, GetSupressNull());
        SetSerialNumberStart(text);
        break;
    case dftFormel:
        shown = ParseNode().GetResult();
        break;
    case dftDatenbank:
        shown = GetText();
        break;
    default:
        shown = text;
        break;
    }

    double A = 0.0;
    double h = 0.0;
    const int n = MeasureLines(shown, A, h);
    // Every line takes its height h, and each of the n - 1 steps between lines adds the spacing
    // beyond 100 percent. Three lines of 4 mm at spacing 120 give 2 * 4 * 0.2 + 12 = 13.6 mm.
    // LineFactor holds the same formula for h = 1; the two must stay in step, or a dragged size
    // would not survive the next fit.
    double T = (n - 1) * h * (double(GetLineSpacing()) - 100) * 0.01 + n * h;
    // The box grows no larger than a label file holds, so that a saved label loads as
    // it was: a text beyond that (a few characters at the largest sizes) runs past its
    // box, as it runs past any printer.
    A = BoundedSide(A);
    T = BoundedSide(T);

    // Along the text the aligned end stays (start, end or middle); across it the edge
    // on the origin's side stays.
    const double alongShift = m_Align == kTextAlignCenter ? A / 2 : A;
    double x = GetXPos();
    double y = GetYPos();
    switch (m_Orientation) {
    case 1:
        if (m_Align == kTextAlignRight)
            x = x + W - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            x = x + W / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetXPos(x);
        SetWidth(A);
        SetHeight(T);
        break;
    case 2:
        // The text runs downwards, so alignment moves y. The lines stack from the right edge to
        // the left, so that edge stays and the box grows leftwards.
        if (m_Align == kTextAlignRight)
            y = y + H - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            y = y + H / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetYPos(y);
        SetXPos(ox - T + (shift ? T : 0.0));
        SetHeight(A);
        SetWidth(T);
        break;
    case 3:
        // The text starts at the right, so here left alignment is the case that has to move the
        // box, while right alignment already keeps the left edge. Across the text the bottom edge
        // stays.
        if (m_Align == kTextAlignLeft)
            x = ox - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            x = x + W / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetXPos(x);
        SetYPos(oy - T + (shift ? T : 0.0));
        SetWidth(A);
        SetHeight(T);
        break;
    case 4:
        // The text starts at the bottom, so left alignment keeps the bottom edge. The lines stack
        // rightwards from the left edge, which is why x is not set.
        if (m_Align == kTextAlignLeft)
            y = oy - A + (shift ? alongShift : 0.0);
        else if (m_Align == kTextAlignCenter)
            y = y + H / 2 - A / 2 + (shift ? alongShift : 0.0);
        SetYPos(y);
        SetHeight(A);
        SetWidth(T);
        break;
    default:
        break;
    }
    // Growing towards the origin's side keeps the aligned end, which may move the box's
    // corner beyond the positions a file holds.
    KeepCornerInRange();
}

QString TGraphText::CurrentContent() const
{
    // A counter gives its start value without the mask, and a formula gives its own text rather
    // than its result; FitToText turns both into what is shown. Passing this value back to SetData
    // refits the box without changing the content.
    switch (GetDataFieldTyp()) {
    case dftSerienummer: return GetSerialNumberStart();
    case dftDatenbank: return GetText();
    default: return GetData();
    }
}

void TGraphText::SetData(const QString& text)
{
    // A database field shows its stored value: store it first, or the box would fit
    // the value it replaces.
    if (IsDatabaseField())
        SetDatabaseValue(text);
    // For a formula the text is the formula itself, so this fit uses the result the tree already
    // holds. UpdateCalculatedText fits again once a new result is there.
    FitToText(text, false);
    switch (GetDataFieldTyp()) {
    case dftSerienummer: SetSerialNumberStart(text); break;
    case dftDatenbank: break;
    default: TDataField::SetData(text); break;
    }
}

void TGraphText::SetMask(const QString& mask)
{
    if (!IsSerialNumberField())
        return;
    // The mask is stored before the fit, because FitToText reads it back to build the shown
    // number.
    TDataField::SetMask(mask);
    FitToText(GetSerialNumberStart(), false);
}

void TGraphText::FitToData() { FitToText(CurrentContent(), false); }

void TGraphText::UpdateCalculatedText()
{
    if (IsFormulaField())
        FitToText(ParseNode().GetResult(), false);
}

bool TGraphText::IsBitmapFont() const
{
    // The label's resolution takes part in the test, so the same font name can count as a bitmap
    // font on one label and not on another.
    return IsZebraFontName(m_sFontName) && IsZebraBitmapFontDefined(ZebraFontNameToType(m_sFontName), LabelDpiCode());
}

int TGraphText::LabelDpiCode() const
{
    const TLabelContext* label = GetEtikette();
    const int code = label ? label->GetLabelDpiCode() : -1;
    // A text without a label and a label with a negative code both fall back to the program's
    // current resolution.
    return code >= 0 ? code : CurrentDpiCode();
}

void TGraphText::SetFontSize(double mm)
{
    // A scalable or screen font gets equal height and width. For a bitmap font both are then
    // replaced by its cell, so the stored size may differ from mm.
    m_dFontSize = mm;
    m_dFontSizeX = mm;
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, LabelDpiCode(), mm, zdHeight, zrNearest, m_dFontSize, m_dFontSizeX);
    SetData(CurrentContent());
}

void TGraphText::SetFontSizeX(double mm)
{
    // The height stays for other fonts, but a bitmap font changes it too, since its magnification
    // is the same both ways.
    m_dFontSizeX = mm;
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, LabelDpiCode(), mm, zdWidth, zrNearest, m_dFontSize, m_dFontSizeX);
    SetData(CurrentContent());
}

void TGraphText::SetFontName(const QString& name)
{
    // Both font sizes stay as they are; only the box is fitted again.
    m_sFontName = name;
    SetData(CurrentContent());
}

void TGraphText::SetFontStyle(int styleIndex)
{
    GetFontStyleFlags(styleIndex, m_bBold, m_bItalic);
    SetData(CurrentContent());
}

// ---------------------------------------------------------------------------------
// Resizing by dragging

double TGraphText::LineFactor() const
{
    const int n = CountTextLines(GetText());
    // The box's size across the text in line heights: three lines at spacing 120 give 2 * 0.2 + 3
    // = 3.4. A single line gives 1 at any spacing.
    return (n - 1) * (double(GetLineSpacing()) - 100) * 0.01 + n;
}

double TGraphText::SnapAcross(double mm) const
{
    if (!IsBitmapFont())
        return std::max(mm, 1.0);
    // Whole magnifications of the printer font, rounding down.
    const double k = LineFactor();
    // The dragged size covers all lines, so it is divided down to one line, snapped and multiplied
    // up again. Two lines at spacing 100 dragged to 10 mm ask for 5 mm each; a font with cells in
    // steps of 1.5 mm takes 4.5, and the box becomes 9 mm.
    double height = 0.0, width = 0.0;
    BitmapFontCell(m_sFontName, LabelDpiCode(), mm / k, zdHeight, zrDown, height, width);
    return height * k;
}

void TGraphText::SetTrackingWidth(double mm)
{
    TGraphAtom::SetTrackingWidth(mm);
    // Only in the vertical orientations does the width lie across the text. Along the text the
    // dragged size is kept unsnapped, and AdjustToSize ignores it.
    if (m_Orientation == 2 || m_Orientation == 4)
        TGraphAtom::SetTrackingWidth(SnapAcross(mm));
}

void TGraphText::SetTrackingHeight(double mm)
{
    TGraphAtom::SetTrackingHeight(mm);
    if (m_Orientation == 1 || m_Orientation == 3)
        TGraphAtom::SetTrackingHeight(SnapAcross(mm));
}

void TGraphText::AdjustToSize(std::uint8_t kind)
{
    if (kind != 3)
        return;
    const double k = LineFactor();
    // Only the size across the text counts, divided by the line factor to give the height of one
    // line. The font sizes are set directly, without fitting the box.
    const double across = (m_Orientation == 1 || m_Orientation == 3) ? GetTrackingHeight() : GetTrackingWidth();
    double height = across / k;
    double width = height;
    // Unless the sizes are tied together, the width keeps its ratio to the height: 4 high and 3
    // wide, dragged to 8, becomes 6 wide. A font size of 0 has no ratio, so the width then equals
    // the height.
    if (!m_bFixedXY && m_dFontSize > 0.0)
        width = height * m_dFontSizeX / m_dFontSize;
    // The tracking setters have already snapped down to a whole magnification, and rounding to the
    // nearest finds that step again. Rounding down a second time could lose a step to a tiny
    // floating-point error.
    if (IsBitmapFont())
        BitmapFontCell(m_sFontName, LabelDpiCode(), height, zdHeight, zrNearest, height, width);
    m_dFontSize = height;
    m_dFontSizeX = width;
}

// ---------------------------------------------------------------------------------
// Dialog, properties bar, formula tree

bool TGraphText::OffersPropertiesDialog() const { return true; }

bool TGraphText::ShowPropertiesDialog() { return ShowTextDialog(this, -1) == mrOk; }

bool TGraphText::ShowPropertiesDialogPage(int page) { return ShowTextDialog(this, page) == mrOk; }

TParseNode* TGraphText::GetParseNode() { return &ParseNode(); }

bool TGraphText::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                              QString& value1, QString& value2, QString& value3, QString& value4,
                              bool tracking) const
{
    double x = 0.0, y = 0.0;
    // The position shown is the corner where the text starts, not the box's top-left corner;
    // upside-down text reports its bottom right.
    if (tracking)
        GetTrackingTextOrigin(x, y);
    else
        GetTextOrigin(x, y);
    caption1 = GetTranslatedText("IDT_POSITION");
    value1 = MmPairText(x, y);
    caption2 = GetTranslatedText("IDT_SCHRIFTART");
    value2 = ZebraFontDisplayName(m_sFontName);
    caption3 = GetTranslatedText("IDT_GROESSE");
    value3 = MmText(m_dFontSize);
    caption4 = GetTranslatedText("IDT_TEXT");
    const QString text = GetText();
    // The info field has room for one line, so a longer text is represented by its first.
    value4 = CountTextLines(text) > 1 ? GetTextLine(text, 1) : text;
    return true;
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphText::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphtextType text = AddOwnElement<TXMLgraphtextType>(object, "graphtext");
    if (!text)
        return;
    text->Set_font(m_sFontName);
    text->Set_fontsize(DoubleToText(m_dFontSize));
    text->Set_fontsizex(DoubleToText(m_dFontSizeX));
    text->Set_fixedxy(BoolToText(m_bFixedXY));
    text->Set_align(IntToText(m_Align));
    text->Set_orientation(IntToText(m_Orientation));
    text->Set_bold(BoolToText(m_bBold));
    text->Set_italic(BoolToText(m_bItalic));
    // The data field writes into the same element, and LoadOwnXml hands that element back to it.
    SaveToTextXml(text);
}

bool TGraphText::LoadOwnXml(IXMLNode object, const QString& fileVersion)
{
    // Any exception while reading becomes a plain false. The fields are assigned one by one, so
    // after a failure the object may already hold some of the new values.
    try {
        const pugi::xml_node textNode = GetOwnElement(object, "graphtext");
        if (!textNode)
            return false;
        auto attr = [&textNode](const char* name) { return ReadXmlAttribute(textNode, QString::fromLatin1(name)); };
        m_sFontName = attr("font");
        m_dFontSize = LoadedInRange(attr("fontsize"), "fontsize", kCharSizeRange);
        m_dFontSizeX = LoadedInRange(attr("fontsizex"), "fontsizex", kCharSizeRange);
        m_bFixedXY = TextToBool(attr("fixedxy"), false);
        m_Align = std::uint8_t(TextToInt(attr("align")));
        m_Orientation = std::uint8_t(TextToInt(attr("orientation")));
        m_bBold = TextToBool(attr("bold"), false);
        m_bItalic = TextToBool(attr("italic"), false);

        if (!TDataField::LoadFromXml(object->OwnerDocument()->NodeFor(textNode)))
            return false;

        // Older files measured scalable printer fonts with a smaller line pitch.
        if (QString::compare(fileVersion, QLatin1String("1.4")) < 0 && IsZebraFontName(m_sFontName) &&
            !IsZebraBitmapFontDefined(ZebraFontNameToType(m_sFontName), LabelDpiCode()))
            SetLineSpacing(int(std::clamp(GetLineSpacing() * 1.195, double(INT_MIN), double(INT_MAX))));

        // The tree has to be parsed before the fit, which measures its result. A formula that does
        // not parse is reported to the label, if there is one, but does not make loading fail.
        if (IsFormulaField()) {
            ParseNode().SetFormula(GetData());
            QString error;
            if (!ParseNode().Parse(error) && GetEtikette())
                GetEtikette()->ReportFormulaError(GetName(), error);
        }
        // This comes last because the measured size depends on font, sizes, style, line spacing
        // and content, and the anchor on alignment and orientation.
        FitToData();
        return true;
    } catch (...) {
        return false;
    }
}
