// The label page dialog's pages "Druckvorgaben" (the objects whose texts give the
// counts of a print run), "Beschriftung Allg. Info" (the label's own captions of the
// five information fields) and "Allg. Info" (the information texts).

#include "gui/objects/SeiteneigenschaftenDialog.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "model/GraphLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Builds, fills and stores three pages: the objects that supply print counts, the captions of five
// information fields, and their texts. A table of member pointers lets one loop treat the five
// fields alike; methods number them 1 to 5, arrays 0 to 4. A caption typed on one page travels
// through edtInfoFeldChange to the label beside the matching memo on another. The handlers change
// controls only; the document is written by the three Write methods. The build methods must come
// first, since the rest use their controls without a null test.
constexpr std::size_t kInfoFields = 5;

// Per information field 1..5 (index 0..4): the label's flag and caption, its caption
// setters, the settings' caption.
struct TInfoFieldAccess {
    bool (TEtikette::*hasOwn)() const;
    QString (TEtikette::*caption)() const;
    void (TEtikette::*setOwn)(bool);
    void (TEtikette::*setCaption)(const QString&);
    QString (TZwEinstellungen::*settingsCaption)() const;
};
// Row order is the field number and must match the label order in InfoMemoLabel, or a caption
// would appear beside another field's memo. The last pointer belongs to the settings class and is
// called on the settings object, the others on the document.
constexpr TInfoFieldAccess kInfoFieldAccess[kInfoFields] = {
    {&TEtikette::HasLabelSpecInfo1, &TEtikette::GetInfoCaption1, &TEtikette::SetLabelSpecInfo1,
     &TEtikette::SetLabelSpecInfo1Data, &TZwEinstellungen::GetEtiInfo1Beschreib},
    {&TEtikette::HasLabelSpecInfo2, &TEtikette::GetInfoCaption2, &TEtikette::SetLabelSpecInfo2,
     &TEtikette::SetLabelSpecInfo2Data, &TZwEinstellungen::GetEtiInfo2Beschreib},
    {&TEtikette::HasLabelSpecInfo3, &TEtikette::GetInfoCaption3, &TEtikette::SetLabelSpecInfo3,
     &TEtikette::SetLabelSpecInfo3Data, &TZwEinstellungen::GetEtiInfo3Beschreib},
    {&TEtikette::HasLabelSpecInfo4, &TEtikette::GetInfoCaption4, &TEtikette::SetLabelSpecInfo4,
     &TEtikette::SetLabelSpecInfo4Data, &TZwEinstellungen::GetEtiInfo4Beschreib},
    {&TEtikette::HasLabelSpecInfo5, &TEtikette::GetInfoCaption5, &TEtikette::SetLabelSpecInfo5,
     &TEtikette::SetLabelSpecInfo5Data, &TZwEinstellungen::GetEtiInfo5Beschreib},
};

// Lines of a memo: a few, with a scroll bar beyond.
constexpr int kMemoLines = 3;

QPlainTextEdit* NewMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next control instead of entering a tab character, so the page can be
    // worked by keyboard.
    memo->setTabChangesFocus(true);
    // Height for kMemoLines lines plus the frame at top and bottom and 8 pixels more: with a line
    // spacing of 16 and a frame of 1 this gives 16 * 3 + 2 * 1 + 8 = 58.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * kMemoLines + 2 * memo->frameWidth() + 8);
    return memo;
}

// The memo's text with the line ends the stored text had: the memo gives line feeds,
// a text stored with carriage return and line feed keeps them.
QString MemoText(const QPlainTextEdit* memo, const QString& stored)
{
    QString text = memo->toPlainText();
    // One CR LF pair in the stored text is enough to convert every line end: stored "A\r\nB" and a
    // memo holding "A\nB\nC" give "A\r\nB\r\nC". toPlainText returns no carriage returns, so none
    // is doubled. A text that was empty before keeps plain line feeds.
    if (stored.contains(QLatin1String("\r\n")))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// A list's selected name; empty without a selection.
QString SelectedName(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

}  // namespace

// ---- Building ---------------------------------------------------------------------

QWidget* TfrmSeiteneigenschaften::BuildDruckvorgabenPage()
{
    QWidget* page = NewPage("tsDruckvorgaben");

    QGroupBox* sources = NewGroup(page, "gbVorgabewerte");
    QGridLayout* grid = NewGroupGrid(sources, true);
    cboVorgAnzEtiketten = NewList(sources, "cboVorgAnzEtiketten");
    cboVorgAnzProSerienr = NewList(sources, "cboVorgAnzProSerienr");
    cboVorgAnzLeeretiketten = NewList(sources, "cboVorgAnzLeeretiketten");
    for (QComboBox* list : {cboVorgAnzEtiketten, cboVorgAnzProSerienr, cboVorgAnzLeeretiketten}) {
        // Sized without measuring every object name.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(20);
    }
    AddCaptionedRow(grid, "lblVorgAnzEtiketten", cboVorgAnzEtiketten);
    AddCaptionedRow(grid, "lblVorgAnzProSerienr", cboVorgAnzProSerienr);
    AddCaptionedRow(grid, "lblVorgAnzLeeretiketten", cboVorgAnzLeeretiketten);
    // Delete clears a list (eventFilter).
    for (QComboBox* list : {cboVorgAnzEtiketten, cboVorgAnzProSerienr, cboVorgAnzLeeretiketten})
        list->installEventFilter(this);

    StackGroups(page, {sources});
    return page;
}

QWidget* TfrmSeiteneigenschaften::BuildBeschriftungPage()
{
    QWidget* page = NewPage("tsBeschriftung");

    QGroupBox* captions = NewGroup(page, "gbBeschriftung");
    QGridLayout* grid = NewGroupGrid(captions, true);
    for (std::size_t i = 0; i < kInfoFields; ++i) {
        // The numbered name also forms the key of the box's translated caption, so the names must
        // stay in step with the translations. The local variable keeps the bytes alive while
        // constData() is in use.
        const QByteArray box = "chkInfoFeld" + QByteArray::number(int(i) + 1);
        chkInfoFeld[i] = NewCheckBox(captions, box.constData());
        edtInfoFeld[i] = new QLineEdit(captions);
        edtInfoFeld[i]->setObjectName(QStringLiteral("edtInfoFeld%1").arg(int(i) + 1));
        // The check box stands in the caption column, so this row needs no separate label.
        AddRow(grid, chkInfoFeld[i], edtInfoFeld[i]);
    }

    StackGroups(page, {captions});
    return page;
}

QWidget* TfrmSeiteneigenschaften::BuildAllgInfoPage()
{
    QWidget* page = NewPage("tsAllgInfo");

    QGroupBox* info = NewGroup(page, "gbAllgInfo");
    QGridLayout* grid = NewGroupGrid(info, true);
    // The rows hold addresses of member pointers, so the loop can fill both the memo and its
    // label. Their order is the field order 1 to 5.
    const struct {
        QPlainTextEdit** memo;
        QLabel** label;
        const char* memoName;
        const char* labelName;
    } rows[] = {
        {&memFolie, &lblFolie, "memFolie", "lblFolie"},
        {&memLaminat, &lblLaminat, "memLaminat", "lblLaminat"},
        {&memFarbband, &lblFarbband, "memFarbband", "lblFarbband"},
        {&memStanze, &lblStanze, "memStanze", "lblStanze"},
        {&memBemerkung, &lblBemerkung, "memBemerkung", "lblBemerkung"},
    };
    for (const auto& entry : rows) {
        *entry.memo = NewMemo(info, entry.memoName);
        // The caption comes from the label or the settings: a plain-text label shows it
        // as typed, never as rich text.
        *entry.label = AddCaptionedRow(grid, entry.labelName, *entry.memo);
        // Keeps the caption level with the first line of a memo that is several lines high.
        grid->setAlignment(*entry.label, Qt::AlignTop);
    }

    StackGroups(page, {info});
    return page;
}

void TfrmSeiteneigenschaften::ConnectInfoHandlers()
{
    for (std::size_t i = 0; i < kInfoFields; ++i) {
        // Copied into the lambdas by value, because they run long after the loop variable is gone.
        const int field = int(i) + 1;
        connect(chkInfoFeld[i], &QCheckBox::toggled, this, [this, field] { chkInfoFeldClick(field); });
        // textChanged also fires for setText, unlike textEdited. That is how the caption put back
        // by chkInfoFeldClick reaches the memo's label.
        connect(edtInfoFeld[i], &QLineEdit::textChanged, this,
                [this, field] { edtInfoFeldChange(field); });
    }
}

// ---- Opening ----------------------------------------------------------------------

void TfrmSeiteneigenschaften::FillInfoPages()
{
    TEtikette* doc = m_pEtikette;
    for (std::size_t i = 0; i < kInfoFields; ++i) {
        const TInfoFieldAccess& access = kInfoFieldAccess[i];
        const bool own = (doc->*access.hasOwn)();
        // The box comes before the text: if its change triggers chkInfoFeldClick, that may put in
        // the settings' caption, which the document's caption then replaces.
        chkInfoFeld[i]->setChecked(own);
        edtInfoFeld[i]->setText((doc->*access.caption)());
        // Enabling and the memo label are set explicitly, since a box that was already clear or a
        // caption that was already empty raises no signal.
        edtInfoFeld[i]->setEnabled(own);
        edtInfoFeldChange(int(i) + 1);
    }
    memFolie->setPlainText(doc->GetFolie());
    memLaminat->setPlainText(doc->GetLaminat());
    memFarbband->setPlainText(doc->GetFarbband());
    memStanze->setPlainText(doc->GetStanze());
    memBemerkung->setPlainText(doc->GetBemerkung());
}

void TfrmSeiteneigenschaften::FillCountSourceLists()
{
    QStringList names;
    m_pEtikette->GetSortedObjectNames(names);
    const TGraphLabel* page = m_pEtikette->GetGraphLabel();
    // Pairs each list with the object name stored for it, so the loop below can treat all three
    // alike.
    const std::pair<QComboBox*, QString> lists[] = {
        {cboVorgAnzEtiketten, page->GetNumLabelsField()},
        {cboVorgAnzProSerienr, page->GetCopyLabelsField()},
        {cboVorgAnzLeeretiketten, page->GetBlankLabelsField()},
    };
    // The three lists show one list of names (a label may hold thousands of objects).
    auto* model = new QStringListModel(names, this);
    for (const auto& [list, stored] : lists) {
        // The dialog owns the shared model as its parent; the lists only refer to it. Setting a
        // model makes QComboBox select the first entry, so the index has to be set afterwards.
        // With the names A, B, C a stored B gives 1, and an unknown name gives -1.
        list->setModel(model);
        // A name that names no object (or none at all) leaves the list without a
        // selection.
        list->setCurrentIndex(int(names.indexOf(stored)));
    }
}

// ---- Handlers ---------------------------------------------------------------------

bool TfrmSeiteneigenschaften::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Set only for Delete, and taken back below when the event belongs to none of the three
        // lists. The key handlers see every key and test for Delete themselves.
        bool handled = key == Qt::Key_Delete;
        if (watched == cboVorgAnzEtiketten)
            cboVorgAnzEtikettenKeyDown(key);
        else if (watched == cboVorgAnzProSerienr)
            cboVorgAnzProSerienrKeyDown(key);
        else if (watched == cboVorgAnzLeeretiketten)
            cboVorgAnzLeeretikettenKeyDown(key);
        else
            handled = false;
        // Returning true keeps Delete from the list itself. Other keys go on, so arrow keys and
        // typing a first letter still select entries.
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSeiteneigenschaften::cboVorgAnzEtikettenKeyDown(int key)
{
    // Index -1 means no selection, which SelectedName turns into an empty name on OK.
    if (key == Qt::Key_Delete)
        cboVorgAnzEtiketten->setCurrentIndex(-1);
}

void TfrmSeiteneigenschaften::cboVorgAnzProSerienrKeyDown(int key)
{
    if (key == Qt::Key_Delete)
        cboVorgAnzProSerienr->setCurrentIndex(-1);
}

void TfrmSeiteneigenschaften::cboVorgAnzLeeretikettenKeyDown(int key)
{
    if (key == Qt::Key_Delete)
        cboVorgAnzLeeretiketten->setCurrentIndex(-1);
}

QString TfrmSeiteneigenschaften::SettingsInfoCaption(int field) const
{
    // The field must be 1 to 5, as the index is not checked. Without settings the caption comes
    // from the translations, for field 2 under the key IDT_ETIINFO2STD.
    if (const TZwEinstellungen* settings = ProgramSettings())
        return (settings->*kInfoFieldAccess[field - 1].settingsCaption)();
    return GetTranslatedText(QStringLiteral("IDT_ETIINFO%1STD").arg(field));
}

void TfrmSeiteneigenschaften::chkInfoFeldClick(int field)
{
    const bool own = chkInfoFeld[std::size_t(field - 1)]->isChecked();
    QLineEdit* edit = edtInfoFeld[std::size_t(field - 1)];
    edit->setEnabled(own);
    // Clearing the box replaces the typed caption with the program-wide one. Setting it again only
    // enables the field, so editing starts from that program-wide caption and not from the text
    // typed earlier.
    if (!own)
        edit->setText(SettingsInfoCaption(field));
}

void TfrmSeiteneigenschaften::edtInfoFeldChange(int field)
{
    // Trimming affects the label only: " Film " shows as "Film:", while the field keeps its spaces
    // and WriteInfoCaptions stores them. A blank caption gives an empty label rather than a lone
    // colon.
    const QString caption = edtInfoFeld[std::size_t(field - 1)]->text().trimmed();
    InfoMemoLabel(field)->setText(caption.isEmpty() ? QString() : caption + QLatin1Char(':'));
}

QLabel* TfrmSeiteneigenschaften::InfoMemoLabel(int field) const
{
    // Built on each call because the label pointers are null until the page has been built. The
    // field must be 1 to 5; there is no check.
    QLabel* const labels[kInfoFields] = {lblFolie, lblLaminat, lblFarbband, lblStanze, lblBemerkung};
    return labels[field - 1];
}

// ---- OK ---------------------------------------------------------------------------

void TfrmSeiteneigenschaften::WriteInfoTexts()
{
    TEtikette* doc = m_pEtikette;
    // The first four are locked in print-module mode: their stored texts stay.
    if (!m_bDruckModul) {
        // Each stored text is read before its setter replaces it, since MemoText takes the style
        // of the line ends from it.
        doc->SetFolie(MemoText(memFolie, doc->GetFolie()));
        doc->SetLaminat(MemoText(memLaminat, doc->GetLaminat()));
        doc->SetFarbband(MemoText(memFarbband, doc->GetFarbband()));
        doc->SetStanze(MemoText(memStanze, doc->GetStanze()));
    }
    // The remark is not part of the print-module lock and is written in both modes.
    doc->SetBemerkung(MemoText(memBemerkung, doc->GetBemerkung()));
}

void TfrmSeiteneigenschaften::WriteInfoCaptions()
{
    TEtikette* doc = m_pEtikette;
    for (std::size_t i = 0; i < kInfoFields; ++i) {
        const TInfoFieldAccess& access = kInfoFieldAccess[i];
        // Decides flag and caption together: with the box clear, an empty caption is stored, not
        // the program-wide text the field shows. That text therefore never becomes the label's
        // own.
        const bool own = chkInfoFeld[i]->isChecked();
        (doc->*access.setOwn)(own);
        (doc->*access.setCaption)(own ? edtInfoFeld[i]->text() : QString());
    }
}

void TfrmSeiteneigenschaften::WriteCountSources()
{
    // The sources are stored as object names, in print-module mode too. A list without a selection
    // stores an empty name, which also happens to a stored name that matched no object when the
    // list was filled.
    TGraphLabel* page = m_pEtikette->GetGraphLabel();
    page->SetNumLabelsField(SelectedName(cboVorgAnzEtiketten));
    page->SetCopyLabelsField(SelectedName(cboVorgAnzProSerienr));
    page->SetBlankLabelsField(SelectedName(cboVorgAnzLeeretiketten));
}
