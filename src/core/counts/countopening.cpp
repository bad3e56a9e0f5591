/*
 * Opens stock counts, both new ones and existing ones. Creating one first copies the table the
 * count starts from into a file of its own, then inserts the document header and the count's lines
 * in a single transaction, by code from location assignments and book stock or by inventory
 * number. Only after the commit is the document made the session's open one. Both ways in choose
 * the current location and then call showCountLines, which depends on session.doc.open being set.
 */
#include "counts/countopening.h"

#include "common/checkedfile.h"
#include "common/jobcontrol.h"
#include "counts/countlines.h"
#include "documents/values.h"
#include "session/session.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace osa::counts {

namespace {

using store::Table;

constexpr auto CopySchema = "kopija";

// Serves both as the start of the copy's file name and as the table name looked up inside the
// copy, so it has to agree with the table copyTable gives for the same kind.
QString copyTableName(CountKind kind)
{
    return kind == CountKind::ByCode ? QStringLiteral("tkokamo") : QStringLiteral("brojevi");
}

Table copyTable(CountKind kind)
{
    return kind == CountKind::ByCode ? Table::tkokamo : Table::brojevi;
}

// `why` may end in the library's own words on lines of their own (store::failureText): the
// conclusion stays with the Croatian sentences, before them.
QString copyFailure(const QString &path, const QString &why)
{
    // With "a.\nb" the index is 2: "a." goes before the conclusion, and "\nb", its line break
    // included, goes after it.
    const qsizetype technical = why.indexOf(QLatin1Char('\n'));
    // One arg call with three values fills the places in a single pass, so a "%2" that happens to
    // be in the path is not replaced.
    return QStringLiteral("Sigurnosna kopija %1 nije napravljena: %2 Inventura nije otvorena.%3")
        .arg(QDir::toNativeSeparators(path), technical < 0 ? why : why.left(technical),
             technical < 0 ? QString() : why.mid(technical));
}

// The rows of `table` in the database file `path`, read on a connection of its own; -1 when the
// file cannot be opened or read.
qint64 rowsInCopy(const QString &path, const QString &table)
{
    try {
        store::Database copy;
        copy.open(path, true);
        // A missing table gives -1 and not 0, because 0 is a valid result: an empty table has a
        // good copy with no rows.
        if (!copy.tableExists(table))
            return -1;
        const qint64 rows = copy.scalarInt(QStringLiteral("SELECT count(*) FROM ") + table);
        copy.close();
        return rows;
    } catch (const store::StoreError &) {
        return -1;
    }
}

// The line keys of the lines of `codedok` made after record `before`: their record numbers.
void keyNewLines(Session &session, const QString &codedok, qint64 before)
{
    store::Statement keys = session.db().prepare(
        QStringLiteral("UPDATE %1 SET codepro = CAST(recno AS TEXT) WHERE recno > ?1 AND codedok = ?2 AND codepro = ''")
            .arg(session.store().name(Table::promet)));
    keys.bind(1, before).bind(2, codedok).exec();
}

// Makes two groups of lines: one per location assignment, then one per asset for the book stock
// that no assignment accounts for. With a book quantity of 10 and assignments of 6 and 3, the
// lines are 6, 3 and 1, the last without a location. Assignments of 12 give a last line of -2, so
// the lines still add up to the books.
qint64 buildLinesByCode(Session &session, const QString &codedok, const QDate &datum)
{
    store::Database &db = session.db();
    const QString promet = session.store().name(Table::promet);
    const QString tkokamo = session.store().name(Table::tkokamo);
    // Marks where this count's lines begin. Deleted rows are included in the maximum, and an empty
    // table gives 0, so that the later `recno > ?1` still matches every new line.
    const qint64 before = db.scalarInt(QStringLiteral("SELECT coalesce(max(recno), 0) FROM ") + promet);

    // Every location assignment becomes a line, shown when its location is ticked (the ticks stay
    // from one count to the next).
    store::Statement copy = db.prepare(
        QStringLiteral("INSERT INTO %1 (codedok, sosa, imeosa, sifratec, kol, kolinv, datum, printaj1) "
                       "SELECT ?1, a.sosa, a.imeosa, a.sifratec, a.kol, a.kol, ?2, %3 FROM %2 a WHERE a.deleted = 0 "
                       "ORDER BY a.recno")
            .arg(promet, tkokamo, atTickedLocationSql(session, QStringLiteral("a"))));
    copy.bind(1, codedok).bind(2, datum).exec();

    // The stock that no assignment holds, per asset, without location.
    QHash<QString, Decimal> assigned;
    store::Statement sums = db.prepare(QStringLiteral("SELECT sosa, sum(kol) FROM ") + tkokamo
                                       + QStringLiteral(" WHERE deleted = 0 GROUP BY sosa"));
    while (sums.step())
        assigned.insert(sums.text(0), sums.decimal(1));
    const documents::ValueTable values = documents::allAssetValues(session);
    // DISTINCT matters: an asset code held by two records would otherwise get its remainder line
    // twice.
    store::Statement assets = db.prepare(QStringLiteral("SELECT DISTINCT sosa FROM ") + session.store().name(Table::osa)
                                         + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa"));
    store::Statement rest = db.prepare(QStringLiteral("INSERT INTO %1 (codedok, sosa, kol, kolinv, datum) "
                                                      "VALUES (?1, ?2, ?3, ?3, ?4)")
                                           .arg(promet));
    while (assets.step()) {
        const QString sosa = assets.text(0);
        const Decimal q = values.value(sosa).stanje;
        if (q.isZero())
            continue;
        const auto it = assigned.constFind(sosa);
        const Decimal remainder = it == assigned.cend() ? q : q - *it;
        if (it != assigned.cend() && remainder.isZero())
            continue;
        // The statement is prepared once and run for each asset, so it is reset before new values
        // are bound.
        rest.reset();
        // Value 3 fills both `kol` and `kolinv`, as in the copied assignments: the counted
        // quantity starts equal to the book quantity.
        rest.bind(1, codedok).bind(2, sosa).bind(3, remainder).bind(4, datum).exec();
    }

    keyNewLines(session, codedok, before);
    // Counted by query, since the lines come from several inserts and the change counter covers
    // only the latest statement.
    store::Statement count =
        db.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE recno > ?1 AND codedok = ?2").arg(promet));
    count.bind(1, before).bind(2, codedok);
    return count.step() ? count.integer(0) : 0;
}

// Takes only numbers with an empty `rashod`; each line starts with `je` 1, and `kolinv` is not
// filled.
qint64 buildLinesByNumber(Session &session, const QString &codedok, const QDate &datum)
{
    store::Database &db = session.db();
    const QString promet = session.store().name(Table::promet);
    const qint64 before = db.scalarInt(QStringLiteral("SELECT coalesce(max(recno), 0) FROM ") + promet);
    store::Statement copy = db.prepare(
        QStringLiteral("INSERT INTO %1 (codedok, broj, sosa, imeosa, sifratec, kol, je, datum, printaj1) "
                       "SELECT ?1, b.broj, b.sosa, b.imeosa, b.sifratec, b.kol, 1, ?2, %3 FROM %2 b "
                       "WHERE b.deleted = 0 AND b.rashod = '' ORDER BY b.recno")
            .arg(promet, session.store().name(Table::brojevi), atTickedLocationSql(session, QStringLiteral("b"))));
    copy.bind(1, codedok).bind(2, datum).exec();
    // Read before keyNewLines, whose UPDATE would replace the change count.
    const qint64 added = db.changes();
    keyNewLines(session, codedok, before);
    return added;
}

} // namespace

// Writes the copy under a temporary name, counts its rows over a second connection and only then
// gives it its final name, so a partly written copy does not appear under that name. Store errors
// come back as text in `error`; other exceptions are passed on after the temporary file is
// removed.
SafetyCopy makeSafetyCopy(Session &session, CountKind kind)
{
    SafetyCopy out;
    const QString table = copyTableName(kind);
    const QString target = session.filePath(table + session.uniqueNames().name8() + QStringLiteral(".db"));
    const QString temp = target + QStringLiteral(".tmp");
    const auto failed = [&](const QString &why) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        out.error = copyFailure(target, why);
        return out;
    };
    if (QFile::exists(target))
        return failed(QStringLiteral("datoteka tog imena već postoji."));
    // A file left by an interrupted run would otherwise be attached with its old contents.
    QFile::remove(temp);

    store::Database &db = session.db();
    const QString schema = QString::fromLatin1(CopySchema);
    qint64 rows = 0;
    // The copy is written into a file of its own, removed again should the work stop or fail.
    const JobControl::OwnCleanup own;
    try {
        db.attach(temp, schema);
        try {
            // A rollback journal keeps the finished copy in one file; write-ahead logging could
            // leave content in a second file that the rename does not carry along.
            db.exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema));
            db.exec(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(schema));
            db.exec(QStringLiteral("PRAGMA %1.application_id = %2").arg(schema).arg(store::ApplicationId));
            db.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(store::SchemaVersion));
            // The table has to exist before the insert below, whose SELECT * pairs columns by
            // position: both tables need the same column order. Rows marked deleted are copied
            // too.
            store::createTable(db, copyTable(kind), schema);
            db.exec(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %3")
                        .arg(schema, table, session.store().name(copyTable(kind))));
            rows = db.scalarInt(QStringLiteral("SELECT count(*) FROM ") + session.store().name(copyTable(kind)));
        } catch (...) {
            // Detached before the error goes on, so that the file is closed when `failed` removes
            // it and the schema name is free for the next copy.
            db.detach(schema);
            throw;
        }
        db.detach(schema);
    } catch (const store::StoreError &e) {
        return failed(e.message());
    } catch (...) {
        // Called only for its removal of the temporary files; the returned result is dropped
        // because the exception continues.
        failed(QString());
        throw;
    }
    const qint64 copied = rowsInCopy(temp, table);
    if (copied < 0)
        return failed(QStringLiteral("kopija se ne može otvoriti."));
    if (copied != rows)
        return failed(QStringLiteral("kopija ima %1 zapisa, a tablica %2.").arg(copied).arg(rows));
    const WriteResult moved = replaceFile(temp, target);
    if (!moved)
        return failed(moved.error);
    out.path = target;
    out.rows = rows;
    return out;
}

documents::NewKind newKindOf(CountKind kind)
{
    return kind == CountKind::ByCode ? documents::NewKind::Count : documents::NewKind::CountByNumber;
}

CountKind countKindOf(const documents::OpenDocument &doc)
{
    return doc.byInventoryNumber() ? CountKind::ByNumber : CountKind::ByCode;
}

// A refusal returns with `created` false and, except for a missing number, a message. The order
// matters: copy, header, lines, commit, then the session's open document.
CountCreation createCount(Session &session, CountKind kind, const documents::NewDocumentFields &fields)
{
    CountCreation out;
    if (fields.broj == 0 && !fields.proposeNumber)
        return out;
    if (!documents::isDocumentDate(fields.datum)) {
        out.message = documents::dateOutOfRangeMessage();
        return out;
    }
    session.procedura = QStringLiteral("NOVITEMINV.ok.");
    session.requireWriteAccess();
    for (Table t : {Table::osa, Table::promet, Table::tkokamo})
        session.view(t).clearFilter();
    startCount(session);

    // Made before the transaction starts, because SQLite refuses to change `synchronous` or detach
    // a database inside one.
    out.safetyCopy = makeSafetyCopy(session, kind);
    if (!out.safetyCopy.ok()) {
        out.message = {QStringLiteral("inventura"), out.safetyCopy.error};
        return out;
    }
    const documents::NewKind newKind = newKindOf(kind);
    try {
        const QString codedok = fields.codedok.trimmed().isEmpty() ? documents::newDocumentCode(session, newKind)
                                                                   : fields.codedok.trimmed();
        store::Transaction tx(session.db());
        // A number of 0 is passed when one is to be proposed. The callback can supply another
        // document code, so the steps below use header.codedok and not the local `codedok`.
        const documents::InsertedHeader header = documents::insertDocumentHeader(
            session, {fields.proposeNumber ? 0 : fields.broj, codedok, fields.datum, fields.opis, 0,
                      [&session, newKind] { return documents::newDocumentCode(session, newKind); }});
        if (!header.inserted()) {
            out.message = header.refusal;
            // Without a document the copy has no purpose; clearing the field keeps the result from
            // naming a deleted file.
            QFile::remove(out.safetyCopy.path);
            out.safetyCopy = {};
            return out;
        }
        out.lines = kind == CountKind::ByCode ? buildLinesByCode(session, header.codedok, fields.datum)
                                              : buildLinesByNumber(session, header.codedok, fields.datum);
        // The highest record number with this code is taken as the header just inserted.
        store::Statement tem = session.db().prepare(
            QStringLiteral("SELECT max(recno) FROM %1 WHERE deleted = 0 AND codedok = ?1").arg(session.store().name(Table::tem)));
        tem.bind(1, header.codedok);
        out.temRecno = tem.step() ? tem.integer(0) : 0;
        tx.commit();
        out.broj = header.brojtem;
        out.codedok = header.codedok;
    } catch (...) {
        // Any failure up to the commit removes the copy as well, then passes the exception on.
        QFile::remove(out.safetyCopy.path);
        throw;
    }
    out.created = true;

    documents::OpenDocument doc;
    doc.codedok = out.codedok;
    doc.brojtem = out.broj;
    doc.datumtem = fields.datum;
    doc.imetem = fields.opis;
    doc.lineDate = fields.datum;
    // Has to be set before showCountLines, which filters the lines by the open document.
    session.doc.open = doc;
    session.view(Table::tem).setCurrent(out.temRecno);
    showCountLines(session);
    return out;
}

std::optional<documents::OpenDocument> openCount(Session &session, qint64 temRecno)
{
    const QString code =
        session.store().read(Table::tem, temRecno).value(QStringLiteral("codedok")).toString().trimmed();
    // The document code alone decides the kind here, so the other fields are left empty. Documents
    // that are not counts are turned away before the session is changed.
    if (documents::lineScreenOf({code, 0, {}, {}, {}}) != documents::LineScreen::Count
        && documents::lineScreenOf({code, 0, {}, {}, {}}) != documents::LineScreen::CountByNumber)
        return std::nullopt;
    // On a read-only store the access check is skipped, so a count can still be opened for
    // viewing.
    if (!session.store().isReadOnly())
        session.requireWriteAccess();
    std::optional<documents::OpenDocument> doc = documents::openDocument(session, temRecno);
    if (!doc)
        return doc;
    startCount(session);
    showCountLines(session);
    return doc;
}

// Other kinds of document may carry the same number, so the code of each match is checked. The
// count with the lowest record number wins; 0 means there is none.
qint64 countRecno(Session &session, qint64 brojtem)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, codedok FROM ")
                                               + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 ORDER BY recno"));
    st.bind(1, brojtem);
    while (st.step()) {
        const documents::LineScreen screen = documents::lineScreenOf({st.text(1).trimmed(), 0, {}, {}, {}});
        if (screen == documents::LineScreen::Count || screen == documents::LineScreen::CountByNumber)
            return st.integer(0);
    }
    return 0;
}

// Ticked locations sort first, then by code: with A unticked and B and C ticked, B becomes
// current; with none ticked, A does. Without locations the code is emptied, so that none remains
// from an earlier count.
void startCount(Session &session)
{
    // The ticks stay from one count to the next and choose the lines shown: the current location is
    // among them, so that new lines go where the screen shows them.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, sifratec FROM ")
                                               + session.store().name(Table::tecaj)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY printaj1 = 1 DESC, "
                                                                "sifratec, recno LIMIT 1"));
    if (st.step()) {
        session.view(Table::tecaj).setCurrent(st.integer(0));
        session.counts.sifratec = st.text(1);
    } else {
        session.view(Table::tecaj).setCurrent(0);
        session.counts.sifratec.clear();
    }
}

QString currentLocation(const Session &session)
{
    return session.counts.sifratec;
}

} // namespace osa::counts
