// The seed corpus of the size estimators' fuzz target and hostile inputs, through the
// same entry the fuzzer uses: every estimate ends, within its bounds, on every input.
#include <gtest/gtest.h>

#include "SizeFuzzEntry.h"
#include "common/TestUtil.h"

#include <QDir>

TEST(SizeHostile, SeedCorpus)
{
    const QDir corpus(tvtest::FixtureDir() + QStringLiteral("/barcode/size_corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    // A missing directory gives an empty list, and the loop below would then pass without checking
    // a thing.
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        const TSizeRunResult r = RunSizeEstimators(tvtest::ReadFileBytes(corpus.filePath(name)));
        EXPECT_TRUE(r.violation.isEmpty()) << name.toStdString() << ": " << r.violation.toStdString();
    }
    // Known outcomes keep the corpus covering both estimators' worked cases.
    EXPECT_EQ(RunSizeEstimators(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("batch42.txt")))).codewords, 7);
    // Exact numbers are needed here because the entry's own bounds are loose: for 8 bytes they let
    // through 4 to 40 codewords.
    EXPECT_EQ(RunSizeEstimators(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("goodday.txt")))).bits, 50);
    EXPECT_EQ(
        RunSizeEstimators(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("edifact_lowercase.txt")))).codewords,
        28);
}

TEST(SizeHostile, HostileInputs)
{
    QByteArray alternating, binaryBlocks, x12;
    for (int i = 0; i < 1500; ++i)
        alternating += i % 2 ? 'a' : char(0xE4);
    // 40 blocks of 42 bytes, so the estimate has to enter and leave binary runs many times.
    for (int i = 0; i < 40; ++i)
        binaryBlocks += QByteArray(40, char(0x81)) + "ab";
    // Starts with q, then six asterisks before each further q. At 300 bytes it stays below the 512
    // up to which the entry also traces.
    for (int i = 0; i < 300; ++i)
        x12 += i % 7 ? '*' : 'q';
    const struct {
        const char* what;
        QByteArray data;
    } inputs[] = {
        {"EDIFACT meets a letter it cannot encode",
         QByteArray(16, '!') + "a" + QByteArray(15, '!')},
        {"X12 meets a lowercase letter before a long run of asterisks",
         "ABCDE" + QByteArray(4, '*') + "a" + QByteArray(2000, '*')},
        {"X12 meets lowercase letters again and again", x12},
        {"one long binary run", QByteArray(3000, char(0xE4))},
        {"Base 256 specials", QByteArray(3000, char(0xE9))},
        {"binary runs between plain letters", binaryBlocks},
        {"alternating binary and plain characters", alternating},
        {"10,000 characters", QByteArray(10000, 'A')},
        {"10,000 digits", QByteArray(10000, '7')},
        {"every byte value", [] {
             // The counter is an int because a char could not reach 256 and the loop would not
             // end. Doubled, the data is 512 bytes, exactly the longest input that is traced. It
             // holds line feeds, so the rule of one trace line per character also checks that
             // these are not written raw.
             QByteArray all;
             for (int c = 0; c < 256; ++c)
                 all += char(c);
             return all + all;
         }()},
    };
    for (const auto& input : inputs) {
        const TSizeRunResult r = RunSizeEstimators(input.data);
        EXPECT_TRUE(r.violation.isEmpty()) << input.what << ": " << r.violation.toStdString();
    }
}
