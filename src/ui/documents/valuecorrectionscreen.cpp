/*
 * Shows the lines of a value-correction document in an editable grid over promet with the
 * document's total, and adds lines through a separate entry dialog. A cell edit passes one
 * callback, which checks the date first and then applies the rule of the edited field. The total
 * is worked out anew when the model changes or resets, when the screen is activated and when the
 * current cell moves. The document comes from session.doc.open, which has to be filled before the
 * screen is built.
 */
#include "documents/valuecorrectionscreen.h"

#include "codelists/codelist.h"
#include "common/entrydialog.h"
#include "common/formats.h"
#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/plainlabel.h"
#include "documents/valuecorrectionlines.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "register/registerscreens.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

using store::Table;

// The parameter `session` and the local `grid` hide the methods of the same name, so the handlers
// below that outlive the constructor call this->session() and this->grid().
ValueCorrectionScreen::ValueCorrectionScreen(Session &session, QWidget *parent)
    : LineScreen(session, QStringLiteral("prometio"), QStringLiteral("promjena vrijednosti"), documents::LineKey::Eight,
                 parent)
{
    const FieldFormat amount = FieldFormat::mask(QStringLiteral("999,999,999.99"));
    // The name is not stored in the line: it is looked up from the row's code, so it follows a
    // changed code. The column headed "otpisano" edits the field duguje.
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).editable().width(10),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojiosa1(session, r.value(QStringLiteral("sosa")).toString());
                             })
            .width(30),
        GridColumn::of(QStringLiteral("datum"), QStringLiteral("datum")).editable().width(10),
        GridColumn::of(QStringLiteral("iznos"), QStringLiteral("iznos")).as(amount).editable().width(14),
        GridColumn::of(QStringLiteral("otpisano"), QStringLiteral("duguje")).as(amount).editable().width(14),
        GridColumn::of(QStringLiteral("napomena"), QStringLiteral("napomena")).editable().width(30),
    };
    auto *grid = new Grid(session, Table::promet, columns, this);
    grid->setMessageTitle(QStringLiteral("promjena vrijednosti"));
    // Returning false refuses the change, so the rules for the remark and the code run only after
    // the date check has passed. An edit of another field needs no further step.
    grid->setCellChanged([this](const CellChange &change) {
        if (!dateAccepted(change))
            return false;
        if (change.field == QLatin1String("napomena"))
            documents::remarkLeft(this->session(), change.recno);
        else if (change.field == QLatin1String("sosa"))
            documents::valueCorrectionCodeLeft(this->session(), change.recno);
        return true;
    });
    setGrid(grid, 0);
    // An edited cell arrives as dataChanged and a reloaded set of lines as modelReset; the sum can
    // differ after either.
    connect(grid->gridModel(), &QAbstractItemModel::dataChanged, this, [this] { updateTotal(); });
    connect(grid->gridModel(), &QAbstractItemModel::modelReset, this, [this] { updateTotal(); });

    // updateTotal() writes to this label without testing it, so the label has to exist before the
    // first total is worked out.
    m_total = plainLabel({}, this);
    m_total->setObjectName(QStringLiteral("ukupno"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentLayout()->insertWidget(1, m_total);

    addButton(QStringLiteral("novi (F5)"),
              [this] { openValueCorrectionDialog(this->session(), this->grid()->currentRecno(), this); }, Qt::Key_F5);
    addButton(QStringLiteral("briši (F7)"),
              [this] {
                  // The code handed to the deletion is read from promet for the current record at
                  // the moment of the key press, not taken from the grid's cells.
                  const qint64 line = this->grid()->currentRecno();
                  documents::deleteLine(this->session(), line,
                                        codelists::liveRecord(this->session(), Table::promet, line)
                                            .value(QStringLiteral("sosa"))
                                            .toString());
              },
              Qt::Key_F7);
    addSearchButtons(QStringLiteral("traži (F3)"), QStringLiteral("VRH"), QStringLiteral("DNO"));
    // The edit dialog fills its fields from session.reg.entry, so it opens only when the
    // preparation for this line has succeeded.
    addKey(Qt::Key_F9, [this] {
        if (reg::prepareLineEdit(this->session(), this->grid()->currentRecno()))
            openLineEditDialog(this->session(), this);
    });
    addKey(Qt::Key_F12, [this] {
        const QString sosa = codelists::liveRecord(this->session(), Table::promet, this->grid()->currentRecno())
                                 .value(QStringLiteral("sosa"))
                                 .toString();
        // A line without a code has no asset whose locations could be shown, so the key does
        // nothing there.
        if (!sosa.trimmed().isEmpty())
            openAssetLocations(this->session(), sosa, this);
    });
    addPrintButton();
    addCloseButton();
    resize(1000, 520);
    updateTotal();
}

void ValueCorrectionScreen::completeCurrent(qint64 recno)
{
    documents::completeValueCorrectionLine(session(), recno);
}

// The sum is asked for by document code and not added up from the grid's rows. The number is
// padded on the left to 12 characters: a text of 8 characters gets 4 spaces, while a longer one
// than 12 is left whole.
void ValueCorrectionScreen::updateTotal()
{
    runGuarded(session(), [this] {
        const Decimal total = documents::valueCorrectionTotal(session(), session().doc.open.codedok);
        m_total->setText(QStringLiteral("ukupno: ") + zarez(total).rightJustified(12));
    });
}

void ValueCorrectionScreen::activated()
{
    updateTotal();
}

// Both arguments are ignored, since the total belongs to the whole document and not to the line
// moved to.
void ValueCorrectionScreen::moved(qint64, int)
{
    updateTotal();
}

// Proposes values from the current line, lets the user change them and adds the line on accept.
// The result stays 0 until the line has been added, which is how callers recognise a cancelled
// dialog.
qint64 openValueCorrectionDialog(Session &session, qint64 currentLine, QWidget *parent)
{
    documents::ValueCorrectionEntry e = documents::proposeValueCorrection(session, currentLine);
    const FieldFormat amount = FieldFormat::mask(QStringLiteral("999,999,999.99"));
    EntryDialog dialog(session, QStringLiteral("noviosaio"), QStringLiteral("nova stavka"), parent);
    QLineEdit *code = dialog.addField(QStringLiteral("šifra:"), e.sosa, FieldFormat::text(20));
    QLineEdit *name = dialog.addField(QStringLiteral("naziv:"), e.imeosa, FieldFormat::text(160));
    QLineEdit *iznos = dialog.addField(QStringLiteral("iznos:"), QVariant::fromValue(e.iznos), amount);
    QLineEdit *duguje = dialog.addField(QStringLiteral("duguje:"), QVariant::fromValue(e.duguje), amount);
    QLineEdit *datum = dialog.addField(QStringLiteral("datum:"), e.datum, FieldFormat::date());
    QLineEdit *napomena = dialog.addField(QStringLiteral("napomena:"), e.napomena, FieldFormat::text(254));
    // Closing the window cancels; there is no "X".
    dialog.cancelButton()->hide();
    QObject::connect(code, &QLineEdit::editingFinished, &dialog, [&] {
        runGuarded(session, [&] {
            const QString found = documents::valueCorrectionAssetName(session, dialog.text(code));
            // A code without a known name leaves the name field alone, so a name typed by hand is
            // not wiped.
            if (!found.isEmpty())
                name->setText(found);
        });
    });
    qint64 added = 0;
    dialog.onAccept([&] {
        e.sosa = dialog.text(code);
        // The test for blank trims the code, but the code itself goes on as typed.
        if (e.sosa.trimmed().isEmpty())
            return false;
        const auto i = dialog.value(iznos);
        const auto dg = dialog.value(duguje);
        const auto dt = dialog.value(datum);
        // All three values must be readable before any of them is used, because the optionals are
        // dereferenced below.
        if (!i || !dg || !dt)
            return false;
        e.datum = dt->toDate();
        // A date can be well formed and still be rejected here; the line is then not added and the
        // entry is refused with a message.
        if (!documents::isSaneDate(e.datum)) {
            session.prompter().inform(QStringLiteral("nova stavka"), documents::insaneDateMessage(e.datum), MessageIcon::Stop);
            return false;
        }
        e.imeosa = dialog.text(name);
        e.iznos = i->value<Decimal>();
        e.duguje = dg->value<Decimal>();
        e.napomena = dialog.text(napomena);
        added = documents::addValueCorrectionLine(session, e);
        return true;
    });
    dialog.exec();
    return added;
}

} // namespace osa::ui
