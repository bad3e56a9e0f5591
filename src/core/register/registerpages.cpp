/*
 * Builds four HTML pages showing where assets stand and which inventory numbers they carry. Each
 * write function looks up its heading, runs one main query, hands the rows to a PageWriter from
 * head() to commit(), and returns the result of commit(). The print and show functions pass
 * through that result after opening the page or reporting its error. Rows are read from the tables
 * themselves with deleted = 0, so a filter set on a screen does not change which rows a page
 * lists. Codes are right-trimmed before they are bound.
 */
#include "register/registerpages.h"

#include "common/formats.h"
#include "common/htmlescape.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "register/locationassignment.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::reg {

using store::Table;

namespace {

const QString Blank = QString(20, QLatin1Char('_'));

// Heading data of one location. The code is filled even when no record is found; name and inCharge
// then stay empty and the page is still written.
struct Location
{
    QString code;
    QString name;
    QString inCharge;
};

// The first location not deleted with the code (the pages name it whatever the views show).
Location location(Session &session, const QString &sifratec)
{
    Location l{store::rightTrimmed(sifratec), {}, {}};
    // A code held by several records resolves to the one with the lowest recno, so repeated prints
    // name the same location.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imetec, zaduzen FROM ") + session.store().name(Table::tecaj)
                                               + QStringLiteral(" WHERE deleted = 0 AND sifratec = ? ORDER BY recno LIMIT 1"));
    st.bind(1, l.code);
    if (st.step()) {
        l.name = st.text(0);
        l.inCharge = st.text(1);
    }
    return l;
}

// The name of the first asset not deleted with the code; empty when there is none.
QString assetName(Session &session, const QString &sosa)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imeosa FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? ORDER BY recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(sosa));
    return st.step() ? st.text(0) : QString();
}

// Code "12 " with name "Stol" gives "12 - Stol"; with an empty name the separator still appears.
void boldLine(PageWriter &page, const QString &code, const QString &name)
{
    page.textLine(code.trimmed() + QStringLiteral(" - ") + name, 3, true);
}

// A blank person writes nothing, not even the label. The line goes out as raw markup, so the
// person's name has to be escaped here.
void inChargeLine(PageWriter &page, const QString &person)
{
    if (person.trimmed().isEmpty())
        return;
    page.markup(QStringLiteral("<FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">Zadužen-a: <B>") + htmlEscape(person)
                + QStringLiteral("</B></FONT><BR>"));
}

// The table of the asset and number pages: light grey horizontal rules only. The writer holds it as
// a table without a style of its own, so its rows and cells go through the writer as usual.
void openGreyTable(PageWriter &page, const QStringList &headers)
{
    // In "%1%" only %1 is replaced and the second percent sign stays as the unit: a FullWidth of
    // 100 would give WIDTH="100%".
    page.markup(QStringLiteral("<TABLE WIDTH=\"%1%\" BORDER=\"1\" BORDERCOLOR=\"#dddddd\" CELLPADDING=\"4\" "
                               "CELLSPACING=\"0\" FRAME=\"HSIDES\" RULES=\"ROWS\">")
                    .arg(PageWriter::FullWidth));
    page.openStyledTable(0);
    QList<Cell> cells;
    for (const QString &h : headers)
        cells << Cell(h).size(2);
    page.header(cells);
}

// The literal closing tag pairs with the literal opening tag of openGreyTable(), so the two
// functions belong together with the rows between them.
void closeGreyTable(PageWriter &page)
{
    page.closeTable();
    page.markup(QStringLiteral("</TABLE>"));
}

// The clock is read once, so date and time belong to the same instant even around midnight.
void dateAndTime(Session &session, PageWriter &page)
{
    const QDateTime now = session.clock().now();
    page.textLine(dateText(now.date()) + QStringLiteral(" @ ") + now.time().toString(QStringLiteral("HH:mm:ss")), 2);
}

struct PlaceRow
{
    QString sosa;
    QString sifratec;
    Decimal kol;
};

// The rows of `tkokamo` with a quantity that pass `condition`, in `order` (filters ignored).
std::vector<PlaceRow> placeRows(Session &session, const QString &condition, const QString &value, const QString &order)
{
    // The condition and order become part of the SQL text, so they must be fixed strings from the
    // code, and the condition must hold exactly one placeholder for the value. Rows of quantity 0,
    // such as those addAssetAtLocation() has just added, are left out; negative quantities stay
    // in.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, sifratec, kol FROM ") + session.store().name(Table::tkokamo)
                                               + QStringLiteral(" WHERE deleted = 0 AND kol <> 0 AND ") + condition
                                               + QStringLiteral(" ORDER BY ") + order);
    st.bind(1, store::rightTrimmed(value));
    // Copying the rows out ends this query before the callers run their own lookups for each row.
    std::vector<PlaceRow> rows;
    while (st.step())
        rows.push_back({st.text(0), st.text(1), st.decimal(2)});
    return rows;
}

// Shared ending of the show functions: a failed result is reported and nothing is opened. The
// result is returned unchanged either way, so the caller can still test it.
WriteResult show(Session &session, const WriteResult &result)
{
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    openWritten(session, session.settings().text(QStringLiteral("korexcel")));
    return result;
}

} // namespace

WriteResult writeLocationPage(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("TKOKAMO.printaj.");
    const Location loc = location(session, sifratec);
    PageWriter page(session, QStringLiteral("lokacija.html"));
    page.head(loc.name);
    boldLine(page, loc.code, loc.name);
    inChargeLine(page, loc.inCharge);
    page.openTable();
    page.header({Cell(QStringLiteral("Po.")), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("količina")), Cell(QStringLiteral("stanje")), Cell(QStringLiteral("inv. brojevi"))});
    qint64 n = 0;
    // Numbering counts printed rows only: quantities 5, 0 and 2 give two lines, numbered 1 and 2.
    // An asset entered twice at the location gets two lines, in recno order, and both carry the
    // same list of numbers because kojibrojevi() searches by asset and location, not by row.
    for (const PlaceRow &r : placeRows(session, QStringLiteral("sifratec = ?"), loc.code, QStringLiteral("sosa, recno"))) {
        page.row({Cell::number(++n).center(), Cell(r.sosa), Cell(lookups::kojiosa1(session, r.sosa)),
                  Cell(zarez3(r.kol)).center(), Cell(Blank), Cell(kojibrojevi(session, r.sosa, loc.code))});
    }
    return page.commit();
}

// Handles failure as show() does, but opens the page through hitivanka() with the viewer code from
// the settings.
WriteResult printLocationPage(Session &session, const QString &sifratec)
{
    const WriteResult result = writeLocationPage(session, sifratec);
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    hitivanka(session, session.settings().integer(QStringLiteral("korpr_tko")));
    return result;
}

WriteResult writeAssetLocationsPage(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("TKOKAMO1.printaj.");
    // The session keeps the code as the caller gave it; the queries and the heading use the
    // trimmed copy.
    session.sosa = sosa;
    const QString code = store::rightTrimmed(sosa);
    const QString name = assetName(session, code);
    PageWriter page(session, QStringLiteral("osalokacija.html"));
    page.head(name, PageWriter::Head::WithoutLink);
    page.organisation();
    boldLine(page, code, name);
    openGreyTable(page, {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                         QStringLiteral("količina"), QStringLiteral("stanje"), QStringLiteral("inv. brojevi")});
    qint64 n = 0;
    for (const PlaceRow &r : placeRows(session, QStringLiteral("sosa = ?"), code, QStringLiteral("sifratec, recno"))) {
        page.row({Cell::number(++n).center().size(2), Cell(r.sifratec).size(2),
                  Cell(lookups::kojitec(session, r.sifratec)).size(2), Cell(zarez3(r.kol)).right().size(2),
                  Cell(Blank).size(2), Cell(kojibrojevi(session, code, r.sifratec)).size(2)});
    }
    closeGreyTable(page);
    dateAndTime(session, page);
    return page.commit();
}

WriteResult showAssetLocationsPage(Session &session, const QString &sosa)
{
    // The page is an argument of show(), so it is written and committed before anything is opened.
    return show(session, writeAssetLocationsPage(session, sosa));
}

WriteResult writeAssetNumbersPage(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("BROJEVI.printaj.");
    session.sosa = sosa;
    const QString code = store::rightTrimmed(sosa);
    const QString name = assetName(session, code);
    PageWriter page(session, QStringLiteral("invbrojevi.html"));
    page.head(name);
    page.organisation();
    boldLine(page, code, name);
    openGreyTable(page, {QStringLiteral("Po."), QStringLiteral("broj"), QStringLiteral("šifra"), QStringLiteral("naziv")});
    // Numbers equal under leadnum() are ordered by their text and then by recno, which keeps the
    // order the same between prints. There is no condition on rashod, so disposed numbers are
    // listed too, unlike on the location's page.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT broj, sifratec FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? ORDER BY leadnum(broj), broj, recno"));
    st.bind(1, code);
    // Rows are collected first because each one needs a kojitec() lookup while the page is being
    // written.
    std::vector<std::pair<QString, QString>> rows;
    while (st.step())
        rows.emplace_back(st.text(0), st.text(1));
    qint64 n = 0;
    for (const auto &[broj, sifratec] : rows)
        page.row({Cell::number(++n).center(), Cell(broj).center(), Cell(sifratec), Cell(lookups::kojitec(session, sifratec))});
    closeGreyTable(page);
    dateAndTime(session, page);
    return page.commit();
}

WriteResult showAssetNumbersPage(Session &session, const QString &sosa)
{
    return show(session, writeAssetNumbersPage(session, sosa));
}

WriteResult writeLocationNumbersPage(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("BROJEVI1.printaj.");
    const Location loc = location(session, sifratec);
    PageWriter page(session, QStringLiteral("invbrojevi1.html"));
    page.head(loc.name);
    page.organisation();
    boldLine(page, loc.code, loc.name);
    inChargeLine(page, loc.inCharge);
    openGreyTable(page, {QStringLiteral("Po."), QStringLiteral("broj"), QStringLiteral("naziv")});
    const QString osa = session.store().name(Table::osa);
    // The subquery yields one name per number: two live asset records with the same code still
    // give one line, and a missing asset gives an empty name instead of dropping the number. Rows
    // with a blank broj are skipped.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT b.broj, coalesce((SELECT o.imeosa FROM ") + osa
        + QStringLiteral(" o WHERE o.deleted = 0 AND o.sosa = b.sosa ORDER BY o.recno LIMIT 1), '') FROM ")
        + session.store().name(Table::brojevi)
        + QStringLiteral(" b WHERE b.deleted = 0 AND b.sifratec = ? AND b.rashod = '' AND trim(b.broj) <> ''"
                         " ORDER BY leadnum(b.broj), b.broj, b.recno"));
    st.bind(1, loc.code);
    qint64 n = 0;
    // The asset name comes with the row, so no lookup is needed and rows go straight from the
    // query to the page.
    while (st.step())
        page.row({Cell::number(++n).center(), Cell(st.text(0)).center(), Cell(st.text(1))});
    closeGreyTable(page);
    return page.commit();
}

WriteResult showLocationNumbersPage(Session &session, const QString &sifratec)
{
    return show(session, writeLocationNumbersPage(session, sifratec));
}

} // namespace osa::reg
