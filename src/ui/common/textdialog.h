#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace osa::ui {

// One line of text, without a close box (no window frame; a frame of its own with the caption at
// its top): Enter or "potvrdi" hands the text over, "odustani" (also Esc, or closing it otherwise)
// hands nothing. Without echo the field shows "*" for every character: the password dialog
// `pwd` (caption "upišite lozinku").
class TextDialog : public QDialog
{
    Q_OBJECT
public:
    TextDialog(const QString &caption, const QString &label, bool echo, QWidget *parent = nullptr);

    std::optional<QString> value() const { return m_value; }
    QLineEdit *field() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLineEdit *m_field = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<QString> m_value;
};

} // namespace osa::ui
