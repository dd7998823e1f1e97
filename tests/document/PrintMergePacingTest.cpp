// A merge (one job per print-list entry) to a network printer on the simulator: the
// next entry's job goes out while the printer still prints the last one, the printer
// is asked for its status promptly and never flooded, and the labels and history
// entries stay exact when the printer pauses, drops the connection or the run is
// cancelled.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "SimPrinter.h"
#include "core/ZwEinstellungen.h"
#include "data/Druckgeschichte.h"
#include "model/GraphText.h"
#include "printing/StatusCadence.h"
#include "printing/ZwPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::vector<TEvent> Events(const char* kind, const char* detail = nullptr) const
    {
        std::vector<TEvent> events;
        const TState s = sim.Snapshot();
        for (qsizetype i = eventsBefore; i < s.events.size(); ++i)
            if (s.events[i].kind == QLatin1String(kind) && (!detail || s.events[i].detail == QLatin1String(detail)))
                events.push_back(s.events[i]);
        return events;
    }

    TPrintRunFixture f;
    printersim::TSimPrinter sim;
    TZwPrinter* printer = nullptr;
    TStartwert list;
    int historyBefore = 0;
    qsizetype eventsBefore = 0;
};

// Every "~HS" request the simulator got at least kMinGapMs after the one before, and
// never a second before the first was answered (a reply is three lines).
void ExpectRequestsPaced(const TMerge& m)
{
    qint64 last = -1;
    int outstanding = 0, replyLines = 0;
    const TState s = m.sim.Snapshot();
    for (qsizetype i = m.eventsBefore; i < s.events.size(); ++i) {
        const TEvent& e = s.events[i];
        if (e.detail != QLatin1String("~HS"))
            continue;
        if (e.kind == QLatin1String("request")) {
            if (last >= 0) {
                EXPECT_GE(e.ms - last, TStatusCadence::kMinGapMs) << "request at " << e.ms;
            }
            last = e.ms;
            EXPECT_LE(++outstanding, 1) << "request at " << e.ms;
        } else if (e.kind == QLatin1String("reply") && ++replyLines % 3 == 0) {
            --outstanding;
        }
    }
}

// The entries made by the run: the first ones complete, then at most the cancelled
// ones; every complete one's format printed whole by the simulator; the labels the run
// reports are those of the complete entries and what the printer confirmed of the
// others, never more than the simulator printed.
void ExpectExactCounts(TMerge& m, int printed, int labelsPerEntry)
{
    const std::vector<TDruckgeschichteZeile> history = m.History();
    const TState s = m.sim.Snapshot();
    int complete = 0;
    for (const TDruckgeschichteZeile& entry : history) {
        EXPECT_EQ(labelsPerEntry, entry.GetItemsPrinted());
        if (entry.GetCanceled())
            continue;
        EXPECT_EQ(complete, int(&entry - history.data())) << "a complete entry after a cancelled one";
        ASSERT_LT(complete, s.formats.size());
        EXPECT_EQ(labelsPerEntry, s.formats[complete].labelsPrinted) << "entry " << complete;
        ++complete;
    }
    EXPECT_GE(printed, complete * labelsPerEntry);
    EXPECT_LE(printed, s.labelsPrinted);
    QString field, value;
    for (std::size_t i = 0; i < history.size(); ++i) {
        history[i].GetVariableData(0, field, value);
        EXPECT_EQ(QStringLiteral("Record %1").arg(i + 1), value) << "entries in the order printed";
    }
}

}  // namespace

TEST(PrintMergePacing, TheNextRecordIsInThePrinterBeforeTheLastEnds)
{
    TMerge m;
    m.sim.SetModes([](TModes& mo) { mo.msPerLabel = 200; });
    m.MakeList({1, 1, 1, 1, 1});
    std::uint8_t status = 9;
    EXPECT_EQ(5, m.Print(status));
    EXPECT_EQ(0, status);
    const std::vector<TEvent> formats = m.Events("format");
    const std::vector<TEvent> labels = m.Events("label");
    ASSERT_EQ(5u, formats.size());
    ASSERT_EQ(5u, labels.size());
    for (std::size_t k = 1; k < formats.size(); ++k)
        EXPECT_LT(formats[k].ms, labels[k - 1].ms) << "record " << k + 1 << " came after the last label ended";
    ExpectRequestsPaced(m);
    ExpectExactCounts(m, 5, 1);
    ASSERT_EQ(5u, m.History().size());
}

// A label with a counter waits for each record's labels before it builds the next (the
// counter moves with the labels printed), but asks for the printer's status as soon as
// a label may have ended. Without counters the run's end is seen as promptly.
TEST(PrintMergePacing, ARecordEndsWithinAStatusRoundTripOfItsLastLabel)
{
    for (const bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "with a counter" : "without counters");
        TMerge m;
        TGraphText* number = nullptr;
        if (counter) {
            number = AddTextField(m.f.doc, QStringLiteral("Nummer"), dftSerienummer, QStringLiteral("1"));
            number->SetSerialNumberInc(1);
        }
        m.sim.SetModes([](TModes& mo) { mo.msPerLabel = 100; });
        m.MakeList({1, 1, 1, 1});
        std::uint8_t status = 9;
        EXPECT_EQ(4, m.Print(status));
        EXPECT_EQ(0, status);
        // From a label's end to the request that finds it printed; the old pacing asked
        // again only 0.5 s after the request behind the format, 0.4 s after the end.
        const std::vector<TEvent> labels = m.Events("label");
        const std::vector<TEvent> requests = m.Events("request", "~HS");
        ASSERT_EQ(4u, labels.size());
        std::vector<qint64> delays;
        for (const TEvent& label : labels) {
            const auto next = std::find_if(requests.begin(), requests.end(),
                                           [&](const TEvent& r) { return r.ms >= label.ms; });
            ASSERT_NE(next, requests.end());
            delays.push_back(next->ms - label.ms);
        }
        std::sort(delays.begin(), delays.end());
        EXPECT_LT(delays[delays.size() / 2], 250) << "median delay";
        if (counter) {
            const std::vector<TEvent> formats = m.Events("format");
            ASSERT_EQ(4u, formats.size());
            for (std::size_t k = 1; k < formats.size(); ++k)
                EXPECT_GE(formats[k].ms, labels[k - 1].ms) << "a record built before the counter moved";
            EXPECT_EQ(QStringLiteral("5"), number->GetSerialNumberStart()) << "a step per label printed";
        }
        ExpectRequestsPaced(m);
        ExpectExactCounts(m, 4, 1);
    }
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
