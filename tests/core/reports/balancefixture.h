#pragma once

#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/store.h"

namespace osa::test {

// An asset with one acquisition of kol units at price, written off per unit.
inline qint64 balanceAsset(TestSession &t, const QString &sosa, const QString &name, const QString &racun,
                           const char *kol, const char *price, QDate acquired, const char *writtenOff = "0",
                           const QString &sgra = {}, const QString &izvor = {})
{
    const qint64 rec = t.addAsset(sosa, name, racun, sgra, izvor);
    t.addLine(t.addDocument(QStringLiteral("pr"), acquired), sosa, acquired, d(kol), d(price), d(writtenOff));
    return rec;
}

// Every row of a page with its cells trimmed (the fixed number form pads with blanks).
inline QList<QStringList> trimmedRows(const QByteArray &page)
{
    QList<QStringList> rows = pageRows(page);
    for (QStringList &r : rows)
        for (QString &c : r)
            c = c.trimmed();
    return rows;
}

// The rows between the first heading row and the next row that begins with "po".
inline QList<QStringList> mainTableRows(const QByteArray &page)
{
    const QList<QStringList> rows = trimmedRows(page);
    QList<QStringList> out;
    for (qsizetype i = 1; i < rows.size() && rows[i].value(0) != QStringLiteral("po"); ++i)
        out << rows[i];
    return out;
}

// The rows after the last heading row that begins with "po" (the recapitulation).
inline QList<QStringList> recapRows(const QByteArray &page)
{
    const QList<QStringList> rows = trimmedRows(page);
    qsizetype head = rows.size();
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows[i].value(0) == QStringLiteral("po")) {
            head = i;
            break;
        }
    return rows.mid(head + 1);
}

inline QString storedText(TestSession &t, store::Table table, qint64 recno, const char *name)
{
    return t.store().read(table, recno).value(QString::fromLatin1(name)).toString();
}

inline Decimal storedAmount(TestSession &t, qint64 recno, const char *name)
{
    return t.store().read(store::Table::osa, recno).value(QString::fromLatin1(name)).value<Decimal>();
}

} // namespace osa::test
