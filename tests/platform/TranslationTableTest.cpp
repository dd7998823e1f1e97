// The translation table as shipped: every key in all three languages, with texts that a
// caller fills the same way in each, and Qt's own texts following the language.
#include "platform/QtTranslations.h"
#include "platform/TranslationPack.h"
#include "platform/Translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QJsonObject ShippedTable()
{
    TTranslator::Instance();  // makes the resource known
    QFile f(QStringLiteral(":/trivanta/translations.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The printf-style placeholders of a text in order ("%%" is a percent sign, and a "%"
// that no conversion follows, as in "(%)", is text).
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%%|%[-+#0]*\\d*(?:\\.\\d+)?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcsp]"));
    QStringList found;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QString match = it.next().captured();
        if (match != QLatin1String("%%"))
            found << match;
    }
    return found;
}

TEST(TranslationTableTest, PlaceholdersAreReadAsACallerFillsThem)
{
    EXPECT_EQ(Placeholders(QStringLiteral("Error correction (%)")), QStringList());
    EXPECT_EQ(Placeholders(QStringLiteral("100%% of %s at %3.1f")), (QStringList{"%s", "%3.1f"}));
    EXPECT_EQ(Placeholders(QStringLiteral("U1 - %d >%s<")), (QStringList{"%d", "%s"}));
}

TEST(TranslationTableTest, EveryKeyHasGermanRussianAndEnglish)
{
    const QJsonObject table = ShippedTable();
    ASSERT_GT(table.size(), 900);
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonObject texts = it.value().toObject();
        // A text that is empty on purpose (a caption left blank) is so in every language.
        const bool blank = texts.value(QLatin1String("de")).toString().isEmpty();
        for (const char* language : {"de", "ru", "en"}) {
            EXPECT_TRUE(texts.value(QLatin1String(language)).isString())
                << qPrintable(it.key()) << " has no text in " << language;
            EXPECT_EQ(texts.value(QLatin1String(language)).toString().isEmpty(), blank)
                << qPrintable(it.key()) << " is blank in some languages only, " << language;
        }
    }
}

TEST(TranslationTableTest, TheThreeTextsOfAKeyHaveTheSamePlaceholdersInOrder)
{
    const QJsonObject table = ShippedTable();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonObject texts = it.value().toObject();
        const QStringList german = Placeholders(texts.value(QLatin1String("de")).toString());
        for (const char* language : {"ru", "en"})
            EXPECT_EQ(Placeholders(texts.value(QLatin1String(language)).toString()), german)
                << qPrintable(it.key()) << " in " << language;
    }
}

TEST(TranslationTableTest, QtTextsFollowTheInterfaceLanguage)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_TRUE(InstallQtTranslations(TTranslator::German));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    ASSERT_TRUE(InstallQtTranslations(TTranslator::Russian));
    EXPECT_EQ(cancel(), QStringLiteral("Отмена"));
    ASSERT_TRUE(InstallQtTranslations(TTranslator::English));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

}  // namespace

// The program reads the table in the binary form the build makes from the JSON: the two
// hold the same keys and texts, and the translator answers from it.
TEST(TranslationTableTest, TheCarriedBinaryTableEqualsTheJson)
{
    TTranslator& tr = TTranslator::Instance();
    QFile json(QStringLiteral(":/trivanta/translations.json"));
    QFile packed(QStringLiteral(":/trivanta/translations.bin"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    TTranslationTable fromJson, fromPacked;
    ASSERT_TRUE(ReadTranslationJson(json.readAll(), fromJson));
    const QByteArray bytes = packed.readAll();
    ASSERT_TRUE(UnpackTranslationTable(bytes, fromPacked));
    EXPECT_EQ(fromPacked, fromJson);
    EXPECT_EQ(PackTranslationTable(fromJson), bytes) << "the same table packs to the same bytes";
    EXPECT_EQ(tr.KeyCount(), int(fromJson.size()));
    for (auto it = fromJson.cbegin(); it != fromJson.cend(); ++it)
        for (TTranslator::Language language : {TTranslator::German, TTranslator::Russian, TTranslator::English})
            ASSERT_EQ(tr.GetText(it.key(), language), it.value()[std::size_t(language)]) << qPrintable(it.key());
}

// A damaged binary table is refused whole: cut anywhere, or of another format.
TEST(TranslationTableTest, ADamagedBinaryTableIsRefusedAndChangesNothing)
{
    TTranslationTable table;
    table.insert(QStringLiteral("K1"), {QStringLiteral("d"), QStringLiteral("r"), QStringLiteral("e")});
    table.insert(QStringLiteral("K2"), {QStringLiteral("Größe"), QStringLiteral("Размер"), QString()});
    const QByteArray packed = PackTranslationTable(table);
    TTranslationTable read;
    ASSERT_TRUE(UnpackTranslationTable(packed, read));
    EXPECT_EQ(read, table);

    const TTranslationTable kept{{QStringLiteral("KEPT"), {QStringLiteral("x"), QString(), QString()}}};
    QByteArray otherMagic = packed;
    otherMagic[0] = char(otherMagic[0] ^ 0x20);
    QList<QByteArray> damaged{QByteArray(), otherMagic, packed + "x"};
    for (qsizetype cut : {qsizetype(4), qsizetype(11), packed.size() / 2, packed.size() - 1})
        damaged << packed.left(cut);
    for (const QByteArray& bytes : std::as_const(damaged)) {
        TTranslationTable target = kept;
        EXPECT_FALSE(UnpackTranslationTable(bytes, target)) << bytes.size() << " bytes";
        EXPECT_EQ(target, kept);
    }
}
