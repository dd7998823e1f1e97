/*
 * Sets up a label of 80 by 60 mm with six named objects for editing tests, and gives access to
 * them and to the selection by name. SMALL, at 20 to 25 mm by 15 to 20 mm, lies inside BIG, which
 * reaches from 10 to 50 mm by 10 to 40 mm; the others stand apart from these two. The constructor
 * paints once and then clears the recorded service calls, so a test sees only the calls it causes
 * itself.
 */
#include "document/EditFixture.h"

#include "model/GraphRechteck.h"
#include "model/GraphText.h"

namespace tvtest {

TEditFixture::TEditFixture() : TViewFixture(900, 700)
{
    doc.SetLabelLeft(0);
    doc.SetLabelWidth(80);
    doc.SetLabelHeight(60);
    doc.SetSyncMarkPrintable(true);
    AddBox("BIG", 10, 10, 40, 30);
    AddBox("SMALL", 20, 15, 5, 5);
    AddText("TEXT", 55, 10, QStringLiteral("Abc"), dftFesterWert);
    AddBox("LOCKED", 55, 40, 10, 10)->SetLocked(true);
    AddText("INPUT", 5, 45, QStringLiteral("Name"), dftDialogeingabe);
    AddText("SERIAL", 30, 45, QStringLiteral("0001"), dftSerienummer);
    PaintAll();
    services.ClearCalls();
}

TGraphRechteck* TEditFixture::AddBox(const char* name, double x, double y, double w, double h)
{
    TGraphRechteck* box = tvtest::AddBox(doc, x, y, w, h);
    box->SetName(QString::fromLatin1(name));
    return box;
}

TGraphText* TEditFixture::AddText(const char* name, double x, double y, const QString& data, TDataFieldTyp kind)
{
    // The kind first: a counter keeps its text as its start value, laid into its mask.
    TGraphText* text = tvtest::AddText(doc, x, y, QString());
    text->SetName(QString::fromLatin1(name));
    text->SetDataFieldTyp(kind);
    if (kind == dftSerienummer)
        text->SetMask(QStringLiteral("####"));
    text->SetData(data);
    return text;
}

TGraphAtom* TEditFixture::Obj(const char* name) const { return doc.FindObjectByName(QString::fromLatin1(name)); }

QStringList TEditFixture::Selected()
{
    QStringList names;
    for (const TGraphAtom* a : TEtiketteTestAccess::Selection(doc))
        names << a->GetName();
    return names;
}

QString TEditFixture::CurrentName()
{
    // Without a current object the name is empty, so a test can compare it without checking a
    // pointer.
    const TGraphAtom* current = TEtiketteTestAccess::Current(doc);
    return current ? current->GetName() : QString();
}

}  // namespace tvtest
