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

// Spelling and capitalisation hold throughout each language: German writes "ss" as most
// of its texts do ("Grösse", "Vergrössern"), save the File menu's long-standing
// "S&chließen" and the printer dialogs, whose texts are reworded on their own;
// "Seriennummer" has two n; English menu items are capitalised like their neighbours.
TEST(TranslationTableTest, SpellingAndCapitalisationAreConsistent)
{
    const QJsonObject table = ShippedTable();
    const auto text = [&table](const char* key, const char* language) {
        return table.value(QLatin1String(key)).toObject().value(QLatin1String(language)).toString();
    };
    const struct {
        const char* key;
        const char* language;
        const char* expected;
        const char* why;
    } rows[] = {
        {"IDT_FRMTEXT_RBSERIENUMMER", "de", "Seriennummer", "two n"},
        {"IDT_MAINFORM_TOOLSERIALNUMBER", "de", "Seriennummerwerkzeug", "two n"},
        {"IDT_FRMDRUCKEN_LBLANZAHLKOPIEN", "de", "Anz. pro Seriennummer in Druckricht.:", "two n"},
        {"IDT_FRMSEITENEIGENSCHAFTEN_LBLKOPIEN", "de", "Anz. pro Seriennummer in Druckricht.:", "two n"},
        {"IDT_MAINFORM_CBSCHRIFTGROESSE_HINT", "de", "Schriftgrösse in Millimetern", "ss beside \"Grösse\""},
        {"IDT_MAINFORM_ZOOMIN_HINT", "de", "Vergrössern|Zeigt die Etikette eine Zoomstufe grösser", "ss"},
        {"IDT_MAINFORM_ALIGNLABELCENTER", "de", "Auf Etikette zentrieren", "a menu item begins in capitals"},
        {"IDT_MAINFORM_WINDOWTILEVERTICAL1", "en", "Arrange &Vertically", "beside \"Arrange Hori&zontally\""},
        {"IDT_MAINFORM_WINDOWARRANGEALL1", "en", "Arrange All", "beside \"Minimize &All\""},
        {"IDT_MAINFORM_FILESAVEAS", "en", "Save &As", "beside \"Page Set&up\""},
        {"IDT_MAINFORM_ZOOMIN", "en", "Enlarge", "a caption begins in capitals"},
        {"IDT_MAINFORM_ZOOMOUT", "en", "Reduce", "a caption begins in capitals"},
        {"IDT_MAINFORM_TEXTLEFT_HINT", "en", "Align left|Aligns the edited text and new texts to the left",
         "short hints are in sentence case"},
        {"IDT_MAINFORM_CBXZOOM_HINT", "en", "Zoom factor of the active label", "the zoom box has a tooltip"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(row.key, row.language), QString::fromUtf8(row.expected)) << row.key << ": " << row.why;

    const QStringList keepSharpS = {QStringLiteral("IDT_MAINFORM_FILECLOSE"),
                                    QStringLiteral("IDT_MAINFORM_FILECLOSE_HINT")};
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString german = it.value().toObject().value(QLatin1String("de")).toString();
        EXPECT_FALSE(german.contains(QStringLiteral("Serienummer"))) << qPrintable(it.key());
        if (keepSharpS.contains(it.key()) || it.key().startsWith(QLatin1String("IDT_FRMDRUCKEREIGENSCHAFTEN_")) ||
            it.key().startsWith(QLatin1String("IDT_FRMDRUCKERNEU_")))
            continue;
        EXPECT_FALSE(german.contains(QChar(0xDF))) << qPrintable(it.key()) << ": " << qPrintable(german);
    }
}
