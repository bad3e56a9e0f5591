#include "session/obaze.h"

#include "common/formats.h"
#include "session/session.h"
#include "store/chart.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/recordcounts.h"
#include "session/picklists.h"
#include "store/store.h"
#include "store/storedrange.h"

#include <QDir>

namespace osa::store {

namespace {

// "1 zapis", "2 zapisa", "11 zapisa", "21 zapis".
QString records(qint64 n)
{
    const bool singular = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) + (singular ? QStringLiteral(" zapis") : QStringLiteral(" zapisa"));
}

// A text of blanks only, for the field `field`: stored texts are right-trimmed, so such a text
// sorts below "!" and an index on the field finds it without reading every row.
QString blank(const QString &field)
{
    return QStringLiteral("%1 < '!' AND trim(%1) = ''").arg(field);
}

// A common table `codes(codedok)` of the distinct codes of `promet` among the lines that meet
// `condition` (empty: every line; an index on codedok must hold those lines), by a skip-scan: each
// the smallest code above the one before, one index search per code where DISTINCT reads the
// whole index. Its last row is NULL.
QString distinctCodes(const QString &promet, const QString &condition)
{
    const QString where = condition.isEmpty() ? QString() : condition + QStringLiteral(" AND ");
    return QStringLiteral("WITH RECURSIVE codes(codedok) AS (SELECT (SELECT min(codedok) FROM %1%2) UNION ALL "
                          "SELECT (SELECT min(codedok) FROM %1 WHERE %3codedok > c.codedok) FROM codes c "
                          "WHERE c.codedok IS NOT NULL) ")
        .arg(promet, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, where);
}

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
    std::vector<Orphan> orphans;
    // The distinct codes come from the code index alone; only codes without a document are then
    // looked at line by line.
    Statement st = store.db().prepare(
        distinctCodes(promet, QString())
        + QStringLiteral("SELECT g.codedok, (SELECT max(p.datum) FROM %1 p WHERE p.deleted = 0 AND p.codedok = g.codedok) "
                       "FROM codes g WHERE g.codedok IS NOT NULL AND trim(g.codedok) <> '' "
                       "AND NOT EXISTS (SELECT 1 FROM %2 t WHERE t.deleted = 0 AND t.codedok = g.codedok) "
                       "AND EXISTS (SELECT 1 FROM %1 p WHERE p.deleted = 0 AND p.codedok = g.codedok) "
                       "ORDER BY g.codedok")
            .arg(promet, tem));
    // A header dated in a closed year cannot be made; those lines wait until the year is opened.
    while (st.step())
        if (!isYearClosed(store.db(), st.date(1).year()))
            orphans.push_back({st.text(0), st.date(1)});
    if (orphans.empty())
        return 0;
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
    const QString blankNumber = blank(QStringLiteral("racun"));
    const QString marker = s.procedura;
    bool locked = false;
    try {
        const qint64 found = store.db().scalarInt(QStringLiteral("SELECT count(*) FROM ") + store.name(Table::kpl)
                                                  + QStringLiteral(" WHERE deleted = 0 AND ") + blankNumber);
        if (found == 0)
            return;
        s.procedura = QStringLiteral("OBAZE.5.čekam računski plan knjigovodstva...");
        Database &db = store.db();
        const int timeout = db.busyTimeout();
        db.setBusyTimeout(int(s.lockWait.count()));
        try {
            Transaction tx(db);
            report.accountsWithoutNumber = markDeletedWhere(store, Table::kpl, blankNumber);
            tx.commit();
        } catch (const StoreError &e) {
            db.setBusyTimeout(timeout);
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

void countRecords(Store &store, ObazeReport &report)
{
    RecordCounter counter(store.db());
    for (Table t : AllTables)
        report.counts[size_t(t)] = counter.live(store.name(t));
    counter.keep();
}

ObazeReport obaze(Session &s, ObazeCounts counts)
{
    Store &store = s.store();
    s.procedura = QStringLiteral("OBAZE.otvori.");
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
        if (!store.damage().isEmpty())
            report.warnings << store.damage();
        else
            report.warnings << QStringLiteral("Radna mapa %1 otvorena je samo za čitanje: u nju se ne može pisati, pa "
                                              "tablice nisu popravljene, a promjene podataka nisu moguće. Pregledi i "
                                              "izračuni rade.")
                                   .arg(QDir::toNativeSeparators(store.folder()));
        report.datdo = latestLineDate(s);
        s.procedura = QStringLiteral("OBAZE.7.");
        groups = groupRows(store);
        report.warnings << outOfRangeGroupRates(store);
    } else {
        Transaction tx(store.db());
        s.procedura = QStringLiteral("OBAZE.2.");
        // Only the codes of lines without a quantity are read (the partial index promet_kol0), and of
        // them only the value corrections' lines.
        const QString promet = store.name(Table::promet);
        // A closed year's lines stay as they were closed.
        store.db().exec(QStringLiteral("UPDATE %1 SET kol = %2 WHERE kol = 0 AND deleted = 0 AND CAST(substr(datum, 1, 4) "
                                       "AS INTEGER) NOT IN (SELECT godina FROM %3) AND codedok IN (")
                            .arg(promet)
                            .arg(Decimal::One)
                            .arg(closedYearsTable())
                        + distinctCodes(promet, QStringLiteral("kol = 0"))
                        + QStringLiteral("SELECT codedok FROM codes WHERE substr(codedok, -2) = 'io')"));
        report.quantitiesSetToOne = store.db().changes();
        report.datdo = latestLineDate(s);

        s.procedura = QStringLiteral("OBAZE.4.");
        report.locationRowsWithoutLocation =
            markDeletedWhere(store, Table::tkokamo, blank(QStringLiteral("sifratec")));
        report.locationRowsWithoutAsset = markDeletedWhere(store, Table::tkokamo, blank(QStringLiteral("sosa")));

        s.procedura = QStringLiteral("OBAZE.5.");
        if (!store.usesBookkeepingChart())
            report.accountsWithoutNumber = markDeletedWhere(store, Table::kpl, blank(QStringLiteral("racun")));

        // Built inside the transaction but handed to the session only once everything is written.
        s.procedura = QStringLiteral("OBAZE.7.");
        groups = groupRows(store);
        report.warnings << outOfRangeGroupRates(store);

        s.procedura = QStringLiteral("OBAZE.9.");
        report.linesWithoutDocumentCode = markDeletedWhere(store, Table::promet, blank(QStringLiteral("codedok")));
        report.headersCreated = createMissingHeaders(store);
        tx.commit();

        if (store.usesBookkeepingChart())
            repairBookkeepingChart(s, report);
    }

    s.datdo = report.datdo;
    s.argra = std::move(groups);
    for (Table t : AllTables) {
        TableView &v = store.view(t);
        v.clearFilter();
        v.setOrder(v.def().openingOrder);
        v.first();
    }
    if (counts == ObazeCounts::Count)
        countRecords(store, report);
    store.select(Table::tecaj);
    return report;
}

} // namespace osa::store
