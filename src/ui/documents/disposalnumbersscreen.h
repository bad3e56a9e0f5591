#pragma once

#include "documents/linescreen.h"

namespace osa::ui {

// The screen `prometrashod1`: the lines of a disposal by inventory number, one number a line, with
// its asset's name and the number's location. A typed or added ("dodaj") number marks the number
// disposed; "briši" frees it again. It binds no function keys.
class DisposalNumbersScreen : public LineScreen
{
    Q_OBJECT
public:
    DisposalNumbersScreen(Session &session, QWidget *parent = nullptr);
};

} // namespace osa::ui
