#pragma once

#include "common/screen.h"

class QLineEdit;
class QListWidget;

namespace osa::ui {

// The screen `zakljucavanje` ("zaključavanje godine") of the tools page: the closed years with when
// and by whom each was closed, a year field, and "zaključaj" / "otključaj". The rules (the checks
// before closing, the settings password before opening) are settings::closeYear and openYear; the
// screen shows their answer.
class YearClosingScreen : public Screen
{
    Q_OBJECT
public:
    explicit YearClosingScreen(Session &session, QWidget *parent = nullptr);

    QLineEdit *yearField() const { return m_year; }
    QListWidget *closedList() const { return m_closed; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *openButton() const { return m_open; }

    void refresh();

private:
    void change(bool close);

    QLineEdit *m_year = nullptr;
    QListWidget *m_closed = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_open = nullptr;
};

} // namespace osa::ui
