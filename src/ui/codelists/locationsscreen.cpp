/*
 * Lists table tecaj in a grid whose cells are all editable, and routes the buttons to dialogs,
 * codelists functions and register screens. Delete, history and the two register buttons act on
 * the record number the grid reports as current at the moment of the click. Edits take another
 * path: the grid calls the change callback, where only the code column has a rule to pass.
 */
#include "codelists/locationsscreen.h"

#include "codelists/codelistdialogs.h"
#include "codelists/codelistreports.h"
#include "codelists/locations.h"
#include "common/grid.h"
#include "common/printdialog.h"
#include "common/searchdialog.h"
#include "journal/changejournal.h"
#include "register/registerscreens.h"
#include "session/session.h"
#include "store/store.h"

#include <QPushButton>

namespace osa::ui {

LocationsScreen::LocationsScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("tecaj"), codelists::locationsCaption(session), parent)
{
    // digits(6) keeps the code as text, so leading zeros survive: 000123 is not turned into 123.
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec")).as(FieldFormat::digits(6)).editable().width(8),
        GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec")).editable().width(40),
        GridColumn::of(QStringLiteral("zadužen-a"), QStringLiteral("zaduzen")).editable().width(30),
    };
    m_grid = new Grid(session, store::Table::tecaj, columns, this);
    m_grid->setMessageTitle(QStringLiteral("usluge"));
    m_grid->setUndoable(true);
    // Name and zaduzen are accepted at once. A code change needs the old text as well as the new
    // one, and the result of changeLocationCode is handed back to the grid as its answer.
    m_grid->setCellChanged([&session](const CellChange &change) {
        if (change.field != QLatin1String("sifratec"))
            return true;
        return codelists::changeLocationCode(session, change.recno, change.oldValue.toString(),
                                             change.newValue.toString());
    });
    contentLayout()->addWidget(m_grid);

    addButton(QStringLiteral("novi"), [this] { novi(); }, Qt::Key_F5);
    addButton(QStringLiteral("briši"), [this] { brisi(); }, Qt::Key_F7);
    addButton(QStringLiteral("piši"), [this] { pisi(); }, Qt::Key_F11);
    addButton(QStringLiteral("traži"), [this] { trazi(); }, Qt::Key_F3);
    // The assets and the inventory numbers at a location are screens of the register.
    addButton(QStringLiteral("šifre"), [this] { atLocation(&openLocationAssets); });
    addButton(QStringLiteral("inv. brojevi"), [this] { atLocation(&openLocationNumbers); });
    addButton(QStringLiteral("povijest"), [this] { journal::printHistory(this->session(), store::Table::tecaj, m_grid->currentRecno()); });
    buttonRow()->addStretch(1);
    resize(720, 480);
}

// Reads the record afresh from the store, so the opened screen gets the code and name stored at
// that moment. When the read gives an empty map, or the record is marked deleted, it returns
// without a message and opens nothing.
void LocationsScreen::atLocation(void (*openScreen)(Session &, const QString &, const QString &, QWidget *))
{
    const QVariantMap location = session().store().read(store::Table::tecaj, m_grid->currentRecno());
    if (location.isEmpty() || location.value(QStringLiteral("deleted")).toBool())
        return;
    openScreen(session(), location.value(QStringLiteral("sifratec")).toString(), location.value(QStringLiteral("imetec")).toString(),
         this);
}

void LocationsScreen::novi()
{
    openNewLocationDialog(session(), this);
}

void LocationsScreen::brisi()
{
    // The record number alone is passed on; any question or check before deleting belongs to
    // deleteLocation.
    codelists::deleteLocation(session(), m_grid->currentRecno());
}

void LocationsScreen::pisi()
{
    const auto dialog = PrintDialog::forCodeList(
        session(), QStringLiteral("ktecaj"), QStringLiteral("korpr_tecaj"), [this] { codelists::printLocationList(session()); }, this);
    dialog->exec();
}

void LocationsScreen::trazi()
{
    SearchDialog dialog(
        session(), QStringLiteral("šifra:"), QStringLiteral("usluga:"), session().trazi01, session().trazi02,
        [this](const QString &code, const QString &name) { codelists::findLocation(session(), code, name); }, this);
    dialog.setObjectName(QStringLiteral("trazitecaj"));
    dialog.exec();
}

} // namespace osa::ui
