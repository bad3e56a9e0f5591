#pragma once

#include "common/decimal.h"
#include "documents/linekind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace osa {
class Session;
}

namespace osa::documents {

// A document (not deleted) as a number finds it.
struct FoundDocument
{
    qint64 recno = 0;
    QString codedok; // trimmed
    QDate datumtem;
    QString imetem;
    LineKind kind = LineKind::other;
};

// The one way a document is found by its number: the documents numbered `brojtem`, in entry order,
// only those of `kind` when it is given (numbers are counted per kind, so one number can stand on
// an acquisition and a disposal).
QList<FoundDocument> documentsNumbered(Session &session, qint64 brojtem, std::optional<LineKind> kind = {});

// The header record of the document `codedok`; 0 when there is none.
qint64 documentRecno(Session &session, const QString &codedok);

// The newest line (the highest record number) of the document `codedok`; 0 when it has none.
qint64 newestLine(Session &session, const QString &codedok);

// A line of a document with the values a disposal writes on it.
struct ValuedLine
{
    QString sosa;
    QString imeosa;
    Decimal kol;
    Decimal a1r; // acquisition value of the quantity
    Decimal a2r; // written-off value of the quantity
    QString racun1;
    QString izvor;
};

// The lines of `codedok` in entry order.
QList<ValuedLine> valuedLines(Session &session, const QString &codedok);

} // namespace osa::documents
