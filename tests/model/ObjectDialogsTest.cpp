// The table of dialog entries: what an entry answers before and after it is
// installed, and that installing one entry keeps the others.

#include "model/ObjectDialogs.h"

#include <gtest/gtest.h>

namespace {

class ObjectDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { SetObjectDialogTable({}); }
};

TEST_F(ObjectDialogsTest, EntriesReportCancelUntilInstalled)
{
    std::vector<TGraphAtom*> selection;
    EXPECT_EQ(ShowTextDialog(nullptr, -1), 2);
    EXPECT_EQ(ShowTextgruppeDialog(&selection), 2);
    EXPECT_EQ(ShowDatenbanksetupDialog(nullptr, nullptr), 2);
}

TEST_F(ObjectDialogsTest, ModifyingInstallsOneEntryAndKeepsTheOthers)
{
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = [](TGraphText*, int page) { return 10 + page; }; });
    ModifyObjectDialogTable([](TObjectDialogTable& t) {
        t.ShowTextgruppeDialog = [](std::vector<TGraphAtom*>* s) { return s ? int(s->size()) : -1; };
    });

    std::vector<TGraphAtom*> selection(3, nullptr);
    EXPECT_EQ(ShowTextDialog(nullptr, 2), 12) << "the first entry survives the second install";
    EXPECT_EQ(ShowTextgruppeDialog(&selection), 3);
    EXPECT_EQ(ShowBarcodeDialog(nullptr), 2) << "entries nobody installed still report cancel";

    SetObjectDialogTable({});
    EXPECT_EQ(ShowTextDialog(nullptr, 2), 2) << "an empty table restores cancel";
}

}  // namespace
