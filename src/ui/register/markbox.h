#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QLineEdit;
class QWidget;

namespace osa::ui {

// The box "OZNAČI:" of the register screens, with its label, at the end of `layout`. `typed` runs
// at every change of its text (typing or erasing).
QLineEdit *addMarkBox(QBoxLayout *layout, QWidget *parent, std::function<void(const QString &)> typed);

} // namespace osa::ui
