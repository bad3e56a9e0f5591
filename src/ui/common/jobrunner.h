#pragma once

#include "common/jobcontrol.h"

#include <QString>
#include <functional>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// How the window shows a job while it runs.
struct JobDisplay
{
    QString name;           // the progress window's object name
    QString label;          // shown until the work reports a label of its own
    bool stoppable = true;  // offers "prekini" (and Esc) while a stop leaves everything as it was
    // Called on the interface thread with each new state the window shows, and once with the last.
    std::function<void(const JobControl::State &)> follow;
};

// Runs `work` on a worker thread while the interface thread stays free: the wait cursor at once,
// and for work that takes longer than a moment a modal window with the label and a bar (a busy
// bar while the work reports no count) and "prekini". Questions the work asks through the GUI
// prompter are shown on the interface thread. Nothing else in the window can be used meanwhile.
// True when the work ran to its end; false when it stopped on "prekini" (its transaction rolled
// back, no page half-written). A failure of the work is thrown again here.
bool runJob(const JobDisplay &display, QWidget *parent, const std::function<void()> &work);

// runJob for an action of the session: a stop is told in a short message that closes by itself.
bool runJob(Session &session, const JobDisplay &display, QWidget *parent, const std::function<void()> &work);

// The runner of the core's transfers (JobRunner) in the desktop program: each step runs as runJob
// over the window of `parent`, in a progress window named `name`, titled and labelled with the
// step's label; once the step counts bytes, the label is followed by the kB moved ("šaljem...
// 120 kB od 800 kB"). The caller tells what a stop meant.
JobRunner transferRunner(const QString &name, QWidget *parent);

} // namespace osa::ui
