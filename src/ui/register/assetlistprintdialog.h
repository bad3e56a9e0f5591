#pragma once

#include "common/printdialog.h"

class QLineEdit;

namespace osa::ui {

// The dialog `kosa` (caption "ispis"): the print dialog of the asset list with the field
// "stanje na dan:" bound to the cut-off date datdo and its three report buttons.
class AssetListPrintDialog : public PrintDialog
{
    Q_OBJECT
public:
    AssetListPrintDialog(Session &session, QWidget *parent = nullptr);

    QLineEdit *dateField() const { return m_date; }
    QPushButton *listButton() const { return m_list; }
    QPushButton *registerButton() const { return m_register; }
    QPushButton *exportButton() const { return m_export; }

private:
    // Takes the typed date as the cut-off; false, after its message, when it is not a date.
    bool takeDate();
    void showDate();

    Session &m_session;
    QLineEdit *m_date = nullptr;
    QPushButton *m_list = nullptr;
    QPushButton *m_register = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace osa::ui
