/*
 * Opens the location, account and group screens through one shared template.
 */
#include "codelists/codelistscreens.h"

#include "codelists/accountsscreen.h"
#include "codelists/groupsscreen.h"
#include "codelists/locationsscreen.h"
#include "session/session.h"

namespace osa::ui {

namespace {

template<typename ScreenType>
void open(Session &session, QWidget *parent)
{
    // The screen is a local object: it is built anew at each opening and is gone, with its grid,
    // when exec() returns.
    ScreenType screen(session, parent);
    screen.exec();
}

} // namespace

void openLocationsScreen(Session &session, QWidget *parent)
{
    open<LocationsScreen>(session, parent);
}

void openChartScreen(Session &session, QWidget *parent)
{
    open<AccountsScreen>(session, parent);
}

void openGroupsScreen(Session &session, QWidget *parent)
{
    open<GroupsScreen>(session, parent);
}

} // namespace osa::ui
