#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace osa::store {

class Database;

// The change journal: the table `dnevnik` in the database it describes, written by triggers on
// every journaled table, so that every path that changes the register (screens, osa-cli, an
// import, a count's write-back, the conversion, a restore) leaves its entries in the same
// transaction as the change, and a change that is rolled back leaves none.
//
// One entry per changed record: kada (the moment, "yyyy-MM-dd HH:mm:ss"), korisnik, program,
// mjesto (screen or verb), tablica, zapis (the record's recno), sifra (the record's code: the
// asset's for assets, their locations, lines and numbers), dokument (the document's code for
// documents and their lines), kljuc (the record's whole key), radnja and polja. An insert names
// the record (its values are the record's own, and every later change is journaled); a change
// holds in polja, as a JSON object, each changed field with [old, new] in its stored form; a
// record removed for good holds its last values as [old, null]. The marks that only select rows for
// a screen, a print or labels (dali, printaj1) are not journaled. The program never changes or
// deletes an entry: triggers refuse both.

// A table whose changes are journaled: its name, the field of its code, of its document (empty:
// none) and the fields of its whole key. Adding a table to journal is one line in journal.cpp.
struct JournaledTable
{
    QString name;
    QString codeField;
    QString documentField;
    QStringList keyFields;
};
const std::vector<JournaledTable> &journaledTables();

inline QString journalTable() { return QStringLiteral("dnevnik"); }

// What radnja says.
namespace journalAction {
inline QString inserted() { return QStringLiteral("unos"); }
inline QString changed() { return QStringLiteral("promjena"); }
inline QString deleted() { return QStringLiteral("brisanje"); }     // the deleted flag set
inline QString undeleted() { return QStringLiteral("povrat"); }     // the deleted flag cleared
inline QString removed() { return QStringLiteral("uklanjanje"); }   // the record removed for good
inline QString restored() { return QStringLiteral("učitana zaštita"); }
} // namespace journalAction

// Creates the journal table, its indexes and the triggers of every journaled table that exists in
// `schema`, and replaces a trigger whose text is not the one this program writes (a table that
// gained a field). Writes nothing when all is in place. Runs inside the caller's transaction.
void ensureJournal(Database &db, const QString &schema = QStringLiteral("main"));

// Journals the changes of `table` in the attached database `schema` (the bookkeeping program's
// chart) into this connection's own journal, as "schema.table", by temporary triggers that live as
// long as the connection; the attached file itself is not changed. unjournalAttachedTable() drops
// them again before the file is detached.
void journalAttachedTable(Database &db, const QString &schema, const QString &table);
void unjournalAttachedTable(Database &db, const QString &schema, const QString &table);

// Whether `schema` holds a journal (a database of an older program, opened read-only, has none).
bool hasJournal(Database &db, const QString &schema = QStringLiteral("main"));

// One entry that no table's trigger writes: an event of the whole database (a restore), with a
// note in kljuc. Written in the caller's transaction, under the connection's journal context.
void journalEvent(Database &db, const QString &action, const QString &note);

} // namespace osa::store
