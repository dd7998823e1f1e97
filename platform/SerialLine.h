#pragma once
// Serial line settings with any baud rate: the kernel's termios2 interface, which the C
// library's termios cannot express (rates outside the B-constants go through BOTHER).
// The flag words have the values of <termios.h>.

struct TSerialLine {
    unsigned iflag = 0;
    unsigned oflag = 0;
    unsigned cflag = 0;  // the speed bits are set by ApplySerialLine
    unsigned lflag = 0;
    unsigned speed = 0;  // bits per second
    // Read back: the speed is set as a free rate (BOTHER), not as one of the B-constants.
    bool otherRate = false;
};

// Sets flags and speed on a terminal (standard rates as their B-constant, any other
// through BOTHER); reads complete at once (VMIN 1, VTIME 0). False with errno in error.
bool ApplySerialLine(int fd, const TSerialLine& line, int& error);
// Reads the settings of a terminal; a pseudo-terminal's master reads its slave's.
bool ReadSerialLine(int fd, TSerialLine& line, int& error);
