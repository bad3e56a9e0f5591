#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace osa {
class Session;
}

namespace osa::ui {

class OptionGroup;

// `zbrojracuni`, "zbroj po računima": the depreciation of a document per counter-account, the
// table style of the page and "ispis", which writes "analitika.html" and opens it; "X" closes.
class AccountTotalsDialog : public QDialog
{
    Q_OBJECT
public:
    AccountTotalsDialog(Session &session, const QString &codedok, const QString &description, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *printButton() const { return m_print; }

private:
    Session &m_session;
    QListWidget *m_list = nullptr;
    QPushButton *m_print = nullptr;
};

} // namespace osa::ui
