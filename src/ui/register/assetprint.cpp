/*
 * Opens the asset list's print dialog modally and runs the two card reports under runGuarded;
 * these show no window from here, so their parent stays unused.
 */
#include "register/assetprint.h"

#include "register/assetcard.h"
#include "register/assetlistprintdialog.h"
#include "session/guard.h"

namespace osa::ui {

void openAssetListPrint(Session &session, QWidget *parent)
{
    AssetListPrintDialog dialog(session, parent);
    dialog.exec();
}

void openAssetCard(Session &session, const QString &sosa, QWidget *)
{
    runGuarded(session, [&] { reg::printAssetCard(session, sosa); });
}

void openMarkedCards(Session &session, QWidget *)
{
    runGuarded(session, [&] { reg::printMarkedCards(session); });
}

} // namespace osa::ui
