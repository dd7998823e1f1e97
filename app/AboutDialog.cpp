/*
 * Builds the about box, shows it modally and watches its panel for a hidden button sequence. The
 * constructor creates the widgets as children of the dialog or its panel, so Qt deletes them with
 * it. Mouse events on the panel go through eventFilter to a press and a release handler, which
 * share the counter m_iSequence; reaching its last state opens the test dialog. ShowAboutDialog is
 * the entry point and builds nothing when dialogs are refused.
 */
#include "app/AboutDialog.h"

#include "app/FormBuilder.h"
#include "app/HelpTable.h"
#include "app/MainForm.h"
#include "app/ProgramPictures.h"
#include "app/TestDialog.h"
#include "core/ProgramVersion.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/HelpKey.h"
#include "platform/UrlOpener.h"
#include "quorbex/Quorbex.h"
#include "tessmet/Tessmet.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Serves both as the dialog's object name and as the form key for its caption lookups.
constexpr const char* kForm = "frmAbout";
constexpr int kIconSize = 145;

QString Caption(const char* component) { return FormCaption(kForm, component); }

// Both parts go into one arg call, so a percent sign in the version is not taken for the date's
// place: "2.1" and "2020-05-01" give "2.1 / 2020-05-01".
QString VersionText(const std::string& version, const std::string& date)
{
    return QStringLiteral("%1 / %2").arg(QString::fromStdString(version), QString::fromStdString(date));
}

// A label showing an address that opens it in the browser when clicked (or, with the
// focus, on Enter or Space).
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const char* url, QWidget* parent) : QLabel(QString::fromLatin1(url), parent), m_url(QString::fromLatin1(url))
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab alone, so a mouse click on a link does not take the focus away from OK.
        setFocusPolicy(Qt::TabFocus);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        QPalette linkColour = palette();
        // The colour is read from the label's own palette, so the link follows the colour scheme
        // in force when the box is built.
        linkColour.setColor(QPalette::WindowText, linkColour.color(QPalette::Link));
        setPalette(linkColour);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release decides, not the press: dragging off the label before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            OpenUrl(m_url);
        QLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The key ends here. Passed on, Return would reach the dialog and could press its default
        // button as well as open the address.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            OpenUrl(m_url);
            return;
        }
        QLabel::keyPressEvent(event);
    }

private:
    QUrl m_url;
};

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(Caption("Caption"));

    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The dialog watches the panel from outside, so a plain QFrame is enough and needs no class of
    // its own.
    Panel1->installEventFilter(this);

    imgIcon = Named(new QLabel(Panel1), "imgIcon");
    imgIcon->setFixedSize(kIconSize, kIconSize);
    imgIcon->setAlignment(Qt::AlignCenter);
    imgIcon->setPixmap(AboutPicture());
    // Its presses reach the panel, which counts the sequence for both.
    imgIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Plain text keeps characters such as "<" in a caption or version from being read as markup.
    const auto label = [this](const char* name, const QString& text) {
        auto* control = Named(new QLabel(text, Panel1), name);
        control->setTextFormat(Qt::PlainText);
        return control;
    };
    lblSwVersion = label("lblSwVersion", Caption("lblSwVersion"));
    lblSwVersionData = label("lblSwVersionData", VersionText(kProgramVersion, kProgramVersionDate));
    lblQuorbexVersion = label("lblQuorbexVersion", Caption("lblQuorbexVersion"));
    lblQuorbexVersionData = label("lblQuorbexVersionData", VersionText(Calc_GetVersion(), Calc_GetVersionDate()));
    lblTessmetVersion = label("lblTessmetVersion", Caption("lblTessmetVersion"));
    lblTessmetVersionData =
        label("lblTessmetVersionData", VersionText(FontSize_GetVersion(), FontSize_GetVersionDate()));
    lblMaker = label("lblMaker", QStringLiteral("Zelvorn"));
    lblMakerLink = Named(new TLinkLabel(kMakerUrl, Panel1), "lblMakerLink");
    lblProduct = label("lblProduct", Caption("lblProduct"));
    lblProductLink = Named(new TLinkLabel(kProductUrl, Panel1), "lblProductLink");
    for (int i = 0; i < 3; ++i) {
        // One name is both the caption key and the object name; i = 0 gives "lblNotice1". The
        // QByteArray must stay alive while constData is in use.
        const QByteArray name = "lblNotice" + QByteArray::number(i + 1);
        lblNotice[i] = label(name.constData(), Caption(name.constData()));
    }

    auto* grid = new QGridLayout(Panel1);
    // The picture spans rows 0 to 5: the five text rows and the stretch row below them. When a
    // text row is added, the span of 6 has to grow with it.
    grid->addWidget(imgIcon, 0, 0, 6, 1, Qt::AlignTop);
    const std::pair<QLabel*, QLabel*> rows[] = {{lblSwVersion, lblSwVersionData},
                                                {lblQuorbexVersion, lblQuorbexVersionData},
                                                {lblTessmetVersion, lblTessmetVersionData},
                                                {lblMaker, lblMakerLink},
                                                {lblProduct, lblProductLink}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(caption, row, 1);
        grid->addWidget(value, row++, 2);
    }
    // Here row is 5. This empty row takes up spare height, and the notices follow in rows 6 to 8
    // across all three columns.
    grid->setRowStretch(row++, 1);
    for (QLabel* notice : lblNotice)
        grid->addWidget(notice, row++, 0, 1, 3);

    const TFormButtons buttons = AddFormButtons(this, false, false);
    cmdOk = buttons.cmdOk;
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    // F1: the box has no page of its own, the start page tells about the program.
    SetFormHelpContext(this, kHelpIndexContext);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(buttons.box);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed size, as laid out
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Return closes the box: OK holds the focus, a link opens only when clicked or
    // reached with Tab on purpose.
    cmdOk->setFocus();
    // Centres the box on the area free of task bars: with 1920 x 1040 available at the origin and
    // a box of 400 x 300, 959,519 minus 199,149 gives 760,370. Without a screen the position is
    // left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Only observes: each event still goes on to the base class, so the panel's own handling is not
// cut short.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // the second press of a quick double click
            Panel1MouseDown(static_cast<QMouseEvent*>(event)->button());
            break;
        case QEvent::MouseButtonRelease:
            Panel1MouseUp(static_cast<QMouseEvent*>(event)->button());
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Presses lead to states 1, 2 and 4, releases to 3, 5 and 6. The full run is left down 1, right
// down 2, right up 3, right down 4, right up 5, left up 6. A button out of turn sets 0, and so
// does the first press after state 6, so a new run starts with the press after that.
void TfrmAbout::Panel1MouseDown(Qt::MouseButton button)
{
    if (m_iSequence == 0 && button == Qt::LeftButton)
        m_iSequence = 1;
    else if ((m_iSequence == 1 || m_iSequence == 3) && button == Qt::RightButton)
        ++m_iSequence;
    else
        m_iSequence = 0;
}

void TfrmAbout::Panel1MouseUp(Qt::MouseButton button)
{
    if ((m_iSequence == 2 || m_iSequence == 4) && button == Qt::RightButton) {
        ++m_iSequence;
    } else if (m_iSequence == 5 && button == Qt::LeftButton) {
        // Set before the call, so the state is already final while the test dialog is open.
        m_iSequence = 6;
        ShowTestDialog();
    } else {
        m_iSequence = 0;
    }
}

void ShowAboutDialog()
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmAbout")))
        return;
    // The box lives on the stack, so it and its widgets are gone when this function returns.
    TfrmAbout form(MainForm);
    RunModalDialog(form);
}
