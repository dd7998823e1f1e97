/*
 * Runs the dialog in which the user fills the lines of a start-value table before printing, either
 * one value per line or, as a print list, one column per series. The constructor builds the
 * widgets, reads the mode from the table and copies the table into the grid; from then on the grid
 * holds the working state. Grid callbacks remember the cell edited last, check counts, fill
 * leading characters and keep the print buttons in step. OK checks every used column and only then
 * writes the grid back into the table. The print and report buttons build a temporary table
 * instead, so they leave the caller's table alone.
 */
#include "gui/data/StartwerteDruckliste.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "data/ReportEntries.h"
#include "data/Startwert.h"
#include "data/StringArray.h"
#include "document/Etikette.h"
#include "gui/data/StartwerteGrid.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/DataField.h"
#include "model/LabelContext.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A lower bound only: FitRowNames widens the name column when a line's name needs more.
constexpr int kFirstColWidth = 110;
constexpr int kRowHeight = 20;
constexpr int kTallRowHeight = 40;
// Kept free at the right of the data columns, so that a vertical scroll bar does not cover the
// last one.
constexpr int kScrollBarRoom = 25;
constexpr int kHelpStartValues = 131336;
constexpr int kHelpPrintList = 131337;

QString Caption(const char* component)
{
    // The component is the tail of the text key: "CMDLEEREN" looks up
    // IDT_FRMSTARTWERTEDRUCKLISTE_CMDLEEREN.
    return GetTranslatedText(QStringLiteral("IDT_FRMSTARTWERTEDRUCKLISTE_") + QLatin1String(component));
}

// Blank: empty or white space only, without making the trimmed copy.
bool IsBlank(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// A count as the C library reads it back: the trimmed text is empty or the decimal
// form of its own integer value ("12", "-3"; not "012", "+5", "1.5", "abc").
bool IsValidCount(const QString& text)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    if (trimmed.isEmpty())
        return true;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long value = std::strtol(trimmed.constData(), nullptr, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE; the int limits refuse it there
    // as well.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    // The way back to text catches what strtol lets pass: "012" gives 12, "1.5" gives 1 and "abc"
    // gives 0, and none of these prints as it was typed.
    return QString::number(value).toLatin1() == trimmed;
}

// Rows of the number of labels, copies and blank labels.
bool IsCountKind(int kind) { return kind >= TStartwertZeile::kLabels && kind <= TStartwertZeile::kBlankLabels; }

// A caption key's "\r" is the line break of a multi-line button.
QString ButtonText(const QString& text)
{
    QString shown = text;
    // The pair has to go first; replacing the single "\r" before it would turn "\r\n" into two
    // line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The paste buttons' pictures: a small table of cells with an arrow that runs along
// the rows, or turns from a row into a column.
QPixmap PastePicture(bool rotated)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // drawRect with a one-pixel pen covers one pixel more than the rectangle to the right
            // and below, so neighbouring cells share their border. The table ends at y = 13, which
            // leaves the arrow the space from 15 on.
            const QRect cell(1 + c * 7, 1 + r * 6, 7, 6);
            painter.fillRect(cell, r == 0 ? QColor(0xD8, 0xE8, 0xFF) : QColor(Qt::white));
            painter.drawRect(cell);
        }
    QPen arrow(QColor(0x00, 0x00, 0x80), 2);
    painter.setPen(arrow);
    if (!rotated) {
        painter.drawLine(3, 18, 19, 18);
        painter.drawLine(19, 18, 15, 15);
        painter.drawLine(19, 18, 15, 21);
    } else {
        painter.drawLine(3, 16, 3, 22);
        painter.drawLine(3, 16, 14, 16);
        painter.drawLine(14, 16, 14, 22);
        painter.drawLine(14, 22, 11, 19);
        painter.drawLine(14, 22, 17, 19);
    }
    return picture;
}

}  // namespace

// The order matters: the mode and the hidden copies row have to be known before FillGrid sizes the
// grid, and the buttons have to exist before they are shown or hidden. Both pointers are required.
TfrmStartwerteDruckliste::TfrmStartwerteDruckliste(QWidget* owner, TStartwert* table, TEtikette* document)
    : QDialog(owner), m_pStartwert(table), m_pEtikette(document)
{
    TV_ASSERT(table, "pStartwert");
    TV_ASSERT(document, "pEtikette");
    BuildForm();

    m_bPrintListMode = m_pStartwert->GetDialogMode();
    const int copiesIndex = m_pStartwert->FindZeileByKind(2);
    // The copies line is left out only in a print list whose document has no serial numbers, and
    // only if the table has such a line and flags it as a count row. cmdOkClick then gives that
    // line its values.
    if (m_bPrintListMode && !m_pEtikette->HasSerialNumbers() && copiesIndex >= 0) {
        QString name;
        int kind = 0;
        bool countRow = false;
        QString value;
        m_pStartwert->GetZeileValue(copiesIndex, 0, name, kind, countRow, value);
        m_bHideCopies = countRow;
    }

    setWindowTitle(GetTranslatedText(m_bPrintListMode ? "IDT_DRUCKLISTE" : "IDT_STARTWERTE"));
    for (QPushButton* button : {cmdAuswahlDrucken, cmdAllesDrucken, cmdDruckliste, cmdLeeren})
        button->setVisible(m_bPrintListMode);
    FillGrid();
}

TfrmStartwerteDruckliste::~TfrmStartwerteDruckliste() = default;

void TfrmStartwerteDruckliste::BuildForm()
{
    setObjectName(QStringLiteral("frmStartwerteDruckliste"));
    setSizeGripEnabled(true);

    sgData = new TStartwerteGrid(this);
    sgData->setObjectName(QStringLiteral("sgData"));
    // The grid knows nothing of the table; it reports each editing step through these functions,
    // which all run on this dialog's members.
    sgData->onGetEditText = [this](int c, int r) { sgDataGetEditText(c, r); };
    sgData->onSetEditText = [this](int c, int r, const QString& t) { sgDataSetEditText(c, r, t); };
    sgData->onSelectCell = [this](int c, int r) { return sgDataSelectCell(c, r); };
    sgData->onExit = [this] { sgDataExit(); };
    sgData->onKeyDown = [this](int key, Qt::KeyboardModifiers m) { return sgDataKeyDown(key, m); };
    // Escape puts back the text that sgDataGetEditText remembered when the editing began.
    sgData->onEditEscape = [this](int c, int r) { sgData->SetCell(c, r, m_sEditText); };
    sgData->isTextRefused = [this](int c, int r) { return sgDataTextRefused(c, r); };

    QDialogButtonBox* okCancelHelp = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);
    okCancelHelp->setOrientation(Qt::Vertical);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmStartwerteDruckliste::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmStartwerteDruckliste::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmStartwerteDruckliste::cmdHelpClick);

    const auto makeButton = [this](const char* name, const QString& text, void (TfrmStartwerteDruckliste::*click)()) {
        auto* button = new QPushButton(ButtonText(text), this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these while the user works in the dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        return button;
    };
    cmdNormalEinfuegen = makeButton("cmdNormalEinfuegen", GetTranslatedText("IDT_NORMAL_EINFUEGEN"),
                                    &TfrmStartwerteDruckliste::cmdNormalEinfuegenClick);
    cmdGedrehtEinfuegen = makeButton("cmdGedrehtEinfuegen", GetTranslatedText("IDT_GEDREHT_EINFUEGEN"),
                                     &TfrmStartwerteDruckliste::cmdGedrehtEinfuegenClick);
    cmdNormalEinfuegen->setIcon(PastePicture(false));
    cmdGedrehtEinfuegen->setIcon(PastePicture(true));
    for (QPushButton* paste : {cmdNormalEinfuegen, cmdGedrehtEinfuegen})
        paste->setIconSize(QSize(24, 24));
    cmdAuswahlDrucken = makeButton("cmdAuswahlDrucken", Caption("CMDAUSWAHLDRUCKEN"),
                                   &TfrmStartwerteDruckliste::cmdAuswahlDruckenClick);
    cmdAllesDrucken =
        makeButton("cmdAllesDrucken", Caption("CMDALLESDRUCKEN"), &TfrmStartwerteDruckliste::cmdAllesDruckenClick);
    cmdDruckliste =
        makeButton("cmdDruckliste", Caption("CMDDRUCKLISTE"), &TfrmStartwerteDruckliste::cmdDrucklisteClick);
    cmdLeeren = makeButton("cmdLeeren", Caption("CMDLEEREN"), &TfrmStartwerteDruckliste::cmdLeerenClick);

    auto* side = new QVBoxLayout;
    side->addWidget(okCancelHelp);
    side->addSpacing(12);
    side->addWidget(cmdNormalEinfuegen);
    side->addWidget(cmdGedrehtEinfuegen);
    side->addSpacing(12);
    side->addWidget(cmdAuswahlDrucken);
    side->addWidget(cmdAllesDrucken);
    side->addWidget(cmdDruckliste);
    side->addWidget(cmdLeeren);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sgData, 1);
    layout->addLayout(side);
    // A third of it holds the program's own long row names (the copies row) in every language.
    resize(840, 420);
    // The column widths follow the grid's width, which the layout gives it now.
    layout->activate();
}

// The space beside the names, shared by three series in a print list or given whole to the single
// value column. With a grid of 665 and names of 240, 400 remain: a series gets 133, a single value
// 400.
int TfrmStartwerteDruckliste::DataColumnWidth() const
{
    const int room = sgData->width() - sgData->FirstColWidth() - kScrollBarRoom;
    return m_bPrintListMode ? room / 3 : room;
}

// Copies the table into the grid, table line by grid row below the heading, and notes for each row
// its kind and owner, which the later checks need.
void TfrmStartwerteDruckliste::FillGrid()
{
    int rows = 0;
    int entries = 0;
    m_pStartwert->GetDimensions(rows, entries);
    // Column 0 holds the names and one empty series follows the filled ones, with at least three
    // series in all: five entries give 7 columns, none or two give 4.
    sgData->SetColCount(m_bPrintListMode ? std::max(entries + 2, 4) : 2);
    // The heading takes one row, so six table lines need 7 rows, or 6 when the copies line is
    // hidden.
    sgData->SetRowCount(m_bHideCopies ? rows : rows + 1);

    sgData->SetCell(0, 0, GetTranslatedText("IDT_FELDNAME"));
    sgData->SetRowHeight(0, kRowHeight);
    if (m_bPrintListMode) {
        for (int c = 1; c < sgData->ColCount(); ++c)
            sgData->SetCell(c, 0, FormatTranslatedText(QStringLiteral("IDT_SERIE"), {QString::number(c)}));
    } else {
        sgData->SetCell(1, 0, GetTranslatedText("IDT_WERT"));
    }

    int gridRow = 0;
    for (int j = 0; j < rows && gridRow + 1 < sgData->RowCount(); ++j) {
        QString name;
        int kind = 0;
        bool countRow = false;
        TGraphAtom* owner = nullptr;
        std::vector<QString> values;
        m_pStartwert->GetZeile(j, name, kind, countRow, owner, values);
        if (kind == 2 && m_bHideCopies)
            continue;
        // Counted apart from j, because a skipped copies line moves all later lines up by one grid
        // row.
        ++gridRow;
        sgData->SetCell(0, gridRow, name);
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
            sgData->SetRowHeight(gridRow, kTallRowHeight);
        // The grid gets the bare pointer while m_aRowInfos keeps the object. Growing that vector
        // moves only the unique_ptr, so the address the grid holds stays good.
        auto info = std::make_unique<TRowInfo>(TRowInfo{kind, owner});
        sgData->SetRowObject(gridRow, info.get());
        m_aRowInfos.push_back(std::move(info));
        // A start value shows the zeros the label shows before it.
        const TDataField* field = DataFieldOf(owner);
        // Only the single value of the start-value form is widened by the mask; a print list shows
        // its values as the table has them.
        if (!m_bPrintListMode && field && field->IsSerialNumberField() && !values.empty())
            values[0] = StartWithMaskZeros(field->GetMask(), values[0], field->GetSupressNull());
        // Value k belongs in column k + 1. The start-value form has just one data column, so
        // values after the first are not shown there.
        for (int k = 0; k < int(values.size()) && k + 1 < sgData->ColCount(); ++k)
            sgData->SetCell(k + 1, gridRow, values[k]);

        int* countRowOfKind = kind == 1 ? &m_iRowLabels : kind == 2 ? &m_iRowCopies : kind == 3 ? &m_iRowBlankLabels
                                                                                                  : nullptr;
        // A negative index means that no row of this kind was met yet, so the first one stays the
        // row that gets the automatic counts.
        if (countRowOfKind && *countRowOfKind < 0)
            *countRowOfKind = gridRow;
    }
    // Goes before the data column width, which is worked out from the name column and from a grid
    // width that may grow here.
    FitRowNames();
    sgData->SetDataColWidth(DataColumnWidth());
    sgData->SetCurrentCell(1, 1);
    UpdatePrintButtons(1);
}

// Names that need 300 do not fit a third of a dialog 840 wide (280), so it grows to 900. If nine
// tenths of the screen are only 864, it stops there and the name column gets 288.
void TfrmStartwerteDruckliste::FitRowNames()
{
    const int needed = std::max(kFirstColWidth, sgData->RowNamesWidth());
    if (needed * 3 > width()) {
        // The dialog grows so that a third of it holds the names, as far as the screen
        // allows; a name cut beyond that shows whole as its tool tip.
        int widest = needed * 3;
        if (const QScreen* shown = screen())
            widest = std::min(widest, shown->availableGeometry().width() * 9 / 10);
        if (widest > width()) {
            resize(widest, height());
            // Gives the grid its new width at once; otherwise DataColumnWidth would still
            // calculate with the old one.
            layout()->activate();
        }
    }
    sgData->SetFirstColWidth(std::min(needed, width() / 3));
}

// --- Editing

void TfrmStartwerteDruckliste::sgDataGetEditText(int column, int row) { m_sEditText = sgData->Cell(column, row); }

// Remembers the cell for CheckEditedCell in both modes; the rest, new columns and automatic
// counts, concerns only a print list.
void TfrmStartwerteDruckliste::sgDataSetEditText(int column, int row, const QString& text)
{
    m_iEditCol = column;
    m_iEditRow = row;
    if (!m_bPrintListMode)
        return;
    // Text in the last column uses up the free series, so another is added to its right.
    if (column == sgData->ColCount() - 1)
        AddSeriesColumns(1);
    if (IsBlank(text) || IsCountGridRow(row))
        return;
    // Any other filled cell shows that the series is not new. Counts are included in this, so one
    // that the user entered first is not overwritten with 1.
    for (int r = 1; r < sgData->RowCount(); ++r)
        if (r != row && !sgData->Cell(column, r).isEmpty())
            return;
    // The first value of a new series: it prints once unless the user says otherwise.
    for (const int countRow : {m_iRowLabels, m_iRowCopies, m_iRowBlankLabels})
        if (countRow > 0)
            sgData->SetCell(column, countRow, QStringLiteral("1"));
}

// The check concerns the cell edited last, not the one being entered, and its result goes back to
// the grid as the answer to the move.
bool TfrmStartwerteDruckliste::sgDataSelectCell(int column, int /*row*/)
{
    const bool allowed = CheckEditedCell(true);
    UpdatePrintButtons(column);
    return allowed;
}

// Leaving the grid for a button says nothing: a message box opened while the button is
// pressed would swallow the click. The cell stays red, and OK and the print buttons
// check every cell they take.
void TfrmStartwerteDruckliste::sgDataExit() { CheckEditedCell(false); }

// Returns true if no data row was edited yet. Only the form of a count is judged here; what the
// row's data field refuses is left to CheckColumns. With tell false the result is the same, but no
// message appears.
bool TfrmStartwerteDruckliste::CheckEditedCell(bool tell)
{
    const TRowInfo* info = m_iEditRow >= 1 ? sgData->RowObject(m_iEditRow) : nullptr;
    if (!info)
        return true;
    const QString text = sgData->Cell(m_iEditCol, m_iEditRow);
    const bool valid = !IsCountKind(info->kind) || IsValidCount(text);
    // Runs after the text was read, so the verdict is about what the user typed and not about the
    // filled form.
    FillLeadingOfRow(m_iEditCol, m_iEditRow);
    if (valid || !tell)
        return valid;
    ShowMessageBox(RefusalMessage(m_iEditCol, m_iEditRow, GetTranslatedText("IDT_ENTERVALIDNUMBER")), MainCaption(),
                   TMsgIcon::Warning, mbOK);
    return false;
}

// An empty result means that the cell is accepted. Heading, name column and rows without row
// information have nothing to refuse. IsValidCount trims by itself, so trimmed makes a difference
// only to the data field's own check.
QString TfrmStartwerteDruckliste::CellRefusal(int column, int row, bool trimmed) const
{
    const TRowInfo* info = column >= 1 && row >= 1 ? sgData->RowObject(row) : nullptr;
    if (!info)
        return {};
    QString text = sgData->Cell(column, row);
    if (trimmed)
        text = text.trimmed();
    if (IsCountKind(info->kind) && !IsValidCount(text))
        return GetTranslatedText("IDT_ENTERVALIDNUMBER");
    const TDataField* field = DataFieldOf(info->owner);
    return field ? field->RefusalReason(text) : QString();
}

QString TfrmStartwerteDruckliste::RefusalMessage(int column, int row, const QString& reason) const
{
    // A name may run over two lines in the grid; simplified() turns the break into a blank for the
    // message. The column index is also the series number, as column 0 holds the names.
    const QString name = sgData->Cell(0, row).simplified();
    if (m_bPrintListMode)
        return FormatTranslatedText(QStringLiteral("IDT_CELLREFUSEDSERIES"), {QString::number(column), name, reason});
    return FormatTranslatedText(QStringLiteral("IDT_CELLREFUSEDROW"), {name, reason});
}

// Goes down each column in turn and stops at the first refused cell, so the user sees one message
// at a time. If last is 0, as with an empty grid, nothing is checked and the result is true.
bool TfrmStartwerteDruckliste::CheckColumns(int first, int last, bool trimmed)
{
    for (int c = std::max(1, first); c <= last; ++c)
        for (int r = 1; r < sgData->RowCount(); ++r) {
            const QString reason = CellRefusal(c, r, trimmed);
            if (reason.isEmpty())
                continue;
            // The dialog stays: the cell is shown, named and made the one to mend.
            sgData->SetCurrentCell(c, r);
            m_iEditCol = c;
            m_iEditRow = r;
            UpdatePrintButtons(c);
            ShowMessageBox(RefusalMessage(c, r, reason), MainCaption(), TMsgIcon::Warning, mbOK);
            sgData->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

// Rows without a data field stay as they are. The text is filled in a copy and written back to the
// cell.
void TfrmStartwerteDruckliste::FillLeadingOfRow(int column, int row)
{
    const TRowInfo* info = sgData->RowObject(row);
    const TDataField* field = info ? DataFieldOf(info->owner) : nullptr;
    if (!field)
        return;
    QString text = sgData->Cell(column, row);
    // An empty cell means "no value"; leading zeros would turn it into one.
    if (text.isEmpty())
        return;
    field->FillLeading(text);
    sgData->SetCell(column, row, text);
}

bool TfrmStartwerteDruckliste::sgDataTextRefused(int column, int row) const
{
    // Judged untrimmed, the same way cmdOkClick checks the cells.
    return !CellRefusal(column, row, false).isEmpty();
}

// True tells the grid that the key is dealt with; false leaves it to the grid's own handling.
// Enter walks down the series and Shift+Enter back up, while Tab is taken over only at the two
// ends of the grid.
bool TfrmStartwerteDruckliste::sgDataKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int column = sgData->Col();
    const int row = sgData->Row();
    const int lastColumn = sgData->ColCount() - 1;
    const int lastRow = sgData->RowCount() - 1;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_Tab && !shift) {
        if (column != lastColumn || row != lastRow)
            return false;
        cmdOk->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Qt usually reports Shift+Tab as Key_Backtab, but the plain key with the modifier is accepted
    // too.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) {
        if (column != 1 || row != 1)
            return false;
        QPushButton* target = cmdHelp;
        // Asked from the bottom of the button column upwards, so focus goes to the nearest usable
        // button. In the start-value form all four are hidden and Help remains the target.
        for (QPushButton* button : {cmdLeeren, cmdDruckliste, cmdAllesDrucken, cmdAuswahlDrucken})
            if (button->isVisibleTo(this) && button->isEnabled()) {
                target = button;
                break;
            }
        target->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (!shift) {
        // Below the last row the next series starts at its first line: with rows 1 to 3, Enter in
        // column 1, row 3 leads to column 2, row 1. After the last column OK gets the focus.
        int nextColumn = column;
        int nextRow = row + 1;
        if (nextRow > lastRow) {
            nextRow = 1;
            ++nextColumn;
        }
        if (nextColumn > lastColumn)
            cmdOk->setFocus(Qt::TabFocusReason);
        else
            sgData->SelectCell(nextColumn, nextRow);
        return true;
    }
    // There is no cell before the first one; the key is used up without a move.
    if (column == 1 && row == 1)
        return true;
    // The reverse of the walk above: from column 2, row 1 back to the last row of column 1.
    int nextColumn = column;
    int nextRow = row - 1;
    if (nextRow < 1) {
        nextRow = lastRow;
        --nextColumn;
    }
    sgData->SelectCell(nextColumn, nextRow);
    return true;
}

// --- Reading the grid

bool TfrmStartwerteDruckliste::IsCountGridRow(int row) const
{
    // Without the test for row > 0, a negative row could match the index of a count row that the
    // table does not have.
    return row > 0 && (row == m_iRowLabels || row == m_iRowCopies || row == m_iRowBlankLabels);
}

// Count rows are included, so a series that holds nothing but a count still passes as used.
bool TfrmStartwerteDruckliste::ColumnHasText(int column) const
{
    for (int r = 1; r < sgData->RowCount(); ++r)
        if (!IsBlank(sgData->Cell(column, r)))
            return true;
    return false;
}

// Empty series in between do not end the search: text in columns 1 and 3 gives 3. The result 0
// means that no series has text.
int TfrmStartwerteDruckliste::LastUsedColumn() const
{
    for (int c = sgData->ColCount() - 1; c >= 1; --c)
        if (ColumnHasText(c))
            return c;
    return 0;
}

// The new columns get only their heading; with 4 columns and a count of 2 these are series 4 and
// 5.
void TfrmStartwerteDruckliste::AddSeriesColumns(int count)
{
    const int first = sgData->ColCount();
    sgData->SetColCount(first + count);
    for (int c = first; c < first + count; ++c)
        sgData->SetCell(c, 0, FormatTranslatedText(QStringLiteral("IDT_SERIE"), {QString::number(c)}));
}

void TfrmStartwerteDruckliste::UpdatePrintButtons(int column)
{
    // isVisibleTo also answers before the dialog is on the screen. The constructor comes through
    // here while isVisible would still be false for every button.
    if (!cmdAuswahlDrucken->isVisibleTo(this) && !cmdAllesDrucken->isVisibleTo(this) &&
        !cmdDruckliste->isVisibleTo(this))
        return;
    const bool anyText = LastUsedColumn() > 0;
    cmdAuswahlDrucken->setEnabled(anyText && column >= 1 && ColumnHasText(column));
    cmdAllesDrucken->setEnabled(anyText);
    cmdDruckliste->setEnabled(anyText);
}

// Fills target with one series, or with all used ones for a negative column. The lines carry no
// owner, and values are added under the line's name.
void TfrmStartwerteDruckliste::BuildStartwert(TStartwert& target, int column) const
{
    const int lastUsed = LastUsedColumn();
    target.Clear();
    target.SetDialogMode(true);
    const int first = column < 0 ? 1 : column;
    const int last = column < 0 ? lastUsed : column;
    for (int r = 1; r < sgData->RowCount(); ++r) {
        const QString name = sgData->Cell(0, r);
        const TRowInfo* info = sgData->RowObject(r);
        const int kind = info ? info->kind : 0;
        target.AddZeile(name, 0, kind, false, nullptr);
        for (int c = first; c <= last; ++c) {
            // Values go out trimmed, and a blank count becomes 1. The index counts from the first
            // series taken, so series 3 printed alone is value 0.
            QString value = sgData->Cell(c, r).trimmed();
            if (value.isEmpty() && IsCountKind(kind))
                value = QStringLiteral("1");
            target.AddValue(name, value, c - first);
        }
    }
}

// --- Buttons

void TfrmStartwerteDruckliste::cmdOkClick()
{
    // Everything is checked before the first line is cleared, so a refused cell leaves the
    // caller's table as it was.
    const int lastUsed = LastUsedColumn();
    if (!CheckColumns(1, lastUsed, false))
        return;
    // Cuts off the empty series at the right. Empty ones in between stay and are stored as empty
    // values, which keeps the later series at their place.
    sgData->SetColCount(lastUsed + 1);
    for (int r = 1; r < sgData->RowCount(); ++r) {
        const QString name = sgData->Cell(0, r);
        m_pStartwert->ClearValues(name);
        for (int c = 1; c <= lastUsed; ++c)
            m_pStartwert->AddValue(name, sgData->Cell(c, r), c - 1);
    }
    if (m_bHideCopies) {
        // The hidden row is the one this dialog hid: the table's first copies row,
        // whatever language its name was written in.
        QString name;
        if (m_pStartwert->GetZeileName(m_pStartwert->FindZeileByKind(2), name)) {
            // The loop above did not reach this line, as it has no grid row. It gets one "1" for
            // each series: with three used series, values 0 to 2.
            m_pStartwert->ClearValues(name);
            for (int k = 0; k < lastUsed; ++k)
                m_pStartwert->AddValue(name, QStringLiteral("1"), k);
        }
    }
    done(QDialog::Accepted);
}

void TfrmStartwerteDruckliste::cmdAbbrechenClick() { done(QDialog::Rejected); }

void TfrmStartwerteDruckliste::cmdHelpClick()
{
    ShowDialogHelp(m_bPrintListMode ? kHelpPrintList : kHelpStartValues);
}

void TfrmStartwerteDruckliste::cmdAuswahlDruckenClick()
{
    // What prints is trimmed (BuildStartwert): so is what is checked.
    if (!CheckColumns(sgData->Col(), sgData->Col(), true))
        return;
    // A table of its own: printing neither changes m_pStartwert nor closes the dialog, so the user
    // can go on editing.
    TStartwert table;
    BuildStartwert(table, sgData->Col());
    m_pEtikette->PrintDruckliste(table);
}

void TfrmStartwerteDruckliste::cmdAllesDruckenClick()
{
    if (!CheckColumns(1, LastUsedColumn(), true))
        return;
    TStartwert table;
    BuildStartwert(table, -1);
    m_pEtikette->PrintDruckliste(table);
}

void TfrmStartwerteDruckliste::cmdDrucklisteClick()
{
    TStartwert table;
    BuildStartwert(table, -1);
    ShowDrucklisteReport(m_pEtikette->GetTitle(), table, true);
}

void TfrmStartwerteDruckliste::cmdLeerenClick()
{
    if (ShowMessageBox(GetTranslatedText("IDT_DRUCKLISTELEEREN"), MainCaption(), TMsgIcon::Question, mbYesNo) !=
        mrYes)
        return;
    // Back to three series, the least FillGrid shows. Everything further right goes with its
    // columns, so only columns 1 to 3 are left to clear; names and headings stay, and m_pStartwert
    // changes only with OK.
    sgData->SetColCount(4);
    for (int r = 1; r < sgData->RowCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            sgData->SetCell(c, r, QString());
    sgData->SetCurrentCell(1, 1);
    UpdatePrintButtons(1);
    sgData->setFocus(Qt::OtherFocusReason);
}

void TfrmStartwerteDruckliste::cmdNormalEinfuegenClick() { PasteFromClipboard(false); }

void TfrmStartwerteDruckliste::cmdGedrehtEinfuegenClick() { PasteFromClipboard(true); }

// Puts the clipboard's cells into the grid from the current cell on, with rows and columns
// exchanged if rotated is set, and then treats them much like typed text: leading characters are
// filled and missing counts set.
void TfrmStartwerteDruckliste::PasteFromClipboard(bool rotated)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.isEmpty())
        return;
    const TStringArray cells(text, rotated);
    const int x = std::max(1, sgData->Col());
    const int y = std::max(1, sgData->Row());
    // The table's lines are fixed, so the block is cut off at the bottom: in a grid of 8 rows,
    // pasting at row 5 takes at most 3 lines.
    const int n = std::max(0, std::min(sgData->RowCount() - y, cells.GetRowCount()));
    int blockColumns = 1;
    if (m_bPrintListMode) {
        // Sideways the grid grows instead. A block 3 wide pasted at column 2 of 4 fills columns 2
        // to 4; two columns are added, which makes 6, and column 5 stays empty.
        blockColumns = cells.GetColCount();
        // One empty series stays on the right of the pasted block.
        if (sgData->ColCount() <= x + blockColumns)
            AddSeriesColumns(x + blockColumns + 1 - sgData->ColCount());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < blockColumns; ++j)
                sgData->SetCell(x + j, y + i, cells.GetCell(i, j));
    } else {
        // The start-value form has a single value column, so only the first column of the block is
        // used.
        for (int k = 0; k < n; ++k)
            sgData->SetCell(1, y + k, cells.GetCell(k, 0));
    }
    const int firstColumn = m_bPrintListMode ? x : 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < blockColumns; ++j)
            FillLeadingOfRow(firstColumn + j, y + i);

    // Every series with a value gets its counts: blank or 0 becomes 1.
    for (int c = 1; c < sgData->ColCount(); ++c) {
        bool hasValue = false;
        // Counts do not make a series used here; a column that holds nothing else is left as it
        // is.
        for (int r = 1; r < sgData->RowCount() && !hasValue; ++r)
            hasValue = !IsCountGridRow(r) && !IsBlank(sgData->Cell(c, r));
        if (!hasValue)
            continue;
        for (const int countRow : {m_iRowLabels, m_iRowCopies, m_iRowBlankLabels}) {
            if (countRow <= 0)
                continue;
            const QString count = sgData->Cell(c, countRow);
            if (IsBlank(count) || TextToInt(count.trimmed()) == 0)
                sgData->SetCell(c, countRow, QStringLiteral("1"));
        }
    }
    UpdatePrintButtons(sgData->Col());
}

QString TfrmStartwerteDruckliste::MainCaption() const
{
    const TProgramServices* services = Services();
    // Without program services the dialog's own title heads the message boxes.
    return services ? services->GetCaption() : windowTitle();
}

// After OK the table already holds the new values when this returns. A document that is not a
// TEtikette turns into null in the cast and meets the assertion.
int RunStartwerteDrucklisteDialog(TLabelContext* document, TStartwert* table)
{
    auto* etikette = dynamic_cast<TEtikette*>(document);
    TV_ASSERT(table, "pStartwert");
    TV_ASSERT(etikette, "pEtikette");
    // Answered as cancelled before the form is built, so the table stays unchanged while the
    // program runs quiet.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmStartwerteDruckliste")))
        return mrCancel;
    // Declared before the form and therefore destroyed after it, so the guard covers the dialog's
    // whole life.
    TOpenDialogGuard guard(document);
    TfrmStartwerteDruckliste form(nullptr, table, etikette);
    return RunModalDialog(form);
}
