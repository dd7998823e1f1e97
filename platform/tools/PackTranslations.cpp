// Build step: translations.json -> the binary table the program carries.
//   tv_pack_translations IN.json OUT.bin

#include "platform/TranslationPack.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

// Converts a JSON translation file into the packed table: read, parse, pack, write, stopping at
// the first failure. Wrong arguments exit with 2 and failed steps with 1, so a build can tell
// success from failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.json OUT.bin\n", argv[0]);
        return 2;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    TTranslationTable table;
    QString error;
    if (!ReadTranslationJson(in.readAll(), table, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    QSaveFile out(QFile::decodeName(argv[2]));
    const QByteArray packed = PackTranslationTable(table);
    // QSaveFile replaces the target at commit, so a failed or short write leaves an existing
    // OUT.bin as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
