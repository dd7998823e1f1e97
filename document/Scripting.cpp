// Changing and querying a label without the mouse: the command line's object changes,
// the objects automation adds and deletes, the counts a label takes from its objects,
// formula errors for the print run and the captions of the information fields.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/PrintRunActive.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/ZwEinstellungen.h"
#include "data/ParseNode.h"
#include "model/DataField.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLabel.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "printing/PrintJob.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------------
// Object changes

namespace {

bool Refuse(QString& error, const char* key, const QStringList& arguments)
{
    error = FormatTranslatedText(QString::fromLatin1(key), arguments);
    return false;
}

// Mask and increment belong to counters only.
bool ApplyCounterSettings(const TLabelModification& modification, TDataField& field, QString& error,
                          const std::function<void(const QString&)>& setMask)
{
    const QString name = modification.GetName();
    QString mask;
    if (modification.GetMask(mask)) {
        if (!field.IsSerialNumberField())
            return Refuse(error, "IDT_ONLYFORSERIALNUMBERS", {name});
        TEtikette::UnescapeText(mask);
        setMask(mask);
    }
    int increment = 0;
    if (modification.GetIncrement(increment)) {
        if (!field.IsSerialNumberField())
            return Refuse(error, "IDT_ONLYFORSERIALNUMBERS", {name});
        field.SetSerialNumberInc(increment);
    }
    return true;
}

bool ApplyToText(const TLabelModification& modification, TGraphText& text, QString& error)
{
    if (!ApplyCounterSettings(modification, text, error, [&text](const QString& mask) { text.SetMask(mask); }))
        return false;
    QString data;
    if (modification.GetData(data)) {
        TEtikette::UnescapeText(data);
        text.SetData(data);
        text.TakeFormula(data);
    }
    return true;
}

// Refits the barcode to what it shows without changing what it stores: a counter keeps
// its start value, a formula its formula text.
void RefitBarcodeToContent(TGraphBarcode& barcode)
{
    if (barcode.IsSerialNumberField())
        barcode.SetData(barcode.GetSerialNumberStart());
    else if (barcode.IsFormulaField())
        barcode.SetData(barcode.GetData());
    else
        barcode.SetData(barcode.GetText());
}

bool ApplyToBarcode(const TLabelModification& modification, TGraphBarcode& barcode, QString& error)
{
    const QString name = modification.GetName();
    if (!ApplyCounterSettings(modification, barcode, error,
                              [&barcode](const QString& mask) { barcode.SetMask(mask); }))
        return false;

    TBarcodeType type = 0;
    const bool typeGiven = modification.GetBarcodeType(type);
    if (typeGiven) {
        // Without a symbology the barcode could neither be sized nor printed.
        if (!IsSymbologyCode(type))
            return Refuse(error, "IDT_OBJECTCHANGENOTPOSSIBLE", {name});
        barcode.SetBarcodeType(type);
    }
    int moduleWidth = 0;
    const bool moduleWidthGiven = modification.GetModuleWidth(moduleWidth);
    if (moduleWidthGiven) {
        // A width the symbology cannot print would make a "^BY" the printer rejects.
        const int largest = barcode.GetBarcodeInfo()->GetMaxModuleWidth();
        if (moduleWidth < 1 || moduleWidth > largest)
            return Refuse(error, "IDT_MODULEWIDTHOUTOFRANGE",
                          {QString::number(moduleWidth), name, QStringLiteral("1"), QString::number(largest)});
        barcode.SetModuleWidth(moduleWidth);
    }

    QString data;
    if (modification.GetData(data)) {
        TEtikette::UnescapeText(data);
        barcode.SetData(data);
        barcode.TakeFormula(data);
    } else if (typeGiven || moduleWidthGiven) {
        RefitBarcodeToContent(barcode);
    }
    return true;
}

void ApplyToImage(const TLabelModification& modification, TGraphBild& image)
{
    QString fileName;
    if (!modification.GetData(fileName))
        return;
    // Only a full-transparent command line escapes file names (it doubles backslashes).
    if (modification.GetFullTransp())
        TEtikette::UnescapeText(fileName);
    image.SetFileName(fileName, true);
}

}  // namespace

bool TEtikette::ApplyModification(TLabelModification modification, QString& error)
{
    error.clear();
    // A print run processes window messages; it must not print a label changed under it.
    if (IsPrintRunActive())
        return Refuse(error, "IDT_PRINTRUNACTIVE", {});
    const QString name = modification.GetName();
    TGraphAtom* atom = FindObjectByName(name);
    if (!atom) {
        if (modification.IsOptional())
            return true;
        return Refuse(error, "IDT_OBJECTNOTFOUND", {name});
    }
    auto* text = atom->GetType() == TGraphAtomType::eText ? dynamic_cast<TGraphText*>(atom) : nullptr;
    auto* barcode = atom->GetType() == TGraphAtomType::eBarcode ? dynamic_cast<TGraphBarcode*>(atom) : nullptr;
    auto* image = atom->GetType() == TGraphAtomType::eGraphic ? dynamic_cast<TGraphBild*>(atom) : nullptr;
    if (!text && !barcode && !image)
        return Refuse(error, "IDT_OBJECTCHANGENOTPOSSIBLE", {name});

    bool printable = false;
    if (modification.GetPrintable(printable))
        atom->SetPrintable(printable);
    bool applied = true;
    if (text)
        applied = ApplyToText(modification, *text, error);
    else if (barcode)
        applied = ApplyToBarcode(modification, *barcode, error);
    else
        ApplyToImage(modification, *image);
    // New content may change a selected object's size.
    if (IsSelected(atom))
        SelectionChangedOutsideGesture();
    return applied;
}

void TEtikette::UnescapeText(QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // The backslash goes; the character after it stays, "n" as a line feed. A
        // backslash at the very end has nothing to escape.
        if (++i == text.size())
            break;
        out += text[i] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : text[i];
    }
    text = out;
}

// ---------------------------------------------------------------------------------
// Objects for automation

namespace {

// A new object of the document at position and size 0 with the kind's next free name,
// appended to the list.
template <class T>
T* AppendNamed(TEtikette* document, TGraphObjPtrVectType& list)
{
    auto* atom = new T(document);
    atom->SetName(document->DefaultName(atom->GetType()));
    list.push_back(atom);
    return atom;
}

}  // namespace

TGraphText* TEtikette::AddTextObject()
{
    auto* text = AppendNamed<TGraphText>(this, m_aMainObjectVect);
    text->StoreOrientation(1);
    text->SetAlign(kTextAlignLeft);
    text->StoreFontName(QStringLiteral("Arial"));
    text->StoreFontSize(5.0);
    return text;
}

TGraphBarcode* TEtikette::AddBarcodeObject()
{
    auto* barcode = AppendNamed<TGraphBarcode>(this, m_aMainObjectVect);
    barcode->TDataField::SetData(QStringLiteral("999"));
    return barcode;
}

TGraphBild* TEtikette::AddImageObject() { return AppendNamed<TGraphBild>(this, m_aMainObjectVect); }

TGraphKreis* TEtikette::AddCircleObject() { return AppendNamed<TGraphKreis>(this, m_aMainObjectVect); }

TGraphLinie* TEtikette::AddLineObject()
{
    auto* line = AppendNamed<TGraphLinie>(this, m_aMainObjectVect);
    line->SetVectorBeginXPosMm(0.0);
    line->SetVectorBeginYPosMm(0.0);
    line->SetVectorEndXPosMm(0.0);
    line->SetVectorEndYPosMm(0.0);
    return line;
}

TGraphRechteck* TEtikette::AddBoxObject() { return AppendNamed<TGraphRechteck>(this, m_aMainObjectVect); }

void TEtikette::DeleteObject(TGraphAtom* object)
{
    // The fixed elements stay: every part of the document relies on them.
    const auto first = m_aMainObjectVect.begin() + C_FirstUserElement;
    const auto it = std::find(first, m_aMainObjectVect.end(), object);
    if (it != m_aMainObjectVect.end()) {
        ForgetObject(object);
        m_aMainObjectVect.erase(it);
        delete object;
    }
    DeselectAll();
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    ShowSelectionInfo(false);
}

// ---------------------------------------------------------------------------------
// Texts and counts of named objects

QString TEtikette::GetObjectText(const QString& name) const
{
    TGraphAtom* atom = FindObjectByName(name);
    const TDataField* field = DataFieldOf(atom);
    return field ? field->GetText() : QString();
}

int TEtikette::GetFieldReferenceKind(const QString& name) const
{
    return GetGraphLabel()->GetFieldReferenceKind(name);
}

void TEtikette::GetPrintCountsFromFields(int& labels, int& copies, int& blankLabels) const
{
    // The leading integer of the named object's text, never below 0; -1 for no value.
    auto countFrom = [this](const QString& name) {
        const QString text = name.isEmpty() ? QString() : GetObjectText(name);
        return text.isEmpty() ? -1 : std::max(0, TextToInt(text));
    };
    const TGraphLabel* page = GetGraphLabel();
    labels = countFrom(page->GetNumLabelsField());
    copies = countFrom(page->GetCopyLabelsField());
    blankLabels = countFrom(page->GetBlankLabelsField());
}

// ---------------------------------------------------------------------------------
// Formula errors for the print run

void TEtikette::FindFormulaError(bool& found, QString& objectName) const
{
    found = false;
    objectName.clear();
    for (TGraphAtom* atom : m_aMainObjectVect) {
        const TDataField* field = DataFieldOf(atom);
        if (!field)
            continue;
        const TParseNode* tree = atom->GetParseNode();
        // A formula on a reference cycle is refused without the error flag, but it
        // cannot give a value either.
        if (field->IsFormulaField() && tree && (tree->HasError() || tree->HasCircularDependency())) {
            found = true;
            objectName = atom->GetName();
            return;
        }
    }
}

void TEtikette::AddFormulaErrorMessage(TPrintJob* job) const
{
    bool found = false;
    QString objectName;
    FindFormulaError(found, objectName);
    if (found && job)
        job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError,
                                         FormatTranslatedText(QStringLiteral("IDT_FORMULAERROR"), {objectName})));
}

// ---------------------------------------------------------------------------------
// Captions of the label information fields

namespace {

// Where each information field's caption comes from: the page's flag and own caption,
// the settings' default.
struct TInfoField {
    bool (TGraphLabel::*own)() const;
    QString (TGraphLabel::*ownCaption)() const;
    QString (TZwEinstellungen::*setting)() const;
};
constexpr TInfoField kInfoFields[] = {
    {&TGraphLabel::HasLabelSpecInfo1, &TGraphLabel::GetLabelSpecInfo1Data, &TZwEinstellungen::GetEtiInfo1Beschreib},
    {&TGraphLabel::HasLabelSpecInfo2, &TGraphLabel::GetLabelSpecInfo2Data, &TZwEinstellungen::GetEtiInfo2Beschreib},
    {&TGraphLabel::HasLabelSpecInfo3, &TGraphLabel::GetLabelSpecInfo3Data, &TZwEinstellungen::GetEtiInfo3Beschreib},
    {&TGraphLabel::HasLabelSpecInfo4, &TGraphLabel::GetLabelSpecInfo4Data, &TZwEinstellungen::GetEtiInfo4Beschreib},
    {&TGraphLabel::HasLabelSpecInfo5, &TGraphLabel::GetLabelSpecInfo5Data, &TZwEinstellungen::GetEtiInfo5Beschreib},
};

// field: 1..5.
QString InfoCaption(const TGraphLabel& page, int field)
{
    const TInfoField& source = kInfoFields[field - 1];
    if ((page.*source.own)())
        return (page.*source.ownCaption)();
    if (const TZwEinstellungen* settings = ProgramSettings())
        return (settings->*source.setting)();
    return GetTranslatedText(QStringLiteral("IDT_ETIINFO%1STD").arg(field));
}

}  // namespace

QString TEtikette::GetInfoCaption1() const { return InfoCaption(*GetGraphLabel(), 1); }
QString TEtikette::GetInfoCaption2() const { return InfoCaption(*GetGraphLabel(), 2); }
QString TEtikette::GetInfoCaption3() const { return InfoCaption(*GetGraphLabel(), 3); }
QString TEtikette::GetInfoCaption4() const { return InfoCaption(*GetGraphLabel(), 4); }
QString TEtikette::GetInfoCaption5() const { return InfoCaption(*GetGraphLabel(), 5); }
