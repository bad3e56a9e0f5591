#pragma once

#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::reg {

// The spreadsheet for the Libusoft accounting program: its import template "libusoft_osa.xlsx" of
// the working folder (without one, the template shipped with the program), copied to "osa_" + folde(korime1) + ".xlsx" and filled on its first sheet from
// row 2 on, one row per placed quantity and one per unplaced quantity of every asset in stock.
//
// Columns A–U of a row: A running number; B, C "1"; D location code (text); E group code (text);
// F, G the group's rate; H, I "1"; J quantity q; K acquisition account (text); L its counter-account
// (text); M purchase value P ÷ S × q; N written-off value W ÷ S × q; O the formula M − N; P location
// name; Q group name; R "A"; S asset name; T earliest acquisition date as text yyyy-mm-dd; U the
// asset code as text (between double quotes on the unplaced rows). Amounts are rounded once to five
// decimals. Codes and accounts are text cells, so their leading zeros stay.
//
// Placed rows: for every location code that occurs in tkokamo (the location table's restriction
// removed; "nepoznato" for a code not in tecaj), each row of it with a quantity whose asset has a
// stock S at the cut-off. Unplaced rows: for every asset of the list (its restriction removed) whose
// stock K exceeds the sum Pl of its quantities at locations, a row "neraspoređeno" for K − Pl.
// Quantities at locations missing from tecaj are exported on their own rows as "nepoznato" and so
// count as placed. The cut-off date is set to today first, and stays so.
struct LibusoftExport
{
    enum class Status { Written, NoTemplate, Failed };
    Status status = Status::Failed;
    QString path;    // the filled copy (full path), or the working folder's missing template
    QString message; // why not (Croatian); empty when written
    int rows = 0;
    bool ok() const { return status == Status::Written; }
};

QString libusoftTemplateName();
// "osa_" + folde(korime1) + ".xlsx".
QString libusoftCopyName(const Session &session);
// The captions of columns A–U in the header row of the template the program makes itself.
QStringList libusoftColumnCaptions();

// Puts the program's own template into `folder` when the folder has none (in any case of its name);
// an existing template is never touched. False with `error` when it could not be written.
bool installLibusoftTemplate(const QString &folder, QString *error);

// Fills the copy; opens nothing and shows nothing.
LibusoftExport writeLibusoftExport(Session &session);
// Fills the copy and hands it to the desktop to open. A missing template shows "datoteka … ne
// postoji" (closing after 1,5 s); any other failure is shown as a message.
LibusoftExport exportLibusoft(Session &session);

} // namespace osa::reg
