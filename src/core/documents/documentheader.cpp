/*
 * Gives a new document its number and code and inserts its header into tem. insertDocumentHeader
 * settles the number first, proposed or checked, then the code, and appends the record last, so a
 * refusal at either step leaves nothing written. Refusals come back as a UserMessage in the
 * result, while a call outside a transaction throws. The caller owns the transaction and commits
 * it.
 */
#include "documents/documentheader.h"

#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <sqlite3.h>

namespace osa::documents {

namespace {

using store::Table;

// Deleted records count too, in both tables. Lines belong to a document through codedok, so a new
// header with a code still found on some line would take that line over.
bool codeUsed(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE codedok = ?1) OR EXISTS (SELECT 1 FROM %2 WHERE codedok = ?1)")
            .arg(session.store().name(Table::tem), session.store().name(Table::promet)));
    st.bind(1, codedok);
    return st.step() && st.flag(0);
}

} // namespace

// Unlike a code, the number of a deleted document is free again. A document checked with its own
// recno as exceptRecno does not clash with itself.
bool numberTaken(Session &session, qint64 broj, qint64 exceptRecno)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT 1 FROM ") + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 AND recno <> ?2 LIMIT 1"));
    st.bind(1, broj).bind(2, exceptRecno);
    return st.step();
}

UserMessage codeTakenMessage()
{
    return {QStringLiteral("temeljnice"), QStringLiteral("Oznaka temeljnice već postoji.")};
}

UserMessage numberTakenMessage()
{
    return {QStringLiteral("temeljnice"), QStringLiteral("Broj već postoji.")};
}

UserMessage numbersUsedUpMessage()
{
    return {QStringLiteral("temeljnice"),
            QStringLiteral("Nema slobodnog broja temeljnice: najveći broj je %1. Upišite slobodan manji broj.")
                .arg(MaxDocumentNumber)};
}

UserMessage numberTooLargeMessage()
{
    return {QStringLiteral("temeljnice"),
            QStringLiteral("Broj temeljnice ima najviše 10 znamenki (najveći je %1).").arg(MaxDocumentNumber)};
}

qint64 nextDocumentNumber(Session &session)
{
    // With 9999999999 as the highest number the next would be 10000000000, so the answer is 0,
    // which no caller may use as a number.
    const qint64 next = session.store().nextNumber(Table::tem, QStringLiteral("brojtem"));
    return next > MaxDocumentNumber ? 0 : next;
}

InsertedHeader insertDocumentHeader(Session &session, const DocumentHeader &header)
{
    // SQLite reports autocommit while no transaction is open; then another writer could take the
    // number between the check and the insert.
    if (sqlite3_get_autocommit(session.db().handle()))
        throw store::StoreError(QStringLiteral("Zaglavlje temeljnice upisuje se samo unutar transakcije."));
    InsertedHeader out;
    qint64 broj = header.brojtem;
    if (broj == 0) {
        broj = nextDocumentNumber(session);
        if (broj == 0) {
            out.refusal = numbersUsedUpMessage();
            return out;
        }
    } else if (broj > MaxDocumentNumber) {
        out.refusal = numberTooLargeMessage();
        return out;
    } else if (numberTaken(session, broj)) {
        out.refusal = numberTakenMessage();
        return out;
    }
    QString codedok = header.codedok;
    // Each replacement is checked again, and the loop has no limit, so freshCode must sooner or
    // later return an unused code.
    while (codeUsed(session, codedok)) {
        if (!header.freshCode) {
            out.refusal = codeTakenMessage();
            return out;
        }
        codedok = header.freshCode();
    }
    session.store().append(Table::tem, {{QStringLiteral("brojtem"), broj},
                                        {QStringLiteral("codedok"), codedok},
                                        {QStringLiteral("datumtem"), header.datumtem},
                                        {QStringLiteral("imetem"), header.imetem},
                                        {QStringLiteral("godamo"), header.godamo}});
    // Set only after the append, since inserted() tells success by a brojtem other than 0.
    out.brojtem = broj;
    out.codedok = codedok;
    return out;
}

} // namespace osa::documents
