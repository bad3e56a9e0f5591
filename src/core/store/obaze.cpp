/*
 * Puts the working folder's store in order at opening: obaze opens it if needed, attaches the
 * bookkeeping chart, repairs the tables and hands fresh values to the session. Repairs of our own
 * file share one transaction, while an attached chart is repaired afterwards in a transaction of
 * its own, so a lock there cannot undo them. Rows are marked deleted rather than removed, and each
 * repair leaves its count in the report that ObazeReport::lines turns into text. A read-only store
 * skips the repairs but still gets its date, groups and views. Throughout, s.procedura names the
 * step under way.
 */
#include "store/obaze.h"

#include "common/formats.h"
#include "session/session.h"
#include "store/chart.h"
#include "store/database.h"
#include "store/picklists.h"
#include "store/store.h"

#include <QDir>

namespace osa::store {

namespace {

// "1 zapis", "2 zapisa", "11 zapisa", "21 zapis".
QString records(qint64 n)
{
    // 21 and 101 take the singular; 111 ends in 1 too, but 111 % 100 is 11, so it takes "zapisa",
    // as does 0.
    const bool singular = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) + (singular ? QStringLiteral(" zapis") : QStringLiteral(" zapisa"));
}

// A code of blanks only: stored texts are right-trimmed, so such a code sorts below "!" and the
// code index finds it without reading every line.
const QString BlankCode = QStringLiteral("codedok < '!' AND trim(codedok) = ''");

// Marks the matching rows deleted and returns how many were newly marked: rows already deleted are
// left out, so a repeated call returns 0. The condition is pasted into the SQL after an AND, so
// one containing OR must bring its own parentheses.
int markDeletedWhere(Store &store, Table table, const QString &condition)
{
    store.db().exec(QStringLiteral("UPDATE ") + store.name(table) + QStringLiteral(" SET deleted = 1 WHERE deleted = 0 AND ")
                    + condition);
    return store.db().changes();
}

// Appends a "???" header for every non-empty code of promet that has no document, in ascending
// code order, numbered on from the highest document number and dated with the code's latest line.
int createMissingHeaders(Store &store)
{
    const QString promet = store.name(Table::promet);
    const QString tem = store.name(Table::tem);
    struct Orphan
    {
        QString code;
        QDate latest;
    };
    // The inner DISTINCT also yields codes found only in deleted lines; the EXISTS drops those
    // again. A document marked deleted does not count as one, so its live lines get a new header.
    std::vector<Orphan> orphans;
    // The distinct codes come from the code index alone; only codes without a document are then
    // looked at line by line.
    Statement st = store.db().prepare(
        QStringLiteral("SELECT g.codedok, (SELECT max(p.datum) FROM %1 p WHERE p.deleted = 0 AND p.codedok = g.codedok) "
                       "FROM (SELECT DISTINCT codedok FROM %1 WHERE trim(codedok) <> '') g "
                       "WHERE NOT EXISTS (SELECT 1 FROM %2 t WHERE t.deleted = 0 AND t.codedok = g.codedok) "
                       "AND EXISTS (SELECT 1 FROM %1 p WHERE p.deleted = 0 AND p.codedok = g.codedok) "
                       "ORDER BY g.codedok")
            .arg(promet, tem));
    // All results are collected before the first append: the query reads tem, and rows added to it
    // during the scan might or might not be seen.
    while (st.step())
        orphans.push_back({st.text(0), st.date(1)});
    if (orphans.empty())
        return 0;
    // Asked once and then counted on locally: if it gives 57, three orphans get 57, 58 and 59.
    // This relies on the transaction that obaze holds around the call.
    qint64 number = store.nextNumber(Table::tem, QStringLiteral("brojtem"));
    for (const Orphan &o : orphans)
        store.append(Table::tem, {{QStringLiteral("brojtem"), number++},
                                  {QStringLiteral("codedok"), o.code},
                                  {QStringLiteral("datumtem"), o.latest},
                                  {QStringLiteral("imetem"), orphanHeaderText()}});
    return int(orphans.size());
}

// The accounts without a number in the bookkeeping program's chart. That program may be reading its
// chart right now: it is written only when there is something to delete, and then waits for it.
void repairBookkeepingChart(Session &s, ObazeReport &report)
{
    Store &store = s.store();
    const QString blank = QStringLiteral("trim(racun) = ''");
    const QString marker = s.procedura;
    bool locked = false;
    try {
        // A plain read outside a transaction, so an orderly chart is never locked for writing. It
        // can itself meet a lock, which the outer catch handles.
        const qint64 found = store.db().scalarInt(QStringLiteral("SELECT count(*) FROM ") + store.name(Table::kpl)
                                                  + QStringLiteral(" WHERE deleted = 0 AND ") + blank);
        if (found == 0)
            return;
        s.procedura = QStringLiteral("OBAZE.5.čekam računski plan knjigovodstva...");
        Database &db = store.db();
        // The longer wait is meant for this one transaction, so the former timeout is kept and put
        // back on success and on failure alike.
        const int timeout = db.busyTimeout();
        db.setBusyTimeout(int(s.lockWait.count()));
        try {
            Transaction tx(db);
            report.accountsWithoutNumber = markDeletedWhere(store, Table::kpl, blank);
            tx.commit();
        } catch (const StoreError &e) {
            db.setBusyTimeout(timeout);
            // The count was assigned before the commit, so when the commit fails it would report
            // deletions that did not last.
            report.accountsWithoutNumber = 0;
            if (e.kind() != FailureKind::Locked)
                throw;
            locked = true;
        }
        db.setBusyTimeout(timeout);
    } catch (const StoreError &e) {
        if (e.kind() != FailureKind::Locked)
            throw;
        locked = true;
    }
    s.procedura = marker;
    if (locked) {
        // A locked chart is a warning and not an error. Its rows stay unmarked, so the next run
        // finds them again.
        report.chartLocked = true;
        report.warnings << QStringLiteral("Računski plan knjigovodstva %1 drži zaključanim drugi program, pa računi bez "
                                          "broja u njemu ovaj put nisu obrisani. Rad se nastavlja.")
                               .arg(QDir::toNativeSeparators(report.chartPath));
    }
}

} // namespace

QStringList ObazeReport::lines() const
{
    QStringList out;
    if (readOnly)
        out << QStringLiteral("otvoreno samo za čitanje: popravci nisu napravljeni");
    if (chartLocked)
        out << QStringLiteral("računski plan knjigovodstva zaključan: nije popravljen");
    out << (chartPath.isEmpty() ? QStringLiteral("računski plan: vlastiti")
                                : QStringLiteral("računski plan: knjigovodstveni (%1)").arg(chartPath));
    out << QStringLiteral("datum zadnje stavke: %1")
               .arg(datdo.isValid() ? dateText(datdo) : QStringLiteral("nema stavki"));
    out << QStringLiteral("stavke promjene vrijednosti bez količine, upisana količina 1: %1").arg(quantitiesSetToOne);
    out << QStringLiteral("obrisano količina po lokacijama bez šifre lokacije: %1").arg(locationRowsWithoutLocation);
    out << QStringLiteral("obrisano količina po lokacijama bez šifre osnovnog sredstva: %1").arg(locationRowsWithoutAsset);
    out << QStringLiteral("obrisano računa bez broja: %1").arg(accountsWithoutNumber);
    out << QStringLiteral("obrisano stavki bez šifre temeljnice: %1").arg(linesWithoutDocumentCode);
    out << QStringLiteral("dodano temeljnica \"%1\": %2").arg(orphanHeaderText()).arg(headersCreated);
    for (Table t : AllTables)
        out << tableName(t) + QStringLiteral(": ") + records(count(t));
    return out;
}

ObazeReport obaze(Session &s)
{
    Store &store = s.store();
    s.procedura = QStringLiteral("OBAZE.otvori.");
    // A store that is already open is kept as it is, so the repairs can be run again on it.
    if (!store.isOpen()) {
        if (s.folder().isEmpty())
            throw StoreError(QStringLiteral("Radna mapa nije zadana."));
        store.open(s.folder());
    }

    ObazeReport report;
    // The chart is attached first: SQLite attaches only outside a transaction. The repair
    // transaction below then locks our own file only (see Transaction).
    s.procedura = QStringLiteral("OBAZE.5.");
    report.chartPath = useBookkeepingChart(store, s.settings().text(QStringLiteral("korputtrv")));

    PickList groups;
    if (store.isReadOnly()) {
        report.readOnly = true;
        report.warnings << QStringLiteral("Radna mapa %1 otvorena je samo za čitanje: u nju se ne može pisati, pa "
                                          "tablice nisu popravljene, a promjene podataka nisu moguće. Pregledi i "
                                          "izračuni rade.")
                               .arg(QDir::toNativeSeparators(store.folder()));
        report.datdo = latestLineDate(s);
        s.procedura = QStringLiteral("OBAZE.7.");
        groups = groupRows(store);
    } else {
        // An exception before the commit leaves our file unrepaired and the session with its
        // former date and groups, as those are assigned further down.
        Transaction tx(store.db());
        s.procedura = QStringLiteral("OBAZE.2.");
        store.db().exec(QStringLiteral("UPDATE ") + store.name(Table::promet)
                        + QStringLiteral(" SET kol = %1 WHERE kol = 0 AND deleted = 0 AND substr(codedok, -2) = 'io'")
                              .arg(Decimal::One));
        report.quantitiesSetToOne = store.db().changes();
        report.datdo = latestLineDate(s);

        s.procedura = QStringLiteral("OBAZE.4.");
        // A row lacking both codes is counted here only: it is already marked deleted when the
        // next statement looks for a blank sosa.
        report.locationRowsWithoutLocation =
            markDeletedWhere(store, Table::tkokamo, QStringLiteral("trim(sifratec) = ''"));
        report.locationRowsWithoutAsset = markDeletedWhere(store, Table::tkokamo, QStringLiteral("trim(sosa) = ''"));

        s.procedura = QStringLiteral("OBAZE.5.");
        // With an attached chart, Table::kpl lies in the other program's file, and writing it here
        // would draw that file into this transaction.
        if (!store.usesBookkeepingChart())
            report.accountsWithoutNumber = markDeletedWhere(store, Table::kpl, QStringLiteral("trim(racun) = ''"));

        // Built inside the transaction but handed to the session only once everything is written.
        s.procedura = QStringLiteral("OBAZE.7.");
        groups = groupRows(store);

        s.procedura = QStringLiteral("OBAZE.9.");
        report.linesWithoutDocumentCode = markDeletedWhere(store, Table::promet, BlankCode);
        report.headersCreated = createMissingHeaders(store);
        tx.commit();

        // Must follow the commit, because it begins its own transaction and SQLite does not nest
        // them.
        if (store.usesBookkeepingChart())
            repairBookkeepingChart(s, report);
    }

    s.datdo = report.datdo;
    s.argra = std::move(groups);
    // Runs for read-only stores too. The filter is cleared before counting, so the report gets the
    // count of the unfiltered view, stored under the table's enum value.
    for (Table t : AllTables) {
        TableView &v = store.view(t);
        v.clearFilter();
        v.setOrder(v.def().openingOrder);
        v.first();
        report.counts[size_t(t)] = v.count();
    }
    store.select(Table::tecaj);
    return report;
}

} // namespace osa::store
