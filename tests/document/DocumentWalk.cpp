/*
 * Takes bytes through the way a label file goes in the program: they are written to a temporary
 * file, loaded into a document and, if that works, drawn and printed. The page, the sync marker
 * and then each object pass through Exercise with one shared bitmap, job and printer. The rulers
 * follow, and last a second job prints the same document turned and mirrored. Nothing is compared
 * here; the caller gets only the load result and the object count.
 */
#include "DocumentWalk.h"

#include "EtiketteTestAccess.h"

#include "document/Etikette.h"
#include "model/GraphAtom.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"
#include "platform/Bitmap.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <QDir>
#include <QTemporaryFile>

#include <vector>

namespace {

void Exercise(TGraphAtom* atom, TBitmap& bitmap, TPrintJob& job, TZwPrinter& printer, TEtikette& doc)
{
    for (double zoom : {1.0, 0.25}) {
        TRect dirty;
        atom->Draw(&bitmap, dirty, 0, 0, zoom, 2);
        // Tracking is begun before its frame is drawn, as in a drag with the mouse.
        atom->BeginTracking();
        atom->DrawTrackingFrame(&bitmap, dirty, 5, 5, zoom);
        TPoint offset;
        atom->HitTest(10, 20, offset, zoom);
        atom->GetPixelRect(zoom);
    }
    QString c[4], v[4];
    atom->GetInfoTexts(c[0], c[1], c[2], c[3], v[0], v[1], v[2], v[3], false);
    TGraphObjPtrVectType copies;
    atom->Clone(copies, &doc);
    // The copies belong to the caller of Clone and are not added to the document here, so they are
    // deleted at once.
    for (TGraphAtom* copy : copies)
        delete copy;
    atom->WriteZpl(&job, &printer, 1);
}

// The rulers and the dimension indicators draw the label's margin and size.
void DrawRulers(TEtikette& doc)
{
    TBitmap top(400, 24);
    TBitmap left(24, 300);
    for (double zoom : {1.0, 0.25}) {
        TRect dirty;
        for (TGraphAtom* atom : TEtiketteTestAccess::Top(doc))
            atom->Draw(&top, dirty, 0, 0, zoom, 2);
        for (TGraphAtom* atom : TEtiketteTestAccess::Left(doc))
            atom->Draw(&left, dirty, 0, 0, zoom, 2);
    }
}

}  // namespace

TDocumentWalkResult WalkDocument(const QByteArray& bytes)
{
    TDocumentWalkResult result;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/walk-XXXXXX.tv"));
    // Without a file the result says not loaded, the same as for bytes that were refused.
    if (!file.open())
        return result;
    file.write(bytes);
    // The document opens the file by its name, so bytes still in this object's buffer would be
    // missing from what it reads.
    file.flush();

    TEtikette doc;
    std::uint8_t code = 0;
    result.loaded = doc.LoadFromFile(file.fileName(), code);
    if (!result.loaded)
        return result;

    TBitmap bitmap(400, 300);
    TPrintJobDescription description;
    TPrintJob job(&doc, description);
    TZwPrinter printer;
    printer.SetDpi(203);
    job.BeginItem();
    Exercise(doc.GetGraphLabel(), bitmap, job, printer, doc);
    // The outline of the next label follows the page.
    TRect dirty;
    TEtiketteTestAccess::Main(doc)[1]->Draw(&bitmap, dirty, 0, 0, 1.0, 2);
    Exercise(doc.GetGraphSync(), bitmap, job, printer, doc);
    result.objects = doc.GetObjectCount();
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        Exercise(doc.GetObject(i), bitmap, job, printer, doc);
    DrawRulers(doc);

    // A second label of the row and a job turned a quarter, mirrored.
    TPrintJobDescription turned;
    turned.SetOrientation(2);
    turned.SetHorizMirror(true);
    TPrintJob turnedJob(&doc, turned);
    turnedJob.BeginItem();
    // Column 2 places the output for the second label in the row, which the first job does not
    // reach.
    for (int column : {1, 2}) {
        doc.GetGraphLabel()->WriteZpl(&turnedJob, &printer, column);
        doc.GetGraphSync()->WriteZpl(&turnedJob, &printer, column);
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            doc.GetObject(i)->WriteZpl(&turnedJob, &printer, column);
    }
    return result;
}
