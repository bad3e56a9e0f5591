#pragma once

#include "common/prompter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace osa::settings {

// One file of the server's folder listing: the link text of a row's first cell and the text of
// its third cell.
struct ListedFile
{
    QString name;
    QString size;
};

// The rows of the listing page (an HTML table, each body row one stored file), read through
// libxml2's HTML parser. `xml`, when given, receives the page converted to XML.
QList<ListedFile> parseListing(const QByteArray &html, QByteArray *xml = nullptr);

// One archive of this program on the server.
struct ServerArchive
{
    QString name;
    QString size;
    QDateTime stamp; // the date and time its name ends with
};

// The listed files that are archives of this program: the name holds "_OSA_" in any case and ends
// in a valid "yyyymmdd_hhmmss.zip"; a name that could not be a plain file name in the working
// folder is left out. Newest first.
QList<ServerArchive> osaArchives(const QList<ListedFile> &files);

// The rows of the pick dialog `trazi2uni1`: the text "dd/mm/yyyy hh:mm:ss" + the size right-aligned
// in 10 + " " + the name without its last 20 characters; key the file name; further columns the
// size as a number, the date and the date and time.
PickList restoreRows(const QList<ServerArchive> &archives);

// Whether `name` can stand as one file in the working folder (no folder part, drive, "." or "..").
bool isPlainFileName(const QString &name);

} // namespace osa::settings
