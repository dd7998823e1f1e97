#pragma once
// The picture pane beside the file list of the program's own file dialogs: it shows
// the picture of the selected file through the registered picture formats
// (platform/PictureFormats.h), or nothing for a file of another kind. Selections are
// coalesced: the picture follows once the event loop is idle, so moving through a long
// list with the arrow keys loads at most the file it comes to rest on. The last file's
// picture is kept while the file is unchanged.

#include "platform/FileUtil.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class QFileDialog;
class QLabel;

class TPicturePreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 150;
    static constexpr int kPictureHeight = 340;

    explicit TPicturePreviewPane(QWidget* parent = nullptr);

    // Adds a pane (object name "PicturePreview") beside the file list of a file
    // dialog that does not use the desktop's own dialog, following its selection.
    static TPicturePreviewPane* AddTo(QFileDialog& dialog);

    // The picture shown (null: none) and the number of files loaded so far.
    QImage GetPicture() const { return m_Picture; }
    int GetLoadCount() const { return m_iLoads; }

public slots:
    // Shows the file's picture once the event loop is idle; an empty path clears.
    void currentChanged(const QString& path);

private:
    void UpdatePicture();

    QLabel* m_pLabel = nullptr;
    QTimer m_Timer;
    QString m_sPending;
    QString m_sShown;
    tvfile::TFileStamp m_ShownStamp;
    QImage m_Picture;
    int m_iLoads = 0;
};
