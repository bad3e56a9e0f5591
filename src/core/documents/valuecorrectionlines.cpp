/*
 * Totals, completes and adds the value correction lines of a document, which are rows of `promet`.
 * Accounts and funding source are taken from the asset by one helper, both when a line's code
 * changes and when a line is added. The last remark lives in session.reg.napomenaold: leaving a
 * remark or adding a line sets it, and completing a later line may copy it. The updates and the
 * append made here each commit their own transaction.
 */
#include "documents/valuecorrectionlines.h"

#include "codelists/codelist.h"
#include "documents/acquisitionlines.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::documents {

using store::Table;

namespace {

// The accounts and funding source a correction line of asset `sosa` carries: its asset's, or empty
// ones for a code of no asset (the line keeps its own name).
QVariantMap lineAccounts(Session &session, const QString &sosa)
{
    QVariantMap fields = assetLineFields(session, sosa);
    // Without this the update after a code change would replace the line's name with the asset's.
    fields.remove(QStringLiteral("imeosa"));
    // Missing fields are written as empty text, so a code of no asset clears the accounts of the
    // previous code instead of leaving them on the line.
    for (const char *name : {"racun", "racun1", "izvor"})
        if (!fields.contains(QString::fromLatin1(name)))
            fields.insert(QString::fromLatin1(name), QString());
    return fields;
}

} // namespace

// Adds up iznos alone, without multiplying by kol. The sum always gives one row, and coalesce
// makes it 0 for a document without lines.
Decimal valueCorrectionTotal(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(iznos), 0) FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, codedok);
    st.step();
    return st.decimal(0);
}

// 1 carries the last remark to any line without one, 2 only to a line that has no date either, and
// other values carry nothing. A missing setting counts as 1.
int korponap(const Session &session)
{
    const QString name = QStringLiteral("korponap");
    return session.settings().contains(name) ? session.settings().integer(name) : 1;
}

void completeValueCorrectionLine(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETIO.stavka.");
    completeLine(session, line, LineKey::Eight);
    // Read after completeLine, so the tests below see the line as that call left it. A remark of
    // blanks counts as empty.
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty() || !l.value(QStringLiteral("napomena")).toString().trimmed().isEmpty())
        return;
    const QString remark = session.reg.napomenaold;
    const int rule = korponap(session);
    const bool carry = rule == 1 || (rule == 2 && l.value(QStringLiteral("datum")).toDate().isNull());
    if (!carry || remark.trimmed().isEmpty())
        return;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, {{QStringLiteral("napomena"), remark}});
    tx.commit();
}

// An empty remark does not replace the remembered one, so passing over a line without a remark
// keeps the text for the next.
void remarkLeft(Session &session, qint64 line)
{
    const QString remark = codelists::liveRecord(session, Table::promet, line).value(QStringLiteral("napomena")).toString();
    if (!remark.trimmed().isEmpty())
        session.reg.napomenaold = remark;
}

// Takes the code from the stored line, so the new code must be written before this is called.
void valueCorrectionCodeLeft(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETIO.sifra.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, lineAccounts(session, l.value(QStringLiteral("sosa")).toString()));
    tx.commit();
}

// Writes nothing. The date is that of the current line or, when it has none, the open document's
// date for lines; the other fields keep their defaults.
ValueCorrectionEntry proposeValueCorrection(Session &session, qint64 currentLine)
{
    ValueCorrectionEntry e;
    e.datum = codelists::liveRecord(session, Table::promet, currentLine).value(QStringLiteral("datum")).toDate();
    if (e.datum.isNull())
        e.datum = session.doc.open.lineDate;
    return e;
}

QString valueCorrectionAssetName(Session &session, const QString &sosa)
{
    if (sosa.trimmed().isEmpty())
        return {};
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imeosa FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    // Only blanks on the right are dropped: " 12 " looks for " 12". When live assets share a code,
    // the lowest recno gives the name.
    st.bind(1, store::rightTrimmed(sosa));
    return st.step() ? st.text(0) : QString();
}

qint64 addValueCorrectionLine(Session &session, const ValueCorrectionEntry &entry)
{
    session.procedura = QStringLiteral("NOVIOSAIO.ok.");
    // 0 tells the caller that no line was added; nothing has been written yet.
    if (entry.sosa.trimmed().isEmpty())
        return 0;
    session.sosa = entry.sosa;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    QVariantMap fields = lineAccounts(session, entry.sosa);
    // lineAccounts left the name out, so the line gets the one in the entry. The quantity is fixed
    // at 1.
    fields.insert(QVariantMap{{QStringLiteral("codepro"), session.uniqueNames().name10()},
                   {QStringLiteral("codedok"), session.doc.open.codedok},
                   {QStringLiteral("sosa"), entry.sosa},
                   {QStringLiteral("imeosa"), entry.imeosa},
                   {QStringLiteral("iznos"), QVariant::fromValue(entry.iznos)},
                   {QStringLiteral("datum"), entry.datum},
                   {QStringLiteral("duguje"), QVariant::fromValue(entry.duguje)},
                   {QStringLiteral("kol"), QVariant::fromValue(Decimal::fromInt(1))},
                   {QStringLiteral("napomena"), entry.napomena}});
    const qint64 line = session.store().append(Table::promet, fields);
    tx.commit();
    // Remembered only once the line is committed, so a failed append leaves the earlier remark in
    // place.
    if (!entry.napomena.trimmed().isEmpty())
        session.reg.napomenaold = entry.napomena;
    session.view(Table::promet).setCurrent(line);
    return line;
}

} // namespace osa::documents
