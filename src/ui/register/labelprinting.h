#pragma once

#include "register/labels.h"

#include <QString>

class QBoxLayout;
class QCheckBox;
class QPushButton;
class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

class Grid;
class Screen;

// The labels of the marked rows of one screen: the work table and pictures are made, then the user
// chooses the print path ("pisač" through the system's print dialog, or "PDF datoteka" for a user
// without a label printer). A faulty or missing layout, or nothing marked, prints nothing and says
// so; codes without a barcode are named, and the other labels still print.
void printLabels(Session &session, reg::LabelSource source, QWidget *parent);

// The button "ispis naljepnica" of a screen, placed in `layout`: runs printLabels() as one action
// and gives the keys back to `grid`.
QPushButton *addLabelButton(Screen *screen, Grid *grid, QBoxLayout *layout, reg::LabelSource source);

// A check box in `layout` bound to the logical setting `name`: a change is in effect at once.
QCheckBox *addSettingBox(Session &session, QBoxLayout *layout, QWidget *parent, const QString &caption,
                         const QString &name);

} // namespace osa::ui
