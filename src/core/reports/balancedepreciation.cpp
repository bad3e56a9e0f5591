/*
 * Prints the balance with the assets grouped by the depreciation account that the chart gives for
 * their acquisition account, and brings racun1 of the register in line with it. The assets are
 * read once, and both the groups and the printed blocks point into that one list. Page rows, block
 * totals and the recapitulation are built from the blocks, while the changed values are collected
 * along the way and written at the end. Register changes and page belong together: the transaction
 * is committed only after the page has been.
 */
#include "reports/balance.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "reports/balancedata.h"
#include "session/session.h"
#include "store/sidereader.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <QMap>

namespace osa::reports {

namespace {

using store::Table;

// The value columns' form: right-aligned in 15 characters, five decimals, no grouping.
QString formF(Decimal n)
{
    // Shorter text is padded on the left, so 1234.5 becomes "1234.50000" behind five blanks; text
    // longer than 15 characters is left whole, not cut.
    return decimalText(n, 5, false).rightJustified(15, QLatin1Char(' '));
}

// GA and GW: per acquisition account the sums of the assets on hand (the written-off sum at five
// decimals), each rounded to cents, summed over the accounts.
std::pair<Decimal, Decimal> grandTotals(const std::vector<BalanceAsset> &assets)
{
    // The key is the acquisition account, not the depreciation account of the blocks, so these
    // sums are gathered from the assets and not from the block totals.
    QMap<QString, std::pair<Decimal, Decimal>> byAccount;
    for (const BalanceAsset &a : assets)
        if (a.onHand()) {
            auto &s = byAccount[a.racun];
            s.first += a.a;
            s.second += a.w;
        }
    Decimal ga, gw;
    for (const auto &[a, w] : std::as_const(byAccount)) {
        // Rounding comes before adding, and the order matters: two accounts of 0.004 give 0.00
        // here, while their sum of 0.008 would round to 0.01.
        ga += a.roundTo(2);
        gw += w.roundTo(5).roundTo(2);
    }
    return {ga, gw};
}

} // namespace

// Writes the page and the register changes in one run and returns the result of the page's commit.
// Reading the assets comes before the first update, so that the change mark still holds for that
// pass.
WriteResult writeBalanceByDepreciationAccount(Session &session, const BalanceProgress &progress)
{
    session.procedura = QStringLiteral("BILANCAISPRAVAK.ispis.");
    const store::ChangeMark unchanged(session.db());
    store::Transaction tx(session.db());
    // The list must not grow, shrink or be reordered after this: the groups and blocks keep
    // pointers to its elements, and the cells borrow the texts of its records.
    std::vector<BalanceAsset> assets = balanceAssets(session, nullptr, &unchanged);
    const BalanceChart chart(session);
    const auto [ga, gw] = grandTotals(assets);

    // racun1 of every asset: the depreciation account of its account, as stored (right-trimmed).
    store::Statement setRacun1 = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                                      + QStringLiteral(" SET racun1 = ?1 WHERE recno = ?2"));
    // The stored codes are read to the end before the first update, so no row is changed under a
    // running read, and the loop below can tell which assets need writing.
    store::Statement oldRacun1 = session.db().prepare(QStringLiteral("SELECT recno, racun1 FROM ")
                                                      + session.store().name(Table::osa)
                                                      + QStringLiteral(" WHERE deleted = 0"));
    QHash<qint64, QString> stored;
    while (oldRacun1.step())
        stored.insert(oldRacun1.integer(0), oldRacun1.text(1));
    // The map sorts the codes, which gives the blocks their order; within a code the assets stay
    // in the order balanceAssets returned them.
    QMap<QString, std::vector<const BalanceAsset *>> byDepreciation;
    for (const BalanceAsset &a : assets) {
        const QString racun1 = store::rightTrimmed(chart.depreciationAccount(a.racun));
        // An asset whose code is already right is not written. A null text equals an empty one in
        // Qt, so an asset without racun1 is left alone when the chart's answer is empty too.
        if (stored.value(a.recno) != racun1) {
            setRacun1.bind(1, racun1).bind(2, a.recno);
            setRacun1.exec();
            // The prepared statement is run again for the next changed asset, which needs it reset
            // first.
            setRacun1.reset();
        }
        byDepreciation[racun1].push_back(&a);
    }

    BalanceBlocks accounts;
    // Quantity decides here and not above: racun1 is kept up for assets that are no longer on hand
    // as well, though they get no row.
    for (auto it = byDepreciation.cbegin(); it != byDepreciation.cend(); ++it)
        accounts.add(it.key(), it.value());

    ValueWriteBack writeBack(session);
    RunProgress shown(progress, accounts.rowCount);
    const bool ownPages = session.settings().flag(QStringLiteral("korbilamstr"));
    PageWriter page(session, QStringLiteral("bilanca_po_kontu_amortizacije.html"));
    page.head(QStringLiteral("bilanca po kontu amortizacije"), PageWriter::Head::WithoutMeta);
    page.organisation();
    if (ownPages) {
        // With a page for each account, the first page's title names the first printed block. When
        // no block is left it falls back to the lowest code of the groups, and to empty text for a
        // register without assets.
        const QString first = !accounts.blocks.empty() ? accounts.blocks.front().code
                              : byDepreciation.isEmpty() ? QString()
                                                         : byDepreciation.firstKey();
        page.title(QStringLiteral("bilanca ") + first + QStringLiteral(" - ") + chart.name(first) + QStringLiteral(" ")
                   + period(session));
    } else {
        page.title(QStringLiteral("bilanca po kontu amortizacije ") + period(session));
    }
    page.openTable();
    page.header({Cell(QStringLiteral("po")), Cell(QStringLiteral("po")), Cell(QStringLiteral("konto am.")),
                 Cell(QStringLiteral("naziv")), Cell(QStringLiteral("konto")), Cell(QStringLiteral("grupa")),
                 Cell(QStringLiteral("količina")), Cell(QStringLiteral("nabavna")), Cell(QStringLiteral("otpisano")),
                 Cell(QStringLiteral("stanje"))});

    std::vector<TotalEntry> totals;
    Decimal reportQ;
    qint64 number = 0;
    bool firstBlock = true;
    RowCells rowCells;
    for (const BalanceBlock &block : accounts.blocks) {
        const QString name = chart.name(block.code);
        // The first block stays on the page opened above, whose title already names it; a page of
        // its own here would leave that one without rows.
        writeBlockHeading(page, session, block.code, name, ownPages && !firstBlock, 7);
        firstBlock = false;
        Decimal q, a, w;
        // Two counters run side by side: this one starts again with each block, while number goes
        // on through the report.
        qint64 inAccount = 0;
        for (const BalanceAsset *asset : block.walk()) {
            session.sosa = asset->sosa;
            shown.row(block.code, asset->sosa);
            // Nothing is written to the register yet; the change waits for the flush after the
            // recapitulation.
            writeBack.store(*asset);
            QList<Cell> &cells = rowCells.next();
            cells.append(Cell::number(++number).italic().center());
            cells.append(Cell::number(++inAccount).italic().center());
            cells.append(borrowedCell(asset->sosa));
            cells.append(borrowedCell(asset->imeosa));
            cells.append(borrowedCell(asset->racun));
            cells.append(borrowedCell(asset->sgra));
            cells.append(Cell(zarez3(asset->q)).right());
            cells.append(Cell(formF(asset->a)).right());
            cells.append(Cell(formF(asset->w)).right());
            cells.append(Cell(formF(asset->a - asset->w)).right());
            page.row(cells);
            q += asset->q;
            a += asset->a;
            w += asset->w;
        }
        shown.label(QStringLiteral("rekapitulacija"));
        reportQ += q;
        page.row({Cell(QString()), Cell(QString()), Cell(block.code).bold(), Cell(name).bold(), Cell(QString()),
                  Cell(QString()), Cell::total(zarez3(q)), Cell::total(formF(a)), Cell::total(formF(w)),
                  Cell::total(formF(a - w))});
        // The recapitulation adds up these entries, so its levels rest on the block sums and not
        // on the cent-rounded ga and gw.
        totals.push_back({block.code, a, w.roundTo(5)});
    }
    session.sosa.clear();
    // The quantity is the sum of the blocks, but the values are those of grandTotals, rounded by
    // acquisition account.
    page.totalRow({Cell(QString()), Cell(QString()), Cell(QString()), Cell(QString()), Cell(QString()),
                   Cell(QStringLiteral("UKUPNO")).bold(), Cell::total(zarez3(reportQ)), Cell::total(formF(ga)),
                   Cell::total(formF(gw)), Cell::total(formF(ga - gw))});
    page.closeTable();

    page.pageBreak();
    page.organisation(PageWriter::AddressBold);
    page.title(QStringLiteral("bilanca po kontu amortizacije - rekapitulacija ") + period(session));
    writeRecapitulation(page, chart, recapitulation(totals), QStringLiteral("konto"), formF);
    writeBack.flush();
    const WriteResult written = page.commit();
    // If the page could not be committed, the transaction stays uncommitted, and with it both the
    // racun1 updates and the values flushed above.
    if (written)
        tx.commit();
    shown.clear();
    return written;
}

WriteResult printBalanceByDepreciationAccount(Session &session, const BalanceProgress &progress)
{
    return finishPrint(session, writeBalanceByDepreciationAccount(session, progress), QStringLiteral("korpr_bili"));
}

} // namespace osa::reports
