// Renaming clashing object names: each pattern is checked against a plain walk kept
// here (visit in list order, look the name up among all other objects, rename one of
// the pair at once with the first free default name), names and report alike.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "core/TranslatedText.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

#include <vector>

namespace {

// An entry of the reference walk's list. The kind chooses the prefix if the entry is renamed, and
// the index matches the object's place in the label's main list, so both sides can be compared
// position by position.
struct Object {
    TGraphAtomType type;
    QString name;
};

// Kinds without a prefix of their own share DIV. Each of the four kinds the tests add has its own
// prefix.
const char* Prefix(TGraphAtomType type)
{
    switch (type) {
    case TGraphAtomType::eText: return "TXT";
    case TGraphAtomType::eBarcode: return "BAR";
    case TGraphAtomType::eLine: return "LIN";
    case TGraphAtomType::eBox: return "BOX";
    default: return "DIV";
    }
}

// The walk as written down, quadratic and plain.
QString ReferenceWalk(std::vector<Object>& list, int edited)
{
    // Returns the lowest matching index other than skip, ignoring case, or -1. Two empty names
    // match as well. A skip of -1 leaves nobody out.
    const auto find = [&list](const QString& name, int skip) {
        for (int i = 0; i < int(list.size()); ++i)
            if (i != skip && list[std::size_t(i)].name.toUpper() == name.toUpper())
                return i;
        return -1;
    };
    // Searches the whole list, including the entry about to be renamed, which still holds its old
    // name. With "TXT 0001", "txt 0001", "X", "x", "TXT 0003" the second becomes "TXT 0002" and
    // the fourth "TXT 0004".
    const auto defaultName = [&find](TGraphAtomType type) {
        for (int n = 1; n <= 9998; ++n) {
            const QString name = QString::asprintf("%s %04d", Prefix(type), n);
            if (find(name, -1) < 0)
                return name;
        }
        return QString();
    };
    QString report;
    for (int i = 0; i < int(list.size()); ++i) {
        // Such entries start no search of their own, but find still returns them, so a later
        // object with the same name can cause them to be renamed.
        if (std::int8_t(list[std::size_t(i)].type) <= 0)
            continue;
        const int clash = find(list[std::size_t(i)].name, i);
        if (clash < 0)
            continue;
        // Must come before the rename: when the edited object is the one visited, its old name
        // would already be gone.
        report += QStringLiteral("- ") + list[std::size_t(i)].name + QLatin1Char('\n');
        // The partner is renamed unless the visited object is the edited one, so in a pair the
        // edited object gives way from either side. Three texts "X" with none edited: the first
        // visit renames the second to "TXT 0001", the third visit renames the first to "TXT 0002",
        // and the last keeps "X".
        Object& renamed = list[std::size_t(edited == i ? i : clash)];
        renamed.name = defaultName(renamed.type);
    }
    return report;
}

TGraphAtom* Make(TEtikette& doc, TGraphAtomType type)
{
    switch (type) {
    case TGraphAtomType::eText: return new TGraphText(&doc);
    case TGraphAtomType::eBarcode: return new TGraphBarcode(&doc);
    case TGraphAtomType::eLine: return new TGraphLinie(&doc);
    default: return new TGraphRechteck(&doc);
    }
}

// Builds the label, runs both walks and compares names and report.
void Check(const char* what, const std::vector<Object>& users, int editedUser)
{
    TEtikette doc;
    std::vector<Object> expected;
    // The fixed elements go in first, so that indices in expected and in the main list agree.
    for (const TGraphAtom* fixed : TEtiketteTestAccess::Main(doc))
        expected.push_back({fixed->GetType(), fixed->GetName()});
    for (const Object& o : users) {
        TGraphAtom* atom = TEtiketteTestAccess::Add(doc, Make(doc, o.type));
        atom->SetName(o.name);
        expected.push_back(o);
    }
    // Callers count from the first user object; the walk and the main list count the fixed
    // elements too.
    const int edited = editedUser < 0 ? -1 : editedUser + C_FirstUserElement;
    // Renames expected in place, so from here on it holds the wanted names and no longer the ones
    // given to the label.
    const QString report = ReferenceWalk(expected, edited);

    tvtest::TMessageCapture messages;
    doc.FixDuplicateNames(edited < 0 ? nullptr : TEtiketteTestAccess::Main(doc)[std::size_t(edited)], true);
    const TGraphObjPtrVectType& main = TEtiketteTestAccess::Main(doc);
    // Stops here on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(main.size(), expected.size()) << what;
    for (std::size_t i = 0; i < main.size(); ++i)
        EXPECT_EQ(main[i]->GetName(), expected[i].name) << what << ", position " << i;
    if (report.isEmpty()) {
        EXPECT_TRUE(messages.texts.isEmpty()) << what;
    } else {
        // All clashes share one message; with none, no message may appear.
        ASSERT_EQ(messages.texts.size(), 1) << what;
        EXPECT_EQ(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_DUPFIELD"), {report})) << what;
    }
}

constexpr TGraphAtomType kText = TGraphAtomType::eText;
constexpr TGraphAtomType kBox = TGraphAtomType::eBox;
constexpr TGraphAtomType kLine = TGraphAtomType::eLine;
constexpr TGraphAtomType kBarcode = TGraphAtomType::eBarcode;

}  // namespace

TEST(ObjectNames, ClashPatternsAreRenamedAsThePlainWalkDoes)
{
    struct Case {
        const char* name;
        std::vector<Object> users;
        // Index into users, or -1 when no object is being edited.
        int edited;
    };
    const Case cases[] = {
        {"A and a", {{kText, "A"}, {kBox, "a"}}, -1},
        {"three equal names", {{kText, "X"}, {kText, "X"}, {kText, "X"}}, -1},
        {"user object named like a fixed element", {{kBox, "synchronmarke"}, {kBox, "B"}}, -1},
        {"edited object named like a fixed element", {{kBox, "Aktuelle Etikette"}}, 0},
        {"edited object first of a pair", {{kLine, "A"}, {kLine, "A"}}, 0},
        {"edited object second of a pair", {{kLine, "A"}, {kBarcode, "a"}}, 1},
        {"default names taken and clashing",
         {{kText, "TXT 0001"}, {kText, "txt 0001"}, {kText, "X"}, {kText, "x"}, {kText, "TXT 0003"}}, -1},
        {"a new default name meets a later object", {{kBox, "X"}, {kBox, "X"}, {kBox, "box 0001"}}, -1},
        {"empty names", {{kText, ""}, {kBox, ""}, {kLine, ""}}, -1},
        {"no clash", {{kText, "A"}, {kText, "B"}, {kBox, "TXT 0001"}}, -1},
    };
    for (const Case& c : cases)
        Check(c.name, c.users, c.edited);
}

TEST(ObjectNames, ManyClashesAcrossKindsMatchThePlainWalk)
{
    // A pool of names that clash in every way: repeated, differing in case, looking
    // like default names of several kinds, like a fixed element.
    const QString pool[] = {QStringLiteral("A"),        QStringLiteral("a"),        QStringLiteral("TXT 0002"),
                            QStringLiteral("box 0001"), QStringLiteral("BOX 0003"), QStringLiteral("Synchronmarke"),
                            QStringLiteral("LIN 0001"), QStringLiteral(""),         QStringLiteral("Preis")};
    const TGraphAtomType kinds[] = {kText, kBox, kLine, kBarcode};
    std::vector<Object> users;
    // Kinds repeat every 4 objects and names run through all 9 pool entries per round, with i / 9
    // shifting the start by one: object 0 takes pool[0], object 9 takes pool[1]. Names therefore
    // meet changing kinds.
    for (int i = 0; i < 240; ++i)
        users.push_back({kinds[(i * 7) % 4], pool[(i * 5 + i / 9) % 9]});
    Check("240 objects, no edited one", users, -1);
    // Check builds its own label and list from users, so the first run's renames don't reach this
    // one.
    Check("240 objects, the 100th edited", users, 100);
}
