#pragma once

#include "common/printdialog.h"

#include <QList>
#include <QString>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QGridLayout;

namespace osa::ui {

class SelectingLineEdit;

// The print dialogs of the three inventory lists, caption "ispis inventurnih listi", background
// boja3. Every option is bound to its setting and written at once; "piši" writes the page and opens
// it in the dialog's viewer, and the dialog stays open for another run. The date field holds the
// cut-off `datdo` (its text is selected on entry); an empty field means no date.
class InventoryDialog : public PrintDialog
{
    Q_OBJECT
public:
    InventoryDialog(Session &session, const QString &name, const QString &viewerSetting, QWidget *parent);

protected:
    // Places a widget of the options in the grid (row, column); the column spans `columns`.
    void place(QWidget *widget, int row, int column, int columns = 1);
    QLineEdit *addText(const QString &settingName);
    // Check boxes (caption, setting) one below the other in the grid, over `rows` rows.
    void addFlagColumn(const QList<std::pair<QString, QString>> &boxes, int row, int column, int rows);
    // The date field; its text is read into datdo by takeDate().
    SelectingLineEdit *addDateField(int row, int column);
    // Reads the date field into session.datdo; false (with a message) when the text is no date.
    bool takeDate();
    // A report button that Enter presses while it has the focus.
    QPushButton *addButton(const QString &caption, std::function<void()> report, std::function<bool()> ready = {});

    Session &m_session;
    QGridLayout *m_grid = nullptr;
    SelectingLineEdit *m_date = nullptr;
};

// `inventurneliste`: the inventory lists by location ("inventura.html", viewer korpr_inv).
class LocationListsDialog : public InventoryDialog
{
    Q_OBJECT
public:
    explicit LocationListsDialog(Session &session, QWidget *parent = nullptr);

    QComboBox *fromBox() const { return m_from; }
    QComboBox *toBox() const { return m_to; }
    QLabel *progressLabel() const { return m_progress; }
    QPushButton *printButton() const { return m_print; }

private:
    // Takes the date and the range into the session and the settings; false when the date is refused.
    bool takeOptions();

    QComboBox *m_from = nullptr;
    QComboBox *m_to = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_print = nullptr;
};

// `inventurneliste2`: the list on one list ("piši": "inventura2.html") and, from the button
// without a caption, its flat table ("inventura2a.html"); viewer korpr_inv2.
class OneListDialog : public InventoryDialog
{
    Q_OBJECT
public:
    explicit OneListDialog(Session &session, QWidget *parent = nullptr);

    QPushButton *printButton() const { return m_print; }
    QPushButton *tableButton() const { return m_table; }

private:
    QPushButton *m_print = nullptr;
    QPushButton *m_table = nullptr;
};

// `inventurneliste3`: the lists by account ("inventura.html", viewer korpr_inv3).
class AccountListsDialog : public InventoryDialog
{
    Q_OBJECT
public:
    explicit AccountListsDialog(Session &session, QWidget *parent = nullptr);

    QPushButton *printButton() const { return m_print; }

private:
    QPushButton *m_print = nullptr;
};

// The main menu's entries: each opens its dialog modally.
void openLocationListsDialog(Session &session, QWidget *parent);
void openOneListDialog(Session &session, QWidget *parent);
void openAccountListsDialog(Session &session, QWidget *parent);

} // namespace osa::ui
