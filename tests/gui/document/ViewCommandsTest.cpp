// After every command that changes objects, the label window shows what a fresh window
// paints of the same label at the same zoom and scroll offsets with the same objects
// selected, pixel for pixel: no selection frame, grip or object stays behind at its
// old place.
#include <gtest/gtest.h>

#include "common/GroupDialogRun.h"
#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "document/EtiketteTestAccess.h"
#include "document/ObjectClipboard.h"
#include "document/ViewFixture.h"
#include "gui/document/LabelImage.h"
#include "gui/document/MDIChild.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "platform/Bitmap.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs each command of a table on a shown label window and compares the pictures of its three
// images with those of a second window built from the same objects. The two windows are painted in
// different ways on purpose: the first shows only what the command itself had repainted, the
// second is redrawn as a whole. A spot the command forgot therefore shows as a difference. Both
// windows share one base type, so they have the same size and the same visible extent. The numbers
// here go to Align as plain ints and must agree with its modes.
constexpr int kAlignLeft = 0, kAlignRight = 1, kAlignTop = 2, kAlignBottom = 3, kAlignHCenter = 4,
              kAlignVCenter = 5, kAlignHVCenter = 6, kLabelCenter = 7, kLabelCenterH = 8, kLabelCenterV = 9;

// A shown label window of a fixed size.
struct TShownWindow {
    // The result of the wait is kept, not asserted, because a gtest ASSERT returns from its
    // function and cannot be used in a constructor. A test has to check exposed before it relies
    // on the pictures.
    TShownWindow()
    {
        window.resize(700, 520);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    TEtikette& Doc() { return window.GetEtikette(); }
    QScrollBar* Bar(const char* name) { return window.findChild<QScrollBar*>(QLatin1String(name)); }
    // What one image shows: its bitmap within the image's size.
    QImage Shown(const char* name)
    {
        const auto* image = window.findChild<TLabelImage*>(QLatin1String(name));
        // A missing image or bitmap gives a null picture, which the test rejects before it
        // compares.
        if (!image || !image->Bitmap())
            return QImage();
        return image->Bitmap()->Image().copy(0, 0, image->width(), image->height());
    }

    TMDIChild window;
    bool exposed = false;
};

// The label: two texts, a box and a filled box, on a label 80 x 60 mm.
struct TViewLabel : TShownWindow {
    // Starts from a completely painted picture, so a later difference comes from the command. Each
    // object gets its own name because the comparison finds the selected ones again by name.
    TViewLabel()
    {
        Doc().SetLabelWidth(80);
        Doc().SetLabelHeight(60);
        first = Named(tvtest::AddText(Doc(), 10, 10, QStringLiteral("Alpha")), "T1");
        second = Named(tvtest::AddText(Doc(), 30, 25, QStringLiteral("Beta gamma")), "T2");
        box = Named(tvtest::AddBox(Doc(), 20, 38, 15, 10), "B1");
        Named(tvtest::AddBox(Doc(), 50, 8, 12, 6, true), "B2");
        Doc().RedrawAll();
        window.UpdateImages();
    }
    template <class T>
    static T* Named(T* atom, const char* name)
    {
        atom->SetName(QString::fromLatin1(name));
        return atom;
    }
    // Adds to the selection without clearing it first. The list must not be empty, since its first
    // atom is made the current one. The full repaint puts the selection into the picture before
    // the command runs, so a frame left behind can be noticed.
    void Select(std::initializer_list<TGraphAtom*> atoms)
    {
        for (TGraphAtom* atom : atoms)
            Doc().Select(atom);
        TEtiketteTestAccess::Current(Doc()) = *atoms.begin();
        Doc().RedrawAll();
        window.UpdateImages();
    }

    // Use these only before the command: deleting removes objects and an undo step replaces them,
    // so the pointers may no longer be valid afterwards.
    TGraphText* first = nullptr;
    TGraphText* second = nullptr;
    TGraphRechteck* box = nullptr;
};

struct TRow {
    const char* command;
    std::function<void(TViewLabel&)> run;
};

// The group dialog through its entry: font height 4 mm for the selected texts, OK.
void GroupDialogFontHeight4(TViewLabel& f)
{
    tvtest::TGroupDialogRun group(QStringLiteral("4"));
    f.Doc().ShowGroupProperties();
    // If the dialog never opened, nothing would change, both windows would match and the row would
    // pass without testing anything.
    EXPECT_EQ(group.Runs(), 1);
}

}  // namespace

TEST(ViewCommands, TheWindowShowsWhatAFreshPaintShows)
{
    const auto selectTexts = [](TViewLabel& f) { f.Select({f.first, f.second}); };
    // The inner lambda is stored in the table and outlives this call, so it captures mode and
    // selectTexts by value; references would dangle.
    const auto align = [selectTexts](int mode) {
        return [selectTexts, mode](TViewLabel& f) {
            selectTexts(f);
            f.Doc().Align(mode);
        };
    };
    const auto centre = [](int mode) {
        return [mode](TViewLabel& f) {
            f.Select({f.box});
            f.Doc().Align(mode);
        };
    };
    const TRow rows[] = {
        {"AlignLeft", align(kAlignLeft)},
        {"AlignRight", align(kAlignRight)},
        {"AlignTop", align(kAlignTop)},
        {"AlignBottom", align(kAlignBottom)},
        {"AlignHCenter", align(kAlignHCenter)},
        {"AlignVCenter", align(kAlignVCenter)},
        {"AlignHVCenter", align(kAlignHVCenter)},
        {"AlignLabelCenter", centre(kLabelCenter)},
        {"AlignLabelCenterH", centre(kLabelCenterH)},
        {"AlignLabelCenterV", centre(kLabelCenterV)},
        {"centring two texts on the label",
         [selectTexts](TViewLabel& f) {
             selectTexts(f);
             f.Doc().Align(kLabelCenter);
         }},
        {"EditCut",
         [](TViewLabel& f) {
             f.Select({f.second});
             f.Doc().Cut();
         }},
        {"EditPaste",
         [](TViewLabel& f) {
             f.Select({f.first, f.box});
             f.Doc().Copy();
             f.Doc().Paste();
         }},
        {"Delete",
         [](TViewLabel& f) {
             f.Select({f.box});
             QTest::keyClick(&f.window, Qt::Key_Delete);
         }},
        {"EditUndo of an align",
         [selectTexts](TViewLabel& f) {
             selectTexts(f);
             f.Doc().Align(kAlignLeft);
             f.Doc().Undo();
         }},
        {"EditRedo of an align",
         [selectTexts](TViewLabel& f) {
             selectTexts(f);
             f.Doc().Align(kAlignBottom);
             f.Doc().Undo();
             f.Doc().Redo();
         }},
        {"keys: Right, Shift+Down, Left",
         [](TViewLabel& f) {
             // Shift+Down moves by 1 mm, so the box goes from Y 38 to 39.
             f.Select({f.box, f.first});
             QTest::keyClick(&f.window, Qt::Key_Right);
             QTest::keyClick(&f.window, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(&f.window, Qt::Key_Left);
         }},
        {"group dialog OK with font height 4",
         [selectTexts](TViewLabel& f) {
             selectTexts(f);
             GroupDialogFontHeight4(f);
         }},
        {"ZoomIn twice, ZoomOut once",
         [](TViewLabel& f) {
             f.Select({f.box});
             f.Doc().ZoomIn();
             f.Doc().ZoomIn();
             f.Doc().ZoomOut();
         }},
        {"ZoomIn, scrolled to the end, ZoomOut",
         [](TViewLabel& f) {
             f.Select({f.second});
             f.Doc().ZoomIn();
             f.Doc().ZoomIn();
             // The scroll range is int(9990 * zoom) less the visible extent. The end reached here
             // lies beyond the range left after zooming out, so the offsets must be pulled back
             // and the view painted at the new place.
             f.Bar("VertScrollBar")->setValue(f.Bar("VertScrollBar")->maximum());
             f.Bar("HorzScrollBar")->setValue(f.Bar("HorzScrollBar")->maximum());
             f.Doc().ZoomOut();
             f.Doc().ZoomOut();
         }},
    };

    for (const TRow& row : rows) {
        SCOPED_TRACE(row.command);
        // Declared before both windows, so it is built first and destroyed last.
        tvtest::TTestServices services;
        services.GetEinstellungen()->SetRasterEin(false);
        services.GetEinstellungen()->SetRasterSichtbar(false);
        services.GetEinstellungen()->SetDruckModul(false);
        // The clipboard outlives a row; without this, a row could paste what an earlier one cut or
        // copied.
        ClearObjectClipboard();
        TViewLabel f;
        ASSERT_TRUE(f.exposed);
        row.run(f);
        // No RedrawAll here: it would paint over the very leftovers the test looks for.
        f.window.UpdateImages();

        // The same objects, copied into a fresh window, at the same zoom and offsets,
        // with the same objects selected.
        TShownWindow fresh;
        ASSERT_TRUE(fresh.exposed);
        fresh.Doc().SetLabelWidth(f.Doc().GetLabelWidth());
        fresh.Doc().SetLabelHeight(f.Doc().GetLabelHeight());
        const TGraphObjPtrVectType& objects = TEtiketteTestAccess::Main(f.Doc());
        // Elements before C_FirstUserElement are not cloned, as the fresh document brings its own.
        for (std::size_t i = C_FirstUserElement; i < objects.size(); ++i)
            objects[i]->Clone(TEtiketteTestAccess::Main(fresh.Doc()), &fresh.Doc())->ResetState();
        // The zoom has to be set before the scroll bars, because the range follows it and setValue
        // clamps to the range. At a smaller zoom a large offset would be cut off.
        fresh.window.SetZoomFactor(f.Doc().GetZoomFactor());
        for (const char* bar : {"HorzScrollBar", "VertScrollBar"}) {
            EXPECT_EQ(f.Bar(bar)->maximum(), fresh.Bar(bar)->maximum()) << bar;
            fresh.Bar(bar)->setValue(f.Bar(bar)->value());
        }
        // The clones are different objects, so the selection is carried over by name.
        for (const TGraphAtom* atom : TEtiketteTestAccess::Selection(f.Doc()))
            fresh.Doc().Select(fresh.Doc().FindObjectByName(atom->GetName()));
        fresh.Doc().RedrawAll();
        fresh.window.UpdateImages();

        for (const char* image : {"MainImage", "TopImage", "LeftImage"}) {
            SCOPED_TRACE(image);
            const QImage shown = f.Shown(image);
            // Two null images compare equal, so without this check an image missing in both
            // windows would pass.
            ASSERT_FALSE(shown.isNull());
            EXPECT_TRUE(shown == fresh.Shown(image));
        }
    }
    // Leaves nothing from the last row for tests that run later in the same process.
    ClearObjectClipboard();
}
