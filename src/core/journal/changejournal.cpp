/*
 * Reads the change journal `dnevnik` and sets it out as HTML pages, either for a date range and
 * code or as the history of one record. A Selection says which entries are wanted; forEachEntry
 * turns it into one SQL statement and folds the resulting rows, one per changed field, back into
 * whole entries. writeEntries takes those entries one at a time into a table, and both page
 * writers share it between their headings and the commit. A history starts in printHistory, which
 * builds the selection and title, writes the page and passes the outcome to showPage.
 */
#include "journal/changejournal.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "common/prompter.h"
#include "pages/viewer.h"
#include "session/session.h"
#include "store/journal.h"
#include "store/store.h"

#include <functional>

namespace osa::journal {

namespace {

// A stamp that does not parse is shown as stored, so an odd value still appears on the page.
QString momentText(const QString &kada)
{
    const QDateTime at = QDateTime::fromString(kada, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : kada;
}

// Year first, so that comparing these texts with `kada` in SQL follows the order of time.
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A value of the JSON array of a change, whose JSON type is in the column after the next.
QVariant columnValue(const store::Statement &st, int column)
{
    // The statement selects the values before and after as columns 12 and 13 and their JSON types
    // as 14 and 15, hence the step of two.
    const QString type = st.text(column + 2);
    // Integers stay numbers because shownValue scales or translates them by field type; other
    // non-null values travel as text.
    if (type == QLatin1String("integer"))
        return st.integer(column);
    if (type == QLatin1String("null") || st.isNull(column))
        return QVariant();
    return st.text(column);
}

QString rangeText(const Selection &s)
{
    QString text = QStringLiteral("od %1 do %2")
                       .arg(s.from.isNull() ? QStringLiteral("početka") : dateText(s.from),
                            s.to.isNull() ? QStringLiteral("danas") : dateText(s.to));
    if (!s.code.isEmpty())
        text += QStringLiteral(", šifra ") + s.code;
    return text;
}

} // namespace

// The result comes back unchanged either way, so a caller can still test it, but a failure has
// already been shown to the user by then.
WriteResult showPage(Session &session, const WriteResult &result)
{
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    hitivanka(session, 1);
    return result;
}

QString shownValue(const QString &table, const QString &field, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    // Decided before the schema is consulted, so the deletion mark reads as da/ne for a table the
    // schema does not know as well.
    if (field == QLatin1String("deleted"))
        return stored.toLongLong() ? QStringLiteral("da") : QStringLiteral("ne");
    const store::TableDef *def = store::tableDef(table);
    const store::FieldDef *f = def ? def->field(field) : nullptr;
    // Text, and a value of a field the schema does not know, is shown as stored; only a date
    // field's text is reformatted.
    if (!f || stored.typeId() == QMetaType::QString)
        return f && f->type == store::FieldType::Date
                   ? dateText(QDate::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd")))
                   : stored.toString();
    switch (f->type) {
    case store::FieldType::Number:
        // The stored integer counts hundred-thousandths: 1250000 is 12.5, and the field's decimals
        // affect just how it is displayed.
        return decimalText(Decimal::fromRaw(stored.toLongLong()), f->decimals);
    case store::FieldType::Logical:
        return stored.toLongLong() ? QStringLiteral("da") : QStringLiteral("ne");
    default:
        return stored.toString();
    }
}

void forEachEntry(Session &session, const Selection &selection, const std::function<void(const Entry &)> &each)
{
    store::Database &db = session.db();
    // Without a journal `each` is never called, so callers see the same as for a selection with no
    // entries.
    if (!store::hasJournal(db))
        return;
    // The left join keeps an entry that has no changed fields, as one row with a null key. An
    // empty text in ?1, ?2 or ?3 switches its condition off.
    QString sql = QStringLiteral("SELECT d.recno, d.kada, d.korisnik, d.program, d.mjesto, d.tablica, d.zapis, d.sifra, "
                                 "d.dokument, d.kljuc, d.radnja, f.key, json_extract(f.value, '$[0]'), "
                                 "json_extract(f.value, '$[1]'), json_type(f.value, '$[0]'), json_type(f.value, '$[1]') "
                                 "FROM dnevnik d LEFT JOIN json_each(d.polja) f "
                                 "WHERE (?1 = '' OR d.kada >= ?1) AND (?2 = '' OR d.kada < ?2) "
                                 "AND (?3 = '' OR d.sifra = ?3 OR d.dokument = ?3)");
    if (!selection.recordTable.isEmpty()) {
        QStringList records{QStringLiteral("(d.tablica = ?4 AND d.zapis = ?5)")};
        for (const Selection::Related &r : selection.related) {
            const store::TableDef *def = store::tableDef(r.table);
            if (!def || !def->field(r.field))
                continue; // only names of the schema go into the statement
            records << QStringLiteral("(d.tablica = '%1' AND d.zapis IN (SELECT recno FROM main.%1 WHERE %2 = ?6))")
                           .arg(def->name, r.field);
        }
        sql += QStringLiteral(" AND (") + records.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The loop below recognises a new entry by a change of recno, so the rows of one entry must
    // come together.
    sql += QStringLiteral(" ORDER BY d.recno, f.id");
    store::Statement st = db.prepare(sql);
    st.bind(1, selection.from.isNull() ? QString() : dayText(selection.from));
    // The bound is the next day, exclusive, because `kada` carries a time: up to 2024-03-31
    // becomes < '2024-04-01', which still takes in 2024-03-31 23:59:59.
    st.bind(2, selection.to.isNull() ? QString() : dayText(selection.to.addDays(1)));
    st.bind(3, selection.code.trimmed());
    st.bind(4, selection.recordTable);
    st.bind(5, selection.record);
    st.bind(6, selection.relatedCode);
    Entry e;
    while (st.step()) {
        const qint64 recno = st.integer(0);
        // A new recno means the entry being collected is complete: it is handed over, then
        // replaced by a fresh one so that its fields do not carry over. Recno 0 stands for no
        // entry yet.
        if (e.recno != recno) {
            if (e.recno != 0)
                each(e);
            e = Entry();
            e.recno = recno;
            e.kada = st.text(1);
            e.korisnik = st.text(2);
            e.program = st.text(3);
            e.mjesto = st.text(4);
            e.tablica = st.text(5);
            e.zapis = st.integer(6);
            e.sifra = st.text(7);
            e.dokument = st.text(8);
            e.kljuc = st.text(9);
            e.radnja = st.text(10);
        }
        // The row of an entry without changed fields: the entry itself is already set up and keeps
        // an empty list.
        if (st.isNull(11))
            continue;
        const QString field = st.text(11);
        e.fields.push_back({field, shownValue(e.tablica, field, columnValue(st, 12)),
                            shownValue(e.tablica, field, columnValue(st, 13))});
    }
    // No later row follows the last entry to trigger its hand-over, so it is done here; with no
    // rows at all recno is still 0.
    if (e.recno != 0)
        each(e);
}

std::vector<Entry> readEntries(Session &session, const Selection &selection)
{
    std::vector<Entry> out;
    // Each entry is copied, since forEachEntry reuses its own for the next one.
    forEachEntry(session, selection, [&](const Entry &e) { out.push_back(e); });
    return out;
}

void writeEntries(PageWriter &page, Session &session, const Selection &selection)
{
    // Counts entries, not table rows, and while 0 also tells that the table has not been opened.
    qint64 number = 0;
    forEachEntry(session, selection, [&](const Entry &e) {
        if (number == 0) {
            page.openTable();
            QList<Cell> header;
            for (const char *h : {"po.", "vrijeme", "korisnik", "program", "mjesto", "tablica", "zapis", "ključ",
                                  "radnja", "polje", "prije", "poslije"})
                header << Cell(QString::fromUtf8(h));
            page.header(header);
        }
        // These nine cells and the three of a field fill the twelve columns of the header.
        const QList<Cell> own{Cell::number(++number).center(), Cell(momentText(e.kada)), Cell(e.korisnik),
                              Cell(e.program), Cell(e.mjesto), Cell(e.tablica), Cell::number(e.zapis).right(),
                              Cell(e.kljuc), Cell(e.radnja)};
        if (e.fields.empty()) {
            page.row(own + QList<Cell>{Cell(QString()), Cell(QString()), Cell(QString())});
            return;
        }
        bool first = true;
        for (const FieldChange &f : e.fields) {
            // An entry with three changed fields takes three rows; the second and third have nine
            // blank cells so that field, before and after stay in their columns.
            QList<Cell> cells = first ? own : QList<Cell>(own.size(), Cell(QString()));
            cells << Cell(f.field) << Cell(f.before) << Cell(f.after);
            page.row(cells);
            first = false;
        }
    });
    if (number == 0)
        page.textLine(QStringLiteral("nema promjena"), 2);
    else
        page.closeTable();
}

QString journalPageName()
{
    return QStringLiteral("dnevnik promjena.html");
}

WriteResult writeJournalPage(Session &session, const Selection &selection)
{
    session.procedura = QStringLiteral("DNEVNIK.ispis.");
    PageWriter page(session, journalPageName());
    page.head(QStringLiteral("dnevnik promjena"));
    page.organisation();
    page.title(QStringLiteral("dnevnik promjena"));
    page.textLine(rangeText(selection), 2);
    writeEntries(page, session, selection);
    return page.commit();
}

QString historyPageName()
{
    return QStringLiteral("povijest.html");
}

// Unlike the journal page it prints no range line; the caller's title tells whose history it is.
WriteResult writeHistoryPage(Session &session, const QString &title, const Selection &selection)
{
    session.procedura = QStringLiteral("DNEVNIK.povijest.");
    PageWriter page(session, historyPageName());
    page.head(title);
    page.organisation();
    page.title(title);
    writeEntries(page, session, selection);
    return page.commit();
}

Selection historySelection(Session &session, store::Table table, qint64 recno, QString *title)
{
    Selection s;
    // The bookkeeping program's chart is journaled under its schema ("knj.kpl").
    s.recordTable = session.store().name(table);
    s.record = recno;
    const QVariantMap record = session.store().read(table, recno);
    // Stays empty when the table is not among the journaled ones; the title then falls back to the
    // record number.
    QString code;
    for (const store::JournaledTable &t : store::journaledTables())
        if (t.name == store::tableName(table))
            code = record.value(t.codeField).toString().trimmed();
    // An asset's history takes in the records that carry its code in `sosa`, a document's the
    // `promet` lines with its code in `codedok`; other tables show the record's own entries alone.
    if (table == store::Table::osa) {
        s.related = {{QStringLiteral("tkokamo"), QStringLiteral("sosa")},
                     {QStringLiteral("promet"), QStringLiteral("sosa")},
                     {QStringLiteral("brojevi"), QStringLiteral("sosa")}};
        s.relatedCode = code;
    } else if (table == store::Table::tem) {
        s.related = {{QStringLiteral("promet"), QStringLiteral("codedok")}};
        s.relatedCode = code;
    }
    if (title)
        *title = QStringLiteral("povijest promjena: %1 %2").arg(s.recordTable, code.isEmpty() ? QString::number(recno) : code);
    return s;
}

WriteResult printHistory(Session &session, store::Table table, qint64 recno)
{
    if (recno <= 0)
        return WriteResult::success(); // no current record: nothing to show
    QString title;
    const Selection s = historySelection(session, table, recno, &title);
    return showPage(session, writeHistoryPage(session, title, s));
}

} // namespace osa::journal
