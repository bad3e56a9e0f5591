#pragma once

#include "common/decimal.h"

#include <QString>
#include <optional>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The screens of location assignment and inventory numbers, as the asset list, the document
// screens and the locations screen open them. Each prepares the shared table, opens its screen
// modally and returns when it closes.

// `tkokamo1`, the locations of one asset, compared with its current quantity (`stanje`).
void openAssetLocations(Session &session, const QString &sosa, QWidget *parent);
// The same, compared with `compareWith` (the quantity of a new acquisition line, or acquired less
// disposed from the disposal screen); `given` is the quantity "dodaj" puts at a chosen location
// (none: what is still unplaced).
void openAssetLocations(Session &session, const QString &sosa, Decimal compareWith, std::optional<Decimal> given,
                        QWidget *parent);

// The generation of the asset's inventory numbers, then `brojevi` over them.
void openAssetNumbers(Session &session, const QString &sosa, QWidget *parent);

// `tkokamo`, the assets at one location ("šifre" of the locations screen).
void openLocationAssets(Session &session, const QString &sifratec, const QString &imetec, QWidget *parent);
// `brojevi1`, the inventory numbers at one location ("inv. brojevi" of the locations screen).
void openLocationNumbers(Session &session, const QString &sifratec, const QString &imetec, QWidget *parent);

} // namespace osa::ui
