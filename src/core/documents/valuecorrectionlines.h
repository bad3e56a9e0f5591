#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The rules of the value-correction screen `prometio` over the open document (session.doc.open).
// The last remark entered is session.reg.napomenaold, which the asset dialogs share.

// The document total of the screen: the sum of iznos over the lines of `codedok` (the amounts
// written off are not in it).
Decimal valueCorrectionTotal(Session &session, const QString &codedok);

// The setting `korponap` (default 1): 1 every line without a remark gets the last remark; 2 only
// a line still without a date once the date for new lines was applied; other values never.
int korponap(const Session &session);

// The move rule of prometio: line `line` gets, where empty, the document code, a new 8-character
// key and the date for new lines, and then the remark by korponap.
void completeValueCorrectionLine(Session &session, qint64 line);
// Leaving "šifra": the line takes its asset's accounts and funding source (empty ones for a code of
// no asset), as a line added through noviosaio does.
void valueCorrectionCodeLeft(Session &session, qint64 line);
// Leaving "napomena" with text makes it the last remark entered.
void remarkLeft(Session &session, qint64 line);

// The values of the dialog `noviosaio` ("nova stavka").
struct ValueCorrectionEntry
{
    QString sosa;
    QString imeosa;
    Decimal iznos;
    Decimal duguje;
    QDate datum;
    QString napomena;
};

// What noviosaio proposes: empty code and name, the amounts 0, the date of line `currentLine`
// (the date for new lines when there is none) and an empty remark.
ValueCorrectionEntry proposeValueCorrection(Session &session, qint64 currentLine);
// Leaving "šifra:": the name of the asset with that code, empty when there is none.
QString valueCorrectionAssetName(Session &session, const QString &sosa);
// "OK" on noviosaio: with a code, one line of the open document (a new 10-character key, the
// code, name, amount, date, amount written off, kol 1 and the remark); with an empty code
// nothing. Returns the new line, 0 when none.
qint64 addValueCorrectionLine(Session &session, const ValueCorrectionEntry &entry);

} // namespace osa::documents
