#pragma once

#include "common/prompter.h"

#include <QAbstractTableModel>

namespace osa::ui {

// The rows of a pick dialog: the text in the first column, then one column per label from the rows'
// extra values (extra[0] under the first label, …).
class PickListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    PickListModel(QStringList columnLabels, QObject *parent = nullptr);

    void setRows(PickList rows);
    const PickList &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_labels;
    PickList m_rows;
};

} // namespace osa::ui
