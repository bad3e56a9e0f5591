/*
 * Opens the location and number screens of the register. Each function runs the `reg::`
 * preparation for its asset or location before it constructs the screen, because the screen works
 * on the rows that step leaves behind. The screen lives on the stack and `exec()` blocks, so the
 * caller goes on only after it has closed and been destroyed.
 */
#include "register/registerscreens.h"

#include "documents/values.h"
#include "register/assetlocationsscreen.h"
#include "register/inventorynumbers.h"
#include "register/locationassetsscreen.h"
#include "register/locationassignment.h"
#include "register/numbersscreen.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

namespace osa::ui {

void openAssetLocations(Session &session, const QString &sosa, QWidget *parent)
{
    // `std::nullopt` leaves the quantity for "dodaj" open, so the screen offers what is still
    // unplaced.
    openAssetLocations(session, sosa, documents::stanje(session, sosa), std::nullopt, parent);
}

void openAssetLocations(Session &session, const QString &sosa, Decimal compareWith, std::optional<Decimal> given,
                        QWidget *parent)
{
    session.sosa = sosa;
    reg::prepareAssetRows(session, sosa);
    AssetLocationsScreen screen(session, sosa, compareWith, given, parent);
    screen.exec();
}

void openAssetNumbers(Session &session, const QString &sosa, QWidget *parent)
{
    // The numbers must be generated before they are prepared for display, or newly created ones
    // would not be among the prepared rows.
    reg::generateNumbers(session, sosa);
    reg::prepareAssetNumbers(session, sosa);
    NumbersScreen screen(session, NumbersScreen::Kind::Asset, sosa, lookups::kojiosa1(session, sosa), parent);
    screen.exec();
}

void openLocationAssets(Session &session, const QString &sifratec, const QString &imetec, QWidget *parent)
{
    session.sifratec = sifratec;
    session.imetec = imetec;
    reg::prepareLocationRows(session, sifratec);
    LocationAssetsScreen screen(session, sifratec, parent);
    screen.exec();
}

void openLocationNumbers(Session &session, const QString &sifratec, const QString &imetec, QWidget *parent)
{
    session.sifratec = sifratec;
    session.imetec = imetec;
    reg::prepareLocationNumbers(session, sifratec);
    NumbersScreen screen(session, NumbersScreen::Kind::Location, sifratec, imetec, parent);
    screen.exec();
}

} // namespace osa::ui
