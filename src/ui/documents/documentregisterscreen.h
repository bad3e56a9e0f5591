#pragma once

#include "common/gridcolumn.h"
#include "common/screen.h"
#include "documents/linescreenopeners.h"
#include "documents/register.h"

#include <QHash>

class QPushButton;

namespace osa::ui {

class Grid;

// The register's grid: "broj", "datum", "opis" (typed into in place) and "stavki".
QList<GridColumn> documentRegisterColumns(Session &session);

// `tem`, "temeljnice": every document, the newest number first, with its line count. Number,
// date and description are typed into in place (a new date is written into every line of the
// document). "nova:" creates a document of each kind and opens it; "otvori" opens the current one
// with the register minimised and disabled until its line screen closes; "briši" (F7) deletes it
// with its lines; "traži" (F3) searches by number or date; "piši" prints the list.
class DocumentRegisterScreen : public Screen
{
    Q_OBJECT
public:
    DocumentRegisterScreen(Session &session, LineScreenOpeners openers, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QPushButton *newButton(documents::NewKind kind) const { return m_newButtons.value(int(kind)); }

    void novi(documents::NewKind kind);
    void otvori();
    void brisi();
    void trazi();
    void pisi();

private:
    // Opens document `recno` on its line screen; `minimise` for "otvori".
    void open(qint64 recno, bool minimise);

    LineScreenOpeners m_openers;
    Grid *m_grid = nullptr;
    QHash<int, QPushButton *> m_newButtons;
};

} // namespace osa::ui
