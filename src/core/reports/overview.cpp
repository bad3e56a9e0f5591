#include "reports/overview.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/linekind.h"
#include "register/reportassets.h"
#include "reports/bytessums.h"
#include "reports/printoutlookups.h"
#include "reports/readahead.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace osa::reports {

namespace {

using documents::LineKind;
using store::Table;

struct Amounts
{
    Decimal gross;
    Decimal written;
    void add(const Amounts &o)
    {
        gross += o.gross;
        written += o.written;
    }
};

// One summary table: the break, the bold title, a header and a row per key with its account name.
void summary(PageWriter &page, const PrintoutLookups &names, const QString &title,
             const QHash<QString, Amounts> &hashed, const QStringList &amountHeadings, bool gross, bool written)
{
    page.rule();
    page.textLine(title, 2, true);
    page.openTable(PageWriter::RecapWidth);
    QList<Cell> header{Cell(QStringLiteral("r/b")), Cell(QStringLiteral("račun")).span(2)};
    for (const QString &h : amountHeadings)
        header << Cell(h);
    page.header(header);
    std::map<QString, Amounts> groups(hashed.constKeyValueBegin(), hashed.constKeyValueEnd()); // keys ascending
    if (groups.empty())
        groups.emplace(QString(), Amounts());
    Amounts total;
    qint64 n = 0;
    for (const auto &[key, a] : groups) {
        total.add(a);
        QList<Cell> row{Cell::number(++n).center(), Cell(key), Cell(names.kojiracun(key))};
        if (gross)
            row << Cell(zarez(a.gross)).right();
        if (written)
            row << Cell(zarez(a.written)).right();
        page.row(row);
    }
    QList<Cell> totals{Cell(QString()).span(3)};
    if (gross)
        totals << Cell::total(zarez(total.gross));
    if (written)
        totals << Cell::total(zarez(total.written));
    page.totalRow(totals);
    page.closeTable();
}

// The two-row header of the table of lines: the seven columns over both rows, "(+)" and "(-)"
// each over "količina" and "iznos". Fixed texts in the header cells of the page writer's form.
QString linesHeader()
{
    const QString colour = PageWriter::headerColour();
    auto cell = [&](const QString &text, const QString &span) {
        return QStringLiteral("<TD ALIGN=\"CENTER\" BGCOLOR=\"%1\"%2><B>%3</B></TD>").arg(colour, span, text);
    };
    const QString both = QStringLiteral(" ROWSPAN=\"2\"");
    const QString pair = QStringLiteral(" COLSPAN=\"2\"");
    QStringList lines{QStringLiteral("<THEAD>"), QStringLiteral("<TR VALIGN=\"MIDDLE\">")};
    for (const char *h : {"r/b", "dokument", "datum", "šifra", "naziv", "račun nabave", "račun amortizacije"})
        lines << cell(QString::fromUtf8(h), both);
    lines << cell(QStringLiteral("(+)"), pair) << cell(QStringLiteral("(-)"), pair) << QStringLiteral("</TR>")
          << QStringLiteral("<TR VALIGN=\"MIDDLE\">");
    for (int i = 0; i < 2; ++i)
        lines << cell(QStringLiteral("količina"), {}) << cell(QStringLiteral("iznos"), {});
    lines << QStringLiteral("</TR>") << QStringLiteral("</THEAD>");
    return lines.join(QLatin1Char('\n'));
}

// A line of the period as the reading thread hands it over: its texts (codedok, datum, sosa, imeosa,
// racun, izvor) as stored bytes, its kind, its quantity and what it adds.
struct PeriodLine
{
    LineKind kind;
    Decimal kol;
    Amounts amounts;
};
using LineBatch = TextRows<PeriodLine, 6>;

// Reads the next lines of the overview's statement into `batch`; false once they have ended.
// Inventory lines and lines of no kind are left out.
bool readLines(store::Statement &st, LineBatch &batch)
{
    constexpr size_t BatchLines = 4096;
    batch.clear();
    while (batch.size() < BatchLines) {
        if (!st.step())
            return false;
        const std::string_view codedok = st.utf8(0);
        const LineKind kind = documents::lineKind(codedok.data(), qsizetype(codedok.size()));
        if (kind == LineKind::in || kind == LineKind::other)
            continue;
        PeriodLine l{kind, st.decimal(6), {}};
        // Each kind reads only the figures it uses (columns 7–10: iznos, duguje, a1r, a2r).
        switch (kind) {
        case LineKind::pr: l.amounts = {l.kol * st.decimal(7), l.kol * st.decimal(8)}; break;
        case LineKind::ra: l.amounts = {-st.decimal(9), -st.decimal(10)}; break;
        case LineKind::am: l.amounts = {Decimal(), l.kol * st.decimal(8)}; break;
        default: l.amounts = {st.decimal(7), l.kol * st.decimal(8)}; break; // io
        }
        batch.add(l, {codedok, st.utf8(1), st.utf8(2), st.utf8(3), st.utf8(4), st.utf8(5)});
    }
    return true;
}

} // namespace

QString periodError(const QDate &datod, const QDate &datdo)
{
    // A null start is earlier than any end; a null end is earlier than any real start.
    const bool after = datdo.isValid() ? (datod.isValid() && datod > datdo) : datod.isValid();
    if (!after)
        return {};
    return QStringLiteral("Početni datum (%1) je nakon završnog (%2).").arg(dateText(datod), dateText(datdo));
}

WriteResult writeTransactionOverview(Session &session)
{
    session.procedura = QStringLiteral("PROOMET.1.");
    const QString refused = periodError(session.datod, session.datdo);
    if (!refused.isEmpty())
        return WriteResult::failure(refused);
    const PrintoutLookups names(session, PrintoutLookups::Assets::CounterAccount);

    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT codedok, datum, sosa, imeosa, racun, izvor, kol, iznos, duguje, a1r, a2r FROM ")
        + session.store().name(Table::promet)
        + QStringLiteral(" WHERE deleted = 0 AND datum >= ?1 AND datum <= ?2 ORDER BY datum, recno"));
    st.bind(1, session.datod).bind(2, session.datdo);

    session.procedura = QStringLiteral("PROOMET.2.");
    PageWriter page(session, QStringLiteral("promet.html"));
    page.head(QStringLiteral("osnovna sredstva"));
    page.organisation();
    page.title(QStringLiteral("Promet ") + dateText(session.datod) + QLatin1Char('-') + dateText(session.datdo));
    page.openTable();
    page.markup(linesHeader());

    // Per acquisition account as the lines spell it: its counter account, looked up once, and its
    // amounts for the summary when a line with a gross value carried it.
    struct AccountSums
    {
        PageWriter::PreparedCell protukonto;
        bool summarised = false;
        Amounts amounts;
    };
    // The per-line sums are keyed by the stored bytes, so a line makes no QString for its keys;
    // the keys become texts once, at the end.
    BytesSums<AccountSums> byLineAccount;
    BytesSums<Amounts> byAsset; // folded into the summary by depreciation account at the end
    BytesSums<Amounts> bySource;
    struct Document
    {
        QString codedok;
        QDate datum;
        Amounts amounts;
    };
    std::vector<Document> documents;
    // The row of each document on each date; the lines come by date, so the index of the current
    // date and the last document's row are kept.
    QHash<QDate, QHash<QString, qsizetype>> documentIndex;
    QHash<QString, qsizetype> *datesDocuments = nullptr;
    QDate indexedDatum;
    QString indexedCodedok;
    qsizetype indexedRow = -1;
    Decimal plusKol;
    Decimal minusKol;
    Amounts total;
    qint64 n = 0;
    std::string lastDatumBytes("-");
    QDate lastDatum;
    PageWriter::PreparedCell lastDatumShown;
    std::string lastCodedokBytes("-");
    QString codedok;
    PageWriter::PreparedCell lastDocument;
    // The texts that repeat down the table go into the page as cells made once.
    const PageWriter::PreparedCell empty = PageWriter::prepareCell({});
    const PageWriter::PreparedCell emptyThree = PageWriter::prepareCell({}, Cell::Align::Left, 3);
    // One row of the table, and what the line adds to the sums of the summaries.
    const auto writeLine = [&](const LineBatch &batch, const LineBatch::Row &line) {
        const LineKind kind = line.values.kind;
        const std::string_view codedokBytes = batch.text(line, 0);
        // The lines come by date and mostly by document: the last date and document are kept.
        const std::string_view datumBytes = batch.text(line, 1);
        if (datumBytes != lastDatumBytes) {
            lastDatumBytes.assign(datumBytes);
            lastDatum = store::storedDate(datumBytes);
            lastDatumShown = PageWriter::prepareCell(dateText(lastDatum), Cell::Align::Center);
        }
        const bool documentChanged = codedokBytes != lastCodedokBytes;
        if (documentChanged) {
            lastCodedokBytes.assign(codedokBytes);
            codedok = QString::fromUtf8(codedokBytes.data(), qsizetype(codedokBytes.size()));
            lastDocument = PageWriter::prepareCell(names.kojitem(codedok));
        }
        const QDate datum = lastDatum;
        const std::string_view sosa = batch.text(line, 2);
        byAsset.prefetch(sosa); // asked for once the row is written
        const std::string_view racun = batch.text(line, 4);
        const auto [account, newAccount] = byLineAccount.entry(racun);
        if (newAccount)
            account.protukonto = PageWriter::prepareCell(names.kojiprotukonto(bytesText(racun)));
        const Decimal kol = line.values.kol;

        // The longest table of the program: written cell by cell, with no list of cells per line,
        // the stored texts and the figures as bytes.
        using Align = Cell::Align;
        char figure[DecimalTextMaxBytes];
        const auto amountCell = [&](Decimal value) {
            page.utf8Cell({figure, size_t(writeDecimalText(value, 2, true, figure) - figure)}, Align::Right);
        };
        const auto quantityCell = [&](Decimal value) {
            page.utf8Cell({figure, size_t(writeZarez3(value, figure) - figure)}, Align::Right);
        };
        page.beginRow();
        page.utf8Cell({figure, size_t(std::to_chars(figure, figure + sizeof figure, ++n).ptr - figure)},
                      Align::Center);
        page.preparedCell(lastDocument);
        page.preparedCell(lastDatumShown);
        page.utf8Cell(sosa);
        page.utf8Cell(batch.text(line, 3));
        page.utf8Cell(racun);
        page.preparedCell(account.protukonto);
        const Amounts a = line.values.amounts;
        switch (kind) {
        case LineKind::pr:
            plusKol += kol;
            quantityCell(kol);
            amountCell(a.gross);
            page.preparedCell(empty);
            amountCell(a.written);
            break;
        case LineKind::ra:
            minusKol += kol;
            page.preparedCell(empty);
            amountCell(a.gross);
            quantityCell(kol);
            amountCell(a.written);
            break;
        case LineKind::am:
            page.preparedCell(emptyThree);
            amountCell(a.written);
            break;
        default: // io
            page.preparedCell(empty);
            amountCell(a.gross);
            page.preparedCell(empty);
            amountCell(a.written);
            break;
        }
        page.endRow();
        total.add(a);

        // The summary by acquisition account takes its keys from the lines that carry a gross value.
        if (kind != LineKind::am) {
            account.summarised = true;
            account.amounts.add(a);
        }
        byAsset.entry(sosa).first.add(a);
        bySource.entry(batch.text(line, 5)).first.add(a);
        if (!datesDocuments || datum != indexedDatum) {
            datesDocuments = &documentIndex[datum];
            indexedDatum = datum;
            indexedRow = -1;
        }
        // An unchanged document is the one indexed last (a new date has reset the row).
        if (indexedRow < 0 || (documentChanged && codedok != indexedCodedok)) {
            indexedCodedok = codedok;
            const auto it = datesDocuments->constFind(codedok);
            if (it == datesDocuments->cend()) {
                indexedRow = qsizetype(documents.size());
                datesDocuments->insert(codedok, indexedRow);
                documents.push_back({codedok, datum, Amounts()});
            } else {
                indexedRow = it.value();
            }
        }
        documents[size_t(indexedRow)].amounts.add(a);
    };
    // The lines are read on a thread of their own while the page is written.
    {
        ReadAhead<LineBatch> reader([&st](LineBatch &batch) { return readLines(st, batch); });
        LineBatch batch;
        while (reader.next(batch)) {
            for (const LineBatch::Row &line : batch.rows())
                writeLine(batch, line);
        }
    }
    // Sums are exact, so summing by asset first gives the same totals per depreciation account.
    // Keys whose bytes differ yet read as the same text (ill-formed UTF-8) are one key, as they
    // are for every other page.
    QHash<QString, Amounts> byAccount;
    for (const auto &[key, sums, next] : byLineAccount.entries()) {
        if (sums.summarised)
            byAccount[bytesText(key)].add(sums.amounts);
    }
    QHash<QString, Amounts> byCounterAccount;
    for (const auto &[key, amounts, next] : byAsset.entries())
        byCounterAccount[names.kojiosaprotukontoUtf8(key)].add(amounts);
    QHash<QString, Amounts> bySourceText;
    for (const auto &[key, amounts, next] : bySource.entries())
        bySourceText[bytesText(key)].add(amounts);
    page.totalRow({Cell(QString()).span(7), Cell::total(zarez3(plusKol)), Cell::total(zarez(total.gross)),
                   Cell::total(zarez3(minusKol)), Cell::total(zarez(total.written))});
    page.closeTable();

    session.procedura = QStringLiteral("PROOMET.3.");
    summary(page, names, QStringLiteral("rekapitulacija po računu nabave"), byAccount,
            {QStringLiteral("nabavna vrijednost")}, true, false);
    summary(page, names, QStringLiteral("rekapitulacija po računu amortizacije"), byCounterAccount,
            {QStringLiteral("amortizacija")}, false, true);
    summary(page, names, QStringLiteral("rekapitulacija po izvoru"), bySourceText,
            {QStringLiteral("nabavna vrijednost"), QStringLiteral("amortizacija")}, true, true);

    page.rule();
    page.textLine(QStringLiteral("rekapitulacija po temeljnicama"), 2, true);
    page.openTable(PageWriter::RecapWidth);
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("datum")), Cell(QStringLiteral("temeljnica")),
                 Cell(QStringLiteral("nabavna vrijednost")), Cell(QStringLiteral("amortizacija")),
                 Cell(QStringLiteral("nabavna-amort.")), Cell(QStringLiteral("saldo"))});
    // The lines come by date, so their documents do too; one document on one date is one row.
    Decimal saldo;
    qint64 r = 0;
    for (const Document &d : documents) {
        const Decimal difference = d.amounts.gross - d.amounts.written;
        saldo += difference;
        page.row({Cell::number(++r).center(), Cell(dateText(d.datum)).center(), Cell(names.kojitem(d.codedok)),
                  Cell(zarez(d.amounts.gross)).right(), Cell(zarez(d.amounts.written)).right(),
                  Cell(zarez(difference)).right(), Cell(zarez(saldo)).right().italic()});
    }
    page.totalRow({Cell(QString()).span(3), Cell::total(zarez(total.gross)), Cell::total(zarez(total.written)),
                   Cell::total(zarez(total.gross - total.written)), Cell(QString())});
    return page.commit();
}

WriteResult printTransactionOverview(Session &session)
{
    return reg::openPage(session, writeTransactionOverview(session),
                         session.settings().integer(QStringLiteral("korpr_bilr")));
}

} // namespace osa::reports
