#pragma once
// The serial port's set-up: the port parameter text checked item by item, the settings
// text that drives the line set-up ("%d,%c,%d,%d" and ",p" for hardware or ",x" for
// XON/XOFF handshake), the line flags built from that text, and the write time-out.

#include "platform/SerialLine.h"

#include <QString>

struct TSerialSettings {
    int baud = 38400;
    char parity = 'N';     // E, O, N, M (mark), S (space)
    int dataBits = 8;      // 5..8
    int stopBits = 1;      // 1 or 2
    char handshake = 'H';  // H hardware, X XON/XOFF, N none
};

// The port parameter text (missing items default as ParseSerialPortParameter does);
// an item outside its range (baud 8..4,000,000, data bits 5..8, stop bits 1..2, parity
// E O N M S, handshake X H N) takes its default, with a warning in the trace.
TSerialSettings SerialSettingsFromParameter(const QString& parameter);

// "9600,E,7,2,x": baud, parity, data bits, stop bits, then ",p" or ",x" by handshake.
QString SerialSettingsText(const TSerialSettings& settings);

// Builds raw line flags and the speed from a settings text: receiver on, modem lines
// ignored, character size, stop bits, parity (mark and space through CMSPAR),
// handshake. False for a text that is not of that form.
bool BuildSerialLine(const QString& settingsText, TSerialLine& line);

// Write time-out in integer arithmetic: bytes per second = baud / 8, ms per byte =
// 1000 / bytes per second + 1, constant = (bytes per second / 10) x 2 x ms per byte; a
// write of n bytes may take ms per byte x n + constant.
struct TSerialTimeouts {
    int msPerByte = 0;
    int constant = 0;
};
TSerialTimeouts SerialWriteTimeouts(int baud);
