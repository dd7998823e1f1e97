#pragma once
// One input through the two square-symbol estimators, as the bytes the printer would
// receive and as the text of a barcode object: the Data Matrix codeword estimate and
// symbol table, the Aztec bit search with and without its trace, and both descriptors'
// sizes. Shared by the libFuzzer target and the unit test that runs the seed corpus
// and hostile inputs.

#include <QByteArray>
#include <QString>

struct TSizeRunResult {
    int codewords = 0;
    int bits = 0;
    // Empty when every rule held; else which one broke (a finding for the fuzzer).
    QString violation;
};

TSizeRunResult RunSizeEstimators(const QByteArray& bytes);
