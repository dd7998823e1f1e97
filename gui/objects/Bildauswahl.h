#pragma once
// The image chooser: places (root, home, image folder, mounted volumes), a folder
// tree and the thumbnails of the chosen folder's pictures with name, size and time of
// the selected one. The image properties dialog opens it through ShowBildauswahl.

#include "gui/objects/VorschauMgr.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;

class TfrmBildauswahl : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131208;

    // path: the current picture file (or empty: the image folder); it receives the
    // chosen file on OK and is emptied on Cancel.
    explicit TfrmBildauswahl(QString& path, QWidget* parent = nullptr);
    ~TfrmBildauswahl() override;

    // The folder whose thumbnails are shown.
    QString GetFolder() const { return m_sFolder; }
    const TVorschauMgr& GetVorschauMgr() const { return m_VorschauMgr; }

    QComboBox* DriveComboBox = nullptr;
    QTreeView* DirectoryListBox = nullptr;
    QLabel* lblVerzeichnis = nullptr;
    QListWidget* lvImages = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblGroesse = nullptr;
    QLabel* lblZeitstempel = nullptr;
    QLabel* lblNameData = nullptr;
    QLabel* lblGroesseData = nullptr;
    QLabel* lblZeitstempelData = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    // Opens in the given file's folder (the nearest existing one) and selects the file.
    void FormShow();
    void DriveComboBoxChange(int index);
    void DirectoryListBoxChange();
    void lvImagesChange();
    void lvImagesDblClick();
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    // Escape and the window's close button: Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows a folder's thumbnails and points the folder tree at it.
    void ShowFolder(const QString& folder);
    void FillDriveList();

    QString& m_rPath;
    TVorschauMgr m_VorschauMgr;
    QFileSystemModel* m_pFolders = nullptr;
    QString m_sFolder;
    // Set while the dialog itself moves the folder tree: no thumbnails are built then.
    bool m_bSuppressBuild = false;
    bool m_bOpened = false;
};

// Shows the thumbnails of the manager in the list view, one item per thumbnail in list
// order, captioned with the file name.
void FillListView(const TVorschauMgr& manager, QListWidget* listView);

// Runs the chooser. OK (1) with path set to the chosen file (folder + "/" + name);
// Cancel (2) with path emptied, also in a quiet run, where nothing opens.
int ShowBildauswahl(QString& path);
