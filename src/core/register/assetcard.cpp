/*
 * Builds asset cards as HTML pages, either one asset to a page or the marked assets together.
 * assetRecord or listedAssets supplies the asset record; CardWriter::body then reads that asset's
 * rows of promet in date order, keeps running sums of value, write-off and quantity, and writes
 * the tables, the note and the inventory numbers. The write functions set session.procedura, start
 * the page with head, fill it through one CardWriter and end with commit. The print functions hand
 * the result to openPage. As a side effect, body leaves the code of the asset it wrote in
 * session.sosa.
 */
#include "register/assetcard.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/linekind.h"
#include "documents/values.h"
#include "journal/changejournal.h"
#include "register/reportassets.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QHash>

namespace osa::reg {

namespace {

using documents::LineKind;
using store::Table;

// Stands for "no amount" in a cell and also serves as the minus sign put before the amounts of an
// ra line.
const QString Dash = QStringLiteral("-");

QString quantityText(Decimal q)
{
    return decimalText(q, 3, false);
}

// A quotient at two decimals, rounded once (the per-piece cells); zero pieces give "0,00".
QString perPiece(Decimal total, Decimal pieces)
{
    if (pieces.isZero())
        return QStringLiteral("0,00");
    // Both raw values carry the same scale, so it cancels out and the quotient times 100 is in
    // cents: 100 for 3 pieces gives 3333, shown as 33,33. The 128-bit product keeps the
    // multiplication by 100 from overflowing before the division.
    const qint64 cents = roundedDivide(__int128(total.raw()) * 100, pieces.raw());
    return zarez(Decimal::fromRaw(cents * (Decimal::One / 100)));
}

// Writes card bodies onto one page; document names and counter-accounts are looked up once per
// page, as they do not change while it is written.
class CardWriter
{
public:
    CardWriter(Session &session, PageWriter &page) : m_session(session), m_page(page), m_dates(session) {}

    void body(const ReportAsset &asset);

private:
    QString documentName(const QString &codedok);
    QString counterAccount(const QString &racun);
    void inventoryNumbers(const QString &sosa);

    Session &m_session;
    PageWriter &m_page;
    // Belongs to the writer, not to a single card, so one instance serves all cards of a page. The
    // writer holds the session and the page by reference, and both must outlive it.
    documents::AcquisitionDates m_dates;
    QHash<QString, QString> m_documents;
    QHash<QString, QString> m_counterAccounts;
};

// Looks in the cache first and asks lookups::kojitem only for a code not met before. An empty
// answer is cached too, so an unknown code is not looked up again on the next line.
QString CardWriter::documentName(const QString &codedok)
{
    auto it = m_documents.find(codedok);
    if (it == m_documents.end())
        it = m_documents.insert(codedok, lookups::kojitem(m_session, codedok));
    return it.value();
}

// Works like documentName, with lookups::kojiprotukonto behind the cache. The key is the account
// exactly as body passes it, which may be the asset's account and not the line's.
QString CardWriter::counterAccount(const QString &racun)
{
    auto it = m_counterAccounts.find(racun);
    if (it == m_counterAccounts.end())
        it = m_counterAccounts.insert(racun, lookups::kojiprotukonto(m_session, racun));
    return it.value();
}

// The numbers in use, then apart those disposed of with their dates: a disposed number is no
// longer a piece of the asset.
void CardWriter::inventoryNumbers(const QString &sosa)
{
    // Takes the sort expression of the table's own order "valbroj", so the card lists the numbers
    // in the sequence that order defines.
    const store::OrderDef *order = store::tableDef(Table::brojevi).order(QStringLiteral("valbroj"));
    store::Statement st = m_session.db().prepare(QStringLiteral("SELECT broj, rashod FROM ")
                                                 + m_session.store().name(Table::brojevi)
                                                 + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY ")
                                                 + order->orderBy);
    st.bind(1, sosa);
    QStringList inUse;
    QStringList disposed;
    while (st.step()) {
        const QDate rashod = st.date(1);
        // A valid date in rashod is what makes a number disposed of; an empty date leaves it in
        // use.
        if (rashod.isValid())
            disposed << st.text(0).trimmed() + QStringLiteral(" (") + dateText(rashod) + QLatin1Char(')');
        else
            inUse << st.text(0).trimmed();
    }
    if (!inUse.isEmpty())
        m_page.text(QStringLiteral("INVENTURNI BROJEVI: ") + inUse.join(QStringLiteral(", ")));
    if (!disposed.isEmpty()) {
        // The break is needed only between the two lists. With one list empty there is nothing to
        // separate, and with both empty nothing is written.
        if (!inUse.isEmpty())
            m_page.markup(QStringLiteral("<BR>"));
        m_page.text(QStringLiteral("RASHODOVANI INVENTURNI BROJEVI: ") + disposed.join(QStringLiteral(", ")));
    }
}

void CardWriter::body(const ReportAsset &asset)
{
    const QString sosa = asset.sosa.trimmed();
    // The trimmed code serves the title and the session; the queries below bind asset.sosa as
    // stored, because they compare it with the stored codes directly.
    m_session.sosa = sosa;
    m_page.organisation(PageWriter::WithOib);
    m_page.title(sosa + QLatin1Char(' ') + asset.imeosa);
    const QDate acquired = m_dates.of(asset.sosa);
    if (acquired.isValid())
        m_page.textLine(QStringLiteral("Datum nabave: ") + dateText(acquired), 2);

    m_page.openTable();
    m_page.header({Cell(QStringLiteral("po.")), Cell(QStringLiteral("dokument")), Cell(QStringLiteral("datum")),
                   Cell(QStringLiteral("račun nabave")), Cell(QStringLiteral("račun amortizacije")),
                   Cell(QStringLiteral("iznos")), Cell(QStringLiteral("amortizacija")), Cell(QStringLiteral("ulaz")),
                   Cell(QStringLiteral("izlaz")), Cell(QStringLiteral("stanje"))});

    // Read once before the loop, so one setting governs all disposals of the card.
    const bool korr = documents::korrasjeot(m_session);
    // Lines of the same date follow in order of recno, which keeps the running quantity the same
    // from one printing to the next. The last column is a yes/no value: whether otpisano holds any
    // text.
    store::Statement st = m_session.db().prepare(
        QStringLiteral("SELECT codedok, datum, racun, kol, iznos, duguje, a1r, a2r, otpisano <> '' FROM ")
        + m_session.store().name(Table::promet)
        + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY datum, recno"));
    st.bind(1, asset.sosa);
    Decimal value, writtenOff, in, out, stock;
    qint64 number = 0;
    while (st.step()) {
        const QString codedok = st.text(0);
        const LineKind kind = documents::lineKind(codedok);
        const Decimal kol = st.decimal(3);
        const Decimal iznos = st.decimal(4);
        const Decimal duguje = st.decimal(5);
        // A line without its own account shows the asset's, and the counter-account in the same
        // row is then looked up for that one.
        const QString racun = st.text(2).trimmed().isEmpty() ? asset.racun : st.text(2);

        QString amountCell = Dash;
        QString writeOffCell = Dash;
        QString inCell = Dash;
        QString outCell = Dash;
        if (kind == LineKind::ra) {
            const Decimal a1r = st.decimal(6);
            const Decimal a2r = st.decimal(7);
            amountCell = Dash + zarez(a1r);
            writeOffCell = Dash + zarez(a2r);
            // A disposal always lowers value and write-off by its own stored amounts, even when
            // its quantity does not count. Example: 10 pieces bought at 100 with 20 written off
            // each give 1000 and 200; disposing of 4 with a1r 400 and a2r 80 leaves 600 and 120.
            value -= a1r;
            writtenOff -= a2r;
            if (documents::disposalCountsInQuantity(korr, st.flag(8))) {
                outCell = quantityText(kol);
                out += kol;
                // out and stock must move together, as in and stock do for purchases; the totals
                // row prints in - out and relies on it matching the last running quantity.
                stock -= kol;
            }
        } else if (kind != LineKind::in) {
            // pr and io both raise the value, but only pr brings in pieces. An io line therefore
            // raises the value per piece without changing the quantity.
            if (kind == LineKind::pr || kind == LineKind::io) {
                const Decimal amount = kol * iznos;
                amountCell = zarez(amount);
                value += amount;
            }
            // Applies to any kind except ra and in, so a line that only writes off adds kol ×
            // duguje here and leaves value and quantity alone.
            if (!duguje.isZero()) {
                const Decimal amount = kol * duguje;
                writeOffCell = zarez(amount);
                writtenOff += amount;
            }
            if (kind == LineKind::pr) {
                inCell = quantityText(kol);
                in += kol;
                stock += kol;
            }
        }
        // The last cell shows the quantity after this line, since stock has already been changed
        // above.
        m_page.row({Cell::number(++number).italic(), Cell(documentName(codedok)), Cell(dateText(st.date(1))),
                    Cell(racun), Cell(counterAccount(racun)), Cell(amountCell).right(), Cell(writeOffCell).right(),
                    Cell(inCell).right(), Cell(outCell).right(), Cell(quantityText(stock)).right().italic()});
    }
    m_page.row({Cell(Dash), Cell(Dash), Cell(Dash), Cell(Dash), Cell(Dash), Cell(zarez(value)).right().bold(),
                Cell(zarez(writtenOff)).right().bold(), Cell(decimalText(in, 3, false)).right().bold(),
                Cell(decimalText(out, 3, false)).right().bold(),
                Cell(decimalText(in - out, 3, false)).right().bold().italic()});
    m_page.closeTable();

    // Continuing the example of 600, 120 and 6 pieces, the present value is 480, or 80,00 per
    // piece.
    const Decimal present = value - writtenOff;
    m_page.markup(QStringLiteral("<BR>"));
    m_page.markup(QStringLiteral("<BR>"));
    m_page.openStyledTable(1, 35);
    m_page.header({Cell(QString()), Cell(QStringLiteral("jedinična vr.")), Cell(QStringLiteral("komada")),
                   Cell(QStringLiteral("ukupno"))});
    // The per-piece cells are rounded separately, so they need not add up: a value of 100 with 50
    // written off over 3 pieces shows 33,33, 16,67 and 16,67. The totals column is not derived
    // from them. When all pieces are gone, stock is zero and the cells show "0,00".
    m_page.row({Cell(QStringLiteral("nabavna vrijednost")), Cell(perPiece(value, stock)).right(), Cell(Dash).right(),
                Cell(zarez(value)).right()});
    m_page.row({Cell(QStringLiteral("otpisana vrijednost")), Cell(perPiece(writtenOff, stock)).right(),
                Cell(Dash).right(), Cell(zarez(writtenOff)).right()});
    m_page.row({Cell(QStringLiteral("sadašnja vrijednost")).bold(), Cell(perPiece(present, stock)).right().bold(),
                Cell(zarez3(stock)).right().bold(), Cell(zarez(present)).right().bold()});
    m_page.closeTable();

    m_page.text(asset.napomena);
    m_page.markup(QStringLiteral("<BR>"));
    inventoryNumbers(asset.sosa);
}

// The asset record of `sosa` (the first in entry order); an unknown code gives a card of its lines
// under the code alone.
ReportAsset assetRecord(Session &session, const QString &sosa)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, sosa, imeosa, racun, izvor, sgra, napomena FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(sosa));
    // The columns are handed over by position, so the SELECT must keep the order of ReportAsset's
    // fields.
    if (st.step())
        return {st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6)};
    ReportAsset none;
    none.sosa = store::rightTrimmed(sosa);
    return none;
}

} // namespace

// Slashes of either kind would be taken for folder separators in a path, so they may not stay in
// the name.
QString cardFileName(const QString &sosa)
{
    QString name = sosa.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return name + QStringLiteral(".html");
}

// Works from the asset's record and not from the list's cursor. The change history is added after
// the card body, and only here; the page of marked cards has none.
WriteResult writeAssetCard(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("KARTICA.ispis.");
    const ReportAsset asset = assetRecord(session, sosa);
    PageWriter page(session, cardFileName(sosa));
    page.head(asset.sosa.trimmed() + QLatin1Char(' ') + asset.imeosa, PageWriter::Head::WithoutMeta);
    CardWriter cards(session, page);
    cards.body(asset);
    // Who changed the asset, its lines, placements and numbers, when and from what.
    page.markup(QStringLiteral("<BR>"));
    page.textLine(QStringLiteral("povijest promjena"), 3, true);
    // An asset without a record has no history to select, so this otherwise empty selection is
    // passed on, and the page still gets its history heading.
    journal::Selection none;
    none.recordTable = store::tableName(Table::osa); // no record has the number 0
    journal::writeEntries(page, session,
                          asset.recno > 0 ? journal::historySelection(session, Table::osa, asset.recno) : none);
    return page.commit();
}

WriteResult printAssetCard(Session &session, const QString &sosa)
{
    // The card is complete before the list is touched. Filter and cursor are reset even when
    // writing failed, since the result is looked at only in openPage.
    const WriteResult result = writeAssetCard(session, sosa);
    store::TableView &list = session.view(Table::osa);
    list.clearFilter();
    list.first();
    return openPage(session, result, 1);
}

WriteResult writeMarkedCards(Session &session)
{
    session.procedura = QStringLiteral("KARTICE.ispis.");
    // A setting that was never stored counts as on, so each card starts a new page by default.
    const bool newPages = session.settings().contains(QStringLiteral("korkarnstr"))
                              ? session.settings().flag(QStringLiteral("korkarnstr"))
                              : true;
    PageWriter page(session, QStringLiteral("kartice.html"));
    page.head(QStringLiteral("kartice"), PageWriter::Head::WithoutMeta);
    // One writer for the whole page lets later cards reuse the names and accounts looked up for
    // earlier ones.
    CardWriter cards(session, page);
    bool first = true;
    for (const ReportAsset &asset : listedAssets(session, store::Filter::equals(QStringLiteral("dali"), true))) {
        // The separator goes before a card and not after it, so the page neither begins nor ends
        // with one.
        if (!first) {
            if (newPages)
                page.pageBreak();
            else
                page.markup(QStringLiteral("<BR>\n<HR>\n<BR>"));
        }
        first = false;
        cards.body(asset);
    }
    return page.commit();
}

// Unlike printAssetCard, this leaves the filter and the cursor of the asset list as they are.
WriteResult printMarkedCards(Session &session)
{
    return openPage(session, writeMarkedCards(session), 1);
}

} // namespace osa::reg
