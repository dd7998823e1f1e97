#include "app/ExampleLabel.h"

#include "common/TestUtil.h"
#include "core/Services.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The shipped example is exactly what its generator makes: regenerated, the label and
// its picture match the repository's files byte for byte (run trivanta-make-example
// data/examples after changing either on purpose).
TEST(ExampleLabel, RegeneratedFilesMatchTheShippedOnes)
{
    ASSERT_EQ(Services(), nullptr) << "made without program services, as the generator runs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(MakeExampleLabel(dir.path()));
    const QDir shipped(tvtest::FixtureDir() + QStringLiteral("/../data/examples"));
    for (const char* name : {"example.tv", "example.png"}) {
        SCOPED_TRACE(name);
        const QByteArray expected = tvtest::ReadFileBytes(shipped.filePath(QString::fromLatin1(name)));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(tvtest::ReadFileBytes(dir.filePath(QString::fromLatin1(name))) == expected);
    }
}
