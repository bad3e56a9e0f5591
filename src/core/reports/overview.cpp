#include "reports/overview.h"

#include "common/formats.h"
#include "common/pagewriter.h"
#include "documents/linekind.h"
#include "register/reportassets.h"
#include "reports/printoutlookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <map>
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
    const PrintoutLookups names(session);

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
        QString protukonto;
        bool summarised = false;
        Amounts amounts;
    };
    QHash<QString, AccountSums> byLineAccount;
    QHash<QString, Amounts> byAsset; // folded into the summary by depreciation account at the end
    QHash<QString, Amounts> bySource;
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
    QString lastDatumText(QStringLiteral("-"));
    QDate lastDatum;
    QString lastDatumShown;
    QString lastCodedok(QStringLiteral("-"));
    QString lastDocument;
    while (st.step()) {
        const QString codedok = st.text(0);
        const LineKind kind = documents::lineKind(codedok);
        if (kind == LineKind::in || kind == LineKind::other)
            continue;
        // The lines come by date and mostly by document: the last date and description are kept.
        const QString datumText = st.text(1);
        if (datumText != lastDatumText) {
            lastDatumText = datumText;
            lastDatum = st.date(1);
            lastDatumShown = dateText(lastDatum);
        }
        if (codedok != lastCodedok) {
            lastCodedok = codedok;
            lastDocument = names.kojitem(codedok);
        }
        const QDate datum = lastDatum;
        const QString sosa = st.text(2);
        const QString racun = st.text(4);
        auto account = byLineAccount.find(racun);
        if (account == byLineAccount.end())
            account = byLineAccount.insert(racun, AccountSums{names.kojiprotukonto(racun), false, Amounts()});
        const Decimal kol = st.decimal(6);
        const Decimal iznos = st.decimal(7);
        const Decimal duguje = st.decimal(8);
        const Decimal a1r = st.decimal(9);
        const Decimal a2r = st.decimal(10);

        // The longest table of the program: written cell by cell, with no list of cells per line.
        using Align = Cell::Align;
        page.beginRow();
        page.cell(QString::number(++n), Align::Center);
        page.cell(lastDocument);
        page.cell(lastDatumShown, Align::Center);
        page.cell(sosa);
        page.cell(st.text(3));
        page.cell(racun);
        page.cell(account->protukonto);
        Amounts a;
        switch (kind) {
        case LineKind::pr:
            a = {kol * iznos, kol * duguje};
            plusKol += kol;
            page.cell(zarez3(kol), Align::Right);
            page.cell(zarez(a.gross), Align::Right);
            page.cell({});
            page.cell(zarez(a.written), Align::Right);
            break;
        case LineKind::ra:
            a = {-a1r, -a2r};
            minusKol += kol;
            page.cell({});
            page.cell(zarez(a.gross), Align::Right);
            page.cell(zarez3(kol), Align::Right);
            page.cell(zarez(a.written), Align::Right);
            break;
        case LineKind::am:
            a = {Decimal(), kol * duguje};
            page.cell({}, Align::Left, 3);
            page.cell(zarez(a.written), Align::Right);
            break;
        default: // io
            a = {iznos, kol * duguje};
            page.cell({});
            page.cell(zarez(a.gross), Align::Right);
            page.cell({});
            page.cell(zarez(a.written), Align::Right);
            break;
        }
        page.endRow();
        total.add(a);

        // The summary by acquisition account takes its keys from the lines that carry a gross value.
        if (kind != LineKind::am) {
            account->summarised = true;
            account->amounts.add(a);
        }
        byAsset[sosa].add(a);
        bySource[st.text(5)].add(a);
        if (!datesDocuments || datum != indexedDatum) {
            datesDocuments = &documentIndex[datum];
            indexedDatum = datum;
            indexedRow = -1;
        }
        if (indexedRow < 0 || codedok != indexedCodedok) {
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
    }
    // Sums are exact, so summing by asset first gives the same totals per depreciation account.
    QHash<QString, Amounts> byAccount;
    for (auto it = byLineAccount.cbegin(); it != byLineAccount.cend(); ++it) {
        if (it->summarised)
            byAccount.insert(it.key(), it->amounts);
    }
    QHash<QString, Amounts> byCounterAccount;
    for (auto it = byAsset.cbegin(); it != byAsset.cend(); ++it)
        byCounterAccount[names.kojiosaprotukonto(it.key())].add(it.value());
    page.totalRow({Cell(QString()).span(7), Cell::total(zarez3(plusKol)), Cell::total(zarez(total.gross)),
                   Cell::total(zarez3(minusKol)), Cell::total(zarez(total.written))});
    page.closeTable();

    session.procedura = QStringLiteral("PROOMET.3.");
    summary(page, names, QStringLiteral("rekapitulacija po računu nabave"), byAccount,
            {QStringLiteral("nabavna vrijednost")}, true, false);
    summary(page, names, QStringLiteral("rekapitulacija po računu amortizacije"), byCounterAccount,
            {QStringLiteral("amortizacija")}, false, true);
    summary(page, names, QStringLiteral("rekapitulacija po izvoru"), bySource,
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
