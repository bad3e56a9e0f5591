#pragma once

#include <QString>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The modal new-record and change dialogs of the code lists. Each shows the session's shared
// record variables, runs the rule of osa::codelists on "OK" and tells whether a record was added
// or changed (the flag `okej`, which the dialog clears before it opens).

// `novitecaj` ("nova lokacija"): code and name as sifratec/imetec last held them.
bool openNewLocationDialog(Session &session, QWidget *parent);

// `novikpl` ("novi račun"): number and name as racun/imerac last held them.
bool openNewAccountDialog(Session &session, QWidget *parent);
// The same for a typed account that does not exist (asset and document screens): the number
// prefilled, the name empty.
bool openNewAccountDialog(Session &session, QWidget *parent, const QString &number);

// `novigra` ("nova grupa"): code, name and rate cleared first, then the code set to `code`
// (a typed group that does not exist, or empty from the group screen).
bool openNewGroupDialog(Session &session, QWidget *parent, const QString &code = {});

// `editgra` ("izmjena grupe") for the current group of `gra`. After a change the group with the
// new code is current; closed without one, the group current before stays current.
bool openEditGroupDialog(Session &session, QWidget *parent);

} // namespace osa::ui
