#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace osa {
class Session;
}

namespace osa::ui {

// The two-field search dialog of the code lists, assets and documents: caption "upišite što želite
// pronaći", a code field and a name field with the caller's labels, both selected on entry. "OK"
// writes the texts into the caller's variables, closes and runs the caller's search under the action
// guard; "X" closes and leaves the variables as they were.
//
//   SearchDialog dialog(session, QStringLiteral("šifra:"), QStringLiteral("usluga:"),
//                       session.trazi01, session.trazi02, [&](const QString &code, const QString &name) { … });
//   dialog.exec();
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<void(const QString &code, const QString &name)>;

    SearchDialog(Session &session, const QString &codeLabel, const QString &nameLabel, QString &code,
                 QString &name, Search search, QWidget *parent = nullptr);

    // Longest text each field takes (0: no limit).
    void setMaxLength(int codeLength, int nameLength);

    QLineEdit *codeField() const { return m_code; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void runSearch();

    Session &m_session;
    QString &m_codeVar;
    QString &m_nameVar;
    Search m_search;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace osa::ui
