/*
 * Modal chooser for one picture file, with places and a folder tree on one side and thumbnails
 * with the details of the selected file on the other. The caller's path string is both input and
 * result: FormShow reads it to find the opening folder and file, cmdOkClick writes the choice into
 * it, and cancelling empties it. The place list, the tree and the opening step all lead to
 * ShowFolder, which records m_sFolder, moves the other controls along and refills the thumbnails
 * from m_VorschauMgr. A thumbnail's text is joined to m_sFolder to get its file, so the two must
 * change together.
 */
#include "gui/objects/Bildauswahl.h"

#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "core/Services.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// Numbers are grouped as the interface language groups them.
QLocale InterfaceLocale()
{
    // Any language but German and Russian gets US English: 1234567 reads 1.234.567 in German and
    // 1,234,567 by default.
    switch (TTranslator::Instance().GetLanguage()) {
    case TTranslator::German: return QLocale(QLocale::German, QLocale::Germany);
    case TTranslator::Russian: return QLocale(QLocale::Russian, QLocale::Russia);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

QString ImageFolder()
{
    // Asked anew on each call, so a changed setting counts from the next call on; without settings
    // the default folder stands in.
    const TZwEinstellungen* settings = ProgramSettings();
    return settings ? settings->GetGrafikpfad() : TZwEinstellungen::DefaultFolder();
}

QString JoinPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash, so "/" and "a.png" give "/a.png". With an empty name the
    // result is the folder closed by a slash, which the prefix tests below rely on: "/data/pic/"
    // is no prefix of "/data/pictures".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The folder to open for a path that may not exist: the nearest existing folder on
// its way up, else the home folder.
QString ExistingFolder(QString folder)
{
    folder = QDir::cleanPath(folder);
    // With only /data present, /data/pics/old goes up twice and ends at /data. An empty path skips
    // the loop and falls through to the home folder.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // The topmost path is its own parent; without this stop the loop could not end there.
        if (parent == folder)
            break;
        folder = parent;
    }
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // File and folder names are shown here, and a label left to detect the format could take a
    // name such as <b>x</b> for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Builds the controls only; no pictures are read until FormShow. The path is held by reference, so
// the caller's string must outlive the dialog.
TfrmBildauswahl::TfrmBildauswahl(QString& path, QWidget* parent) : QDialog(parent), m_rPath(path)
{
    setObjectName(QStringLiteral("TfrmBildauswahl"));
    setWindowTitle(GetTranslatedText("IDT_FRMBILDAUSWAHL_CAPTION"));

    DriveComboBox = new QComboBox(this);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    FillDriveList();

    m_pFolders = new QFileSystemModel(this);
    m_pFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_pFolders->setRootPath(QStringLiteral("/"));
    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(m_pFolders);
    DirectoryListBox->setRootIndex(m_pFolders->index(QStringLiteral("/")));
    DirectoryListBox->setHeaderHidden(true);
    // Only column 0, the folder name, stays visible.
    for (int column = 1; column < m_pFolders->columnCount(); ++column)
        DirectoryListBox->hideColumn(column);

    lblVerzeichnis = PlainLabel(this, "lblVerzeichnis");
    lblVerzeichnis->setWordWrap(true);

    lvImages = new QListWidget(this);
    lvImages->setObjectName(QStringLiteral("lvImages"));
    lvImages->setViewMode(QListView::IconMode);
    lvImages->setIconSize(QSize(tvthumbs::kThumbSize, tvthumbs::kThumbSize));
    // Each cell is larger than the thumbnail to leave room for the file name. The minimum size
    // below, four cells by two, repeats these sums, so change both together.
    lvImages->setGridSize(QSize(tvthumbs::kThumbSize + 30, tvthumbs::kThumbSize + 36));
    lvImages->setResizeMode(QListView::Adjust);
    lvImages->setMovement(QListView::Static);
    lvImages->setWrapping(true);
    lvImages->setWordWrap(true);
    lvImages->setUniformItemSizes(true);
    lvImages->setSelectionMode(QAbstractItemView::SingleSelection);
    lvImages->setMinimumSize(4 * (tvthumbs::kThumbSize + 30) + 24, 2 * (tvthumbs::kThumbSize + 36) + 8);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);

    lblName = PlainLabel(this, "lblName", GetTranslatedText("IDT_FRMBILDAUSWAHL_LBLNAME"));
    lblGroesse = PlainLabel(this, "lblGroesse", GetTranslatedText("IDT_FRMBILDAUSWAHL_LBLGROESSE"));
    lblZeitstempel = PlainLabel(this, "lblZeitstempel", GetTranslatedText("IDT_FRMBILDAUSWAHL_LBLZEITSTEMPEL"));
    lblNameData = PlainLabel(this, "lblNameData");
    lblGroesseData = PlainLabel(this, "lblGroesseData");
    lblZeitstempelData = PlainLabel(this, "lblZeitstempelData");

    // Sets the three button members, so it has to come before the first use of cmdOk and the
    // connections below.
    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);
    // Nothing chosen yet: OK would hand back no file.
    cmdOk->setEnabled(false);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(DriveComboBox);
    leftLayout->addWidget(DirectoryListBox, 1);
    leftLayout->addWidget(lblVerzeichnis);

    auto* info = new QGridLayout();
    info->addWidget(lblName, 0, 0);
    info->addWidget(lblNameData, 0, 1);
    info->addWidget(lblGroesse, 1, 0);
    info->addWidget(lblGroesseData, 1, 1);
    info->addWidget(lblZeitstempel, 2, 0);
    info->addWidget(lblZeitstempelData, 2, 1);
    info->setColumnStretch(1, 1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lvImages, 1);
    rightLayout->addWidget(pbProgress);
    rightLayout->addLayout(info);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    left->setMinimumWidth(180);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(760, 520);

    // The tree learns a folder's children in the background: once the folders on the
    // way down are known, the folder shown is scrolled into view again.
    connect(m_pFolders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // For /data/pics/old this holds when /, /data, /data/pics or the folder itself is loaded,
        // but not for /data/pi.
        if (m_sFolder == loaded || m_sFolder.startsWith(JoinPath(loaded, QString())))
            DirectoryListBox->scrollTo(DirectoryListBox->currentIndex());
    });
    // activated comes only from the user's choice, not from setCurrentIndex, so ShowFolder can
    // move this box without being called again.
    connect(DriveComboBox, &QComboBox::activated, this, &TfrmBildauswahl::DriveComboBoxChange);
    // currentChanged also comes when the code moves the selection, hence m_bSuppressBuild in
    // ShowFolder.
    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmBildauswahl::DirectoryListBoxChange);
    connect(lvImages, &QListWidget::itemSelectionChanged, this, &TfrmBildauswahl::lvImagesChange);
    connect(lvImages, &QListWidget::itemDoubleClicked, this, &TfrmBildauswahl::lvImagesDblClick);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmBildauswahl::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmBildauswahl::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmBildauswahl::cmdHelpClick);
}

TfrmBildauswahl::~TfrmBildauswahl() = default;

void TfrmBildauswahl::FillDriveList()
{
    // The fixed places come first, then the sorted volumes. The image folder is cleaned so that it
    // compares equal to the same folder spelled differently.
    QStringList places{QStringLiteral("/"), QDir::homePath(), QDir::cleanPath(ImageFolder())};
    QStringList volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        for (const char* base : {"/media", "/mnt", "/run/media"}) {
            const QString prefix = QString::fromLatin1(base);
            // The added slash lets /mnt and /mnt/disk pass but not /mntold.
            if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
                volumes << root;
        }
    }
    volumes.sort();
    places << volumes;
    for (const QString& place : places) {
        // A place already listed is skipped, for instance when the image folder is the home
        // folder.
        if (!place.isEmpty() && DriveComboBox->findData(place) < 0)
            DriveComboBox->addItem(place, place);
    }
}

void TfrmBildauswahl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window first appears, then the thumbnails are built with their progress.
    if (!m_bOpened)
        QMetaObject::invokeMethod(this, &TfrmBildauswahl::FormShow, Qt::QueuedConnection);
}

void TfrmBildauswahl::FormShow()
{
    // Several show events may queue this call before the first one runs; only the first gets past
    // here.
    if (m_bOpened)
        return;
    m_bOpened = true;
    const QString given = m_rPath.trimmed();
    QString folder = ImageFolder();
    QString file;
    // Three cases: no path opens the image folder, a folder opens itself, and anything else counts
    // as a file whose folder is opened and whose name is then looked up in the list.
    if (!given.isEmpty()) {
        const QString path = ExpandRelativePath(given, ImageFolder());
        if (QFileInfo(path).isDir()) {
            folder = path;
        } else {
            folder = QFileInfo(path).path();
            file = QFileInfo(path).fileName();
        }
    }
    ShowFolder(ExistingFolder(folder));
    if (file.isEmpty())
        return;
    const QList<QListWidgetItem*> found = lvImages->findItems(file, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        // Making the item current also selects it, so lvImagesChange fills in the details and
        // enables OK. Without a match OK stays disabled.
        lvImages->setCurrentItem(found.constFirst());
        lvImages->scrollToItem(found.constFirst());
    }
}

void TfrmBildauswahl::DriveComboBoxChange(int index)
{
    // An index without an entry yields an empty string and changes nothing. A volume may have been
    // unmounted since the list was filled, hence ExistingFolder.
    const QString place = DriveComboBox->itemData(index).toString();
    if (!place.isEmpty())
        ShowFolder(ExistingFolder(place));
}

void TfrmBildauswahl::DirectoryListBoxChange()
{
    if (m_bSuppressBuild)
        return;
    const QString folder = m_pFolders->filePath(DirectoryListBox->currentIndex());
    // Moving to the folder already shown does not build its thumbnails again.
    if (!folder.isEmpty() && folder != m_sFolder)
        ShowFolder(folder);
}

void TfrmBildauswahl::ShowFolder(const QString& folder)
{
    // Set first, because the handlers and the directoryLoaded check compare against it.
    m_sFolder = folder;
    lblVerzeichnis->setText(folder);
    // The place the folder lies in: the longest one that holds it.
    int place = -1;
    // For /home/u/pics both "/" and "/home/u" match, and the latter wins with 7 characters against
    // 1. If nothing matches, -1 leaves the box without a selection.
    for (int i = 0; i < DriveComboBox->count(); ++i) {
        const QString root = DriveComboBox->itemData(i).toString();
        if ((folder == root || folder.startsWith(JoinPath(root, QString()))) &&
            (place < 0 || root.size() > DriveComboBox->itemData(place).toString().size()))
            place = i;
    }
    DriveComboBox->setCurrentIndex(place);
    {
        // setCurrentIndex calls DirectoryListBoxChange at once; the flag keeps it from starting a
        // second build inside this one.
        m_bSuppressBuild = true;
        const QModelIndex index = m_pFolders->index(folder);
        DirectoryListBox->setCurrentIndex(index);
        DirectoryListBox->scrollTo(index);
        m_bSuppressBuild = false;
    }

    // Override cursors stack, so every path out of here needs the matching restore below; the same
    // goes for the list's disabled updates.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvImages->setUpdatesEnabled(false);
    for (QLabel* label : {lblNameData, lblGroesseData, lblZeitstempelData}) {
        label->clear();
        label->setVisible(false);
    }
    // The bar shows only while pictures are drawn; no events are handled meanwhile, the
    // bar is painted at once.
    m_VorschauMgr.ReadFolder(folder, [this](int done, int total) {
        // The report with done at 0 sets the range and shows the bar; later ones only move it.
        if (done == 0) {
            pbProgress->setRange(0, total);
            pbProgress->setVisible(true);
        }
        pbProgress->setValue(done);
        pbProgress->repaint();
    });
    FillListView(m_VorschauMgr, lvImages);
    pbProgress->setValue(0);
    pbProgress->setVisible(false);
    lvImages->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    for (QLabel* label : {lblNameData, lblGroesseData, lblZeitstempelData})
        label->setVisible(true);
    // A refilled list has no selection, so OK waits for lvImagesChange.
    cmdOk->setEnabled(false);
}

void TfrmBildauswahl::lvImagesChange()
{
    const QList<QListWidgetItem*> selected = lvImages->selectedItems();
    // Decided before the file is examined, so OK follows the selection alone, even if stat fails.
    cmdOk->setEnabled(!selected.isEmpty());
    if (selected.isEmpty())
        return;
    const QString name = selected.constFirst()->text();
    struct stat st {};
    if (::stat(QFile::encodeName(JoinPath(m_sFolder, name)).constData(), &st) != 0)
        return;
    const QLocale locale = InterfaceLocale();
    lblNameData->setText(name);
    lblGroesseData->setText(locale.toString(qlonglong(st.st_size)) + QLatin1Char(' ') +
                            GetTranslatedText("IDT_BYTE"));
    // Seconds and nanoseconds become milliseconds: 5 s and 250000000 ns give 5250. Widening to 64
    // bits comes before the multiplication, which could overflow a 32-bit time.
    const QDateTime modified =
        QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    lblZeitstempelData->setText(
        locale.toString(modified, DateTimePatternToQt(GetTranslatedText("IDT_DATETIMEFORMAT"))));
}

void TfrmBildauswahl::lvImagesDblClick()
{
    if (!lvImages->selectedItems().isEmpty())
        cmdOkClick();
}

void TfrmBildauswahl::cmdOkClick()
{
    const QList<QListWidgetItem*> selected = lvImages->selectedItems();
    if (selected.isEmpty())
        return;
    // The path is written before done ends the dialog, since the caller reads it afterwards. done
    // does not pass through reject, which would empty it again.
    m_rPath = JoinPath(m_sFolder, selected.constFirst()->text());
    done(mrOk);
}

void TfrmBildauswahl::cmdAbbrechenClick() { reject(); }

// Cancel, Escape and the window's close button all end here, so the path that was passed in never
// looks like a choice.
void TfrmBildauswahl::reject()
{
    m_rPath.clear();
    QDialog::reject();
}

void TfrmBildauswahl::cmdHelpClick() { ShowDialogHelp(kHelpContext); }

// Replaces the whole list in the manager's order; clear deletes the old items, so no item pointer
// may be kept across a call. The text must remain the bare file name, because lvImagesChange and
// cmdOkClick build the path from it.
void FillListView(const TVorschauMgr& manager, QListWidget* listView)
{
    listView->clear();
    for (int i = 0; i < manager.GetCount(); ++i) {
        const TVorschauItem& item = manager.GetItem(i);
        listView->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(item.thumbnail)), item.name));
    }
}

int ShowBildauswahl(QString& path)
{
    // While quiet no dialog is built, and the caller gets the same result as after a cancel: an
    // empty path and mrCancel.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmBildauswahl"))) {
        path.clear();
        return mrCancel;
    }
    TfrmBildauswahl form(path);
    const int result = RunModalDialog(form);
    // Covers any ending other than OK, including one that did not go through reject, so a path
    // that is not empty comes only with mrOk.
    if (result != mrOk)
        path.clear();
    return result;
}
