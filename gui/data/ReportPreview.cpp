#include "gui/data/ReportPreview.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "data/ReportDruckgeschichte.h"
#include "data/ReportDruckliste.h"
#include "data/ReportEntries.h"
#include "document/DocumentWindow.h"
#include "document/Etikette.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/HelpKey.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>

#include <memory>

namespace {

const QString kPreviewName = QStringLiteral("ReportPreview");

// Its help, which F1 opens in the preview (the preview has no Help button).
template <class Report>
constexpr int kReportHelpContext = 0;
template <>
constexpr int kReportHelpContext<TrptDruckliste> = 131402;
template <>
constexpr int kReportHelpContext<TrptKurzuebersicht> = 131403;
template <>
constexpr int kReportHelpContext<TrptDruckgeschichte> = 131404;

// Builds the report (and its pages) under the busy cursor, then shows or prints it.
template <class Report, class... Args>
void BuildAndShow(bool preview, const Args&... args)
{
    if (preview && RefuseDialogWhileQuiet(kPreviewName))
        return;
    std::unique_ptr<Report> report;
    {
        TBusyCursor busy;
        report = std::make_unique<Report>(args...);
        report->PageCount();
    }
    ShowReport(*report, preview, kReportHelpContext<Report>);
}

void HideOrientationChoice(QWidget& window)
{
    for (QWidget* choice : OrientationChoices(window)) {
        // The group that holds the four choices goes with them.
        QWidget* group = choice->parentWidget();
        if (group && group != &window && qobject_cast<QGroupBox*>(group))
            group->hide();
        choice->hide();
    }
}

// While a preview is open, every window it opens (the print dialog and its printer
// properties) loses the orientation choice: the reports print A4 portrait whatever is
// chosen there, so nothing may offer otherwise.
class TPortraitOnly : public QObject {
public:
    TPortraitOnly() { qApp->installEventFilter(this); }
    ~TPortraitOnly() override { qApp->removeEventFilter(this); }
    TPortraitOnly(const TPortraitOnly&) = delete;
    TPortraitOnly& operator=(const TPortraitOnly&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (auto* window = static_cast<QWidget*>(watched); window->isWindow())
                HideOrientationChoice(*window);
        return false;
    }
};

}  // namespace

QList<QWidget*> OrientationChoices(const QWidget& window)
{
    QList<QWidget*> choices;
    for (const char* name : {"portrait", "landscape", "reverseLandscape", "reversePortrait"})
        for (QRadioButton* button : window.findChildren<QRadioButton*>(QLatin1String(name)))
            choices << button;
    return choices;
}

QList<QAction*> PageSetupActions(const QPrintPreviewDialog& dialog)
{
    // The preview's own texts, translated as the preview translates them.
    const QStringList texts = {QCoreApplication::translate("QPrintPreviewDialog", "Portrait"),
                               QCoreApplication::translate("QPrintPreviewDialog", "Landscape"),
                               QCoreApplication::translate("QPrintPreviewDialog", "Page setup")};
    QList<QAction*> actions;
    for (QAction* action : dialog.findChildren<QAction*>())
        if (texts.contains(action->text()))
            actions << action;
    return actions;
}

void ShowReport(TrptHochBase& report, bool preview, int helpContext)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.GetReportTitle());
    printer.setPageLayout(ReportPageLayout());
    if (!preview) {
        if (report.Print(printer) == 0)
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Report"),
                       QStringLiteral("%1: kein Drucker zum Drucken").arg(report.GetReportTitle()));
        return;
    }
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(kPreviewName);
    dialog.setWindowTitle(report.GetReportTitle());
    // The reports are laid out on A4 portrait and always print so: the orientation
    // buttons and the page set-up would change nothing.
    for (QAction* action : PageSetupActions(dialog))
        action->setVisible(false);
    SetFormHelpContext(&dialog, helpContext);
    const TPortraitOnly portraitOnly;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { report.Print(*target); });
    // Room for a whole page: most of the screen's height, an A4 page's proportions.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int height = area.height() * 9 / 10;
        dialog.resize(qMin(area.width() * 9 / 10, height * 210 / 297 + 120), height);
    }
    RunModalDialog(dialog);
}

TKurzuebersichtData MakeKurzuebersichtData(const TEtikette& document, const TBitmap& picture)
{
    TKurzuebersichtData data;
    if (const TDocumentWindow* window = document.GetMDIChild())
        data.fileName = window->GetFileName();
    data.width = document.GetLabelWidth();
    data.height = document.GetLabelHeight();
    data.folie = document.GetFolie();
    data.laminat = document.GetLaminat();
    data.farbband = document.GetFarbband();
    data.stanze = document.GetStanze();
    data.bemerkung = document.GetBemerkung();
    data.captions = {document.GetInfoCaption1(), document.GetInfoCaption2(), document.GetInfoCaption3(),
                     document.GetInfoCaption4(), document.GetInfoCaption5()};
    data.picture = picture.Image();
    return data;
}

void RunDrucklisteReport(const QString& title, const TStartwert& table, bool preview)
{
    BuildAndShow<TrptDruckliste>(preview, &table, title);
}

void RunKurzuebersichtReport(TEtikette* document, const TBitmap& picture, bool preview)
{
    TV_ASSERT(document, "pEtikette");
    BuildAndShow<TrptKurzuebersicht>(preview, MakeKurzuebersichtData(*document, picture));
}

void RunDruckgeschichteReport(const QString& title, const TDruckgeschichte& history, bool preview)
{
    BuildAndShow<TrptDruckgeschichte>(preview, &history, title);
}

void InstallReportEntries()
{
    TReportEntryTable table;
    table.ShowDrucklisteReport = RunDrucklisteReport;
    table.ShowKurzuebersichtReport = RunKurzuebersichtReport;
    table.ShowDruckgeschichteReport = RunDruckgeschichteReport;
    SetReportEntryTable(std::move(table));
}
