#pragma once

#include "common/fieldformat.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace osa::ui {

// One column of a Grid: a field of the grid's table or a value computed from the record (a lookup,
// a quantity), its header, format and whether it is typed into in place.
//   GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec")).as(FieldFormat::digits(6)).editable()
//   GridColumn::computed(QStringLiteral("lokacija"), [&](const QVariantMap &r) { return kojatec(r[...]); })
struct GridColumn
{
    QString header;
    QString field;                                     // empty for a computed column
    std::function<QVariant(const QVariantMap &)> compute; // value of a computed column
    std::optional<FieldFormat> format;                 // default: the plain form of the field
    bool canEdit = false;                              // only field columns can be edited
    std::optional<Qt::Alignment> align;                // default: the format's
    int widthChars = 0;                                // starting width in characters (0: fit)
    bool highlighted = false;                          // shaded with boja4

    static GridColumn of(const QString &header, const QString &field)
    {
        GridColumn c;
        c.header = header;
        c.field = field;
        return c;
    }
    static GridColumn computed(const QString &header, std::function<QVariant(const QVariantMap &)> fn)
    {
        GridColumn c;
        c.header = header;
        c.compute = std::move(fn);
        return c;
    }
    GridColumn &as(const FieldFormat &f) { format = f; return *this; }
    GridColumn &editable(bool on = true) { canEdit = on; return *this; }
    GridColumn &aligned(Qt::Alignment a) { align = a; return *this; }
    GridColumn &width(int chars) { widthChars = chars; return *this; }
    GridColumn &shaded(bool on = true) { highlighted = on; return *this; }
};

// A value typed into a cell and written: the grid's change hook sees it before the write is kept.
struct CellChange
{
    qint64 recno = 0;
    int column = 0;
    QString field;
    QVariant oldValue; // as stored before
    QVariant newValue; // as stored now
};

} // namespace osa::ui
