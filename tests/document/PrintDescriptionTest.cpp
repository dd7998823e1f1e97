// The print description of a label: the page's print values, then the counts its
// count-source fields give.

#include "document/ServiceLabel.h"

#include "common/TestServices.h"
#include "model/GraphLabel.h"
#include "printing/PrintJob.h"

#include <gtest/gtest.h>

using namespace tvtest;

// Makes a fresh label for each row, points its three count settings at text fields by name and
// reads everything back from the TPrintJobDescription built on it. A named field that exists
// replaces the page's count: "Copies" holds "3", so 3 wins over the page's 4. With an empty or
// unknown name the page's copies and blank labels stand, while the labels come out as 0. The
// remaining print values must be the same in each row.
TEST(PrintDescription, PageValuesThenTheCountFields)
{
    struct TCase {
        const char* why;
        const char* labelsField;
        const char* copiesField;
        const char* blankField;
        int labels, copies, blank;
    };
    // The page asks for 4 copies and 2 blank labels; the fields hold "7", "3" and "5".
    const TCase cases[] = {
        {"no count fields: the page's values, no labels", "", "", "", 0, 4, 2},
        {"copies from a field only", "", "Copies", "", 0, 3, 2},
        {"every count from its field", "Labels", "Copies", "Blank", 7, 3, 5},
        {"a field named that does not exist counts as none", "Missing", "", "", 0, 4, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Services and label are made anew in each pass, so no field name set by one row reaches
        // the next.
        TTestServices services;
        TEtikette doc;
        doc.SetNumCopies(4);
        doc.SetEmptyLabels(2);
        doc.SetMultiLabels(3);
        doc.SetDarkness(25);
        doc.SetOrientation(2);
        AddTextField(doc, QStringLiteral("Labels"), dftDialogeingabe, QStringLiteral("7"));
        AddTextField(doc, QStringLiteral("Copies"), dftDialogeingabe, QStringLiteral("3"));
        AddTextField(doc, QStringLiteral("Blank"), dftDialogeingabe, QStringLiteral("5"));
        doc.GetGraphLabel()->SetNumLabelsField(QString::fromLatin1(c.labelsField));
        doc.GetGraphLabel()->SetCopyLabelsField(QString::fromLatin1(c.copiesField));
        doc.GetGraphLabel()->SetBlankLabelsField(QString::fromLatin1(c.blankField));

        const TPrintJobDescription d(&doc);
        EXPECT_EQ(c.labels, d.GetNumLabels());
        EXPECT_EQ(c.copies, d.GetNumCopies());
        EXPECT_EQ(c.blank, d.GetEmptyLabels());
        EXPECT_EQ(3, d.GetMultiLabels());
        EXPECT_EQ(25, d.GetDarkness());
        EXPECT_EQ(2, d.GetOrientation());
        EXPECT_EQ(nullptr, d.GetPrinter());
        EXPECT_FALSE(d.IsPrintToFile());
    }
}
