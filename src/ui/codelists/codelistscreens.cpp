#include "codelists/codelistscreens.h"

#include "codelists/accountsscreen.h"
#include "codelists/groupsscreen.h"
#include "codelists/locationsscreen.h"
#include "common/session.h"

namespace osa::ui {

namespace {

template<typename ScreenType>
void open(Session &session, store::Table table, QWidget *parent)
{
    session.store().select(table);
    session.view(table).first();
    ScreenType screen(session, parent);
    screen.exec();
}

} // namespace

void openLocationsScreen(Session &session, QWidget *parent)
{
    open<LocationsScreen>(session, store::Table::tecaj, parent);
}

void openChartScreen(Session &session, QWidget *parent)
{
    open<AccountsScreen>(session, store::Table::kpl, parent);
}

void openGroupsScreen(Session &session, QWidget *parent)
{
    open<GroupsScreen>(session, store::Table::gra, parent);
}

} // namespace osa::ui
