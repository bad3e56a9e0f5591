#pragma once

#include <QString>
#include <QStringList>

namespace osa::store {

// The files a backup or a copy of a working folder is made of, in the order they are taken: the
// settings memory files, the stylesheet and the database of the eight tables. Users of the list
// skip an entry whose file does not exist.
QStringList arfajl();

// The entry `name` (one path component) of `folder` found without regard to case, preferring the
// exact spelling: "STIL.CSS" finds "stil.css". Absolute, cleaned path; empty when there is none.
QString findNoCase(const QString &folder, const QString &name);

// The existing files of `folder` for `names`, each found as findNoCase does, in the order of
// `names`; missing ones are left out.
QStringList existingFiles(const QString &folder, const QStringList &names);

} // namespace osa::store
