#pragma once

#include <QDialog>
#include <QPoint>

class QLineEdit;
class QPushButton;

namespace osa::ui {

// The confirmation dialog `stopu`: caption "?", no close box (no window frame, a frame of its own),
// centred and kept in place, the question
// in a read-only centred field that takes no focus, and the buttons "Da" and "X". The answer is the
// caption of the button pressed; Esc answers "X", and so does the default button, so that a
// destructive action never goes ahead on a stray Enter.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfirmDialog(const QString &question, QWidget *parent = nullptr);

    QString answer() const { return m_answer; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

    // Opens the dialog modally and returns "Da" or "X".
    static QString ask(const QString &question, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QLineEdit *m_question = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QString m_answer = QStringLiteral("X");
    QPoint m_place;
    bool m_placed = false;
};

} // namespace osa::ui
