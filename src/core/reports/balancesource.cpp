#include "reports/balance.h"

#include "common/formats.h"
#include "common/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "reports/balancedata.h"
#include "session/session.h"
#include "store/store.h"
#include "store/storedtext.h"

namespace osa::reports {

namespace {

using store::Table;

// The source every asset without one is stored under.
const QString NoSource = QStringLiteral("91");

// Trims the funding sources of the assets and stores an empty one as "91".
void normaliseSources(Session &session)
{
    const QString osa = session.store().name(Table::osa);
    store::Statement read =
        session.db().prepare(QStringLiteral("SELECT recno, izvor FROM ") + osa + QStringLiteral(" WHERE deleted = 0"));
    store::Statement write =
        session.db().prepare(QStringLiteral("UPDATE ") + osa + QStringLiteral(" SET izvor = ?1 WHERE recno = ?2"));
    while (read.step()) {
        const QString izvor = read.text(1);
        QString source = izvor.trimmed();
        if (source.isEmpty())
            source = NoSource;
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
    for (const QChar c : code)
        if (c != QLatin1Char('0') && c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

WriteResult writeBalanceBySource(Session &session, const BalanceProgress &progress)
{
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.start.");
    store::Transaction tx(session.db());
    session.view(Table::osa).setOrder(QStringLiteral("valsosa"));
    session.view(Table::osa).clearFilter();
    normaliseSources(session);
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.1.");
    std::vector<BalanceAsset> assets = balanceAssets(session);
    const BalanceChart chart(session);
    const QHash<QString, QDate> dates = documents::AcquisitionDates(session, false).all();

    QHash<QString, std::vector<const BalanceAsset *>> bySource;
    for (const BalanceAsset &a : assets)
        bySource[a.izvor].push_back(&a);
    BalanceBlocks sources;
    for (const QString &code : chart.accounts()) {
        if (namesNoSource(code))
            continue;
        const auto it = bySource.constFind(code);
        if (it != bySource.cend())
            sources.add(code, it.value());
    }

    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.5.");
    ValueWriteBack writeBack(session);
    RunProgress shown(progress, sources.rowCount);
    const bool ownPages = session.settings().flag(QStringLiteral("korbilracstr"));
    PageWriter page(session, QStringLiteral("bilanca_po_izvoru.html"));
    page.head(QStringLiteral("bilanca po izvoru financiranja"), PageWriter::Head::WithoutMeta);
    page.organisation();
    if (ownPages) {
        const QString first = sources.blocks.empty() ? chart.accounts().value(0) : sources.blocks.front().code;
        page.title(QStringLiteral("bilanca ") + first + QStringLiteral(" - ") + chart.name(first) + QStringLiteral(" ")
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
    for (const BalanceBlock &block : sources.blocks) {
        const QString name = chart.name(block.code);
        shown.label(block.code);
        writeBlockHeading(page, session, block.code, name, ownPages && !firstBlock, 9);
        firstBlock = false;
        Decimal q, a, w;
        qint64 inSource = 0;
        for (const BalanceAsset *asset : block.rows) {
            session.sosa = asset->sosa;
            shown.row(block.code + QLatin1Char(' ') + asset->sosa);
            if (asset->q < Decimal::fromInt(1))
                warnQuantity(session, *asset);
            writeBack.store(*asset);
            warnWrittenOff(session, *asset);
            const QDate date = dates.value(asset->sosa);
            page.row({Cell::number(++number).italic().center(), Cell::number(++inSource).italic().center(),
                      Cell(asset->sosa), Cell(asset->imeosa), Cell(asset->racun),
                      Cell(store::rightTrimmed(chart.depreciationAccount(asset->racun))),
                      Cell(QString::number(date.isValid() ? date.year() : 0)).center().background(QStringLiteral("#ffffff")),
                      Cell(asset->sgra), Cell(zarez3(asset->q)).right(), Cell(zarez5(asset->a)).right(),
                      Cell(zarez5(asset->w)).right(), Cell(zarez5(asset->a - asset->w)).right()});
            q += asset->q;
            a += asset->a;
            w += asset->w;
        }
        reportQ += q;
        page.row({Cell(QString()), Cell(QString()), Cell(block.code).bold(), Cell(name).bold(), Cell(QString()),
                  Cell(QString()), Cell(QString()), Cell(QString()), Cell::total(zarez3(q)), Cell::total(zarez5(a)),
                  Cell::total(zarez5(w)), Cell::total(zarez5(a - w))});
        totals.push_back({block.code, a, w.roundTo(5)});
    }
    session.sosa.clear();
    Decimal grandA, grandW;
    for (const TotalEntry &e : totals) {
        grandA += e.a;
        grandW += e.w;
    }
    QList<Cell> grand(7, Cell(QString()));
    grand << Cell(QStringLiteral("UKUPNO")).bold() << Cell::total(zarez3(reportQ)) << Cell::total(zarez5(grandA))
          << Cell::total(zarez5(grandW)) << Cell::total(zarez5(grandA - grandW));
    page.totalRow(grand);
    page.closeTable();

    shown.label(QStringLiteral("rekapitulacija"));
    page.pageBreak();
    page.organisation(PageWriter::AddressBold);
    page.title(QStringLiteral("bilanca po izvoru financiranja - rekapitulacija ") + period(session));
    writeRecapitulation(page, chart, recapitulation(totals), QStringLiteral("izvor"),
                        [](Decimal x) { return zarez5(x); });
    const WriteResult written = page.commit();
    if (written) {
        // The predefined source is kept as an empty one (with the default empty setting, nothing).
        const QString predefined = store::rightTrimmed(session.settings().text(QStringLiteral("korkontoizvor")).trimmed());
        if (!predefined.isEmpty()) {
            store::Statement clear = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                                          + QStringLiteral(" SET izvor = '' WHERE deleted = 0 AND izvor = ?1"));
            clear.bind(1, predefined);
            clear.exec();
        }
        tx.commit();
    }
    shown.clear();
    session.procedura = QStringLiteral("BILANCAIZVOR.ispis.end.");
    return written;
}

WriteResult printBalanceBySource(Session &session, const BalanceProgress &progress)
{
    return finishPrint(session, writeBalanceBySource(session, progress), QStringLiteral("korpr_biliz"));
}

} // namespace osa::reports
