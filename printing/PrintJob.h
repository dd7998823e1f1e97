#pragma once
// A print run in printer language before it is sent: the job header it writes itself
// from its print description, one item per label format with the lines the label
// objects append, the graphics to download, the messages of the run and the
// serial-number and user-input records. It writes the finished job through its printer.

#include "core/PrintDefaults.h"
#include "printing/SendPacing.h"
#include "printing/StatusCadence.h"
#include "printing/ZebraGraphic.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEtikette;
class TFontinfo;

// The most labels one "^PQ" may ask for (its quantity and its copies): printers take
// eight digits and misread more.
constexpr long long kMaxPrintQuantity = 99999999;
class TPrintJobDocument;
class TZwPrinter;

// How a print run prints: method, mode, media, darkness, speeds, orientation, mirror,
// cutter, how much, where to and how the run behaves.
class TPrintJobDescription {
public:
    // The defaults of a new print description (the settings' print values).
    TPrintJobDescription();
    // A run of the label: its page's print values, then the counts its count-source
    // fields give. Made with the label document (document/PrintDescription.cpp).
    explicit TPrintJobDescription(TEtikette* pEtikette);
    TPrintJobDescription(const TPrintJobDescription&) = default;
    TPrintJobDescription& operator=(const TPrintJobDescription&) = default;
    virtual ~TPrintJobDescription();

    // Describing a run from a label is two steps: the print values of the label page
    // (TGraphLabel::FillPrintJobDescription), then the counts the label's count-source
    // fields give (-1 where it names none).
    void ApplyPrintCounts(int labels, int copies, int blankLabels);

    std::uint8_t GetPrintType() const { return m_printType; }
    std::uint8_t GetPrintMode() const { return m_printMode; }
    std::uint8_t GetLabelMaterial() const { return m_labelMaterial; }
    int GetDarkness() const { return m_darkness; }
    std::uint8_t GetPrintSpeed() const { return m_printSpeed; }
    std::uint8_t GetSlewSpeed() const { return m_slewSpeed; }
    std::uint8_t GetBackfeedSpeed() const { return m_backfeedSpeed; }
    int GetMultiLabels() const { return m_multiLabels; }
    int GetEmptyLabels() const { return m_emptyLabels; }
    std::uint8_t GetOrientation() const { return m_orientation; }
    bool GetHorizMirror() const { return m_bHorizMirror; }
    bool GetCutterPause() const { return m_bCutterPause; }
    int GetCutterCount() const { return m_cutterCount; }
    TZwPrinter* GetPrinter() const { return m_pPrinter; }
    const QString& GetFileName() const { return m_fileName; }
    int GetNumLabels() const { return m_numLabels; }
    int GetNumCopies() const { return m_numCopies; }
    bool IsSinglePrintJobs() const { return m_bSinglePrintJobs; }
    bool IsEmptyLabelsJob() const { return m_bEmptyLabelsJob; }
    bool IsSilent() const { return m_bSilent; }
    bool IsPrintToFile() const { return !m_fileName.isEmpty(); }

    void SetPrintType(std::uint8_t v) { m_printType = v; }
    void SetPrintMode(std::uint8_t v) { m_printMode = v; }
    void SetLabelMaterial(std::uint8_t v) { m_labelMaterial = v; }
    void SetDarkness(int v) { m_darkness = v; }
    void SetPrintSpeed(std::uint8_t v) { m_printSpeed = v; }
    void SetSlewSpeed(std::uint8_t v) { m_slewSpeed = v; }
    void SetBackfeedSpeed(std::uint8_t v) { m_backfeedSpeed = v; }
    void SetMultiLabels(int v) { m_multiLabels = v; }
    void SetEmptyLabels(int v) { m_emptyLabels = v; }
    void SetOrientation(std::uint8_t v) { m_orientation = v; }
    void SetHorizMirror(bool v) { m_bHorizMirror = v; }
    void SetCutterPause(bool v) { m_bCutterPause = v; }
    void SetCutterCount(int v) { m_cutterCount = v; }
    void SetPrinter(TZwPrinter* v) { m_pPrinter = v; }
    void SetFileName(const QString& v) { m_fileName = v; }
    void SetNumLabels(int v) { m_numLabels = v; }
    void SetNumCopies(int v) { m_numCopies = v; }
    void SetSinglePrintJobs(bool v) { m_bSinglePrintJobs = v; }
    void SetEmptyLabelsJob(bool v) { m_bEmptyLabelsJob = v; }
    void SetSilent(bool v) { m_bSilent = v; }

private:
    std::uint8_t m_printType = TPrintDefaults::Druckverfahren;
    std::uint8_t m_printMode = TPrintDefaults::Druckmodus;
    std::uint8_t m_labelMaterial = TPrintDefaults::Etikettenmaterial;
    int m_darkness = TPrintDefaults::Schwaerzung;
    std::uint8_t m_printSpeed = TPrintDefaults::Druckgeschwindigkeit;
    std::uint8_t m_slewSpeed = TPrintDefaults::Vorschubgeschwindigkeit;
    std::uint8_t m_backfeedSpeed = TPrintDefaults::Rueckzuggeschwindigkeit;
    int m_multiLabels = 1;
    int m_emptyLabels = 0;
    std::uint8_t m_orientation = 1;
    bool m_bHorizMirror = false;
    bool m_bCutterPause = false;
    int m_cutterCount = 0;
    TZwPrinter* m_pPrinter = nullptr;  // not owned
    QString m_fileName;
    int m_numLabels = 0;
    int m_numCopies = 0;
    bool m_bSinglePrintJobs = false;
    bool m_bEmptyLabelsJob = false;
    bool m_bSilent = false;
};

// What a serial-number field starts with.
class TSerialNrInfo {
public:
    TSerialNrInfo() = default;
    TSerialNrInfo(const QString& name, const QString& start, int increment)
        : m_name(name), m_start(start), m_increment(increment) {}
    virtual ~TSerialNrInfo() = default;
    TSerialNrInfo(const TSerialNrInfo&) = default;
    TSerialNrInfo& operator=(const TSerialNrInfo&) = default;
    const QString& GetName() const { return m_name; }
    const QString& GetSerialNumberStart() const { return m_start; }
    int GetSerialNumberInc() const { return m_increment; }

private:
    QString m_name;
    QString m_start;
    int m_increment = 0;
};

// What was typed into a user-input field.
class TUserInputInfo {
public:
    TUserInputInfo() = default;
    TUserInputInfo(const QString& name, const QString& data) : m_name(name), m_data(data) {}
    virtual ~TUserInputInfo() = default;
    TUserInputInfo(const TUserInputInfo&) = default;
    TUserInputInfo& operator=(const TUserInputInfo&) = default;
    const QString& GetName() const { return m_name; }
    const QString& GetData() const { return m_data; }

private:
    QString m_name;
    QString m_data;
};

// A message of the run: kind 1 information, 2 warning, 3 error (the job must not be
// printed); other kinds are kept as they are and count as none of the three.
//
// A warning that says the labels go out without something they hold (a picture file
// that cannot be read) is told also by a silent run, which shows no job information:
// the run tells it through the program (TProgramServices::ReportRunWarning) and prints.
class TPrintJobMessage {
public:
    enum { pmInfo = 1, pmWarning = 2, pmError = 3 };
    TPrintJobMessage() = default;
    TPrintJobMessage(int kind, const QString& text, bool toldWhenSilent = false)
        : m_kind(kind), m_text(text), m_bToldWhenSilent(toldWhenSilent)
    {
    }
    virtual ~TPrintJobMessage() = default;
    TPrintJobMessage(const TPrintJobMessage&) = default;
    TPrintJobMessage& operator=(const TPrintJobMessage&) = default;
    int GetKind() const { return m_kind; }
    const QString& GetText() const { return m_text; }
    bool IsToldWhenSilent() const { return m_bToldWhenSilent; }

private:
    int m_kind = 0;
    QString m_text;
    bool m_bToldWhenSilent = false;
};

// What the progress display of a run offers the job: four bars (printer information,
// preparation, sending, printout), two size texts and the user's cancel. The progress
// dialog implements it; a job without one shows nothing and is never cancelled.
class TPrintProgress {
public:
    virtual ~TPrintProgress() = default;
    virtual void SetPrinterInfoMax(int max) = 0;
    virtual void SetPrinterInfoPosition(int position) = 0;
    virtual void SetPrepareMax(int max) = 0;
    virtual void SetPreparePosition(int position) = 0;
    virtual void SetSendMax(int max) = 0;
    virtual void SetSendPosition(int position) = 0;
    // "%d kb" texts.
    virtual void SetTotalSize(int kb) = 0;
    virtual void SetSentSize(int kb) = 0;
    // The printout bar and its "%d / %d" text. The bar counts the labels of the whole
    // run, which may send several jobs (a print list's series, a database's records):
    // SetPrintedRange says how many of them the jobs before this one printed and how
    // many this one prints; a position is then this job's own count, shown after
    // `before` and never beyond this job's `count`. Without a range a position is shown
    // as given.
    virtual void SetPrintedMax(int max) = 0;
    virtual void SetPrintedPosition(int position) = 0;
    virtual void SetPrintedRange(int before, int count)
    {
        (void)before;
        (void)count;
    }
    virtual bool IsCancelled() const = 0;
};

// Makes the progress display of a new job (silent: created but never shown). The
// user interface installs one; without it jobs have none.
using TPrintProgressFactory = std::function<std::unique_ptr<TPrintProgress>(bool silent)>;
void SetPrintProgressFactory(TPrintProgressFactory factory);

// One label format, from its "^XA" to its "^XZ".
class TPrintJobItem {
public:
    TPrintJobItem() = default;
    TPrintJobItem(const TPrintJobItem&) = delete;
    TPrintJobItem& operator=(const TPrintJobItem&) = delete;
    virtual ~TPrintJobItem();

    // Stores the line; returns its length.
    int AddLine(const QByteArray& line);
    // Stores a copy of the graphic; returns its encoded size.
    int AddGraphic(const TZebraGraphic& graphic);
    // Appends "^COY,<KB>,0" when a font of this size needs more font cache than the
    // format has asked for so far.
    void RequestFontCache(int heightDots, int widthDots);
    void Clear();

    int GetLineCount() const { return int(m_lines.size()); }
    const QByteArray& GetLine(int index) const { return m_lines.at(std::size_t(index)); }
    int GetGraphicCount() const { return int(m_graphics.size()); }
    const TZebraGraphic& GetGraphic(int index) const { return *m_graphics.at(std::size_t(index)); }
    int GetFontCacheLevel() const { return m_fontCacheLevel; }

    // Output through the printer (file: no "~HM" memory requests).
    bool SendGraphics(TZwPrinter* printer, bool toFile) const;
    bool SendLines(TZwPrinter* printer) const;
    bool SendEnd(TZwPrinter* printer, bool lastItem) const;
    bool DeleteGraphics(TZwPrinter* printer, bool toFile) const;

private:
    std::vector<QByteArray> m_lines;
    std::vector<std::unique_ptr<TZebraGraphic>> m_graphics;
    int m_fontCacheLevel = 0;
};

// The download text of a graphic: "~DGR:<name>.GRF,<bytes>,<bytes per row>," and its
// rows, each followed by CR LF.
QByteArray GraphicDownloadText(const TZebraGraphic& graphic);

class TPrintJob;

// Builds the formats of a long job while it is sent, so that a job of many formats is
// never held whole: the job asks for more once it has sent the formats it holds.
class TPrintItemSource {
public:
    virtual ~TPrintItemSource() = default;
    // Appends the next formats (at least one while any are left) to the job; false
    // when the build was cancelled or refused the rest (the job is then cancelled).
    virtual bool BuildMore(TPrintJob& job) = 0;
};

// What became of a send: whether all of its labels were printed, and the whole labels
// (printed / copies) that were.
struct TSendOutcome {
    bool completed = false;
    int labelsPrinted = 0;
};
using TSendSettled = std::function<void(const TSendOutcome&)>;

class TPrintJob {
public:
    // pEtikette: the label document of the run (not owned; may be null).
    TPrintJob(TEtikette* pEtikette, const TPrintJobDescription& description);
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;
    virtual ~TPrintJob();

    // The job's own copy; the print run changes counts and flags between items.
    TPrintJobDescription& GetDescription() { return m_description; }
    const TPrintJobDescription& GetDescription() const { return m_description; }
    std::uint8_t GetOrientation() const { return m_description.GetOrientation(); }
    bool GetHorizMirror() const { return m_description.GetHorizMirror(); }
    TEtikette* GetEtikette() const { return m_pEtikette; }
    // The document side of the job: its counters move with the labels printed (set by
    // whoever builds the job; none moves no counters).
    void SetDocument(TPrintJobDocument* document) { m_pDocument = document; }
    TPrintJobDocument* GetDocument() const { return m_pDocument; }

    // Starts a new label format with the job header. Darkness, cutter count and the
    // three speeds are first brought into the ranges the print dialogs offer (kept in
    // the job's description, with a warning trace when one had to move).
    void BeginItem();
    static constexpr int kMinDarkness = 10, kMaxDarkness = 30;
    static constexpr int kMaxCutterCount = 99999999;
    static constexpr int kMaxSpeedIndex = 9;
    // Appends one line of printer language to the last format (started with its header
    // when there is none). The line is printer text: its characters U+0000..U+00FF are
    // the bytes (FormatZplFieldData gives field data in this form), others go as cp1252.
    void AddLine(const QString& line);
    void AddLine(const char* line) { AddLine(QByteArray(line)); }
    // A line already in printer bytes.
    void AddLine(const QByteArray& bytes);
    // Font cache for a scalable font of this size in the last format.
    void RequestFontCache(int heightDots, int widthDots);
    // A copy among the graphics downloaded once before the first format.
    void AddJobGraphic(const TZebraGraphic& graphic);
    // A copy with the last format, downloaded right before it.
    void AddItemGraphic(const TZebraGraphic& graphic);
    // True while the job holds exactly one format (the first label is being written).
    bool IsFirstItem() const { return m_firstItem == 0 && m_items.size() == 1; }
    // The formats past those built so far come from source (not owned) while the job is
    // sent; totalItems is the job's whole number of formats. Clear forgets the source.
    void SetItemSource(TPrintItemSource* source, int totalItems);
    // For sending: format index (0-based over the whole job), built first when it is
    // not yet; the formats before it count as sent and are dropped. Null (the job then
    // counts as cancelled) when the source could not build it.
    const TPrintJobItem* TakeItem(int index);
    // Job graphics that formats built while sending added: downloaded before the next
    // format goes out.
    bool DownloadLateJobGraphics();
    void LabelDone() {}
    // Empties graphics, formats, messages and serial-number records (the user-input
    // records stay until the job ends).
    void Clear();

    void AddMessage(const TPrintJobMessage& message);
    void AddSerialNrInfo(const TSerialNrInfo& info);
    void AddUserInputInfo(const TUserInputInfo& info);
    // Adds the message unless the job holds one with the same text.
    void AddMessageOnce(const TPrintJobMessage& message);
    // Keeps the first of messages with equal texts.
    void RemoveDuplicateMessages();
    bool HasErrorMessages() const { return HasMessageKind(TPrintJobMessage::pmError); }
    bool HasWarningMessages() const { return HasMessageKind(TPrintJobMessage::pmWarning); }
    bool HasInfoMessages() const { return HasMessageKind(TPrintJobMessage::pmInfo); }
    int GetMessageCount() const { return int(m_messages.size()); }
    // Copy-out by index; false (record unchanged) for an index outside the list.
    bool GetMessage(int index, TPrintJobMessage& message) const;
    int GetSerialNrInfoCount() const { return int(m_serialNrInfos.size()); }
    bool GetSerialNrInfo(int index, TSerialNrInfo& info) const;
    int GetUserInputInfoCount() const { return int(m_userInputInfos.size()); }
    bool GetUserInputInfo(int index, TUserInputInfo& info) const;

    // The whole job's formats (also those a source has still to build).
    int GetItemCount() const { return m_pItemSource ? m_plannedItems : int(m_items.size()); }
    // A format the job holds (index over the whole job).
    const TPrintJobItem& GetItem(int index) const { return *m_items.at(std::size_t(index - m_firstItem)); }
    int GetJobGraphicCount() const { return int(m_jobGraphics.size()); }
    const TZebraGraphic& GetJobGraphic(int index) const { return *m_jobGraphics.at(std::size_t(index)); }
    // Characters the job will send (lines and encoded graphics), for the progress only.
    long long GetByteTotal() const { return m_byteTotal; }

    // Progress (nothing without a progress display).
    void SetProgress(std::unique_ptr<TPrintProgress> progress) { m_pProgress = std::move(progress); }
    TPrintProgress* GetProgress() const { return m_pProgress.get(); }
    void SetPrinterInfoProgressMax(int max);
    void SetPrinterInfoProgress(int position);
    void SetPrepareProgressMax(int max);
    void SetPrepareProgress(int position);
    void SetPrintedProgressMax(int max);
    void SetPrintedProgressRange(int before, int count);
    // True once the user cancelled in the progress display, a send was given up, or
    // every job was cancelled; later sends of the job then end after their first pass.
    bool IsCancelled() const
    {
        return m_bCancelled || AllJobsCancelled() || (m_pProgress && m_pProgress->IsCancelled());
    }
    void SetCancelled() { m_bCancelled = true; }
    // The program is ending (a termination signal): every job, running or yet to be
    // built, counts as cancelled by its user from now on. Tests clear it again.
    static void CancelAllJobs(bool cancel = true);
    static bool AllJobsCancelled();
    // Whole labels the sends of this process have counted as printed so far (blank
    // labels not), those of a send under way included: a run the program must end
    // without returning from (the display went away) reports what it printed from it.
    // Any thread.
    static long long LabelsCountedInProcess();
    // A send's count moved by delta (may be negative: a later reply can lower it).
    static void NoteLabelsCounted(long long delta);

    // The font file table the font assignment uses (the program's when none is set).
    void SetFontinfo(const TFontinfo* fontinfo) { m_pFontinfo = fontinfo; }

    // Commands the job writes to its printer.
    bool DeleteStoredGraphics();
    bool AssignFonts();
    bool DownloadJobGraphics();
    bool SendHostStatusRequest();
    // The font assignment texts (three formats of "^CW" commands).
    std::vector<QByteArray> BuildFontAssignment() const;

    // Writes the job to the printer of its description. To an output file everything
    // goes out at once and, once written whole, every label counts as printed and moves
    // the document's counters (blank-label jobs never do); false when writing the file
    // failed. To a port the formats go
    // out in batches paced by the printer's status replies (PrintSendLoop.h); false
    // when the run was cancelled (by the user, or because the printer stalled for the
    // settings' "DruckerTimeout").
    //
    // settled (may be empty) is told what became of the send once its labels are
    // known: before Send returns, or - for a send handed over to the next one, see
    // SetNextJobFollows - during a later Send or FinishPrinting. Sends are settled in
    // the order they were made.
    bool Send(const TSendSettled& settled = {});
    // Whole labels (printed / copies) the last Send counted; all its labels when it
    // completed (for a send handed over: those confirmed so far).
    int GetLabelsPrinted() const { return m_labelsPrinted; }
    // Another send of this job follows at once (the next row of a merge, its blank
    // labels): a send to a printer with status read-back then ends as soon as the
    // printer has started on its last format, so that the next job is in the printer
    // before it runs dry; the labels it still prints are confirmed by the next send's
    // replies (or by FinishPrinting), and so is the send's outcome. The label's counters
    // must not move in the meantime: a run sets this only for labels without counters.
    void SetNextJobFollows(bool follows) { m_bNextJobFollows = follows; }
    bool IsNextJobFollows() const { return m_bNextJobFollows; }
    // Whether a send handed over still waits for the printer to confirm its labels.
    bool HasSendInPrint() const { return m_portSend.inPrint.has_value(); }
    // Waits until the printer has printed what a send handed over (true), or ends it as
    // cancelled (the user's cancel, a printer that stalls or a closed port: false);
    // true at once when nothing is in print. The port must still be open.
    bool FinishPrinting();

private:
    // The font file texts the assignment is made from, position by position.
    std::vector<QString> FontFileTexts() const;
    void ClampHeaderValues();
    TPrintJobItem* CurrentItem();
    void AddToByteTotal(long long n);
    bool HasMessageKind(int kind) const;
    bool SendToFile();
    bool WriteToFile();
    bool SendToPort(const TSendSettled& settled);

    TPrintJobDescription m_description;
    std::unique_ptr<TPrintProgress> m_pProgress;
    TEtikette* m_pEtikette = nullptr;  // not owned
    long long m_byteTotal = 0;
    std::vector<std::unique_ptr<TZebraGraphic>> m_jobGraphics;
    // The formats held: those from m_firstItem on (earlier ones were sent).
    std::deque<std::unique_ptr<TPrintJobItem>> m_items;
    int m_firstItem = 0;
    TPrintItemSource* m_pItemSource = nullptr;  // not owned
    int m_plannedItems = 0;
    std::size_t m_jobGraphicsSent = 0;
    std::vector<TPrintJobMessage> m_messages;
    std::vector<TSerialNrInfo> m_serialNrInfos;
    std::vector<TUserInputInfo> m_userInputInfos;
    const TFontinfo* m_pFontinfo = nullptr;
    // The last font assignment and the font file texts it was made from: a merge
    // sends it for every row, and it changes only with the printer's font files.
    std::vector<QString> m_fontTexts;
    std::vector<QByteArray> m_fontAssignment;
    TPrintJobDocument* m_pDocument = nullptr;  // not owned
    bool m_bCancelled = false;
    int m_labelsPrinted = 0;

    // Between sends to a port (PrintSendLoop): the send handed over while the printer
    // prints its last format, and the cadence of status requests, which keeps the
    // printer's pace from one send to the next.
    friend class TPrintSendLoop;
    struct TSendInPrint {
        TSendPacing pacing;
        TSendSettled settled;
        int labelsNoted = 0;  // its labels told to NoteLabelsCounted so far
    };
    struct TPortSendState {
        std::optional<TSendInPrint> inPrint;
        TStatusCadence cadence;
        std::chrono::steady_clock::time_point lastRequest{};
        // The printer's "~HS" reply count once every request asked for is answered.
        unsigned answeredAt = 0;
        // The same, counting requests given up as lost too (a cancel's own request is
        // answered by the reply after all of them).
        unsigned askedAt = 0;
    };
    bool m_bNextJobFollows = false;
    TPortSendState m_portSend;
};

// The speed code of "^PR" for a speed index 0..9 ("2" for any other index; the job
// header only asks for indexes 0..9).
const char* PrintSpeedCode(int index);
