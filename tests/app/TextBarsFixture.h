#pragma once
// The real main window with one new label window open, the screen's fonts replaced by
// two known families, and helpers that place texts and start editing them as the
// pointer does (a click selects, a second click on the selected text edits it).

#include "app/DataEntryBox.h"
#include "app/FontBar.h"
#include "app/MainForm.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/Interaction.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/FontComboBox.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"
#include "platform/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace tvtest {

class TTwoScreenFonts : public TScreenFonts {
public:
    QStringList Fonts() const override { return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}; }
    QString Substitute(const QString&) const override { return QString(); }
};

class TextBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        SetScreenFonts(&m_screen);
        form = std::make_unique<TMainForm>();
        form->FormCreate();
        child = form->CreateLabelWindow(QString(), false);
        ASSERT_NE(child, nullptr);
        doc = &child->GetEtikette();
        form->UpdateTextControls();
    }
    void TearDown() override
    {
        form.reset();
        SetScreenFonts(nullptr);
        TMainForm::SetFileDialogRunner(nullptr);
    }

    TFontBar& Bar() { return form->GetFontBar(); }
    TDataEntryBar& Entry() { return form->GetDataEntryBar(); }
    TDataEntryEdit* Box() { return form->GetDataEntryBar().edtData; }

    TGraphText* AddText(const char* name, double x, double y, const QString& data,
                        TDataFieldTyp kind = dftFesterWert)
    {
        TGraphText* text = doc->AddTextObject();
        text->SetName(QString::fromLatin1(name));
        text->SetXPos(x);
        text->SetYPos(y);
        text->SetFontName(QStringLiteral("DejaVu Sans"));
        text->StoreFontSize(4);
        text->SetDataFieldTyp(kind);
        if (kind == dftSerienummer)
            text->SetSerialNumberStart(data);
        else
            text->SetData(data);
        return text;
    }

    // The middle of the object in the label area's pixels; leaves nothing selected.
    TPoint Middle(TGraphAtom* atom)
    {
        doc->DeselectAll();
        doc->Select(atom);
        const TRect r = doc->GetSelectionPixelRect();
        doc->DeselectAll();
        return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void Click(const TPoint& at)
    {
        doc->MouseMove(at.x, at.y, 0, 0, kAreaLabel);
        doc->MouseDown(mbLeft, at.x, at.y, 0, 0, kAreaLabel);
        doc->MouseUp(mbLeft, at.x, at.y, 0, 0, kAreaLabel);
    }

    // Two clicks: the first selects the text, the second edits it in the data entry
    // box, which then has the focus.
    void StartEditing(TGraphAtom* atom)
    {
        const TPoint at = Middle(atom);
        Click(at);
        Click(at);
        form->UpdateTextControls();
    }

    TTwoScreenFonts m_screen;
    std::unique_ptr<TMainForm> form;
    TMDIChild* child = nullptr;
    TEtikette* doc = nullptr;
};

}  // namespace tvtest
