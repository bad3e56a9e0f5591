/*
 * Serves the record numbers of a table view as rows and writes typed values to the store. Reading
 * goes from row to record number to a cached record, then through the column's format. A typed
 * value goes from setData, which parses it, to write, which drops a value that changes nothing,
 * and on to writeCell, which holds the transaction. undoLast enters at writeCell with a refusal
 * check of its own. Record number 0 stands for no record, and m_formats runs parallel to
 * m_columns.
 */
#include "common/gridmodel.h"

#include "common/colours.h"
#include "common/jobcontrol.h"
#include "session/guard.h"
#include "session/session.h"
#include "store/database.h"

#include <QBrush>

namespace osa::ui {

namespace {
// Records kept in memory at most; scrolling through a large table reads the rest again.
constexpr int CacheLimit = 4000;
} // namespace

GridModel::GridModel(Session &session, store::Table table, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_session(session), m_table(table), m_columns(std::move(columns))
{
    const store::TableDef &def = store::tableDef(m_table);
    for (GridColumn &c : m_columns) {
        const store::FieldDef *f = c.field.isEmpty() ? nullptr : def.field(c.field);
        Q_ASSERT_X(c.field.isEmpty() || f, "GridModel", "column names a field the table does not have");
        // Clearing canEdit here is what lets write() use the field's definition without a null
        // check.
        if (!f)
            c.canEdit = false;
        // The column's own format wins, then the one made from the field; a computed column
        // without a format falls back to text.
        m_formats << (c.format ? *c.format : f ? FieldFormat::forField(*f) : FieldFormat::text());
    }
    reload();
}

int GridModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return c;
    return -1;
}

void GridModel::reload()
{
    // Remembered undo entries outlive a reload, as they name a record and a field, not a row.
    beginResetModel();
    m_cache.clear();
    m_recnos = m_session.view(m_table).recnos();
    endResetModel();
}

qint64 GridModel::recno(int row) const
{
    return row >= 0 && row < int(m_recnos.size()) ? m_recnos[size_t(row)] : 0;
}

int GridModel::rowOf(qint64 recno) const
{
    if (recno == 0)
        return -1;
    const auto it = std::find(m_recnos.begin(), m_recnos.end(), recno);
    return it == m_recnos.end() ? -1 : int(it - m_recnos.begin());
}

QVariantMap GridModel::record(int row) const
{
    const qint64 r = recno(row);
    if (r == 0)
        return {};
    auto it = m_cache.find(r);
    if (it == m_cache.end()) {
        // The work of a job holds the database (and its uncommitted rows): a row not read yet is
        // drawn empty meanwhile, and read when the window is drawn again after the work.
        if (JobControl::running())
            return {};
        // The whole cache is emptied at 4000 records, with no search for the oldest; rows on
        // screen are read again as they are drawn.
        if (m_cache.size() >= CacheLimit)
            m_cache.clear();
        it = m_cache.insert(r, m_session.store().read(m_table, r));
    }
    return *it;
}

void GridModel::refreshRecord(qint64 recno)
{
    m_cache.remove(recno);
    const int row = rowOf(recno);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GridModel::appendRow(qint64 recno)
{
    const int row = int(m_recnos.size());
    beginInsertRows({}, row, row);
    m_recnos.push_back(recno);
    endInsertRows();
    return row;
}

void GridModel::removeRow(qint64 recno)
{
    const int row = rowOf(recno);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_recnos.erase(m_recnos.begin() + row);
    m_cache.remove(recno);
    endRemoveRows();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_recnos.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::value(int row, int c) const
{
    const QVariantMap rec = record(row);
    const GridColumn &col = m_columns[c];
    // While a job runs, a row not read yet reaches compute as an empty map, so the function has to
    // cope with missing fields.
    if (col.compute)
        return col.compute(rec);
    return rec.value(col.field);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int c = index.column();
    const FieldFormat &fmt = m_formats[c];
    switch (role) {
    case Qt::DisplayRole:
        return fmt.display(value(index.row(), c));
    case Qt::EditRole:
        return fmt.editText(value(index.row(), c));
    case Qt::CheckStateRole:
        if (fmt.kind() == FieldFormat::Kind::Logical)
            return int(value(index.row(), c).toBool() ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::TextAlignmentRole:
        return int(m_columns[c].align.value_or(fmt.alignment()));
    case Qt::BackgroundRole:
        if (m_columns[c].highlighted)
            return QBrush(screenColour(m_session.settings(), Shade::Boja4));
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_columns[index.column()].canEdit)
        return f;
    if (m_formats[index.column()].kind() == FieldFormat::Kind::Logical)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_columns[index.column()].canEdit)
        return false;
    const int c = index.column();
    const FieldFormat &fmt = m_formats[c];
    if (role == Qt::CheckStateRole && fmt.kind() == FieldFormat::Kind::Logical)
        return write(index.row(), c, value.toInt() == Qt::Checked);
    if (role != Qt::EditRole)
        return false;
    const FieldFormat::Parsed parsed = fmt.parse(value.toString());
    if (!parsed.ok()) {
        m_session.prompter().inform(m_messageTitle, parsed.error, MessageIcon::Information);
        return false;
    }
    return write(index.row(), c, parsed.value);
}

bool GridModel::write(int row, int c, const QVariant &newValue)
{
    const qint64 r = recno(row);
    if (r == 0)
        return false;
    const store::FieldDef &def = *store::tableDef(m_table).field(m_columns[c].field);
    QVariant stored, before;
    const bool read = runGuarded(m_session, [&] {
        stored = store::normaliseForField(def, newValue);
        before = m_session.store().read(m_table, r).value(m_columns[c].field);
    });
    // Both sides are in stored form, so equal values stop here: no transaction, no change hook,
    // nothing to undo. The refresh makes the cell show what the store holds.
    if (!read || stored == before) {
        refreshRecord(r);
        return false;
    }
    return writeCell(r, c, before, stored);
}

bool GridModel::writeCell(qint64 recno, int c, const QVariant &before, const QVariant &stored,
                          const std::function<QString()> &refusal)
{
    const GridColumn &col = m_columns[c];
    bool kept = false;
    // A value typed into a cell is this marker's change, in the guard's message and the journal.
    m_session.procedura = store::tableName(m_table).toUpper() + QStringLiteral(".upis.");
    QString refused;
    runGuarded(m_session, [&] {
        store::Transaction tx(m_session.db());
        if (refusal && !(refused = refusal()).isEmpty())
            return;
        // Read again inside the transaction, so the hook is given the value this update replaces
        // and not one read earlier.
        const QVariant current = m_session.store().read(m_table, recno).value(col.field);
        m_session.store().update(m_table, recno, {{col.field, stored}});
        if (m_changeHook && !m_changeHook(CellChange{recno, c, col.field, current, stored}))
            return; // the transaction rolls back: the old value stays
        // Called after the hook, when the hook's own writes are already in place, and before the
        // commit.
        const undo::CellWrite done = undo::takeDown(m_session, m_table, recno, col.field, before);
        tx.commit();
        // Set only after the commit, so a refusal, a hook returning false or a failure leaves it
        // false.
        kept = true;
        // An undo passes a refusal and is not remembered; otherwise the next undo would bring back
        // the value just undone.
        if (m_undoable && !refusal)
            m_undo.push_back(done);
    });
    // The refusal text is carried out of the guarded block so that the message opens after the
    // transaction has ended.
    if (!refused.isEmpty())
        m_session.prompter().inform(m_messageTitle, refused, MessageIcon::Stop);
    // Run whether or not the write was kept: a hook may have filled other fields, and a rolled
    // back cell has to show its old value.
    refreshRecord(recno);
    return kept;
}

GridModel::Undone GridModel::undoLast()
{
    if (m_undo.empty()) {
        m_session.prompter().inform(m_messageTitle, QStringLiteral("Nema promjena za poništavanje."));
        return {};
    }
    const undo::CellWrite last = m_undo.back();
    m_undo.pop_back();
    const int c = columnOf(last.field);
    bool refused = false;
    // The values trade places: for a cell typed from 5 to 7, 5 is now the value to store and 7 the
    // one being replaced.
    const bool kept = c >= 0 && writeCell(last.recno, c, last.left.value(last.field), last.before, [&] {
        const QString why = undo::undoRefusal(m_session, last);
        refused = !why.isEmpty();
        return why;
    });
    // Put back when the hook turned it down or the write failed. A refused entry is dropped, so
    // the next undo reaches the one before it, and so is an entry whose field has no column.
    if (!kept && !refused && c >= 0)
        m_undo.push_back(last);
    return kept ? Undone{last.recno, c} : Undone{};
}

} // namespace osa::ui
