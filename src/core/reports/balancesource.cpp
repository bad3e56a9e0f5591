/*
 * Prints the balance with the assets grouped by their source of funding. It first tidies the
 * stored sources, then reads the assets in one pass together with their acquisition dates, so that
 * the groups are formed from the tidied codes. One naming rule, sourceName, serves the page title,
 * the block headings and the recapitulation, so a source that the chart does not know reads the
 * same in all three. As the sources and values written to the register belong to the printed page,
 * the transaction is committed only after the page.
 */
#include "reports/balance.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "reports/balancedata.h"
#include "session/session.h"
#include "store/sidereader.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <QMap>
#include <QSet>

namespace osa::reports {

namespace {

using store::Table;

// The source an asset without one is stored under while korkontoizvor is empty.
const QString NoSource = QStringLiteral("91");
// The name of a source that is no source account of the chart: kojiracun's answer for a missing account.
const QString NoAccount = QStringLiteral("* Račun ne postoji. *");

// The source an empty one becomes: the predefined funding source, or "91" without one.
QString emptySource(Session &session)
{
    // Trimmed before the test, so a setting of blanks alone counts as none.
    const QString predefined = session.settings().text(QStringLiteral("korkontoizvor")).trimmed();
    return predefined.isEmpty() ? NoSource : predefined;
}

// Trims the funding sources of the assets and stores an empty one as emptySource.
void normaliseSources(Session &session)
{
    // Settled once before the loop, so all empty sources of a run get the same code.
    const QString empty = emptySource(session);
    const QString osa = session.store().name(Table::osa);
    store::Statement read =
        session.db().prepare(QStringLiteral("SELECT recno, izvor FROM ") + osa + QStringLiteral(" WHERE deleted = 0"));
    store::Statement write =
        session.db().prepare(QStringLiteral("UPDATE ") + osa + QStringLiteral(" SET izvor = ?1 WHERE recno = ?2"));
    while (read.step()) {
        const QString izvor = read.text(1);
        QString source = izvor.trimmed();
        // Tested after trimming: " 12 " becomes "12", while a source of three blanks becomes "91"
        // when no source is predefined.
        if (source.isEmpty())
            source = empty;
        // Compared with the text as stored, so a source that differs only by its blanks is
        // written, and one already tidy is not. This also makes the update harmless to the read
        // still running: a row met a second time has nothing left to change.
        if (source != izvor) {
            write.bind(1, source).bind(2, read.integer(0));
            write.exec();
            write.reset();
        }
    }
}

// A chart record that names no source: a blank code, or one of zeros only. A code that is not a
// number at all (letters) is still a source of its own, so that its assets are not dropped.
bool namesNoSource(const QString &code)
{
    // One other character is enough to make a code a source: "000", "0 0" and the empty code name
    // none, while "10" and "A0" do.
    for (const QChar c : code)
        if (c != QLatin1Char('0') && c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

// The steps build on each other: order and tidied sources first, then the one read of the assets,
// then grouping, printing and writing back. Returns the result of the page's commit.
WriteResult writeBalanceBySource(Session &session, const BalanceProgress &progress)
{
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.start.");
    // Has to stand before the transaction and before normaliseSources, which may already write; a
    // mark taken later would not show those changes to balanceAssets.
    const store::ChangeMark unchanged(session.db());
    store::Transaction tx(session.db());
    // balanceAssets lists the assets in the table's current order, so this decides the order of
    // the rows within a block.
    session.view(Table::osa).setOrder(QStringLiteral("valsosa"));
    session.view(Table::osa).clearFilter();
    // Must come before balanceAssets: the grouping below uses izvor as read there, and an untidied
    // " 12" would form a block apart from "12".
    normaliseSources(session);
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.1.");
    documents::AcquisitionDates dates(session, false);
    // Blocks and cells refer to the elements of this list, so it has to stay unchanged until the
    // page is written.
    std::vector<BalanceAsset> assets = balanceAssets(session, &dates, &unchanged);
    const BalanceChart chart(session);

    // Every source of the register gets its block, in code order (the chart's order): a source that
    // the chart lacks, or a chart code that names no source, under NoAccount rather than left out, so
    // that the grand total is the register's.
    QMap<QString, std::vector<const BalanceAsset *>> bySource;
    for (const BalanceAsset &a : assets)
        bySource[a.izvor].push_back(&a);
    BalanceBlocks sources;
    QSet<QString> outside;
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
        // A source whose quantities sum to zero gets no block here, yet it may still enter the
        // outside set below; that set is only asked about codes and prints nothing by itself.
        sources.add(it.key(), it.value());
        if (namesNoSource(it.key()) || !chart.contains(it.key()))
            outside.insert(it.key());
    }
    const auto sourceName = [&](const QString &code) {
        // The recapitulation asks with codes padded to ten characters, the blocks with plain ones.
        // Without the trim, "12" followed by eight blanks would not be found in outside or in the
        // chart.
        const QString key = store::rightTrimmed(code);
        return outside.contains(key) ? NoAccount : chart.name(key);
    };

    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.5.");
    ValueWriteBack writeBack(session);
    RunProgress shown(progress, sources.rowCount);
    const bool ownPages = session.settings().flag(QStringLiteral("korbilracstr"));
    PageWriter page(session, QStringLiteral("bilanca_po_izvoru.html"));
    page.head(QStringLiteral("bilanca po izvoru financiranja"), PageWriter::Head::WithoutMeta);
    page.organisation();
    if (ownPages) {
        // Without blocks the title takes the chart's first account; value(0) gives empty text
        // instead of failing when the chart has none.
        const QString first = sources.blocks.empty() ? chart.accounts().value(0) : sources.blocks.front().code;
        page.title(QStringLiteral("bilanca ") + first + QStringLiteral(" - ") + sourceName(first) + QStringLiteral(" ")
                   + period(session));
    } else {
        page.title(QStringLiteral("bilanca po izvoru financiranja ") + period(session));
    }
    page.openTable();
    page.header({Cell(QStringLiteral("po")), Cell(QStringLiteral("po")), Cell(QStringLiteral("šifra")),
                 Cell(QStringLiteral("naziv")), Cell(QStringLiteral("konto\nnabave")),
                 Cell(QStringLiteral("konto\namortizacije")), Cell(QStringLiteral("godina\nnabave")),
                 Cell(QStringLiteral("grupa")), Cell(QStringLiteral("količina")), Cell(QStringLiteral("nabavna")),
                 Cell(QStringLiteral("otpisano")), Cell(QStringLiteral("stanje"))});

    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.10.");
    std::vector<TotalEntry> totals;
    Decimal reportQ;
    qint64 number = 0;
    bool firstBlock = true;
    RowCells rowCells;
    const QString white = QStringLiteral("#ffffff");
    for (const BalanceBlock &block : sources.blocks) {
        const QString name = sourceName(block.code);
        shown.label(block.code);
        // Told once for a block and before its rows; a source outside the chart that has no block
        // raises no message.
        if (outside.contains(block.code))
            session.prompter().inform(QString(), QStringLiteral("Izvor financiranja ") + block.code
                                                     + QStringLiteral(" nije račun kontnog plana; sredstva s tim izvorom"
                                                                      " ispisana su pod „") + NoAccount + QStringLiteral("“."));
        // The first block uses the page already opened and titled above, so only the later ones
        // start their own.
        writeBlockHeading(page, session, block.code, name, ownPages && !firstBlock, 9);
        firstBlock = false;
        Decimal q, a, w;
        qint64 inSource = 0;
        for (const BalanceAsset *asset : block.walk()) {
            session.sosa = asset->sosa;
            shown.row(block.code, asset->sosa);
            if (asset->q < Decimal::fromInt(1))
                warnQuantity(session, *asset);
            // Collected here and written by the flush after the recapitulation, together with the
            // changes of the other blocks.
            writeBack.store(*asset);
            warnWrittenOff(session, *asset);
            const QDate &date = asset->acquired;
            QList<Cell> &cells = rowCells.next();
            cells.append(Cell::number(++number).italic().center());
            cells.append(Cell::number(++inSource).italic().center());
            cells.append(borrowedCell(asset->sosa));
            cells.append(borrowedCell(asset->imeosa));
            cells.append(borrowedCell(asset->racun));
            // The trimmed code is a temporary, so the cell must hold its own string; a borrowed
            // cell would point to text that is gone before the row is written.
            cells.append(Cell(store::rightTrimmed(chart.depreciationAccount(asset->racun))));
            // An asset without a valid acquisition date shows 0 as its year.
            cells.append(Cell(QString::number(date.isValid() ? date.year() : 0)).center().background(white));
            cells.append(borrowedCell(asset->sgra));
            cells.append(Cell(zarez3(asset->q)).right());
            cells.append(Cell(zarez5(asset->a)).right());
            cells.append(Cell(zarez5(asset->w)).right());
            cells.append(Cell(zarez5(asset->a - asset->w)).right());
            page.row(cells);
            q += asset->q;
            a += asset->a;
            w += asset->w;
        }
        reportQ += q;
        page.row({Cell(QString()), Cell(QString()), Cell(block.code).bold(), Cell(name).bold(), Cell(QString()),
                  Cell(QString()), Cell(QString()), Cell(QString()), Cell::total(zarez3(q)), Cell::total(zarez5(a)),
                  Cell::total(zarez5(w)), Cell::total(zarez5(a - w))});
        // The written-off sum is kept at five decimals, and this rounded value is what both the
        // grand total and the recapitulation add up.
        totals.push_back({block.code, a, w.roundTo(5)});
    }
    session.sosa.clear();
    Decimal grandA, grandW;
    // The grand total is summed from the block entries without rounding to cents, so it agrees
    // with the entries that the recapitulation is made of.
    for (const TotalEntry &e : totals) {
        grandA += e.a;
        grandW += e.w;
    }
    // Seven empty cells put the label in the eighth column, under "grupa", and the four sums in
    // the last four of the twelve columns.
    QList<Cell> grand(7, Cell(QString()));
    grand << Cell(QStringLiteral("UKUPNO")).bold() << Cell::total(zarez3(reportQ)) << Cell::total(zarez5(grandA))
          << Cell::total(zarez5(grandW)) << Cell::total(zarez5(grandA - grandW));
    page.totalRow(grand);
    page.closeTable();

    shown.label(QStringLiteral("rekapitulacija"));
    page.pageBreak();
    page.organisation(PageWriter::AddressBold);
    page.title(QStringLiteral("bilanca po izvoru financiranja - rekapitulacija ") + period(session));
    // Detail rows take their names from sourceName, so a source outside the chart keeps its
    // NoAccount text here; level rows are named from the chart.
    writeRecapitulation(page, chart, recapitulation(totals), QStringLiteral("izvor"),
                        [](Decimal x) { return zarez5(x); }, sourceName);
    writeBack.flush();
    const WriteResult written = page.commit();
    // A page that failed leaves the transaction uncommitted, including the sources tidied at the
    // start of the run.
    if (written)
        tx.commit();
    shown.clear();
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.end.");
    return written;
}

WriteResult printBalanceBySource(Session &session, const BalanceProgress &progress)
{
    return finishPrint(session, writeBalanceBySource(session, progress), QStringLiteral("korpr_biliz"));
}

} // namespace osa::reports
