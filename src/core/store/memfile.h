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

struct MemEntry
{
    QString name;
    SettingValue value;
    bool operator==(const MemEntry &) const = default;
};

struct MemReadResult
{
    bool found = false;      // the file existed and could be read
    QList<MemEntry> entries; // in file order; a later entry of the same name wins on restore
    int skipped = 0;         // malformed lines left out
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

// Reads the file at `path`; a missing file gives found = false and no error.
MemReadResult readMemFile(const QString &path);

// Restores the file into `settings` additively: each entry creates or overwrites its variable,
// every other variable stays. Returns what was read.
MemReadResult restoreMemFile(const QString &path, Settings &settings);

// Writes `entries` to `path` atomically: the old file stays whole until the new one is complete.
MemWriteResult writeMemFile(const QString &path, const QList<MemEntry> &entries);

// The variables of `settings` whose names begin with `prefix`, in name order.
QList<MemEntry> entriesWithPrefix(const Settings &settings, const QString &prefix);

} // namespace osa::store
