#pragma once

#include "store/schema.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace osa {
class Session;
}

namespace osa::undo {

// A value typed into a grid cell and kept: what putting the old value back needs, and what tells
// whether it still may be put back.
struct CellWrite
{
    store::Table table = store::Table::tecaj;
    qint64 recno = 0;
    QString field;
    QVariant before;     // the field as stored before the write
    QVariantMap left;    // the whole record as the write, its rule included, left it
    qint64 lastLine = 0; // the highest document line (promet) when the write was kept
};

// Takes down the write of `field` of `recno`, whose value was `before`. Called inside the
// write's transaction, once its rule has run.
CellWrite takeDown(Session &session, store::Table table, qint64 recno, const QString &field, const QVariant &before);

// Why `write` may no longer be undone, as the Croatian message that refuses it; empty when it may.
// Refused when the record is gone or any of its fields differs from what the write left (the
// selection marks `dali` and `printaj1` aside, which marking buttons set over whole lists), and
// when a document line written since refers to the record: by an asset's code, a location's code
// (also as the location a count line moved from), an account's number (also as a line's
// counter-account or funding source), or for a group by the code of one of its assets. Read
// inside the undo's own transaction, so nothing can change between the check and the write.
QString undoRefusal(Session &session, const CellWrite &write);

} // namespace osa::undo
