/*
 * Gives the neutral answers a symbology falls back on and the common way to measure a symbol.
 * CalcSymbolSize and MeasureData collect the owner's settings and the label's resolution, set both
 * outputs to 0 and hand over to the virtual DoCalcSymbolSize. They differ in missing values:
 * CalcSymbolSize fills them in from the owner, MeasureData takes width, ratio and data as given.
 */
#include "barcode/BarcodeBase.h"

#include "barcode/GraphBarcode.h"
#include "model/GraphLabel.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"

namespace {

// The resolution of a label without a document, or whose page holds no usable value.
constexpr int kFallbackDpi = 300;

}  // namespace

TBarcodeBase::~TBarcodeBase() { FreePreview(); }

// Resetting the pointer and the picture id together leaves the cache marked as empty, so a second
// call, or the destructor after it, deletes nothing twice.
void TBarcodeBase::FreePreview()
{
    delete m_pPreviewBitmap;
    m_pPreviewBitmap = nullptr;
    m_iPreviewResourceId = 0;
}

bool TBarcodeBase::GetBarHeightRange(int& min, int& max) const
{
    // The zeros are written although the answer is false, so a caller never reads unset values.
    min = 0;
    max = 0;
    return false;
}

bool TBarcodeBase::GetDataLength(int& min, int& max) const
{
    min = 0;
    max = 0;
    return false;
}

bool TBarcodeBase::GetDataLength2(int& min, int& max) const
{
    min = 0;
    max = 0;
    return false;
}

void TBarcodeBase::GetAddInfo1Range(double& min, double& max, double& step) const
{
    min = 0.0;
    max = 0.0;
    step = 0.0;
}

void TBarcodeBase::GetAddInfo2Range(double& min, double& max, double& step) const
{
    min = 0.0;
    max = 0.0;
    step = 0.0;
}

// Module width 2, ratio 3.0 and ten characters give 2 * 3.0 * 2.0 * 10 = 120. The height is not
// touched and keeps the 0 its callers set.
bool TBarcodeBase::DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int /*dpi*/,
                                    bool /*checkDigit*/, const QString& /*checkDigitChar*/,
                                    const QString& /*addInfo1*/, const QString& /*addInfo2*/, double& length,
                                    double& /*height*/)
{
    // A rough figure in module-width units; every symbology replaces it.
    length = moduleWidth * ratio * 2.0 * double(data.size());
    return true;
}

int TBarcodeBase::GetDocumentDpi() const
{
    // Each link may be missing: without a parent, a document or a page the value becomes 0 and
    // ends in the fallback.
    const TLabelContext* document = m_pParent ? m_pParent->GetEtikette() : nullptr;
    const TGraphLabel* page = document ? document->GetGraphLabel() : nullptr;
    const int dpi = page ? page->GetDefaultDpi() : 0;
    // Every size divides by the resolution: a damaged page value must not reach it.
    return dpi > 0 ? dpi : kFallbackDpi;
}

bool TBarcodeBase::CalcSymbolSize(int moduleWidth, double ratio, const QString& data,
                                  std::optional<bool> checkDigit, const std::optional<QString>& checkDigitChar,
                                  const std::optional<QString>& addInfo1, const std::optional<QString>& addInfo2,
                                  double& length, double& height)
{
    TV_ASSERT(m_pParent, "m_pParent");
    const TGraphBarcode& owner = *m_pParent;
    // 0 or less stands for "not given", so a caller can try its own width while keeping the
    // owner's ratio, or the reverse.
    if (moduleWidth <= 0)
        moduleWidth = owner.GetModuleWidth();
    if (ratio <= 0.0)
        ratio = owner.GetPrintRatio();
    const QString text = data.isEmpty() ? owner.GetText() : data;
    length = 0.0;
    height = 0.0;
    // Only an absent optional falls back to the owner or the stored setting; an empty text that
    // was passed goes on as it is. GetAddInfo1 and GetAddInfo2 are virtual and answer for the
    // derived symbology.
    return DoCalcSymbolSize(moduleWidth, ratio, text, GetDocumentDpi(), checkDigit.value_or(owner.GetCheckDigit()),
                            checkDigitChar ? *checkDigitChar : owner.GetCheckDigitChar(),
                            addInfo1 ? *addInfo1 : GetAddInfo1(), addInfo2 ? *addInfo2 : GetAddInfo2(), length,
                            height);
}

bool TBarcodeBase::CalcSymbolSize(int moduleWidth, double ratio, const QString& data, double& length,
                                  double& height)
{
    return CalcSymbolSize(moduleWidth, ratio, data, std::nullopt, std::nullopt, std::nullopt, std::nullopt, length,
                          height);
}

bool TBarcodeBase::MeasureData(int moduleWidth, double ratio, const QString& data, double& length, double& height)
{
    TV_ASSERT(m_pParent, "m_pParent");
    length = 0.0;
    height = 0.0;
    // The data is passed on unchanged, since CalcSymbolSize would measure the owner's text in
    // place of an empty one.
    return DoCalcSymbolSize(moduleWidth, ratio, data, GetDocumentDpi(), m_pParent->GetCheckDigit(),
                            m_pParent->GetCheckDigitChar(), GetAddInfo1(), GetAddInfo2(), length, height);
}
