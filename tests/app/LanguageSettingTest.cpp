/*
 * Checks which interface language the program takes from the stored "Language" value, and which
 * captions it then stores in that language. The fixture deletes the user and machine stores around
 * each of its tests. A test then writes the state it needs and either calls ReadLanguageSetting
 * directly or builds a TMainForm, which chooses the language while it is constructed. TRegistry
 * keeps a cache shared by the whole process, so tests reset it whenever a store changes behind its
 * back or must be read afresh. The translator is a shared singleton too, and its language outlives
 * the form that set it.
 */
#include "app/ExampleSetup.h"
#include "app/LanguageSetting.h"
#include "core/Services.h"
#include "app/MainForm.h"

#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "platform/Registry.h"
#include "platform/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgramKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA");

// How "Language" is stored under one root.
struct Stored {
    // None is the default, so an empty {} in a table row means that nothing is stored under that
    // root. Text stores the same number as a decimal string, so that only the type is wrong and
    // not the value.
    enum Kind { None, Integer, Text } kind = None;
    int value = 0;
};

class LanguageSettingTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveStores(); }
    void TearDown() override
    {
        // A form built in English or Russian leaves that language in the translator, so German is
        // put back for the tests that follow.
        RemoveStores();
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }

    static void RemoveStores()
    {
        // Reset on both sides of the deletion: nothing cached from the old files may survive, and
        // the next access must find them gone.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_LOCAL_MACHINE));
        TRegistry::ResetCache();
    }

    // ASSERT_TRUE returns only from this helper: a failed write marks the test as failed, but the
    // caller runs on.
    static void StoreUser(Stored stored)
    {
        if (stored.kind == Stored::None)
            return;
        TRegistry reg(TRootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kProgramKey, true));
        if (stored.kind == Stored::Integer)
            reg.WriteInteger(QStringLiteral("Language"), stored.value);
        else
            reg.WriteString(QStringLiteral("Language"), QString::number(stored.value));
        reg.CloseKey();
    }

    // The machine store is read-only to the program: written here as its file.
    static void StoreMachine(Stored stored)
    {
        if (stored.kind == Stored::None)
            return;
        // Builds three nested objects: key path, value name, then type and data. {Integer, 3}
        // becomes "Language": {"dword": 3} under the program key, {Text, 3} becomes "Language":
        // {"sz": "3"}.
        QJsonObject value;
        if (stored.kind == Stored::Integer)
            value.insert(QStringLiteral("dword"), stored.value);
        else
            value.insert(QStringLiteral("sz"), QString::number(stored.value));
        QJsonObject key;
        key.insert(QStringLiteral("Language"), value);
        QJsonObject root;
        root.insert(kProgramKey, key);
        const QString path = TRegistry::StorePath(TRootKey::HKEY_LOCAL_MACHINE);
        // The store's folder may not exist yet; mkpath also succeeds when it does.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(tvtest::WriteFileBytes(path, QJsonDocument(root).toJson()));
        // The file was written without TRegistry, so a cached copy of the machine store would hide
        // it.
        TRegistry::ResetCache();
    }
};

TEST_F(LanguageSettingTest, UserValidValueWinsElseMachineElseGerman)
{
    using S = Stored;
    // The numbers are 1 German, 2 Russian and 3 English; 4, 0 and -1 are invalid. Only a wrong
    // type adds a warning, an invalid number is passed over silently. With machine 2 and user "3"
    // as text, the user's value is skipped with one warning and the machine's 2 is the result.
    const struct {
        const char* why;
        Stored machine;
        Stored user;
        int language;
        int warnings;
    } cases[] = {
        {"neither gives German", {}, {}, 1, 0},
        {"the machine's value alone", {S::Integer, 3}, {}, 3, 0},
        {"the user's value alone", {}, {S::Integer, 2}, 2, 0},
        {"an invalid user value leaves the machine's", {S::Integer, 3}, {S::Integer, 4}, 3, 0},
        {"the user's valid value wins", {S::Integer, 3}, {S::Integer, 1}, 1, 0},
        {"invalid values on both sides give German", {S::Integer, 0}, {S::Integer, -1}, 1, 0},
        {"a user value of another type counts as missing", {S::Integer, 2}, {S::Text, 3}, 2, 1},
        {"a machine value of another type counts as missing", {S::Text, 3}, {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // SetUp runs once for the whole test, not for each row, so a row must clear what the one
        // before it stored.
        RemoveStores();
        StoreMachine(c.machine);
        StoreUser(c.user);
        QStringList warnings;
        EXPECT_EQ(ReadLanguageSetting(&warnings), c.language);
        EXPECT_EQ(warnings.size(), c.warnings) << warnings.join('\n').toStdString();
    }
}

// The command the README gives for choosing the language, run as printed on a store
// that already holds settings: the value is read back, nothing else is lost.
TEST_F(LanguageSettingTest, ReadmeCommandSetsTheUsersLanguage)
{
    const QString readme = QString::fromUtf8(tvtest::ReadFileBytes(tvtest::FixtureDir() + QStringLiteral("/../README.md")));
    const qsizetype begin = readme.indexOf(QStringLiteral("<!-- language command -->\n"));
    const qsizetype end = readme.indexOf(QStringLiteral("<!-- /language command -->"));
    // indexOf gives -1 for a missing marker; without this check mid would cut out an arbitrary
    // piece of text and the shell would run it.
    ASSERT_TRUE(begin >= 0 && end > begin);
    // The cut begins with the opening marker itself; section from field 1 drops that line and
    // trimmed the line break before the closing marker.
    const QString command = readme.mid(begin, end - begin).section(QLatin1Char('\n'), 1).trimmed();
    {
        TRegistry reg(TRootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kProgramKey + QStringLiteral("\\Allgemein"), true));
        reg.WriteString(QStringLiteral("Etikettenpfad"), QStringLiteral("/srv/labels"));
        reg.CloseKey();
    }
    TRegistry::ResetCache();
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    // False if the shell did not start or needs longer than 30 seconds; the exit code means
    // something only after it has finished.
    ASSERT_TRUE(shell.waitForFinished(30000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // The command ran in another process, so values cached here may no longer match the store.
    TRegistry::ResetCache();
    EXPECT_EQ(ReadLanguageSetting(), 2);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Allgemein")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Etikettenpfad")), QStringLiteral("/srv/labels"));
}

// The language is chosen before the settings fill their captions, and the first run
// stores them in that language.
TEST_F(LanguageSettingTest, FreshEnglishAccountGetsEnglishCaptions)
{
    // Must be stored before the form exists, because the constructor already picks the language.
    StoreUser({Stored::Integer, 3});
    {
        TMainForm form;
        EXPECT_EQ(TTranslator::Instance().GetLanguage(), TTranslator::English);
        EXPECT_EQ(form.GetEinstellungen()->GetEtiInfo1Beschreib(), QStringLiteral("Film"));
        EXPECT_EQ(form.GetEinstellungen()->GetEtiInfo5Beschreib(), QStringLiteral("Note"));
    }
    // The form is destroyed by now, so the checks below see what it left in the store and not its
    // own settings object.
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Allgemein")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo1Beschreib")), QStringLiteral("Film"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo5Beschreib")), QStringLiteral("Note"));
}

// The example configuration knows no interface language: it leaves the captions to the
// program's first run, which stores them in the language chosen by then, and keeps a
// caption the user already gave.
TEST_F(LanguageSettingTest, TheExampleConfigurationLeavesTheCaptionsToTheFirstRun)
{
    {
        TRegistry reg(TRootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kProgramKey + QStringLiteral("\\Allgemein"), true));
        reg.WriteString(QStringLiteral("EtiInfo5Beschreib"), QStringLiteral("Hinweis"));
        reg.CloseKey();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteExampleConfiguration(dir.filePath(QStringLiteral("out.zpl")), dir.path()));
    TRegistry::ResetCache();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Allgemein")));
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("Etikettenpfad")));
        // A caption stored here would count as one the user gave, and the first run would keep it
        // whatever the language.
        for (const char* name : {"EtiInfo1Beschreib", "EtiInfo2Beschreib", "EtiInfo3Beschreib", "EtiInfo4Beschreib"})
            EXPECT_FALSE(reg.ValueExists(QLatin1String(name))) << name;
        // Of the settings only the two folders: the first run stores the others.
        QStringList names = reg.GetValueNames();
        // Sorted so that the order in the store does not matter; upper case sorts before lower
        // case, which puts "EtiInfo5Beschreib" before "Etikettenpfad".
        names.sort();
        EXPECT_EQ(names, QStringList({"EtiInfo5Beschreib", "Etikettenpfad", "Grafikpfad"}));
        // The folder is stored with a closing slash, which QTemporaryDir's path lacks.
        EXPECT_EQ(reg.ReadString(QStringLiteral("Etikettenpfad")), QDir::cleanPath(dir.path()) + QLatin1Char('/'));
        EXPECT_EQ(reg.GetDataType(QStringLiteral("Grafikpfad")), TRegDataType::rdString);
        EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo5Beschreib")), QStringLiteral("Hinweis"));
    }

    // Russian is chosen only after the example configuration was written, so the captions can have
    // come only from the first run.
    StoreUser({Stored::Integer, 2});
    {
        TMainForm form;
        EXPECT_EQ(form.GetEinstellungen()->GetEtiInfo1Beschreib(), GetTranslatedText("IDT_ETIINFO1STD"));
    }
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kProgramKey + QStringLiteral("\\Allgemein")));
    // Names Russian outright, whereas the check inside the form's scope compares with whatever
    // language is current.
    EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo1Beschreib")),
              TTranslator::Instance().GetText(QStringLiteral("IDT_ETIINFO1STD"), TTranslator::Russian));
    EXPECT_EQ(reg.ReadString(QStringLiteral("EtiInfo5Beschreib")), QStringLiteral("Hinweis"));
}

TEST_F(LanguageSettingTest, ValueOfAnotherTypeIsTracedOnceTheTraceRuns)
{
    const QString log = TTraceThread::LogFilePath();
    // A log from an earlier run could already hold the expected line.
    QFile::remove(log);
    StoreUser({Stored::Text, 3});
    {
        TMainForm form;
        // The text "3" counts as missing, hence German and not English. The value is read before
        // FormCreate is called, yet the warning has to turn up in the log.
        EXPECT_EQ(TTranslator::Instance().GetLanguage(), TTranslator::German);
        form.FormCreate();
    }
    const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
    EXPECT_TRUE(text.contains(QStringLiteral("Registrierungswert Language unter HKEY_CURRENT_USER hat den falschen Typ")))
        << text.toStdString();
    QFile::remove(log);
}

TEST(RussianLocale, DecidedByTheLanguagesFirstTwoLetters)
{
    // Upper and lower case are alike and the country does not matter: "RU" and "ru_UA" both count.
    // Names shorter than two letters, such as "r" or the empty one, are not Russian.
    const struct {
        const char* name;
        bool russian;
    } cases[] = {
        {"ru_RU.UTF-8", true}, {"RU", true}, {"ru_UA", true}, {"de_DE", false},
        {"en_US.UTF-8", false}, {"C", false}, {"", false}, {"r", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRussianLocaleName(QString::fromLatin1(c.name)), c.russian) << c.name;
}

}  // namespace
