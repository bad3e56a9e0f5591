/*
 * Writes three code lists as HTML pages from one shared routine. A ListReport describes each list:
 * its table, order, headings and a function that turns a record into cells. write() walks the
 * table by that description, and print() adds the error message or the viewer. The public
 * functions only pair a description with one of these two, so a change in write() reaches all the
 * pages.
 */
#include "codelists/codelistreports.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "session/session.h"
#include "pages/viewer.h"
#include "store/store.h"

#include <functional>

namespace osa::codelists {

using store::Table;

namespace {

// `headers` starts with the running number's heading, which write() fills itself, so it has one
// entry more than `cells` returns: four headings against three cells in the lists below.
struct ListReport
{
    Table table;
    QString order;
    QString procedura;
    QString fileName;
    QString pageTitle;
    QString titleLine;
    QStringList headers;
    QString bodyBackground; // empty: plain cells
    std::function<QList<Cell>(const QVariantMap &)> cells; // the cells after the running number
};

// A field missing from the record gives an empty string, and so an empty cell.
QString text(const QVariantMap &record, const char *field)
{
    return record.value(QString::fromLatin1(field)).toString();
}

const ListReport &locationReport()
{
    // Built once, on the first call; the function in it captures nothing and depends only on the
    // record it is given.
    static const ListReport r{Table::tecaj,
                              QStringLiteral("sifratec"),
                              QStringLiteral("TECAJ.ispis."),
                              QStringLiteral("lokacije.html"),
                              QStringLiteral("lokacije"),
                              QStringLiteral("lokacije"),
                              {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                               QStringLiteral("zadužen-a")},
                              QString(),
                              [](const QVariantMap &rec) {
                                  return QList<Cell>{Cell(text(rec, "sifratec")), Cell(text(rec, "imetec")),
                                                     Cell(text(rec, "zaduzen"))};
                              }};
    return r;
}

const ListReport &chartReport()
{
    static const ListReport r{Table::kpl,
                              QStringLiteral("racun"),
                              QStringLiteral("KPL.ispis."),
                              QStringLiteral("racunski plan.html"),
                              QStringLiteral("knjizenje"),
                              QStringLiteral("računski plan"),
                              {QStringLiteral("Po."), QStringLiteral("konto"), QStringLiteral("naziv"),
                               QStringLiteral("protukonto")},
                              QStringLiteral("#ffffff"),
                              [](const QVariantMap &rec) {
                                  return QList<Cell>{Cell(text(rec, "racun")), Cell(text(rec, "imerac")),
                                                     Cell(text(rec, "protukonto"))};
                              }};
    return r;
}

const ListReport &groupReport()
{
    static const ListReport r{Table::gra,
                              QStringLiteral("sgra"),
                              QStringLiteral("GRA.ispis."),
                              QStringLiteral("grupe.html"),
                              QStringLiteral("grupe"),
                              QStringLiteral("grupe"),
                              {QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                               QStringLiteral("stopa")},
                              QStringLiteral("#ffffff"),
                              [](const QVariantMap &rec) {
                                  // The rate goes through rateText as a Decimal rather than
                                  // through text(), so that 12.5 reads "12,500" and the decimals
                                  // line up at the right edge.
                                  return QList<Cell>{
                                      Cell(text(rec, "sgra")), Cell(text(rec, "imegra")),
                                      Cell(rateText(rec.value(QStringLiteral("stopagra")).value<Decimal>())).right()};
                              }};
    return r;
}

// Works on the session's shared view: the order set here remains afterwards and the current record
// moves to the first, so a caller that needs its old position must keep it itself.
WriteResult write(Session &session, const ListReport &report)
{
    session.procedura = report.procedura;
    store::TableView &view = session.view(report.table);
    // Set before the records are listed, because the running numbers follow this order.
    view.setOrder(report.order);

    PageWriter page(session, report.fileName);
    page.head(report.pageTitle);
    page.organisation();
    page.title(report.titleLine);
    page.openTable();
    QList<Cell> header;
    for (const QString &h : report.headers)
        header << Cell(h);
    page.header(header, PageWriter::HeaderForm::Long);
    qint64 number = 0;
    for (qint64 recno : view.recnos()) {
        // Incremented before use, so the first row is 1; an empty table gives a page with the
        // header row alone.
        QList<Cell> cells{Cell::number(++number).center()};
        cells += report.cells(session.store().read(report.table, recno));
        // Runs after the running number and the record's cells are joined, so the colour covers
        // the whole row; the header row is not touched.
        if (!report.bodyBackground.isEmpty())
            for (Cell &c : cells)
                c = c.background(report.bodyBackground);
        page.row(cells);
    }
    // The result is kept until the view is back on its first record, so that this happens after a
    // failed commit too.
    const WriteResult result = page.commit();
    view.first();
    return result;
}

WriteResult print(Session &session, const ListReport &report, const QString &viewerSetting)
{
    const WriteResult result = write(session, report);
    // Returning here keeps the viewer from opening when the page could not be written. The error
    // has been shown by then and is also returned, so a caller that shows it again would repeat
    // the message.
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    // The viewer setting is read at each print, so a changed value applies to the next page.
    hitivanka(session, session.settings().integer(viewerSetting));
    return result;
}

} // namespace

QString rateText(Decimal rate)
{
    return decimalText(rate, 3, false);
}

// Shows no message on failure; the caller has to look at the result.
WriteResult writeLocationList(Session &session)
{
    return write(session, locationReport());
}

WriteResult printLocationList(Session &session)
{
    return print(session, locationReport(), QStringLiteral("korpr_tecaj"));
}

WriteResult writeChartList(Session &session)
{
    return write(session, chartReport());
}

WriteResult printChartList(Session &session)
{
    return print(session, chartReport(), QStringLiteral("korpr_kpl"));
}

WriteResult writeGroupList(Session &session)
{
    return write(session, groupReport());
}

// Differs from writeGroupList only in what follows the writing: the page and the state left in the
// session are the same.
WriteResult printGroupList(Session &session)
{
    return print(session, groupReport(), QStringLiteral("korpr_gra"));
}

} // namespace osa::codelists
