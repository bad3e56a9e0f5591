#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace osa::reg {

// The variables of the asset dialogs (`noviosa`, `editosa`, `editosa1`): the caller fills them
// before a dialog opens, the dialog edits them. What a caller does not reset (account, note,
// funding source of a new line) carries over from the previous entry.
struct AssetEntry
{
    QString codedok;  // the acquisition document of the line
    QString codepro;  // the line (editosa)
    QString sosa;     // code; on editosa1 the new code (`sosanew`)
    QString sosaold;  // editosa1: the code the asset had when the dialog opened
    QString imeosa;
    Decimal kol;
    Decimal iznos;    // purchase price per piece
    Decimal duguje;   // written off per piece
    QDate datum;
    QDate datumu;     // date put into use, kept only when it differs from datum
    QString sgra;
    QString racun;
    QString izvor;
    QString napomena;
    // noviosa: the asset fields ("imeosa", "sgra", "racun", "izvor", "napomena") the user emptied
    // on purpose; any other empty one keeps what an existing asset has.
    QStringList cleared;
};

// What the register's screens hand to each other and keep for the rest of the run.
struct RegisterValues
{
    QString prenos31;    // the asset list's code-prefix box
    QString prenos32;    // its name-prefix box
    QString napomenaold; // the note last entered on an asset dialog
    AssetEntry entry;
};

} // namespace osa::reg
