#include "data/Druckgeschichte.h"

#include "core/LoginName.h"
#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "data/PrintHistorySpill.h"
#include "data/Startwert.h"
#include "labelfile/LabelFile.h"
#include "platform/FileUtil.h"
#include "platform/Types.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>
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
                   QStringLiteral("Eintrag %1: Zeitstempel nicht lesbar, wie geschrieben behalten").arg(index));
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
      m_maxBytes(other.m_maxBytes)
{
}

TDruckgeschichte& TDruckgeschichte::operator=(const TDruckgeschichte& other)
{
    if (this == &other)
        return *this;
    Clear();
    m_aZeilen = other.m_aZeilen;
    m_bytes = other.m_bytes;
    m_maxEntries = other.m_maxEntries;
    m_maxBytes = other.m_maxBytes;
    return *this;
}

namespace {

// Characters of a text as an attribute in the file: the XML's escapes and, for names
// and values (escaped is true), their own first: a control character or a backslash
// as three (EscapeText); else a control character as "&#NN;".
qint64 AttributeChars(const QString& text, bool escaped)
{
    qint64 chars = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '&')
            chars += 5;  // &amp;
        else if (u == '<')
            chars += 4;  // &lt;
        else if (u == '"')
            chars += 6;  // &quot;
        else if (escaped && (u < 32 || u == '\\'))
            chars += 3;
        else
            chars += u < 32 ? 5 : 1;
    }
    return chars;
}

}  // namespace

qint64 TDruckgeschichte::SizeOf(const TDruckgeschichteZeile& z)
{
    // The entry as the label file holds it (UTF-16, two bytes a character):
    // <printhistitem timestamp="" name="" itemsprinted="" canceled=""> with its
    // values, closed by " />" or by its children and </printhistitem>; each child
    // <printhistitemfielddata fieldname="" value="" />.
    constexpr qint64 kItem = 63;
    constexpr qint64 kEmptyEnd = 3;
    constexpr qint64 kEnd = 17;
    constexpr qint64 kField = 48;
    qint64 chars = kItem;
    chars += z.HasStoredTimestampText() ? AttributeChars(z.GetStoredTimestampText(), false) : 19;
    chars += AttributeChars(z.GetName(), true);
    chars += IntToText(z.GetItemsPrinted()).size();
    chars += z.GetCanceled() ? 4 : 5;
    const int fields = z.GetVariableDataCount();
    chars += fields == 0 ? kEmptyEnd : kEnd;
    for (int i = 0; i < fields; ++i) {
        QString fieldName, value;
        z.GetVariableData(i, fieldName, value);
        chars += kField + AttributeChars(fieldName, true) + AttributeChars(value, true);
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
    // A save under way puts its archive back first: these entries were not saved.
    m_pendingArchive = TPrintHistoryArchive::TAppend();
    m_pendingHeld = 0;
    m_aZeilen.clear();
    m_bytes = 0;
    m_pSpill.reset();
    m_bWriteOutFailed = false;
    m_save = TSaveState();
    m_note = TPrintHistoryNote();
    m_toldNotes.clear();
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
    // entries go out in pieces. Once writing out failed the entries stay in memory
    // until a save archives them: no count over them per entry, a long run stays
    // linear.
    if (m_pendingArchive.IsOpen() || m_bWriteOutFailed ||
        (GetCount() <= m_maxEntries + m_maxEntries / 8 && m_bytes <= m_maxBytes + m_maxBytes / 8))
        return;
    const int beyond = CountBeyondBound();
    if (beyond <= 0)
        return;
    QByteArray lines;
    for (int i = 0; i < beyond; ++i)
        lines += PrintHistoryLine(m_aZeilen[std::size_t(i)]);
    if (!m_pSpill)
        m_pSpill = std::make_unique<TPrintHistorySpill>();
    QString error;
    if (!m_pSpill->Append(lines, beyond, error)) {
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("PrintHist"),
                   QStringLiteral("Einträge der Druckgeschichte können nicht in eine temporäre Datei geschrieben "
                                  "werden (%1); sie bleiben im Speicher, bis die Etikette gespeichert wird")
                       .arg(error));
        m_bWriteOutFailed = true;
        return;
    }
    EraseOldest(beyond);
}

TPrintHistoryArchive::TSource TDruckgeschichte::ArchiveSource(int held, int& readError) const
{
    // Oldest first: what was written out, then the oldest held, each in pieces. A piece
    // of the written out that cannot be read back fails the append (which puts the
    // archive back) with readError set.
    readError = 0;
    return [this, held, &readError, spillOffset = qint64(0), next = 0](QByteArray& lines) mutable {
        lines.clear();
        if (m_pSpill && spillOffset < m_pSpill->GetSize()) {
            if (m_pSpill->ReadLines(spillOffset, kSpillPieceBytes, lines))
                return true;
            readError = errno;
            throw std::runtime_error(tvfile::ErrnoText(readError).toStdString());
        }
        while (next < held && lines.size() < kSpillPieceBytes)
            lines += PrintHistoryLine(m_aZeilen[std::size_t(next++)]);
        return !lines.isEmpty();
    };
}

bool TDruckgeschichte::ArchiveBeyondBound(const QString& labelFile, unsigned newLabelMode)
{
    m_pendingArchive = TPrintHistoryArchive::TAppend();
    m_pendingHeld = 0;
    m_save = TSaveState();
    m_note = TPrintHistoryNote();
    m_save.archive = PrintHistoryArchivePath(labelFile);
    // One wait for all names of the save together.
    TPrintHistoryArchive::TTarget target;
    target.labelFile = labelFile;
    target.mode = TPrintHistoryArchive::ModeFor(labelFile, newLabelMode);
    target.boundMs = TPrintHistoryArchive::SaveWaitMs();
    target.deadline = tvfile::TLockClock::now() + std::chrono::milliseconds(target.boundMs);
    const int held = CountBeyondBound();
    if (GetWrittenOutCount() == 0 && held == 0) {
        SettleArchives(labelFile, target);
        return !m_save.stopped;
    }
    return AppendBeyondBound(labelFile, held, target);
}

void TDruckgeschichte::SettleArchives(const QString& labelFile, TPrintHistoryArchive::TTarget& target)
{
    // A label written now with entries a crashed save appended must not make them look
    // archived: a marker is settled first, wherever one is.
    for (int number = 1; number <= kArchiveNames; ++number) {
        target.path = PrintHistoryArchivePath(labelFile, number);
        tvfile::TFileFacts facts;
        int error = 0;
        if (!tvfile::FactsOfName(PrintHistoryMarkerPath(target.path), false, facts, error) ||
            !tvfile::FactsOfName(target.path, false, facts, error))
            continue;
        TPrintHistoryArchive::TAppend none;
        QString refusal;
        QString mended;
        const TPrintHistoryArchive::TOutcome outcome = TPrintHistoryArchive::Append(
            target, [](QByteArray&) { return false; }, none, refusal, mended);
        if (!mended.isEmpty())
            m_save.mended = mended;
        if (outcome == TPrintHistoryArchive::TOutcome::Stopped) {
            m_save.stopped = true;
            return;
        }
    }
}

bool TDruckgeschichte::AppendBeyondBound(const QString& labelFile, int held, TPrintHistoryArchive::TTarget& target)
{
    for (int number = 1; number <= kArchiveNames; ++number) {
        target.path = PrintHistoryArchivePath(labelFile, number);
        int readError = 0;
        QString error;
        QString mended;
        TPrintHistoryArchive::TAppend append;
        const TPrintHistoryArchive::TOutcome outcome =
            TPrintHistoryArchive::Append(target, ArchiveSource(held, readError), append, error, mended);
        if (!mended.isEmpty())
            m_save.mended = mended;
        if (outcome == TPrintHistoryArchive::TOutcome::Stopped) {
            m_save.stopped = true;
            return false;
        }
        if (readError != 0) {
            // The written out entries stay where they are rather than go without those
            // that could not be read.
            m_save.readError = tvfile::ErrnoText(readError);
            m_save.refusal = m_save.readError;
            return false;
        }
        if (outcome == TPrintHistoryArchive::TOutcome::Appended) {
            m_pendingArchive = std::move(append);
            m_pendingHeld = held;
            if (number > 1)
                m_save.movedTo = target.path;
            else
                m_save.archivedHere = true;
            return true;
        }
        if (number == 1)
            m_save.refusal = error;
        // A write that failed fails beside it too.
        if (outcome == TPrintHistoryArchive::TOutcome::Failed)
            break;
    }
    return false;
}

std::vector<TDruckgeschichteZeile> TDruckgeschichte::ReadWrittenOut()
{
    std::vector<TDruckgeschichteZeile> entries;
    if (!m_pSpill)
        return entries;
    qint64 offset = 0;
    QByteArray lines;
    while (m_pSpill->ReadLines(offset, kSpillPieceBytes, lines))
        ParsePrintHistoryLines(lines, entries);
    if (offset < m_pSpill->GetSize() && m_save.readError.isEmpty())
        m_save.readError = tvfile::ErrnoText(errno);
    m_save.unread = std::max(0, m_pSpill->GetCount() - int(entries.size()));
    return entries;
}

void TDruckgeschichte::SaveToXml(const IXMLDocument& document)
{
    // Written out but not archived: the label keeps them.
    const bool archived = m_pendingArchive.IsOpen();
    const std::vector<TDruckgeschichteZeile> writtenOut = archived ? std::vector<TDruckgeschichteZeile>()
                                                                   : ReadWrittenOut();
    const std::size_t from = archived ? std::size_t(m_pendingHeld) : 0;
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
    if (m_pendingArchive.IsOpen()) {
        if (saved) {
            m_pendingArchive.Commit();
        } else if (!m_pendingArchive.Undo(m_save.undoKept, m_save.undoError)) {
            m_save.archive = m_pendingArchive.GetPath();
        }
        // Archived for good (also when taking it back failed with the entries whole in
        // it): they leave the label, which is within its bound again.
        if (saved || m_save.undoKept) {
            EraseOldest(m_pendingHeld);
            m_pSpill.reset();
            m_bWriteOutFailed = false;
        }
    }
    m_pendingArchive = TPrintHistoryArchive::TAppend();
    m_pendingHeld = 0;
    ComposeNote(saved);
}

void TDruckgeschichte::ComposeNote(bool saved)
{
    // A note is told to the window once per kind and archive; an archive written as
    // it should be lets the next problem be told again.
    QString kind;
    QString text;
    if (!m_save.undoError.isEmpty()) {
        kind = QStringLiteral("undo");
        text = FormatTranslatedText(m_save.undoKept ? QStringLiteral("IDT_PRINTHISTARCHIVEUNDOKEPT")
                                                    : QStringLiteral("IDT_PRINTHISTARCHIVEUNDOCUT"),
                                    {PrintableName(m_save.archive), m_save.undoError});
    } else if (!saved) {
    } else if (m_save.unread > 0) {
        kind = QStringLiteral("unread");
        text = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTSPILLUNREAD"),
                                    {QString::number(m_save.unread), m_save.readError});
    } else if (!m_save.movedTo.isEmpty()) {
        kind = QStringLiteral("moved");
        text = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMOVED"),
                                    {PrintableName(m_save.archive), m_save.refusal, PrintableName(m_save.movedTo)});
    } else if (!m_save.refusal.isEmpty()) {
        kind = QStringLiteral("kept");
        text = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEERROR"),
                                    {PrintableName(m_save.archive), m_save.refusal});
    } else if (m_save.archivedHere) {
        m_toldNotes.clear();
    }
    // What was cut from an archive for a save that did not end is told also when the
    // save itself went as it should.
    if (!m_save.mended.isEmpty()) {
        kind = kind.isEmpty() ? QStringLiteral("mended") : QStringLiteral("mended+") + kind;
        text = text.isEmpty() ? m_save.mended : m_save.mended + QLatin1Char('\n') + text;
    }
    if (text.isEmpty())
        return;
    const QString key = kind + QLatin1Char('|') + m_save.archive;
    const bool firstTime = std::find(m_toldNotes.begin(), m_toldNotes.end(), key) == m_toldNotes.end();
    if (firstTime)
        m_toldNotes.push_back(key);
    m_note = {text, firstTime};
}

TPrintHistoryNote TDruckgeschichte::TakeSaveNote() { return std::exchange(m_note, TPrintHistoryNote()); }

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
