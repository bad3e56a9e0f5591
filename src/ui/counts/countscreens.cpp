#include "counts/countscreens.h"

#include "common/pickdialog.h"
#include "counts/countlines.h"
#include "counts/countscreen.h"
#include "session/guard.h"
#include "session/session.h"

namespace osa::ui {

void openCountLines(Session &session, QWidget *parent)
{
    if (!runGuarded(session, [&] { counts::showCountLines(session); }))
        return;
    CountScreen screen(session, session.doc.open.byInventoryNumber(), parent);
    screen.exec();
}

std::optional<QString> pickMoveTarget(Session &session, QWidget *parent)
{
    PickDialog dialog(counts::moveTargetRequest(session), &session.settings(), parent);
    // Only "OK" (or Enter) accepts: a row double-clicked and the window closed takes none.
    if (dialog.exec() != QDialog::Accepted || !dialog.result())
        return std::nullopt;
    return dialog.result()->row.key;
}

} // namespace osa::ui
