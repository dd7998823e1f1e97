#include "gui/printing/PrintProgress.h"

#include "core/TranslatedText.h"
#include "core/UnitTexts.h"
#include "gui/widgets/FormRows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr char kForm[] = "FRMPRINTPROGRESS";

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

QString KbText(int kb) { return WithUnit(QString::number(kb), UnitKb()); }

QLabel* NewText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(KbText(999999)));
    return label;
}

QLabel* RedLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->hide();
    return label;
}

// Labels relayout their window on every new text; the send loop sets the same sizes
// on every pass.
void SetText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

}  // namespace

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_pRefresh = new QTimer(this);
    m_pRefresh->setSingleShot(true);
    m_pRefresh->setInterval(kRefreshMs);
    connect(m_pRefresh, &QTimer::timeout, this, &TfrmPrintProgress::ShowValues);
    SetPrintedText();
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
            for (QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
                if (parent == m_pMainWindow) {
                    window->setEnabled(true);
                    break;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

TfrmPrintProgress::~TfrmPrintProgress()
{
    ReleaseMainWindow();
    // Back to the program's window that was active when the job began; Linux lets a
    // program bring only its own windows forward.
    if (!m_bSilent && m_pPreviouslyActive && m_pPreviouslyActive != this && m_pPreviouslyActive->isVisible())
        m_pPreviouslyActive->activateWindow();
}

void TfrmPrintProgress::ReleaseMainWindow()
{
    if (!m_bMainDisabled)
        return;
    m_bMainDisabled = false;
    qApp->removeEventFilter(this);
    if (m_pMainWindow && !m_pMainWindow->isEnabled()) {
        m_pMainWindow->setEnabled(true);
        m_pMainWindow->activateWindow();
        m_pMainWindow->setFocus();
    }
}

QPoint TfrmPrintProgress::PlacementFor(const QRect& mainFrame, const QSize& ownSize)
{
    return {mainFrame.left() + mainFrame.width() - ownSize.width() - 30,
            mainFrame.top() + mainFrame.height() - ownSize.height() - 40};
}

void TfrmPrintProgress::ShowForRun()
{
    if (m_bSilent)
        return;
    // The window has no Qt parent: the main window is disabled while the run prints and
    // would disable it too. The window manager still keeps it above the main window.
    if (m_pMainWindow) {
        winId();
        QWindow* main = m_pMainWindow->window()->windowHandle();
        if (windowHandle() && main)
            windowHandle()->setTransientParent(main);
    }
    show();
}

void TfrmPrintProgress::showEvent(QShowEvent* event)
{
    if (m_pMainWindow) {
        adjustSize();
        move(PlacementFor(m_pMainWindow->frameGeometry(), frameGeometry().size()));
    }
    ShowValues();
    QWidget::showEvent(event);
}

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
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmPrintProgress::SetGaugeMax(TGauge gauge, int max)
{
    TGaugeValue& g = m_gauges[gauge];
    max = std::max(0, max);
    if (g.max == max)
        return;
    g.max = max;
    g.position = std::clamp(g.position, 0, g.max);
    Refresh();
}

void TfrmPrintProgress::SetGaugePosition(TGauge gauge, int position)
{
    TGaugeValue& g = m_gauges[gauge];
    // The nearest value in the range: Qt's bar would ignore one outside it and keep
    // showing the old one.
    position = std::clamp(position, 0, g.max);
    if (g.position == position)
        return;
    g.position = position;
    Refresh();
}

void TfrmPrintProgress::Refresh()
{
    // A job reports once per object and label; a shown window takes the values at most
    // every kRefreshMs, so painting never costs the job more than the objects do. A
    // hidden one (a silent run's) takes them when it is shown: even a hidden bar's
    // value costs an accessibility event.
    if (isVisible() && !m_pRefresh->isActive())
        m_pRefresh->start();
}

void TfrmPrintProgress::ApplyGauge(int gauge)
{
    switch (gauge) {
    case kTotalSize: SetText(lblTotalSize, KbText(m_totalKb)); return;
    case kSentSize: SetText(lblSentSize, KbText(m_sentKb)); return;
    default: break;
    }
    QProgressBar* const bars[kGauges] = {pbDruckerinfo, pbVorbereiten, pbSenden, pbAusdruck};
    QProgressBar* bar = bars[gauge];
    const TGaugeValue& g = m_gauges[gauge];
    if (bar->maximum() != g.max)
        bar->setRange(0, g.max);
    if (bar->value() != g.position) {
        // A shown bar repaints at once on a visible step; held off, the new value waits
        // for the next paint (enabling updates again calls update()).
        bar->setUpdatesEnabled(false);
        bar->setValue(g.position);
        bar->setUpdatesEnabled(true);
    }
    if (gauge == kPrinted)
        SetPrintedText();
}

void TfrmPrintProgress::ShowValues()
{
    for (int gauge = 0; gauge < kSentSize + 1; ++gauge)
        ApplyGauge(gauge);
}

void TfrmPrintProgress::SetPrinterInfoMax(int max) { SetGaugeMax(kPrinterInfo, max); }

void TfrmPrintProgress::SetPrinterInfoPosition(int position) { SetGaugePosition(kPrinterInfo, position); }

void TfrmPrintProgress::SetPrepareMax(int max) { SetGaugeMax(kPrepare, max); }

void TfrmPrintProgress::SetPreparePosition(int position) { SetGaugePosition(kPrepare, position); }

void TfrmPrintProgress::SetSendMax(int max) { SetGaugeMax(kSend, max); }

void TfrmPrintProgress::SetSendPosition(int position) { SetGaugePosition(kSend, position); }

void TfrmPrintProgress::SetTotalSize(int kb)
{
    if (m_totalKb != kb) {
        m_totalKb = kb;
        Refresh();
    }
}

void TfrmPrintProgress::SetSentSize(int kb)
{
    if (m_sentKb != kb) {
        m_sentKb = kb;
        Refresh();
    }
}

void TfrmPrintProgress::SetPrintedMax(int max) { SetGaugeMax(kPrinted, max); }

void TfrmPrintProgress::SetPrintedPosition(int position)
{
    if (m_printedCount < 0) {
        SetGaugePosition(kPrinted, position);
        return;
    }
    const long long shown = (long long)(m_printedBefore) + std::clamp(position, 0, m_printedCount);
    SetGaugePosition(kPrinted, int(std::min<long long>(shown, INT_MAX)));
}

void TfrmPrintProgress::SetPrintedRange(int before, int count)
{
    m_printedBefore = std::max(0, before);
    m_printedCount = std::max(0, count);
    SetGaugePosition(kPrinted, m_printedBefore);
}

void TfrmPrintProgress::SetPrintedText()
{
    const TGaugeValue& g = m_gauges[kPrinted];
    SetText(lblAusdruckEx, QString::asprintf("%d / %d", g.position, g.max));
}

std::unique_ptr<TPrintProgress> MakePrintProgress(QWidget* mainWindow, bool silent)
{
    auto window = std::make_unique<TfrmPrintProgress>(mainWindow, silent);
    window->ShowForRun();
    return window;
}
