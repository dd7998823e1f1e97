/*
 * Keeps a print list as named rows of values, where the values at one position across the rows
 * form one entry, and converts it to and from XML. A row stores its non-empty values and a total
 * count, so gaps and trailing blanks take no space. Rows are reached by name through an index of
 * positions, which has to be rebuilt when rows move or change their name. Changes that can leave
 * rows unequal in length reset a shared flag, and the list is evened out before its dimensions are
 * reported or it is saved.
 */
#include "data/Startwert.h"

#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "labelfile/LabelFile.h"
#include "platform/Translator.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

// Translation keys of the default names for the count and copies rows, used when a list brings no
// name of its own. The count key also serves to recognise the count field of old lists.
const char* const kCountKey = "IDT_ANZAHL";
const char* const kCopiesKey = "IDT_KOPIEN";

// True when text is the key's text in any of the interface languages: count rows are
// named in the language that was active when the list was written.
bool IsTranslationOf(const char* key, const QString& text)
{
    const TTranslator& tr = TTranslator::Instance();
    const QString k = QString::fromLatin1(key);
    for (TTranslator::Language language : {TTranslator::German, TTranslator::Russian, TTranslator::English}) {
        const QString t = tr.GetText(k, language);
        // A missing translation must not match, or a field with an empty name would pass for the
        // count row.
        if (!t.isEmpty() && t == text)
            return true;
    }
    return false;
}

// The text, or the fallback when it is empty.
QString OrDefault(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Row

QString TStartwertZeile::GetValue(int index) const
{
    if (index < 0 || index >= m_iValueCount)
        return QString();
    // The binary search relies on m_aFilled being in ascending entry order, which AddValue keeps
    // by appending at the growing count. With (0,"a") and (2,"c") stored, a search for 1 stops at
    // entry 2, which is not equal, so the result is empty.
    const auto it = std::lower_bound(m_aFilled.begin(), m_aFilled.end(), index,
                                     [](const std::pair<int, QString>& v, int entry) { return v.first < entry; });
    return it != m_aFilled.end() && it->first == index ? it->second : QString();
}

// Expands the sparse storage to one text per entry, with empty texts in the gaps. Stored entries
// are below m_iValueCount because the count grows after each insertion and is lowered only
// together with clearing the values, so the index stays within the vector.
std::vector<QString> TStartwertZeile::GetValues() const
{
    std::vector<QString> values(static_cast<std::size_t>(m_iValueCount));
    for (const auto& [entry, value] : m_aFilled)
        values[std::size_t(entry)] = value;
    return values;
}

// An empty value only raises the count: adding "a", "" and "c" stores (0,"a") and (2,"c") with a
// count of 3.
void TStartwertZeile::AddValue(const QString& value)
{
    if (!value.isEmpty())
        m_aFilled.emplace_back(m_iValueCount, value);
    ++m_iValueCount;
}

// Never shortens a row. The added entries read as empty through GetValue and need no storage.
void TStartwertZeile::PadValues(int count) { m_iValueCount = std::max(m_iValueCount, count); }

// Both members go together, since the count says how far the stored entries may reach. Name, kind
// and owner of the row stay.
void TStartwertZeile::AssignValues(const TStartwertZeile& other)
{
    m_aFilled = other.m_aFilled;
    m_iValueCount = other.m_iValueCount;
}

void TStartwertZeile::ClearValues()
{
    m_aFilled.clear();
    m_iValueCount = 0;
}

// ---------------------------------------------------------------------------------
// Table

void TStartwert::Assign(const TStartwert& other)
{
    if (&other == this)
        return;
    m_bDialogMode = other.m_bDialogMode;
    m_aZeilen = other.m_aZeilen;
    m_RowIndex = other.m_RowIndex;
    // The copied rows may differ in length. Resetting the flag costs at most one needless pass in
    // Pad.
    m_bPadded = false;
}

void TStartwert::Clear()
{
    m_aZeilen.clear();
    m_RowIndex.clear();
    // A list without rows has nothing to even out, so it counts as padded.
    m_bPadded = true;
}

// Needed after each change of order or name, because the index holds positions in m_aZeilen.
void TStartwert::RebuildIndex()
{
    m_RowIndex.clear();
    for (std::size_t i = 0; i < m_aZeilen.size(); ++i)
        m_RowIndex.insert(m_aZeilen[i].GetFieldName(), int(i));  // keeps the first of equal names
}

// The pointer leads into m_aZeilen, so it must not be kept across adding, sorting or clearing
// rows. Null means that no row has this name.
TStartwertZeile* TStartwert::Zeile(const QString& fieldName)
{
    const int i = FindZeile(fieldName);
    return i < 0 ? nullptr : &m_aZeilen[std::size_t(i)];
}

// Names are unique here: for a known name the existing row keeps its kind, sort number and owner,
// and the result is false.
bool TStartwert::AddZeile(const QString& fieldName, int sortNumber, int kind, bool countRow, TGraphAtom* owner)
{
    if (FindZeile(fieldName) >= 0)
        return false;
    // The size before the insertion is the position the new row is about to take.
    m_RowIndex.insert(fieldName, int(m_aZeilen.size()));
    m_aZeilen.emplace_back(fieldName, sortNumber, kind, countRow, owner);
    m_bPadded = false;
    return true;
}

// Values can only be appended. An entry the row already has is refused, so the first value given
// for it stays. For a later one the gap is filled with blanks: a row with 1 value that gets entry
// 3 is padded to 3, takes the value at index 3 and then counts 4.
bool TStartwert::AddValue(const QString& fieldName, const QString& value, int entry)
{
    TStartwertZeile* zeile = Zeile(fieldName);
    if (!zeile || entry < zeile->GetValueCount())
        return false;
    zeile->PadValues(entry);
    zeile->AddValue(value);
    m_bPadded = false;
    return true;
}

void TStartwert::ClearValues(const QString& fieldName)
{
    if (TStartwertZeile* zeile = Zeile(fieldName)) {
        zeile->ClearValues();
        // The emptied row is now shorter than the others, so the next Pad has to run.
        m_bPadded = false;
    }
}

void TStartwert::RenameZeile(const QString& oldName, const QString& newName)
{
    if (TStartwertZeile* zeile = Zeile(oldName)) {
        zeile->SetFieldName(newName);
        RebuildIndex();
    }
}

// Orders the rows by sort number, then by field name, through one byte key per row: number 7 and
// name "Ort" give "0007Ort". The leading zeros make byte order agree with number order from 0 to
// 9999. The rows keep their lengths, so the padded flag stays valid.
void TStartwert::Sort()
{
    struct Keyed {
        QByteArray key;
        TStartwertZeile zeile;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_aZeilen.size());
    for (TStartwertZeile& z : m_aZeilen) {
        // The number as "%04d" writes it; without formatting, since a merge sorts every row's list.
        const int n = z.GetSortNumber();
        const QByteArray number =
            n >= 0 ? QByteArray::number(n).rightJustified(4, '0') : QString::asprintf("%04d", n).toLatin1();
        // Braces initialise from left to right, so the key has read the field name before the row
        // is moved away.
        keyed.push_back({number + z.GetFieldName().toUtf8(), std::move(z)});
    }
    // QByteArray compares unsigned bytes, a prefix first; equal keys keep their order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // What is left in m_aZeilen has been moved from; it is dropped before the rows return in their
    // new order.
    m_aZeilen.clear();
    for (Keyed& k : keyed)
        m_aZeilen.push_back(std::move(k.zeile));
    RebuildIndex();
}

// Brings every row to the length of the longest, so that an entry number valid for one row is
// valid for all. Rows of 3, 1 and 0 values each count 3 afterwards.
void TStartwert::Pad()
{
    if (m_bPadded)
        return;
    int longest = 0;
    for (const TStartwertZeile& z : m_aZeilen)
        longest = std::max(longest, z.GetValueCount());
    for (TStartwertZeile& z : m_aZeilen)
        z.PadValues(longest);
    m_bPadded = true;
}

// Not const, because it pads first; only then does the length of the first row stand for the whole
// list.
void TStartwert::GetDimensions(int& rows, int& entries)
{
    Pad();
    rows = int(m_aZeilen.size());
    entries = m_aZeilen.empty() ? 0 : m_aZeilen.front().GetValueCount();
}

// A linear search that gives the first row of the kind, or -1.
int TStartwert::FindZeileByKind(int kind) const
{
    for (std::size_t i = 0; i < m_aZeilen.size(); ++i)
        if (m_aZeilen[i].GetKind() == kind)
            return int(i);
    return -1;
}

int TStartwert::FindZeile(const QString& fieldName) const { return m_RowIndex.value(fieldName, -1); }

// A bad index gives false and resets every output, with kind -1, so no value of an earlier call is
// left in the caller's variables.
bool TStartwert::GetZeile(int index, QString& fieldName, int& kind, bool& countRow, TGraphAtom*& owner,
                          std::vector<QString>& values) const
{
    if (index < 0 || std::size_t(index) >= m_aZeilen.size()) {
        fieldName.clear();
        kind = -1;
        countRow = false;
        owner = nullptr;
        values.clear();
        return false;
    }
    const TStartwertZeile& z = m_aZeilen[std::size_t(index)];
    fieldName = z.GetFieldName();
    kind = z.GetKind();
    countRow = z.GetCountRow();
    owner = z.GetOwner();
    values = z.GetValues();
    return true;
}

// Fetches a single entry without building the whole value vector as GetZeile does. Only the row
// index decides the result: an entry outside the row gives an empty value and still true.
bool TStartwert::GetZeileValue(int index, int entry, QString& fieldName, int& kind, bool& countRow,
                               QString& value) const
{
    if (index < 0 || std::size_t(index) >= m_aZeilen.size()) {
        fieldName.clear();
        kind = -1;
        countRow = false;
        value.clear();
        return false;
    }
    const TStartwertZeile& z = m_aZeilen[std::size_t(index)];
    fieldName = z.GetFieldName();
    kind = z.GetKind();
    countRow = z.GetCountRow();
    value = z.GetValue(entry);
    return true;
}

bool TStartwert::GetZeileName(int index, QString& fieldName) const
{
    if (index < 0 || std::size_t(index) >= m_aZeilen.size()) {
        fieldName.clear();
        return false;
    }
    fieldName = m_aZeilen[std::size_t(index)].GetFieldName();
    return true;
}

// Takes over the values of a stored list for the rows present here. Rows found only in the stored
// list are not added, and rows without a counterpart keep their values. The stored list must be a
// different object, since a count row is cleared before its source is read.
void TStartwert::MergeStoredValues(const TStartwert& stored)
{
    for (TStartwertZeile& z : m_aZeilen) {
        const TStartwertZeile* source = nullptr;
        // Count rows are matched by kind first, because their names depend on the language the
        // list was written in. The name decides for field rows and when no stored row has the
        // kind.
        if (z.GetCountRow() && z.GetKind() != TStartwertZeile::kField) {
            for (const TStartwertZeile& s : stored.m_aZeilen)
                if (s.GetCountRow() && s.GetKind() == z.GetKind()) {
                    source = &s;
                    break;
                }
        }
        if (!source) {
            const int i = stored.FindZeile(z.GetFieldName());
            if (i >= 0)
                source = &stored.m_aZeilen[std::size_t(i)];
        }
        if (!source)
            continue;
        // The kind of the source, not of the receiving row, decides whether blanks are kept.
        // Stored copies "2", "" become "2", "1", while a field with the same values stays as it
        // is.
        if (source->GetKind() == TStartwertZeile::kField) {
            z.AssignValues(*source);
        } else {
            // An empty number of labels or copies means one; an empty number of blank
            // labels means none, so it stays empty.
            const bool emptyIsOne =
                source->GetKind() == TStartwertZeile::kLabels || source->GetKind() == TStartwertZeile::kCopies;
            z.ClearValues();
            // GetValues also returns the gaps that are not stored, so padded entries get their "1"
            // too.
            for (const QString& v : source->GetValues())
                z.AddValue(v.isEmpty() && emptyIsOne ? QStringLiteral("1") : v);
        }
        m_bPadded = false;
    }
}

// ---------------------------------------------------------------------------------
// The "printlist" element

void TStartwert::SaveToXml(const IXMLDocument& document)
{
    if (m_aZeilen.empty())
        return;
    const IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    const IXMLprintlistType printlist = root->Get_printlist()->Add();
    if (!printlist)
        return;

    int rows = 0;
    int entries = 0;
    // Pads the rows, so the loop below runs to the end of the longest one and shorter rows supply
    // blanks.
    GetDimensions(rows, entries);
    // Each of these is -1 when the list has no such row. The loop then writes "1" and the
    // translated default name for labels and copies, and empty texts for blank labels.
    const int labelsRow = FindZeileByKind(TStartwertZeile::kLabels);
    const int copiesRow = FindZeileByKind(TStartwertZeile::kCopies);
    const int blankRow = FindZeileByKind(TStartwertZeile::kBlankLabels);
    const auto row = [this](int i) -> const TStartwertZeile& { return m_aZeilen[std::size_t(i)]; };
    const QString one = QStringLiteral("1");

    for (int entry = 0; entry < entries; ++entry) {
        const IXMLprintlistitemType item = printlist->Add();
        // The six count attributes have always been written as they are.
        item->Set_itemstoprint(OrDefault(labelsRow >= 0 ? row(labelsRow).GetValue(entry) : QString(), one));
        item->Set_itemstoprintname(labelsRow >= 0 ? row(labelsRow).GetFieldName() : GetTranslatedText(kCountKey));
        item->Set_itemscopy(OrDefault(copiesRow >= 0 ? row(copiesRow).GetValue(entry) : QString(), one));
        item->Set_itemscopyname(copiesRow >= 0 ? row(copiesRow).GetFieldName() : GetTranslatedText(kCopiesKey));
        item->Set_blanklabels(blankRow >= 0 ? row(blankRow).GetValue(entry) : QString());
        item->Set_blanklabelsname(blankRow >= 0 ? row(blankRow).GetFieldName() : QString());

        for (const TStartwertZeile& z : m_aZeilen) {
            // The count rows are already in the attributes of the item; only field rows become
            // child elements.
            if (z.GetKind() != TStartwertZeile::kField)
                continue;
            const IXMLprintlistitemfielddataType data = item->Add();
            // LoadFromXml reverses this with UnescapeText, so the two calls have to change
            // together.
            data->Set_fieldname(EscapeText(z.GetFieldName()));
            data->Set_value(EscapeText(z.GetValue(entry)));
        }
    }
}

// Adds to the list without clearing it: rows and entries already there win over those of the file.
// False means a null or childless node or an exception; a node with other children but no item
// still gives true.
bool TStartwert::LoadFromXml(const IXMLNode& node, const QString& fileVersion)
{
    if (!node)
        return false;
    const pugi::xml_node element = node->Node();
    if (!element.first_child())
        return false;
    // Lists written before 1.2 carried the count as a field of its own as well.
    const bool oldCountField = fileVersion.toUtf8() < QByteArray("1.2");
    try {
        const QString one = QStringLiteral("1");
        const QString countName = GetTranslatedText(kCountKey);
        const QString copiesDefaultName = GetTranslatedText(kCopiesKey);
        // Counts the accepted items only, so text, comments and other elements between them leave
        // no empty entries.
        int entry = 0;
        for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element || std::strcmp(item.name(), "printlistitem") != 0)
                continue;
            const QString labels = OrDefault(ReadXmlAttribute(item, QStringLiteral("itemstoprint")), one);
            const QString labelsName = OrDefault(ReadXmlAttribute(item, QStringLiteral("itemstoprintname")), countName);
            const QString copies = OrDefault(ReadXmlAttribute(item, QStringLiteral("itemscopy")), one);
            const QString copiesName =
                OrDefault(ReadXmlAttribute(item, QStringLiteral("itemscopyname")), copiesDefaultName);
            const QString blank = ReadXmlAttribute(item, QStringLiteral("blanklabels"));
            const QString blankName = ReadXmlAttribute(item, QStringLiteral("blanklabelsname"));

            for (pugi::xml_node data = item.first_child(); data; data = data.next_sibling()) {
                if (data.type() != pugi::node_element || std::strcmp(data.name(), "printlistitemfielddata") != 0)
                    continue;
                const QString fieldName = UnescapeText(ReadXmlAttribute(data, QStringLiteral("fieldname")));
                const QString value = UnescapeText(ReadXmlAttribute(data, QStringLiteral("value")));
                // The old count field is recognised as the count row, not by the text of
                // the language active now: the list may have been written in another.
                if (oldCountField && (fieldName == labelsName || IsTranslationOf(kCountKey, fieldName)))
                    continue;
                // From the second item on the row usually exists and the refusal is ignored. A
                // field that first appears in entry 2 gets blanks for entries 0 and 1 from
                // AddValue.
                AddZeile(fieldName, 0, TStartwertZeile::kField, false, nullptr);
                AddValue(fieldName, value, entry);
            }

            AddZeile(labelsName, 0, TStartwertZeile::kLabels, true, nullptr);
            AddValue(labelsName, labels, entry);
            AddZeile(copiesName, 0, TStartwertZeile::kCopies, true, nullptr);
            AddValue(copiesName, copies, entry);
            // The row is created only once an item has both number and name. Items without them
            // leave a gap that a later AddValue or Pad fills with blanks.
            if (!blank.isEmpty() && !blankName.isEmpty()) {
                AddZeile(blankName, 0, TStartwertZeile::kBlankLabels, true, nullptr);
                AddValue(blankName, blank, entry);
            }
            ++entry;
        }
    } catch (...) {
        // Rows and values added before the exception stay in the list.
        return false;
    }
    return true;
}
