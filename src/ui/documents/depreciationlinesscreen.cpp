/*
 * Edits the lines of the open depreciation document in a grid over the session's shared promet
 * view. The constructor narrows that view to the document before building the grid, and
 * openDepreciationLines() releases it after the screen is gone. Moving to another line completes
 * the one just left, with m_lastRecno remembering which that was, and refreshes the total.
 * Commands that act on a line first commit the cell being edited, then work on the current record.
 * Direct changes to the table are made inside a transaction that must be committed explicitly.
 */
#include "documents/depreciationlinesscreen.h"
#include "reports/printoutdialogs.h"

#include "common/formats.h"
#include "common/grid.h"
#include "common/plainlabel.h"
#include "documents/accounttotalsdialog.h"
#include "documents/acquisitionlines.h"
#include "documents/depreciationrun.h"
#include "documents/documentscreens.h"
#include "documents/registerlines.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/tableview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace osa::ui {

namespace doc = osa::documents;
using store::Table;

// The name column keeps a reference to the session, so the session must outlive any grid using
// these columns. Only the code, "iznos" and "kol." can be typed in; the rest is read from the
// record or computed.
QList<GridColumn> depreciationLineColumns(Session &session)
{
    return {
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).editable().width(12),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojiosa1(session, r.value(QStringLiteral("sosa")).toString());
                             })
            .width(30),
        GridColumn::of(QStringLiteral("nab.vrij."), QStringLiteral("iznos")).as(FieldFormat::mask(QStringLiteral("999,999,999.99"))).width(15),
        GridColumn::of(QStringLiteral("stopa"), QStringLiteral("stopagra")).as(FieldFormat::mask(QStringLiteral("999.999"))).width(8),
        GridColumn::of(QStringLiteral("iznos"), QStringLiteral("duguje"))
            .as(FieldFormat::mask(QStringLiteral("9,999,999.99999")))
            .editable()
            .width(16),
        GridColumn::of(QStringLiteral("kol."), QStringLiteral("kol")).as(FieldFormat::mask(QStringLiteral("999,999.999"))).editable().width(11),
        GridColumn::computed(QStringLiteral("ukupno"),
                             [](const QVariantMap &r) {
                                 // Quantity times the amount per unit, worked out for display and
                                 // not stored: kol 2.000 and duguje 12.50000 show 25.00000.
                                 return QVariant::fromValue(r.value(QStringLiteral("kol")).value<Decimal>()
                                                            * r.value(QStringLiteral("duguje")).value<Decimal>());
                             })
            .as(FieldFormat::mask(QStringLiteral("9,999,999.99999")))
            .width(16),
    };
}

DepreciationLinesScreen::DepreciationLinesScreen(Session &session, LineScreenOpeners openers, QWidget *parent)
    : Screen(session, QStringLiteral("promet"), QStringLiteral("promet"), parent), m_openers(std::move(openers))
{
    const doc::OpenDocument &open = session.doc.open;
    store::TableView &view = session.view(Table::promet);
    // The view belongs to the session and may still carry an order or filter from earlier use, so
    // both are set here before the grid is attached to it.
    view.setOrder(QString());
    view.setFilter(store::Filter::equals(QStringLiteral("codedok"), open.codedok));
    view.first();

    m_heading = plainLabel(open.heading(), this);
    m_heading->setObjectName(QStringLiteral("naslov"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_total = plainLabel({}, this);
    m_total->setObjectName(QStringLiteral("ukupno"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_heading, 1);
    labels->addWidget(m_total);
    contentLayout()->addLayout(labels);

    const QList<GridColumn> columns = depreciationLineColumns(session);
    m_grid = new Grid(session, Table::promet, columns, this);
    m_grid->setObjectName(QStringLiteral("prometgrid"));
    m_grid->setMessageTitle(QStringLiteral("promet"));
    // Evaluated for each appended line and not once at construction, so every line gets a fresh
    // codepro and the lineDate valid at that moment.
    m_grid->setAllowAppend(true, [&session] {
        const doc::OpenDocument &d = session.doc.open;
        return QVariantMap{{QStringLiteral("codedok"), d.codedok},
                           {QStringLiteral("codepro"), session.uniqueNames().name10()},
                           {QStringLiteral("datum"), d.lineDate}};
    });
    m_grid->setCellEntered([this](qint64 recno, int column) {
        // Moving between cells of one line completes nothing. Going from record 12 to record 15
        // completes 12 and then remembers 15.
        if (recno != m_lastRecno)
            leaveLine(m_lastRecno);
        m_lastRecno = recno;
        // Entering the code cell makes that line's date the document's working date, so a line
        // appended afterwards starts with the same date. A line without a valid date leaves the
        // working date alone.
        if (column == 0) {
            const QDate datum = this->session().store().read(Table::promet, recno).value(QStringLiteral("datum")).toDate();
            if (datum.isValid())
                this->session().doc.open.lineDate = datum;
        }
        updateTotal();
    });
    m_grid->setCellChanged([&session](const CellChange &change) {
        // Only a change of the code needs follow-up work on the line; changes to other fields are
        // accepted as they are.
        if (change.field == QLatin1String("sosa"))
            doc::enterDepreciationLineCode(session, change.recno, change.newValue.toString());
        return true;
    });
    contentLayout()->addWidget(m_grid, 1);

    addButton(QStringLiteral("briši"), [this] { brisi(); }, Qt::Key_F7);
    addButton(QStringLiteral("piši"), [this] { openDocumentPrintout(this->session(), this); }, Qt::Key_F11);
    addButton(QStringLiteral("traži"), [this] { trazi(); }, Qt::Key_F3);
    addButton(QStringLiteral("vrh"), [this] { this->session().view(Table::promet).first(); });
    addButton(QStringLiteral("dno"), [this] { this->session().view(Table::promet).last(); });
    addButton(QStringLiteral("izbor"), [this] { izbor(); }, Qt::Key_F8);
    addKey(Qt::Key_F9, [this] { editLine(); });
    addKey(Qt::Key_F12, [this] { totals(); });
    addCloseButton();
    updateTotal();
    resize(1000, 560);
}

void DepreciationLinesScreen::activated()
{
    updateTotal();
}

void DepreciationLinesScreen::updateTotal()
{
    runGuarded(session(), [this] {
        m_total->setText(zarez(doc::documentTotal(session(), session().doc.open.codedok)));
    });
}

void DepreciationLinesScreen::leaveLine(qint64 recno)
{
    // Record 0 means that there is no line to complete, as after a deletion.
    if (recno == 0)
        return;
    runGuarded(session(), [this, recno] {
        // The commit is reached only if completeLine() returns normally; an exception leaves the
        // block before it.
        store::Transaction tx(session().db());
        doc::completeLine(session(), session().doc.open, recno);
        tx.commit();
    });
}

void DepreciationLinesScreen::brisi()
{
    // Committed first, so that the code read for the question is the one the user has just typed.
    m_grid->commitEdit();
    const qint64 recno = m_grid->currentRecno();
    if (!recno)
        return;
    const QString sosa = session().store().read(Table::promet, recno).value(QStringLiteral("sosa")).toString().trimmed();
    // Any answer other than "Da" leaves the line untouched.
    if (session().prompter().confirm(QStringLiteral("Zaista želite poništiti stavku ") + sosa + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return;
    store::TableView &view = session().view(Table::promet);
    store::Transaction tx(session().db());
    session().store().markDeleted(Table::promet, recno);
    tx.commit();
    // Forgets the deleted line; otherwise entering the next cell would try to complete it.
    m_lastRecno = 0;
    // The view may still stand on the deleted record, so it goes to the first line when its
    // current one is no longer visible.
    if (!view.isVisible(view.current()))
        view.first();
}

void DepreciationLinesScreen::trazi()
{
    m_grid->commitEdit();
    // The search screen is supplied by whoever opened this one; without it only sayScreenMissing()
    // is called.
    if (!m_openers.lineSearch) {
        sayScreenMissing(session());
        return;
    }
    m_openers.lineSearch(session(), this);
}

void DepreciationLinesScreen::izbor()
{
    m_grid->commitEdit();
    PickRequest request;
    request.name = QStringLiteral("trazi2uni");
    request.rows = session().arosa;
    const std::optional<PickResult> chosen = session().prompter().pick(request);
    // Cancelling the choice, or picking a row with a blank key, ends here before anything is
    // written.
    if (!chosen || chosen->row.key.trimmed().isEmpty())
        return;
    const doc::OpenDocument &open = session().doc.open;
    store::TableView &view = session().view(Table::promet);
    store::Transaction tx(session().db());
    // With no current line, one is appended with the same starting fields as a line added in the
    // grid. The append, the code and its follow-up share one transaction, so a new line is not
    // committed without its code.
    qint64 recno = m_grid->currentRecno();
    if (!recno)
        recno = session().store().append(Table::promet, {{QStringLiteral("codedok"), open.codedok},
                                                         {QStringLiteral("codepro"), session().uniqueNames().name10()},
                                                         {QStringLiteral("datum"), open.lineDate}});
    session().store().update(Table::promet, recno, {{QStringLiteral("sosa"), chosen->row.key}});
    // Writing through the store does not go through the grid's cell handler, so the work that
    // follows a typed code is called here directly.
    doc::enterDepreciationLineCode(session(), recno, chosen->row.key);
    tx.commit();
    // Done after the commit, so the view moves to a line that is already stored; this matters when
    // the line was just appended.
    view.setCurrent(recno);
}

void DepreciationLinesScreen::editLine()
{
    m_grid->commitEdit();
    const qint64 recno = m_grid->currentRecno();
    // Record 0 stops the check before prepareLineEdit() is called.
    if (recno && reg::prepareLineEdit(session(), recno))
        openLineEditDialog(session(), this);
}

void DepreciationLinesScreen::totals()
{
    // The dialog reads its totals while it is being built, so an open cell edit has to be written
    // before that.
    m_grid->commitEdit();
    AccountTotalsDialog dialog(session(), session().doc.open.codedok, session().doc.open.imetem, this);
    dialog.exec();
}

void openDepreciationLines(Session &session, QWidget *parent, const LineScreenOpeners &openers)
{
    {
        // The inner braces destroy the screen and its grid before the lines are released, so no
        // grid is attached to the view while that happens.
        DepreciationLinesScreen screen(session, openers, parent);
        screen.exec();
    }
    // Closing: the lines without an asset code go, and promet shows every line again.
    runGuarded(session, [&session] { documents::releaseDocumentLines(session); });
}

} // namespace osa::ui
