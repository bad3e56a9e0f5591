/*
 * Works on the promet lines of the open document: shows them, fills in what a line lacks, deletes
 * one after a question and computes net amounts. The shared state is in the session, where
 * doc.open holds the document code and the date for new lines, and the promet view holds order,
 * filter and current line. showDocumentLines sets that view up and releaseDocumentLines clears its
 * filter, so the screen's other calls belong between them. Writes ask for write access first, then
 * run in one transaction.
 */
#include "documents/acquisitionlines.h"
#include "documents/registerlines.h"

#include "codelists/codelist.h"
#include "common/formats.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::documents {

using store::Filter;
using store::Table;

bool isSaneDate(const QDate &date)
{
    return date.isNull() || (date.isValid() && date.year() >= 1900 && date.year() <= 2100);
}

QString insaneDateMessage(const QDate &date)
{
    return QStringLiteral("Neispravan datum: %1 (godina mora biti od 1900 do 2100).").arg(dateText(date));
}

void showDocumentLines(Session &session, const QString &order)
{
    store::TableView &view = session.view(Table::promet);
    // Order and filter are set before the move to the first line, so that it lands on this
    // document's first line in that order.
    view.setOrder(order);
    view.setFilter(Filter::equals(QStringLiteral("codedok"), session.doc.open.codedok));
    session.store().select(Table::promet);
    view.first();
}

void releaseDocumentLines(Session &session)
{
    const QString codedok = session.doc.open.codedok;
    // A folder that cannot be written keeps its lines as they stand, as its documents opened.
    if (!codedok.isEmpty() && !session.store().isReadOnly()) {
        session.requireWriteAccess();
        store::Transaction tx(session.db());
        deleteLinesWithoutAsset(session, codedok);
        tx.commit();
    }
    // Done even when nothing could be deleted: the view is the session's, and a filter left on it
    // would hide other documents' lines from its next user.
    session.view(Table::promet).clearFilter();
}

bool completeLine(Session &session, qint64 recno, LineKey key)
{
    const QVariantMap line = codelists::liveRecord(session, Table::promet, recno);
    if (line.isEmpty())
        return false;
    const OpenDocument &open = session.doc.open;
    // Collects only the fields that are empty, so a filled one is never overwritten, and a
    // complete line costs neither a write access request nor a transaction.
    QVariantMap fill;
    if (line.value(QStringLiteral("codedok")).toString().isEmpty() && !open.codedok.isEmpty())
        fill.insert(QStringLiteral("codedok"), open.codedok);
    if (line.value(QStringLiteral("codepro")).toString().isEmpty())
        fill.insert(QStringLiteral("codepro"),
                    key == LineKey::Ten ? session.uniqueNames().name10() : session.uniqueNames().name8());
    if (line.value(QStringLiteral("datum")).toDate().isNull() && open.lineDate.isValid())
        fill.insert(QStringLiteral("datum"), open.lineDate);
    if (fill.isEmpty())
        return false;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, recno, fill);
    tx.commit();
    return true;
}

void enterCodeCell(Session &session, qint64 recno)
{
    // A record that is gone or undated yields an invalid date here, and the date for new lines
    // then stays as it was.
    const QDate datum = codelists::liveRecord(session, Table::promet, recno).value(QStringLiteral("datum")).toDate();
    if (datum.isValid())
        session.doc.open.lineDate = datum;
}

bool deleteLine(Session &session, qint64 recno, const QString &what,
                const std::function<void(const QVariantMap &line)> &before)
{
    const QVariantMap line = codelists::liveRecord(session, Table::promet, recno);
    if (line.isEmpty())
        return false;
    // Set before the question, so session.sosa names this line's asset even when the user
    // declines.
    session.sosa = line.value(QStringLiteral("sosa")).toString();
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti stavku ") + what.trimmed()
                                   + QStringLiteral(" ?"))
        != QLatin1String("Da"))
        return false;
    store::TableView &view = session.view(Table::promet);
    // Taken while the line is still shown; nearestRemaining needs the old sequence to choose the
    // new current line after the deletion.
    const std::vector<qint64> shown = view.recnos();
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // Runs before the commit, so an exception from the callback leaves the line undeleted.
    if (before)
        before(line);
    session.store().markDeleted(Table::promet, recno);
    tx.commit();
    view.setCurrent(codelists::nearestRemaining(view, shown, recno));
    return true;
}

Decimal acquisitionLineAmount(Decimal kol, Decimal iznos, Decimal duguje)
{
    return (kol * (iznos - duguje)).roundTo(2);
}

Decimal acquisitionNetTotal(Session &session, const QString &codedok)
{
    // Rounding only the sum can differ from adding up the rows: three lines of 0.251 × (5 − 1) =
    // 1.004 show 1.00 each, but total 3.012, giving 3.01. A document without lines gives 0 through
    // coalesce, and the aggregate yields a row in either case.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(mul5(kol, iznos - duguje)), 0) FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, codedok);
    st.step();
    return st.decimal(0).roundTo(2);
}

QVariantMap assetLineFields(Session &session, const QString &sosa)
{
    QVariantMap fields;
    if (sosa.trimmed().isEmpty())
        return fields;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imeosa, racun, racun1, izvor FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(sosa));
    if (st.step()) {
        int column = 0;
        // The names must stand in the order of the SELECT list, since columns are read by
        // position.
        for (const char *name : {"imeosa", "racun", "racun1", "izvor"})
            fields.insert(QString::fromLatin1(name), st.text(column++));
    }
    return fields;
}

void firstLine(Session &session)
{
    session.view(Table::promet).first();
}

void lastLine(Session &session)
{
    session.view(Table::promet).last();
}

} // namespace osa::documents
