#pragma once

#include "common/decimal.h"
#include "common/prompter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::reg {

// The rules of the asset list `osa`. Every marking command acts on the assets that the list's
// restriction (the filter of the osa view) lets through and writes in one transaction.

// "Osnovna sredstva", or "knjige" in the books mode.
QString assetListCaption(const Session &session);

// The order of the list, setting `korporosa`: 1 by code as text, 2 by the code's numeric value,
// 3 by name. A missing or unknown value reads as 1.
int listOrder(const Session &session);
// The entries of the order list (`arporosa`), index 0 for korporosa 1.
const QStringList &arporosa();
// Sets korporosa and the order of the osa view.
void setListOrder(Session &session, int korporosa);
// Selects osa and gives its view the order korporosa names.
void applyListOrder(Session &session);

// Mark by prefix (each keystroke in a prefix box): the other box is cleared, the order becomes
// code (korporosa 1) or name (3), the marks of every asset let through are cleared and then set on
// those whose upper-cased code (name) begins with the trimmed, upper-cased prefix, so an empty
// prefix marks them all. The view goes to the first marked asset; with none, to the top with
// "nema pronađenih." (closing by itself after 1 second). Returns whether any asset was marked.
bool markByCodePrefix(Session &session, const QString &prefix);
bool markByNamePrefix(Session &session, const QString &prefix);

// "označi sve" / "odznači sve": the mark of every asset let through, then the view to the top.
void setAllMarks(Session &session, bool on);

// "označeni" / "svi": restricts the list to marked assets, or lifts the restriction.
void restrictToMarked(Session &session, bool on);

// The marking dialog `oznaka`, button "označi". With `korodznaci` the marks are cleared first.
// Method 1 (code range `korsifraod`..`korsifrado`, bounds included) compares by korporosa: 1 the
// trimmed, upper-cased code as text; 2 the numeric values; 3 the upper-cased code as text.
// Method 2 (name fragments `korfilimeosa1`, `korfilimeosa2`, combined by `korfildaliimeosa1`:
// 1 "I", 2 "ILI", 3 "OSIM") marks by what the upper-cased name contains; an empty fragment is
// contained in no name, and with both empty nothing is marked. The view then goes to the first
// marked asset, or to the top. Returns the number newly marked.
int markFromDialog(Session &session, int method);

// Assets not deleted that carry the mark (the restriction does not apply).
qint64 markedCount(Session &session);

// The search `trazi1`: rows (code + " " + name, key the code), in code order, of the assets not
// deleted whose upper-cased code followed by its name, trimmed, contains the trimmed, upper-cased
// text; no rows for an empty text.
PickList searchAssets(Session &session, const QString &text);
// The search of the screen: none → "Nema pronađenih." (closing after 1,5 s); one → that asset is
// current; several → the pick dialog `trazi2osa` from its first row, and the choice is current.
// Returns the record made current, 0 when none was.
qint64 findAsset(Session &session, const QString &text);

// "briši" for asset `recno`: refused with "NAME se ne može pobrisati jer ima promet." when any line
// not deleted names its code; otherwise confirmed through `stopu` and then the asset and its
// tkokamo rows are deleted (its inventory numbers stay). The view stands on the nearest remaining
// asset. Returns true when the asset was deleted.
bool deleteAsset(Session &session, qint64 recno);

// The deleted assets the screen `povratakosa` shows, in code order.
struct DeletedAsset
{
    qint64 recno = 0;
    QString sosa;
    QString imeosa;
    QString sgra;
};
QList<DeletedAsset> deletedAssets(Session &session);
// "povratak": asset `recno` is no longer deleted; its former location rows stay deleted. Refused
// while a live asset has its code (trimmed), with "Šifru … već ima NAME; promijenite jednu od
// njih.": two live assets of one code would be counted twice by every balance.
bool restoreAsset(Session &session, qint64 recno);
// Closing `povratakosa`: the osa view in order sosa, without restriction, on its first asset.
void leaveRestore(Session &session);

// The two computed columns of a list row, `stanje` and `nerasp`, worked out for the rows a screen
// asks for and kept until clear(): never a pass over the whole table per row.
class ListFigures
{
public:
    struct Row
    {
        Decimal stanje;
        Decimal nerasp;
    };

    explicit ListFigures(Session &session) : m_session(session) {}
    Row of(const QString &sosa);
    void clear() { m_rows.clear(); }

private:
    Session &m_session;
    QHash<QString, Row> m_rows;
};

} // namespace osa::reg
