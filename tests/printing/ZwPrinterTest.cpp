/*
 * Drives TZwPrinter without any printer attached: its defaults, its port settings, its output to a
 * file and its status getters. A printer is set up first with SetPort and SetPortParameter, then
 * opened with OpenPort, fed through Send and ended with ClosePort, which also reports writes that
 * failed. The status tests open nothing; they set fields directly and check which source answers,
 * the configured values, the current status or the saved one. The free functions that parse and
 * build port parameters must agree with what the printer itself concludes.
 */
#include "printing/ZwPrinter.h"

#include "common/TestUtil.h"
#include "printing/PortNames.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

TEST(ZwPrinter, DefaultsAndResolution)
{
    TZwPrinter p;
    EXPECT_EQ(p.GetDpiCode(), 2);
    EXPECT_EQ(p.GetDpi(), 300);
    EXPECT_EQ(p.GetLabelMaterial(), 1);
    EXPECT_EQ(p.GetDarkness(), 20);
    EXPECT_EQ(p.GetSlewSpeed(), 4);
    EXPECT_EQ(p.GetCutterCount(), 1);
    EXPECT_FALSE(p.IsDefault());
    // Each pair is the resolution set and the one read back: 200 is taken as 203, and a value the
    // printers do not have, such as 1000, ends at 300.
    const int dpis[][2] = {{150, 150}, {203, 203}, {200, 203}, {300, 300}, {600, 600}, {1000, 300}};
    for (const auto& d : dpis) {
        p.SetDpi(d[0]);
        EXPECT_EQ(p.GetDpi(), d[1]) << d[0];
    }
    // A code outside the known ones must not break GetDpi; it reads as 300, the same as the
    // default code 2.
    p.SetDpiCode(7);
    EXPECT_EQ(p.GetDpi(), 300);
    QChar id;
    EXPECT_TRUE(p.GetFontIdTRIN(id));
    EXPECT_EQ(id, QLatin1Char('1'));
    p.GetFontIdCYRI_CGT(id);
    EXPECT_EQ(id, QLatin1Char('9'));
    p.GetFontIdCYRI_UN(id);
    EXPECT_EQ(id, QLatin1Char('0'));
}

TEST(ZwPrinter, BidirectionalAndPortParameters)
{
    struct Case {
        const char* port;
        const char* parameter;
        bool bidirectional;
    };
    // One rule for the printer and the parameter text: field 1 "UNI" in any case is
    // unidirectional, anything else bidirectional.
    const Case cases[] = {{"LPT1", "UNI", false},     {"LPT1", "uni", false},  {"LPT1", " Uni ,x", false},
                          {"LPT1", "BI", true},       {"LPT1", "", true},      {"LPT1", "UNIX", true},
                          {"LPT1", "\"UNI\"", false}, {"COM1", "UNI", true},  {"USB001", "", true},
                          {"NET001", "UNI", true}};
    // Only the first comma field counts, trimmed and without quotes, so " Uni ,x" is
    // unidirectional while "UNIX" is not. COM1 and NET001 stay bidirectional even with "UNI",
    // because the rule applies to LPT ports alone; hence the parser is compared only for those.
    for (const Case& c : cases) {
        TZwPrinter p;
        p.SetPort(QString::fromLatin1(c.port));
        p.SetPortParameter(QString::fromLatin1(c.parameter));
        EXPECT_EQ(p.IsBidirectional(), c.bidirectional) << c.port << " " << c.parameter;
        if (IsLptPortName(p.GetPort())) {
            EXPECT_EQ(ParseParallelPortParameter(p.GetPortParameter()), c.bidirectional) << c.parameter;
        }
    }
    EXPECT_EQ(DefaultParallelPortParameter(), QStringLiteral("BI"));
    EXPECT_EQ(BuildParallelPortParameter(false), QStringLiteral("UNI"));

    struct Serial {
        const char* text;
        int baud;
        char parity;
        int dataBits;
        int stopBits;
        char handshake;
    };
    // A field that is empty or absent takes its default on its own: ",,7" changes the data bits to
    // 7 and leaves 38400, N, 1 and H in place.
    const Serial serial[] = {{"9600", 9600, 'N', 8, 1, 'H'},
                             {",,7", 38400, 'N', 7, 1, 'H'},
                             {"19200,E,7,2,X", 19200, 'E', 7, 2, 'X'},
                             {"", 38400, 'N', 8, 1, 'H'}};
    for (const Serial& s : serial) {
        // These start without values, so the parser has to fill each of them even for an empty
        // text.
        int baud, dataBits, stopBits;
        QChar parity, handshake;
        ParseSerialPortParameter(QString::fromLatin1(s.text), baud, parity, dataBits, stopBits, handshake);
        EXPECT_EQ(baud, s.baud) << s.text;
        EXPECT_EQ(parity, QLatin1Char(s.parity)) << s.text;
        EXPECT_EQ(dataBits, s.dataBits) << s.text;
        EXPECT_EQ(stopBits, s.stopBits) << s.text;
        EXPECT_EQ(handshake, QLatin1Char(s.handshake)) << s.text;
    }
    EXPECT_EQ(BuildSerialPortParameter(9600, QLatin1Char('E'), 7, 2, QLatin1Char('X')), QStringLiteral("9600,E,7,2,X"));
    EXPECT_EQ(DefaultSerialPortParameter(), QStringLiteral("38400,N,8,1,H"));
}

TEST(ZwPrinter, OutputToAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.zpl"));
    // The file has content beforehand so that the comparison after closing also proves that the
    // first Send replaced it instead of appending.
    ASSERT_TRUE(tvtest::WriteFileBytes(path, "old content that must go"));
    TZwPrinter p;
    p.SetPort(QStringLiteral("COM1"));
    EXPECT_FALSE(p.Send("^XA"));  // nothing open
    EXPECT_FALSE(p.ClosePort());
    // A file name given to OpenPort takes the place of the configured port, so COM1 is not touched
    // here.
    ASSERT_TRUE(p.OpenPort(path, true));
    EXPECT_TRUE(p.IsFileOpen());
    EXPECT_FALSE(p.OpenPort(path, true));  // already open
    EXPECT_TRUE(p.Send("^XA"));
    // Send puts a line feed after each text even if it already ends in one, which is why the file
    // later holds "row\r\n\n". Bytes above 0x7F pass through unconverted.
    EXPECT_TRUE(p.Send(QByteArray("row\r\n", 5)));
    EXPECT_TRUE(p.Send(QByteArray("\x84\xE1", 2)));
    // A priority text is accepted but not written: "~HS" is absent from the file contents checked
    // below.
    EXPECT_TRUE(p.SendPriority("~HS"));
    QByteArray reply = "unchanged";
    EXPECT_TRUE(p.Receive(reply, 10));
    EXPECT_EQ(reply, QByteArray("unchanged"));
    bool open = true;
    // All outputs start as true or 1, so the zeros afterwards show that GetCounters really set
    // them.
    int a = 1, b = 1, c = 1, d = 1, e = 1;
    p.GetCounters(open, a, b, c, d, e);
    EXPECT_FALSE(open);
    EXPECT_EQ(a + b + c + d + e, 0);
    ASSERT_TRUE(p.ClosePort());
    EXPECT_FALSE(p.IsFileOpen());
    EXPECT_EQ(tvtest::ReadFileBytes(path), QByteArray("^XA\nrow\r\n\n\x84\xE1\n"));

    // Opened and closed without a text, the file keeps what it holds; a missing one is
    // not created.
    ASSERT_TRUE(p.OpenPort(path, true));
    // A priority text does not count as output, so even this accepted call must not empty the
    // file; only Send does that.
    EXPECT_TRUE(p.SendPriority("~HS"));
    ASSERT_TRUE(p.ClosePort());
    EXPECT_EQ(tvtest::ReadFileBytes(path), QByteArray("^XA\nrow\r\n\n\x84\xE1\n"));
    const QString missing = dir.filePath(QStringLiteral("new.zpl"));
    ASSERT_TRUE(p.OpenPort(missing, true));
    ASSERT_TRUE(p.ClosePort());
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file that cannot be created, and a write that fails, are reported.
    EXPECT_FALSE(p.OpenPort(dir.filePath(QStringLiteral("missing/folder/job.zpl")), false));
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        ASSERT_TRUE(p.OpenPort(QStringLiteral("/dev/full"), false));
        // The result is not checked here because buffered data may fail only when flushed;
        // ClosePort is the call that has to report the full device.
        p.Send(QByteArray(100000, 'x'));
        EXPECT_FALSE(p.ClosePort());
    }
}

TEST(ZwPrinter, NoPortObjectForAPortNameOfNoKnownKind)
{
    TZwPrinter p;
    // The kind of port needs upper case and a number: "com1" fails for its case, "COM" and "LPT"
    // for the missing number.
    for (const char* name : {"XYZ1", "COM", "com1", "LPT", ""}) {
        p.SetPort(QString::fromLatin1(name));
        EXPECT_FALSE(p.OpenPort(QString(), true)) << name;
        EXPECT_FALSE(p.IsPortOpen()) << name;
    }
    EXPECT_FALSE(p.ClosePort());
    EXPECT_FALSE(p.SendPriority("~HS"));
    QByteArray reply = "x";
    // With no port open the reply is emptied and the call fails, unlike output to a file, where
    // Receive succeeds and leaves the reply alone.
    EXPECT_FALSE(p.Receive(reply, 0));
    EXPECT_TRUE(reply.isEmpty());
}

TEST(ZwPrinter, StatusGetters)
{
    // A printer that cannot answer: the configuration speaks.
    TZwPrinter uni;
    uni.SetPort(QStringLiteral("LPT1"));
    uni.SetPortParameter(QStringLiteral("UNI"));
    uni.SetTriumvirateKit(2);
    uni.SetFirmware(QStringLiteral("V60.13.0"));
    bool installed = false;
    // The return value says whether an answer is known, the argument holds the answer. Univers
    // therefore returns true with "not installed", since its kit was left at 0.
    EXPECT_TRUE(uni.GetTriumvirateInstalled(installed));
    EXPECT_TRUE(installed);
    EXPECT_TRUE(uni.GetUniversInstalled(installed));
    EXPECT_FALSE(installed);
    QString firmware;
    // False does not mean an empty text here: the configured version is filled in although the
    // printer never confirmed it.
    EXPECT_FALSE(uni.GetFirmware(firmware));
    EXPECT_EQ(firmware, QStringLiteral("V60.13.0"));
    QString file;
    EXPECT_FALSE(uni.GetFontFileTRIN(file));

    // SynthesizeStatus writes the configuration into the status and makes it valid.
    uni.SetModel(QStringLiteral("LM-204"));
    uni.SetDpi(203);
    uni.SetLabelMaterial(0);
    uni.SetPrintType(1);
    // The configuration has no value for this, so SynthesizeStatus must leave it as it is.
    uni.m_status.SetRamTotal(1234);
    uni.SynthesizeStatus();
    EXPECT_TRUE(uni.m_status.IsValid());
    EXPECT_EQ(uni.m_status.GetModel(), QStringLiteral("LM-204"));
    EXPECT_EQ(uni.m_status.GetFirmware(), QStringLiteral("V60.13.0"));
    EXPECT_EQ(uni.m_status.GetDpiCode(), 1);
    EXPECT_FALSE(uni.m_status.GetDieCutMedia());
    EXPECT_FALSE(uni.m_status.GetThermalTransferMode());
    EXPECT_TRUE(uni.m_status.GetTriumvirateInstalled());
    EXPECT_FALSE(uni.m_status.GetCyrillicInstalled());
    EXPECT_EQ(uni.m_status.GetRamTotal(), 1234);

    // A printer that answers: its valid status, else its usable saved status, else none.
    TZwPrinter bi;
    bi.SetPort(QStringLiteral("USB001"));
    bi.SetTriumvirateKit(1);
    installed = true;
    // The configured kit 1 is ignored for a printer that could answer but has no status yet, and
    // the output is reset to false.
    EXPECT_FALSE(bi.GetTriumvirateInstalled(installed));
    EXPECT_FALSE(installed);
    EXPECT_FALSE(bi.GetFirmware(firmware));
    EXPECT_TRUE(firmware.isEmpty());

    bi.m_status.SetFirmware(QStringLiteral("V16.5.3"));
    bi.m_status.SetUniversInstalled(true);
    bi.m_status.SetFontFileName(fpUNIN, QStringLiteral("UNIN.FNT"));
    bi.m_status.SetValid(true);
    EXPECT_TRUE(bi.GetFirmware(firmware));
    EXPECT_EQ(firmware, QStringLiteral("V16.5.3"));
    EXPECT_TRUE(bi.GetUniversInstalled(installed));
    EXPECT_TRUE(installed);
    // The valid status outranks the configuration: the call succeeds and says "not installed"
    // despite kit 1.
    EXPECT_TRUE(bi.GetTriumvirateInstalled(installed));
    EXPECT_FALSE(installed);
    EXPECT_TRUE(bi.GetFontFileUNIN(file));
    EXPECT_EQ(file, QStringLiteral("UNIN.FNT"));
    EXPECT_FALSE(bi.GetFontFileUNII(file));

    // The status has to be saved while it is still valid; the next line then leaves the saved copy
    // as the only source.
    bi.SaveStatus();
    bi.m_status.SetValid(false);
    EXPECT_TRUE(bi.GetFirmware(firmware));  // from the saved status
    EXPECT_EQ(firmware, QStringLiteral("V16.5.3"));
    bi.ClearSavedStatus();
    EXPECT_FALSE(bi.GetFirmware(firmware));
}
