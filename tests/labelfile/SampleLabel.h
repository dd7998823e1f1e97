#pragma once
// A label file element tree with every element kind, written in the order the
// program's writers use, and the exact text it saves as.

#include "labelfile/LabelFile.h"

// A new document ("1.0", "UTF-16") holding the sample label. Its seven objects (one of
// each kind) are written objectRounds times; a larger count makes a large label.
IXMLDocument BuildSampleLabel(int objectRounds = 1);
// The saved text of BuildSampleLabel() with one round of objects (before encoding to UTF-16).
QString SampleLabelText();

// The bytes of text as the program stores label files: UTF-16 LE with byte-order mark.
QByteArray ToUtf16LeWithBom(const QString& text);
