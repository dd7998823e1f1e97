// The size display of the barcode dialog: the symbol measured by its symbology's
// descriptor with the dialog's settings and content, laid onto the total width and
// height by the rotation, the bar height of the square codes, the effective ratio, and
// the bar height derived from the totals. No size formula of any symbology lives here.

#include "gui/objects/BarcodeDialog.h"

#include "barcode/BarcodeBase.h"
#include "barcode/GraphBarcode.h"
#include "core/Units.h"
#include "gui/objects/SwitchCodeEdit.h"
#include "gui/widgets/SpinFields.h"
#include "model/GeometryLimits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <optional>

void TfrmBarcode::UpdateEffectiveRatio()
{
    const int moduleWidth = edtModulbreite->value();
    edModulverhaeltnisEff->setValue(EffectiveBarRatio(unsigned(moduleWidth), edtModulverhaeltnis->value()));
}

void TfrmBarcode::UpdateBarHeightFromTotals()
{
    const int orientation = CheckedOrientation();
    double height = orientation == 1 || orientation == 3 ? edtHeightTotal->value() : edtWidthTotal->value();
    if (chkKlarschriftzeile->isChecked() || Info()->GetInterpretationLineDefault())
        height -= TBarcodeBase::CalcTextHeight(edtModulbreite->value());
    edtBarcodeHeight->setValue(height);
}

void TfrmBarcode::UpdateSymbolSize()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    // Whatever was waiting is covered by this update.
    m_bSizePending = false;
    m_pSizeTimer->stop();

    const int moduleWidth = edtModulbreite->value();
    double across = edtBarcodeHeight->value();
    if (chkKlarschriftzeile->isChecked())
        across += TBarcodeBase::CalcTextHeight(moduleWidth);
    const TContentSourcePages& content = *m_pContent;
    const QString data = content.rbFesterWert->isChecked() || content.rbBenutzereingabe->isChecked()
                             ? edtDaten->text()
                             : content.PreviewText();

    double length = 0.0, squareSide = 0.0;
    Info()->CalcSymbolSize(moduleWidth, edtModulverhaeltnis->value(), data, chkPruefziffer->isChecked(),
                           CheckDigitText(), AddInfoText(1), AddInfoText(2), length, squareSide);
    // Without a length (no symbol holds the content) the totals keep their last values.
    if (length > 0.0) {
        const double along = length;
        if (squareSide > 0.0)
            across = squareSide;
        switch (CheckedOrientation()) {
        case 1:
            edtHeightTotal->setValue(across);
            edtWidthTotal->setValue(along);
            break;
        case 2:
            edtWidthTotal->setValue(across);
            edtHeightTotal->setValue(along);
            break;
        case 3: {
            // Turned by 180 degrees the symbol grows to the left: its right edge stays.
            const double d = along - edtWidthTotal->value();
            edtHeightTotal->setValue(across);
            edtWidthTotal->setValue(along);
            edtPosX->setValue(edtPosX->value() - d);
            break;
        }
        default: {
            // 270 degrees (and no rotation chosen): it grows upward, its bottom edge stays.
            const double d = along - edtHeightTotal->value();
            edtWidthTotal->setValue(across);
            edtHeightTotal->setValue(along);
            edtPosY->setValue(edtPosY->value() - d);
            break;
        }
        }
        if (squareSide > 0.0)
            edtBarcodeHeight->setValue(squareSide);
    }
    const TValueRange size = SizeRangeOf(TGraphAtomType::eBarcode);
    edtWidthTotal->SetAlarm(!size.Contains(edtWidthTotal->value()));
    edtHeightTotal->SetAlarm(!size.Contains(edtHeightTotal->value()));
    m_bBusy = false;
}

bool TfrmBarcode::TotalsFit() const
{
    // A larger box would not load as it was saved, and no label holds such a symbol.
    const TValueRange size = SizeRangeOf(TGraphAtomType::eBarcode);
    return size.Contains(edtWidthTotal->value()) && size.Contains(edtHeightTotal->value());
}

void TfrmBarcode::MarkSymbolSizeStale()
{
    // Typing costs one computation per idle turn, however many keys came in it.
    m_bSizePending = true;
    m_pSizeTimer->start();
}

void TfrmBarcode::FlushSymbolSize()
{
    if (m_bSizePending && !m_bBusy)
        UpdateSymbolSize();
}
