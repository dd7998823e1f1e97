#pragma once
// One input through the formula parser and evaluator, as a label file or the command
// line hands a formula to a data field: parse, evaluate against a small label that has
// a text, a barcode and a line object, copy the tree and evaluate the copy. Shared by
// the libFuzzer target and the unit test that runs the seed corpus and hostile inputs.

#include <QByteArray>
#include <QString>

struct TParserRunResult {
    bool parsed = false;
    bool evaluated = false;
    QString result;  // the field's text afterwards
    QString error;
    // Empty when every rule held; else which one broke (a finding for the fuzzer).
    QString violation;
};

// The bytes as UTF-8 text.
TParserRunResult RunParserInput(const QByteArray& bytes);
// The bytes one to one as characters (NUL and every byte value kept).
TParserRunResult RunParserInputLatin1(const QByteArray& bytes);
// Object names of the label the formulas run against.
QString FuzzTextObjectName();     // a text object holding "Hello World"
QString FuzzBarcodeObjectName();  // a barcode with the counter "SN ###" at 41
QString FuzzLineObjectName();     // a line: not a data source
