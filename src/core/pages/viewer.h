#pragma once

#include <QString>
#include <QStringList>

namespace osa {

class Session;

// Opens the report page named by the setting `korexcel` (a file of the working folder) with the
// viewer `code`:
//   1 the program the desktop associates with the page (after a one-second wait on the clock);
//   2–6 the program of `korputtp`, `korputtk`, `korputkmeleon`, `korputfirefox`, `korputchrome`,
//       started detached with the page's full path as its one argument; a program that is not
//       there falls back to 1;
//   any other code opens nothing, and so does an empty `korexcel`.
// When neither the program nor the desktop could open the page, the user is told once (openWritten).
void hitivanka(Session &session, int code);

// Opens the file `path` that the program has just written with the program the desktop associates
// with it. When none could open it (no opener at all, a program that would not start, or an opener
// that found no program for it, which may be told a moment later) the user is told once where the
// file was written; where the desktop's opener exists, the message offers "otvori mapu", which
// opens the file's folder.
void openWritten(Session &session, const QString &path);

// The setting holding the program of viewer `code` (2–6); empty for any other code.
QString viewerProgramSetting(int code);

// The captions of the viewer choices 1–5 of the print dialogs.
QStringList viewerCaptions();

} // namespace osa
