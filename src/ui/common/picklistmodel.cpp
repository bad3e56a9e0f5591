/*
 * Serves a list of rows as a read-only table whose column 0 is the text and whose column n is
 * extra value n - 1; setRows() swaps the whole list inside a model reset, so indexes held from
 * before are invalid.
 */
#include "common/picklistmodel.h"

namespace osa::ui {

PickListModel::PickListModel(QStringList columnLabels, QObject *parent)
    : QAbstractTableModel(parent), m_labels(std::move(columnLabels))
{
}

void PickListModel::setRows(PickList rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PickListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PickListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_labels.size());
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const PickRow &row = m_rows[index.row()];
    if (index.column() == 0)
        return row.text;
    const int extra = index.column() - 1;
    // A row may carry fewer extras than there are labels; the cells left over show empty text.
    return extra < row.extra.size() ? row.extra[extra] : QString();
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The text column has no heading, so section 1 takes label 0.
    return section == 0 ? QString() : m_labels.value(section - 1);
}

} // namespace osa::ui
