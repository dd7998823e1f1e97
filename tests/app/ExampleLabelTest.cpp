#include "app/ExampleLabel.h"

#include "common/TestUtil.h"
#include "core/Services.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The label file's text with the database password's stored form blanked: every save
// scrambles the (empty) password anew, on purpose, so that form alone differs.
QString LabelTextWithoutScrambledPassword(const QByteArray& bytes)
{
    QStringDecoder utf16(QStringDecoder::Utf16);
    QString text = utf16(bytes);
    static const QRegularExpression password(QStringLiteral("(<database [^>]*password=\")[^\"]*\""));
    text.replace(password, QStringLiteral("\\1\""));
    return text;
}

}  // namespace

// The shipped example is what its generator makes: regenerated, the picture matches
// the repository's file byte for byte and the label all but its scrambled password
// (run build/trivanta-make-example data/examples after changing either on purpose).
TEST(ExampleLabel, RegeneratedFilesMatchTheShippedOnes)
{
    ASSERT_EQ(Services(), nullptr) << "made without program services, as the generator runs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(MakeExampleLabel(dir.path()));
    const QDir shipped(tvtest::FixtureDir() + QStringLiteral("/../data/examples"));

    const QByteArray picture = tvtest::ReadFileBytes(shipped.filePath(QStringLiteral("example.png")));
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(tvtest::ReadFileBytes(dir.filePath(QStringLiteral("example.png"))) == picture) << "example.png";

    const QByteArray label = tvtest::ReadFileBytes(shipped.filePath(QStringLiteral("example.tv")));
    ASSERT_FALSE(label.isEmpty());
    const QByteArray made = tvtest::ReadFileBytes(dir.filePath(QStringLiteral("example.tv")));
    EXPECT_EQ(LabelTextWithoutScrambledPassword(made).toStdString(), LabelTextWithoutScrambledPassword(label).toStdString());
    EXPECT_TRUE(LabelTextWithoutScrambledPassword(label).contains(QStringLiteral("password=\"\"")));
}
