#include "reports/balance.h"

#include "common/checkedfile.h"
#include "common/formats.h"
#include "common/htmlescape.h"
#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "register/kki.h"
#include "reports/balancedata.h"
#include "session/session.h"
#include "store/schema.h"
#include "store/sidereader.h"
#include "store/store.h"
#include "store/storedtext.h"

namespace osa::reports {

namespace {

using store::Table;

// What both buttons share: the normalised accounts (added to the chart), the assets, the chart,
// the group rates, and the accounts that have a balance in account order.
struct AccountRun
{
    std::vector<BalanceAsset> assets;
    std::unique_ptr<BalanceChart> chart;
    QHash<QString, QString> rates; // each group's rate as the rows print it
    BalanceBlocks accounts;
};

// `consultPrevious` as AcquisitionDates takes it: the page dates an asset from the previous
// installation too, "bilanca.txt" from this one's lines alone.
AccountRun prepare(Session &session, bool consultPrevious, const store::ChangeMark &unchanged)
{
    session.view(Table::osa).setOrder(QStringLiteral("valsosa"));
    reg::normaliseAssetAccounts(session);
    session.procedura = QStringLiteral("BILANCARACUN.ispis.1.");
    AccountRun run;
    documents::AcquisitionDates dates(session, consultPrevious);
    run.assets = balanceAssets(session, &dates, &unchanged);
    run.chart = std::make_unique<BalanceChart>(session);
    store::Statement groups = session.db().prepare(QStringLiteral("SELECT sgra, stopagra FROM ")
                                                   + session.store().name(Table::gra)
                                                   + QStringLiteral(" WHERE deleted = 0 ORDER BY sgra, recno"));
    while (groups.step())
        if (!run.rates.contains(groups.text(0)))
            run.rates.insert(groups.text(0), zarez3(groups.decimal(1)));

    QHash<QString, std::vector<const BalanceAsset *>> byAccount;
    for (const BalanceAsset &a : run.assets)
        byAccount[a.racun].push_back(&a);
    session.procedura = QStringLiteral("BILANCARACUN.ispis.5.");
    for (const QString &racun : run.chart->accounts()) {
        const auto it = byAccount.constFind(racun);
        if (it != byAccount.cend())
            run.accounts.add(racun, it.value());
    }
    return run;
}

// The rate of `sgra` as the rows print it; it stays as it is for the whole run.
const QString &rateOf(const AccountRun &run, const QString &sgra)
{
    static const QString none = zarez3(Decimal());
    const auto it = run.rates.constFind(sgra);
    return it == run.rates.cend() ? none : it.value();
}

// The stored width of a text field.
int widthOf(Table table, const QString &name)
{
    return store::tableDef(table).field(name)->width;
}

// One field of a "bilanca.txt" line and its ";": a text at least `width` characters wide with
// blanks after it (a longer one whole).
void appendField(QString &line, QStringView value, int width)
{
    line += value;
    if (value.size() < width)
        line.resize(line.size() + (width - value.size()), QLatin1Char(' '));
    line += QLatin1Char(';');
}

// An amount rounded to `decimals`, without grouping, at least `width` characters wide with
// blanks before it.
void appendFixed(QString &line, Decimal n, int decimals, int width)
{
    char buffer[DecimalTextMaxBytes];
    const qsizetype bytes = writeDecimalText(n.roundTo(decimals), decimals, false, buffer) - buffer;
    if (bytes < width)
        line.resize(line.size() + (width - bytes), QLatin1Char(' '));
    line += QLatin1StringView(buffer, bytes);
    line += QLatin1Char(';');
}

// What both buttons do with a row before writing it: it becomes the current asset and counts as
// done, a quantity under 0,001 is warned of, and its values are written back.
void startRow(Session &session, RunProgress &shown, ValueWriteBack &writeBack, const QString &racun,
              const BalanceAsset &asset)
{
    session.sosa = asset.sosa;
    shown.row(racun, asset.sosa);
    if (asset.q < Decimal::fromRaw(100))
        warnQuantity(session, asset);
    writeBack.store(asset);
}

// The end of both buttons' run: what the run changed is kept only when its file was written.
WriteResult finish(Session &session, store::Transaction &tx, const RunProgress &shown, const WriteResult &written)
{
    // The caller commits the file while passing the arguments, so its outcome is known here before
    // the tables are touched. Without a commit the changes are dropped when the caller's
    // transaction ends.
    if (written)
        tx.commit();
    shown.clear();
    session.procedura = QStringLiteral("BILANCARACUN.ispis.end.");
    return written;
}

} // namespace

WriteResult writeBalanceByAccount(Session &session, const BalanceProgress &progress)
{
    session.procedura = QStringLiteral("BILANCARACUN.ispis.start.");
    const store::ChangeMark unchanged(session.db());
    store::Transaction tx(session.db());
    AccountRun run = prepare(session, true, unchanged);
    const BalanceChart &chart = *run.chart;
    ValueWriteBack writeBack(session);
    RunProgress shown(progress, run.accounts.rowCount);
    const bool ownPages = session.settings().flag(QStringLiteral("korbilracstr"));
    const QString cutOff = dateText(session.datdo);

    PageWriter page(session, QStringLiteral("bilanca_po_kontu.html"));
    page.head(QStringLiteral("bilanca po kontu"), PageWriter::Head::WithoutMeta);
    page.organisation();
    if (ownPages) {
        const QString first = run.accounts.blocks.empty() ? chart.accounts().value(0) : run.accounts.blocks.front().code;
        page.title(QStringLiteral("bilanca ") + first + QStringLiteral(" - ") + chart.name(first)
                   + QStringLiteral(" na dan ") + cutOff);
    } else {
        page.title(QStringLiteral("bilanca po kontu na dan ") + cutOff);
    }
    page.openTable();
    page.header({Cell(QStringLiteral("po")), Cell(QStringLiteral("po")), Cell(QStringLiteral("konto")),
                 Cell(QStringLiteral("naziv")), Cell(QStringLiteral("datum nabavke")), Cell(QStringLiteral("konto am.")),
                 Cell(QStringLiteral("grupa")), Cell(QStringLiteral("stopa am.")), Cell(QStringLiteral("količina")),
                 Cell(QStringLiteral("nabavna")), Cell(QStringLiteral("otpisano")), Cell(QStringLiteral("stanje"))});

    session.procedura = QStringLiteral("BILANCARACUN.ispis.10.");
    std::vector<TotalEntry> totals;
    Decimal reportQ;
    qint64 number = 0;
    bool firstBlock = true;
    RowCells rowCells;
    for (const BalanceBlock &block : run.accounts.blocks) {
        const QString name = chart.name(block.code);
        shown.label(block.code);
        writeBlockHeading(page, session, block.code, name, ownPages && !firstBlock, 9);
        firstBlock = false;
        // Every row of the block is an asset of its account.
        const QString depreciationAccount = chart.depreciationAccount(block.code);
        Decimal q, a, w;
        qint64 inAccount = 0;
        for (const BalanceAsset *asset : block.walk()) {
            startRow(session, shown, writeBack, block.code, *asset);
            QList<Cell> &cells = rowCells.next();
            cells.append(Cell::number(++number).italic().center());
            cells.append(Cell::number(++inAccount).italic().center());
            cells.append(borrowedCell(asset->sosa));
            cells.append(borrowedCell(asset->imeosa));
            cells.append(Cell(dateText(asset->acquired)).center());
            cells.append(borrowedCell(depreciationAccount));
            cells.append(borrowedCell(asset->sgra));
            cells.append(borrowedCell(rateOf(run, asset->sgra)).center());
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
        page.row({Cell(QString()).span(2), Cell(block.code).bold(), Cell(name).bold(), Cell(QString()).span(4),
                  Cell::total(zarez3(q)), Cell::total(zarez5(a)), Cell::total(zarez5(w)), Cell::total(zarez5(a - w))});
        totals.push_back({block.code, a, w.roundTo(5)});
    }
    session.sosa.clear();
    Decimal grandA, grandW;
    for (const TotalEntry &e : totals) {
        grandA += e.a.roundTo(5);
        grandW += e.w.roundTo(5);
    }
    page.totalRow({Cell(QString()).span(8), Cell::total(zarez3(reportQ)), Cell::total(zarez5(grandA)),
                   Cell::total(zarez5(grandW)), Cell::total(zarez5(grandA - grandW))});
    page.closeTable();

    shown.label(QStringLiteral("rekapitulacija"));
    session.procedura = QStringLiteral("BILANCARACUN.ispis.20.");
    page.pageBreak();
    page.organisation(PageWriter::AddressBold);
    page.title(QStringLiteral("bilanca po kontu - rekapitulacija ") + period(session));
    writeRecapitulation(page, chart, recapitulation(totals),
                        QStringLiteral("konto"), [](Decimal x) { return zarez5(x); });
    writeBack.flush();
    return finish(session, tx, shown, page.commit());
}

WriteResult writeBalanceText(Session &session, const BalanceProgress &progress)
{
    session.procedura = QStringLiteral("BILANCARACUN.ispis.start.");
    const store::ChangeMark unchanged(session.db());
    store::Transaction tx(session.db());
    AccountRun run = prepare(session, false, unchanged);
    const BalanceChart &chart = *run.chart;
    ValueWriteBack writeBack(session);
    RunProgress shown(progress, run.accounts.rowCount);

    session.procedura = QStringLiteral("BILANCARACUN.ispis.10.");
    // The lines go to the file a megabyte at a time, so that a library's register is never held whole.
    CheckedFile file(session.filePath(QStringLiteral("bilanca.txt")));
    constexpr qsizetype Chunk = 1 << 20;
    QByteArray bytes;
    const int racunWidth = widthOf(Table::osa, QStringLiteral("racun"));
    const int sosaWidth = widthOf(Table::osa, QStringLiteral("sosa"));
    const int imeosaWidth = widthOf(Table::osa, QStringLiteral("imeosa"));
    const int sgraWidth = widthOf(Table::osa, QStringLiteral("sgra"));
    const int protukontoWidth = widthOf(Table::kpl, QStringLiteral("protukonto"));
    // One line built at a time in the same room.
    QString line;
    for (const BalanceBlock &block : run.accounts.blocks) {
        shown.label(block.code);
        const QString depreciationAccount = chart.depreciationAccount(block.code);
        for (const BalanceAsset *asset : block.walk()) {
            startRow(session, shown, writeBack, block.code, *asset);
            warnWrittenOff(session, *asset);
            const QDate &date = asset->acquired;
            line.clear();
            line += QLatin1StringView("\r\n");
            appendField(line, block.code, racunWidth);
            appendField(line, asset->sosa, sosaWidth);
            appendField(line, asset->imeosa, imeosaWidth);
            appendField(line, dateText(date), 10);
            appendField(line, depreciationAccount, protukontoWidth);
            appendField(line, asset->sgra, sgraWidth);
            appendField(line, rateOf(run, asset->sgra), 0);
            appendFixed(line, asset->q, 3, 13);
            appendFixed(line, asset->a, 5, 15);
            appendFixed(line, asset->w, 5, 15);
            appendFixed(line, asset->a - asset->w, 5, 15);
            appendWindows1250(line, bytes);
            if (bytes.size() >= Chunk) {
                file.write(bytes);
                bytes.clear();
            }
        }
    }
    session.sosa.clear();
    file.write(bytes);
    writeBack.flush();
    return finish(session, tx, shown, file.commit());
}

// The write has returned, and its transaction has ended, before finishPrint() runs, so the viewer
// step does not hold the tables.
WriteResult printBalanceByAccount(Session &session, const BalanceProgress &progress)
{
    return finishPrint(session, writeBalanceByAccount(session, progress), QStringLiteral("korpr_bilr"));
}

WriteResult printBalanceText(Session &session, const BalanceProgress &progress)
{
    return finishPrint(session, writeBalanceText(session, progress), QString());
}

} // namespace osa::reports
