// The printer simulator itself: it decodes what the graphic encoder sends, its status
// lines say what it was set to say (read by the program's own status parser), it keeps
// the receive buffer and the engine as a printer does, and it runs as a program.

#include "PortTestUtil.h"
#include "SimParser.h"
#include "SimPrinter.h"
#include "SimReplies.h"

#include "common/TestUtil.h"
#include "printing/ZebraGraphic.h"
#include "printing/ZwPrinterStatus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace printersim;

namespace {

// Feeds a whole download through the simulator's parser and returns what it stored.
QList<TGraphic> Parse(const QByteArray& bytes)
{
    QList<TGraphic> graphics;
    // The error callback marks the graphic stored last, so the parser has to report a graphic
    // before it reports an error in it; on an empty list last() would be invalid.
    TParser parser({{}, [&](const TGraphic& g) { graphics << g; }, [&](const QString&) { graphics.last().error = true; }});
    parser.Feed(bytes.constData(), bytes.size());
    return graphics;
}

QByteArray Download(const TZebraGraphic& g)
{
    // The header carries the name, the total bytes and the bytes per row; the parser needs the
    // last two to size the bitmap and to break it into rows.
    return "~DG" + g.GetName().toLatin1() + ',' + QByteArray::number(g.GetByteCount()) + ',' +
           QByteArray::number(g.GetBytesPerRow()) + ',' + g.GetEncodedText(true);
}

QImage MonoImage(int width, int height, const std::function<bool(int, int)>& black)
{
    // In a mono image setPixel() takes a colour index, not a colour: here 0 is black and 1 is
    // white.
    QImage image(width, height, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, black(x, y) ? 0 : 1);
    return image;
}

}  // namespace

TEST(PrinterSim, DecodesTheGraphicEncoderBackToItsBitmap)
{
    struct Case {
        const char* why;
        int width;
        int height;
        std::function<bool(int, int)> black;
    };
    // One hex digit covers four pixels, so the widths set the run lengths: 76 pixels give 19
    // digits, 80 give 20, 1600 give 400 and 1604 give 401. Widths such as 13 and 997 are no
    // multiple of 8 and leave padding bits in the last byte of a row. The period of 39 is no
    // multiple of 4, so its edges also fall inside digits.
    const Case cases[] = {
        {"all white", 64, 10, [](int, int) { return false; }},
        {"all black", 64, 10, [](int, int) { return true; }},
        {"odd width", 13, 7, [](int x, int y) { return (x + y) % 3 == 0; }},
        {"a run of 19 digits (Y)", 76, 2, [](int, int) { return true; }},
        {"a run of 20 (g)", 80, 2, [](int, int) { return true; }},
        {"a run of 400 (z)", 1600, 2, [](int, int) { return true; }},
        {"a run of 401 (z then G)", 1604, 2, [](int, int) { return true; }},
        {"runs broken every 39 pixels", 997, 3, [](int x, int) { return x % 39 < 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QImage image = MonoImage(c.width, c.height, c.black);
        const TZebraGraphic encoded(QStringLiteral("R:TEST.GRF"), &image);
        // The commands after the data give the parser something that ends the download, as in a
        // real stream.
        const QList<TGraphic> stored = Parse(Download(encoded) + "^XA^XZ");
        ASSERT_EQ(stored.size(), 1);
        const TGraphic& g = stored[0];
        EXPECT_FALSE(g.error);
        EXPECT_EQ(g.name, QStringLiteral("R:TEST.GRF"));
        EXPECT_EQ(g.totalBytes, encoded.GetByteCount());
        const QImage back = g.ToImage();
        // Only the height is compared, as rows travel in whole bytes: 13 pixels take 2 bytes, so
        // the decoded row may be wider than the source.
        ASSERT_EQ(back.height(), c.height);
        // The decoded image uses the opposite index to MonoImage(): here 1 is black, as a set bit
        // is in the download.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(back.pixelIndex(x, y) == 1, c.black(x, y)) << x << "," << y;
    }
}

TEST(PrinterSim, DamagedDownloadsAreMarked)
{
    struct Case {
        const char* why;
        QByteArray bytes;
        bool error;
    };
    // The first number is the total in bytes, at two digits each. In the second case J repeats the
    // next digit four times, so JF and J0 make FFFF and 0000, the 4 bytes announced, and the line
    // breaks do not count as data. KF makes five digits where one byte has room for two.
    const Case cases[] = {
        {"complete", "~DGR:A.GRF,2,1,FF00^XA", false},
        {"run-length letters", "~DGR:A.GRF,4,2,\r\nJF\r\nJ0\r\n^XA", false},
        {"ends early", "~DGR:A.GRF,4,2,FF^XA", true},
        {"runs past its size", "~DGR:A.GRF,1,1,FFFF^XA", true},
        {"a run past its size", "~DGR:A.GRF,1,1,KF^XA", true},
        {"a stray character", "~DGR:A.GRF,2,1,F#F00^XA", true},
        {"a header without numbers", "~DGR:A.GRF,x,1,00^XA", true},
    };
    // value(0) returns a default graphic if nothing was stored, so a missing graphic does not stop
    // the remaining cases.
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes).value(0).error, c.error) << c.why;
}

TEST(PrinterSim, StatusLinesParseIntoTheValuesSet)
{
    // Fields not set here keep their defaults; the model, firmware and memory sizes expected below
    // come from those.
    TStatus s;
    s.dotsPerMm = 12;
    s.paperOut = true;
    s.labelLengthDots = 1200;
    s.diagnostic = true;
    s.overTemperature = true;
    s.functionSettings = 1;
    s.headUp = true;
    s.thermalTransfer = true;
    s.printMode = 3;
    TModes modes;
    const QByteArray hi = HostIdentification(s, modes);
    // The arguments 7, 1234 and 5 come back below as formats in the receive buffer, remaining
    // labels and stored graphics. They differ so that a mix-up of fields shows.
    const QList<QByteArray> hs = HostStatus(s, 7, 1234, false, 5);
    auto framed = [](const QByteArray& body) { return QString::fromLatin1("\x02" + body + "\x03"); };

    // All replies go into one status object, which gathers the identification, the memory and the
    // host status lines.
    TZwPrinterStatus status;
    ASSERT_TRUE(status.SetFromReply(framed(hi)));
    ASSERT_TRUE(status.SetFromReply(framed(HostMemory(s))));
    for (const QByteArray& line : hs)
        ASSERT_TRUE(status.SetFromReply(framed(line))) << line.toStdString();
    EXPECT_EQ(status.GetModel(), QStringLiteral("SIM-203"));
    EXPECT_EQ(status.GetFirmware(), QStringLiteral("V60.13.0"));
    EXPECT_EQ(status.GetDpiCode(), 2);
    EXPECT_EQ(status.GetRamTotal(), 8192);
    EXPECT_EQ(status.GetRamAvailable(), 7936);
    EXPECT_TRUE(status.GetPaperOut());
    // Flags left unset are checked beside the set ones, so that a parser reading a neighbouring
    // field is noticed.
    EXPECT_FALSE(status.GetPause());
    // 1200 dots at 12 dots per millimetre make 100 mm.
    EXPECT_DOUBLE_EQ(status.GetLabelLength(), 100.0);
    EXPECT_EQ(status.GetFormatsInReceiveBuffer(), 7);
    EXPECT_TRUE(status.GetDiagnosticMode());
    EXPECT_TRUE(status.GetOverTemperature());
    EXPECT_FALSE(status.GetUnderTemperature());
    EXPECT_TRUE(status.GetDieCutMedia());
    EXPECT_TRUE(status.GetHeadUp());
    EXPECT_FALSE(status.GetRibbonOut());
    EXPECT_TRUE(status.GetThermalTransferMode());
    EXPECT_EQ(status.GetPrintMode(), 3);
    EXPECT_EQ(status.GetRemainingLabels(), 1234);
    EXPECT_EQ(status.GetGraphicsStored(), 5);
    EXPECT_TRUE(status.GetHsReceived());

    // The variants of "~HI" still identify the printer; a wrong field count does not.
    for (int fields : {5, 6}) {
        modes.hiFields = fields;
        EXPECT_EQ(TZwPrinterStatus::GetZebStaT(framed(HostIdentification(s, modes))), TZwPrinterStatus::zsHostIdent);
    }
    // The second status line, short of one field, must not be taken for another kind of reply.
    EXPECT_EQ(TZwPrinterStatus::GetZebStaT(framed(WithoutLastField(hs[1]))), TZwPrinterStatus::zsUnknown);

    s.fonts = {TFont{QLatin1Char('E'), QStringLiteral("TRIN.FNT"), 53456}, TFont{QLatin1Char('B'), QStringLiteral("UNIN.FNT"), 1}};
    const QByteArray listing = DirectoryListing(s, "E:*.FNT");
    // Only the font on drive E is listed, although B holds one too. A drive without fonts still
    // gets the header and the closing line, as the next check shows.
    EXPECT_EQ(listing, QByteArray("\r\n- DIR E:*.FNT\r\n* E:TRIN.FNT    53456\r\n- 1234567 bytes free\r\n"));
    EXPECT_EQ(DirectoryListing(s, "R:*.FNT"), QByteArray("\r\n- DIR R:*.FNT\r\n- 1234567 bytes free\r\n"));
}

TEST(PrinterSim, BufferEngineAndCancel)
{
    TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    sim.SetModes([](TModes& m) { m.msPerLabel = 20; });
    // Paused before anything is sent, so both printable formats are still in the buffer when the
    // snapshot is taken.
    sim.SetStatus([](TStatus& s) { s.pause = true; });
    QTcpSocket socket;
    socket.connectToHost(address, 9100);
    ASSERT_TRUE(socket.waitForConnected(3000));
    // The closing ~HS is a marker: once it is in the request list, the formats before it have been
    // parsed. The third format only sets the width.
    socket.write("^XA^FO0,0^FDa^FS^PQ3,1,2,Y^PH^XZ^XA^FDb^FS^XZ^XA^PW812^XZ~HS");
    ASSERT_TRUE(socket.waitForBytesWritten(3000));
    ASSERT_TRUE(sim.WaitFor([](const TState& s) { return s.requests.contains("~HS"); }, 3000));
    TState s = sim.Snapshot();
    EXPECT_EQ(s.formatsCompleted, 2) << "a format without field or graphic commands does not print";
    EXPECT_EQ(s.formatsInBuffer, 2);
    // ^PQ3,1,2,Y splits into quantity 3, pause count 1, replicates 2 and override Y; ^PH adds the
    // one blank feed.
    EXPECT_EQ(s.formats[0].quantity, 3);
    EXPECT_EQ(s.formats[0].pauseCount, 1);
    EXPECT_EQ(s.formats[0].replicates, 2);
    EXPECT_EQ(s.formats[0].override, QStringLiteral("Y"));
    EXPECT_EQ(s.formats[0].blankFeeds, 1);
    EXPECT_EQ(s.settings.value("^PW"), QStringLiteral("812"));
    EXPECT_EQ(s.requests, (QStringList{"FORMAT 0", "FORMAT 1", "~HS"}));

    sim.SetStatus([](TStatus& st) { st.pause = false; });
    // Three labels of the first format and one of the second make 4; the replicates add none.
    ASSERT_TRUE(sim.WaitFor([](const TState& st) { return st.labelsPrinted == 4; }, 5000));
    EXPECT_EQ(sim.Snapshot().formats[1].state, TFormat::Printed);
    // The peak stays at 2 although the buffer has been emptied since.
    EXPECT_EQ(sim.Snapshot().maxFormatsInBuffer, 2);

    // A cancel empties the buffer, drops a half format and ends the format printing.
    sim.SetModes([](TModes& m) { m.msPerLabel = 100000; });
    // At 100 seconds a label, the first of these formats is still printing when the cancel
    // arrives.
    socket.write("^XA^FDc^FS^PQ5^XZ^XA^FDd^FS^XZ^XA^FDhalf");
    ASSERT_TRUE(socket.waitForBytesWritten(3000));
    // Waits until all three states exist at once: c printing with its 5 labels left, d waiting
    // behind it and the last format still open. An earlier ~JA could miss one of them.
    ASSERT_TRUE(sim.WaitFor([](const TState& st) { return st.partialFormat && st.labelsRemaining == 5; }, 3000));
    socket.write("~JA");
    ASSERT_TRUE(socket.waitForBytesWritten(3000));
    ASSERT_TRUE(sim.WaitFor([](const TState& st) { return st.cancels == 1; }, 3000));
    s = sim.Snapshot();
    EXPECT_EQ(s.formatsInBuffer, 0);
    EXPECT_EQ(s.labelsRemaining, 0);
    EXPECT_FALSE(s.partialFormat);
    // The indices go on from the first part of the test: 0 and 1 were a and b, so 2 is c and 3 is
    // d.
    EXPECT_EQ(s.formats[2].state, TFormat::Cancelled);
    EXPECT_EQ(s.formats[3].state, TFormat::Cancelled);
    EXPECT_EQ(s.requests.last(), QStringLiteral("~JA"));
}

TEST(PrinterSim, RunsAsAProgramAndWritesItsLogs)
{
    QTemporaryDir dir;
    const QString events = dir.filePath(QStringLiteral("events.jsonl"));
    const QString raw = dir.filePath(QStringLiteral("raw.bin"));
    // Declared after the directory and so destroyed first: if an assertion leaves the test early,
    // QProcess kills the program before its log directory is removed.
    QProcess sim;
    sim.start(QStringLiteral(TV_PRINTERSIM_EXE),
              {"--tcp", "auto", "--pty", "--event-log", events, "--raw-log", raw, "--model", "TEST-300", "--dpmm",
               "12", "--font", "E:TRIN.FNT:53456", "--duration", "20"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QString address;
    QString pty;
    // The two lines may come in either order and in pieces. The inner loop takes complete lines
    // only; a partial one stays buffered until more output arrives.
    while (address.isEmpty() || pty.isEmpty()) {
        ASSERT_TRUE(sim.waitForReadyRead(5000));
        while (sim.canReadLine()) {
            const QString line = QString::fromLatin1(sim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("tcp ")))
                address = line.mid(4).section(QLatin1Char(':'), 0, 0);
            else if (line.startsWith(QLatin1String("pty ")))
                pty = line.mid(4);
        }
    }
    EXPECT_TRUE(pty.startsWith(QLatin1String("/dev/pts/")));
    QTcpSocket socket;
    socket.connectToHost(address, 9100);
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("~HI^XA^HWE:*.FNT^XZ");
    QByteArray answer;
    // TCP may split the answers anywhere, so reading goes on until the framed end of the listing,
    // or until 3 seconds bring nothing.
    while (!answer.contains("bytes free\r\n\x03\r\n") && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    // Two replies in request order, each framed by STX and ETX with a line break after the frame;
    // 12 is the value given as --dpmm.
    EXPECT_TRUE(answer.startsWith("\x02TEST-300,V60.13.0,12,8192KB\x03\r\n\x02\r\n- DIR E:*.FNT\r\n* E:TRIN.FNT    53456"))
        << answer.toStdString();
    socket.close();
    sim.terminate();
    // The logs are read only after the program has ended, when nothing more is written to them.
    ASSERT_TRUE(sim.waitForFinished(5000));

    EXPECT_EQ(tvtest::ReadFileBytes(raw), QByteArray("~HI^XA^HWE:*.FNT^XZ"));
    QStringList kinds;
    // One JSON object per line; the newline after the last one leaves an empty piece, which is
    // skipped.
    for (const QByteArray& line : tvtest::ReadFileBytes(events).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // A line that is no valid JSON yields an empty object and fails here.
        EXPECT_TRUE(o.contains(QStringLiteral("ms")));
        kinds << o.value(QStringLiteral("event")).toString() + QLatin1Char(' ') + o.value(QStringLiteral("detail")).toString();
    }
    EXPECT_TRUE(kinds.contains(QStringLiteral("request ~HI")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("request HW E:")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("reply HW")));
}
