#pragma once

#include "common/prompter.h"
#include "store/schema.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace osa {
class Session;
}

namespace osa::store {
class Filter;
class TableView;
}

namespace osa::codelists {

// One code list as its search sees it: the table, its key and name fields, how the key is
// compared and how a result row reads, and the list's message title and pick dialog.
struct CodeList
{
    store::Table table;
    QString keyField;   // "sifratec", "racun", "sgra"
    QString nameField;  // "imetec", "imerac", "imegra"
    bool keyIgnoresCase;
    QString (*rowText)(const QString &key, const QString &name);
    QString title;      // title of "Nema pronađenih."
    QString pickName;   // "trazi2tecaj", "trazi2", "trazi2gra"
};

// The search common to the code lists: rows (rowText, key), ordered by key, of the records not
// deleted whose trimmed key contains the trimmed `code` (both upper-cased when the key ignores
// case) and whose trimmed, upper-cased name contains the trimmed, upper-cased `name`. An empty
// text imposes no condition; both empty give no rows. Filters left on the table do not apply.
PickList searchRows(Session &session, const CodeList &list, const QString &code, const QString &name);

// The end of every code-list search: no row → "Nema pronađenih."; one row → that record becomes
// current; several → the pick dialog (not at the right edge) from its first row, and the chosen
// row's record becomes current. Returns the record made current, 0 when none was.
qint64 showSearchResult(Session &session, const CodeList &list, const PickList &rows);

// `key` in the form `field` of `table` keeps it (right-trimmed, cut to the field's width), so a
// typed code compares with stored ones.
QString storedKey(store::Table table, const QString &field, const QString &key);

// The rule for a code or an account number typed over an existing one: it must not be empty
// (nothing but blanks), since a record without its key loses its data at the next opening. False,
// after "Prazna šifra." (information icon, title "OSA"), when `code` is empty.
bool codeNotEmpty(Session &session, const QString &code);

// Whether a record of `table` not deleted passes `condition`; filters left on views do not apply.
bool anyLive(Session &session, store::Table table, const store::Filter &condition);

// All fields of record `recno` of `table`; empty when there is no such record or it is deleted.
QVariantMap liveRecord(Session &session, store::Table table, qint64 recno);

// Makes the first record (in the view's order, through its filter) whose `field` equals `key`
// current. When there is none the current record stays and 0 is returned.
qint64 makeCurrent(store::TableView &view, const QString &field, const QString &key);

// The record a screen stands on once records are gone: `before` is the view's record list taken
// before the removal; the answer is the first record after `recno` in it that is still visible,
// else the last still visible before it, else the view's first record, else none (0).
qint64 nearestRemaining(const store::TableView &view, const std::vector<qint64> &before, qint64 recno);

} // namespace osa::codelists
