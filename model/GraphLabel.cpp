#include "model/GraphLabel.h"

#include "app/MainForm.h"
#include "app/ZwEinstellungen.h"

namespace {

TZwEinstellungen* Settings() { return MainForm ? MainForm->GetEinstellungen() : nullptr; }

}  // namespace

double GetDefaultEtikettenBreite() { return Settings() ? Settings()->GetEtikettenBreite() : 60.0; }
double GetDefaultEtikettenHoehe() { return Settings() ? Settings()->GetEtikettenHoehe() : 40.0; }
double GetDefaultEtikettenRand() { return Settings() ? Settings()->GetEtikettenRand() : 10.0; }
double GetDefaultEtikettenAbstand() { return Settings() ? Settings()->GetEtikettenAbstand() : 20.0; }
std::uint8_t GetDefaultDruckverfahren() { return Settings() ? Settings()->GetDruckverfahren() : 0; }
std::uint8_t GetDefaultDruckmodus() { return Settings() ? Settings()->GetDruckmodus() : 0; }
std::uint8_t GetDefaultEtikettenmaterial() { return Settings() ? Settings()->GetEtikettenmaterial() : 1; }
int GetDefaultSchwaerzung() { return Settings() ? Settings()->GetSchwaerzung() : 20; }
std::uint8_t GetDefaultDruckgeschwindigkeit() { return Settings() ? Settings()->GetDruckgeschwindigkeit() : 0; }
std::uint8_t GetDefaultVorschubgeschwindigkeit() { return Settings() ? Settings()->GetVorschubgeschwindigkeit() : 4; }
std::uint8_t GetDefaultRueckzuggeschwindigkeit() { return Settings() ? Settings()->GetRueckzuggeschwindigkeit() : 0; }
double GetDefaultDuplikatX() { return Settings() ? Settings()->GetDuplikatX() : 2.0; }
double GetDefaultDuplikatY() { return Settings() ? Settings()->GetDuplikatY() : 2.0; }

TGraphLabel::TGraphLabel(TEtikette* owner)
    : TGraphAtom(owner),
      m_dWidth(GetDefaultEtikettenBreite()),
      m_dHeight(GetDefaultEtikettenHoehe()),
      m_dLeft(GetDefaultEtikettenRand()),
      m_dSpace(GetDefaultEtikettenAbstand()),
      // The default printer's resolution; 300 dpi without a main window.
      m_iDefaultDpi(MainForm ? MainForm->GetDpi(true) : 300),
      m_PrintType(GetDefaultDruckverfahren()),
      m_PrintMode(GetDefaultDruckmodus()),
      m_LabelMaterial(GetDefaultEtikettenmaterial()),
      m_iDarkness(GetDefaultSchwaerzung()),
      m_PrintSpeed(GetDefaultDruckgeschwindigkeit()),
      m_SlewSpeed(GetDefaultVorschubgeschwindigkeit()),
      m_BackfeedSpeed(GetDefaultRueckzuggeschwindigkeit())
{
    SetPrintable(false);
}

TGraphLabel* TGraphLabel::CreateFromXml(IXMLNode /*label*/, TEtikette* owner)
{
    auto* page = new TGraphLabel(owner);
    page->SetType(TGraphAtomType::eActLabel);
    return page;
}
