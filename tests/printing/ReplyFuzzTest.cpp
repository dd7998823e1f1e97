// The seed corpus of the printer-reply fuzz target, through the entry the fuzzer uses:
// no rule of the framing may break, and the seeds with known replies parse.

#include "ReplyFuzzEntry.h"

#include "common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

TEST(ReplyFuzz, SeedCorpusKeepsEveryRule)
{
    const QDir corpus(tvtest::FixtureDir() + QStringLiteral("/printing/reply_corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        const TReplyRunResult r = RunReplyInput(tvtest::ReadFileBytes(corpus.filePath(name)));
        EXPECT_TRUE(r.violation.isEmpty()) << name.toStdString() << ": " << r.violation.toStdString();
    }
    struct Known {
        const char* file;
        int parsed;
    };
    for (const Known& k : {Known{"hi.bin", 1}, Known{"hi_six_fields.bin", 1}, Known{"hm.bin", 1}, Known{"hs.bin", 3},
                           Known{"listing.bin", 1}, Known{"garbage.bin", 0}})
        EXPECT_EQ(RunReplyInput(tvtest::ReadFileBytes(corpus.filePath(QLatin1String(k.file)))).parsed, k.parsed)
            << k.file;
    // Whole "~HS" replies reach what the send loop does with their counts, the
    // printer's extremes of the int range too.
    EXPECT_EQ(RunReplyInput(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("hs.bin")))).hsReplies, 1);
    EXPECT_EQ(RunReplyInput(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("hs_extreme_counts.bin")))).hsReplies,
              6);
}

TEST(ReplyFuzz, RandomBytesKeepEveryRule)
{
    QRandomGenerator random(4711);
    const char alphabet[] = "\x02\x03\r\n\0,\" 0123456789DIR-*:.ABCabc";
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random.bounded(600)), '\0');
        for (char& c : bytes)
            c = alphabet[random.bounded(int(sizeof alphabet - 1))];
        const TReplyRunResult r = RunReplyInput(bytes);
        ASSERT_TRUE(r.violation.isEmpty()) << r.violation.toStdString() << " for " << bytes.toHex().toStdString();
    }
}
