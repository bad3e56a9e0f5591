#pragma once

#include "settings/backupjob.h"

class QWidget;

namespace osa::ui {

// The runner of the backup's long steps in the desktop program: each step runs on a worker thread
// while a modal window over `parent` shows its caption, the bytes moved and "prekini" (Esc and
// closing the window ask the same); the window goes when the step has ended. The interface thread
// keeps answering meanwhile.
settings::JobRunner backupRunner(QWidget *parent);

} // namespace osa::ui
