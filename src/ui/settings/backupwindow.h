#pragma once

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The button "učitavanje podataka sa Orvelant servera" of the settings screen: the restore from the
// backup server with its progress in the caption of `parent`'s window. When an archive was picked,
// or the pick closed without one, that window is closed afterwards (the settings screen ends), as
// the restore asks. Also usable when the tables could not be opened: it opens them again.
void restoreFromServer(Session &session, QWidget *parent);

// The offer of the backup upload when the program starts or closes, its progress in the caption of
// `window`; without a window a small one of its own shows the progress while the upload runs.
// Nothing happens when no server address is set.
void offerBackup(Session &session, QWidget *window = nullptr);

} // namespace osa::ui
