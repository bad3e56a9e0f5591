#include "register/assetlistreport.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/reportassets.h"
#include "session/session.h"

namespace osa::reg {

namespace {

constexpr int ExcelViewer = 3;

} // namespace

QString assetListFileName(const Session &session)
{
    return session.booksMode() ? QStringLiteral("knjige.html") : QStringLiteral("osnovna_sredstva.html");
}

WriteResult writeAssetList(Session &session)
{
    session.procedura = QStringLiteral("OSA.ispis.");
    const documents::ValuesAndDates figures = documents::allValuesAndDates(session);
    const documents::ValueTable &values = figures.values;
    const QHash<QString, QDate> &dates = figures.dates;
    const QString defaultSource = session.settings().text(QStringLiteral("korkontoizvor"));
    const QString asText =
        session.settings().integer(QStringLiteral("korpr_osa")) == ExcelViewer ? QString(QChar(0x00A0)) : QString();

    PageWriter page(session, assetListFileName(session));
    page.head(session.booksMode() ? QStringLiteral("knjige") : QStringLiteral("osnovna sredstva"));
    page.organisation();
    page.title(QStringLiteral("popis dugotrajne imovine"));
    page.openTable();
    page.header({Cell(QStringLiteral("Po.")), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("količina")), Cell(QStringLiteral("račun")), Cell(QStringLiteral("izvor")),
                 Cell(QStringLiteral("datum\nnabavke")), Cell(QStringLiteral("napomena")),
                 Cell(QStringLiteral("nabavna\nvrijednost")), Cell(QStringLiteral("ispravak\nvrijednosti")),
                 Cell(QStringLiteral("sadašnja\nvrijednost"))});
    Decimal purchase, writtenOff;
    qint64 number = 0;
    for (const ReportAsset &asset : listedAssets(session)) {
        const documents::AssetValues v = values.value(asset.sosa);
        if (v.stanjedo.isZero())
            continue;
        const QString source = asset.izvor.trimmed().isEmpty() ? defaultSource : asset.izvor;
        page.row({Cell::number(++number).center(), Cell(asText + asset.sosa).center(), Cell(asset.imeosa),
                  Cell(zarez3(v.stanjedo)).center(), Cell(asText + asset.racun), Cell(asText + source),
                  Cell(dateText(dates.value(asset.sosa))).center(), Cell(asset.napomena),
                  Cell(zarez(v.nabavnado)).right(), Cell(zarez(v.otpisanodo)).right(),
                  Cell(zarez(v.sadasnja())).right()});
        purchase += v.nabavnado;
        writtenOff += v.otpisanodo;
    }
    page.totalRow({Cell(QString()).span(8), Cell::total(zarez(purchase)), Cell::total(zarez(writtenOff)),
                   Cell::total(zarez(purchase - writtenOff))});
    return page.commit();
}

WriteResult printAssetList(Session &session)
{
    return openPage(session, writeAssetList(session), session.settings().integer(QStringLiteral("korpr_osa")));
}

} // namespace osa::reg
