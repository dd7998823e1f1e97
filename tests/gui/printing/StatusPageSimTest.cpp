// Page 4 of the printer properties dialog against the printer simulator, on TCP and on
// a pseudo-terminal: the status requests in order, the reported values on the page,
// and the connection closed when the page is left.

#include "printing/PortTestUtil.h"
#include "printing/PrinterRig.h"
#include "printing/ZwPrinters.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "platform/Translator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace printtest;

// Runs the same test once for each transport. The rig supplies a simulator and a printer connected
// to it; the dialog opens the connection when its status page is selected, fills the page from the
// answers, and closes the connection when another page is selected.
class StatusPageSim : public ::testing::TestWithParam<TTransport> {};

TEST_P(StatusPageSim, ShowsTheSimulatorsStatusAndClosesWhenLeft)
{
    TTranslator::Instance().SetLanguage(TTranslator::English);
    TPrinterRig rig(GetParam());
    // Chosen so that the page has to convert: 12 dots per mm shows as 300 dpi, and 1218 dots / 12
    // = 101.5 mm shows as "101.50 ".
    rig.Sim().SetStatus([](printersim::TStatus& s) {
        s.dotsPerMm = 12;
        s.labelLengthDots = 1218;
        s.pause = true;
    });
    // The dialog wants a list, but the rig's printer is not in it.
    TZwPrinters printers;
    printers.Clear();
    {
        // The block destroys the dialog before the rig whose printer it uses.
        TfrmDruckerEigenschaften form(&printers, &rig.Printer());
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageStatus);
        EXPECT_EQ(form.lblValid->text(), QStringLiteral("The connection to the printer has been created"));
        // The answers come in through the event loop, so the wait has to process events itself. A
        // filled model field is taken as the sign that the page has its values.
        ASSERT_TRUE(porttest::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return !form.edtModell->text().isEmpty();
            },
            10000));
        EXPECT_EQ(form.edtModell->text(), QStringLiteral("SIM-203"));
        EXPECT_EQ(form.edtFirmware->text(), QStringLiteral("V60.13.0"));
        EXPECT_EQ(form.edtAufloesung->text(), QStringLiteral("300"));
        EXPECT_EQ(form.edtRamTotal->text() + "/" + form.edtRamMaxAvail->text() + "/" + form.edtRamCurrAvail->text(),
                  QStringLiteral("8192/8000/7936"));
        EXPECT_EQ(form.edtEtikettenlaenge->text(), QStringLiteral("101.50 "));
        EXPECT_TRUE(form.chkPause->isChecked());
        const QStringList requests = rig.Sim().Snapshot().requests;
        // The page may have asked again in the meantime, so more requests are allowed and the
        // first five are compared.
        ASSERT_GE(requests.size(), 5);
        EXPECT_EQ(requests.mid(0, 5), (QStringList{QStringLiteral("~HI"), QStringLiteral("~HM"), QStringLiteral("HW E:"),
                                                   QStringLiteral("HW B:"), QStringLiteral("~HS")}));

        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageGeneral);
        EXPECT_EQ(form.lblValid->text(), QStringLiteral("Status information is not up-to-date"));
        // Starts as true so that the false expected below has to come from GetCounters; the five
        // counts are not used.
        bool open = true;
        int a = 0, b = 0, c = 0, d = 0, e = 0;
        rig.Printer().GetCounters(open, a, b, c, d, e);
        EXPECT_FALSE(open);
    }
    TTranslator::Instance().SetLanguage(TTranslator::German);
}

// TransportTestName supplies the name of each instance, so a failure tells which transport it was.
INSTANTIATE_TEST_SUITE_P(Transports, StatusPageSim, ::testing::Values(TTransport::Tcp, TTransport::Serial),
                         TransportTestName);
