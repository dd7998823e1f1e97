/*
 * Builds a print job as a list of printer formats and sends it to a file or to the open port. An
 * item starts with a header made from the job's description, takes lines and graphics, and is
 * closed only when it is sent. With an item source, items are built on demand and dropped once
 * sent, so indexes count over the whole job and m_firstItem says how many are gone. File output is
 * written here step by step, while port output is handed to TPrintSendLoop. The cancel flag and
 * the label count at the end are shared by all jobs of the process.
 */
#include "printing/PrintJob.h"

#include "core/IntMinMax.h"
#include "core/CodePages.h"
#include "core/PrintDefaults.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "core/Units.h"
#include "platform/Types.h"
#include "printing/Fontinfo.h"
#include "printing/PrintJobDocument.h"
#include "printing/PrintSendLoop.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

namespace {

std::mutex g_factoryMutex;
TPrintProgressFactory& ProgressFactory()
{
    static TPrintProgressFactory factory;
    return factory;
}

// Index and code are not the same number, as the list leaves out "7": index 4 is "6" and index 5
// is "8".
constexpr const char* kSpeedCodes[10] = {"2", "3", "4", "5", "6", "8", "9", "10", "11", "12"};

// For numbers and ASCII only, since toLatin1 loses other characters; names go through
// PrinterTextToBytes instead.
QByteArray Format(const char* format, auto... args) { return QString::asprintf(format, args...).toLatin1(); }

// A text from outside as the trace may show it: control characters as <xx>.
QString Printable(const QString& text)
{
    QString out;
    for (QChar c : text) {
        // A line feed comes out as <0A>, so a name cannot break the trace into further lines.
        if (c.unicode() < 32 || c.unicode() == 127)
            out += QString::asprintf("<%02X>", unsigned(c.unicode()));
        else
            out += c;
    }
    return out;
}

}  // namespace

const char* PrintSpeedCode(int index)
{
    return (index >= 0 && index < 10) ? kSpeedCodes[index] : "2";
}

void SetPrintProgressFactory(TPrintProgressFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    ProgressFactory() = std::move(factory);
}

// ---------------------------------------------------------------------------------------------
// TPrintJobDescription

TPrintJobDescription::TPrintJobDescription()
    : m_printType(GetDefaultDruckverfahren()),
      m_printMode(GetDefaultDruckmodus()),
      m_labelMaterial(GetDefaultEtikettenmaterial()),
      m_darkness(GetDefaultSchwaerzung()),
      m_printSpeed(GetDefaultDruckgeschwindigkeit()),
      m_slewSpeed(GetDefaultVorschubgeschwindigkeit()),
      m_backfeedSpeed(GetDefaultRueckzuggeschwindigkeit())
{
}

TPrintJobDescription::~TPrintJobDescription() = default;

void TPrintJobDescription::ApplyPrintCounts(int labels, int copies, int blankLabels)
{
    // -1 means that the caller gives no value and the old count stays; 0 is a real count and is
    // taken over.
    if (labels != -1)
        m_numLabels = labels;
    if (copies != -1)
        m_numCopies = copies;
    if (blankLabels != -1)
        m_emptyLabels = blankLabels;
}

// ---------------------------------------------------------------------------------------------
// TPrintJobItem

TPrintJobItem::~TPrintJobItem() { Clear(); }

int TPrintJobItem::AddLine(const QByteArray& line)
{
    m_lines.push_back(line);
    // TPrintJob adds this size to its byte total.
    return int(line.size());
}

int TPrintJobItem::AddGraphic(const TZebraGraphic& graphic)
{
    m_graphics.push_back(std::make_unique<TZebraGraphic>(graphic));
    return graphic.GetEncodedSize();
}

void TPrintJobItem::RequestFontCache(int heightDots, int widthDots)
{
    static constexpr int kSizes[5] = {0, 50, 100, 200, 300};
    const int dots = std::max(heightDots, widthDots);
    // The larger side decides, and the level only rises. 700 by 400 dots gives level 2 and
    // "^COY,100,0"; a later 500 adds nothing, and a later 1200 adds "^COY,300,0" for level 4.
    const int level = dots > 1150 ? 4 : dots > 850 ? 3 : dots > 600 ? 2 : 1;
    if (level <= m_fontCacheLevel)
        return;
    m_lines.push_back("^COY," + QByteArray::number(kSizes[level]) + ",0");
    m_fontCacheLevel = level;
}

void TPrintJobItem::Clear()
{
    m_lines.clear();
    m_graphics.clear();
}

bool TPrintJobItem::SendGraphics(TZwPrinter* printer, bool toFile) const
{
    // Send stands before "&& ok" here and in the methods below, so the remaining commands still go
    // out after a failure; the other way round they would be skipped.
    bool ok = true;
    for (const auto& graphic : m_graphics)
        ok = printer->Send(GraphicDownloadText(*graphic)) && ok;
    // ~HM asks the printer for its memory status, and a file cannot answer.
    if (!m_graphics.empty() && !toFile)
        ok = printer->Send("~HM") && ok;
    return ok;
}

bool TPrintJobItem::SendLines(TZwPrinter* printer) const
{
    bool ok = true;
    for (const QByteArray& line : m_lines)
        ok = printer->Send(line) && ok;
    return ok;
}

bool TPrintJobItem::SendEnd(TZwPrinter* printer, bool lastItem) const
{
    // Closes the format that the ^XA of BeginItem opened, so it has to follow SendLines.
    bool ok = printer->Send("^XZ");
    // A small format after the last item sets the print width from the printer's own width, so
    // that a width set by a label does not outlast the job.
    if (lastItem)
        ok = printer->Send("^XA^PW" + QByteArray::number(MmToDots(printer->GetWidth(), printer->GetDpi())) + "^XZ") &&
             ok;
    return ok;
}

bool TPrintJobItem::DeleteGraphics(TZwPrinter* printer, bool toFile) const
{
    bool ok = true;
    // Removes by name just the graphics this item brought; the job's own graphics stay for the
    // items that follow. Belongs after SendEnd, as the format may still refer to them until then.
    for (const auto& graphic : m_graphics)
        ok = printer->Send("^XA^IDR:" + PrinterTextToBytes(graphic->GetName()) + ".GRF^XZ") && ok;
    if (!toFile)
        ok = printer->Send("~HM") && ok;
    return ok;
}

QByteArray GraphicDownloadText(const TZebraGraphic& graphic)
{
    // The head names drive R:, the byte count and the bytes per row: a graphic L1 of 800 bytes in
    // rows of 10 starts with "~DGR:L1.GRF,800,10,".
    QByteArray text = "~DGR:" + PrinterTextToBytes(graphic.GetName()) +
                      Format(".GRF,%d,%d,", graphic.GetByteCount(), graphic.GetBytesPerRow());
    text += graphic.GetEncodedText(true);
    return text;
}

// ---------------------------------------------------------------------------------------------
// TPrintJob

TPrintJob::TPrintJob(TEtikette* pEtikette, const TPrintJobDescription& description)
    : m_description(description), m_pEtikette(pEtikette)
{
    // Copied under the lock but called after it, so a factory may take its time or install another
    // one without a deadlock.
    TPrintProgressFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = ProgressFactory();
    }
    if (factory)
        m_pProgress = factory(m_description.IsSilent());
}

TPrintJob::~TPrintJob()
{
    // The progress display goes first (it gives the foreground back to where it was).
    m_pProgress.reset();
    Clear();
}

TPrintJobItem* TPrintJob::CurrentItem()
{
    // The first line or graphic added to an empty job opens an item with its header, so callers
    // need not call BeginItem for it.
    if (m_items.empty())
        BeginItem();
    return m_items.back().get();
}

void TPrintJob::AddToByteTotal(long long n)
{
    m_byteTotal += n;
    if (m_pProgress) {
        // Formats a source still has to build count as many bytes as those built so far.
        long long total = m_byteTotal;
        // Items already sent and dropped count as built, because their bytes are still in
        // m_byteTotal.
        const long long built = m_firstItem + (long long)(m_items.size());
        // With 3 of 10 formats built and 6000 bytes so far, the estimate is 6000 / 3 * 10 = 20000.
        if (m_pItemSource && built > 0 && built < m_plannedItems)
            total = m_byteTotal / built * m_plannedItems;
        // Counted in thousands of bytes; the added 1 keeps a small job above zero: 300 bytes give
        // 1, 20000 give 21.
        m_pProgress->SetTotalSize(ClampCount(total / 1000 + 1));
        m_pProgress->SetSendMax(ClampCount(total));
    }
}

void TPrintJob::SetItemSource(TPrintItemSource* source, int totalItems)
{
    m_pItemSource = source;
    // The plan is raised to the items already there when totalItems is smaller, and goes back to 0
    // without a source.
    m_plannedItems = source ? std::max(totalItems, m_firstItem + int(m_items.size())) : 0;
    // Adds no bytes; it makes the progress display take the estimate for the new plan.
    AddToByteTotal(0);
}

// Returns the item at an index counted over the whole job, or null when it is out of range or
// cannot be built. With a source the indexes must not go back, since earlier items are gone. The
// job keeps ownership: with a source, the pointer is good only until a call with a higher index.
const TPrintJobItem* TPrintJob::TakeItem(int index)
{
    if (index < m_firstItem || index >= GetItemCount())
        return nullptr;
    while (index >= m_firstItem + int(m_items.size())) {
        const std::size_t before = m_items.size();
        // The size test catches a source that reports success without adding an item, which would
        // keep this loop running forever.
        if (!m_pItemSource || !m_pItemSource->BuildMore(*this) || m_items.size() == before) {
            SetCancelled();
            return nullptr;
        }
    }
    // Only a job with a source drops what it sent: others stay whole for their callers.
    if (m_pItemSource) {
        // With m_firstItem 4, two items held and index 5, one item is erased and m_firstItem
        // becomes 5, so the item asked for stands at the front.
        const int sent = std::min(index - m_firstItem, int(m_items.size()));
        m_items.erase(m_items.begin(), m_items.begin() + sent);
        m_firstItem += sent;
    }
    return m_items.at(std::size_t(index - m_firstItem)).get();
}

// Sends the job graphics from m_jobGraphicsSent on. Called before each item, it brings those a
// source added while building, and none goes out twice. The position moves on after a failed send
// too; the failure shows in the result.
bool TPrintJob::DownloadLateJobGraphics()
{
    TZwPrinter* printer = m_description.GetPrinter();
    TV_ASSERT(printer != nullptr, "pPrinter");
    const bool toFile = m_description.IsPrintToFile();
    bool ok = true;
    for (; m_jobGraphicsSent < m_jobGraphics.size(); ++m_jobGraphicsSent) {
        ok = printer->Send(GraphicDownloadText(*m_jobGraphics[m_jobGraphicsSent])) && ok;
        if (!toFile)
            ok = printer->Send("~HM") && ok;
    }
    return ok;
}

void TPrintJob::ClampHeaderValues()
{
    // A label file may hold any number here; the printer would take "~SD-2147483648"
    // or a cutter count of 10^9 as it stands.
    TPrintJobDescription& d = m_description;
    auto clamp = [](const char* what, long long value, long long low, long long high) {
        const long long clamped = std::clamp(value, low, high);
        if (clamped != value)
            WriteTrace(1, QStringLiteral("W"), QStringLiteral("PrintJob"),
                       QString::asprintf("%s %lld außerhalb von %lld..%lld; %lld verwendet", what, value, low, high,
                                         clamped));
        return clamped;
    };
    // The limited values go back into the description, so the next item finds nothing to change
    // and the warning is not traced again for each row.
    d.SetDarkness(int(clamp("Schwärzung", d.GetDarkness(), kMinDarkness, kMaxDarkness)));
    d.SetCutterCount(int(clamp("Schnittzahl", d.GetCutterCount(), 0, kMaxCutterCount)));
    // The copies stand in "^PQ" as they are; the send loop's count reads them from here too.
    d.SetNumCopies(int(clamp("Kopien", d.GetNumCopies(), 0, kMaxPrintQuantity)));
    d.SetPrintSpeed(std::uint8_t(clamp("Druckgeschwindigkeit", d.GetPrintSpeed(), 0, kMaxSpeedIndex)));
    d.SetSlewSpeed(std::uint8_t(clamp("Vorschubgeschwindigkeit", d.GetSlewSpeed(), 0, kMaxSpeedIndex)));
    d.SetBackfeedSpeed(std::uint8_t(clamp("Rückzuggeschwindigkeit", d.GetBackfeedSpeed(), 0, kMaxSpeedIndex)));
}

void TPrintJob::BeginItem()
{
    // Has to come before the lines below, which take their numbers from the description.
    ClampHeaderValues();
    // Pushed before the first AddLine: that goes through CurrentItem, which would call BeginItem
    // again while the list is empty.
    m_items.push_back(std::make_unique<TPrintJobItem>());
    const TPrintJobDescription& d = m_description;

    AddLine("^XA");
    AddLine("^CI13");
    // Another type adds no ^MT line, which leaves the printer's setting as it is.
    switch (d.GetPrintType()) {
    case 0:
        AddLine("^MTT");
        break;
    case 1:
        AddLine("^MTD");
        break;
    }
    switch (d.GetLabelMaterial()) {
    // Both commands set the same thing, so the later ^MNN is the one that stands.
    case 0:
        AddLine("^MNW");
        AddLine("^MNN");
        break;
    case 1:
        AddLine("^MNY");
        break;
    case 2:
        AddLine("^MNW");
        break;
    case 3:
        AddLine("^MNM");
        break;
    }
    static constexpr const char* kModes[5] = {"^MMT", "^MMP", "^MMR", "^MMC", "^MMA"};
    // Keeps the index inside the five modes; a higher value adds no line.
    if (d.GetPrintMode() < 5)
        AddLine(kModes[d.GetPrintMode()]);
    // Built as bytes by concatenation: the header is made for every row of a merge.
    AddLine("^MD" + QByteArray::number(d.GetDarkness() - 20));
    AddLine("~SD" + QByteArray::number(d.GetDarkness()).rightJustified(2, '0'));
    AddLine(QByteArray("^PR") + PrintSpeedCode(d.GetPrintSpeed()) + ',' + PrintSpeedCode(d.GetSlewSpeed()) + ',' +
            PrintSpeedCode(d.GetBackfeedSpeed()));
    // Labels side by side below 1 would divide by zero; such a row holds one label.
    const int across = std::max(1, d.GetMultiLabels());
    // 12 labels at 3 across are 4 rows, and 2 copies make a quantity of 8. With single print jobs
    // the format asks for one row, whatever the label count.
    const long long rows = d.IsSinglePrintJobs() ? 1 : d.GetNumLabels() / across;
    // Worked out in long long, as two large counts could overflow an int before the limit below is
    // applied.
    long long quantity = rows * d.GetNumCopies();
    if (quantity > kMaxPrintQuantity) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Print"),
                   QStringLiteral("Anzahl %1 auf %2 begrenzt").arg(quantity).arg(kMaxPrintQuantity));
        quantity = kMaxPrintQuantity;
    }
    // The last field is N when the cutter pause is wanted. Quantity 8, cutter count 4 and 2 copies
    // with the pause give "^PQ8,4,2,N".
    AddLine("^PQ" + QByteArray::number(quantity) + ',' + QByteArray::number(d.GetCutterCount()) + ',' +
            QByteArray::number(d.GetNumCopies()) + ',' + (d.GetCutterPause() ? 'N' : 'Y'));
    AddLine(QByteArray("^PM") + (d.GetHorizMirror() ? 'Y' : 'N'));
    AddLine(QByteArray("^PO") + ((d.GetOrientation() == 2 || d.GetOrientation() == 3) ? 'I' : 'N'));
}

// Converted before it is stored, so the byte total counts the bytes to be sent and not characters.
void TPrintJob::AddLine(const QString& line) { AddLine(PrinterTextToBytes(line)); }

void TPrintJob::AddLine(const QByteArray& bytes)
{
    TPrintJobItem* item = CurrentItem();
    AddToByteTotal(item->AddLine(bytes));
}

void TPrintJob::RequestFontCache(int heightDots, int widthDots)
{
    CurrentItem()->RequestFontCache(heightDots, widthDots);
}

void TPrintJob::AddJobGraphic(const TZebraGraphic& graphic)
{
    // Held apart from the items, so it is downloaded once for the job and DeleteGraphics of an
    // item leaves it alone.
    m_jobGraphics.push_back(std::make_unique<TZebraGraphic>(graphic));
    AddToByteTotal(graphic.GetEncodedSize());
}

void TPrintJob::AddItemGraphic(const TZebraGraphic& graphic)
{
    TPrintJobItem* item = CurrentItem();
    AddToByteTotal(item->AddGraphic(graphic));
}

void TPrintJob::Clear()
{
    m_byteTotal = 0;
    m_jobGraphics.clear();
    // Is a position in the list just emptied; an old value would skip the first graphics added
    // next.
    m_jobGraphicsSent = 0;
    m_items.clear();
    m_firstItem = 0;
    // The source is only let go, not deleted: the job does not own it.
    m_pItemSource = nullptr;
    m_plannedItems = 0;
    m_messages.clear();
    m_serialNrInfos.clear();
}

void TPrintJob::AddMessage(const TPrintJobMessage& message) { m_messages.push_back(message); }

void TPrintJob::AddSerialNrInfo(const TSerialNrInfo& info) { m_serialNrInfos.push_back(info); }

void TPrintJob::AddUserInputInfo(const TUserInputInfo& info) { m_userInputInfos.push_back(info); }

void TPrintJob::AddMessageOnce(const TPrintJobMessage& message)
{
    const QString& text = message.GetText();
    // From the end: a repeat is most likely the message added last.
    if (std::none_of(m_messages.rbegin(), m_messages.rend(),
                     [&text](const TPrintJobMessage& held) { return held.GetText() == text; }))
        m_messages.push_back(message);
}

void TPrintJob::RemoveDuplicateMessages()
{
    // Keeps the first message of each text and the order: "A", "B", "A" becomes "A", "B". The kind
    // is not compared, so a later message with the same text goes even if its kind differs.
    std::vector<TPrintJobMessage> kept;
    kept.reserve(m_messages.size());
    for (const TPrintJobMessage& message : m_messages) {
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const TPrintJobMessage& k) { return k.GetText() == message.GetText(); });
        if (!seen)
            kept.push_back(message);
    }
    m_messages.swap(kept);
}

bool TPrintJob::HasMessageKind(int kind) const
{
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [kind](const TPrintJobMessage& m) { return m.GetKind() == kind; });
}

bool TPrintJob::GetMessage(int index, TPrintJobMessage& message) const
{
    // On a bad index the caller's message stays untouched, as in the two getters below.
    if (index < 0 || index >= GetMessageCount())
        return false;
    message = m_messages[std::size_t(index)];
    return true;
}

bool TPrintJob::GetSerialNrInfo(int index, TSerialNrInfo& info) const
{
    if (index < 0 || index >= GetSerialNrInfoCount())
        return false;
    info = m_serialNrInfos[std::size_t(index)];
    return true;
}

bool TPrintJob::GetUserInputInfo(int index, TUserInputInfo& info) const
{
    if (index < 0 || index >= GetUserInputInfoCount())
        return false;
    info = m_userInputInfos[std::size_t(index)];
    return true;
}

void TPrintJob::SetPrinterInfoProgressMax(int max)
{
    // Without an installed factory the job has no display, and the progress calls do nothing.
    if (m_pProgress)
        m_pProgress->SetPrinterInfoMax(max);
}

void TPrintJob::SetPrinterInfoProgress(int position)
{
    if (m_pProgress)
        m_pProgress->SetPrinterInfoPosition(position);
}

void TPrintJob::SetPrepareProgressMax(int max)
{
    if (m_pProgress)
        m_pProgress->SetPrepareMax(max);
}

void TPrintJob::SetPrepareProgress(int position)
{
    if (m_pProgress)
        m_pProgress->SetPreparePosition(position);
}

void TPrintJob::SetPrintedProgressMax(int max)
{
    if (m_pProgress)
        m_pProgress->SetPrintedMax(max);
}

void TPrintJob::SetPrintedProgressRange(int before, int count)
{
    if (m_pProgress)
        m_pProgress->SetPrintedRange(before, count);
}

bool TPrintJob::DeleteStoredGraphics()
{
    TZwPrinter* printer = m_description.GetPrinter();
    TV_ASSERT(printer != nullptr, "pPrinter");
    // The wildcard also takes graphics that earlier jobs left on R:, so this has to go out before
    // the job's own downloads.
    return printer->Send("^XA^IDR:*.GRF^XZ");
}

std::vector<QString> TPrintJob::FontFileTexts() const
{
    const TFontinfo& fontinfo = m_pFontinfo ? *m_pFontinfo : GetProgramFontinfo();
    const TZwPrinter* printer = m_description.GetPrinter();
    std::vector<QString> texts(static_cast<std::size_t>(TFontinfo::kCount));
    for (int pos = 0; pos < TFontinfo::kCount; ++pos) {
        QString& text = texts[std::size_t(pos)];
        // The printer's own file text comes first; the table steps in without a printer or when
        // the printer has no text for the position.
        if (!printer || !printer->GetFontFile(pos, text) || text.isEmpty())
            text = fontinfo.GetFile(pos);
    }
    return texts;
}

std::vector<QByteArray> TPrintJob::BuildFontAssignment() const
{
    const std::vector<QString> texts = FontFileTexts();
    std::vector<QByteArray> batches;
    QByteArray batch = "^XA";
    for (int pos = 0; pos < TFontinfo::kCount; ++pos) {
        const QString& text = texts[std::size_t(pos)];
        // Positions 0..8 get the identifiers 1..9, and position 9 gets 0.
        const int id = pos < 9 ? pos + 1 : 0;
        for (const QString& name : text.split(QLatin1Char('|'))) {
            // An empty name ends the list: of "A.fnt||B.fnt" only A.fnt is used.
            if (name.isEmpty())
                break;
            // A font file name lands in a printer command: only plain names go there.
            if (!IsPlainFontFileName(name)) {
                WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"),
                           QStringLiteral("Schriftdatei %1 übergangen: kein einfacher Dateiname")
                               .arg(Printable(name.left(100))));
                continue;
            }
            const QByteArray file = name.toLatin1();
            const QByteArray number = QByteArray::number(id);
            // Each name is assigned on both drives: A.fnt at position 0 adds
            // "^CW1,B:A.fnt^CW1,E:A.fnt".
            batch += "^CW" + number + ",B:" + file + "^CW" + number + ",E:" + file;
        }
        // Splits the assignments into three formats, after the identifiers 4, 8 and 0. The last
        // position has to be in this test, or the names since the previous split would be lost.
        if (pos == 3 || pos == 7 || pos == 9) {
            batch += "^XZ";
            batches.push_back(batch);
            batch = "^XA";
        }
    }
    return batches;
}

bool TPrintJob::AssignFonts()
{
    TZwPrinter* printer = m_description.GetPrinter();
    TV_ASSERT(printer != nullptr, "pPrinter");
    // Made again only when a font file text changed (a printer's reply can name other
    // files): a merge assigns the fonts for every row.
    std::vector<QString> texts = FontFileTexts();
    if (m_fontAssignment.empty() || texts != m_fontTexts) {
        m_fontAssignment = BuildFontAssignment();
        m_fontTexts = std::move(texts);
    }
    // Sent on each call, like the batches after it: keeping the batches saves building them, not
    // sending them.
    bool ok = printer->Send("^XA^CMB,E,R^XZ");
    for (const QByteArray& batch : m_fontAssignment)
        ok = printer->Send(batch) && ok;
    return ok;
}

bool TPrintJob::DownloadJobGraphics()
{
    // Starts over at the first graphic, so a job that is sent again downloads its graphics again.
    m_jobGraphicsSent = 0;
    return DownloadLateJobGraphics();
}

bool TPrintJob::SendHostStatusRequest()
{
    TZwPrinter* printer = m_description.GetPrinter();
    TV_ASSERT(printer != nullptr, "pPrinter");
    return printer->Send("~HS");
}

bool TPrintJob::Send(const TSendSettled& settled)
{
    TV_ASSERT(m_description.GetPrinter() != nullptr, "pPrinter");
    m_labelsPrinted = 0;
    // For a file the outcome is known on return, so settled is called right here; for a port it is
    // passed on to the send loop.
    if (m_description.IsPrintToFile()) {
        const bool ok = SendToFile();
        if (settled)
            settled({ok, m_labelsPrinted});
        return ok;
    }
    return SendToPort(settled);
}

bool TPrintJob::SendToFile()
{
    const bool ok = WriteToFile();
    if (!m_description.IsEmptyLabelsJob())
        NoteLabelsCounted(m_labelsPrinted);
    return ok;
}

// Writes in the order a printer has to read: old graphics deleted, fonts, job graphics, then for
// each item its graphics, lines, end and deletion. A failed send is remembered while the writing
// goes on; only an item that cannot be had ends the loop early.
bool TPrintJob::WriteToFile()
{
    TZwPrinter* printer = m_description.GetPrinter();
    bool ok = DeleteStoredGraphics();
    ok = AssignFonts() && ok;
    ok = DownloadJobGraphics() && ok;
    const int items = GetItemCount();
    int written = 0;
    for (; written < items; ++written) {
        // A source builds the formats as they are written; a cancel stops it.
        const TPrintJobItem* item = TakeItem(written);
        if (!item)
            break;
        // Building the item in TakeItem may have added job graphics, which must stand in the file
        // before the format that uses them.
        ok = DownloadLateJobGraphics() && ok;
        ok = item->SendGraphics(printer, true) && ok;
        ok = item->SendLines(printer) && ok;
        ok = item->SendEnd(printer, written + 1 == items) && ok;
        ok = item->DeleteGraphics(printer, true) && ok;
    }
    if (written < items) {
        // Cancelled while built: the formats written whole are in the file, one row of
        // labels side by side each.
        const long long labels = (long long)(written) * std::max(1, m_description.GetMultiLabels());
        // 3 rows written at 4 across are 12 labels, or 10 if the job asked for only 10. After a
        // failed write none is counted.
        m_labelsPrinted = ok ? int(std::min<long long>(labels, std::max(0, m_description.GetNumLabels()))) : 0;
        if (m_pDocument && !m_description.IsEmptyLabelsJob() && m_labelsPrinted > 0)
            m_pDocument->IncrementSerialNumbers(m_labelsPrinted, true);
        return false;
    }
    if (!ok)
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Der Druckauftrag konnte nicht vollständig in die Ausgabedatei geschrieben werden"));
    else {
        m_labelsPrinted = std::max(0, m_description.GetNumLabels());
        // Every label is in the file: the next run must not repeat its serial numbers.
        if (m_pDocument && !m_description.IsEmptyLabelsJob() && m_labelsPrinted > 0)
            m_pDocument->IncrementSerialNumbers(m_labelsPrinted, true);
    }
    return ok;
}

namespace {

int StallSeconds()
{
    const TProgramServices* services = Services();
    const TZwEinstellungen* settings = services ? services->GetEinstellungen() : nullptr;
    // The default serves when the program has no services or no settings.
    return settings ? settings->GetDruckerTimeoutSeconds() : TZwEinstellungen::kDefaultDruckerTimeout;
}

}  // namespace

bool TPrintJob::SendToPort(const TSendSettled& settled)
{
    // Looks at the items held and not at the planned ones, so a job with a source needs its first
    // format built before it is sent.
    TV_ASSERT(!m_items.empty(), "m_items");
    TZwPrinter& printer = *m_description.GetPrinter();
    if (!printer.IsPortOpen()) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Der Druckauftrag kann nicht gesendet werden: kein Druckeranschluss geöffnet"));
        // Called on this failure too, so whoever waits for the outcome gets an answer.
        if (settled)
            settled({false, 0});
        return false;
    }
    TPrintSendLoop loop(*this, printer, StallSeconds());
    const bool ok = loop.Run(settled);
    m_labelsPrinted = loop.GetLabelsPrinted();
    return ok;
}

bool TPrintJob::FinishPrinting()
{
    // Nothing is left in print from an earlier send, so there is nothing to settle.
    if (!m_portSend.inPrint)
        return true;
    TZwPrinter* printer = m_description.GetPrinter();
    if (!printer || !printer->IsPortOpen()) {
        // Nothing can confirm the labels any more: what the printer last reported is all
        // that is known.
        TSendInPrint inPrint = std::move(*m_portSend.inPrint);
        m_portSend.inPrint.reset();
        if (inPrint.settled)
            inPrint.settled({false, inPrint.pacing.GetLabelsPrinted()});
        return false;
    }
    // A new loop object will do, as the state of the labels in print is held by the job in
    // m_portSend.
    return TPrintSendLoop(*this, *printer, StallSeconds()).FinishInPrint();
}

namespace {

// Atomic, so one thread can cancel while another is sending. The flag concerns the whole process
// and has to be taken back with CancelAllJobs(false).
std::atomic<bool> g_allJobsCancelled{false};
std::atomic<long long> g_labelsCounted{0};

}  // namespace

long long TPrintJob::LabelsCountedInProcess() { return g_labelsCounted.load(); }

// Adds a signed difference, so a negative delta lowers the count.
void TPrintJob::NoteLabelsCounted(long long delta) { g_labelsCounted.fetch_add(delta); }

void TPrintJob::CancelAllJobs(bool cancel) { g_allJobsCancelled.store(cancel); }

bool TPrintJob::AllJobsCancelled() { return g_allJobsCancelled.load(); }
