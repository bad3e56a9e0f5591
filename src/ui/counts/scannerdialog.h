#pragma once

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace osa::store {
class Settings;
}

namespace osa::ui {

// The dialog `metrologic` (caption "metrologic"): the scanner, set in its cradle or told to
// "Transmit All Records", types its stored records into the edit box as keystrokes, one record a
// line. "OK" hands the captured text on; "X", Esc and the close box abandon the reading. The box
// holds the focus from the start, so the first record lands in it; Enter there starts a new line
// (the scanner ends every record with it) and never closes the dialog.
class ScannerDialog : public QDialog
{
    Q_OBJECT
public:
    // `settings` gives the background (boja1); it may be null.
    explicit ScannerDialog(const store::Settings *settings, QWidget *parent = nullptr);

    // The text captured when "OK" was pressed; none when the reading was abandoned.
    std::optional<QString> text() const { return m_text; }

    QPlainTextEdit *textBox() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens the dialog modally; the captured text, or none for "X".
    static std::optional<QString> capture(const store::Settings *settings, QWidget *parent);

private:
    QPlainTextEdit *m_box = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<QString> m_text;
};

} // namespace osa::ui
