#include "printing/ZwPrinterStatus.h"

#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/TrimBlanks.h"
#include "core/Units.h"
#include "core/ValueText.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <initializer_list>

namespace {

constexpr char16_t kStx = 0x02;
constexpr char16_t kEtx = 0x03;

inline bool IsBlankOrControl(char16_t c) { return c >= 1 && c <= 32; }

int FieldInt(const QStringList& fields, int n) { return TextToInt(fields.at(n - 1)); }
bool FieldFlag(const QStringList& fields, int n) { return FieldInt(fields, n) != 0; }

// The fields (numbered from 1) that a "~HS" line's parser reads as numbers.
constexpr int kHsLine1Numbers[] = {2, 3, 4, 5, 6, 7, 10, 11, 12};
constexpr int kHsLine2Numbers[] = {1, 3, 4, 5, 6, 9, 11};

// A printer writes every number of its status as digits. Anything else is a line
// damaged on the way (noise on a serial line keeps the framing): read as a number it
// would become 0 - "no labels remaining" - and could count a job printed.
template <std::size_t N>
bool NumbersWhole(const QStringList& fields, const int (&numbers)[N])
{
    for (int n : numbers) {
        const QString& field = fields.at(n - 1);
        if (field.isEmpty() || !std::all_of(field.begin(), field.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
    }
    return true;
}

}  // namespace

QStringList SplitCommaText(const QString& text)
{
    QStringList fields;
    qsizetype n = text.indexOf(QChar(u'\0'));
    if (n < 0)
        n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlankOrControl(text[i].unicode()))
        ++i;
    while (i < n) {
        QString field;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field.append(QLatin1Char('"'));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text[i]);
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > 32 && text[i] != QLatin1Char(','))
                ++i;
            field = text.mid(start, i - start);
        }
        fields.append(field);
        while (i < n && IsBlankOrControl(text[i].unicode()))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            if (i + 1 >= n)
                fields.append(QString());
            do {
                ++i;
            } while (i < n && IsBlankOrControl(text[i].unicode()));
        }
    }
    return fields;
}

TZwPrinterStatus::TZwPrinterStatus() = default;

TZwPrinterStatus::TZwPrinterStatus(const TZwPrinterStatus& other)
{
    std::lock_guard<std::mutex> lock(other.m_lock);
    CopyFrom(other);
}

TZwPrinterStatus& TZwPrinterStatus::operator=(const TZwPrinterStatus& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    CopyFrom(other);
    return *this;
}

TZwPrinterStatus::~TZwPrinterStatus() = default;

void TZwPrinterStatus::CopyFrom(const TZwPrinterStatus& other)
{
#define TV_STATUS_COPY(name, type, init) m_##name = other.m_##name;
    TV_PRINTER_STATUS_FIELDS(TV_STATUS_COPY)
#undef TV_STATUS_COPY
    m_fontFiles = other.m_fontFiles;
}

QString TZwPrinterStatus::GetFontFileName(int pos) const
{
    if (pos < 0 || pos >= fpCount)
        return QString();
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fontFiles[std::size_t(pos)];
}

void TZwPrinterStatus::SetFontFileName(int pos, const QString& name)
{
    if (pos < 0 || pos >= fpCount)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_fontFiles[std::size_t(pos)] = name;
}

void TZwPrinterStatus::SetValid(bool valid)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_HiReceived = valid;
        m_HmReceived = valid;
        m_HsReceived = valid;
        m_DirReceived = valid;
    }
    if (valid)
        m_hsReplyParsed.notify_all();
}

bool TZwPrinterStatus::IsValid() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_HiReceived && m_HmReceived && m_HsReceived && m_DirReceived;
}

bool TZwPrinterStatus::WaitForValid(int ms) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_hsReplyParsed.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] {
        return m_HiReceived && m_HmReceived && m_HsReceived && m_DirReceived;
    });
}

namespace {

// Where the first field of text ends by the splitting rule (after its closing quote or
// its last character); a NUL counts as an ordinary character here, so nothing behind
// one can escape the mask.
qsizetype FirstFieldEnd(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlankOrControl(text[i].unicode()))
        ++i;
    if (i < n && text[i] == QLatin1Char('"')) {
        for (++i; i < n; ++i) {
            if (text[i] != QLatin1Char('"'))
                continue;
            if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                ++i;
                continue;
            }
            return i + 1;
        }
        return n;
    }
    while (i < n && (text[i].unicode() > 32 || text[i].unicode() == 0) && text[i] != QLatin1Char(','))
        ++i;
    return i;
}

// The reply a framed body of that many fields is: "~HS" line 3 (2), "~HM" (3), "~HI"
// (4 to 6), "~HS" lines 2 and 1 (11 and 12); unknown otherwise.
int ReplyKindOfFieldCount(qsizetype fields)
{
    switch (fields) {
    case 2: return TZwPrinterStatus::zsHostStatus3;
    case 3: return TZwPrinterStatus::zsHostMemory;
    case 4:
    case 5:
    case 6: return TZwPrinterStatus::zsHostIdent;
    case 11: return TZwPrinterStatus::zsHostStatus2;
    case 12: return TZwPrinterStatus::zsHostStatus1;
    default: return TZwPrinterStatus::zsUnknown;
    }
}

// Whether a reply of that many fields is one whose first field may be shown. Every
// other shape may be the password line ("~HS" line 3), with or without fields a
// printer added behind it.
bool HasPublicFirstField(qsizetype fields)
{
    const int kind = ReplyKindOfFieldCount(fields);
    return kind != TZwPrinterStatus::zsUnknown && kind != TZwPrinterStatus::zsHostStatus3;
}

// Hides the first field of every framed reply in piece that does not have the shape of
// a reply with a public first field (the third "~HS" line's first field is the
// printer's password). A piece may hold several replies, or parts of them: it is cut at
// every STX and ETX, as the parser frames replies, and each part inside a frame is
// judged on its own.
void MaskPasswordFields(QString& piece, bool continuesReply)
{
    qsizetype start = 0;
    while (start <= piece.size()) {
        qsizetype end = start;
        while (end < piece.size() && piece[end].unicode() != kStx && piece[end].unicode() != kEtx)
            ++end;
        const bool afterStx = start == 0 ? continuesReply : piece[start - 1].unicode() == kStx;
        const bool beforeEtx = end < piece.size() && piece[end].unicode() == kEtx;
        if (!afterStx && !beforeEtx) {
            start = end + 1;
            continue;
        }
        QString part = piece.mid(start, end - start);
        part.replace(QChar(u'\0'), QLatin1Char('?'));  // counted as the parser would see it without the NUL
        if (!HasPublicFirstField(SplitCommaText(part.left(TZwPrinterStatus::kMaxReplyLength)).size())) {
            const qsizetype fieldEnd = start + FirstFieldEnd(QStringView(piece).mid(start, end - start));
            for (qsizetype i = start; i < fieldEnd; ++i)
                if (!IsBlankOrControl(piece[i].unicode()))
                    piece[i] = QLatin1Char('*');
        }
        start = end + 1;
    }
}

}  // namespace

QString TZwPrinterStatus::ReplyForTrace(const QString& reply, bool continuesReply)
{
    constexpr int kShown = 200;
    QString body = reply;
    MaskPasswordFields(body, continuesReply);
    const bool framedStart = body.startsWith(QChar(kStx));
    const bool framedEnd = body.size() >= 2 && body.endsWith(QChar(kEtx));
    if (framedStart)
        body.remove(0, 1);
    if (framedEnd)
        body.chop(1);
    QString out;
    out.reserve(std::min<qsizetype>(reply.size(), kShown) + 16);
    if (framedStart)
        out += QLatin1String("<STX>");
    for (qsizetype i = 0; i < body.size() && out.size() < kShown; ++i) {
        const char16_t c = body[i].unicode();
        if (c < 32 || c == 127)
            out += QString::asprintf("<%02X>", unsigned(c));
        else
            out += body[i];
    }
    if (out.size() >= kShown)
        out += QLatin1String("...");
    else if (framedEnd)
        out += QLatin1String("<ETX>");
    return out;
}

int TZwPrinterStatus::GetZebStaT(const QString& reply)
{
    if (reply.isEmpty() || reply[0].unicode() != kStx)
        return zsUnknown;
    if (reply.size() > kMaxReplyLength) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("GetZebStaT"),
                   QString::asprintf("Antwort zu lang (%lld Zeichen), verworfen", (long long)reply.size()));
        return zsUnknown;
    }
    if (reply.size() < 2 || reply[reply.size() - 1].unicode() != kEtx)
        return zsIncomplete;
    const QString body = reply.mid(1, reply.size() - 2);
    // The splitting rule ends a text at a NUL: counted that way, a damaged line 1 of
    // "~HS" could pass for the password line. No reply holds one.
    if (body.contains(QChar(u'\0'))) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("GetZebStaT"),
                   QStringLiteral("Antwort mit NUL-Zeichen verworfen. Daten: %1").arg(ReplyForTrace(reply)));
        return zsUnknown;
    }
    if (body.contains(QLatin1String("DIR ")))
        return zsDirListing;
    const qsizetype count = SplitCommaText(body).size();
    if (const int kind = ReplyKindOfFieldCount(count); kind != zsUnknown)
        return kind;
    WriteTrace(2, QStringLiteral("W"), QStringLiteral("GetZebStaT"),
               QStringLiteral("StatusTyp konnte nicht ermittelt werden. Daten: %1 Anzahl Elemente: %2")
                   .arg(ReplyForTrace(reply))
                   .arg(count));
    return zsUnknown;
}

bool TZwPrinterStatus::SetFromReply(const QString& reply)
{
    switch (GetZebStaT(reply)) {
    case zsHostIdent:
        return SetFromHostIdentification(reply);
    case zsHostMemory:
        return SetFromHostMemory(reply);
    case zsHostStatus1:
        return SetFromHostStatusLine1(reply);
    case zsHostStatus2:
        return SetFromHostStatusLine2(reply);
    case zsHostStatus3:
        return SetFromHostStatusLine3(reply);
    default:
        return false;
    }
}

QStringList TZwPrinterStatus::FramedFields(const QString& reply)
{
    if (reply.size() < 2 || reply.size() > kMaxReplyLength || reply.contains(QChar(u'\0')))
        return QStringList();
    return SplitCommaText(reply.mid(1, reply.size() - 2));
}

bool TZwPrinterStatus::SetFromHostIdentification(const QString& reply)
{
    const QStringList f = FramedFields(reply);
    if (f.size() < 4 || f.size() > 6)
        return false;
    const long long dpi = std::clamp<long long>(static_cast<long long>(FieldInt(f, 3)) * 25, INT_MIN, INT_MAX);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_Model = f.at(0);
        m_Firmware = f.at(1);
        m_DpiCode = DpiToResolutionIndex(int(dpi));
    }
    SetHiReceived(true);
    return true;
}

bool TZwPrinterStatus::SetFromHostMemory(const QString& reply)
{
    const QStringList f = FramedFields(reply);
    if (f.size() != 3)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_RamTotal = FieldInt(f, 1);
        m_RamMaxAvailable = FieldInt(f, 2);
        m_RamAvailable = FieldInt(f, 3);
    }
    SetHmReceived(true);
    return true;
}

bool TZwPrinterStatus::SetFromHostStatusLine1(const QString& reply)
{
    const QStringList f = FramedFields(reply);
    if (f.size() != 12)
        return false;
    if (!NumbersWhole(f, kHsLine1Numbers)) {
        DropDamagedHsLine(reply);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    const int dotsPerMm = ResolutionIndexToDpi(m_DpiCode) / 25;
    m_PaperOut = FieldFlag(f, 2);
    m_Pause = FieldFlag(f, 3);
    m_LabelLength = double(FieldInt(f, 4)) / double(dotsPerMm);
    m_FormatsInReceiveBuffer = FieldInt(f, 5);
    // A first line begins a reply.
    m_hsFormats = m_FormatsInReceiveBuffer;
    m_bHsLine1 = true;
    m_bHsLine2 = false;
    m_ReceiveBufferFull = FieldFlag(f, 6);
    m_DiagnosticMode = FieldFlag(f, 7);
    m_RamCorrupt = FieldFlag(f, 10);
    m_UnderTemperature = FieldFlag(f, 11);
    m_OverTemperature = FieldFlag(f, 12);
    return true;
}

bool TZwPrinterStatus::SetFromHostStatusLine2(const QString& reply)
{
    const QStringList f = FramedFields(reply);
    if (f.size() != 11)
        return false;
    if (!NumbersWhole(f, kHsLine2Numbers)) {
        DropDamagedHsLine(reply);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    const bool lowestBit = (FieldInt(f, 1) & 1) != 0;
    m_DieCutMedia = lowestBit;
    m_SensorProfile = lowestBit;
    m_HeadUp = FieldFlag(f, 3);
    m_RibbonOut = FieldFlag(f, 4);
    m_ThermalTransferMode = FieldFlag(f, 5);
    m_PrintMode = std::uint8_t(FieldInt(f, 6));
    m_RemainingLabels = FieldInt(f, 9);
    // A second line after another one: the reply of the first ended without its third
    // line, and this one came without its first.
    if (m_bHsLine2)
        m_bHsLine1 = false;
    m_hsRemaining = m_RemainingLabels;
    m_bHsLine2 = true;
    m_GraphicsStored = FieldInt(f, 11);
    return true;
}

void TZwPrinterStatus::DropDamagedHsLine(const QString& reply)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The reply under way has lost a line: its third line makes it not whole.
        m_bHsLine1 = m_bHsLine2 = false;
    }
    WriteTrace(2, QStringLiteral("W"), QStringLiteral("GetZebStaT"),
               QStringLiteral("Statuszeile mit beschädigten Zahlen verworfen. Daten: %1").arg(ReplyForTrace(reply)));
}

bool TZwPrinterStatus::SetFromHostStatusLine3(const QString& reply)
{
    // The line holds the printer's password; nothing of it is kept or traced.
    if (FramedFields(reply).size() != 2)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_HsReceived = true;
        ++m_hsReplies;
        // A line lost on the way leaves a reply that is not whole: its values would be
        // another reply's.
        m_hsReply = THsReply{m_hsReplies, true, m_bHsLine1 && m_bHsLine2, m_hsRemaining, m_hsFormats};
        m_bHsLine1 = m_bHsLine2 = false;
        if (m_pHsReplyEvent)
            m_pHsReplyEvent->Set();
    }
    m_hsReplyParsed.notify_all();
    return true;
}

int TZwPrinterStatus::HsReplyEventFd() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_pHsReplyEvent)
        m_pHsReplyEvent = std::make_unique<TPollEvent>();
    return m_pHsReplyEvent->Fd();
}

void TZwPrinterStatus::TakeHsReplyEvent() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pHsReplyEvent)
        m_pHsReplyEvent->TryTake();
}

unsigned TZwPrinterStatus::GetHsReplyCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hsReplies;
}

TZwPrinterStatus::THsReply TZwPrinterStatus::GetHsReply() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    THsReply reply = m_hsReply;
    reply.received = m_HsReceived;
    return reply;
}

unsigned TZwPrinterStatus::WaitForHsReply(unsigned seen, int ms) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_hsReplyParsed.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [&] { return m_hsReplies != seen; });
    return m_hsReplies;
}

bool TZwPrinterStatus::SetFromDirListing(const QString& reply)
{
    // A kit whose prefix the listing holds is installed; its files (one per suffix)
    // fill the positions from first on.
    auto takeKit = [&](const char* prefix, std::initializer_list<const char*> suffixes, int first, bool& installed) {
        const QString pre = QLatin1String(prefix);
        if (!reply.contains(pre))
            return;
        QStringList names;
        for (const char* suffix : suffixes)
            names << ParseFontFileName(reply, pre, QLatin1String(suffix));
        std::lock_guard<std::mutex> lock(m_lock);
        installed = true;
        for (qsizetype i = 0; i < names.size(); ++i)
            m_fontFiles[std::size_t(first + i)] = names[i];
    };
    takeKit("TRI", {"N", "I", "B", "J"}, fpTRIN, m_TriumvirateInstalled);
    takeKit("UNI", {"N", "I", "B", "J"}, fpUNIN, m_UniversInstalled);
    takeKit("CYRI", {"CGT", "UB"}, fpCYRI_CGT, m_CyrillicInstalled);
    WriteTrace(3, QStringLiteral("I"), QStringLiteral("SetFromDirListing"),
               QString::asprintf("DirListing verarbeitet. TRI %d UNI %d CYRI %d", GetTriumvirateInstalled() ? 1 : 0,
                                 GetUniversInstalled() ? 1 : 0, GetCyrillicInstalled() ? 1 : 0));
    SetDirReceived(true);
    return true;
}

QString TZwPrinterStatus::ParseFontFileName(const QString& listing, const QString& prefix, const QString& suffix)
{
    const QString work = listing.toUpper();
    const QString pre = prefix.toUpper();
    const QString suf = suffix.toUpper();
    const qsizetype len = work.size();
    const qsizetype preLen = pre.size();
    // The search drops the text up to just past each prefix that led nowhere; base is
    // the number of characters dropped so far (positions stay those of the whole text).
    qsizetype base = 0;
    // Where the last fruitless scan stopped at a dot: a prefix whose scan starts at or
    // before it stops there again, so it is dropped without scanning (this keeps a
    // hostile listing from costing quadratic time).
    qsizetype knownStop = -1;
    while (true) {
        const qsizetype pos = work.indexOf(pre, base);
        if (pos < 0)
            return QString();
        if (pos + preLen <= knownStop) {
            base = pos + preLen + 1;
            continue;
        }
        qsizetype scan = pos + preLen;
        qsizetype found = -1;
        qsizetype stop = len;
        while (scan + 1 < len) {
            const QStringView chunk = QStringView(work).mid(scan, suf.size());
            if (chunk == suf) {
                found = scan;
                break;
            }
            if (chunk == u".") {
                stop = scan;
                break;
            }
            ++scan;
        }
        if (found < 0) {
            // A scan that ran to the end finds nothing from any later prefix either.
            if (stop == len)
                return QString();
            knownStop = stop;
            base = pos + preLen + 1;
            continue;
        }
        qsizetype colon = -1;
        for (qsizetype i = found + 1; i >= base + 2; --i) {
            if (work[i] == QLatin1Char(':')) {
                colon = i;
                break;
            }
        }
        const qsizetype dot = work.indexOf(QLatin1Char('.'), found + 1);
        if (colon < 0 || dot < 0)
            return QString();
        const qsizetype blank = work.indexOf(QLatin1Char(' '), dot + 1);
        if (blank < 0)
            return QString();
        // An entry ends at the first blank after its extension: in a listing whose
        // entries stand side by side, the colon may lie in an earlier entry, and the
        // name then starts behind the last blank before this one's extension.
        QString name = TrimBlanks(work.mid(colon + 1, dot - colon - 1));
        for (qsizetype i = name.size() - 1; i >= 0; --i) {
            if (IsBlankOrControl(name[i].unicode())) {
                name = name.mid(i + 1);
                break;
            }
        }
        return name + work.mid(dot, blank - dot);
    }
}

QString TZwPrinterStatus::StopReasonText() const
{
    bool pause = false, paperOut = false, ribbonOut = false, headUp = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pause = m_Pause;
        paperOut = m_PaperOut;
        ribbonOut = m_RibbonOut;
        headUp = m_HeadUp;
    }
    QStringList reasons;
    if (pause)
        reasons << GetTranslatedText("IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAUSE");
    if (paperOut)
        reasons << GetTranslatedText("IDT_FRMDRUCKEREIGENSCHAFTEN_CHKPAPEROUT");
    if (ribbonOut)
        reasons << GetTranslatedText("IDT_FRMDRUCKEREIGENSCHAFTEN_CHKRIBBONOUT");
    if (headUp)
        reasons << GetTranslatedText("IDT_FRMDRUCKEREIGENSCHAFTEN_CHKHEADUP");
    return reasons.join(QStringLiteral(", "));
}
