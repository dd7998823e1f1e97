#include "barcode/BarcodeAztec.h"

#include "barcode/symbologies/AztecSettings.h"
#include "core/TranslatedText.h"

TBarcodeAztec::TBarcodeAztec(TGraphBarcode* parent) : TBarcodeBase(parent), m_iErrorCorrection(kAztecDefaultPercent)
{
}

bool TBarcodeAztec::GetDataLength(int& min, int& max) const
{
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
