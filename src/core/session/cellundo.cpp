/*
 * Decides whether a value written into a grid cell may still be put back. takeDown stores the
 * record as it stands after the write, together with the highest promet recno at that moment.
 * undoRefusal later reads the record again, compares it with that copy, and then searches the
 * promet lines numbered above the mark for the record's codes. The first obstacle found becomes
 * the message, and an empty string means the undo may go on. Nothing here writes to a table.
 */
#include "session/cellundo.h"

#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QStringList>

namespace osa::undo {

using store::Table;

namespace {

// The field by which document lines name a record of `table`; empty for a table they do not name.
QString codeField(Table table)
{
    switch (table) {
    case Table::osa:
        return QStringLiteral("sosa");
    case Table::tecaj:
        return QStringLiteral("sifratec");
    case Table::kpl:
        return QStringLiteral("racun");
    case Table::gra:
        return QStringLiteral("sgra");
    default:
        return {};
    }
}

bool isSelectionMark(const QString &field)
{
    return field == QLatin1String("dali") || field == QLatin1String("printaj1");
}

// A recno with no row at all counts as deleted too.
bool isDeleted(Session &session, Table table, qint64 recno)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT deleted FROM ") + session.store().name(table)
                                               + QStringLiteral(" WHERE recno = ?1"));
    st.bind(1, recno);
    return !st.step() || st.integer(0) != 0;
}

qint64 lastLine(Session &session)
{
    // Lines marked deleted count towards the maximum as well. With a highest recno of 120, only
    // lines from 121 on are later treated as new; an empty table gives 0, so every line is.
    store::Statement st =
        session.db().prepare(QStringLiteral("SELECT coalesce(max(recno), 0) FROM ") + session.store().name(Table::promet));
    return st.step() ? st.integer(0) : 0;
}

// The condition on promet rows (alias p) that refer to a record of `table` by one of the codes
// bound as ?2, ?3; empty for a table no document line refers to.
QString referenceCondition(Session &session, Table table)
{
    const QString either = QStringLiteral(" IN (?2, ?3)");
    switch (table) {
    case Table::osa:
        return QStringLiteral("p.sosa") + either;
    case Table::tecaj:
        return QStringLiteral("(p.sifratec") + either + QStringLiteral(" OR p.sifratecol") + either + QLatin1Char(')');
    case Table::kpl:
        return QStringLiteral("(p.racun") + either + QStringLiteral(" OR p.racun1") + either + QStringLiteral(" OR p.izvor")
               + either + QLatin1Char(')');
    // The condition reaches a group through its assets, and it uses the group those assets have
    // now, not the one they had when the line was written.
    case Table::gra:
        return QStringLiteral("p.sosa IN (SELECT sosa FROM ") + session.store().name(Table::osa)
               + QStringLiteral(" WHERE deleted = 0 AND sgra") + either + QLatin1Char(')');
    default:
        return {};
    }
}

// The number of a document with a line written after `since` that refers to one of `codes`; 0
// for a line of no document, -1 when there is none.
qint64 documentUsing(Session &session, Table table, qint64 since, const QStringList &codes)
{
    const QString condition = referenceCondition(session, table);
    // Without a condition the SQL below would end in a bare AND, so this case must leave first.
    if (condition.isEmpty() || codes.isEmpty())
        return -1;
    // The coalesce turns a missing live header into 0, which keeps "line without a document" apart
    // from "no line", where step() finds no row.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT coalesce((SELECT t.brojtem FROM ") + session.store().name(Table::tem)
        + QStringLiteral(" t WHERE t.codedok = p.codedok AND t.deleted = 0 LIMIT 1), 0) FROM ")
        + session.store().name(Table::promet) + QStringLiteral(" p WHERE p.recno > ?1 AND p.deleted = 0 AND ") + condition
        + QStringLiteral(" ORDER BY p.recno LIMIT 1"));
    st.bind(1, since);
    st.bind(2, codes.value(0));
    // A single code is bound twice, so the two-place IN list still holds only that code.
    st.bind(3, codes.value(codes.size() > 1 ? 1 : 0));
    return st.step() ? st.integer(0) : -1;
}

} // namespace

CellWrite takeDown(Session &session, Table table, qint64 recno, const QString &field, const QVariant &before)
{
    CellWrite w;
    w.table = table;
    w.recno = recno;
    w.field = field;
    w.before = before;
    w.left = session.store().read(table, recno);
    w.lastLine = lastLine(session);
    return w;
}

QString undoRefusal(Session &session, const CellWrite &write)
{
    const QString cannot = QStringLiteral("Promjena se ne može poništiti: ");
    const QVariantMap now = session.store().read(write.table, write.recno);
    if (now.isEmpty() || isDeleted(session, write.table, write.recno))
        return cannot + QStringLiteral("zapis je u međuvremenu obrisan.");
    for (auto it = write.left.cbegin(); it != write.left.cend(); ++it) {
        // A mark is still compared when it is the very field that was written.
        if (isSelectionMark(it.key()) && it.key() != write.field)
            continue;
        if (now.value(it.key()) != it.value())
            return cannot + QStringLiteral("zapis je u međuvremenu promijenjen.");
    }
    const QString keyField = codeField(write.table);
    QStringList codes;
    if (!keyField.isEmpty())
        codes << now.value(keyField).toString();
    // If the code itself was changed, say from A1 to A2, later lines may name either, so both are
    // searched.
    if (write.field == keyField)
        codes << write.before.toString();
    // An empty code would match lines whose field is simply empty.
    codes.removeAll(QString());
    const qint64 document = documentUsing(session, write.table, write.lastLine, codes);
    if (document > 0)
        return cannot + QStringLiteral("zapis od tada koristi temeljnica %1.").arg(document);
    if (document == 0)
        return cannot + QStringLiteral("zapis od tada koristi stavka temeljnice.");
    return {};
}

} // namespace osa::undo
