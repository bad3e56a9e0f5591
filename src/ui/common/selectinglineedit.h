#pragma once

#include <QLineEdit>

namespace osa::ui {

// A text field whose whole text is selected whenever it receives the focus, so typing replaces it.
class SelectingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace osa::ui
