#pragma once

#include "common/writeresult.h"
#include "store/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace osa {
class PageWriter;
class Session;
} // namespace osa

namespace osa::journal {

// One field of a journaled change, both values as the screens show them.
struct FieldChange
{
    QString field;
    QString before;
    QString after;
};

// One entry of the change journal (`dnevnik`, written by the store's triggers).
struct Entry
{
    qint64 recno = 0;
    QString kada; // "yyyy-MM-dd HH:mm:ss"
    QString korisnik;
    QString program;
    QString mjesto;
    QString tablica;
    qint64 zapis = 0;
    QString sifra;
    QString dokument;
    QString kljuc;
    QString radnja;
    std::vector<FieldChange> fields;
};

// Which entries a page shows, in the order they were written.
struct Selection
{
    QDate from; // null: from the first entry
    QDate to;   // null: to the last; the whole day `to` is included
    // Only entries whose code or document was `code` when they were written (empty: any).
    QString code;
    // A history (recordTable not empty): only the entries of record `record` of `recordTable` and
    // of the records of each related table whose field holds `relatedCode` now (deleted ones too),
    // whatever their code was when an entry was written.
    QString recordTable;
    qint64 record = 0;
    struct Related
    {
        QString table;
        QString field;
    };
    std::vector<Related> related;
    QString relatedCode;
};

// The entries of `selection`, each handed whole to `each` as it is read (a page of a long journal
// never holds it all), or all of them at once.
void forEachEntry(Session &session, const Selection &selection, const std::function<void(const Entry &)> &each);
std::vector<Entry> readEntries(Session &session, const Selection &selection);

// A stored value of `table`.`field` as the screens show it: amounts and quantities with their
// decimals, dates as dd/MM/yyyy, flags as "da"/"ne".
QString shownValue(const QString &table, const QString &field, const QVariant &stored);

// The table of the entries of `selection`, one row per changed field (the entry's own columns on
// its first row), or the line "nema promjena" when there are none.
void writeEntries(PageWriter &page, Session &session, const Selection &selection);

// "dnevnik promjena.html": the entries of `selection` with the date range (and code) above them.
QString journalPageName();
WriteResult writeJournalPage(Session &session, const Selection &selection);

// "povijest.html": the history of one record: its own entries and, for an asset or a document,
// those of its lines, placements and numbers.
QString historyPageName();
WriteResult writeHistoryPage(Session &session, const QString &title, const Selection &selection);
// The history of the current record `recno` of `table`, handed to the desktop to open; a page that
// cannot be written is shown as a message.
WriteResult printHistory(Session &session, store::Table table, qint64 recno);
// A page written: handed to the desktop to open; one that could not be written: its message shown.
WriteResult showPage(Session &session, const WriteResult &written);

// The selection of the history of record `recno` of `table`, with the title of its page.
Selection historySelection(Session &session, store::Table table, qint64 recno, QString *title = nullptr);

} // namespace osa::journal
