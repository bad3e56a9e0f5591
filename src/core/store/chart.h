#pragma once

#include <QString>

namespace osa::store {

class Store;

// The folder named by the setting `korputtrv` (the bookkeeping program's folder), as the chart
// lookup reads it: trimmed; a text whose last component ends in ".exe" in any case is cut after its
// last separator (the path of the program becomes its folder); trimmed again; a separator appended unless it
// ends with one. "/" and "\" are both separators; on Linux the result is written with "/".
// Empty when the setting names no folder: an empty setting means "no bookkeeping chart", never
// the root of the file system.
QString bookkeepingFolder(const QString &korputtrv);

// Whether the file is a database of this family with a table `kpl` that has every field of our
// chart (so reading and writing it through Store is safe). Inspected on its own read-only
// connection; a missing, unreadable or foreign file is simply not usable.
bool hasUsableChart(const QString &databasePath);

// The database file of `folder` (found without regard to case) when it holds a usable chart;
// empty otherwise.
QString chartDatabaseIn(const QString &folder);

// Makes the bookkeeping program's chart named by `korputtrv` the chart in use of `store` when its
// folder (relative paths are read from the working folder) holds a usable chart, else the local
// `kpl`. The working database itself never counts as the bookkeeping chart. Must run outside a
// transaction (attaching is not possible inside one). Returns the attached file, empty for the
// local chart.
QString useBookkeepingChart(Store &store, const QString &korputtrv);

} // namespace osa::store
