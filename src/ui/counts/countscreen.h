#pragma once

#include "common/screen.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace osa::counts {
struct CountApplied;
}

namespace osa::ui {

class Grid;

// The screens of an inventory count, caption "obračun inventure", over the count open in
// session.doc.open: `prometinv` (by code: tick, "šifra", "naziv", "po bilanci", "po inventuri") and
// `prometinv1` (by inventory number: tick, "inv. broj", "naziv", "po bilanci" and "po inventuri" as
// ticks). Beside the lines the current location and the locations with their tick `printaj1`: a
// tick changed makes that location the current one and shows its lines. The controls under the grids run the count's rules
// (counts::…); every question and message comes from them. Keys: F7 "briši", F8 "dodaj osa" /
// "dodaj", F11 "piši"; "X" (tooltip "Kraj"), Esc and the close box clear them and close.
class CountScreen : public Screen
{
    Q_OBJECT
public:
    CountScreen(Session &session, bool byNumber, QWidget *parent = nullptr);

    bool byNumber() const { return m_byNumber; }
    Grid *grid() const { return m_lines; }
    Grid *locationGrid() const { return m_locations; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *currentLocationLabel() const { return m_current; }
    QCheckBox *showAllBox() const { return m_showAll; }
    QPushButton *scannerButton() const { return m_scanner; }
    QPushButton *fileButton() const { return m_file; }

    // The controls, as the buttons run them.
    void dodaj();
    void brisi();
    void oznaci(bool tick);
    void preseli();
    void redoslijed(bool byCode);
    void citac();
    void datoteka();
    void brisiStanja();
    void upisi(bool counted);
    void pisi(bool differences);
    void prikaziSve(bool on);

private:
    // After a tick of the location grid was written: the lines again (outside the grid's write).
    void locationTicked();
    // What a reading could not take, said over the lines as it left them.
    void tellReading(const counts::CountApplied &applied);
    void showCurrentLocation();
    // The location column of the lines, shown while "prikaži sve" is ticked.
    void showLocationColumn();

    bool m_byNumber = false;
    QLabel *m_heading = nullptr;
    QLabel *m_current = nullptr;
    Grid *m_lines = nullptr;
    Grid *m_locations = nullptr;
    QCheckBox *m_showAll = nullptr;
    QPushButton *m_scanner = nullptr;
    QPushButton *m_file = nullptr;
};

// The caption of the button "upiši iz datoteke", also when a reading ends.
QString fileButtonCaption();

} // namespace osa::ui
