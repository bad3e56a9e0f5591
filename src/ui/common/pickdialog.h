#pragma once

#include "common/prompter.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTreeView;

namespace osa::store {
class Settings;
}

namespace osa::ui {

class PickListModel;

// The pick dialog of every list: the rows of a PickRequest, starting on its start row. "OK", Enter
// and a double-click choose the highlighted row and close; "X" (when the request has it), Esc and the
// close box close without a choice. With a filter, the field "PRONADI:" rebuilds the list through
// the request's filter at every keystroke and goes back to the first row.
class PickDialog : public QDialog
{
    Q_OBJECT
public:
    // `settings` gives the background (boja1); it may be null.
    PickDialog(const PickRequest &request, const store::Settings *settings, QWidget *parent = nullptr);
    ~PickDialog() override;

    // The choice; none when closed without one.
    std::optional<PickResult> result() const { return m_result; }

    // The row highlighted now (0-based; -1 when the list is empty) and the rows shown.
    int currentRow() const;
    const PickList &rows() const;
    void setCurrentRow(int row);

    QTreeView *list() const { return m_list; }
    QLineEdit *filterField() const { return m_filter; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();
    void rowActivated(const QModelIndex &index);
    void filterEdited(const QString &text);

    PickRequest m_request;
    PickListModel *m_model = nullptr;
    QTreeView *m_list = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<PickResult> m_result;
};

} // namespace osa::ui
