/*
 * Maps help context numbers to a page and an anchor, and a program language to the folder its
 * pages lie in. The help opener looks up the topic, then joins language folder and page name into
 * a path below each help folder. The table is constant and lives as long as the program, so the
 * pointers and the span handed out stay valid and nobody frees them.
 */
#include "app/HelpTable.h"

#include <algorithm>
#include <array>

namespace {

// Sorted by context number (FindHelpTopic searches it binary).
constexpr std::array<THelpTopic, 48> kTopics{{
    {131200, "index.html", ""},
    {131201, "image-properties.html", "image"},
    {131203, "label-page.html", "label"},
    {131204, "label-page.html", "syncmark-border"},
    {131205, "label-page.html", "print-control"},
    {131206, "label-page.html", "print-direction"},
    {131207, "label-page.html", "info"},
    {131208, "image-chooser.html", "chooser"},
    {131210, "barcode-properties.html", "appearance"},
    {131211, "barcode-properties.html", "data"},
    {131213, "database-setup.html", "database-table"},
    {131214, "database-setup.html", "join"},
    {131215, "database-setup.html", "selection"},
    {131216, "database-setup.html", "query"},
    {131218, "print.html", "general"},
    {131219, "print.html", "options"},
    {131221, "printer-properties.html", "general"},
    {131222, "printer-properties.html", "model"},
    {131223, "printer-properties.html", "connections"},
    {131224, "printer-properties.html", "printer-control"},
    {131225, "printer-properties.html", "additional"},
    {131227, "options.html", "editor"},
    {131228, "options.html", "file-storage"},
    {131229, "options.html", "font"},
    {131230, "options.html", "general"},
    {131231, "circle-properties.html", "circle"},
    {131232, "barcode-properties.html", "format"},
    {131328, "line-properties.html", "line"},
    {131329, "rectangle-properties.html", "rectangle"},
    {131331, "text-properties.html", "appearance"},
    {131332, "text-properties.html", "data"},
    {131333, "text-properties.html", "format"},
    {131334, "defaults.html", "label"},
    {131335, "defaults.html", "printer-control"},
    {131336, "start-values.html", "start-values"},
    {131337, "start-values.html", "print-list"},
    {131348, "options.html", "label"},
    {131349, "label-page.html", "info-captions"},
    {131350, "text-group.html", "text-group"},
    {131351, "label-page.html", "print-defaults"},
    // Forms without a Help button, reached by F1.
    {131400, "printer-list.html", "printer-list"},
    {131401, "new-printer.html", "wizard"},
    {131402, "reports.html", "print-list"},
    {131403, "reports.html", "job-report"},
    {131404, "reports.html", "print-history"},
    {131405, "print-module-password.html", "password"},
    {131406, "test-form.html", "test-form"},
    {131407, "zoom-factor.html", "zoom-factor"},
}};

// Stops the build when an entry is out of order, which would make the binary search miss topics.
// An array size larger than the list is caught too: the spare entries at the end have context 0,
// below their predecessor.
static_assert(std::is_sorted(kTopics.begin(), kTopics.end(),
                             [](const THelpTopic& a, const THelpTopic& b) { return a.context < b.context; }));

}  // namespace

std::span<const THelpTopic> HelpTopics() { return kTopics; }

// The entry for kHelpIndexContext must stay in the table: ShowHelpContext uses its page without
// testing for null.
const THelpTopic* FindHelpTopic(int context)
{
    const auto it = std::lower_bound(kTopics.begin(), kTopics.end(), context,
                                     [](const THelpTopic& topic, int value) { return topic.context < value; });
    // lower_bound gives the first entry not below the number, so it must still be compared: 131202
    // lands on 131203 and yields null, while 131500 reaches the end, which is tested before it is
    // read.
    return it != kTopics.end() && it->context == context ? &*it : nullptr;
}

QString HelpLanguageFolder(TTranslator::Language language)
{
    switch (language) {
    case TTranslator::German: return QStringLiteral("de");
    case TTranslator::Russian: return QStringLiteral("ru");
    // English and every language without a case of its own share the English pages.
    default: return QStringLiteral("en");
    }
}
