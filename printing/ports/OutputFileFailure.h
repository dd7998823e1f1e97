#pragma once
// Why an output file (a file port's file, or the file a print goes to) could not be
// opened: the file, and either the system's error or one of the cases the system's own
// words would hide ("Too many levels of symbolic links" for a link that is never
// followed, "No such device or address" for a FIFO nobody reads). The print run tells
// it to the user in place of the printer's open error, which speaks of cable and power.

#include <QString>

struct TOutputFileFailure {
    enum EKind {
        ofNone,
        ofSystem,             // systemError
        ofSymbolicLink,       // the name is a symbolic link, which is never followed
        ofFifoWithoutReader,  // a FIFO that no program reads
        ofNoFolder,           // the folder the file would be created in does not exist
        ofNotRegularFile,     // something other than a regular file (a FIFO being read, a device)
    };
    EKind kind = ofNone;
    int systemError = 0;
    QString path;

    bool IsSet() const { return kind != ofNone; }
};

// "The output file <path> could not be opened: <reason>." in the interface language.
QString OutputFileFailureText(const TOutputFileFailure& failure);
