/*
 * Builds the page of a document for four line kinds: acquisition, disposal, depreciation and value
 * correction. writeDocumentPrintout() picks the writer, which reads the document's lines from
 * promet, adds them up and sends rows and totals to a PageWriter, whose commit() gives the result.
 * Depreciation and disposal may first change stored data, so those steps come before their lines
 * are read. Depreciation streams its lines in batches from a second thread; the other three pages
 * hold theirs in memory.
 */
#include "reports/printouts.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/disposalvaluation.h"
#include "documents/linekind.h"
#include "register/reportassets.h"
#include "reports/bytessums.h"
#include "reports/printoutlookups.h"
#include "reports/readahead.h"
#include "session/session.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <charconv>
#include <map>
#include <string_view>

namespace osa::reports {

namespace {

using documents::OpenDocument;
using store::Table;

const QString PageTitle = QStringLiteral("knjizenje");

// A line of the document as the printouts read it.
struct Line
{
    // The members stand in the column order of documentLinesStatement(), because
    // forEachDocumentLine() fills them by position. A member moved without its column would take
    // another column's value.
    QString sosa;
    QString imeosa;
    QString racun;
    QString racun1;
    QString izvor;
    QString broj;
    QDate datum;
    QDate datumu;
    Decimal kol;
    // On the acquisition and depreciation pages iznos and duguje are figures per unit, and duguje
    // is multiplied by kol before it is summed. A value correction adds iznos as it stands.
    Decimal iznos;
    Decimal duguje;
    Decimal stopagra;
    // a1r and a2r are amounts of the whole line: the disposal page sums them without multiplying
    // by kol.
    Decimal a1r;
    Decimal a2r;
};

// The statement of the document's lines (not deleted) in `orderBy`, optionally only those with an
// asset code, in the columns of Line.
store::Statement documentLinesStatement(Session &session, const QString &codedok, const QString &orderBy,
                                        bool withAssetOnly)
{
    // Two readers depend on these column positions: forEachDocumentLine() and
    // readDepreciationLines(). A new column goes at the end, or the numbers in both must change.
    QString sql = QStringLiteral("SELECT sosa, imeosa, racun, racun1, izvor, broj, datum, datumu, kol, iznos, duguje, "
                                 "stopagra, a1r, a2r FROM ")
                  + session.store().name(Table::promet) + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1");
    if (withAssetOnly)
        sql += QStringLiteral(" AND sosa <> ''");
    // The order is joined into the statement as text because a column list cannot be bound as a
    // parameter. Callers pass fixed column lists, while the document's code is bound.
    store::Statement st = session.db().prepare(sql + QStringLiteral(" ORDER BY ") + orderBy);
    st.bind(1, store::rightTrimmed(codedok.trimmed()));
    return st;
}

// Hands the document's lines to `onLine` one at a time, as they are read: a page of any length
// holds one line at a time.
template<class OnLine>
void forEachDocumentLine(Session &session, const QString &codedok, const QString &orderBy, bool withAssetOnly,
                         OnLine onLine)
{
    store::Statement st = documentLinesStatement(session, codedok, orderBy, withAssetOnly);
    // The braces evaluate the columns from left to right into the members of Line. onLine gets a
    // temporary, so it may move the texts out, as documentLines() does.
    while (st.step())
        onLine(Line{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.date(6), st.date(7),
                    st.decimal(8), st.decimal(9), st.decimal(10), st.decimal(11), st.decimal(12), st.decimal(13)});
}

// The document's lines, all of them at once, for the pages that read them more than once.
std::vector<Line> documentLines(Session &session, const QString &codedok, const QString &orderBy,
                                bool withAssetOnly = false)
{
    std::vector<Line> lines;
    forEachDocumentLine(session, codedok, orderBy, withAssetOnly, [&](Line &&l) { lines.push_back(std::move(l)); });
    return lines;
}

// Amounts in the printouts' fixed form: five decimals, decimal comma, no grouping.
QString fixed(Decimal n)
{
    // For example, 1234.5 gives "1234,50000".
    return decimalText(n, 5, false);
}

// The printouts leave promet in its order sosa, whatever filter the line screen keeps.
void leaveInCodeOrder(Session &session)
{
    session.view(Table::promet).setOrder(QStringLiteral("sosa"));
}

void startPage(PageWriter &page, const QString &heading)
{
    page.head(PageTitle);
    page.organisation();
    page.title(heading);
}

// The break, rule and bold heading that open each recapitulation, and its table.
void openRecapitulation(PageWriter &page, const QString &heading)
{
    // The table before it must be closed by now, and the caller closes the one opened here after
    // its total row.
    page.markup(QStringLiteral("<BR>"));
    page.rule();
    page.markup(QStringLiteral("<BR>"));
    page.textLine(heading, 2, true);
    page.openTable(PageWriter::RecapWidth);
}

// Sets izvor of every line of the document to its asset's (the first asset record of that code); a
// line whose asset is missing keeps its own (no asset: no source, so the line is left). One
// statement in one transaction, which rewrites only the lines whose source differs: a document
// printed again writes nothing.
void refreshFundingSources(Session &session, const QString &codedok)
{
    session.requireWriteAccess();
    const QString osa = session.store().name(Table::osa);
    // The subquery runs against the line p of the outer UPDATE. Ordering by recno with a limit of
    // one picks the first record when several assets share the code.
    const QString assetsSource = QStringLiteral("(SELECT o.izvor FROM ") + osa
                                 + QStringLiteral(" AS o WHERE o.deleted = 0 AND o.sosa = p.sosa ORDER BY o.recno LIMIT 1)");
    store::Transaction transaction(session.db());
    // IS NOT compares NULL as a value, so a line without a source still takes its asset's, where
    // <> would pass it over. When the asset is missing the subquery is NULL, coalesce falls back
    // on p.izvor, and the line equals itself and is left. A line with source A and an asset with B
    // is rewritten; with A on both sides it is not.
    store::Statement st = session.db().prepare(
        QStringLiteral("UPDATE ") + session.store().name(Table::promet) + QStringLiteral(" AS p SET izvor = ")
        + assetsSource + QStringLiteral(" WHERE p.deleted = 0 AND p.codedok = ?1 AND p.izvor IS NOT coalesce(")
        + assetsSource + QStringLiteral(", p.izvor)"));
    st.bind(1, store::rightTrimmed(codedok.trimmed()));
    st.exec();
    transaction.commit();
}

// A line of the depreciation printout as the reading thread hands it over: racun1, racun, sosa, the
// asset's name (kojiosa1) and izvor as bytes, and the figures it prints.
struct DepreciationFigures
{
    // readDepreciationLines() fills these by position from columns 9, 11, 10 and 8, so their order
    // here must match that call.
    Decimal iznos;
    Decimal stopagra;
    Decimal duguje;
    Decimal kol;
};
using DepreciationLines = TextRows<DepreciationFigures, 5>;

// Reads the next lines of the statement of documentLinesStatement() into `batch`; false once
// they have ended.
bool readDepreciationLines(store::Statement &st, const PrintoutLookups &names, DepreciationLines &batch)
{
    // A document of 5000 lines comes as 4096 lines with true, then 904 with false. One of exactly
    // 4096 ends with an empty batch and false.
    constexpr size_t BatchLines = 4096;
    batch.clear();
    while (batch.size() < BatchLines) {
        // False does not mean an empty batch: the lines read before the end are already in it and
        // still have to be printed.
        if (!st.step())
            return false;
        const std::string_view sosa = st.utf8(0);
        batch.add({st.decimal(9), st.decimal(11), st.decimal(10), st.decimal(8)},
                  {st.utf8(3), st.utf8(2), sosa, names.kojiosa1Utf8(sosa), st.utf8(4)});
    }
    return true;
}

// The a1r and a2r sums of one group of a disposal. The present value is not stored but taken as
// gross minus written when the row is printed.
struct Pair
{
    Decimal gross;
    Decimal written;
};

} // namespace

WriteResult writeDepreciationPrintout(Session &session, const OpenDocument &doc)
{
    session.procedura = QStringLiteral("KPROMET.1.");
    // Comes before the lines are read, because the recapitulation by source groups them by the
    // izvor stored in promet.
    refreshFundingSources(session, doc.codedok);
    leaveInCodeOrder(session);
    const PrintoutLookups names(session);

    session.procedura = QStringLiteral("KPROMET.2.");
    PageWriter page(session, QStringLiteral("promet.html"));
    startPage(page, doc.heading());
    page.openTable();
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("konto\namortizacije")),
                 Cell(QStringLiteral("konto\nnabavke")), Cell(QStringLiteral("šifra")),
                 Cell(QStringLiteral("osnovno sredstvo")), Cell(QStringLiteral("nab. vrij.")),
                 Cell(QStringLiteral("stopa am.")), Cell(QStringLiteral("iznos am.")), Cell(QStringLiteral("količina")),
                 Cell(QStringLiteral("ukupno"))});
    // The sums are keyed by the stored bytes and the line goes into the page as bytes: the largest
    // document has a line for nearly every asset of the register. The lines are read, with their
    // assets' names, on a thread of their own while the page is written.
    BytesSums<Decimal> depreciationSums;
    BytesSums<Decimal> accountSums;
    BytesSums<Decimal> sourceSums;
    Decimal total;
    qint64 n = 0;
    store::Statement st = documentLinesStatement(session, doc.codedok, QStringLiteral("racun1, recno"), false);
    {
        // While the reader lives, its thread uses st and names through references. The loop below
        // therefore touches neither, and the block ends the reader before names is asked again for
        // the recapitulations.
        ReadAhead<DepreciationLines> reader(
            [&](DepreciationLines &batch) { return readDepreciationLines(st, names, batch); });
        DepreciationLines batch;
        while (reader.next(batch)) {
            for (const DepreciationLines::Row &l : batch.rows()) {
                const std::string_view racun1 = batch.text(l, 0);
                const std::string_view racun = batch.text(l, 1);
                const DepreciationFigures &f = l.values;
                // The line's depreciation, quantity times the amount per unit: 2 at 150.25 make
                // 300.50. The same amount goes into the total and the three groupings, so each
                // recapitulation adds up to the total of the main table.
                const Decimal amount = f.kol * f.duguje;
                total += amount;
                depreciationSums.entry(racun1).first += amount;
                accountSums.entry(racun).first += amount;
                sourceSums.entry(batch.text(l, 4)).first += amount;
                using Align = Cell::Align;
                // One buffer serves all the figures of the row. Each is handed to the page before
                // the next overwrites it, so the writing and the cell call must stay paired.
                char figure[DecimalTextMaxBytes];
                // The writers return the end of the text and not its length, so the size is the
                // distance from the start: "1,5" ends at figure + 3.
                const auto figureCell = [&](char *end) { page.utf8Cell({figure, size_t(end - figure)}, Align::Right); };
                page.beginRow();
                // to_chars() adds no closing zero, so the length comes from the pointer it
                // returns. n is raised first, which makes the first row 1.
                page.utf8Cell({figure, size_t(std::to_chars(figure, figure + sizeof figure, ++n).ptr - figure)},
                              Align::Center);
                page.utf8Cell(racun1);
                page.utf8Cell(racun);
                page.utf8Cell(batch.text(l, 2));
                page.utf8Cell(batch.text(l, 3));
                figureCell(writeDecimalText(f.iznos, 2, true, figure));
                figureCell(writeZarez3(f.stopagra, figure));
                figureCell(writeDecimalText(f.duguje, 2, true, figure));
                figureCell(writeZarez3(f.kol, figure));
                figureCell(writeDecimalText(amount, 5, false, figure));
                page.endRow();
            }
        }
    }
    // Keys whose bytes differ yet read as the same text (ill-formed UTF-8) are one group.
    const auto byText = [](const BytesSums<Decimal> &sums) {
        // The map also puts the groups in text order, which is the order of the rows in the
        // recapitulation.
        std::map<QString, Decimal> groups;
        for (const auto &[key, amount, next] : sums.entries())
            groups[bytesText(key)] += amount;
        return groups;
    };
    const std::map<QString, Decimal> byDepreciation = byText(depreciationSums);
    const std::map<QString, Decimal> byAccount = byText(accountSums);
    const std::map<QString, Decimal> bySource = byText(sourceSums);
    // Nine spanned columns and the total make up the ten of the header.
    page.totalRow({Cell(QString()).span(9), Cell::total(fixed(total))});
    page.closeTable();

    // The entries refer to the maps above and hold no copies, so the maps must outlive the loop.
    const struct
    {
        QString heading;
        const std::map<QString, Decimal> &groups;
    } recaps[] = {{QStringLiteral("rekapitulacija po kontu amortizacije"), byDepreciation},
                  {QStringLiteral("rekapitulacija po kontu nabave"), byAccount},
                  {QStringLiteral("rekapitulacija po izvoru"), bySource}};
    bool first = true;
    for (const auto &recap : recaps) {
        openRecapitulation(page, recap.heading);
        page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("račun")), Cell(QString()),
                     Cell(QStringLiteral("iznos"))});
        Decimal sum;
        qint64 r = 0;
        for (const auto &[code, amount] : recap.groups) {
            sum += amount;
            page.row({Cell::number(++r).center(), Cell(code), Cell(names.kojiracun(code)), Cell(fixed(amount)).right()});
        }
        // The first table labels its total and the other two span the same three columns without a
        // label. Both forms fill the four columns of the header.
        if (first)
            page.totalRow({Cell(QString()), Cell(QString()), Cell(QStringLiteral("UKUPNO")).right().bold(),
                           Cell::total(fixed(sum))});
        else
            page.totalRow({Cell(QString()).span(3), Cell::total(fixed(sum))});
        page.closeTable();
        first = false;
    }
    return page.commit();
}

WriteResult writeDisposalPrintout(Session &session, const OpenDocument &doc)
{
    session.procedura = QStringLiteral("KPROMETRASHOD.1.");
    // Asked for a closed year too, although the valuation is then skipped.
    session.requireWriteAccess();
    // A closed year's disposal keeps the values it was closed with: the page shows them as stored.
    if (!store::isYearClosed(session.db(), doc.datumtem.year()))
        documents::valueDisposal(session, doc.codedok);
    // Read after the valuation, so that a1r and a2r are the values the table holds once it is
    // done.
    const std::vector<Line> lines = documentLines(session, doc.codedok, QStringLiteral("sosa, recno"));
    const PrintoutLookups names(session);

    session.procedura = QStringLiteral("KPROMETRASHOD.2.");
    PageWriter page(session, QStringLiteral("promet.html"));
    startPage(page, doc.heading());
    page.openTable();
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("račun nabave")),
                 Cell(QStringLiteral("račun ispravka")), Cell(QStringLiteral("šifra")),
                 Cell(QStringLiteral("inv.broj")), Cell(QStringLiteral("naziv")), Cell(QStringLiteral("količina")),
                 Cell(QStringLiteral("nabavna vrijednost")), Cell(QStringLiteral("sadašnja vrijednost"))});
    // Every line counts in the recapitulations, also one without a quantity (its stored values).
    std::map<QString, Pair> byAccount;
    std::map<QString, Pair> byDepreciation;
    std::map<QString, Pair> bySource;
    Decimal kol;
    Decimal a1r;
    Decimal a2r;
    qint64 n = 0;
    for (const Line &l : lines) {
        // Adds the line to both account groupings; the comparison of pointers chooses racun for
        // the first and racun1 for the second. A code met for the first time starts from an empty
        // Pair.
        for (auto *groups : {&byAccount, &byDepreciation}) {
            Pair &p = (*groups)[groups == &byAccount ? l.racun : l.racun1];
            p.gross += l.a1r;
            p.written += l.a2r;
        }
        // A line without a source is left out of this grouping, so the recapitulation by source
        // can add up to less than the two by account. The depreciation page does keep such a
        // group.
        if (!store::rightTrimmed(l.izvor).isEmpty()) {
            Pair &p = bySource[l.izvor];
            p.gross += l.a1r;
            p.written += l.a2r;
        }
        // Skips the row and the totals of the main table but not the groupings above. A line with
        // quantity 0 and a1r 100 is missing from the table total yet adds 100 to the
        // recapitulations. n is not raised for it, so the row numbers have no gaps.
        if (l.kol.isZero())
            continue;
        kol += l.kol;
        a1r += l.a1r;
        a2r += l.a2r;
        // Both accounts printed here come from the asset table, while the recapitulations group by
        // racun and racun1 of the line itself.
        page.row({Cell::number(++n).center().italic(), Cell(names.kojiosakonto(l.sosa)),
                  Cell(names.kojiosaprotukonto(l.sosa)), Cell(l.sosa), Cell(l.broj), Cell(l.imeosa),
                  Cell(zarez3(l.kol)).right(), Cell(fixed(l.a1r)).right(), Cell(fixed(l.a1r - l.a2r)).right()});
    }
    // The present value is the difference of the sums: 1000 gross and 400 written off give 600.
    page.totalRow({Cell(QString()).span(6), Cell::total(zarez3(kol)), Cell::total(fixed(a1r)),
                   Cell::total(fixed(a1r - a2r))});
    page.closeTable();

    const struct
    {
        QString heading;
        // Not const, unlike in the depreciation printout, because an empty grouping gets an entry
        // in the loop below.
        std::map<QString, Pair> &groups;
    } recaps[] = {{QStringLiteral("rekapitulacija po računu"), byAccount},
                  {QStringLiteral("rekapitulacija po računu amortizacije"), byDepreciation},
                  {QStringLiteral("rekapitulacija po izvoru"), bySource}};
    for (const auto &recap : recaps) {
        openRecapitulation(page, recap.heading);
        page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("račun")).span(2),
                     Cell(QStringLiteral("nabavna vrijednost")), Cell(QStringLiteral("sadašnja vrijednost"))});
        // An empty grouping still prints one row, with a blank code and zero amounts. This happens
        // to the grouping by source when no line has one, and to the three of them when the
        // document has no lines.
        if (recap.groups.empty())
            recap.groups.emplace(QString(), Pair());
        Decimal s1;
        Decimal s2;
        qint64 r = 0;
        for (const auto &[code, p] : recap.groups) {
            s1 += p.gross;
            s2 += p.written;
            page.row({Cell::number(++r).center(), Cell(code), Cell(names.kojiracun(code)), Cell(fixed(p.gross)).right(),
                      Cell(fixed(p.gross - p.written)).right()});
        }
        page.totalRow({Cell(QString()).span(3), Cell::total(fixed(s1)), Cell::total(fixed(s1 - s2))});
        page.closeTable();
    }
    return page.commit();
}

namespace {

// "Primka br." with the number, then the date and the description of the document.
void documentHeading(PageWriter &page, const OpenDocument &doc)
{
    page.title(QStringLiteral("Primka br.") + QString::number(doc.brojtem));
    page.textLine(QStringLiteral("datum: ") + dateText(doc.datumtem), 2);
    page.textLine(QStringLiteral(" naziv: ") + doc.imetem, 2);
}

} // namespace

WriteResult writeAcquisitionPrintout(Session &session, const OpenDocument &doc)
{
    session.procedura = QStringLiteral("KPROMETPRIMKA.1.");
    // The screen's totals are those of all the document's lines.
    Decimal gross;
    Decimal written;
    Decimal net;
    // Quantity 3 at 100 with 40 written off adds 300 to gross, 120 to written and 180 to net.
    for (const Line &l : documentLines(session, doc.codedok, QStringLiteral("recno"))) {
        gross += l.kol * l.iznos;
        written += l.kol * l.duguje;
        net += l.kol * (l.iznos - l.duguje);
    }
    // A second reading, this time of the lines with an asset code. A line without one has no row,
    // yet it is in the totals above, so the totals can differ from the sum of the rows.
    const std::vector<Line> lines = documentLines(session, doc.codedok, QStringLiteral("sosa, recno"), true);
    leaveInCodeOrder(session);
    const PrintoutLookups names(session);

    PageWriter page(session, QStringLiteral("prometprimka.html"));
    page.head(PageTitle);
    page.organisation();
    documentHeading(page, doc);
    page.openTable();
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("konto")), Cell(QStringLiteral("datum")), Cell(QStringLiteral("datum upotrebe")),
                 Cell(QStringLiteral("količina")), Cell(QStringLiteral("nabavna cijena")),
                 Cell(QStringLiteral("otpisano")), Cell(QStringLiteral("iznos")), Cell(QStringLiteral("napomena"))});
    qint64 n = 0;
    // The three amounts in a row are those of the whole line, with kol already multiplied in.
    for (const Line &l : lines)
        page.row({Cell::number(++n).center(), Cell(l.sosa), Cell(l.imeosa), Cell(names.kojiosakonto(l.sosa)),
                  Cell(dateText(l.datum)).center(), Cell(dateText(l.datumu)).center(), Cell(zarez3(l.kol)).right(),
                  Cell(zarez(l.kol * l.iznos)).right(), Cell(zarez(l.kol * l.duguje)).right(),
                  Cell(zarez(l.kol * (l.iznos - l.duguje))).right(), Cell(names.kojanapomena(l.sosa))});
    // Rounds the sums and not the single lines: three amounts of 0.333 give 0.999 and print as
    // 1.00, where rounding them first would give 0.99.
    page.totalRow({Cell(QString()).span(7), Cell::total(zarez(gross.roundTo(2))), Cell::total(zarez(written.roundTo(2))),
                   Cell::total(zarez(net.roundTo(2))), Cell(QString())});
    return page.commit();
}

WriteResult writeValueCorrectionPrintout(Session &session, const OpenDocument &doc)
{
    session.procedura = QStringLiteral("KPROMETIO.1.");
    Decimal total;
    // Lines without an asset code count in the total, though the rows below leave them out. The
    // quantity plays no part here.
    for (const Line &l : documentLines(session, doc.codedok, QStringLiteral("recno")))
        total += l.iznos;
    // Grouped by racun1 and, within an account, in the order of the records, unlike the
    // acquisition page, which sorts by asset code.
    const std::vector<Line> lines = documentLines(session, doc.codedok, QStringLiteral("racun1, recno"), true);
    leaveInCodeOrder(session);

    PageWriter page(session, QStringLiteral("prometio.html"));
    page.head(PageTitle);
    page.organisation();
    documentHeading(page, doc);
    page.openTable();
    const int small = 1;
    page.header({Cell(QStringLiteral("r/b")).size(small), Cell(QStringLiteral("šifra")).size(small),
                 Cell(QStringLiteral("naziv")).size(small), Cell(QStringLiteral("datum")).size(small),
                 Cell(QStringLiteral("iznos")).size(small)});
    qint64 n = 0;
    for (const Line &l : lines)
        page.row({Cell::number(++n).size(small), Cell(l.sosa).center().size(small),
                  Cell(l.imeosa).center().size(small), Cell(dateText(l.datum)).right().size(small),
                  Cell(zarez(l.iznos)).right().size(small)});
    page.totalRow({Cell(QString()).size(small), Cell(QString()).size(small), Cell(QString()).size(small),
                   Cell(QStringLiteral("UKUPNO")).bold().size(small), Cell::total(zarez(total)).size(small)});
    return page.commit();
}

// Must name the same kinds as writeDocumentPrintout(). A kind added only there would be reported
// as having no page, and one added only here would end in its failure message.
bool hasPrintout(const OpenDocument &doc)
{
    switch (documents::lineKind(doc.kind())) {
    case documents::LineKind::pr:
    case documents::LineKind::ra:
    case documents::LineKind::am:
    case documents::LineKind::io:
        return true;
    default:
        return false;
    }
}

WriteResult writeDocumentPrintout(Session &session, const OpenDocument &doc)
{
    switch (documents::lineKind(doc.kind())) {
    case documents::LineKind::am:
        return writeDepreciationPrintout(session, doc);
    case documents::LineKind::ra:
        return writeDisposalPrintout(session, doc);
    case documents::LineKind::pr:
        return writeAcquisitionPrintout(session, doc);
    case documents::LineKind::io:
        return writeValueCorrectionPrintout(session, doc);
    default:
        // A document of another kind ends here before a PageWriter is made, so no page is written
        // for it.
        return WriteResult::failure(
            QStringLiteral("Temeljnica %1 nije primka, rashod, amortizacija ni promjena vrijednosti.").arg(doc.brojtem));
    }
}

WriteResult printDocumentPrintout(Session &session, const OpenDocument &doc)
{
    // The result is passed on as it is, a failure included, together with the viewer number set
    // under korpr_prom.
    return reg::openPage(session, writeDocumentPrintout(session, doc),
                         session.settings().integer(QStringLiteral("korpr_prom")));
}

// Returns a list because nothing here takes the number to be unique. The documents come in record
// order, and the list is empty when no undeleted one has the number.
std::vector<OpenDocument> documentsNumbered(Session &session, qint64 brojtem)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT codedok, brojtem, datumtem, imetem FROM ")
                                               + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 ORDER BY recno"));
    st.bind(1, brojtem);
    std::vector<OpenDocument> out;
    while (st.step()) {
        OpenDocument d;
        d.codedok = st.text(0);
        d.brojtem = st.integer(1);
        d.datumtem = st.date(2);
        d.imetem = st.text(3);
        // lineDate has no column in this query and starts as the document's own date.
        d.lineDate = d.datumtem;
        out.push_back(d);
    }
    return out;
}

} // namespace osa::reports
