// A merge (one job per print-list entry) to a network printer on the simulator: the
// next entry's job goes out while the printer still prints the last one, the printer
// is asked for its status after every label and never flooded, and the labels and
// history entries stay exact when the printer pauses, drops the connection or the run
// is cancelled. The tests look at the order of what the simulator saw and at counts;
// how fast a merge goes is the benchmark's (bench_sim_print_run), the gap between two
// status requests the cadence's own test.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "SimPrinter.h"
#include "core/ZwEinstellungen.h"
#include "data/Druckgeschichte.h"
#include "model/GraphText.h"
#include "printing/ZwPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using namespace tvtest;
using printersim::TEvent;
using printersim::TModes;
using printersim::TState;

namespace {

// A label with one input text (no counters) printed silently to a network printer on
// the simulator, one list entry per record.
struct TMerge {
    TMerge()
    {
        AddTextField(f.doc, QStringLiteral("Artikel"), dftDialogeingabe, QStringLiteral("x"));
        printer = f.AddPrinter(QStringLiteral("Sim"), 203, true);
        QString address;
        EXPECT_TRUE(sim.StartTcpOnFreeLoopback(address));
        printer->SetPort(QStringLiteral("NET001"));
        printer->SetPortParameter(address + QStringLiteral(",,,TRUE"));
        f.services.SetQuiet(true);
    }
    ~TMerge() { sim.Stop(); }
    TMerge(const TMerge&) = delete;
    TMerge& operator=(const TMerge&) = delete;

    // Entries of labels[i] labels each.
    void MakeList(const std::vector<int>& labels)
    {
        list = TStartwert();
        list.AddZeile(QStringLiteral("Artikel"), 0, TStartwertZeile::kField, false, nullptr);
        list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
        for (int e = 0; e < int(labels.size()); ++e) {
            list.AddValue(QStringLiteral("Artikel"), QStringLiteral("Record %1").arg(e + 1), e);
            list.AddValue(QStringLiteral("Anzahl"), QString::number(labels[std::size_t(e)]), e);
        }
    }
    int Print(std::uint8_t& status)
    {
        historyBefore = f.doc.GetDruckgeschichte().GetCount();
        eventsBefore = sim.Snapshot().events.size();
        return f.doc.Print(&list, true, QString(), 1, 1, 0, &status);
    }
    std::vector<TDruckgeschichteZeile> History()
    {
        std::vector<TDruckgeschichteZeile> entries;
        TDruckgeschichteZeile z;
        for (int i = historyBefore; f.doc.GetDruckgeschichte().GetZeile(i, z); ++i)
            entries.push_back(z);
        return entries;
    }
    // Where the run's events of that kind (and detail) stand among all its events.
    std::vector<qsizetype> Positions(const char* kind, const char* detail = nullptr) const
    {
        std::vector<qsizetype> positions;
        const TState s = sim.Snapshot();
        for (qsizetype i = eventsBefore; i < s.events.size(); ++i)
            if (s.events[i].kind == QLatin1String(kind) && (!detail || s.events[i].detail == QLatin1String(detail)))
                positions.push_back(i);
        return positions;
    }

    TPrintRunFixture f;
    printersim::TSimPrinter sim;
    TZwPrinter* printer = nullptr;
    TStartwert list;
    int historyBefore = 0;
    qsizetype eventsBefore = 0;
};

// No "~HS" request before the one before it was answered (a reply is three lines).
void ExpectRequestsPaced(const TMerge& m)
{
    int outstanding = 0, replyLines = 0;
    const TState s = m.sim.Snapshot();
    for (qsizetype i = m.eventsBefore; i < s.events.size(); ++i) {
        const TEvent& e = s.events[i];
        if (e.detail != QLatin1String("~HS"))
            continue;
        if (e.kind == QLatin1String("request")) {
            EXPECT_LE(++outstanding, 1) << "request at " << e.ms;
        } else if (e.kind == QLatin1String("reply") && ++replyLines % 3 == 0) {
            --outstanding;
        }
    }
}

// The entries made by the run: the first ones complete, then at most the cancelled
// ones; every complete one's format printed whole by the simulator; the labels the run
// reports are those of the complete entries and what the printer confirmed of the
// others, never more than the simulator printed, and the entries hold the same.
void ExpectExactCounts(TMerge& m, int printed, int labelsPerEntry)
{
    const std::vector<TDruckgeschichteZeile> history = m.History();
    const TState s = m.sim.Snapshot();
    int complete = 0;
    int recorded = 0;
    for (const TDruckgeschichteZeile& entry : history) {
        recorded += entry.GetItemsPrinted();
        if (entry.GetCanceled()) {
            EXPECT_LE(entry.GetItemsPrinted(), labelsPerEntry);
            continue;
        }
        EXPECT_EQ(labelsPerEntry, entry.GetItemsPrinted());
        EXPECT_EQ(complete, int(&entry - history.data())) << "a complete entry after a cancelled one";
        ASSERT_LT(complete, s.formats.size());
        EXPECT_EQ(labelsPerEntry, s.formats[complete].labelsPrinted) << "entry " << complete;
        ++complete;
    }
    EXPECT_GE(printed, complete * labelsPerEntry);
    EXPECT_LE(printed, s.labelsPrinted);
    EXPECT_EQ(recorded, printed) << "the history holds the labels counted printed";
    QString field, value;
    for (std::size_t i = 0; i < history.size(); ++i) {
        history[i].GetVariableData(0, field, value);
        EXPECT_EQ(QStringLiteral("Record %1").arg(i + 1), value) << "entries in the order printed";
    }
}

// Whether the printer was asked for its status after the k-th label (from 1) of the
// events from 'from' on ended.
bool AskedAfterLabel(const TState& s, qsizetype from, int k)
{
    int labels = 0;
    for (qsizetype i = from; i < s.events.size(); ++i) {
        const TEvent& e = s.events[i];
        if (labels >= k && e.kind == QLatin1String("request") && e.detail == QLatin1String("~HS"))
            return true;
        if (e.kind == QLatin1String("label"))
            ++labels;
    }
    return false;
}

}  // namespace

// Each label ends only once the next record's format has reached the printer (the
// last label at once): a run that waited for a record's label to end before it sent
// the next would find the printer waiting for it until the deadline, and the format
// would come after the label.
TEST(PrintMergePacing, TheNextRecordIsInThePrinterBeforeTheLastEnds)
{
    constexpr int kRecords = 5;
    TMerge m;
    m.sim.SetModes([](TModes& mo) {
        mo.msPerLabel = 20;
        mo.labelsAllowed = 0;
    });
    m.MakeList(std::vector<int>(kRecords, 1));
    printersim::TSimPrinter& sim = m.sim;
    std::thread gate([&sim] {
        for (int k = 1; k <= kRecords; ++k) {
            if (k < kRecords)
                sim.WaitFor([k](const TState& s) { return s.formatsCompleted > k; }, 30000);
            sim.SetModes([k](TModes& mo) { mo.labelsAllowed = k; });
        }
    });
    std::uint8_t status = 9;
    EXPECT_EQ(kRecords, m.Print(status));
    gate.join();
    EXPECT_EQ(0, status);
    const std::vector<qsizetype> formats = m.Positions("format");
    const std::vector<qsizetype> labels = m.Positions("label");
    ASSERT_EQ(std::size_t(kRecords), formats.size());
    ASSERT_EQ(std::size_t(kRecords), labels.size());
    for (std::size_t k = 1; k < formats.size(); ++k)
        EXPECT_LT(formats[k], labels[k - 1]) << "record " << k + 1 << " came after the last label ended";
    ExpectRequestsPaced(m);
    ExpectExactCounts(m, kRecords, 1);
    ASSERT_EQ(std::size_t(kRecords), m.History().size());
}

// A label with a counter waits for each record's labels before it builds the next (the
// counter moves with the labels printed); with counters or without, the printer is
// asked for its status again after each label's end, which is what ends a record. Each
// label ends only once the printer was asked after the one before it ended: a run that
// missed a label's end lets the next one end, after the gate's deadline, with no
// request between them.
TEST(PrintMergePacing, EveryLabelsEndIsAskedAboutAndACounterWaitsForIt)
{
    constexpr int kRecords = 4;
    for (const bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "with a counter" : "without counters");
        TMerge m;
        TGraphText* number = nullptr;
        if (counter) {
            number = AddTextField(m.f.doc, QStringLiteral("Nummer"), dftSerienummer, QStringLiteral("1"));
            number->SetSerialNumberInc(1);
        }
        m.sim.SetModes([](TModes& mo) {
            mo.msPerLabel = 100;
            mo.labelsAllowed = 1;
        });
        m.MakeList(std::vector<int>(kRecords, 1));
        printersim::TSimPrinter& sim = m.sim;
        const qsizetype from = sim.Snapshot().events.size();
        std::thread gate([&sim, from] {
            for (int k = 1; k < kRecords; ++k) {
                sim.WaitFor([from, k](const TState& s) { return AskedAfterLabel(s, from, k); }, 30000);
                sim.SetModes([k](TModes& mo) { mo.labelsAllowed = k + 1; });
            }
        });
        std::uint8_t status = 9;
        EXPECT_EQ(kRecords, m.Print(status));
        gate.join();
        EXPECT_EQ(0, status);
        const std::vector<qsizetype> labels = m.Positions("label");
        const std::vector<qsizetype> requests = m.Positions("request", "~HS");
        ASSERT_EQ(std::size_t(kRecords), labels.size());
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const qsizetype next = k + 1 < labels.size() ? labels[k + 1] : std::numeric_limits<qsizetype>::max();
            EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                                    [&](qsizetype r) { return r > labels[k] && r < next; }))
                << "label " << k + 1 << " ended and no request came before the next label ended";
        }
        if (counter) {
            const std::vector<qsizetype> formats = m.Positions("format");
            ASSERT_EQ(std::size_t(kRecords), formats.size());
            for (std::size_t k = 1; k < formats.size(); ++k)
                EXPECT_GT(formats[k], labels[k - 1]) << "a record built before the counter moved";
            EXPECT_EQ(QStringLiteral("5"), number->GetSerialNumberStart()) << "a step per label printed";
        }
        ExpectRequestsPaced(m);
        ExpectExactCounts(m, kRecords, 1);
    }
}

// A counter merge to a printer whose labels end a fraction of a millisecond late (the
// request behind each row is timed by the label's expected end, learned as the merge
// goes): every row's job leaves only after a reply that came after the last row's
// label ended, the counter prints 1, 2, 3, ... in order, and no request goes out
// before the one before it was answered.
TEST(PrintMergePacing, ACounterMergeToLateLabelsSendsEachRowAfterTheReplyOnTheLastOne)
{
    constexpr int kRecords = 30;
    TMerge m;
    TGraphText* number = AddTextField(m.f.doc, QStringLiteral("Nummer"), dftSerienummer, QStringLiteral("0001"));
    number->TDataField::SetMask(QStringLiteral("####"));
    number->SetSerialNumberInc(1);
    m.sim.SetModes([](TModes& mo) {
        mo.msPerLabel = 20;
        mo.labelLateMinUs = 200;
        mo.labelLateMaxUs = 400;
    });
    m.MakeList(std::vector<int>(kRecords, 1));
    std::uint8_t status = 9;
    EXPECT_EQ(kRecords, m.Print(status));
    EXPECT_EQ(0, status);

    const TState s = m.sim.Snapshot();
    const std::vector<qsizetype> formats = m.Positions("format");
    const std::vector<qsizetype> labels = m.Positions("label");
    const std::vector<qsizetype> requests = m.Positions("request", "~HS");
    const std::vector<qsizetype> replyLines = m.Positions("reply", "~HS");
    ASSERT_EQ(std::size_t(kRecords), formats.size());
    ASSERT_EQ(std::size_t(kRecords), labels.size());
    for (std::size_t k = 1; k < formats.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "record " << k + 1);
        // The first request after the last label ended, and the last line of its reply
        // (one request at a time: the three reply lines after it are its own).
        const auto request = std::upper_bound(requests.begin(), requests.end(), labels[k - 1]);
        ASSERT_NE(requests.end(), request) << "no request after the last label";
        const auto reply = std::upper_bound(replyLines.begin(), replyLines.end(), *request);
        ASSERT_GE(replyLines.end() - reply, 3) << "no whole reply to it";
        EXPECT_GT(formats[k], reply[2]) << "the job left before the reply on the last label";
    }
    // The counter's start as the formats carry it (the printer's serialization), in
    // the order printed: a step per label the printer reported.
    for (int k = 0; k < kRecords; ++k)
        EXPECT_TRUE(s.formats[k].text.contains(QString::asprintf("^SN%04d,1,", k + 1).toLatin1()))
            << "record " << k + 1 << ": " << s.formats[k].text.constData();
    EXPECT_EQ(QString::asprintf("%04d", kRecords + 1), number->GetSerialNumberStart());
    ExpectRequestsPaced(m);
    ExpectExactCounts(m, kRecords, 1);
}

TEST(PrintMergePacing, CountsStayExactWhenThePrinterPausesDropsOrIsCancelled)
{
    enum class TFault { Pause, Drop, Cancel };
    struct TCase {
        const char* why;
        TFault fault;
        std::uint8_t status;
    };
    const TCase cases[] = {
        {"a pause while the merge prints: every record completes", TFault::Pause, 0},
        {"the connection drops: the run ends, nothing counted the printer did not confirm", TFault::Drop, 6},
        {"cancelled: the printer stops, the records in print are cancelled", TFault::Cancel, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TMerge m;
        m.f.services.GetEinstellungen()->SetDruckerTimeout(30);
        m.sim.SetModes([](TModes& mo) { mo.msPerLabel = 60; });
        m.MakeList({2, 2, 2, 2, 2, 2});
        printersim::TSimPrinter& sim = m.sim;
        // The fault comes once the printer is into the third record.
        const auto intoThirdRecord = [](const TState& s) { return s.labelsPrinted >= 5; };
        std::thread fault;
        std::optional<TCancelWhen> cancel;
        if (c.fault == TFault::Cancel) {
            cancel.emplace([&sim, intoThirdRecord] { return intoThirdRecord(sim.Snapshot()); });
        } else {
            fault = std::thread([&sim, &c, intoThirdRecord] {
                if (!sim.WaitFor(intoThirdRecord, 30000))
                    return;
                if (c.fault == TFault::Drop) {
                    const qint64 received = sim.Snapshot().bytesReceived;
                    sim.SetModes([received](TModes& mo) { mo.dropAfterBytes = received + 1; });
                    return;
                }
                // Paused until the host has asked three times in vain.
                const int requests = int(sim.Snapshot().requests.count(QStringLiteral("~HS")));
                sim.SetStatus([](printersim::TStatus& st) { st.pause = true; });
                sim.WaitFor(
                    [requests](const TState& s) { return s.requests.count(QStringLiteral("~HS")) >= requests + 3; },
                    30000);
                sim.SetStatus([](printersim::TStatus& st) { st.pause = false; });
            });
        }
        std::uint8_t status = 9;
        const int printed = m.Print(status);
        if (fault.joinable())
            fault.join();
        EXPECT_EQ(c.status, status);
        ExpectExactCounts(m, printed, 2);
        const std::vector<TDruckgeschichteZeile> history = m.History();
        if (c.fault == TFault::Pause) {
            EXPECT_EQ(12, printed);
            EXPECT_EQ(6u, history.size());
            EXPECT_TRUE(m.sim.WaitFor([](const TState& s) { return s.labelsPrinted == 12; }, 5000));
        } else {
            ASSERT_FALSE(history.empty());
            EXPECT_TRUE(history.back().GetCanceled());
            EXPECT_LT(printed, 12);
        }
        if (c.fault == TFault::Cancel) {
            EXPECT_TRUE(m.sim.WaitFor([](const TState& s) { return s.cancels == 1; }, 5000));
            EXPECT_EQ(1, m.sim.Snapshot().requests.count(QStringLiteral("~JA")));
        }
    }
}
