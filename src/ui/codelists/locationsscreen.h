#pragma once

#include "common/screen.h"

namespace osa::ui {

class Grid;

// The screen `tecaj`: the location list (in the books mode the authors) in a grid over the shared
// table in its current order, every cell typed into in place; a changed code asks and goes on to
// the quantities and inventory numbers at the location. F5 new, F7 delete, F11 print, F3 search,
// as on the other code lists. It closes with its close box.
class LocationsScreen : public Screen
{
    Q_OBJECT
public:
    LocationsScreen(Session &session, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }

private:
    void novi();
    void brisi();
    void pisi();
    void trazi();
    // "šifre" and "inv. brojevi": the register screen `open` for the current location.
    void atLocation(void (*openScreen)(Session &, const QString &, const QString &, QWidget *));

    Grid *m_grid = nullptr;
};

} // namespace osa::ui
