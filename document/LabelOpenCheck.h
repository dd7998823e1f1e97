#pragma once
// Whether a label file can be opened at all, looked at before a window or a run takes
// it: a file that is missing, that the system will not reach (a folder the user may
// not enter, a loop of symbolic links) or that is no regular file (a folder, a FIFO, a
// device) is refused with the system's reason, not as a file that does not exist.

#include <QString>

struct TLabelOpenRefusal {
    QString text;          // the message in the interface language; empty: it can be opened
    bool missing = false;  // no such file (or a part of its path is no folder)
};

TLabelOpenRefusal LabelFileOpenRefusal(const QString& path);

// The message for a label named without ".tv" or ".tvx", which the command line opens
// no other way.
QString LabelFileExtensionRefusal();
