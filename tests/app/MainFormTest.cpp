#include "app/MainForm.h"

#include "common/TestUtil.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TZwPrinter* MakePrinter(const QString& name, int dpi, bool isDefault)
{
    auto* p = new TZwPrinter();
    p->SetName(name);
    p->SetModel(QStringLiteral("LM-204 Desktop"));
    p->SetPort(QStringLiteral("LPT1"));
    p->SetDpi(dpi);
    p->SetWidth(104);
    p->SetDefault(isDefault);
    return p;
}

}  // namespace

// The main window loads the printer list when it is built, offers it as the program's
// printer list, takes the resolution from its default printer and saves the list when
// it is destroyed.
TEST(MainForm, OwnsThePrinterListAndTakesTheResolutionFromTheDefaultPrinter)
{
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    {
        TZwPrinters stored;
        stored.Add(MakePrinter(QStringLiteral("fine"), 600, false));
        stored.Add(MakePrinter(QStringLiteral("coarse"), 203, true));
    }
    {
        TMainForm form;
        ASSERT_NE(form.GetPrinters(), nullptr);
        EXPECT_EQ(Services()->GetPrinters(), form.GetPrinters());
        EXPECT_EQ(form.GetPrinters()->GetCount(), 2);
        // No label window: asked for the label or the printer alike, the default printer answers.
        EXPECT_EQ(form.GetDpiCode(true), 1);
        EXPECT_EQ(form.GetDpiCode(false), 1);
        EXPECT_EQ(form.GetDpi(false), 203);
        ASSERT_TRUE(form.GetPrinters()->SetDefaultPrinter(QStringLiteral("fine")));
        EXPECT_EQ(form.GetDpiCode(true), 3);
        form.GetPrinters()->GetPrinter(0)->SetDefault(false);
        EXPECT_EQ(form.GetDpiCode(true), 2);  // no default printer: 300 dpi
        form.GetPrinters()->Add(MakePrinter(QStringLiteral("third"), 300, false));
    }
    EXPECT_EQ(Services(), nullptr);
    TRegistry::ResetCache();
    TZwPrinters saved;
    ASSERT_EQ(saved.GetCount(), 3);
    EXPECT_EQ(saved.GetPrinter(2)->GetName(), QStringLiteral("third"));
    EXPECT_EQ(saved.GetDefaultPrinter(), nullptr);
}
