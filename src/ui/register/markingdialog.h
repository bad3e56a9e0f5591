#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace osa {
class Session;
}

namespace osa::ui {

class OptionGroup;

// The marking dialog `oznaka` of the asset list: "prvo sve odznači", the list's order (set at once),
// a page for a code range and a page for name fragments; the page shown is the method. "označi"
// (also Enter) keeps the fields in their settings, marks and closes; Esc closes and leaves the
// marks and the kept fields as they were.
class MarkingDialog : public QDialog
{
    Q_OBJECT
public:
    MarkingDialog(Session &session, QWidget *parent = nullptr);

    int method() const;
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QLineEdit *firstFragment() const { return m_first; }
    QLineEdit *secondFragment() const { return m_second; }
    QLabel *fragmentLabel() const { return m_label; }

private:
    void mark();
    void showLabel();

    Session &m_session;
    QCheckBox *m_clearFirst = nullptr;
    QComboBox *m_order = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QLabel *m_label = nullptr;
    OptionGroup *m_combine = nullptr;
    bool m_marked = false;
};

} // namespace osa::ui
