/*
 * Reads asset records, register lines, locations and inventory numbers into memory in single
 * passes over their tables, and supplies the small page parts and messages that lists share. An
 * AssetRecords object fixes the order of a list: recordValues() and recordFigures() walk it and
 * return vectors that match it index by index. Line facts, location records and numbers are
 * instead looked up by code. The remaining functions test a code range, word its messages, write
 * headings and signature rows, and open a finished page or report why it was not written.
 */
#include "reports/inventorydata.h"

#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/linekind.h"
#include "session/session.h"
#include "store/sidereader.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <sqlite3.h>

#include <cstring>

namespace osa::reports {

using store::Table;

AssetRecords::AssetRecords(Session &session, const QString &order, int fields, const std::optional<QStringList> &accounts)
    : AssetRecords(session.db(), session.store().name(Table::osa), order, fields, accounts)
{
}

// Without a list of accounts every undeleted record is loaded; with one, only the records of those
// accounts. The bits in fields decide which optional columns are filled and whether the index
// behind find() is built.
AssetRecords::AssetRecords(store::Database &db, const QString &table, const QString &order, int fields,
                           const std::optional<QStringList> &accounts)
{
    // A list that is given but empty selects no account, so the object stays empty without a
    // query. It must not be confused with an absent list, which means no filter.
    if (accounts && accounts->isEmpty())
        return;
    const store::OrderDef *o = store::tableDef(Table::osa).order(order);
    QString where = QStringLiteral(" WHERE deleted = 0");
    QString accountList;
    if (accounts) {
        where += QStringLiteral(" AND racun IN (SELECT value FROM json_each(?1))");
        // The accounts travel as one JSON array in one bound parameter, so the SQL stays the same
        // for 1 account or 500 and no code has to be quoted.
        accountList = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*accounts)).toJson(QJsonDocument::Compact));
    }
    // A column that was not asked for is selected as an empty text, which keeps the positions 0 to
    // 6 read below the same for every combination of fields. An order name that the table does not
    // define falls back to entry order.
    store::Statement st = db.prepare(
        QStringLiteral("SELECT sosa, imeosa, %1, %2, %3, leadnum(sosa) < 0, recno FROM ")
                .arg(fields & Notes ? QStringLiteral("napomena") : QStringLiteral("''"),
                     fields & Account ? QStringLiteral("racun") : QStringLiteral("''"),
                     fields & Group ? QStringLiteral("sgra") : QStringLiteral("''"))
            + table + where
        + QStringLiteral(" ORDER BY ") + (o ? o->orderBy : QStringLiteral("recno")));
    // Shares the WHERE text and the bound list with the main query, so the number reserved matches
    // the rows to be read.
    store::Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table + where);
    if (accounts) {
        st.bind(1, accountList);
        count.bind(1, accountList);
    }
    // Sized once: growing by doubling would hold a library's records twice for a moment.
    count.step();
    m_records.reserve(size_t(count.integer(0)));
    // The entry number of each record, to tell the first of a code where the order puts a later
    // one first (by name); one lookup of the code per record.
    std::vector<qint64> recnos;
    if (fields & ByCode)
        recnos.reserve(m_records.capacity());
    store::SharedCodes shared; // the accounts and groups, held once each
    while (st.step()) {
        AssetRecord r;
        r.sosa = st.text(0);
        r.imeosa = st.text(1);
        if (fields & Notes)
            r.napomena = st.text(2);
        if (fields & Account)
            r.racun = shared(st.text(3));
        if (fields & Group)
            r.sgra = shared(st.text(4));
        r.negativeCode = st.integer(5) != 0;
        const qint64 recno = st.integer(6);
        // m_first maps a code to the index of its record with the lowest recno. Growth of the hash
        // shows that the code is new; this has to be tested first, because a new entry holds 0 and
        // recnos may still be empty. Sorted by name, a code may come at index 0 with recno 7 and
        // at index 4 with recno 3: the entry then moves from 0 to 4. recnos grows in step with
        // m_records, so both use the same index.
        if (fields & ByCode) {
            const qsizetype index = qsizetype(m_records.size());
            const qsizetype known = m_first.size();
            qsizetype &first = m_first[r.sosa];
            if (m_first.size() != known || recno < recnos[size_t(first)])
                first = index;
            recnos.push_back(recno);
        }
        m_records.push_back(std::move(r));
    }
}

// Returns null for an unknown code, and for every code when the records were loaded without
// ByCode, as m_first is then empty. The pointer leads into m_records and must not outlive this
// object.
const AssetRecord *AssetRecords::find(const QString &sosa) const
{
    const auto it = m_first.constFind(store::rightTrimmed(sosa));
    return it == m_first.cend() ? nullptr : &m_records[size_t(it.value())];
}

// With a side reader, read gets its own connection and is handed over together with work. Without
// one, work runs first and read follows on the session's connection. Neither may therefore rely on
// a result of the other, and read must use only the database it is given.
void readAlongside(Session &session, const std::function<void(store::Database &)> &read,
                   const std::function<void()> &work)
{
    const std::unique_ptr<store::Database> reader = store::sideReader(session.db(), store::ChangeMark(session.db()));
    if (!reader) {
        work();
        read(session.db());
        return;
    }
    store::alongside([&](const std::atomic<bool> &) { read(*reader); }, work);
}

// Sums the lines of a code until the next code appears, so the result depends on the ORDER BY. For
// example, an acquisition of 5 at 100 with recno 12, one of 2 at 80 with recno 9 and a disposal of
// 1 give a net quantity of 6 and a first price of 80. A code without lines of these three kinds
// has no entry.
QHash<QString, LineFacts> allLineFacts(Session &session)
{
    // Ordered by sosa the pass stays inside the covering index promet_sosa (recno is its rowid).
    // Only the kinds counted below leave it: the depreciation and count lines, most of a register's,
    // are passed over inside SQLite (the kind is the last two characters of codedok).
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, codedok, kol, iznos, datum, recno FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND substr(codedok, -2) IN ('pr', 'ra', 'io')"
                                                                " ORDER BY sosa"));
    QHash<QString, LineFacts> out;
    QByteArray current; // the code of the lines being summed, compared as stored bytes
    LineFacts facts;
    qint64 firstRecno = 0;
    bool any = false;
    sqlite3_stmt *row = st.handle();
    while (st.step()) {
        const char *sosa = reinterpret_cast<const char *>(sqlite3_column_text(row, 0));
        const int sosaBytes = sqlite3_column_bytes(row, 0);
        // The flag any is needed for the first row: an empty code would equal the still empty
        // current and its facts would never be stored. Comparing bytes leaves the conversion to
        // QString to once per code.
        if (!any || sosaBytes != current.size() || std::memcmp(sosa, current.constData(), size_t(sosaBytes)) != 0) {
            if (any)
                out.insert(QString::fromUtf8(current), facts);
            // A deep copy, because SQLite's text pointer is valid only until the next step.
            current = QByteArray(sosa ? sosa : "", sosaBytes);
            facts = LineFacts();
            firstRecno = 0;
            any = true;
        }
        const char *code = reinterpret_cast<const char *>(sqlite3_column_text(row, 1));
        switch (documents::lineKind(code, sqlite3_column_bytes(row, 1))) {
        case documents::LineKind::pr: {
            facts.netQuantity += st.decimal(2);
            const qint64 recno = st.integer(5);
            // Rows of one code are not sorted by entry, so the lowest recno is sought here; 0
            // means none seen yet. The first price follows entry order while the first acquisition
            // follows the date, so they can come from different lines.
            if (firstRecno == 0 || recno < firstRecno) {
                firstRecno = recno;
                facts.firstPrice = st.decimal(3);
            }
            const QDate datum = st.date(4);
            if (datum.isValid() && (!facts.firstAcquisition.isValid() || datum < facts.firstAcquisition))
                facts.firstAcquisition = datum;
            break;
        }
        case documents::LineKind::ra:
            facts.netQuantity -= st.decimal(2);
            break;
        case documents::LineKind::io:
            facts.corrections += st.decimal(3);
            break;
        default:
            break;
        }
    }
    // No change of code follows the last group, so it is stored here.
    if (any)
        out.insert(QString::fromUtf8(current), facts);
    return out;
}

std::vector<documents::AssetValues> recordValues(const AssetRecords &assets, const documents::ValueTable &values)
{
    std::vector<documents::AssetValues> out;
    out.reserve(assets.inOrder().size());
    for (const AssetRecord &a : assets.inOrder())
        out.push_back(values.value(a.sosa));
    return out;
}

// Without dates only the values are filled and out.dates stays empty. Otherwise the date obtained
// in the value lookup is passed on to completed(), and both vectors run parallel to the records.
RecordFigures recordFigures(const AssetRecords &assets, const documents::ValueTable &values,
                            documents::AcquisitionDates *dates)
{
    RecordFigures out;
    if (!dates) {
        out.values = recordValues(assets, values);
        return out;
    }
    out.values.reserve(assets.inOrder().size());
    out.dates.reserve(assets.inOrder().size());
    for (const AssetRecord &a : assets.inOrder()) {
        QDate earliestLine;
        out.values.push_back(values.value(a.sosa, &earliestLine));
        out.dates.push_back(dates->completed(a.sosa, earliestLine));
    }
    return out;
}

QHash<QString, LocationRecord> locationRecords(Session &session)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sifratec, imetec, zaduzen FROM ")
                                               + session.store().name(Table::tecaj)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY recno DESC"));
    QHash<QString, LocationRecord> out;
    // Where recno 9 and recno 4 share a code, 9 is inserted first and 4 then replaces it.
    while (st.step()) // the last written is the first record of its code
        out.insert(st.text(0), LocationRecord{st.text(1), st.text(2)});
    return out;
}

// Keeps the numbers whose rashod is empty. Appending in query order gives each list the order of
// the table's view.
NumbersByPlace::NumbersByPlace(Session &session)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, sifratec, broj FROM ")
                                               + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND rashod = '' ORDER BY ")
                                               + session.view(Table::brojevi).orderBySql());
    while (st.step())
        m_numbers[key(st.text(0), st.text(1))].append(st.text(2));
}

// The separator keeps pairs apart that would otherwise run together, such as 1 with 23 and 12 with
// 3. Trailing blanks are dropped so that padded and unpadded codes meet.
QString NumbersByPlace::key(const QString &sosa, const QString &sifratec)
{
    return store::rightTrimmed(sosa) + QChar(0x1f) + store::rightTrimmed(sifratec);
}

// The result has at most 250 characters and may end inside a number: 32 numbers of six characters
// make 254 with their separators, so the last keeps only two.
QString joinedNumbers(const QStringList &numbers)
{
    QString out;
    for (const QString &n : numbers) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += n.trimmed();
        if (out.size() >= 250)
            break;
    }
    return out.left(250);
}

// Both bounds are included and compared as text, so the range 1 to 3 also contains 20.
bool CodeRange::contains(const QString &code) const
{
    const QString c = code.trimmed();
    return (fromOpen || c >= from.trimmed()) && (toOpen || c <= to.trimmed());
}

// As text 9 comes after 10, so a range from 9 to 10 is reversed. Equal bounds or an open one are
// not.
bool CodeRange::isReversed() const
{
    return !fromOpen && !toOpen && from.trimmed() > to.trimmed();
}

QString emptyRangeMessage(const CodeRange &range, const QString &what)
{
    if (range.isReversed()) {
        // All three texts are filled in by one call, so a percent sign within a code is not taken
        // for a place marker.
        return QStringLiteral("Početna šifra „%1“ dolazi iza završne „%2“ (šifre se uspoređuju kao tekst), "
                              "pa u rasponu nema %3.")
            .arg(range.from.trimmed(), range.to.trimmed(), what);
    }
    return QStringLiteral("U zadanom rasponu nema %1.").arg(what);
}

// Brings its own leading blank, so it can be appended directly to a title; an invalid date adds
// nothing.
QString onDate(const QDate &date)
{
    return date.isValid() ? QStringLiteral(" na dan ") + date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString underscores(int n)
{
    return QString(n, QLatin1Char('_'));
}

QList<Cell> headings(std::initializer_list<std::pair<QString, bool>> columns)
{
    QList<Cell> cells;
    for (const auto &[text, shown] : columns)
        if (shown)
            cells << Cell(text);
    return cells;
}

// The result is passed through after the message too, so the caller can still tell failure from
// success.
WriteResult openWritten(Session &session, const WriteResult &written, const QString &viewerSetting)
{
    if (!written)
        session.prompter().inform(QStringLiteral("OSA"), written.error, MessageIcon::Stop);
    else
        hitivanka(session, session.settings().integer(viewerSetting));
    return written;
}

void lineBreaks(PageWriter &page, int count)
{
    QString breaks;
    for (int i = 0; i < count; ++i)
        breaks += QStringLiteral("<BR>");
    page.markup(breaks);
}

namespace {

// Needs at least one caption, since the width is divided by their number; three give 33 percent
// each. Captions go out as markup, not as escaped text. An empty one yields a blank cell without a
// signature line.
void signatureTable(PageWriter &page, const QStringList &captions)
{
    page.markup(QStringLiteral("<TABLE WIDTH=\"%1%\" BORDER=\"0\">").arg(PageWriter::FullWidth));
    page.markup(QStringLiteral("<TR>"));
    const int width = 100 / int(captions.size());
    for (const QString &caption : captions) {
        const QString content = caption.isEmpty() ? QString() : underscores(28) + QStringLiteral("<BR>") + caption;
        page.markup(QStringLiteral("<TD ALIGN=\"CENTER\" WIDTH=\"%1%\">%2</TD>").arg(width).arg(content));
    }
    page.markup(QStringLiteral("</TR>"));
    page.markup(QStringLiteral("</TABLE>"));
}

} // namespace

void commissionSignatures(PageWriter &page)
{
    signatureTable(page, {QStringLiteral("predsjednik"), QStringLiteral("član"), QStringLiteral("član")});
}

void inChargeSignatures(PageWriter &page)
{
    // The empty middle caption keeps the two signatures apart.
    signatureTable(page, {QStringLiteral("zadužio"), QString(), QStringLiteral("ravnatelj")});
}

} // namespace osa::reports
