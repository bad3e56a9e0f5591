/*
 * Writes the asset list as an HTML page and opens it in the chosen viewer. Rows come one at a time
 * from visibleRows, documents::AssetFigures supplies the values for each code, and PageWriter
 * receives the cells in the order of the header. Two running sums feed the total row, and the page
 * is finished by commit(), whose result printAssetList passes to openPage.
 */
#include "register/assetlistreport.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/reportassets.h"
#include "session/session.h"
#include "store/database.h"

#include <charconv>
#include <string_view>

namespace osa::reg {

namespace {

constexpr int ExcelViewer = 3;

// Whether stored text is nothing but white space, as QString::trimmed() sees it; read as a QString
// only when it does not begin with a printable ASCII character.
bool blankText(std::string_view utf8)
{
    if (utf8.empty())
        return true;
    // The bytes of a multi-byte UTF-8 character can be negative as plain char, so the value is
    // made unsigned before the range test.
    const unsigned char first = static_cast<unsigned char>(utf8.front());
    // One printable character at the front settles the question without building a QString. A
    // blank, a control character or a non-ASCII byte may still begin white space, such as a
    // no-break space, and needs the full test.
    if (first > 0x20 && first < 0x7F)
        return false;
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed().isEmpty();
}

} // namespace

QString assetListFileName(const Session &session)
{
    return session.booksMode() ? QStringLiteral("knjige.html") : QStringLiteral("osnovna_sredstva.html");
}

WriteResult writeAssetList(Session &session)
{
    session.procedura = QStringLiteral("OSA.ispis.");
    documents::AssetFigures figures(session);
    const QString defaultSource = session.settings().text(QStringLiteral("korkontoizvor"));
    // An empty text doubles as the switch: textCell then hands the stored bytes straight to the
    // page instead of converting them.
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
    // The assets go into the page as they are read, cell by cell: only the register's figures are
    // held, whatever the size of the list.
    using Align = Cell::Align;
    // One buffer serves every number on the page and is overwritten by the next, so each figure
    // goes to its cell before another is formatted.
    char figure[DecimalTextMaxBytes];
    const auto numberCell = [&](qint64 n, Align align) {
        page.utf8Cell({figure, size_t(std::to_chars(figure, figure + sizeof figure, n).ptr - figure)}, align);
    };
    const auto amountCell = [&](Decimal value) {
        page.utf8Cell({figure, size_t(writeDecimalText(value, 2, true, figure) - figure)}, Align::Right);
    };
    // A code kept as text: after asText when there is one.
    QString prefixed = asText;
    const auto textCell = [&](std::string_view utf8, Align align = Align::Left) {
        if (asText.isEmpty()) {
            page.utf8Cell(utf8, align);
            return;
        }
        // Cutting back to the prefix drops the previous cell's text, so one string is reused for
        // all rows.
        prefixed.resize(asText.size());
        prefixed += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        page.cell(prefixed, align);
    };
    Decimal purchase, writtenOff;
    qint64 number = 0;
    {
    // The columns are read by position below (0 `sosa`, 1 `imeosa`, 2 `racun`, 3 `izvor`, 4
    // `napomena`), so a change in this list must be followed there.
    store::Statement assets = visibleRows(session, store::Table::osa, QStringLiteral("sosa, imeosa, racun, izvor, napomena"));
    while (assets.step()) {
        QDate acquired;
        const documents::AssetValues v = figures.value(assets.text(0), &acquired);
        // Skipped before the counter is raised, so the printed numbers run without gaps.
        if (v.stanjedo.isZero())
            continue;
        const std::string_view izvor = assets.utf8(3);
        page.beginRow();
        numberCell(++number, Align::Center);
        textCell(assets.utf8(0), Align::Center);
        page.utf8Cell(assets.utf8(1));
        page.utf8Cell({figure, size_t(writeZarez3(v.stanjedo, figure) - figure)}, Align::Center);
        textCell(assets.utf8(2));
        if (blankText(izvor))
            page.cell(asText + defaultSource);
        else
            textCell(izvor);
        page.cell(dateText(acquired), Align::Center);
        page.utf8Cell(assets.utf8(4));
        amountCell(v.nabavnado);
        amountCell(v.otpisanodo);
        amountCell(v.sadasnja());
        page.endRow();
        purchase += v.nabavnado;
        writtenOff += v.otpisanodo;
    }
    }
    // The empty cell covers the eight columns before the amounts, which with the three totals
    // makes the eleven of the header. The present value is the difference of the two sums, not a
    // third running sum.
    page.totalRow({Cell(QString()).span(8), Cell::total(zarez(purchase)), Cell::total(zarez(writtenOff)),
                   Cell::total(zarez(purchase - writtenOff))});
    return page.commit();
}

WriteResult printAssetList(Session &session)
{
    return openPage(session, writeAssetList(session), session.settings().integer(QStringLiteral("korpr_osa")));
}

} // namespace osa::reg
