#pragma once
// Why an XML document (a label file) could not be loaded: the kind of failure and what
// it names, told to the user in the interface language (XmlLoadReason) and to the log
// in English (text).

#include <QString>

struct TXmlLoadError {
    enum EKind {
        xeNone,
        xeCannotRead,       // the file could not be opened or read: systemError
        xeNotRegularFile,   // a folder, a FIFO, a device
        xeTooLarge,         // more bytes than limit
        xeEncoding,         // neither UTF-16 with a byte-order mark nor UTF-8 (or a NUL character)
        xeSyntax,           // not well-formed at line and column; atEnd: where the text ends
        xeTooManyElements,  // more than limit
        xeTooManyAttributes,
        xeTooDeep,          // elements nested deeper than limit
        xeValueTooLong,     // a value of more than limit bytes
        xeEmpty,            // no element at all
        xeNotLabelForm,     // a document type declaration, two document elements, text outside them, ...
    };
    EKind kind = xeNone;
    int systemError = 0;
    qint64 line = 0;    // from 1
    qint64 column = 0;  // from 1, in characters
    bool atEnd = false;
    qint64 limit = 0;
    QString text;  // in English, for the log

    // Records a failure; false, so that a check can return it.
    bool Set(EKind failure, const QString& english, qint64 bound = 0)
    {
        kind = failure;
        text = english;
        limit = bound;
        return false;
    }
};

// The failure as one sentence in the interface language; empty for xeNone.
QString XmlLoadReason(const TXmlLoadError& error);
