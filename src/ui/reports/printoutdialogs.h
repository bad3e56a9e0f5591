#pragma once

#include "common/printdialog.h"

class QLineEdit;
class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The print dialog of the document open on a line screen (Session::doc.open), by its kind:
// `kpromet` (depreciation), `kprometrashod` (disposal), `kprometprimka` (acquisition), each with
// "piši", or `kprometio` (value correction) with "Dalje" and "X" and no window close box. Caption
// "ispis", viewer korpr_prom; the dialog stays open after each page. An inventory count opens
// `kprometinv1` (all shown lines) or, with `differences`, `kprometinv` (the differences), both
// with "piši". A document of another kind is answered with a message.
void openDocumentPrintout(Session &session, QWidget *parent, bool differences = false);

// The dialog itself, for the line screens that keep it and for tests.
class DocumentPrintDialog : public PrintDialog
{
    Q_OBJECT
public:
    // `differences` chooses between the two printouts of an inventory count; other kinds ignore it.
    DocumentPrintDialog(Session &session, QWidget *parent = nullptr, bool differences = false);

    QPushButton *printButton() const { return m_print; }

private:
    QPushButton *m_print = nullptr;
};

// The dialog `proomet` of the transaction overview: "od:" (datod) and "do:" (datdo), table style,
// viewer korpr_bilr and "piši"; "X" and Esc close it.
class OverviewDialog : public PrintDialog
{
    Q_OBJECT
public:
    OverviewDialog(Session &session, QWidget *parent = nullptr);

    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QPushButton *printButton() const { return m_print; }

private:
    // Takes both typed dates into datod and datdo; false, after its message, when one is not a date.
    bool takeDates();
    void showDates();

    Session &m_session;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QPushButton *m_print = nullptr;
};

// The main-menu entry "promet": the dialog `proomet` over the period the menu prepared.
void openTransactionOverview(Session &session, QWidget *parent);

} // namespace osa::ui
