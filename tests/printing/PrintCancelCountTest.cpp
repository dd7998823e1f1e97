// The count of a cancelled send against printers that answer the cancel's status
// request in every way a printer or its line may: the count is never above what the
// printer printed, it is the printer's own when the answer shows how far it came, and
// the label's counters follow it.

#include "PrinterRig.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using printersim::TCancelReply;
using printersim::TModes;
using printersim::TState;
using printtest::TCountingDocument;
using printtest::TJobShape;
using printtest::TPrinterRig;
using printtest::TTestProgress;
using printtest::TTransport;

namespace {

struct TCancelCase {
    const char* why;
    TCancelReply reply;
    TJobShape shape;
    bool exact;  // the answer shows how far the printer came: the count is the printer's
};

const TJobShape kQuantityFormat{1, 200, 1, 1, false};  // one format, "^PQ200"
const TJobShape kSingleFormats{25, 25, 1, 1, true};

const TCancelCase kCancelCases[] = {
    {"in order: the printer's own count", TCancelReply::InOrder, kQuantityFormat, true},
    {"in order, single formats", TCancelReply::InOrder, kSingleFormats, true},
    {"answered after applying the ~JA behind it: nothing left, which confirms nothing", TCancelReply::AfterCancel,
     kQuantityFormat, false},
    {"zero remaining, zero waiting", TCancelReply::Zero, kQuantityFormat, false},
    {"zero remaining, zero waiting, single formats", TCancelReply::Zero, kSingleFormats, false},
    {"labels remaining not digits: the reply is not whole", TCancelReply::DamagedDigits, kQuantityFormat, false},
    {"the values of the printer's first reply", TCancelReply::Stale, kQuantityFormat, false},
    {"an answer after the wait for it ended", TCancelReply::Late, kQuantityFormat, false},
    {"no answer", TCancelReply::None, kQuantityFormat, false},
};

}  // namespace

TEST(PrintCancelCount, TheCountIsNeverAboveWhatThePrinterPrinted)
{
    for (const TCancelCase& c : kCancelCases) {
        SCOPED_TRACE(c.why);
        TPrinterRig rig(TTransport::Tcp, 2);
        ASSERT_TRUE(rig.OpenForPrinting());
        rig.Sim().SetModes([&](TModes& m) {
            m.msPerLabel = c.shape.single ? 50 : 20;
            m.cancelReply = c.reply;
        });
        auto job = printtest::MakeJob(rig.Printer(), c.shape);
        auto progress = std::make_unique<TTestProgress>();
        TCountingDocument document;
        // Cancelled once a reply confirmed labels printed, while the printer goes on.
        progress->cancelWhen = [&] { return document.position > 0; };
        job->SetProgress(std::move(progress));
        job->SetDocument(&document);

        EXPECT_FALSE(job->Send());
        const int reported = job->GetLabelsPrinted();
        EXPECT_TRUE(rig.Printer().ClosePort());
        ASSERT_TRUE(rig.Sim().WaitFor([](const TState& s) { return s.cancels == 1; }, 30000));
        const TState s = rig.Sim().Snapshot();
        ASSERT_LT(s.labelsPrinted, c.shape.labels) << "the cancel came before the job's end";

        EXPECT_LE(reported, s.labelsPrinted);
        EXPECT_GE(reported, 1) << "what the replies before the cancel confirmed";
        EXPECT_EQ(document.position, reported) << "the counters follow the count";
        const QString log = rig.FinishTrace();
        if (c.exact) {
            EXPECT_EQ(reported, s.labelsPrinted);
            EXPECT_TRUE(log.contains(QStringLiteral("gedruckt laut Drucker beim Abbruch: %1 Etikett(en)").arg(reported)))
                << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("mindestens"))) << log.toStdString();
        } else if (!c.shape.single || log.contains(QStringLiteral("mindestens"))) {
            // (Single formats: unless the cancel dropped every format not yet confirmed,
            // so that nothing was left to confirm - the next branch.)
            EXPECT_TRUE(log.contains(
                QStringLiteral("(gedruckt: mindestens %1 Etikett(en), die der Drucker vor dem Abbruch").arg(reported)))
                << log.toStdString();
            EXPECT_EQ(log.count(QStringLiteral("mindestens")), 1) << "said once\n" << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("gedruckt laut Drucker"))) << log.toStdString();
        } else {
            EXPECT_EQ(reported, s.labelsPrinted) << "every label sent was confirmed before the cancel";
        }
    }
}
