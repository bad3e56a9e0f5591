#pragma once

#include <QString>
#include <QStringList>

namespace osa {

// The folders the program's own data files (label layouts, the spreadsheet template) may ship in,
// nearest first: "share/osa" in the folder of the program, in the folder above it and in the one
// above that. That covers the installed layout (PREFIX/bin/osa beside PREFIX/share/osa, also in a
// root unpacked anywhere), a folder carried with the program, and the build folder
// (build/share/osa above build/src/cli/osa-cli and build/tests/…).
QStringList shippedDataFolders(const QString &programFolder);

// The first of those folders that exists, for the program in `programFolder` (by default the
// running one); empty when there is none. All shipped files come from this one folder.
QString shippedDataFolder(const QString &programFolder);
QString shippedDataFolder();

// The data file `relativePath` ("labels/ptouch8.nlj") shipped with the running program: its full
// path, or empty when the data folder has no such file. A path that leads out of the data folder
// finds nothing.
QString shippedDataFile(const QString &relativePath);

} // namespace osa
