// The serial set-up from the port parameter text: checked items, the settings text,
// the write time-out and the line flags built from the settings text. (The flags a
// pseudo-terminal cannot keep, character size and parity enable, are checked here; the
// rest also on a real line in the device port tests.)

#include "PortTestUtil.h"

#include "common/TestServices.h"
#include "core/TraceThread.h"
#include "printing/ports/SerialSettings.h"

#include <gtest/gtest.h>

#include <QFile>

#include <termios.h>

TEST(SerialSettings, ParameterTextToSettingsTextAndTimeouts)
{
    struct Case {
        const char* parameter;
        const char* settings;
        int msPerByte;
        int constant;
        bool warned;  // an item was out of range and took its default
    };
    const Case cases[] = {
        {"9600,E,7,2,X", "9600,E,7,2,x", 1, 240, false},
        {"19200,N,8,1,N", "19200,N,8,1", 1, 480, false},
        {"600,O,8,1,H", "600,O,8,1,p", 14, 196, false},
        {"2400,M,8,1,H", "2400,M,8,1,p", 4, 240, false},
        {"115200,S,8,1,X", "115200,S,8,1,x", 1, 2880, false},
        {"", "38400,N,8,1,p", 1, 960, false},
        {"0,N,8,1,H", "38400,N,8,1,p", 1, 960, true},
        {"5", "38400,N,8,1,p", 1, 960, true},
        {"8,N,8,1,N", "8,N,8,1", 1001, 0, false},
        {"4000001,N,8,1,N", "38400,N,8,1", 1, 960, true},
        {"9600,Q,9,3,Z", "9600,N,8,1,p", 1, 240, true},
        {"9600,N,4,0,N", "9600,N,8,1", 1, 240, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        QFile::remove(TTraceThread::LogFilePath());
        {
            tvtest::TTestServices services;
            services.FormCreate();
            services.GetTraceThread()->SetLevel(2);
            const TSerialSettings s = SerialSettingsFromParameter(QString::fromLatin1(c.parameter));
            EXPECT_EQ(SerialSettingsText(s), QString::fromLatin1(c.settings));
            const TSerialTimeouts t = SerialWriteTimeouts(s.baud);
            EXPECT_EQ(t.msPerByte, c.msPerByte);
            EXPECT_EQ(t.constant, c.constant);
        }
        EXPECT_EQ(porttest::TraceLog().contains(QStringLiteral("Ungültiger Wert")), c.warned);
    }
}

TEST(SerialSettings, LineFlagsFromTheSettingsText)
{
    const tcflag_t parityBits = PARENB | PARODD | CMSPAR;
    struct Case {
        const char* settings;
        tcflag_t size;
        tcflag_t parity;  // of PARENB, PARODD, CMSPAR
        bool twoStops;
        bool rtsCts;
        bool xonXoff;
    };
    const Case cases[] = {
        {"9600,E,7,2,x", CS7, PARENB, true, false, true},
        {"19200,N,8,1", CS8, 0, false, false, false},
        {"4800,O,5,1,p", CS5, PARENB | PARODD, false, true, false},
        {"4800,M,6,1", CS6, PARENB | PARODD | CMSPAR, false, false, false},
        {"4800,S,8,2,p", CS8, PARENB | CMSPAR, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TSerialLine line;
        ASSERT_TRUE(BuildSerialLine(QString::fromLatin1(c.settings), line));
        EXPECT_EQ(line.cflag & CSIZE, c.size);
        EXPECT_EQ(line.cflag & parityBits, c.parity);
        EXPECT_EQ(bool(line.cflag & CSTOPB), c.twoStops);
        EXPECT_EQ(bool(line.cflag & CRTSCTS), c.rtsCts);
        EXPECT_EQ(bool(line.iflag & IXON) && bool(line.iflag & IXOFF), c.xonXoff);
        EXPECT_TRUE(line.cflag & CLOCAL);
        EXPECT_TRUE(line.cflag & CREAD);
        // Raw: no echo, no line editing, no signals, no output processing.
        EXPECT_EQ(line.lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(line.oflag & OPOST, 0u);
    }
    TSerialLine line;
    for (const char* bad : {"", "9600,E,7", "9600,E,7,2,q", "x,N,8,1", "9600,NN,8,1", "9600,N,9,1", "9600,N,8,1,p,x"})
        EXPECT_FALSE(BuildSerialLine(QString::fromLatin1(bad), line)) << bad;
}
