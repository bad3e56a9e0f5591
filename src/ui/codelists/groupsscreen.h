#pragma once

#include "common/screen.h"

namespace osa::ui {

class Grid;

// The screen `gra`: the depreciation groups in code order; name and rate (never negative) are typed into in place,
// the code changes only through "promjeni (F9)", which carries it to the assets of the group.
class GroupsScreen : public Screen
{
    Q_OBJECT
public:
    GroupsScreen(Session &session, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }

private:
    void novi();
    void brisi();
    void promjeni();
    void pisi();
    void trazi();

    Grid *m_grid = nullptr;
};

} // namespace osa::ui
