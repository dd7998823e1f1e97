/*
 * Maps raw bytes to a label, view settings and a run of events, and plays them on a fresh fixture.
 * The same bytes give the same session as long as the corpus files stay the same.
 */
#include "EditingWalk.h"

#include "common/TestUtil.h"
#include "core/ZwEinstellungen.h"
#include "document/EditingScript.h"

#include <QDir>
#include <QStringList>

#include <vector>

namespace {

// The labels a session may start from, in a fixed order.
const QStringList& Labels()
{
    // The list is built once. The first input byte indexes it, so adding or renaming a corpus file
    // can make existing seeds start from another label.
    static const QStringList labels = [] {
        QStringList paths;
        for (const char* folder : {"/document/corpus", "/labelfile/corpus"}) {
            const QDir dir(tvtest::FixtureDir() + QLatin1String(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                paths << dir.filePath(name);
        }
        return paths;
    }();
    return labels;
}

using tvtest::TEditEvent;
using tvtest::TEditKind;

TEditEvent Decode(const unsigned char* b)
{
    TEditEvent e;
    // The divisor is the number of event kinds, 0 to 12; a new kind is not reached until it grows
    // too.
    e.kind = TEditKind(b[0] % 13);
    // x runs from -40 to 980 and y from -30 to 735, so points left of and above the view are also
    // played.
    e.x = b[1] * 4 - 40;
    e.y = b[2] * 3 - 30;
    // Mostly the label area; now and then a ruler or no area at all.
    e.area = b[3] < 200 ? kAreaLabel : b[3] % 4;
    static constexpr int keys[] = {27, 1, 13, 32, 65};
    if (e.kind == TEditKind::kKey)
        e.code = keys[b[3] % 5];
    else if (e.kind == TEditKind::kArrow || e.kind == TEditKind::kShiftArrow)
        e.code = 37 + b[3] % 4;
    else if (e.kind == TEditKind::kShift)
        e.code = b[3] & 1;
    return e;
}

}  // namespace

TEditingWalkResult WalkEditing(const QByteArray& bytes)
{
    TEditingWalkResult result;
    // Also keeps the modulo below from dividing by zero. The result then reads as valid with 0
    // events.
    if (bytes.size() < 2 || Labels().isEmpty())
        return result;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    tvtest::TViewFixture f(400, 300);
    std::uint8_t loadResult = 0;
    f.doc.LoadFromFile(Labels()[data[0] % Labels().size()], loadResult);
    const unsigned flags = data[1];
    f.services.GetEinstellungen()->SetDruckModul(flags & 1);
    f.services.GetEinstellungen()->SetRasterEin(flags & 2);
    static constexpr double zooms[] = {1.0, 0.5, 2.0, 0.25};
    f.doc.SetZoomFactor(zooms[(flags >> 2) & 3]);
    if (flags & 16) {
        f.doc.SetScrollX(37);
        f.doc.SetScrollY(23);
    }
    // A bounded session: long inputs add nothing the fuzzer cannot reach by repeats.
    for (qsizetype i = 2; i + 4 <= bytes.size() && result.events < 500; i += 4, ++result.events) {
        tvtest::PlayEvent(f.doc, f.window, Decode(data + i));
        // Checking after each event makes the count in the result the index of the event that
        // broke a pointer.
        if (!tvtest::PointersAreValid(f.doc, &result.invalidPointer)) {
            result.pointersValid = false;
            return result;
        }
    }
    f.doc.RedrawAll();
    return result;
}
