/*
 * Holds the two settings of a square symbol and works out its side. The setters turn a text into a
 * stored number, and DoCalcSymbolSize starts from those numbers, lets the passed texts replace
 * them, and asks DataBits for a bit count only when the size index is 0.
 */
#include "barcode/BarcodeAztec.h"

#include "barcode/FieldDataCodePage.h"
#include "barcode/symbologies/AztecSettings.h"
#include "barcode/symbologies/AztecSize.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"

namespace {

// The search writes its best path only for a trace at this level or higher.
constexpr int kPathTraceLevel = 7;

bool TracesSearchPath() { return TraceWanted(kPathTraceLevel); }

}  // namespace

TBarcodeAztec::TBarcodeAztec(TGraphBarcode* parent) : TBarcodeBase(parent), m_iErrorCorrection(kAztecDefaultPercent)
{
}

bool TBarcodeAztec::GetDataLength(int& min, int& max) const
{
    // An upper bound of -1 means none: what fits depends on the bits, so too much data shows up as
    // a false from DoCalcSymbolSize.
    min = 1;
    max = -1;
    return true;
}

QString TBarcodeAztec::GetAddInfo1Caption() const { return GetTranslatedText("IDT_SYMBOLSIZE"); }

QString TBarcodeAztec::GetAddInfo2Caption() const { return GetTranslatedText("IDT_ERRORCORRVAL"); }

QString TBarcodeAztec::GetAddInfo1List() const { return GetTranslatedText("IDT_SYMBOLLISTE"); }

void TBarcodeAztec::GetAddInfo2Range(double& min, double& max, double& step) const
{
    min = 1.0;
    max = 99.0;
    step = 1.0;
}

void TBarcodeAztec::SetAddInfo1(const QString& value) { m_SizeIndex = std::uint8_t(ReadAztecSizeIndex(value)); }

QString TBarcodeAztec::GetAddInfo1() const { return QString::number(m_SizeIndex); }

void TBarcodeAztec::SetAddInfo2(const QString& value) { m_iErrorCorrection = ReadAztecErrorCorrection(value); }

QString TBarcodeAztec::GetAddInfo2() const { return QString::number(m_iErrorCorrection); }

int TBarcodeAztec::DataBits(const QString& data)
{
    // The text alone is the key: the percentage enters later, in ChooseAztecSymbolSize, so
    // changing it needs no new search. An empty text matches the initial cache and gives 0 bits.
    if (data == m_sCachedData)
        return m_iCachedBits;
    const QByteArray bytes = BarcodeFieldDataBytes(data);
    if (TracesSearchPath()) {
        QString path;
        m_iCachedBits = CountAztecBits(bytes, &path);
        if (!path.isEmpty())
            WriteTrace(kPathTraceLevel, QStringLiteral("I"), QStringLiteral("B-Aztec"), path);
    } else {
        m_iCachedBits = CountAztecBits(bytes);
    }
    // Stored only after the count returned, so an exception in CountAztecBits leaves the old text
    // paired with its old bits.
    m_sCachedData = data;
    ++m_iSearches;
    return m_iCachedBits;
}

bool TBarcodeAztec::DoCalcSymbolSize(int moduleWidth, double /*ratio*/, const QString& data, int dpi,
                                     bool /*checkDigit*/, const QString& /*checkDigitChar*/, const QString& addInfo1,
                                     const QString& addInfo2, double& length, double& height)
{
    int sizeIndex = m_SizeIndex;
    ReadAztecSizeOverride(addInfo1, sizeIndex);
    int percent = m_iErrorCorrection;
    ReadAztecPercentOverride(addInfo2, percent);
    // A fixed size takes its side from the index without looking at the data, so neither the cache
    // nor the search count changes.
    const int side = sizeIndex != 0 ? AztecSideOfIndex(sizeIndex) : ChooseAztecSymbolSize(DataBits(data), percent);
    if (side <= 0)
        return false;
    // The side counts modules, so it multiplies the width of one module in mm.
    length = side * DotsToMm(moduleWidth, dpi);
    height = length;
    return true;
}
