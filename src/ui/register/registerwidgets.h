#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace osa::ui {

class Grid;
class Screen;

// The box "OZNAČI:" of the register screens, with its label, at the end of `layout`. `typed` runs
// at every change of its text (typing or erasing).
QLineEdit *addMarkBox(QBoxLayout *layout, QWidget *parent, std::function<void(const QString &)> typed);

// A button of `screen` for `action` (one user action) after which the keys typed go to `grid`
// again, as after any dialog the action opened.
QPushButton *addGridButton(Screen *screen, Grid *grid, const QString &caption, std::function<void()> action);

} // namespace osa::ui
