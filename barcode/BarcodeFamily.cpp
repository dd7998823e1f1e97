/*
 * Answers questions about the linear symbologies from constant rows, one per symbology, and
 * computes the length of their symbols. Each class hands its row to TBarcodeLinear, whose getters
 * read the fields back as strings, flags and ranges. A size request settles the bar ratio first,
 * then asks the virtual Modules for the module count, and last converts that to millimetres.
 * Modules normally calls the function stored in the row; Code 128 replaces it, because its length
 * comes from the text and the subset. MSI and Code 128 also consult the owning barcode object for
 * some answers.
 */
#include "barcode/BarcodeFamily.h"

#include "barcode/GraphBarcode.h"
#include "barcode/symbologies/Code128.h"
#include "barcode/symbologies/LinearSymbols.h"
#include "core/Units.h"

namespace {

// Shared by the rows of the purely numeric symbologies, so a change here alters the accepted
// characters of them all.
const char kDigits[] = "0123456789";

// The formulas by the number of characters.
double Codabar(const QString& d, double r, bool, const QString&) { return CodabarModules(int(d.size()), r); }
// The option character o, not the flag c, carries the check digit choice here; MSI does the same.
double Code11(const QString& d, double r, bool, const QString& o) { return Code11Modules(int(d.size()), r, o); }
// Serves the LOGMARS row as well, so a change to this formula changes both symbologies.
double Code39(const QString& d, double r, bool c, const QString&) { return Code39Modules(int(d.size()), r, c); }
double Code93(const QString& d, double, bool c, const QString&) { return Code93Modules(int(d.size()), c); }
// The fixed-size symbols ignore their data: an incomplete text measures the same as a complete
// one.
double Ean8(const QString&, double, bool, const QString&) { return kEan8Modules; }
double Ean13(const QString&, double, bool, const QString&) { return kEan13Modules; }
double Industrial(const QString& d, double r, bool, const QString&) { return Industrial2of5Modules(int(d.size()), r); }
// The check digit the printer adds is a digit of the symbol like the others.
double Interleaved(const QString& d, double r, bool c, const QString&)
{
    // Five digits with the check digit on are counted as six, with it off as five.
    return Interleaved2of5Modules(int(d.size()) + (c ? 1 : 0), r);
}
double Msi(const QString& d, double r, bool, const QString& o) { return MsiModules(int(d.size()), r, o); }
double Plessey(const QString& d, double r, bool, const QString&) { return PlesseyModules(int(d.size()), r); }
double PostNet(const QString& d, double, bool, const QString&) { return PostNetModules(int(d.size())); }
double Standard(const QString& d, double r, bool, const QString&) { return Standard2of5Modules(int(d.size()), r); }
// The flag c is ignored: switching the check digit option leaves the measured length as it is.
double UpcA(const QString&, double, bool, const QString&) { return kUpcAModules; }
double UpcE(const QString&, double, bool, const QString&) { return kUpcEModules; }
double UpcEanExt(const QString& d, double, bool, const QString&) { return UpcEanExtensionModules(int(d.size())); }

// name, picture, ratio; check digit optional, default, codes, names; characters and
// their description; data length; formula
const TLinearSymbology kAnsiCodabar{
    "ANSI Codabar", 501, true, false, false, "", "", kDigits, "0..9", 1, -1, Codabar};
const TLinearSymbology kCode11{
    "Code 11", 503, true, false, true, "Y;N", "1 Check Digit;2 Check Digit", kDigits, "0..9", 1, -1, Code11};
const TLinearSymbology kCode39{
    "Code 39", 505, true, true, false, "YN", "", nullptr, "ASCII 128", 1, -1, Code39};
// The ratio is off in this row, and Code93 accordingly takes no r; the two have to agree, or the
// user could set a ratio without effect on the length.
const TLinearSymbology kCode93{
    "Code 93", 507, false, true, false, "YN", "", nullptr, "ASCII 128", 1, -1, Code93};
// Name and length by subset: the class answers them.
const TLinearSymbology kCode128{
    "", 504, false, false, true, "", "", nullptr, "ASCII 128", 1, -1, nullptr};
// Seven digits are entered although the symbol shows eight, as the last one is the check digit.
// EAN 13 takes twelve for the same reason.
const TLinearSymbology kEan8{
    "EAN 8", 510, false, false, true, "", "", kDigits, "0..9", 7, 7, Ean8};
const TLinearSymbology kEan13{
    "EAN 13", 509, false, false, true, "", "", kDigits, "0..9", 12, 12, Ean13};
const TLinearSymbology kIndustrial{
    "Industrial 2 of 5", 511, true, false, false, "", "", kDigits, "0..9", 1, -1, Industrial};
const TLinearSymbology kInterleaved{
    "Interleaved 2 of 5", 512, true, true, false, "YN", "", kDigits, "0..9", 1, -1, Interleaved};
// The characters end with a blank; the description holds "%%" as it stands.
const TLinearSymbology kLogmars{
    "LOGMARS", 513, true, false, true, "", "", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.*$/+% ",
    "0..9, A..Z, .*$/+%%", 1, -1, Code39};
// The data length depends on the check-digit option: the class answers it.
const TLinearSymbology kMsi{
    "MSI", 515, true, false, true, "A;B;C;D", "---;Mod 10;2*Mod 10;Mod 10+Mod 11", kDigits, "0..9", 1, 13, Msi};
const TLinearSymbology kPlessey{
    "Plessey", 517, true, true, false, "YN", "", "0123456789ABCDEF", "0..9, A..F", 1, -1, Plessey};
const TLinearSymbology kPostNet{
    "PostNet", 518, false, false, true, "", "", kDigits, "0..9", 1, -1, PostNet};
const TLinearSymbology kStandard{
    "Standard 2 of 5", 520, true, false, false, "", "", kDigits, "0..9", 1, -1, Standard};
const TLinearSymbology kUpcA{
    "UPC A", 521, false, true, false, "YN", "", kDigits, "0..9", 11, 11, UpcA};
const TLinearSymbology kUpcE{
    "UPC E", 522, false, true, false, "YN", "", kDigits, "0..9", 10, 10, UpcE};
// Only the two-digit form fits in the row; the five-digit form is answered by GetDataLength2.
const TLinearSymbology kUpcEanExt{
    "UPC EAN Extension", 523, false, false, false, "", "", kDigits, "0..9", 2, 2, UpcEanExt};

// The characters of codes 0..127 in ascending order.
const QString& Ascii128()
{
    // Built once, on the first call, and then shared. The string is sized and filled by index
    // because its first character has code 0, which would end a C string literal at once.
    static const QString all = [] {
        QString s(128, QChar(0));
        for (int c = 0; c < 128; ++c)
            s[c] = QChar(char16_t(c));
        return s;
    }();
    return all;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The common answers

QString TBarcodeLinear::GetCheckDigitCodes() const { return QString::fromLatin1(m_answers.checkDigitCodes); }

// The names are separated by semicolons, as are the codes in the rows that have names: Code 11 has
// two of each, MSI four.
QString TBarcodeLinear::GetCheckDigitNames() const { return QString::fromLatin1(m_answers.checkDigitNames); }

bool TBarcodeLinear::GetBarHeightRange(int& min, int& max) const
{
    min = 10;
    max = 32000;
    return true;
}

QString TBarcodeLinear::GetValidChars() const
{
    // A null pointer in the row, as for Code 39, Code 93 and Code 128, selects the full set of 128
    // characters.
    return m_answers.validChars ? QString::fromLatin1(m_answers.validChars) : Ascii128();
}

QString TBarcodeLinear::GetValidCharsText() const { return QString::fromLatin1(m_answers.validCharsText); }

bool TBarcodeLinear::GetDataLength(int& min, int& max) const
{
    // The limits are passed on unchecked, so a caller must test max for -1 before comparing a
    // length with it.
    min = m_answers.minLength;
    max = m_answers.maxLength;
    return true;
}

QString TBarcodeLinear::GetName() const { return QString::fromLatin1(m_answers.name); }

bool TBarcodeLinear::DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int dpi, bool checkDigit,
                                      const QString& checkDigitChar, const QString& /*addInfo1*/,
                                      const QString& /*addInfo2*/, double& length, double& /*height*/)
{
    // A negative width reads as a huge one, for which the printer keeps the ratio 2.0.
    const double r = EffectiveBarRatio(unsigned(moduleWidth), ratio);
    // Modules is virtual, so this one path serves the row formulas and Code 128 alike. It gets the
    // effective ratio r, not the requested one.
    length = ModulesToMm(Modules(data, r, checkDigit, checkDigitChar), moduleWidth, dpi);
    return true;
}

// ---------------------------------------------------------------------------------
// The classes

TBarcodeCode11::TBarcodeCode11(TGraphBarcode* parent) : TBarcodeLinear(parent, kCode11) {}
// The base class keeps a reference to the row, not a copy. That holds because the rows are
// constants at namespace scope and outlive the descriptors.
TBarcodeCode39::TBarcodeCode39(TGraphBarcode* parent) : TBarcodeLinear(parent, kCode39) {}
TBarcodeCode93::TBarcodeCode93(TGraphBarcode* parent) : TBarcodeLinear(parent, kCode93) {}
TBarcodeEAN8::TBarcodeEAN8(TGraphBarcode* parent) : TBarcodeLinear(parent, kEan8) {}
TBarcodeEAN13::TBarcodeEAN13(TGraphBarcode* parent) : TBarcodeLinear(parent, kEan13) {}
TBarcodeIndustrial2of5::TBarcodeIndustrial2of5(TGraphBarcode* parent) : TBarcodeLinear(parent, kIndustrial) {}
TBarcodeInterleaved2of5::TBarcodeInterleaved2of5(TGraphBarcode* parent) : TBarcodeLinear(parent, kInterleaved) {}
TBarcodePlessey::TBarcodePlessey(TGraphBarcode* parent) : TBarcodeLinear(parent, kPlessey) {}
TBarcodePostNet::TBarcodePostNet(TGraphBarcode* parent) : TBarcodeLinear(parent, kPostNet) {}
TBarcodeStandard2of5::TBarcodeStandard2of5(TGraphBarcode* parent) : TBarcodeLinear(parent, kStandard) {}
TBarcodeUPCA::TBarcodeUPCA(TGraphBarcode* parent) : TBarcodeLinear(parent, kUpcA) {}
TBarcodeUPCE::TBarcodeUPCE(TGraphBarcode* parent) : TBarcodeLinear(parent, kUpcE) {}

TBarcodeAnsiCodabar::TBarcodeAnsiCodabar(TGraphBarcode* parent) : TBarcodeLinear(parent, kAnsiCodabar) {}

// Semicolons separate the choices and are not characters to choose.
QString TBarcodeAnsiCodabar::GetStartChars() const { return QStringLiteral("A;B;C;D;E;N;T;*"); }

QString TBarcodeAnsiCodabar::GetStopChars() const { return QStringLiteral("A;B;C;D;E;N;T;*"); }

TBarcodeLOGMARS::TBarcodeLOGMARS(TGraphBarcode* parent) : TBarcodeLinear(parent, kLogmars) {}

TBarcodeMSI::TBarcodeMSI(TGraphBarcode* parent) : TBarcodeLinear(parent, kMsi) {}

bool TBarcodeMSI::GetDataLength(int& min, int& max) const
{
    // The range is worked out on each call, so a changed check digit option takes effect at once.
    // The limits 1..13 in the MSI row are not used here. Without an owner an empty option is
    // passed.
    MsiDataLength(GetParent() ? GetParent()->GetCheckDigitChar() : QString(), min, max);
    return true;
}

TBarcodeUPCEANExtensions::TBarcodeUPCEANExtensions(TGraphBarcode* parent) : TBarcodeLinear(parent, kUpcEanExt) {}

bool TBarcodeUPCEANExtensions::GetDataLength2(int& min, int& max) const
{
    // A second permitted range beside the row's 2..2: a text of 2 or 5 digits fits one of them,
    // while 3 or 4 digits fit neither.
    min = 5;
    max = 5;
    return true;
}

// All variants share one row, so m_Subset alone tells them apart; it is set here and stays the
// same for the life of the descriptor.
TBarcodeCode128::TBarcodeCode128(TGraphBarcode* parent, std::uint8_t subset)
    : TBarcodeLinear(parent, kCode128), m_Subset(subset)
{
}

// Must stay overridden, as the name in the shared row is empty.
QString TBarcodeCode128::GetName() const { return Code128Name(m_Subset); }

// The preview draws this text as the interpretation line; the printer's field data is made
// separately by GetZplFieldData.
QString TBarcodeCode128::GetEncodedText(const QString& text) const { return Code128EncodedText(text, m_Subset); }

QString TBarcodeCode128::GetZplFieldData(const QString& text) const { return Code128FieldData(text, m_Subset); }

QString TBarcodeCode128::GetZplSerialMask(const QString& parameters, const QString& counterMask) const
{
    return Code128SerialMask(parameters, counterMask, m_Subset);
}

bool TBarcodeCode128::HasCounterInSubsetA() const
{
    // The owner is tested first, so a descriptor without one answers false instead of reading the
    // mask through a null pointer.
    return GetParent() && Code128HasCounterInSubsetA(GetParent()->GetMask(), m_Subset);
}

// This override is required: the formula in the Code 128 row is null, and the base version would
// call it.
double TBarcodeCode128::Modules(const QString& data, double /*r*/, bool /*checkDigit*/,
                                const QString& /*checkDigitChar*/) const
{
    // The text itself is passed, not just its size as in the row formulas, so two texts of equal
    // size may differ in length.
    return Code128Modules(data, m_Subset);
}
