/*
 * Proposes, checks and creates the depreciation document of a year. The fields come from
 * proposeDepreciationDocument, are corrected by the two leave functions, and go to
 * createDepreciationDocument, which inserts the header and runs the depreciation. Codes end in
 * "am", and depreciationOfYear finds documents by that ending, so newDepreciationCode and its
 * query must change together.
 */
#include "documents/depreciationdocument.h"

#include "common/formats.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

namespace osa::documents {

namespace {

using store::Table;

QString descriptionFor(int year)
{
    return QStringLiteral("amortizacija ") + QString::number(year);
}

} // namespace

std::optional<ExistingDepreciation> depreciationOfYear(Session &session, int year)
{
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT brojtem, datumtem FROM ") + session.store().name(Table::tem)
        + QStringLiteral(" WHERE deleted = 0 AND godamo = ?1 AND substr(codedok, -2) = 'am' ORDER BY recno DESC LIMIT 1"));
    st.bind(1, year);
    if (!st.step())
        return std::nullopt;
    return ExistingDepreciation{st.integer(0), st.date(1)};
}

QString depreciationExistsText(int year, const ExistingDepreciation &existing)
{
    return QStringLiteral("Za godinu %1 već postoji temeljnica amortizacije broj %2 od %3.")
        .arg(year)
        .arg(existing.broj)
        .arg(dateText(existing.datum));
}

UserMessage yearOutOfRangeMessage()
{
    return {QStringLiteral("OSA"), QStringLiteral("Neispravna godina")};
}

bool isDepreciationYear(int year)
{
    return year >= 2000 && year <= 2049;
}

QString newDepreciationCode(Session &session)
{
    return matibroj(session.uniqueNames().name8()) + QStringLiteral("am");
}

DepreciationFields proposeDepreciationDocument(Session &session)
{
    // Read once, so that date and year come from the same day.
    const QDate today = session.clock().today();
    DepreciationFields f;
    f.broj = nextDocumentNumber(session);
    // On 15 February 2026 this proposes 31/12/2025 and 2025; on 1 April 2026, that day and 2026.
    // The month matters to the run: a December date takes the full yearly amount, an April one
    // 4/12 of it.
    if (today.month() <= 3) {
        f.datum = QDate(today.year() - 1, 12, 31);
        f.godina = today.year() - 1;
    } else {
        f.datum = today;
        f.godina = today.year();
    }
    f.opis = descriptionFor(f.godina);
    f.codedok = newDepreciationCode(session);
    return f;
}

UserMessage leaveDepreciationDate(DepreciationFields &fields, const QDate &today)
{
    // Returns before the year and description are touched, so a refused date never feeds into
    // them.
    if (!fields.datum.isValid() || !isDepreciationYear(fields.datum.year())) {
        fields.datum = today;
        return yearOutOfRangeMessage();
    }
    // The year is filled before the description, which is built from it.
    if (fields.godina == 0)
        fields.godina = fields.datum.year();
    if (fields.opis.trimmed().isEmpty())
        fields.opis = descriptionFor(fields.godina);
    return {};
}

UserMessage leaveDepreciationYear(DepreciationFields &fields, const QDate &today)
{
    if (!isDepreciationYear(fields.godina)) {
        fields.godina = today.year();
        return yearOutOfRangeMessage();
    }
    if (fields.opis.trimmed().isEmpty())
        fields.opis = descriptionFor(fields.godina);
    return {};
}

DepreciationCreation createDepreciationDocument(Session &session, const DepreciationFields &fields)
{
    DepreciationCreation out;
    // Returns with created false and an empty message, so a caller must not take an empty message
    // for success.
    if ((fields.broj == 0 && !fields.proposeNumber) || fields.godina == 0)
        return out;
    // Checked again because a caller need not have gone through the leave functions.
    if (!isDepreciationYear(fields.godina) || !fields.datum.isValid() || !isDepreciationYear(fields.datum.year())) {
        out.message = yearOutOfRangeMessage();
        return out;
    }
    session.procedura = QStringLiteral("NOVITEM.ok.");
    const QString codedok = fields.codedok.trimmed().isEmpty() ? newDepreciationCode(session) : fields.codedok.trimmed();

    // Opened before the look for an existing document, so that the check and the insert belong to
    // one transaction; the refusals below return without a commit and leave nothing written.
    store::Transaction tx(session.db());
    if (!fields.again) {
        out.existing = depreciationOfYear(session, fields.godina);
        if (out.existing) {
            out.message = {QStringLiteral("OSA"), depreciationExistsText(fields.godina, *out.existing)};
            return out;
        }
    }
    const InsertedHeader header =
        insertDocumentHeader(session, {fields.proposeNumber ? 0 : fields.broj, codedok, fields.datum, fields.opis,
                                       fields.godina, [&session] { return newDepreciationCode(session); }});
    if (!header.inserted()) {
        out.message = header.refusal;
        return out;
    }
    // Uses the code the header was stored with, as the lines must carry the same one. A run that
    // finds nothing to write off still leaves a document, with a header and no lines.
    out.run = runDepreciation(session, {header.codedok, fields.datum, fields.godina, fields.opis});
    tx.commit();
    out.broj = header.brojtem;
    out.codedok = header.codedok;
    out.created = true;
    return out;
}

} // namespace osa::documents
