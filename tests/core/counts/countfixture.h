/*
 * Puts rows into a TestSession's database and reads them back as plain values that a test can
 * compare. Stock, assignments and inventory numbers have to be in place before newCount is called,
 * because the count draws its first lines from them. The readers go to the tables directly and
 * skip deleted rows, so they also see lines that the grid is hiding.
 */
#pragma once

// Builders for the tests of the inventory counts: stock, location assignments, inventory numbers,
// a count opened as the register's buttons open one, and the lines read back.

#include "counts/countopening.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QList>

namespace osa::test {

// newCount writes this date into the document, and lines added later are expected to carry it as
// well.
const QDate CountDate(2026, 12, 20);

// "a|b|c" as a list; "" as an empty one.
inline QStringList strings(const char *joined)
{
    // Splitting an empty string would give a list with one empty entry, which is not equal to an
    // empty list.
    const QString all = QString::fromUtf8(joined);
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
}

// An asset with `stock` acquired on one acquisition line.
inline void stockOf(TestSession &ts, const QString &sosa, const char *stock)
{
    ts.addAsset(sosa, QStringLiteral("Sredstvo ") + sosa);
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10));
    ts.addLine(pr, sosa, QDate(2025, 1, 10), d(stock), d("100"));
}

// The amount is not checked against the stock. What is left unassigned turns up in a count as a
// line without location: stock 4 with 1 assigned leaves a line of 3.
inline qint64 assign(TestSession &ts, const QString &sosa, const QString &sifratec, const char *kol)
{
    return ts.store().append(store::Table::tkokamo, {{QStringLiteral("sosa"), sosa},
                                                     {QStringLiteral("sifratec"), sifratec},
                                                     {QStringLiteral("kol"), v(d(kol))}});
}

// The asset code is the part before the first slash, so "100/7" belongs to asset 100. Each number
// is one piece, and a null rashod means it has not been disposed of.
inline qint64 addNumber(TestSession &ts, const QString &broj, const QString &sifratec, const QDate &rashod = {})
{
    return ts.store().append(store::Table::brojevi,
                             {{QStringLiteral("broj"), broj},
                              {QStringLiteral("sosa"), broj.section(QLatin1Char('/'), 0, 0)},
                              {QStringLiteral("sifratec"), sifratec},
                              {QStringLiteral("kol"), v(d("1"))},
                              {QStringLiteral("rashod"), rashod}});
}

// Writes the flag straight to the table. Unlike counts::setLocationTick it does not make the
// location current or refresh the shown lines, so it belongs before the count is opened. An
// unknown code changes nothing and raises no error.
inline void tick(TestSession &ts, const QString &sifratec, bool on = true)
{
    store::Statement st = ts.db().prepare(QStringLiteral("UPDATE tecaj SET printaj1 = ?1 WHERE sifratec = ?2"));
    st.bind(1, on).bind(2, sifratec).exec();
}

inline counts::CountCreation newCount(TestSession &ts, counts::CountKind kind)
{
    documents::NewDocumentFields f = documents::proposeDocument(ts.session(), counts::newKindOf(kind));
    f.datum = CountDate;
    return counts::createCount(ts.session(), kind, f);
}

// One line of a count as the tests compare it.
struct CountLine
{
    qint64 recno = 0;
    QString codepro;
    QString sosa;
    QString broj;
    QString sifratec;
    QString sifratecol;
    Decimal kol;
    Decimal kolinv;
    bool je = false;
    bool jeinv = false;
    bool oznaka = false;
    bool printaj1 = false;
    QDate datum;
};

inline QList<CountLine> countLines(TestSession &ts, const QString &codedok)
{
    // The columns fill CountLine by position, so the SELECT, the indexes below and the order of
    // the members must change together. Sorting by recno gives entry order, which lets tests pick
    // a line by its index.
    store::Statement st = ts.db().prepare(
        QStringLiteral("SELECT recno, codepro, sosa, broj, sifratec, sifratecol, kol, kolinv, je, jeinv, oznaka, printaj1, "
                       "datum FROM promet WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
    st.bind(1, codedok);
    QList<CountLine> out;
    while (st.step())
        out.append({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.decimal(6),
                    st.decimal(7), st.flag(8), st.flag(9), st.flag(10), st.flag(11), st.date(12)});
    return out;
}

// "sosa sifratec kol" of every live location assignment, in entry order.
inline QStringList assignments(TestSession &ts)
{
    // Sorting by asset and location makes the result independent of the order in which a
    // write-back inserts its rows, and recno only separates equal pairs. Amounts have three
    // decimals, as in "100 A 5.000".
    store::Statement st = ts.db().prepare(
        QStringLiteral("SELECT sosa, sifratec, kol FROM tkokamo WHERE deleted = 0 ORDER BY sosa, sifratec, recno"));
    QStringList out;
    while (st.step())
        out << st.text(0) + QLatin1Char(' ') + st.text(1) + QLatin1Char(' ') + st.decimal(2).toPlain(3);
    return out;
}

} // namespace osa::test
