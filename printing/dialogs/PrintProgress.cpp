/*
 * Shows how far a print job has come, in four bars with texts, and lets the user cancel it. The
 * job creates the window through MakePrintProgress and feeds it through the setters. Unless the
 * run is silent, the main window is disabled from construction until Cancel or the destructor
 * releases it, and an application-wide event filter keeps windows opened over it usable meanwhile.
 * Cancelling only sets a flag and hides the window; the object lives on until the job frees it.
 */
#include "printing/dialogs/PrintProgress.h"

#include "core/TranslatedText.h"
#include "dialogs/FormRows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kForm[] = "FRMPRINTPROGRESS";

// Starts as a scale from 0 to 100; the setters for the maximum replace the upper end once the real
// count is known.
QProgressBar* NewBar(QWidget* parent, const char* name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMinimumWidth(220);
    return bar;
}

QLabel* NewText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    // Room for six digits is reserved at once, so the fixed-size window does not change its width
    // while the number grows.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000000 kb")));
    return label;
}

QLabel* RedLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    label->setStyleSheet(QStringLiteral("color: red;"));
    // A hidden label takes no room in the layout, so the window stays small until the label is
    // shown.
    label->hide();
    return label;
}

// Qt ignores a value outside the bar's range and keeps showing the old one; the
// window shows the nearest value in range instead.
void SetBarValue(QProgressBar* bar, int value)
{
    // On a bar from 0 to 100, 130 shows as 100 and -5 as 0.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void SetBarMaximum(QProgressBar* bar, int max)
{
    // A negative maximum becomes the minimum. With both ends at 0, Qt shows a busy indicator
    // instead of a share.
    bar->setMaximum(std::max(bar->minimum(), max));
}

QString KbText(int kb) { return QString::asprintf("%d kb", kb); }

}  // namespace

// The window has no Qt parent, because as a child of the main window it would be disabled along
// with it. The active window is noted here, before this one is shown and takes its place.
TfrmPrintProgress::TfrmPrintProgress(QWidget* mainWindow, bool silent)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_pMainWindow(mainWindow),
      m_pPreviouslyActive(QApplication::activeWindow()),
      m_bSilent(silent)
{
    setObjectName(QStringLiteral("TfrmPrintProgress"));
    setWindowTitle(FormText(kForm, "CAPTION"));
    // Set before the window is shown: while the run prints, input reaches only this
    // window and the dialogs the run opens on top of it.
    setWindowModality(Qt::ApplicationModal);

    auto* grid = new QGridLayout();
    lblDruckerinfo = PlainFormLabel(this, kForm, "lblDruckerinfo");
    pbDruckerinfo = NewBar(this, "pbDruckerinfo");
    lblVorbereiten = PlainFormLabel(this, kForm, "lblVorbereiten");
    pbVorbereiten = NewBar(this, "pbVorbereiten");
    lblTotalSize = NewText(this, "lblTotalSize", KbText(0));
    lblSenden = PlainFormLabel(this, kForm, "lblSenden");
    pbSenden = NewBar(this, "pbSenden");
    lblSentSize = NewText(this, "lblSentSize", KbText(0));
    lblAusdruck = PlainFormLabel(this, kForm, "lblAusdruck");
    pbAusdruck = NewBar(this, "pbAusdruck");
    lblAusdruckEx = NewText(this, "lblAusdruckEx", QString());
    // The row number moves on with the last cell of each row: the first row has two cells, the
    // other three have a text in column 2 as well.
    int row = 0;
    grid->addWidget(lblDruckerinfo, row, 0);
    grid->addWidget(pbDruckerinfo, row++, 1);
    grid->addWidget(lblVorbereiten, row, 0);
    grid->addWidget(pbVorbereiten, row, 1);
    grid->addWidget(lblTotalSize, row++, 2);
    grid->addWidget(lblSenden, row, 0);
    grid->addWidget(pbSenden, row, 1);
    grid->addWidget(lblSentSize, row++, 2);
    grid->addWidget(lblAusdruck, row, 0);
    grid->addWidget(pbAusdruck, row, 1);
    grid->addWidget(lblAusdruckEx, row++, 2);
    grid->setColumnStretch(1, 1);

    lblNoPrinterStatus1 = RedLabel(this, "lblNoPrinterStatus1");
    lblNoPrinterStatus2 = RedLabel(this, "lblNoPrinterStatus2");
    lblNoPrinterStatus3 = RedLabel(this, "lblNoPrinterStatus3");

    cmdAbbrechen = new QPushButton(GetTranslatedText("IDT_BTNCANCEL"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmPrintProgress::cmdAbbrechenClick);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cmdAbbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblNoPrinterStatus1);
    layout->addWidget(lblNoPrinterStatus2);
    layout->addWidget(lblNoPrinterStatus3);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for: it grows when a red label appears, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetPrintedText();
    // A main window that is already disabled is left alone and not noted, so that releasing it
    // later does not enable what someone else disabled.
    if (!m_bSilent && m_pMainWindow && m_pMainWindow->isEnabled()) {
        m_pMainWindow->setEnabled(false);
        m_bMainDisabled = true;
        qApp->installEventFilter(this);
    }
}

bool TfrmPrintProgress::eventFilter(QObject* watched, QEvent* event)
{
    // A window whose Qt parent is disabled is disabled with it: a message box the run
    // shows over the main window could not be answered. Windows may be enabled under
    // a disabled parent, so each is enabled as it appears.
    if (event->type() == QEvent::Show && m_bMainDisabled && watched != this && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !window->isEnabled() && m_pMainWindow) {
            // The whole parent chain is searched, as the new window may belong to a dialog that
            // itself belongs to the main window.
            for (QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
                if (parent == m_pMainWindow) {
                    window->setEnabled(true);
                    break;
                }
        }
    }
    // The event is passed on in every case; the filter only enables windows and swallows nothing.
    return QWidget::eventFilter(watched, event);
}

TfrmPrintProgress::~TfrmPrintProgress()
{
    // Comes first, because releasing may activate the main window; the window that was active
    // before the job then gets the last word.
    ReleaseMainWindow();
    // Back to the program's window that was active when the job began; Linux lets a
    // program bring only its own windows forward.
    if (!m_bSilent && m_pPreviouslyActive && m_pPreviouslyActive != this && m_pPreviouslyActive->isVisible())
        m_pPreviouslyActive->activateWindow();
}

// Undoes the disabling once. After Cancel has run, the destructor's call finds the flag cleared
// and does nothing.
void TfrmPrintProgress::ReleaseMainWindow()
{
    if (!m_bMainDisabled)
        return;
    m_bMainDisabled = false;
    qApp->removeEventFilter(this);
    // If the main window has been enabled by other means, it is neither activated nor given the
    // focus.
    if (m_pMainWindow && !m_pMainWindow->isEnabled()) {
        m_pMainWindow->setEnabled(true);
        m_pMainWindow->activateWindow();
        m_pMainWindow->setFocus();
    }
}

// Places the window in the main window's lower right corner, 30 pixels from the right edge and 40
// from the bottom. With a main frame at (100, 50) of 1000 x 800 and an own size of 300 x 200, the
// result is (770, 610).
QPoint TfrmPrintProgress::PlacementFor(const QRect& mainFrame, const QSize& ownSize)
{
    return {mainFrame.left() + mainFrame.width() - ownSize.width() - 30,
            mainFrame.top() + mainFrame.height() - ownSize.height() - 40};
}

void TfrmPrintProgress::ShowForRun()
{
    if (m_bSilent)
        return;
    show();
}

void TfrmPrintProgress::showEvent(QShowEvent* event)
{
    if (m_pMainWindow) {
        // The size must be settled first, since the position is reckoned back from it.
        adjustSize();
        move(PlacementFor(m_pMainWindow->frameGeometry(), frameGeometry().size()));
    }
    QWidget::showEvent(event);
}

// A silent run is never marked as cancelled here. The main window is released at once, without
// waiting for the job to notice the flag and free this window.
void TfrmPrintProgress::Cancel()
{
    m_bCancelled = !m_bSilent;
    hide();
    ReleaseMainWindow();
}

void TfrmPrintProgress::closeEvent(QCloseEvent* event)
{
    // The job frees the window; closing only cancels.
    event->ignore();
    Cancel();
}

void TfrmPrintProgress::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike QDialog, does nothing on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmPrintProgress::SetPrinterInfoMax(int max)
{
    SetBarMaximum(pbDruckerinfo, max);
}

void TfrmPrintProgress::SetPrinterInfoPosition(int position) { SetBarValue(pbDruckerinfo, position); }

void TfrmPrintProgress::SetPrepareMax(int max) { SetBarMaximum(pbVorbereiten, max); }

void TfrmPrintProgress::SetPreparePosition(int position) { SetBarValue(pbVorbereiten, position); }

void TfrmPrintProgress::SetSendMax(int max) { SetBarMaximum(pbSenden, max); }

void TfrmPrintProgress::SetSendPosition(int position) { SetBarValue(pbSenden, position); }

void TfrmPrintProgress::SetTotalSize(int kb) { lblTotalSize->setText(KbText(kb)); }

void TfrmPrintProgress::SetSentSize(int kb) { lblSentSize->setText(KbText(kb)); }

// Qt resets a bar whose value lies above the new maximum, which puts the value one below the
// minimum. With 8 of 10 printed, a maximum of 5 leaves the value at -1, and the text reads "0 /
// 5"; hence the lower bound of 0 in SetPrintedText.
void TfrmPrintProgress::SetPrintedMax(int max)
{
    SetBarMaximum(pbAusdruck, max);
    SetPrintedText();
}

void TfrmPrintProgress::SetPrintedPosition(int position)
{
    SetBarValue(pbAusdruck, position);
    SetPrintedText();
}

void TfrmPrintProgress::SetPrintedText()
{
    // The bar's own values: a value the bar did not take is never shown.
    lblAusdruckEx->setText(QString::asprintf("%d / %d", std::max(0, pbAusdruck->value()), pbAusdruck->maximum()));
}

// The caller owns the window and ends the display by destroying it. For a silent run it gets an
// object that takes the same calls but is not shown here.
std::unique_ptr<TPrintProgress> MakePrintProgress(QWidget* mainWindow, bool silent)
{
    auto window = std::make_unique<TfrmPrintProgress>(mainWindow, silent);
    window->ShowForRun();
    return window;
}
