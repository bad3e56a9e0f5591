#pragma once

#include "documents/linescreen.h"

class QRadioButton;

namespace osa::ui {

// The screen `prometrashod` ("rashod / otpis"): the lines of a disposal by code. Leaving a code
// fills the line from its asset (or names the code unknown), a quantity above the stock is cut
// back with its message, "izbor" (F8) picks from the asset list, "briši" gives the quantity back,
// "lokacije" opens the asset's locations, F9 edits the line with its asset, and "pregled" /
// "unos" show the lines by code or in the order of entry.
class DisposalScreen : public LineScreen
{
    Q_OBJECT
public:
    DisposalScreen(Session &session, QWidget *parent = nullptr);

    QRadioButton *byCodeOption() const { return m_byCode; }
    QRadioButton *byEntryOption() const { return m_byEntry; }

private:
    bool cellChanged(const CellChange &change);
    void setOrder(bool byCode);

    QRadioButton *m_byCode = nullptr;
    QRadioButton *m_byEntry = nullptr;
};

} // namespace osa::ui
