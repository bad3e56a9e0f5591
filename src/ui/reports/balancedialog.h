#pragma once

#include "common/printdialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace osa::ui {

// The print dialogs of the three balances (caption "ispis", background boja3): table style and
// viewer, the dates, "svaki konto na posebnu stranicu", "piši", the progress label and a progress
// bar for the seconds a large register takes.
//   bilancaracun     "na dan:" (datdo), korbilracstr, korpr_bilr; a second button without a
//                    caption writes "bilanca.txt"
//   bilancaispravak  "na dan:" (datdo), korbilamstr, korpr_bili
//   bilancaizvor     "od:" (datod) and "do:" (datdo), korbilracstr, korpr_biliz
// A date field's content is selected on entry; an empty one is no cut-off. A typed date stays in
// the session after the dialog closes. A date that is no date is refused with its message and the
// report is not run.
class BalanceDialog : public PrintDialog
{
    Q_OBJECT
public:
    enum class Kind { ByAccount, ByDepreciationAccount, BySource };

    BalanceDialog(Session &session, Kind kind, QWidget *parent = nullptr);

    QLineEdit *fromField() const { return m_from; } // bilancaizvor only
    QLineEdit *toField() const { return m_to; }
    QCheckBox *ownPagesBox() const { return m_ownPages; }
    QPushButton *writeButton() const { return m_write; }
    QPushButton *textButton() const { return m_text; } // bilancaracun only
    QLabel *progressLabel() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }

private:
    QLineEdit *addDate(const QString &label, const QString &name);
    // Takes the typed dates; false, after the message, when one is not a date.
    bool takeDates();
    bool takeDate(QLineEdit *field, QDate &date);
    void showDates();
    void showProgress(const QString &label, qint64 done, qint64 total);

    Session &m_session;
    Kind m_kind;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QCheckBox *m_ownPages = nullptr;
    QPushButton *m_write = nullptr;
    QPushButton *m_text = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};

// The main menu's entries: the dialog, modal; focus returns to the menu's button afterwards.
void openBalanceByAccountDialog(Session &session, QWidget *parent);
void openBalanceByDepreciationAccountDialog(Session &session, QWidget *parent);
void openBalanceBySourceDialog(Session &session, QWidget *parent);

} // namespace osa::ui
