#pragma once
// One input through the picture readers of our own loader, as a picture file of each
// fuzzed format would reach it, and the picture it gives through the transforms of the
// image object. Shared by the libFuzzer target and the unit test that runs the seed
// corpus and hostile files.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TPictureRunResult {
    QStringList loaded;    // the formats that gave a picture ("pcx: 12 x 8")
    QStringList refused;   // the formats that refused it, with their reasons ("tga: ...")
    // Empty when every rule held; else which one broke (a finding for the fuzzer).
    QString violation;
};

// The extensions every input is read as.
QStringList FuzzedPictureFormats();

TPictureRunResult RunPictureInput(const QByteArray& bytes);
