#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace osa::ui {

// The confirm and cancel buttons of a small dialog, at the right end of a row appended to `root`:
// the first is the default button (Enter), the second rejects the dialog. What confirming does is
// the caller's to connect.
struct DialogButtons
{
    QPushButton *confirm;
    QPushButton *cancel;
};

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *root, const QString &confirm = QStringLiteral("OK"),
                               const QString &cancel = QStringLiteral("X"));

} // namespace osa::ui
