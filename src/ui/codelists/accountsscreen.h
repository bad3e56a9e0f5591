#pragma once

#include "common/screen.h"

namespace osa::ui {

class Grid;

// The screen `kpl`: the chart of accounts in use (the bookkeeping program's when attached) in a
// grid in account order, every cell typed into in place (an empty number is refused); F5 new, F7
// delete, F11 print, F3 search.
class AccountsScreen : public Screen
{
    Q_OBJECT
public:
    AccountsScreen(Session &session, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }

private:
    void novi();
    void brisi();
    void pisi();
    void trazi();

    Grid *m_grid = nullptr;
};

} // namespace osa::ui
