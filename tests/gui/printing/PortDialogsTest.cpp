// The four port parameter dialogs through their show functions: what they read from
// the caller's text or network port, what OK writes back, and that Cancel writes
// nothing.

#include "gui/printing/IpAddressEdit.h"
#include "gui/printing/NetAddressRows.h"
#include "gui/printing/NetSchnittstelle.h"
#include "gui/printing/NetSchnittstelleIp.h"
#include "gui/printing/ParSchnittstelle.h"
#include "gui/printing/SerSchnittstelle.h"
#include "platform/Translator.h"
#include "printing/ports/NetPort.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using tvtest::ClickButton;
using tvtest::Control;

// The tests read the English captions.
class EnglishTexts : public ::testing::Test {
protected:
    // The translator is one instance for the whole test process, so the language chosen here would
    // carry over into later tests if TearDown did not put the old one back.
    void SetUp() override { TTranslator::Instance().SetLanguage(TTranslator::English); }
    void TearDown() override { TTranslator::Instance().SetLanguage(m_previous); }

private:
    // Read while the fixture is constructed, which is before SetUp switches to English; reading it
    // any later would save English instead of the language to restore.
    TTranslator::Language m_previous = TTranslator::Instance().GetLanguage();
};
// TEST_F takes the suite name from a class, so each dialog gets an empty class of its own: the
// test output is grouped by dialog while the language handling stays in one place.
class SerialPortDialog : public EnglishTexts {};
class ParallelPortDialog : public EnglishTexts {};
class NetworkPortDialog : public EnglishTexts {};
class IpAddressDialog : public EnglishTexts {};
class PortDialogs : public EnglishTexts {};

// The selected item texts of the serial dialog: baud, data bits, parity, stop bits,
// flow control.
QStringList SerialSelection(QDialog& dialog)
{
    QStringList texts;
    // The order of these names is the order in which every Case::shown list below is written.
    for (const char* name : {"cboBitsProSekunde", "cboDatenbits", "cboParitaet", "cboStopbits", "cboFlusssteuerung"})
        texts << Control<QComboBox>(dialog, QString::fromLatin1(name))->currentText();
    return texts;
}

TEST_F(SerialPortDialog, OpensFromTheTextAndOkWritesTheSelectedItems)
{
    // One case runs a text through the dialog and back: parameter goes in, shown is what the lists
    // select, written is what OK makes of that selection without any edit.
    struct Case {
        const char* parameter;
        QStringList shown;  // baud, data bits, parity, stop bits, flow control
        const char* written;
        const char* why;
    };
    // Missing and unknown fields fall back differently. An empty text gives 38400, but a rate that
    // is present and not listed gives the first item, 600. In "e,e" the first e is such a rate,
    // the second is no parity letter and becomes none, and the three missing fields take 8, 1 and
    // Hardware, so OK writes 600,N,8,1,H.
    const Case cases[] = {
        {"38400,Q,8,1,H", {"38400", "8", "none", "1", "Hardware"}, "38400,N,8,1,H", "an unknown parity is none"},
        {"9600,E,14,1,X", {"9600", "8", "even", "1", "XON / XOFF"}, "9600,E,8,1,X", "14 data bits become 8"},
        {"7200,O,7,2,N", {"7200", "7", "odd", "2", "None"}, "7200,O,7,2,N", "a round trip keeps every field"},
        {"128000,M,5,1,X", {"128000", "5", "mark", "1", "XON / XOFF"}, "128000,M,5,1,X", "the last rate and mark"},
        {"1234,S,6,3,Z", {"600", "6", "space", "1", "Hardware"}, "600,S,6,1,H",
         "a rate not listed is the first item, 3 stop bits 1, an unknown handshake Hardware"},
        {"", {"38400", "8", "none", "1", "Hardware"}, "38400,N,8,1,H", "the defaults"},
        {"e,e", {"600", "8", "none", "1", "Hardware"}, "600,N,8,1,H", "a lower-case letter is no parity"},
    };
    for (const Case& c : cases) {
        QString parameter = QString::fromLatin1(c.parameter);
        QStringList shown;
        // The runner has to exist before the show call, which returns only after the dialog is
        // closed. Its callback reads the lists first and then clicks OK, as the selection is out
        // of reach afterwards.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            shown = SerialSelection(dialog);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        });
        // The show functions return 1 for OK and 2 for Cancel; parameter is both input and output.
        EXPECT_EQ(ShowSerSchnittstelleDialog(QStringLiteral("Shipping"), parameter), 1) << c.why;
        EXPECT_EQ(shown, c.shown) << c.why;
        EXPECT_EQ(parameter, QString::fromLatin1(c.written)) << c.why;
        EXPECT_EQ(runner.Titles(), QStringList{QStringLiteral("COM Shipping")}) << c.why;
    }
}

TEST_F(SerialPortDialog, NoSelectionTakesTheDefaultsAndCancelWritesNothing)
{
    QString parameter = QStringLiteral("9600,E,7,2,X");
    {
        // The block ends this runner with the first dialog, so the one made further down answers
        // the second.
        tvtest::TScopedModalRunner runner([](QDialog& dialog) {
            // Index -1 leaves a list without a selection, a state the user cannot reach by picking
            // an item.
            for (QComboBox* box : dialog.findChildren<QComboBox*>())
                box->setCurrentIndex(-1);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        });
        EXPECT_EQ(ShowSerSchnittstelleDialog(QStringLiteral("P"), parameter), 1);
    }
    // The defaults replace the values the dialog was opened with: E becomes N, 7 becomes 8, 2
    // becomes 1 and X becomes H, so nothing of the old text survives an empty selection.
    EXPECT_EQ(parameter, QStringLiteral("38400,N,8,1,H"));

    // OK has overwritten the text, so it is set again before the Cancel half.
    parameter = QStringLiteral("9600,E,7,2,X");
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        // An edit comes before Cancel: an unchanged text then shows that the edit was dropped, not
        // merely that there was nothing to write. Index 0 is 600, which differs from the 9600
        // passed in.
        Control<QComboBox>(dialog, QStringLiteral("cboBitsProSekunde"))->setCurrentIndex(0);
        ClickButton(dialog, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(ShowSerSchnittstelleDialog(QStringLiteral("P"), parameter), 2);
    EXPECT_EQ(parameter, QStringLiteral("9600,E,7,2,X"));
}

TEST_F(SerialPortDialog, ListsTakeNoFreeText)
{
    QString parameter;
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            EXPECT_FALSE(box->isEditable()) << box->objectName().toStdString();
        // The rates are a fixed list, with 600 first and 128000 last as the cases above expect;
        // adding a rate means changing this number too.
        EXPECT_EQ(Control<QComboBox>(dialog, QStringLiteral("cboBitsProSekunde"))->count(), 14);
        ClickButton(dialog, QStringLiteral("cmdAbbrechen"));
    });
    ShowSerSchnittstelleDialog(QStringLiteral("P"), parameter);
}

TEST_F(ParallelPortDialog, OnlyUniInAnyCaseIsUnidirectional)
{
    struct Case {
        const char* parameter;
        bool checked;
    };
    // Bidirectional is the fallback, so the empty text and the unknown "x" both open checked. In
    // "UNI,BI" the leading UNI decides and what follows the comma does not turn it back.
    const Case cases[] = {{"", true}, {"BI", true}, {"uni", false}, {"UNI", false}, {"x", true}, {"UNI,BI", false}};
    for (const Case& c : cases) {
        QString parameter = QString::fromLatin1(c.parameter);
        bool checked = false;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            QCheckBox* box = Control<QCheckBox>(dialog, QStringLiteral("chkBidirektional"));
            checked = box->isChecked();
            // OK writes the opposite of what was shown.
            box->setChecked(!checked);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        });
        EXPECT_EQ(ShowParSchnittstelleDialog(QStringLiteral("Dock"), parameter), 1);
        EXPECT_EQ(checked, c.checked) << c.parameter;
        // The box was flipped before OK, so the expectation is the reverse of what was shown: "x"
        // opens checked, is cleared and writes UNI, while "uni" opens unchecked, is checked and
        // writes BI.
        EXPECT_EQ(parameter, c.checked ? QStringLiteral("UNI") : QStringLiteral("BI")) << c.parameter;
        EXPECT_EQ(runner.Titles(), QStringList{QStringLiteral("LPT port Dock")});
    }

    // The lower-case spelling matters: OK writes upper case, so finding "uni" afterwards proves
    // that Escape wrote nothing at all.
    QString parameter = QStringLiteral("uni");
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        Control<QCheckBox>(dialog, QStringLiteral("chkBidirektional"))->setChecked(true);
        tvtest::PressEscape(dialog);
    });
    EXPECT_EQ(ShowParSchnittstelleDialog(QStringLiteral("Dock"), parameter), 2);
    EXPECT_EQ(parameter, QStringLiteral("uni"));
}

// The fields are the IP address, the DNS name, the print server in quotes, and a flag that is TRUE
// when the IP address is the one in use. FALSE here makes the dialogs open on the DNS name.
const QString kOfficePort = QStringLiteral("10.0.0.5,ps1,\"Office Floor 2\",FALSE");

TEST_F(NetworkPortDialog, OpensFromTheParameterAndOkWritesParameterAndDescription)
{
    TNetPort port(QStringLiteral("NET001"), QStringLiteral("Office"), kOfficePort);
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, QStringLiteral("edtBeschreibung"))->text(), QStringLiteral("Office"));
        EXPECT_EQ(Control<QLineEdit>(dialog, QStringLiteral("edtDruckerserver"))->text(),
                  QStringLiteral("Office Floor 2"));
        // Both edits are filled whichever one is in use; the flag only decides which of them is
        // enabled.
        QLineEdit* ip = Control<QLineEdit>(dialog, QStringLiteral("edtIPAdresse"));
        QLineEdit* dns = Control<QLineEdit>(dialog, QStringLiteral("edtDnsName"));
        EXPECT_EQ(ip->text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(dns->text(), QStringLiteral("ps1"));
        EXPECT_TRUE(Control<QRadioButton>(dialog, QStringLiteral("rbDNS"))->isChecked());
        EXPECT_FALSE(ip->isEnabled());
        EXPECT_TRUE(dns->isEnabled());

        // Either button's check runs the enabling rule.
        Control<QRadioButton>(dialog, QStringLiteral("rbIP"))->setChecked(true);
        EXPECT_TRUE(ip->isEnabled());
        EXPECT_FALSE(dns->isEnabled());
        // The written address is the normalized one: the leading zero goes and the two missing
        // octets become 0, so 010.1 is stored as 10.1.0.0.
        ip->setText(QStringLiteral("010.1"));
        // A comma and quotes have a meaning inside the parameter text, so this description also
        // checks that it is stored apart from it and comes back character for character.
        Control<QLineEdit>(dialog, QStringLiteral("edtBeschreibung"))->setText(QStringLiteral("Office, \"North\""));
        ClickButton(dialog, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(ShowNetSchnittstelleDialog(&port), 1);
    EXPECT_EQ(runner.Titles(), QStringList{QStringLiteral("TCP/IP Port NET001")});
    // Switching to the IP address changes the flag to TRUE but keeps ps1, so the DNS name is still
    // there when the user switches back.
    EXPECT_EQ(port.GetParameter(), QStringLiteral("10.1.0.0,ps1,\"Office Floor 2\",TRUE"));
    EXPECT_EQ(port.GetDescription(), QStringLiteral("Office, \"North\""));
}

TEST_F(NetworkPortDialog, CancelLeavesThePort)
{
    TNetPort port(QStringLiteral("NET002"), QStringLiteral("Office"), kOfficePort);
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        // OK would write the description and the parameter, so both are edited here to check that
        // Cancel holds both back.
        Control<QLineEdit>(dialog, QStringLiteral("edtBeschreibung"))->setText(QStringLiteral("x"));
        Control<QRadioButton>(dialog, QStringLiteral("rbIP"))->setChecked(true);
        ClickButton(dialog, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(ShowNetSchnittstelleDialog(&port), 2);
    EXPECT_EQ(port.GetParameter(), kOfficePort);
    EXPECT_EQ(port.GetDescription(), QStringLiteral("Office"));
}

TEST_F(IpAddressDialog, OkEmptiesThePrintServer)
{
    TNetPort port(QStringLiteral("NET003"), QStringLiteral("Office"), kOfficePort);
    // Starts as true so that the false expected below can only come from the dialog's edit.
    bool ipEnabled = true;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        ipEnabled = Control<QLineEdit>(dialog, QStringLiteral("edtIPAdresse"))->isEnabled();
        // The IP dialog has no description and no print server.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtDruckerserver")), nullptr);
        ClickButton(dialog, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(ShowNetSchnittstelleIpDialog(&port), 1);
    EXPECT_FALSE(ipEnabled);
    EXPECT_EQ(runner.Titles(), QStringList{QStringLiteral("TCP/IP Port NET003")});
    // Without a print server edit the third field is written empty and without quotes; the
    // address, the name, the flag and the description stay as they were.
    EXPECT_EQ(port.GetParameter(), QStringLiteral("10.0.0.5,ps1,,FALSE"));
    EXPECT_EQ(port.GetDescription(), QStringLiteral("Office"));

    // Made while the first runner is still alive. The result 2 below requires that this newer one
    // answers the second dialog, as the first would click OK.
    tvtest::TScopedModalRunner cancel([](QDialog& dialog) {
        Control<QRadioButton>(dialog, QStringLiteral("rbIP"))->setChecked(true);
        ClickButton(dialog, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(ShowNetSchnittstelleIpDialog(&port), 2);
    EXPECT_EQ(port.GetParameter(), QStringLiteral("10.0.0.5,ps1,,FALSE"));
}

TEST(IpAddressEdit, AcceptsFourOctetsAndAlwaysYieldsADottedAddress)
{
    struct Case {
        const char* text;
        bool acceptable;
        const char* address;
    };
    const Case cases[] = {
        {"010.0.0.5", true, "10.0.0.5"},
        {"10.1", true, "10.1.0.0"},
        {"", true, "0.0.0.0"},
        {"255.255.255.255", true, "255.255.255.255"},
        {"1..3", true, "1.0.3.0"},
        {"192.168.1.", true, "192.168.1.0"},
        {"256.0.0.1", false, "0.0.0.1"},
        {"1.2.3.4.5", false, "1.2.3.4"},
        {"1.2.3.0004", false, "1.2.3.0"},
        {"a.b.c.d", false, "0.0.0.0"},
        {"-1.2.3.4", false, "0.2.3.4"},
    };
    TIpAddressValidator validator;
    for (const Case& c : cases) {
        // A copy that can be changed, because QValidator::validate takes its text by non-const
        // reference.
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        // Only Acceptable counts as accepted; Intermediate and Invalid are both treated as
        // rejected here.
        EXPECT_EQ(validator.validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
        EXPECT_EQ(NormalizeIpAddress(text), QString::fromLatin1(c.address)) << c.text;
    }

    // Typed keys beyond the rule are refused as they are typed (a 256, a letter, a
    // fifth part).
    TIpAddressEdit edit;
    edit.setText(QString());
    // The 6 would make 256 and is refused, as are the x and the dot after 3 that would open a
    // fifth part. The final 4 therefore joins the 3 to make 34. QLineEdit::insert applies the
    // validator to each key, which setText does not.
    for (const char* key : {"2", "5", "6", ".", "1", "x", ".", "2", ".", "3", ".", "4"})
        edit.insert(QString::fromLatin1(key));
    EXPECT_EQ(edit.text(), QStringLiteral("25.1.2.34"));
    EXPECT_EQ(edit.Address(), QStringLiteral("25.1.2.34"));
}

TEST_F(PortDialogs, HelpOpensTheConnectionsContext)
{
    // Has to be there before the dialogs open, since it records the help contexts they ask for.
    tvtest::TTestServices services;
    QString parameter;
    TNetPort port(QStringLiteral("NET004"), QString(), QString());
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        // Help leaves the dialog open, so Cancel is still needed to let the show call return.
        ClickButton(dialog, QStringLiteral("cmdHelp"));
        ClickButton(dialog, QStringLiteral("cmdAbbrechen"));
    });
    // One runner serves all four dialogs in turn; the order of these calls is the order of the
    // class names expected below.
    ShowSerSchnittstelleDialog(QStringLiteral("P"), parameter);
    ShowParSchnittstelleDialog(QStringLiteral("P"), parameter);
    ShowNetSchnittstelleDialog(&port);
    ShowNetSchnittstelleIpDialog(&port);
    EXPECT_EQ(services.GetHelpContexts(), (std::vector<int>{131223, 131223, 131223, 131223}));
    EXPECT_EQ(runner.Dialogs(), (QStringList{QStringLiteral("TfrmSerSchnittstelle"),
                                             QStringLiteral("TfrmParSchnittstelle"),
                                             QStringLiteral("TfrmNetSchnittstelle"),
                                             QStringLiteral("TfrmNetSchnittstelleIp")}));
}

}  // namespace
