#pragma once

#include "store/settings.h"

#include <QList>
#include <QString>

namespace osa::store {

// Memory files ("KORISNIK.MEM", "BOJA.MEM", …): named, typed variables in a readable UTF-8 text.
//
//   # osa memory file 1
//   korime1 C "Osnovna škola \"Braća Radić\""
//   korosk N 1
//   korsosa6 L T
//   kordatum D 2026-12-22
//
// One entry a line: the name, a type letter (C text, N number, L logical, D date) and the value.
// Texts are quoted, with \" \\ \n \r \t as escapes; numbers are exact plain decimals ("-12.5");
// logicals T or F; dates yyyy-MM-dd or nothing for an empty date. Names are case-insensitive and
// held in lower case. Lines starting with "#" and blank lines are comments. A malformed line is
// skipped on its own; every other entry of the file still counts.
//
// The files are shared with the other programs of the family and edited by hand: a line that is
// not UTF-8 is read as windows-1250, and saving into an existing file (updateMemFile) rewrites only
// the lines whose values changed. Every other line, one that does not read included, stays byte for
// byte in its place. A file written here is readable by its owner alone: the settings hold passwords.

struct MemEntry
{
    QString name;
    SettingValue value;
    bool operator==(const MemEntry &) const = default;
};

// A line of a memory file that does not read as an entry: its number (from 1) and the name it
// starts with (empty when it starts with none).
struct MemUnreadable
{
    int line = 0;
    QString name;
};

struct MemReadResult
{
    bool found = false;      // the file existed and could be read
    QList<MemEntry> entries; // in file order; a later entry of the same name wins on restore
    int skipped = 0;         // malformed lines left out
    QList<MemUnreadable> unreadable; // those lines, in file order
    QString error;           // Croatian text when the file existed but could not be read
};

struct MemWriteResult
{
    bool ok = false;
    QString error; // Croatian text when the file could not be written
};

// The text of a memory file and back. parseMemText never fails: bad lines are counted in `skipped`.
QByteArray formatMemText(const QList<MemEntry> &entries);
QList<MemEntry> parseMemText(const QByteArray &text, int *skipped = nullptr);

// One line of a memory file as it stands, its line end included.
struct MemLine
{
    enum class Kind { Entry, Comment, Unreadable };
    QByteArray raw;
    int number = 0; // from 1
    Kind kind = Kind::Comment;
    MemEntry entry; // an Entry's name and value; the leading name of an Unreadable line
};
QList<MemLine> splitMemText(const QByteArray &text);

// `old` with `entries` written into it: the last line of each entry's name that reads gets the new
// value when it differs, an entry whose name only stands in lines that do not read goes just before
// the first of them, any other is added at the end. Everything else stays byte for byte.
QByteArray mergeMemText(const QByteArray &old, const QList<MemEntry> &entries);

// Reads the file at `path`; a missing file gives found = false and no error.
MemReadResult readMemFile(const QString &path);

// Restores the file into `settings` additively: each entry creates or overwrites its variable,
// every other variable stays. Returns what was read.
MemReadResult restoreMemFile(const QString &path, Settings &settings);

// Writes `entries` as the whole file `path` through the checked write, unless the file holds
// exactly that already: on any failure the old file stays whole.
MemWriteResult writeMemFile(const QString &path, const QList<MemEntry> &entries);

// Saves `entries` into the file `path` as mergeMemText does (a new file as writeMemFile), through the
// checked write, and only when that changes the file. A file that exists but cannot be read is left
// alone and reported.
MemWriteResult updateMemFile(const QString &path, const QList<MemEntry> &entries);

// The variables of `settings` whose names begin with `prefix`, in name order.
QList<MemEntry> entriesWithPrefix(const Settings &settings, const QString &prefix);

} // namespace osa::store
