/*
 * Opens the asset list's print dialog and runs the two card reports, which differ only in the
 * function they hand to one shared helper.
 */
#include "register/assetprint.h"

#include "common/jobrunner.h"
#include "register/assetcard.h"
#include "register/assetlistprintdialog.h"
#include "session/guard.h"

namespace osa::ui {

void openAssetListPrint(Session &session, QWidget *parent)
{
    AssetListPrintDialog dialog(session, parent);
    dialog.exec();
}

namespace {

void printCards(Session &session, QWidget *parent, const std::function<void()> &print)
{
    // The callers' lambdas hold their parameters by reference, so this relies on runJob()
    // returning only when `print` has finished.
    runGuarded(session, [&] {
        runJob(session, {QStringLiteral("karticaposao"), QStringLiteral("ispis kartice, pričekajte..."), true, {}}, parent,
               print);
    });
}

} // namespace

void openAssetCard(Session &session, const QString &sosa, QWidget *parent)
{
    printCards(session, parent, [&] { reg::printAssetCard(session, sosa); });
}

void openMarkedCards(Session &session, QWidget *parent)
{
    printCards(session, parent, [&] { reg::printMarkedCards(session); });
}

} // namespace osa::ui
