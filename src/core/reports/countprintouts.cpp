/*
 * Builds the HTML page that sets the book quantity of each line of an inventory count beside the
 * counted one, and opens it in a viewer. One flag chooses between the plain list and the
 * differences, and the "show all" setting decides whether the tick `printaj1` narrows the lines.
 * Writing goes in a fixed order: ticks are set and committed where needed, then the heading is
 * written, the location names are loaded, and the lines are streamed from one query into table
 * rows. Everything is read through the session's database, and the page takes effect with the
 * final commit, whose result is handed back.
 */
#include "reports/countprintouts.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "counts/countlines.h"
#include "register/reportassets.h"
#include "reports/printoutlookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <QDateTime>
#include <QHash>

namespace osa::reports {

namespace {

using store::Table;

// Location names as kojitec gives them, read once; the tecaj view is not moved.
class PlaceNames
{
public:
    explicit PlaceNames(Session &session)
    {
        store::Statement st = session.db().prepare(QStringLiteral("SELECT sifratec, imetec FROM ")
                                                   + session.store().name(Table::tecaj)
                                                   + QStringLiteral(" WHERE deleted = 0 ORDER BY sifratec, recno"));
        // The rows of one code come in `recno` order and only the first is kept, so a code entered
        // twice shows its earliest name.
        while (st.step())
            if (!m_names.contains(st.text(0)))
                m_names.insert(st.text(0), st.text(1));
    }
    // A blank code gives three blanks, not the not-found text, so a line without a location isn't
    // reported as an error.
    QString kojitec(const QString &sifratec) const
    {
        const QString code = store::rightTrimmed(sifratec);
        if (code.trimmed().isEmpty())
            return QStringLiteral("   ");
        // Only trailing blanks were cut from the code, so one with a leading blank matches only a
        // key stored with it.
        const auto it = m_names.constFind(code);
        return it == m_names.cend() ? QStringLiteral("*** lokacija ne postoji. ***") : *it;
    }

private:
    QHash<QString, QString> m_names;
};

// Counted minus book: `kol` 5 and `kolinv` 3 give -2, a shortage; a surplus is positive.
QString difference(Decimal kol, Decimal kolinv)
{
    return kol == kolinv ? QStringLiteral("/") : zarez3(kolinv - kol);
}

} // namespace

QString countPrintoutName()
{
    return QStringLiteral("inventura.html");
}

WriteResult writeCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences)
{
    session.procedura = differences ? QStringLiteral("KPROMETINV.1.") : QStringLiteral("KPROMETINV1.1.");
    const QString codedok = store::rightTrimmed(doc.codedok.trimmed());
    const bool showAll = counts::showAllLines(session);
    // The differences query below asks for `printaj1` = 1 whatever the setting, so with "show all"
    // on each line must be ticked first or the unticked ones would be missing. The plain list
    // drops that condition instead and needs no write.
    if (differences && showAll) {
        session.requireWriteAccess();
        store::Transaction tx(session.db());
        store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                                   + QStringLiteral(" SET printaj1 = 1 WHERE deleted = 0 AND codedok = ?1"));
        st.bind(1, codedok).exec();
        // Committed before the page is begun: the ticks stay set even if the page then can't be
        // written.
        tx.commit();
    }

    PageWriter page(session, countPrintoutName());
    page.head(session.imetec);
    page.organisation();
    page.title(doc.heading());
    page.textLine(dateText(doc.datumtem), 3, true);
    if (!showAll) {
        store::Statement places = session.db().prepare(QStringLiteral("SELECT sifratec, imetec FROM ")
                                                       + session.store().name(Table::tecaj)
                                                       + QStringLiteral(" WHERE deleted = 0 AND printaj1 = 1 "
                                                                        "ORDER BY sifratec, recno"));
        while (places.step())
            page.textLine(places.text(0) + QLatin1Char(' ') + places.text(1) + QLatin1Char('\t'), 2);
    }

    const PrintoutLookups names(session);
    const PlaceNames placeNames(session);
    page.openTable();
    page.header({Cell(QStringLiteral("Po.")), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("lokacija")), Cell(QStringLiteral("stanje po bilanci")),
                 Cell(QStringLiteral("utvrđeno stanje")), Cell(QStringLiteral("razlika"))});
    // A line with `kol` 5, `kolinv` 5 and an unknown code is listed among the differences, with
    // "/" in the last column. One with a blank code is listed there only when its quantities
    // differ.
    QString condition = QStringLiteral("deleted = 0 AND codedok = ?1");
    // A line whose code is no asset is always a difference: the write-back places none of it.
    if (differences)
        condition += QStringLiteral(" AND printaj1 = 1 AND (kol <> kolinv OR (trim(sosa) <> '' AND NOT EXISTS "
                                    "(SELECT 1 FROM %1 o WHERE o.deleted = 0 AND o.sosa = p.sosa)))")
                         .arg(session.store().name(Table::osa));
    else if (!showAll)
        condition += QStringLiteral(" AND printaj1 = 1");
    // The alias `p` is what the subquery in the condition refers to.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, sifratec, kol, kolinv FROM ")
                                               + session.store().name(Table::promet) + QStringLiteral(" p WHERE ")
                                               + condition + QStringLiteral(" ORDER BY sosa, recno"));
    st.bind(1, codedok);
    qint64 n = 0;
    while (st.step()) {
        const QString sosa = st.text(0);
        const QString sifratec = st.text(1);
        const Decimal kol = st.decimal(2);
        const Decimal kolinv = st.decimal(3);
        // The cells must follow the order of the seven headings above.
        page.beginRow();
        page.cell(QString::number(++n));
        page.cell(sosa);
        page.cell(names.kojiosa1(sosa));
        page.cell(sifratec + QLatin1Char(' ') + placeNames.kojitec(sifratec));
        page.cell(zarez3(kol), Cell::Align::Right);
        page.cell(zarez3(kolinv), Cell::Align::Right);
        page.cell(difference(kol, kolinv), Cell::Align::Right);
        page.endRow();
    }
    page.closeTable();
    // The clock is read once, so date and time can't fall on either side of midnight.
    const QDateTime now = session.clock().now();
    page.textLine(dateText(now.date()) + QStringLiteral(" @ ") + now.time().toString(QStringLiteral("HH:mm:ss")), 2);
    return page.commit();
}

WriteResult printCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences)
{
    return reg::openPage(session, writeCountPrintout(session, doc, differences),
                         session.settings().integer(QStringLiteral("korpr_prom")));
}

} // namespace osa::reports
