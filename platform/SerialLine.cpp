// The kernel's termios2 and the C library's termios cannot share a translation unit;
// this file uses only the kernel's.
#include "platform/SerialLine.h"

#include <asm/termbits.h>

#include <cerrno>

#include <sys/ioctl.h>

namespace {

struct TRate {
    unsigned speed;
    unsigned code;
};

constexpr TRate kRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// A speed outside the table gives BOTHER, which tells the kernel to take the rate from c_ispeed
// and c_ospeed: 9600 gives B9600, 250000 gives BOTHER.
unsigned RateCode(unsigned speed)
{
    for (const TRate& r : kRates)
        if (r.speed == speed)
            return r.code;
    return BOTHER;
}

}  // namespace

bool ApplySerialLine(int fd, const TSerialLine& line, int& error)
{
    // The current settings are read first so that what is not assigned below, such as the line
    // discipline and the other control characters, goes back unchanged. A descriptor that is no
    // terminal already fails here.
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        error = errno;
        return false;
    }
    t.c_iflag = line.iflag;
    t.c_oflag = line.oflag;
    t.c_lflag = line.lflag;
    // The input speed follows the output speed (CIBAUD 0).
    t.c_cflag = (line.cflag & ~(CBAUD | CIBAUD)) | RateCode(line.speed);
    t.c_ispeed = line.speed;
    t.c_ospeed = line.speed;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // TCSETS2 takes effect at once; it neither waits for pending output nor discards unread input.
    if (::ioctl(fd, TCSETS2, &t) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool ReadSerialLine(int fd, TSerialLine& line, int& error)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        error = errno;
        return false;
    }
    line.iflag = t.c_iflag;
    line.oflag = t.c_oflag;
    line.cflag = t.c_cflag;
    line.lflag = t.c_lflag;
    line.speed = t.c_ospeed;
    // line.cflag keeps the speed bits it was read with. ApplySerialLine masks them out, so a
    // structure filled here can be passed back with a new speed.
    line.otherRate = (t.c_cflag & CBAUD) == BOTHER;
    error = 0;
    return true;
}
