#include "counts/screenextras.h"

#include "counts/countlines.h"
#include "session/session.h"
#include "store/store.h"

namespace osa::counts {

using store::Table;

QVariantMap blankCountLine(const Session &session)
{
    const documents::OpenDocument &doc = session.doc.open;
    return {{QStringLiteral("codedok"), doc.codedok},
            {QStringLiteral("datum"), doc.datumtem},
            {QStringLiteral("printaj1"), true}};
}

bool numberTyped(Session &session, qint64 line)
{
    const QVariantMap rec = session.store().read(Table::promet, line);
    if (rec.isEmpty())
        return false;
    const QString sosa = assetCodeOfNumber(rec.value(QStringLiteral("broj")).toString());
    if (sosa != rec.value(QStringLiteral("sosa")).toString())
        session.store().update(Table::promet, line, {{QStringLiteral("sosa"), sosa}});
    return true;
}

} // namespace osa::counts
