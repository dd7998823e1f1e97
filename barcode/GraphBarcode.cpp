/*
 * Maps symbology codes to their names and back, and gives the barcode object its copying,
 * descriptor handling and label-file storage. The descriptor is made on demand from the current
 * code and holds the two additional settings, so the code has to be in place before those settings
 * are written; copying and loading both keep that order. Saving turns the settings into text
 * attributes, which loading parses back before it limits the module width by the descriptor's
 * maximum.
 */
#include "barcode/GraphBarcode.h"

#include "barcode/BarcodeFactory.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

#include <array>

namespace {

// The index is the symbology code: 10 is DataMatrix, 25 is UPC EAN Extensions. Reordering entries
// would change the meaning of types given as numbers and of the codes compared elsewhere.
constexpr std::array<const char*, kBarcodeTypeCount> kBarcodeTypeNames{{
    "---",
    "ANSI Codabar",
    "Aztec",
    "Code 11",
    "Code 39",
    "Code 93",
    "Code 128",
    "Code 128 A",
    "Code 128 B",
    "Code 128 C",
    "DataMatrix",
    "EAN 8",
    "EAN 13",
    "EAN 128 A",
    "EAN 128 B",
    "EAN 128 C",
    "Industrial 2 of 5",
    "Interleaved 2 of 5",
    "LOGMARS",
    "MSI",
    "Plessey",
    "PostNet",
    "Standard 2 of 5",
    "UPC A",
    "UPC E",
    "UPC EAN Extensions",
}};

QString Normalized(const QString& name) { return name.trimmed().toUpper(); }

// Brings spelling variants to one form: "ean-128_a" and "EAN 128 A" both become "EAN128A".
QString WithoutSeparators(const QString& name)
{
    QString s = name;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('_'));
    return Normalized(s);
}

}  // namespace

QString BarcodeTypeName(TBarcodeType code)
{
    // Any code past the table falls back to entry 0, so the index stays inside the array.
    return QString::fromLatin1(kBarcodeTypeNames[code < kBarcodeTypeCount ? code : 0]);
}

// Tries the strictest reading first: the full name, then a number, then the name without
// separators. So "Code 128" matches at once as 6, "12" gives EAN 13, and "code-128" is found only
// by the last pass.
TBarcodeType BarcodeTypeFromName(const QString& name)
{
    const QString n = Normalized(name);
    // Entry 0 ("---") never counts as a match.
    for (int code = 1; code < kBarcodeTypeCount; ++code)
        if (n == Normalized(QString::fromLatin1(kBarcodeTypeNames[code])))
            return TBarcodeType(code);
    const int number = TextToInt(n);
    // The range is tested on the int, because narrowing first would turn 257 into the valid code
    // 1.
    if (number >= 1 && number < kBarcodeTypeCount)
        return TBarcodeType(number);
    const QString stripped = WithoutSeparators(n);
    for (int code = 1; code < kBarcodeTypeCount; ++code)
        if (stripped == WithoutSeparators(QString::fromLatin1(kBarcodeTypeNames[code])))
            return TBarcodeType(code);
    return 0;
}

TGraphBarcode::TGraphBarcode(TLabelContext* owner) : TGraphAtom(owner)
{
    SetType(TGraphAtomType::eBarcode);
    SetPrintable(true);
}

// The descriptor pointer is still null here through its member initializer, so the delete in
// CopyOwn does nothing.
TGraphBarcode::TGraphBarcode(const TGraphBarcode& other) : TGraphAtom(other), TDataField(other)
{
    CopyOwn(other);
}

TGraphBarcode& TGraphBarcode::operator=(const TGraphBarcode& other)
{
    // Self-assignment has to stop here: CopyOwn deletes the descriptor before it reads the
    // additional settings from the other object, which would then be lost.
    if (&other == this)
        return *this;
    TGraphAtom::operator=(other);
    TDataField::operator=(other);
    CopyOwn(other);
    return *this;
}

void TGraphBarcode::CopyOwn(const TGraphBarcode& other)
{
    // The old descriptor belongs to the previous symbology, and the code is assigned directly
    // below without SetBarcodeType, so it has to be dropped here.
    delete m_pBarcodeInfo;
    m_pBarcodeInfo = nullptr;
    m_BarcodeType = other.m_BarcodeType;
    m_dPrintRatio = other.m_dPrintRatio;
    m_iModuleWidth = other.m_iModuleWidth;
    m_Orientation = other.m_Orientation;
    m_bCheckDigit = other.m_bCheckDigit;
    m_sCheckDigitChar = other.m_sCheckDigitChar;
    m_InterpretationLine = other.m_InterpretationLine;
    m_sStartChar = other.m_sStartChar;
    m_sStopChar = other.m_sStopChar;
    m_bTranslateData = other.m_bTranslateData;
    m_bEditing = other.m_bEditing;
    // A pending fit belongs to a resize in progress on one object, so the copy starts with none.
    m_PendingFit = TPendingFit();
    // The descriptor holds the Aztec size and error correction: without them every
    // undo snapshot, paste and clone would fall back to the automatic size and 23 %.
    if (other.m_pBarcodeInfo) {
        // The setter makes this object's own descriptor for the code copied above; the two objects
        // never share one.
        SetAddInfo1(other.m_pBarcodeInfo->GetAddInfo1());
        SetAddInfo2(other.m_pBarcodeInfo->GetAddInfo2());
    }
}

TGraphBarcode::~TGraphBarcode()
{
    delete m_pBarcodeInfo;
    m_pBarcodeInfo = nullptr;
}

TBarcodeBase* TGraphBarcode::GetBarcodeInfo() const
{
    // The pointer is mutable so that const getters can make the descriptor too. It stays null when
    // creation fails, so a later call tries again.
    if (!m_pBarcodeInfo)
        m_pBarcodeInfo = CreateBarcodeInfo(m_BarcodeType, const_cast<TGraphBarcode*>(this));
    TV_ASSERT(m_pBarcodeInfo, "m_pBarcodeInfo");
    return m_pBarcodeInfo;
}

void TGraphBarcode::SetBarcodeType(TBarcodeType code)
{
    // Setting the same code again keeps the descriptor and the additional settings in it; a
    // different code loses them, so set the code first.
    if (code != m_BarcodeType) {
        delete m_pBarcodeInfo;
        m_pBarcodeInfo = nullptr;
    }
    m_BarcodeType = code;
}

QString TGraphBarcode::GetAddInfo1() const
{
    // The guard lets an object with code 0 be saved or queried, where GetBarcodeInfo would throw.
    return IsSymbologyCode(m_BarcodeType) ? GetBarcodeInfo()->GetAddInfo1() : QString();
}

void TGraphBarcode::SetAddInfo1(const QString& value)
{
    if (IsSymbologyCode(m_BarcodeType))
        GetBarcodeInfo()->SetAddInfo1(value);
}

QString TGraphBarcode::GetAddInfo2() const
{
    return IsSymbologyCode(m_BarcodeType) ? GetBarcodeInfo()->GetAddInfo2() : QString();
}

void TGraphBarcode::SetAddInfo2(const QString& value)
{
    if (IsSymbologyCode(m_BarcodeType))
        GetBarcodeInfo()->SetAddInfo2(value);
}

// Unlike the additional settings, the forwarders here do not check the code, so they need one from
// 1 to 25.
QString TGraphBarcode::GetEncodedText(const QString& text) const { return GetBarcodeInfo()->GetEncodedText(text); }

bool TGraphBarcode::HasCounterInSubsetA() const { return GetBarcodeInfo()->HasCounterInSubsetA(); }

bool TGraphBarcode::GetFixedRelation() const { return GetBarcodeInfo()->HasFixedRelation(); }

bool TGraphBarcode::CheckSize(bool /*fix*/) { return true; }

bool TGraphBarcode::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                                 QString& value1, QString& value2, QString& value3, QString& value4,
                                 bool tracking) const
{
    GetPositionSizeInfo(tracking, caption1, caption2, value1, value2);
    caption3 = GetTranslatedText("IDT_BARCODETYP");
    value3 = GetBarcodeInfo()->GetName();
    caption4 = GetTranslatedText("IDT_TEXT");
    value4 = GetText();
    return true;
}

bool TGraphBarcode::OffersPropertiesDialog() const { return true; }

bool TGraphBarcode::ShowPropertiesDialog() { return ShowBarcodeDialog(this) == mrOk; }

TGraphAtom* TGraphBarcode::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

void TGraphBarcode::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphbarcodeType barcode = AddOwnElement<TXMLgraphbarcodeType>(object, "graphbarcode");
    if (!barcode)
        return;
    IXMLgraphbarcodebaseType base = barcode->AddChildAs<TXMLgraphbarcodebaseType>(QStringLiteral("graphbarcodebase"));
    if (base) {
        base->Set_type(BarcodeTypeName(m_BarcodeType));
        base->Set_printratio(DoubleToText(m_dPrintRatio));
        base->Set_modulewidth(IntToText(m_iModuleWidth));
        base->Set_orientation(IntToText(m_Orientation));
        base->Set_checkdigit(BoolToText(m_bCheckDigit));
        base->Set_checkdigitchar(EscapeText(m_sCheckDigitChar));
        base->Set_interpretationline(IntToText(m_InterpretationLine));
        base->Set_startchar(EscapeText(m_sStartChar));
        base->Set_stopchar(EscapeText(m_sStopChar));
        // Reading the additional settings makes the descriptor if there is none yet, so saving can
        // create it.
        base->Set_addinfo1(EscapeText(GetAddInfo1()));
        base->Set_addinfo2(EscapeText(GetAddInfo2()));
    }
    // The data field writes into "graphbarcode" itself, beside the base element, and loading hands
    // the same element back to it.
    SaveToBarcodeXml(barcode);
    SaveSymbologyXml(barcode);
}

bool TGraphBarcode::LoadOwnXml(IXMLNode object, const QString& /*fileVersion*/)
{
    // Any exception, also one from a missing descriptor, is reported as false; members read before
    // it keep their loaded values.
    try {
        const pugi::xml_node barcodeNode = GetOwnElement(object, "graphbarcode");
        const pugi::xml_node baseNode = barcodeNode.child("graphbarcodebase");
        if (!barcodeNode || !baseNode)
            return false;
        auto attr = [&baseNode](const char* name) { return ReadXmlAttribute(baseNode, QString::fromLatin1(name)); };

        // A symbology that no code stands for leaves the object without a descriptor,
        // which every later use of the barcode needs: refuse it like a missing element.
        const TBarcodeType code = BarcodeTypeFromName(attr("type"));
        if (code == 0)
            return false;

        IXMLNode barcode = object->OwnerDocument()->NodeFor(barcodeNode);
        if (!TDataField::LoadFromXml(barcode))
            return false;
        if (!LoadSymbologyXml(barcode))
            return false;

        // Has to precede the additional settings: a change of code drops the descriptor that
        // stores them.
        SetBarcodeType(code);
        m_dPrintRatio = TextToDouble(attr("printratio"));
        m_iModuleWidth = TextToInt(attr("modulewidth"));
        m_Orientation = std::uint8_t(TextToInt(attr("orientation")));
        m_InterpretationLine = std::uint8_t(TextToInt(attr("interpretationline")));
        m_bCheckDigit = TextToBool(attr("checkdigit"), false);
        m_sCheckDigitChar = UnescapeText(attr("checkdigitchar"));
        m_sStartChar = UnescapeText(attr("startchar"));
        m_sStopChar = UnescapeText(attr("stopchar"));
        if (IsFormulaField()) {
            // A formula that does not parse is reported when the label is calculated.
            QString error;
            ParseExpression(GetData(), error);
        }
        SetAddInfo1(UnescapeText(attr("addinfo1")));
        SetAddInfo2(UnescapeText(attr("addinfo2")));
        // Comes after SetBarcodeType because the upper limit is asked of the new symbology's
        // descriptor.
        ClampLoadedModuleWidth();
        return true;
    } catch (...) {
        return false;
    }
}

void TGraphBarcode::ClampLoadedModuleWidth()
{
    // Only an edited file holds such a width; the printer and the size fitting need one
    // of the symbology's range (in dots).
    const int maxWidth = GetBarcodeInfo()->GetMaxModuleWidth();
    // A stored width of 0 becomes 1, and one above the maximum becomes the maximum.
    m_iModuleWidth = int(LoadedInRange(m_iModuleWidth, "modulewidth", TValueRange{1.0, double(maxWidth)}));
}

void TGraphBarcode::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphBarcode::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

TParseNode* TGraphBarcode::GetParseNode() { return &ParseNode(); }

// The base class adds nothing and accepts any element; an override of the load hook that returns
// false makes LoadOwnXml fail before any symbology setting is changed.
void TGraphBarcode::SaveSymbologyXml(IXMLgraphbarcodeType /*element*/) {}

bool TGraphBarcode::LoadSymbologyXml(IXMLNode /*element*/) { return true; }
