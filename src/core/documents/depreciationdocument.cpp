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

bool numberTaken(Session &session, qint64 broj)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT 1 FROM ") + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 LIMIT 1"));
    st.bind(1, broj);
    return st.step();
}

} // namespace

UserMessage yearOutOfRangeMessage()
{
    return {QStringLiteral("OSA"), QStringLiteral("Neispravna godina")};
}

UserMessage numberTakenMessage()
{
    return {QStringLiteral("temeljnice"), QStringLiteral("Broj već postoji.")};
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
    const QDate today = session.clock().today();
    DepreciationFields f;
    f.broj = session.store().nextNumber(Table::tem, QStringLiteral("brojtem"));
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
    if (!fields.datum.isValid() || !isDepreciationYear(fields.datum.year())) {
        fields.datum = today;
        return yearOutOfRangeMessage();
    }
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
    if (fields.broj == 0 || fields.godina == 0)
        return out;
    if (!isDepreciationYear(fields.godina) || !fields.datum.isValid() || !isDepreciationYear(fields.datum.year())) {
        out.message = yearOutOfRangeMessage();
        return out;
    }
    session.procedura = QStringLiteral("NOVITEM.ok.");
    if (numberTaken(session, fields.broj)) {
        out.message = numberTakenMessage();
        return out;
    }
    out.broj = fields.broj;
    out.codedok = fields.codedok.trimmed().isEmpty() ? newDepreciationCode(session) : fields.codedok.trimmed();

    store::Transaction tx(session.db());
    session.store().append(Table::tem, {{QStringLiteral("brojtem"), fields.broj},
                                        {QStringLiteral("codedok"), out.codedok},
                                        {QStringLiteral("datumtem"), fields.datum},
                                        {QStringLiteral("imetem"), fields.opis},
                                        {QStringLiteral("godamo"), fields.godina}});
    out.run = runDepreciation(session, {out.codedok, fields.datum, fields.godina, fields.opis});
    tx.commit();
    out.created = true;
    return out;
}

} // namespace osa::documents
