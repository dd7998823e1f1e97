// A label's counters while its job is sent to the printer simulator: they follow the
// labels the printer reports as printed, stay where the last report put them when the
// run is cancelled, and a blank-label job leaves them alone.

#include "document/ServiceLabel.h"
#include "printing/PrinterRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using printersim::TModes;
using printtest::TJobShape;
using printtest::TPrinterRig;
using printtest::TTestProgress;
using printtest::TTransport;

namespace {

struct TCounterCase {
    const char* why;
    TJobShape shape;
    bool cancelAtFirstMove;  // the user cancels as soon as the counter has moved
    bool sent;               // what Send returns
    const char* counter;     // the counter's value afterwards (it starts at 0001 and keeps its width)
};

const TCounterCase kCases[] = {
    {"25 single formats: one step per label printed", {25, 25, 1, 1, true}, false, true, "0026"},
    // The first report after the first batch counts its 10 labels; the cancel keeps them.
    {"cancelled after the first batch was counted", {25, 25, 1, 1, true}, true, false, "0011"},
    {"one format of 6 labels, 2 copies: whole sets", {1, 6, 2, 1, false}, false, true, "0007"},
    {"a blank-label job moves nothing", {1, 4, 1, 1, false, true}, false, true, "0001"},
};

class PrintCounters : public ::testing::TestWithParam<std::tuple<TTransport, int>> {};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TTransport, int>>& info)
{
    return std::string(printtest::TransportName(std::get<0>(info.param))) + "_" +
           std::to_string(std::get<1>(info.param));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, PrintCounters,
                         ::testing::Combine(::testing::Values(TTransport::Tcp, TTransport::Serial),
                                            ::testing::Range(0, int(std::size(kCases)))),
                         CaseName);

TEST_P(PrintCounters, CountersFollowTheLabelsReportedPrinted)
{
    const TCounterCase& c = kCases[std::get<1>(GetParam())];
    SCOPED_TRACE(c.why);
    TPrinterRig rig(std::get<0>(GetParam()));
    TEtikette doc;
    TGraphText* counter = tvtest::AddTextField(doc, QStringLiteral("NR"), dftSerienummer, QStringLiteral("0001"));
    counter->TDataField::SetMask(QStringLiteral("####"));
    ASSERT_TRUE(rig.OpenForPrinting());
    rig.Sim().SetModes([](TModes& m) { m.msPerLabel = 20; });

    auto job = printtest::MakeJob(rig.Printer(), c.shape);
    job->SetDocument(&doc);
    if (c.cancelAtFirstMove) {
        auto progress = std::make_unique<TTestProgress>();
        progress->cancelWhen = [&] { return counter->GetSerialNumberStart() != QLatin1String("0001"); };
        job->SetProgress(std::move(progress));
    }
    EXPECT_EQ(job->Send(), c.sent);
    EXPECT_EQ(counter->GetSerialNumberStart(), QString::fromLatin1(c.counter));
    EXPECT_TRUE(rig.Printer().ClosePort());
}
