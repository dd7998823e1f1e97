/*
 * Asks for one value per query name and hands the answers back through the caller's list. The
 * constructor fills the rows from that list, the show event centres the window and sets the focus,
 * and the OK slot rebuilds the list from the edits. The dialog holds only a reference to the list,
 * so the list has to outlive it.
 */
#include "gui/data/Datenbankabfrage.h"

#include "core/TranslatedText.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The help topic of the selection criteria.
constexpr int kHelpContext = 131215;

}  // namespace

TfrmDatenbankabfrage::TfrmDatenbankabfrage(const QStringList& queryNames, QStringList& values, QWidget* parent)
    : QDialog(parent), m_Values(values)
{
    setWindowTitle(GetTranslatedText("IDT_DBQUERYCAPTION"));
    // The rows below read m_Values[row] for each query name, so the list must be at least that
    // long first.
    while (m_Values.size() < queryNames.size())
        m_Values.append(QString());

    auto* group = new QGroupBox(GetTranslatedText("IDT_SELCRITGROUP"), this);
    auto* grid = new QGridLayout(group);
    // Three names still give eight rows, five of them hidden; ten names give ten rows.
    const int rows = std::max<int>(kDesignedRows, int(queryNames.size()));
    for (int row = 0; row < rows; ++row) {
        auto* label = new QLabel(group);
        auto* edit = new QLineEdit(group);
        label->setObjectName(QStringLiteral("lbl%1").arg(row + 1));
        edit->setObjectName(QStringLiteral("edtSelCrit%1").arg(row + 1));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (row < queryNames.size()) {
            label->setText(queryNames[row]);
            edit->setText(m_Values[row]);
        } else {
            label->setVisible(false);
            edit->setVisible(false);
        }
        m_lbl.push_back(label);
        m_edtSelCrit.push_back(edit);
    }

    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmDatenbankabfrage::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmDatenbankabfrage::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmDatenbankabfrage::cmdHelpClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void TfrmDatenbankabfrage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmDatenbankabfrage::FormShow()
{
    // On a 1920 x 1040 area a 400 x 300 dialog moves to (959 - 199, 519 - 149) = (760, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    for (QLineEdit* edit : m_edtSelCrit) {
        // The first visible row without a value gets the focus; if all are filled, the focus stays
        // where it is.
        if (!edit->isHidden() && edit->text().isEmpty()) {
            edit->setFocus();
            break;
        }
    }
}

void TfrmDatenbankabfrage::cmdOkClick()
{
    m_Values.clear();
    // Hidden rows add empty texts, so the list ends with one entry per row: three names give eight
    // entries.
    for (const QLineEdit* edit : m_edtSelCrit)
        m_Values.append(edit->isHidden() ? QString() : edit->text());
    done(mrOk);
}

void TfrmDatenbankabfrage::cmdAbbrechenClick() { done(mrCancel); }

void TfrmDatenbankabfrage::cmdHelpClick() { ShowDialogHelp(kHelpContext); }

int RunDatenbankabfrageDialog(const QStringList& queryNames, QStringList& values)
{
    TfrmDatenbankabfrage form(queryNames, values);
    // Escape and the window's close button reject: that is Cancel.
    return RunModalDialog(form);
}
