/*
 * Shows the picture of the file selected in a file dialog and keeps it until the file changes. A
 * selection only stores its path and starts a timer of 0 ms; UpdatePicture runs when that fires
 * and loads the path stored last.
 */
#include "gui/objects/PicturePreviewPane.h"

#include "platform/PictureFormats.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TPicturePreviewPane::TPicturePreviewPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicturePreview"));
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("PicturePreviewImage"));
    m_pLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pLabel->setAlignment(Qt::AlignCenter);
    const int frame = 2 * m_pLabel->frameWidth();
    m_pLabel->setFixedSize(kPictureWidth + frame, kPictureHeight + frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pLabel);
    layout->addStretch(1);

    m_Timer.setSingleShot(true);
    m_Timer.setInterval(0);
    connect(&m_Timer, &QTimer::timeout, this, &TPicturePreviewPane::UpdatePicture);
}

TPicturePreviewPane* TPicturePreviewPane::AddTo(QFileDialog& dialog)
{
    // The pane needs a grid layout to take a new column; a dialog without one gets no pane and the
    // result is null.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return nullptr;
    auto* pane = new TPicturePreviewPane(&dialog);
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(&dialog, &QFileDialog::currentChanged, pane, &TPicturePreviewPane::currentChanged);
    return pane;
}

void TPicturePreviewPane::currentChanged(const QString& path)
{
    m_sPending = path;
    // Further selections before the timer fires just replace the pending path.
    if (!m_Timer.isActive())
        m_Timer.start();
}

void TPicturePreviewPane::UpdatePicture()
{
    const QString path = m_sPending;
    // The stamp is taken before loading, so a file that changes during the load differs from it at
    // the next selection and is read again.
    const tvfile::TFileStamp stamp = tvfile::FileStampOf(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_Picture = QImage();
        m_sShown.clear();
    } else if (path != m_sShown || stamp != m_ShownStamp) {
        m_Picture = LoadRegisteredPicture(path);
        ++m_iLoads;
        // Remembered even when the load gave a null picture, so an unreadable file is not tried
        // again until its stamp changes.
        m_sShown = path;
        m_ShownStamp = stamp;
    }
    m_pLabel->setPixmap(m_Picture.isNull() ? QPixmap() : QPixmap::fromImage(m_Picture));
}
