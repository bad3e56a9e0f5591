/*
 * Edits the rows that place one asset's pieces at locations and shows in a coloured line how the
 * placed quantity compares with the expected one. Edits, model resets, moves between records and
 * activation all lead to updateStatus, which asks for the placed quantity through the session
 * instead of adding up grid cells. Closing first commits the open cell and then clears out rows
 * that carry no asset code.
 */
#include "register/assetlocationsscreen.h"

#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/plainlabel.h"
#include "register/locationassignment.h"
#include "register/registerpages.h"
#include "register/registerwidgets.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

#include <QLabel>

namespace osa::ui {

using store::Table;

AssetLocationsScreen::AssetLocationsScreen(Session &session, const QString &sosa, Decimal compareWith,
                                           std::optional<Decimal> given, QWidget *parent)
    : Screen(session, QStringLiteral("tkokamo1"), session.booksMode() ? QStringLiteral("pisci") : QStringLiteral("lokacije"),
             parent),
      m_sosa(sosa), m_compareWith(compareWith), m_given(given)
{
    setShade(Shade::Boja2);
    // The asset whose pieces are placed here, also when the window opens right after a new asset.
    auto *asset = plainLabel(sosa.trimmed() + QStringLiteral("  ") + lookups::kojiosa1(session, sosa).trimmed(), this);
    asset->setObjectName(QStringLiteral("sredstvo"));
    QFont bold = asset->font();
    bold.setBold(true);
    asset->setFont(bold);
    contentLayout()->addWidget(asset);
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec")).as(FieldFormat::digits(6)).editable().width(8),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojitec(session, r.value(QStringLiteral("sifratec")).toString());
                             })
            .width(36),
        GridColumn::of(QStringLiteral("količina"), QStringLiteral("kol"))
            .as(FieldFormat::mask(QStringLiteral("999,999.999")))
            .editable()
            .width(12),
        GridColumn::computed(QStringLiteral("inventurni brojevi"),
                             [&session](const QVariantMap &r) {
                                 // Inventory numbers are looked up by asset and location together,
                                 // so the same asset shows a separate list in each location's row.
                                 return reg::kojibrojevi(session, r.value(QStringLiteral("sosa")).toString(),
                                                         r.value(QStringLiteral("sifratec")).toString());
                             })
            .width(30),
    };
    m_grid = new Grid(session, Table::tkokamo, columns, this);
    // A row appended in the grid starts with this asset's code. Without it the row would belong to
    // no asset and would fall to the clean-up in done.
    m_grid->setAllowAppend(true, [code = m_sosa] { return QVariantMap{{QStringLiteral("sosa"), code}}; });
    // Only a typed location code has to pass acceptTypedCode. For other fields, such as `kol`, the
    // first test is already true and the lookup is skipped.
    m_grid->setCellChanged([&session](const CellChange &change) {
        return change.field != QLatin1String("sifratec")
               || reg::acceptTypedCode(session, change.field, change.newValue.toString());
    });
    // A record without an asset code, or no record at all, reads as an empty string here and
    // leaves the status line as it was.
    connect(m_grid, &Grid::currentRecordChanged, this, [this](qint64 recno) {
        if (!this->session().store().read(Table::tkokamo, recno).value(QStringLiteral("sosa")).toString().isEmpty())
            updateStatus();
    });
    // Catches values changed within existing rows, such as a typed quantity; modelReset below
    // covers the row set being loaded anew.
    connect(m_grid->gridModel(), &QAbstractItemModel::dataChanged, this, [this] { updateStatus(); });
    connect(m_grid->gridModel(), &QAbstractItemModel::modelReset, this, [this] { updateStatus(); });
    contentLayout()->addWidget(m_grid);

    m_status = plainLabel({}, this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumHeight(fontMetrics().height() * 2);
    contentLayout()->addWidget(m_status);

    addGridButton(this, m_grid, QStringLiteral("piši"), [this] { reg::showAssetLocationsPage(this->session(), m_sosa); });
    // Adding gets both the compared quantity and the optional given one. m_given may be empty and
    // is passed on as it is.
    addGridButton(this, m_grid, QStringLiteral("dodaj"), [this] {
        reg::addLocationForAsset(this->session(), m_sosa, m_compareWith, m_given);
    });
    addGridButton(this, m_grid, QStringLiteral("briši"), [this] {
        reg::removeLocationOfAsset(this->session(), m_grid->currentRecno(), m_sosa);
    });
    addCloseButton();
    updateStatus();
    resize(820, 460);
}

void AssetLocationsScreen::updateStatus()
{
    // Default-constructed outside the guard, so there is still a status to display if the guarded
    // call ends before assigning one.
    reg::PlacementStatus status;
    runGuarded(session(), [&] { status = reg::placementStatus(reg::placedQuantity(session()), m_compareWith); });
    m_status->setText(status.text);
    // Orange stands for any look other than the two tested below: Short turns it green, and Over
    // turns it red with bold text.
    QString background = QStringLiteral("#ffa500");
    if (status.look == reg::PlacementStatus::Look::Short)
        background = QStringLiteral("#00c000");
    else if (status.look == reg::PlacementStatus::Look::Over)
        background = QStringLiteral("#ff0000");
    m_status->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: #000000; font-weight: %2; }")
                                .arg(background, status.look == reg::PlacementStatus::Look::Over ? QStringLiteral("bold")
                                                                                                  : QStringLiteral("normal")));
}

void AssetLocationsScreen::activated()
{
    updateStatus();
}

// The order matters. commitEdit writes a value still in the cell editor, so the clean-up sees the
// rows in their final state, and Screen::done comes last because it ends the dialog. The deletion
// runs under the guard, as updateStatus does for its reading.
void AssetLocationsScreen::done(int result)
{
    m_grid->commitEdit();
    runGuarded(session(), [this] { reg::deleteRowsWithoutAsset(session()); });
    Screen::done(result);
}

} // namespace osa::ui
