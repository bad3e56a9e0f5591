#pragma once

// What the benchmarks of the tagged-file import share: the acquisition document they import into
// and one record as a bookkeeping export writes it.

#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace osa::bench {

// The acquisition document "BENCHIMPpr" of 15 March 2026, made in `s`; its code.
inline QString addImportDocument(osa::Session &s)
{
    using osa::store::Table;
    const QString codedok = QStringLiteral("BENCHIMPpr");
    s.requireWriteAccess();
    osa::store::Transaction tx(s.db());
    s.store().append(Table::tem, {{QStringLiteral("brojtem"), s.store().nextNumber(Table::tem, QStringLiteral("brojtem"))},
                                  {QStringLiteral("codedok"), codedok},
                                  {QStringLiteral("datumtem"), QDate(2026, 3, 15)},
                                  {QStringLiteral("imetem"), QStringLiteral("primka iz datoteke")}});
    tx.commit();
    return codedok;
}

// Record `i` for the asset `code`, with Croatian letters and grouped amounts, in UTF-8.
inline QByteArray taggedRecord(int i, qint64 code)
{
    return QStringLiteral("Q01Q%1\r\nQ02QRačunalo šđžćč %1\r\nQ03Q%2\r\nQ04Q02211\r\nQ05Q9111\r\n"
                          "Q06Q15/03/2026\r\nQ07QDonacija\r\nQ08Q1.234,56\r\nQ09Q0,00\r\nQ10Q\r\n")
        .arg(code)
        .arg(1 + i % 7)
        .toUtf8();
}

} // namespace osa::bench
