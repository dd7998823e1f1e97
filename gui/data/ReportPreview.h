#pragma once
// The list reports of the windowed program: each entry shows the busy cursor while
// its report is built, then shows the report in the print preview (which returns when
// the preview is closed; from there it prints on the system's printers or into a PDF
// file), or prints it on the system's default printer. The preview runs through the
// window layer's modal runner (gui/widgets/DialogSupport.h), so a test reads its pages
// there; while the program runs quiet no preview opens.

#include "data/ReportKurzuebersicht.h"

#include <QList>

class TBitmap;
class TDruckgeschichte;
class TEtikette;
class TStartwert;

class QAction;
class QPrintPreviewDialog;
class QWidget;

// The preview's orientation buttons and its page set-up, which the reports do not
// offer: they are laid out on A4 portrait and print so whatever the printer is set to.
QList<QAction*> PageSetupActions(const QPrintPreviewDialog& dialog);

// The orientation choices of a print dialog's printer properties (Qt's own radio
// buttons); the preview hides them in every window it opens.
QList<QWidget*> OrientationChoices(const QWidget& window);

// Shows a built report in the preview, or prints it on the default printer. F1 in the
// preview opens helpContext (none for 0).
void ShowReport(TrptHochBase& report, bool preview, int helpContext = 0);

// What the overview shows of a label document and its picture.
TKurzuebersichtData MakeKurzuebersichtData(const TEtikette& document, const TBitmap& picture);

// The installed entries (data/ReportEntries.h). A missing document is an internal error.
void RunDrucklisteReport(const QString& title, const TStartwert& table, bool preview);
void RunKurzuebersichtReport(TEtikette* document, const TBitmap& picture, bool preview);
void RunDruckgeschichteReport(const QString& title, const TDruckgeschichte& history, bool preview);

// Installs the three entries.
void InstallReportEntries();
