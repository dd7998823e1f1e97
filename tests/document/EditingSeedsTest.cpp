// The editing fuzz target's seeds run in every test run: each session of presses,
// moves, releases, keys, undo and redo on a test label ends without a pointer to an
// object that is gone (and, in the sanitizer build, without a finding).
#include "EditingWalk.h"

#include "common/TestUtil.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(EditingSeeds, SessionsRunCleanly)
{
    const QDir seeds(tvtest::FixtureDir() + QStringLiteral("/document/editing_corpus"));
    const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const TEditingWalkResult r = WalkEditing(tvtest::ReadFileBytes(seeds.filePath(name)));
        EXPECT_TRUE(r.pointersValid) << r.invalidPointer;
        EXPECT_GT(r.events, 0);
    }
}
