// The help table: every context number the dialogs ask for has a page and an anchor of
// its own, the pages follow the naming rule, and the start pages are beside the program.

#include "app/HelpTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// Every number the forms ask for: their Help buttons, F1 in forms without one, and the
// Help menu.
struct TAskedContext {
    // The number handed to FindHelpTopic. Each may stand in the list once only: the first test
    // compares the row count with the table's size, so a repeated row would upset that check.
    int context;
    // Printed when the lookup fails, to say which form would be left without help; nothing
    // compares it.
    const char* askedBy;
};
// A new help number needs a row here as well as in the table, and has to leave the list of unknown
// numbers in the first test if it stands there.
const TAskedContext kAskedContexts[] = {
    {131200, "Help menu, F1 in the main window and the about box"},
    {131201, "image dialog"},
    {131203, "label page dialog: Label"},
    {131204, "label page dialog: Sync Mark/Border"},
    {131205, "label page dialog: Printer Control"},
    {131206, "label page dialog: Print Direction"},
    {131207, "label page dialog: General Info"},
    {131208, "image chooser"},
    {131210, "barcode dialog: Design"},
    {131211, "barcode dialog: Data"},
    {131213, "database set-up: Database/Table"},
    {131214, "database set-up: Join"},
    {131215, "database set-up: Selection, and the criteria query dialog"},
    {131216, "database set-up: Query"},
    {131218, "print dialog: General Settings"},
    {131219, "print dialog: Options"},
    {131221, "printer properties: General Settings"},
    {131222, "printer properties: Model"},
    {131223, "printer properties: Connections, and the four port dialogs"},
    {131224, "printer properties: Printer Control"},
    {131225, "printer properties: Additional Properties"},
    {131227, "settings: Editor"},
    {131228, "settings: File Storage"},
    {131229, "settings: Font"},
    {131230, "settings: General Settings"},
    {131231, "circle dialog"},
    {131232, "barcode dialog: Format"},
    {131328, "line dialog"},
    {131329, "box dialog"},
    {131331, "text dialog: Design"},
    {131332, "text dialog: Data"},
    {131333, "text dialog: Format (a number of its own: the printer properties' page has the one it was given)"},
    {131334, "defaults dialog: Label"},
    {131335, "defaults dialog: Printer Control"},
    {131336, "start values dialog"},
    {131337, "print list dialog"},
    {131348, "settings: Label"},
    {131349, "label page dialog: Info Captions"},
    {131350, "text group dialog"},
    {131351, "label page dialog: Print Defaults"},
    {131400, "printer list (F1 only)"},
    {131401, "new-printer wizard (F1 only)"},
    {131402, "preview of the print list report (F1 only)"},
    {131403, "preview of the job report (F1 only)"},
    {131404, "preview of the print history report (F1 only)"},
    {131405, "print-module password (F1 only)"},
    {131406, "test form (F1 only)"},
    {131407, "zoom factor dialog (F1 only)"},
};

// Folder names under help/, and also the values expected in each page's lang attribute.
const char* const kLanguages[] = {"de", "en", "ru"};

// Drops the program's file name and adds the help folder: a program at /build/trivanta gives
// /build/help/. The closing slash matters, since callers append the language folder directly.
// TV_TRIVANTA_PATH has to be a string literal, because QStringLiteral builds the string at compile
// time.
QString HelpBesideTheProgram()
{
    return QFileInfo(QStringLiteral(TV_TRIVANTA_PATH)).absolutePath() + QStringLiteral("/help/");
}

}  // namespace

// Checks both directions: each asked number is looked up, then equal sizes rule out further rows
// in the table. The second step works only while the numbers are distinct.
TEST(HelpTable, EveryAskedContextHasATopicAndNothingElse)
{
    for (const TAskedContext& asked : kAskedContexts) {
        const THelpTopic* topic = FindHelpTopic(asked.context);
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(topic, nullptr) << asked.context << " " << asked.askedBy;
        EXPECT_EQ(topic->context, asked.context);
    }
    EXPECT_EQ(HelpTopics().size(), std::size(kAskedContexts)) << "the table holds no number nobody asks for";
    // Numbers just outside the list (131199, 131408) and in its gaps, with 0 and -1. They catch a
    // lookup that takes a neighbouring row or accepts a whole range instead of an exact match.
    for (int unknown : {0, -1, 131199, 131202, 131209, 131212, 131217, 131220, 131226, 131233, 131330, 131352, 131399,
                        131408})
        EXPECT_EQ(FindHelpTopic(unknown), nullptr) << unknown;
}

TEST(HelpTable, PagesAndAnchorsFollowTheRuleAndNoTwoNumbersShareAPlace)
{
    // Lower-case words joined by single hyphens: "label-page.html" matches, while a capital, a
    // digit, an underscore or a doubled hyphen does not. The anchor pattern is the same without
    // the ending.
    static const QRegularExpression page(QStringLiteral(R"(^[a-z]+(-[a-z]+)*\.html$)"));
    static const QRegularExpression anchor(QStringLiteral(R"(^[a-z]+(-[a-z]+)*$)"));
    QSet<QString> places;
    for (const THelpTopic& topic : HelpTopics()) {
        SCOPED_TRACE(topic.context);
        EXPECT_TRUE(page.match(QLatin1String(topic.page)).hasMatch()) << topic.page;
        // The index row opens its page at the top and so has an empty anchor; every other row
        // needs an anchor and must stay off index.html.
        if (topic.context == kHelpIndexContext) {
            EXPECT_STREQ(topic.page, "index.html");
            EXPECT_STREQ(topic.anchor, "");
        } else {
            EXPECT_STRNE(topic.page, "index.html");
            EXPECT_TRUE(anchor.match(QLatin1String(topic.anchor)).hasMatch()) << topic.anchor;
        }
        // Rows may share a page, but not page and anchor together. Neither pattern above admits a
        // '#', so for names that follow the rule two joined strings are equal only if both parts
        // are.
        const QString place = QLatin1String(topic.page) + QLatin1Char('#') + QLatin1String(topic.anchor);
        EXPECT_FALSE(places.contains(place)) << qPrintable(place);
        places.insert(place);
    }
}

TEST(HelpTable, PagesOfOneDialogStayTogether)
{
    // A few dialogs with several pages: all their numbers open the same page.
    const struct {
        // A dialog that gains a page needs its number added here, otherwise nothing ties that
        // number to the dialog's page.
        std::vector<int> contexts;
        const char* page;
    } dialogs[] = {
        {{131203, 131204, 131205, 131206, 131351, 131349, 131207}, "label-page.html"},
        {{131218, 131219}, "print.html"},
        {{131221, 131222, 131223, 131224, 131225}, "printer-properties.html"},
        {{131227, 131228, 131229, 131348, 131230}, "options.html"},
        {{131331, 131332, 131333}, "text-properties.html"},
        {{131210, 131211, 131232}, "barcode-properties.html"},
    };
    // EXPECT_STREQ compares the characters, not the two pointers.
    for (const auto& dialog : dialogs)
        for (int context : dialog.contexts)
            EXPECT_STREQ(FindHelpTopic(context)->page, dialog.page) << context;
}

// Ties the translator's languages to the same three names as kLanguages, whose folders the tests
// below read from disk.
TEST(HelpTable, EachLanguageHasItsFolder)
{
    EXPECT_EQ(HelpLanguageFolder(TTranslator::German), QStringLiteral("de"));
    EXPECT_EQ(HelpLanguageFolder(TTranslator::English), QStringLiteral("en"));
    EXPECT_EQ(HelpLanguageFolder(TTranslator::Russian), QStringLiteral("ru"));
}

// Every row of the table opens a page that is there, in each language, and lands on a
// heading of that page: the anchor is an id in the file.
TEST(HelpTable, EveryRowHasItsPageAndAnchorInEachLanguage)
{
    const QString help = HelpBesideTheProgram();
    for (const char* language : kLanguages) {
        for (const THelpTopic& topic : HelpTopics()) {
            SCOPED_TRACE(::testing::Message() << language << "/" << topic.page << " (" << topic.context << ")");
            QFile page(help + QLatin1String(language) + QLatin1Char('/') + QLatin1String(topic.page));
            // A missing page ends the whole test, so the rows and languages after it are checked
            // only once it is there.
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(page.readAll());
            // The closing bracket is part of the text sought, so the html tag may carry no other
            // attribute.
            EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"%1\">").arg(QLatin1String(language))));
            // An empty anchor has no heading to look for; the page being there is enough.
            if (*topic.anchor) {
                EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(topic.anchor))))
                    << "#" << topic.anchor;
            }
        }
    }
}

// The three folders hold the same pages, so no language falls back to a missing one,
// and a link between pages leads to a page and an id that exist.
TEST(HelpTable, TheLanguagesHoldTheSamePagesAndTheirLinksLead)
{
    const QString help = HelpBesideTheProgram();
    // The English folder sets the list the others are held against. entryList sorts by name by
    // default, so the lists can be compared directly.
    const QStringList pages = QDir(help + QStringLiteral("en")).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Without a minimum, a missing or empty folder would give an empty list and the loops below
    // would pass without checking a page.
    ASSERT_GE(pages.size(), 20);
    // Group 1 is the page, group 3 the id without its '#': href="print.html#options" gives
    // "print.html" and "options". Links with a scheme, a slash or only a fragment do not match and
    // are not followed.
    static const QRegularExpression link(QStringLiteral(R"(href="([a-z-]+\.html)(#([a-z-]+))?")"));
    for (const char* language : kLanguages) {
        const QDir folder(help + QLatin1String(language));
        EXPECT_EQ(folder.entryList({QStringLiteral("*.html")}, QDir::Files), pages) << language;
        for (const QString& name : pages) {
            QFile page(folder.filePath(name));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << language << "/" << qPrintable(name);
            const QString text = QString::fromUtf8(page.readAll());
            for (auto it = link.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // The target is looked up in the folder of the linking page, so a link has to lead
                // to a page of the same language.
                QFile target(folder.filePath(match.captured(1)));
                ASSERT_TRUE(target.open(QIODevice::ReadOnly))
                    << language << "/" << qPrintable(name) << " -> " << qPrintable(match.captured(1));
                // Group 3 is empty for a link without a fragment; then it is enough that the page
                // opens.
                if (!match.captured(3).isEmpty()) {
                    EXPECT_TRUE(QString::fromUtf8(target.readAll())
                                    .contains(QStringLiteral("id=\"%1\"").arg(match.captured(3))))
                        << language << "/" << qPrintable(name) << " -> " << qPrintable(match.captured(0));
                }
            }
        }
    }
}
