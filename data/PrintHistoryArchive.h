#pragma once
// The archive of a label's print history: the entries that leave the label when it is
// saved with more than the history keeps (TDruckgeschichte), appended oldest first to
// "<label file>.history.xml" beside it (for "box.tv": "box.tv.history.xml"), in the
// label file's own "printhistitem" form, one entry per line:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <printhist>
//   <printhistitem timestamp="05.03.2009 14:07:09" name="anna" itemsprinted="1" canceled="FALSE">...
//   </printhist>
//
// An append writes the new lines over the closing tag and the tag after them, and
// syncs the file; when a write fails the file is put back as it was (a file the append
// created is removed), so the archive is never cut short. A file that is not a regular
// file, is reached through a symbolic link, or does not end with the closing tag
// (damaged, or edited by hand) is left alone and the append refused with the reason.

#include <QByteArray>
#include <QString>

#include <functional>

QString PrintHistoryArchivePath(const QString& labelFile);

class TPrintHistoryArchive {
public:
    // One append, until the label it belongs to was saved or not.
    struct TAppend {
        QString path;
        qint64 sizeBefore = 0;
        bool created = false;  // the append made the file
    };
    // Gives the next piece of whole lines to append; false when there is none left.
    using TSource = std::function<bool(QByteArray& lines)>;

    // Appends what source gives; false (nothing changed, error filled) on failure.
    static bool Append(const QString& path, const TSource& source, TAppend& append, QString& error);
    // Puts the file back as it was before the append.
    static void Undo(const TAppend& append);

    static constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<printhist>\n";
    static constexpr const char* kTail = "</printhist>\n";
};
