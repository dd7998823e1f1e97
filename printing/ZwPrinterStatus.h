#pragma once
// What a label printer last reported about itself, and the parser of its host status
// replies ("~HI", "~HM", the three lines of "~HS" and the font directory listings).
// The status monitor thread writes the record while the user-interface thread reads
// it, so every access goes through the record's own lock.
//
// Replies come from outside: the parser accepts any text, bounds its length, refuses
// a framed reply that holds a NUL and never traces the password field of the third
// "~HS" line.

#include "platform/PollEvent.h"

#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// Positions of the printer-font files, in the order the job assigns them.
enum TPrinterFontPos {
    fpTRIN = 0, fpTRII, fpTRIB, fpTRIJ, fpUNIN, fpUNII, fpUNIB, fpUNIJ, fpCYRI_CGT, fpCYRI_UB,
    fpCount
};

// Splits a comma-separated text: fields end at "," and, outside double quotes, at any
// blank or control character (which belong to no field); a field in double quotes runs
// to its closing quote, a doubled quote standing for one; two commas in a row give an
// empty field, a comma at the end an empty last field. A NUL character ends the text.
QStringList SplitCommaText(const QString& text);

// name, type, initial value; getters and setters enter the lock.
#define TV_PRINTER_STATUS_FIELDS(X)                 \
    X(Model, QString, QString())                    \
    X(Firmware, QString, QString())                 \
    X(DpiCode, std::uint8_t, 2)                     \
    X(RamTotal, int, 0)                             \
    X(RamMaxAvailable, int, 0)                      \
    X(RamAvailable, int, 0)                         \
    X(PaperOut, bool, false)                        \
    X(Pause, bool, false)                           \
    X(LabelLength, double, 0.0)                     \
    X(ReceiveBufferFull, bool, false)               \
    X(DiagnosticMode, bool, false)                  \
    X(RamCorrupt, bool, false)                      \
    X(UnderTemperature, bool, false)                \
    X(OverTemperature, bool, false)                 \
    X(DieCutMedia, bool, false)                     \
    X(SensorProfile, bool, false)                   \
    X(ThermalTransferMode, bool, false)             \
    X(HeadUp, bool, false)                          \
    X(RibbonOut, bool, false)                       \
    X(PrintMode, std::uint8_t, 0)                   \
    X(RemainingLabels, int, 0)                      \
    X(GraphicsStored, int, 0)                       \
    X(TriumvirateInstalled, bool, false)            \
    X(UniversInstalled, bool, false)                \
    X(CyrillicInstalled, bool, false)               \
    X(HiReceived, bool, false)                      \
    X(HmReceived, bool, false)                      \
    X(HsReceived, bool, false)                      \
    X(DirReceived, bool, false)                     \
    X(FormatsInReceiveBuffer, int, 0)

class TZwPrinterStatus {
public:
    // Reply kinds of GetZebStaT.
    enum { zsUnknown = 0, zsIncomplete = 1, zsHostIdent = 2, zsHostMemory = 3, zsHostStatus1 = 4,
           zsHostStatus2 = 5, zsHostStatus3 = 6, zsDirListing = 7 };
    // A reply longer than this is not parsed (a pending reply is bounded alike).
    static constexpr int kMaxReplyLength = 64 * 1024;

    TZwPrinterStatus();
    TZwPrinterStatus(const TZwPrinterStatus& other);
    TZwPrinterStatus& operator=(const TZwPrinterStatus& other);
    virtual ~TZwPrinterStatus();

#define TV_STATUS_ACCESS(name, type, init)                                        \
    type Get##name() const { std::lock_guard<std::mutex> lock(m_lock); return m_##name; } \
    void Set##name(const type& value) { std::lock_guard<std::mutex> lock(m_lock); m_##name = value; }
    TV_PRINTER_STATUS_FIELDS(TV_STATUS_ACCESS)
#undef TV_STATUS_ACCESS

    bool IsHsReceived() const { return GetHsReceived(); }
    // The reported conditions that keep the printer from printing (pause, paper out,
    // ribbon out, head open) in the words of the printer's status page, joined by
    // ", "; empty when none is reported.
    QString StopReasonText() const;
    // How many "~HS" replies (their third line) this record has parsed since it was
    // made. A counter of the record itself: assignment neither copies nor changes it.
    unsigned GetHsReplyCount() const;
    // The last "~HS" reply as one: the values of its first two lines, taken together
    // with the count when its third line was parsed, and the received flag, all under
    // one lock. The fields themselves change line by line, so a reader that took them
    // one by one could pair one reply's labels remaining with the next one's formats.
    struct THsReply {
        unsigned count = 0;     // GetHsReplyCount() of this reply (0: none yet)
        bool received = false;  // the "~HS" received flag, as now
        bool whole = false;     // both first lines of this reply were parsed, undamaged
        int remaining = 0;      // labels remaining in batch (second line)
        int formats = 0;        // formats in the receive buffer (first line)
    };
    THsReply GetHsReply() const;
    // Waits at most ms until the count has passed seen; returns the count then.
    unsigned WaitForHsReply(unsigned seen, int ms) const;
    // A descriptor that turns readable when a "~HS" reply has been parsed (made on
    // first use; one waiter takes each signal with TakeHsReplyEvent), for waiting on a
    // reply together with other events.
    int HsReplyEventFd() const;
    void TakeHsReplyEvent() const;
    QString GetFontFileName(int pos) const;
    void SetFontFileName(int pos, const QString& name);

    // All four received flags; valid when all four are set.
    void SetValid(bool valid);
    bool IsValid() const;
    // Waits at most ms until the status is valid; true when it is.
    bool WaitForValid(int ms) const;

    // Kind of one reply (see the enum).
    static int GetZebStaT(const QString& reply);
    // Parses a complete reply of kind 2 to 6; false for any other kind.
    bool SetFromReply(const QString& reply);
    // Takes a directory listing (kind 7) and returns true.
    bool SetFromDirListing(const QString& reply);
    // The file name of the font kit prefix + suffix in a listing ("TRIN.FNT"), or "".
    // The name never reaches back over a blank into an earlier entry.
    static QString ParseFontFileName(const QString& listing, const QString& prefix, const QString& suffix);
    // Received data as the trace may show it: control characters as <xx>, cut to 200
    // characters. The data may hold several replies or parts of them: cut at every STX
    // and ETX, each part that has not the field count of "~HM", "~HI" or the first two
    // "~HS" lines (so the third "~HS" line, whose first field is the printer's
    // password, also with fields added behind it) has its whole first field hidden,
    // quotes and all. Only the parts inside a frame are judged so (after an STX or
    // before an ETX, or at the start of a text that continues a reply whose STX came
    // in an earlier piece): a text outside any frame ("hello") is shown whole.
    // Everything that traces received data goes through here.
    static QString ReplyForTrace(const QString& reply, bool continuesReply = false);

    bool SetFromHostIdentification(const QString& reply);
    bool SetFromHostMemory(const QString& reply);
    bool SetFromHostStatusLine1(const QString& reply);
    bool SetFromHostStatusLine2(const QString& reply);
    bool SetFromHostStatusLine3(const QString& reply);

private:
    static QStringList FramedFields(const QString& reply);
    // A "~HS" line whose number fields are not all digits: none of its values is
    // taken, and the reply it belongs to is not whole.
    void DropDamagedHsLine(const QString& reply);
    void CopyFrom(const TZwPrinterStatus& other);

#define TV_STATUS_MEMBER(name, type, init) type m_##name = init;
    TV_PRINTER_STATUS_FIELDS(TV_STATUS_MEMBER)
#undef TV_STATUS_MEMBER
    std::array<QString, fpCount> m_fontFiles;
    unsigned m_hsReplies = 0;
    // The first two lines of the reply under way, and the last whole reply.
    bool m_bHsLine1 = false, m_bHsLine2 = false;
    int m_hsFormats = 0, m_hsRemaining = 0;
    THsReply m_hsReply;
    mutable std::mutex m_lock;
    // Told of every "~HS" reply parsed and of the status turning valid.
    mutable std::condition_variable m_hsReplyParsed;
    mutable std::unique_ptr<TPollEvent> m_pHsReplyEvent;
};
