#pragma once

#include <functional>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The line screens the document register opens but does not build itself. Each opens its screen
// modally on session.doc.open (filled by the register's opening step) and returns when it closes;
// `lineSearch` is the line search of every line screen (`isci`): it moves the promet view's current
// record to the line found. An empty member means that screen is not there yet: the register and
// the depreciation lines say so in a message instead.
struct LineScreenOpeners
{
    using Open = std::function<void(Session &session, QWidget *parent)>;
    Open acquisition;      // prometprimka
    Open disposal;         // prometrashod
    Open disposalByNumber; // prometrashod1
    Open valueCorrection;  // prometio
    Open count;            // prometinv, and prometinv1 for a count by inventory number
    Open lineSearch;       // isci / trazipromet
};

// The openers the program's document register uses (the main menu's "temeljnice").
LineScreenOpeners lineScreenOpeners();

} // namespace osa::ui
