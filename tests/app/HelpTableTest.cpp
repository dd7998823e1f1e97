// The help table: every context number the dialogs ask for has a page and an anchor of
// its own, the pages follow the naming rule, and the start pages are beside the program.

#include "app/HelpTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Every number the dialogs' help buttons and the Help menu ask for.
std::vector<int> NamedContexts()
{
    std::vector<int> numbers{131200, 131201, 131210, 131211, 131218, 131219, 131328, 131329, 131331, 131332};
    const std::pair<int, int> ranges[] = {{131203, 131208}, {131213, 131216}, {131221, 131225},
                                          {131227, 131232}, {131334, 131337}, {131348, 131351}};
    for (const auto& [first, last] : ranges)
        for (int n = first; n <= last; ++n)
            numbers.push_back(n);
    return numbers;
}

}  // namespace

TEST(HelpTable, EveryNamedContextHasATopicAndNothingElse)
{
    const std::vector<int> named = NamedContexts();
    ASSERT_EQ(named.size(), 39u);
    for (int context : named) {
        const THelpTopic* topic = FindHelpTopic(context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_EQ(topic->context, context);
    }
    EXPECT_EQ(HelpTopics().size(), named.size()) << "the table holds no number nobody asks for";
    for (int unknown : {0, -1, 131199, 131202, 131209, 131212, 131217, 131220, 131226, 131233, 131330, 131352})
        EXPECT_EQ(FindHelpTopic(unknown), nullptr) << unknown;
}

TEST(HelpTable, PagesAndAnchorsFollowTheRuleAndNoTwoNumbersShareAPlace)
{
    static const QRegularExpression page(QStringLiteral(R"(^[a-z]+(-[a-z]+)*\.html$)"));
    static const QRegularExpression anchor(QStringLiteral(R"(^[a-z]+(-[a-z]+)*$)"));
    QSet<QString> places;
    for (const THelpTopic& topic : HelpTopics()) {
        SCOPED_TRACE(topic.context);
        EXPECT_TRUE(page.match(QLatin1String(topic.page)).hasMatch()) << topic.page;
        if (topic.context == kHelpIndexContext) {
            EXPECT_STREQ(topic.page, "index.html");
            EXPECT_STREQ(topic.anchor, "");
        } else {
            EXPECT_STRNE(topic.page, "index.html");
            EXPECT_TRUE(anchor.match(QLatin1String(topic.anchor)).hasMatch()) << topic.anchor;
        }
        const QString place = QLatin1String(topic.page) + QLatin1Char('#') + QLatin1String(topic.anchor);
        EXPECT_FALSE(places.contains(place)) << qPrintable(place);
        places.insert(place);
    }
}

TEST(HelpTable, PagesOfOneDialogStayTogether)
{
    // A few dialogs with several pages: all their numbers open the same page.
    const struct {
        std::vector<int> contexts;
        const char* page;
    } dialogs[] = {
        {{131203, 131204, 131205, 131206, 131351, 131349, 131207}, "label-page.html"},
        {{131218, 131219}, "print.html"},
        {{131221, 131222, 131223, 131224, 131225}, "printer-properties.html"},
        {{131227, 131228, 131229, 131348, 131230}, "options.html"},
        {{131331, 131332}, "text-properties.html"},
        {{131210, 131211, 131232}, "barcode-properties.html"},
    };
    for (const auto& dialog : dialogs)
        for (int context : dialog.contexts)
            EXPECT_STREQ(FindHelpTopic(context)->page, dialog.page) << context;
}

TEST(HelpTable, RussianShowsTheEnglishPages)
{
    EXPECT_EQ(HelpLanguageFolder(TTranslator::German), QStringLiteral("de"));
    EXPECT_EQ(HelpLanguageFolder(TTranslator::English), QStringLiteral("en"));
    EXPECT_EQ(HelpLanguageFolder(TTranslator::Russian), QStringLiteral("en"));
}

TEST(HelpTable, TheStartPagesAreCopiedBesideTheProgram)
{
    const QString help = QFileInfo(QStringLiteral(TV_TRIVANTA_PATH)).absolutePath() + QStringLiteral("/help/");
    for (const char* language : {"de", "en"})
        EXPECT_TRUE(QFileInfo(help + QLatin1String(language) + QStringLiteral("/index.html")).isFile()) << language;
}
