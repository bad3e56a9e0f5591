#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace osa::ui {

// A label that shows its text as it stands: names, addresses and codes are the user's data, and
// a name such as "<b>Škola</b>" is shown with its signs, never read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent);

} // namespace osa::ui
