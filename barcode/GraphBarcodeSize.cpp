// The barcode's size: the module width and ratio fitted to the box while it is resized,
// and the box refitted when the data, the counter mask or the resolution changes.

#include "barcode/GraphBarcode.h"

#include <cmath>

namespace {

// Running values of the search start beyond any length.
constexpr double kNoDifference = 2147483647.0;
constexpr double kNoLength = -2147483647.0;
// Within this many millimetres a fit keeps the current settings.
constexpr double kKeepSettingsMm = 0.1;

}  // namespace

TBarcodeBase* TGraphBarcode::SizeInfo() const
{
    TV_ASSERT(IsSymbologyCode(m_BarcodeType), "pBarcodeInfo");
    return GetBarcodeInfo();
}

double TGraphBarcode::SymbolLength(int moduleWidth, double ratio, const QString& data) const
{
    double length = 0.0, across = 0.0;
    SizeInfo()->CalcSymbolSize(moduleWidth, ratio, data, length, across);
    return length;
}

void TGraphBarcode::FitModuleWidthAndRatio(double across, double length, int& moduleWidth, double& ratio,
                                           int currentModuleWidth, double currentRatio, bool nearest,
                                           const QString& data)
{
    TBarcodeBase* info = SizeInfo();
    const bool hasRatio = info->HasPrintRatio();
    const int maxWidth = info->GetMaxModuleWidth();
    int bestWidth = 1;
    double bestRatio = 2.0;
    bool found = false;
    // Length and across keep their own running values, but share the best candidate.
    double lengthDifference = kNoDifference, acrossDifference = kNoDifference;
    double largestLength = kNoLength, largestAcross = kNoLength;
    for (int m = 1; m <= maxWidth; ++m) {
        for (double r = 2.0; r < 3.01; r += 0.1) {
            double measuredLength = 0.0, measuredAcross = 0.0;
            info->CalcSymbolSize(m, r, data, measuredLength, measuredAcross);
            // False when the symbol is larger than the target (without nearest), which
            // ends this width's ratios.
            auto check = [&](double measured, double target, double& difference, double& largest) {
                if (measured <= 0.0 || target <= 0.0)
                    return true;
                if (nearest) {
                    if (std::fabs(measured - target) < difference) {
                        difference = std::fabs(measured - target);
                        bestWidth = m;
                        bestRatio = r;
                        found = true;
                    }
                    return true;
                }
                if (measured > target)
                    return false;
                if (measured > largest) {
                    largest = measured;
                    bestWidth = m;
                    bestRatio = r;
                    found = true;
                }
                return true;
            };
            if (!check(measuredLength, length, lengthDifference, largestLength) ||
                !check(measuredAcross, across, acrossDifference, largestAcross) || !hasRatio)
                break;
        }
    }
    if (!found) {
        moduleWidth = 1;
        ratio = 2.0;
        return;
    }
    // Small differences do not flip the settings.
    if (std::fabs(SymbolLength(currentModuleWidth, currentRatio, data) - SymbolLength(bestWidth, bestRatio, data)) >
        kKeepSettingsMm) {
        moduleWidth = bestWidth;
        ratio = bestRatio;
    } else {
        moduleWidth = currentModuleWidth;
        ratio = currentRatio;
    }
}

double TGraphBarcode::LargestFittingLength(double mm)
{
    int m = 0;
    double r = 0.0;
    FitModuleWidthAndRatio(0.0, mm, m, r, m_iModuleWidth, m_dPrintRatio, false, QString());
    return SymbolLength(m, r, QString());
}

void TGraphBarcode::SetTrackingWidth(double mm)
{
    TGraphAtom::SetTrackingWidth(LengthAlongWidth() ? LargestFittingLength(mm) : mm);
}

void TGraphBarcode::SetTrackingHeight(double mm)
{
    TGraphAtom::SetTrackingHeight(LengthAlongWidth() ? mm : LargestFittingLength(mm));
}

void TGraphBarcode::AdjustToSize(std::uint8_t kind)
{
    if (kind == 3) {
        // The document calls this on selection and on every move step too: only a length
        // that differs from the committed one makes a fit, and it waits for the commit.
        const double tracking = LengthAlongWidth() ? GetTrackingWidth() : GetTrackingHeight();
        const double committed = LengthAlongWidth() ? GetWidth() : GetHeight();
        m_PendingFit = TPendingFit();
        if (tracking != committed) {
            FitModuleWidthAndRatio(0.0, tracking, m_PendingFit.moduleWidth, m_PendingFit.ratio, m_iModuleWidth,
                                   m_dPrintRatio, true, QString());
            m_PendingFit.length = tracking;
            m_PendingFit.valid = true;
        }
    } else if (kind == 1) {
        const double committed = LengthAlongWidth() ? GetWidth() : GetHeight();
        if (m_PendingFit.valid && m_PendingFit.length == committed) {
            m_iModuleWidth = m_PendingFit.moduleWidth;
            m_dPrintRatio = m_PendingFit.ratio;
        }
        m_PendingFit = TPendingFit();
    }
}

void TGraphBarcode::RefitToSize()
{
    const bool alongWidth = LengthAlongWidth();
    const double length = alongWidth ? GetWidth() : GetHeight();
    const double across = alongWidth ? GetHeight() : GetWidth();
    int m = 0;
    double r = 0.0;
    FitModuleWidthAndRatio(across, length, m, r, m_iModuleWidth, m_dPrintRatio, true, QString());
    m_iModuleWidth = m;
    m_dPrintRatio = r;
    const double fitted = BoundedSide(SymbolLength(m, r, QString()));
    if (alongWidth)
        SetWidth(fitted);
    else
        SetHeight(fitted);
}

void TGraphBarcode::RecalcSize()
{
    const bool alongWidth = LengthAlongWidth();
    if (ShowsInterpretationLine()) {
        const double line = TBarcodeBase::CalcTextHeight(m_iModuleWidth);
        if (alongWidth)
            SetHeight(BoundedSide(GetHeight() + line));
        else
            SetWidth(BoundedSide(GetWidth() + line));
    }
    const double length = BoundedSide(SymbolLength(m_iModuleWidth, m_dPrintRatio, QString()));
    if (alongWidth)
        SetWidth(length);
    else
        SetHeight(length);
}

void TGraphBarcode::SetData(const QString& text)
{
    RefitToData(text);
    if (IsSerialNumberField())
        SetSerialNumberStart(text);
    else if (!IsDatabaseField())
        TDataField::SetData(text);
}

void TGraphBarcode::SetMask(const QString& text)
{
    if (!IsSerialNumberField())
        return;
    TDataField::SetMask(text);
    RefitToData(GetSerialNumberStart());
}

void TGraphBarcode::RefitToData(const QString& text)
{
    QString measured = text;
    switch (GetDataFieldTyp()) {
    case dftSerienummer:
        measured = ApplyCounterMask(GetMask(), text, GetSupressNull());
        SetSerialNumberStart(text);
        break;
    case dftFormel: measured = ParseNode().GetResult(); break;
    case dftDatenbank: measured = GetText(); break;
    default: break;
    }
    // The text itself, an empty one too: the data is stored only after the refit, so
    // the current text would be the old one.
    TBarcodeBase* info = SizeInfo();
    double length = 0.0, height = 0.0;
    info->MeasureData(m_iModuleWidth, m_dPrintRatio, measured, length, height);
    const bool fixed = info->HasFixedRelation();
    // The box grows no larger than a label file holds, so that a saved label loads as
    // it was: a symbol beyond that (a long content at a large module width) runs past
    // its box, as it runs past any label. Module width, ratio and data, which make the
    // printed symbol, stay as they are.
    length = BoundedSide(length);
    height = BoundedSide(height);

    // The corner where the turned symbol starts stays where it is.
    switch (m_Orientation) {
    case 1:
        SetWidth(length);
        if (fixed)
            SetHeight(height);
        break;
    case 2:
        SetHeight(length);
        if (fixed) {
            SetXPos(GetXPos() - (height - GetWidth()));
            SetWidth(height);
        }
        break;
    case 3:
        SetXPos(GetXPos() - (length - GetWidth()));
        SetWidth(length);
        if (fixed) {
            SetYPos(GetYPos() - (height - GetHeight()));
            SetHeight(height);
        }
        break;
    default:
        SetYPos(GetYPos() - (length - GetHeight()));
        SetHeight(length);
        if (fixed)
            SetWidth(height);
        break;
    }
    // Growing towards the origin's side may move the corner beyond the positions a file
    // holds.
    KeepCornerInRange();
}
