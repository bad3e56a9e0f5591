#pragma once

#include <QString>

namespace osa {
class Session;
}

namespace osa::shell {

// The name of the help page. A page of this name in the working folder (found without regard to
// case) takes precedence over the one shipped with the program, as a label layout does.
extern const QString HelpPageName;

struct HelpPage
{
    QString path;  // the page to open; empty on failure
    QString error; // why there is none, in Croatian
};

// The page F1 opens: the working folder's own page when there is one; otherwise the page shipped
// with the program, written through a checked write into the user's data folder
// (XDG_DATA_HOME/osa), each time anew so that it is the page of the program that runs. The working
// folder is never written, so the help opens also from a read-only folder.
HelpPage helpPage(Session &session);

// F1: opens helpPage() through the viewer launch with the desktop's program for HTML pages
// (viewer 1); a page that cannot be written is said (title "pomoć").
void openHelp(Session &session);

} // namespace osa::shell
