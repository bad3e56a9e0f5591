/*
 * Builds the data for tests of the inventory lists and reads the written pages back. A test adds
 * assets, places them and numbers them, changes settings where needed, has a page written through
 * the session, then fetches it as bytes, text or parsed tables. All of this goes through one
 * TestSession, so each fixture object has its own store and folder.
 */
#pragma once

#include "fixtures/files.h"
#include "fixtures/htmltables.h"
#include "fixtures/testsession.h"
#include "shell/defaults.h"
#include "store/store.h"

#include <QDate>

namespace osa::test {

// A working folder for the inventory lists: the settings at their defaults, an organisation, one
// acquisition document of 1/3/2024 and the cut-off 31/12/2026. Each asset is acquired on it.
class InventoryFixture
{
public:
    InventoryFixture()
    {
        shell::applyDefaults(ts->settings(), shell::firstDefaults());
        shell::applyDefaults(ts->settings(), shell::secondDefaults());
        // Set after both groups of defaults, so these texts stand whatever the defaults hold.
        ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola"));
        ts->settings().setText(QStringLiteral("korime2"), QStringLiteral("Trg 1, Split"));
        acquisition = ts.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        ts->datdo = QDate(2026, 12, 31);
    }

    // An asset of `kol` pieces at `price` each, acquired on 1/3/2024.
    void asset(const QString &code, const QString &name, const char *kol, const char *price, const QString &racun = {})
    {
        // Adds no placement: the acquired quantity and the one given to place are independent, so
        // a test can make them differ.
        ts.addAsset(code, name, racun);
        ts.addLine(acquisition, code, QDate(2024, 3, 1), d(kol), d(price));
    }
    // Returns the row's record number.
    qint64 place(const QString &code, const QString &location, const char *kol)
    {
        return ts.store().append(store::Table::tkokamo, {{QStringLiteral("sosa"), code},
                                                  {QStringLiteral("sifratec"), location},
                                                  {QStringLiteral("kol"), v(d(kol))}});
    }
    // Each number stands for a quantity of 1. Without a rashod the field is still written, as a
    // null date.
    void number(const QString &broj, const QString &code, const QString &location, const QDate &rashod = {})
    {
        ts.store().append(store::Table::brojevi, {{QStringLiteral("broj"), broj},
                                                  {QStringLiteral("sosa"), code},
                                                  {QStringLiteral("sifratec"), location},
                                                  {QStringLiteral("kol"), v(d("1"))},
                                                  {QStringLiteral("rashod"), rashod}});
    }
    // The exact type of the value picks the setter: true is stored as a flag, 2 as an integer.
    // Anything else goes in as text, even a qint64 or a double, so pass a plain int for a number.
    void set(const char *name, const QVariant &value)
    {
        const QString n = QString::fromLatin1(name);
        if (value.typeId() == QMetaType::Bool)
            ts->settings().setFlag(n, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            ts->settings().setInteger(n, value.toInt());
        else
            ts->settings().setText(n, value.toString());
    }

    // The file is read anew on each call, so a page written again is seen at once.
    QByteArray bytes(const QString &file) const { return fileBytes(ts.path(file)); }
    QString text(const QString &file) const { return pageText(bytes(file)); }
    QList<HtmlTable> tables(const QString &file) const { return htmlTables(bytes(file)); }
    // The tables with a header row: the lists, without the signature tables.
    QList<HtmlTable> dataTables(const QString &file) const
    {
        QList<HtmlTable> out;
        for (const HtmlTable &t : tables(file))
            if (!t.header.isEmpty())
                out << t;
        return out;
    }

    TestSession ts;
    QString acquisition;
};

} // namespace osa::test
