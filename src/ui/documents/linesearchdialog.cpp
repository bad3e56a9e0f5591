/*
 * Runs the modal line search on the session's two search texts, trazi01 and trazi02. The open
 * document's code goes with the search, so session.doc.open must be filled before the dialog is
 * used.
 */
#include "documents/linescreens.h"

#include "common/searchdialog.h"
#include "documents/linesearch.h"
#include "session/session.h"

#include <QPushButton>

namespace osa::ui {

void openLineSearch(Session &session, QWidget *parent)
{
    // `trazipromet`: "OK" only; closing the window cancels.
    SearchDialog dialog(session, QStringLiteral("šifra:"), QStringLiteral("naziv:"), session.trazi01, session.trazi02,
                        [&session](const QString &code, const QString &name) {
                            documents::searchLines(session, session.doc.open.codedok, code, name);
                        },
                        parent);
    dialog.setObjectName(QStringLiteral("trazipromet"));
    dialog.setMaxLength(40, 40);
    dialog.cancelButton()->hide();
    dialog.exec();
}

} // namespace osa::ui
