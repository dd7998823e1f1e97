#include "data/Druckgeschichte.h"

#include "core/LoginName.h"
#include "core/TraceThread.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "data/PrintHistorySpill.h"
#include "data/Startwert.h"
#include "labelfile/LabelFile.h"
#include "platform/Types.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>


// ---------------------------------------------------------------------------------
// Entry

void TDruckgeschichteZeile::SetTimestamp(TDateTime timestamp)
{
    m_Timestamp = timestamp;
    m_sStoredTimestamp.clear();
    m_bStoredTimestamp = false;
}

void TDruckgeschichteZeile::AddVariableData(const QString& fieldName, const QString& value)
{
    m_aVariableData.emplace_back(fieldName, value);
}

void TDruckgeschichteZeile::GetVariableData(int index, QString& fieldName, QString& value) const
{
    if (index < 0 || std::size_t(index) >= m_aVariableData.size()) {
        fieldName.clear();
        value.clear();
        return;
    }
    fieldName = m_aVariableData[std::size_t(index)].GetFieldName();
    value = m_aVariableData[std::size_t(index)].GetValue();
}

// ---------------------------------------------------------------------------------
// The element of an entry

namespace {

// Appends an entry's "printhistitem" element to parent, as the label file and the
// archive hold it.
void AppendItem(pugi::xml_node parent, const TDruckgeschichteZeile& z)
{
    auto set = [](pugi::xml_node node, const char* name, const QString& value) {
        node.append_attribute(name).set_value(value.toUtf8().constData());
    };
    pugi::xml_node item = parent.append_child("printhistitem");
    set(item, "timestamp", z.HasStoredTimestampText() ? z.GetStoredTimestampText() : DateTimeToText(z.GetTimestamp()));
    set(item, "name", EscapeText(z.GetName()));
    set(item, "itemsprinted", IntToText(z.GetItemsPrinted()));
    set(item, "canceled", BoolToText(z.GetCanceled()));
    for (int i = 0; i < z.GetVariableDataCount(); ++i) {
        QString fieldName;
        QString value;
        z.GetVariableData(i, fieldName, value);
        pugi::xml_node data = item.append_child("printhistitemfielddata");
        set(data, "fieldname", EscapeText(fieldName));
        set(data, "value", EscapeText(value));
    }
}

// Reads one "printhistitem" element; index names it in the trace.
TDruckgeschichteZeile ReadItem(const pugi::xml_node& item, std::size_t index)
{
    TDruckgeschichteZeile z;
    const QString timestamp = ReadXmlAttribute(item, QStringLiteral("timestamp"));
    // One damaged time stamp must not cost the entries after it, nor, through the
    // next save, its own: the entry stays, and its text is written back as read.
    bool parsed = false;
    bool canonical = false;
    try {
        const TDateTime t = TextToDateTime(timestamp);
        z.SetTimestamp(t);
        parsed = true;
        canonical = DateTimeToText(t) == timestamp;
    } catch (const EConvertError&) {
    }
    if (!parsed)
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("PrintHist"),
                   QStringLiteral("Entry %1: time stamp not readable, kept as written").arg(index));
    if (!canonical)
        z.SetStoredTimestampText(timestamp);
    z.SetName(UnescapeText(ReadXmlAttribute(item, QStringLiteral("name"))));
    z.SetItemsPrinted(TextToInt(ReadXmlAttribute(item, QStringLiteral("itemsprinted"))));
    z.SetCanceled(TextToBool(ReadXmlAttribute(item, QStringLiteral("canceled")), false));
    for (pugi::xml_node data = item.first_child(); data; data = data.next_sibling()) {
        if (data.type() != pugi::node_element || std::strcmp(data.name(), "printhistitemfielddata") != 0)
            continue;
        z.AddVariableData(UnescapeText(ReadXmlAttribute(data, QStringLiteral("fieldname"))),
                          UnescapeText(ReadXmlAttribute(data, QStringLiteral("value"))));
    }
    return z;
}

bool IsItem(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), "printhistitem") == 0;
}

// Appends the entries' "printhistitem" elements to printhist.
void WriteItems(const IXMLprinthistType& printhist, const std::vector<TDruckgeschichteZeile>& entries,
                std::size_t from = 0)
{
    const pugi::xml_node node = printhist->Node();
    for (std::size_t e = from; e < entries.size(); ++e)
        AppendItem(node, entries[e]);
}

// Pieces of the spill's lines for the archive.
constexpr qint64 kSpillPieceBytes = 1024 * 1024;

}  // namespace

QByteArray PrintHistoryLine(const TDruckgeschichteZeile& z)
{
    pugi::xml_document document;
    AppendItem(document, z);
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(text.str()) + '\n';
}

void ParsePrintHistoryLines(const QByteArray& lines, std::vector<TDruckgeschichteZeile>& entries)
{
    pugi::xml_document document;
    if (!document.load_buffer(lines.constData(), std::size_t(lines.size()), pugi::parse_default | pugi::parse_fragment,
                              pugi::encoding_utf8))
        return;
    for (pugi::xml_node item = document.first_child(); item; item = item.next_sibling())
        if (IsItem(item))
            entries.push_back(ReadItem(item, entries.size() + 1));
}

// ---------------------------------------------------------------------------------
// History

TDruckgeschichte::TDruckgeschichte() = default;

TDruckgeschichte::~TDruckgeschichte() = default;

TDruckgeschichte::TDruckgeschichte(const TDruckgeschichte& other)
    : m_aZeilen(other.m_aZeilen),
      m_bytes(other.m_bytes),
      m_maxEntries(other.m_maxEntries),
      m_maxBytes(other.m_maxBytes),
      m_bKeepsOverflow(other.m_bKeepsOverflow)
{
}

TDruckgeschichte& TDruckgeschichte::operator=(const TDruckgeschichte& other)
{
    if (this == &other)
        return *this;
    m_aZeilen = other.m_aZeilen;
    m_bytes = other.m_bytes;
    m_maxEntries = other.m_maxEntries;
    m_maxBytes = other.m_maxBytes;
    m_bKeepsOverflow = other.m_bKeepsOverflow;
    m_bOverflowTold = false;
    m_pSpill.reset();
    m_pendingArchive.reset();
    m_pendingHeld = 0;
    return *this;
}

qint64 TDruckgeschichte::SizeOf(const TDruckgeschichteZeile& z)
{
    // The entry in the label file (UTF-16), closely enough: the element, its four
    // attributes and per value an element with two.
    qint64 chars = 110 + z.GetName().size();
    for (int i = 0; i < z.GetVariableDataCount(); ++i) {
        QString fieldName, value;
        z.GetVariableData(i, fieldName, value);
        chars += 60 + fieldName.size() + value.size();
    }
    return 2 * chars;
}

void TDruckgeschichte::Add(const TDruckgeschichteZeile& zeile)
{
    m_aZeilen.push_back(zeile);
    m_bytes += SizeOf(zeile);
    TrimToBound();
}

bool TDruckgeschichte::GetZeile(int index, TDruckgeschichteZeile& zeile) const
{
    if (index < 0 || std::size_t(index) >= m_aZeilen.size())
        return false;
    zeile = m_aZeilen[std::size_t(index)];
    return true;
}

void TDruckgeschichte::Clear()
{
    m_aZeilen.clear();
    m_bytes = 0;
    m_pSpill.reset();
    m_bOverflowTold = false;
    m_pendingArchive.reset();
    m_pendingHeld = 0;
}

void TDruckgeschichte::SetBound(int maxEntries, qint64 maxBytes)
{
    m_maxEntries = std::max(1, maxEntries);
    m_maxBytes = std::max<qint64>(1, maxBytes);
}

int TDruckgeschichte::GetWrittenOutCount() const { return m_pSpill ? m_pSpill->GetCount() : 0; }

int TDruckgeschichte::CountBeyondBound() const
{
    const int count = GetCount();
    int beyond = std::max(0, count - m_maxEntries);
    // Within the bytes too, but the newest entry always stays.
    qint64 bytes = m_bytes;
    for (int i = 0; i < beyond; ++i)
        bytes -= SizeOf(m_aZeilen[std::size_t(i)]);
    while (bytes > m_maxBytes && beyond < count - 1)
        bytes -= SizeOf(m_aZeilen[std::size_t(beyond++)]);
    return beyond;
}

void TDruckgeschichte::EraseOldest(int count)
{
    for (int i = 0; i < count; ++i)
        m_bytes -= SizeOf(m_aZeilen[std::size_t(i)]);
    m_aZeilen.erase(m_aZeilen.begin(), m_aZeilen.begin() + count);
}

void TDruckgeschichte::TrimToBound()
{
    // Not while a save is under way, and only past the bound by an eighth, so that the
    // entries go out in pieces.
    if (m_pendingArchive || (GetCount() <= m_maxEntries + m_maxEntries / 8 && m_bytes <= m_maxBytes + m_maxBytes / 8))
        return;
    const int beyond = CountBeyondBound();
    if (beyond <= 0)
        return;
    if (!m_bKeepsOverflow) {
        if (!m_bOverflowTold)
            WriteTrace(2, QStringLiteral("W"), QStringLiteral("PrintHist"),
                       QStringLiteral("The label is open read-only: print history entries beyond the newest %1 "
                                      "are not kept")
                           .arg(m_maxEntries));
        m_bOverflowTold = true;
        EraseOldest(beyond);
        return;
    }
    if (m_bOverflowTold)
        return;  // the temporary file failed once: the entries stay in memory
    QByteArray lines;
    for (int i = 0; i < beyond; ++i)
        lines += PrintHistoryLine(m_aZeilen[std::size_t(i)]);
    if (!m_pSpill)
        m_pSpill = std::make_unique<TPrintHistorySpill>();
    QString error;
    if (!m_pSpill->Append(lines, beyond, error)) {
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("PrintHist"),
                   QStringLiteral("Print history entries cannot be written to a temporary file (%1); they stay in "
                                  "memory")
                       .arg(error));
        m_bOverflowTold = true;
        return;
    }
    EraseOldest(beyond);
}

bool TDruckgeschichte::ArchiveBeyondBound(const QString& labelFile, QString& error)
{
    m_pendingArchive.reset();
    m_pendingHeld = 0;
    const int held = CountBeyondBound();
    if (GetWrittenOutCount() == 0 && held == 0)
        return true;
    // Oldest first: what was written out, then the oldest held. A piece of the written
    // out that cannot be read back stops the append, which is then put back: the
    // entries stay where they are rather than go with the save.
    qint64 offset = 0;
    bool heldGiven = false;
    int readError = 0;
    const TPrintHistoryArchive::TSource source = [&](QByteArray& lines) {
        if (m_pSpill && m_pSpill->ReadLines(offset, kSpillPieceBytes, lines))
            return true;
        if (m_pSpill && offset < m_pSpill->GetSize()) {
            readError = errno != 0 ? errno : EIO;
            return false;
        }
        if (heldGiven)
            return false;
        heldGiven = true;
        lines.clear();
        for (int i = 0; i < held; ++i)
            lines += PrintHistoryLine(m_aZeilen[std::size_t(i)]);
        return !lines.isEmpty();
    };
    TPrintHistoryArchive::TAppend append;
    if (!TPrintHistoryArchive::Append(PrintHistoryArchivePath(labelFile), source, append, error))
        return false;
    if (readError != 0) {
        TPrintHistoryArchive::Undo(append);
        error = QString::fromLocal8Bit(std::strerror(readError));
        return false;
    }
    m_pendingArchive = append;
    m_pendingHeld = held;
    return true;
}

void TDruckgeschichte::SaveToXml(const IXMLDocument& document)
{
    // Written out but not archived (the archive failed): the label keeps them.
    std::vector<TDruckgeschichteZeile> writtenOut;
    if (!m_pendingArchive && m_pSpill) {
        qint64 offset = 0;
        QByteArray lines;
        while (m_pSpill->ReadLines(offset, kSpillPieceBytes, lines))
            ParsePrintHistoryLines(lines, writtenOut);
    }
    const std::size_t from = m_pendingArchive ? std::size_t(m_pendingHeld) : 0;
    if (writtenOut.empty() && from >= m_aZeilen.size())
        return;
    const IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    const IXMLprinthistType printhist = root->Get_printhist()->Add();
    if (!printhist)
        return;
    WriteItems(printhist, writtenOut);
    WriteItems(printhist, m_aZeilen, from);
}

void TDruckgeschichte::EndSave(bool saved)
{
    if (!m_pendingArchive)
        return;
    if (saved) {
        EraseOldest(m_pendingHeld);
        m_pSpill.reset();
    } else {
        TPrintHistoryArchive::Undo(*m_pendingArchive);
    }
    m_pendingArchive.reset();
    m_pendingHeld = 0;
}

bool TDruckgeschichte::LoadFromXml(const IXMLNode& node, const QString& /*fileVersion*/)
{
    Clear();
    if (!node)
        return false;
    const pugi::xml_node element = node->Node();
    if (!element.first_child())
        return false;
    try {
        for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
            if (!IsItem(item))
                continue;
            m_aZeilen.push_back(ReadItem(item, m_aZeilen.size() + 1));
            m_bytes += SizeOf(m_aZeilen.back());
        }
    } catch (...) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Recording a print pass

QString GetPrintUserName()
{
    const QString name = LoginName();
    return name.isEmpty() ? QStringLiteral("---") : name;
}

TDruckgeschichteZeile MakeDruckgeschichteZeile(TDateTime timestamp, int itemsPrinted, const TStartwert& werte)
{
    TDruckgeschichteZeile z;
    z.SetTimestamp(timestamp);
    z.SetName(GetPrintUserName());
    z.SetItemsPrinted(itemsPrinted);
    z.SetCanceled(false);
    QString name;
    int kind = 0;
    bool countRow = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    for (int i = 0; werte.GetZeile(i, name, kind, countRow, owner, values); ++i)
        if (!values.empty())
            z.AddVariableData(name, values.front());
    return z;
}
