#pragma once

#include <QString>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The print dialog `kosa` of the asset list ("piši" / F11): table style, viewer korpr_osa, the
// cut-off date "stanje na dan:" and the three outputs "piši", "knjiga kapitalne imovine" and
// "Libusoft"; it stays open after each. Modal over `parent`.
void openAssetListPrint(Session &session, QWidget *parent);
// The card of one asset ("kartica"), opened in the desktop's viewer. The asset list's restriction is
// removed and its cursor goes to the top afterwards: the caller shows the list again.
void openAssetCard(Session &session, const QString &sosa, QWidget *parent);
// The cards of the marked assets on one page "kartice.html" ("ispis kartica označenih").
void openMarkedCards(Session &session, QWidget *parent);

} // namespace osa::ui
