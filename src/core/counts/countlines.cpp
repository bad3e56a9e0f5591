/*
 * Keeps the lines of an inventory count in the promet table and carries the finished count over to
 * where assets stand. The open document and the current location live in the session; the filter,
 * the bulk updates and the inserts read them from there, while the write-back takes a document
 * code. A change asks for write access, runs in one transaction and, where it alters what is
 * shown, then brings the promet view or its current line up to date. A line's `printaj1` holds
 * whether it is shown, copied from the tick of its location in tecaj. Write-back replaces rows of
 * tkokamo, or of brojevi when the document counts by inventory number.
 */
#include "counts/countlines.h"

#include "codelists/codelist.h"
#include "common/formats.h"
#include "documents/acquisitionlines.h"
#include "register/unipick.h"
#include "session/session.h"
#include "shell/closing.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "session/picklists.h"
#include "store/store.h"
#include "store/storedtext.h"

namespace osa::counts {

namespace {

using store::Table;

QString prometName(Session &session)
{
    return session.store().name(Table::promet);
}

const QString &openCode(const Session &session)
{
    return session.doc.open.codedok;
}

// The two kinds of count part here: by inventory number a line stands for one piece, otherwise for
// a quantity of an asset at a location.
bool byNumber(const Session &session)
{
    return session.doc.open.byInventoryNumber();
}

// `printaj1` of the document's lines from the ticks of their locations.
void showByLocationTicks(Session &session)
{
    // The UPDATE gives its table no alias, so the table's own name is passed as the alias that
    // qualifies `sifratec`. The IN test serves as the value stored: 1 at a ticked location, 0 at
    // an unticked one.
    store::Statement st = session.db().prepare(
        QStringLiteral("UPDATE %1 SET printaj1 = %2 WHERE deleted = 0 AND codedok = ?1")
            .arg(prometName(session), atTickedLocationSql(session, prometName(session))));
    st.bind(1, openCode(session)).exec();
}

// `before` must be the record numbers shown before the change, in their order: once the current
// line has left the view, only that old list still tells which lines stood next to it.
void keepCurrentShown(Session &session, const std::vector<qint64> &before)
{
    store::TableView &view = session.view(Table::promet);
    if (!view.isVisible(view.current()))
        view.setCurrent(codelists::nearestRemaining(view, before, view.current()));
}

// Adds a line to the open document at the current location and returns its record number. The
// document's code, date, location and show flag are set here and replace what the caller passed
// under those names.
qint64 appendLine(Session &session, QVariantMap values)
{
    const documents::OpenDocument &open = session.doc.open;
    values.insert(QStringLiteral("codedok"), open.codedok);
    values.insert(QStringLiteral("datum"), open.datumtem);
    values.insert(QStringLiteral("sifratec"), currentLocation(session));
    // Set whatever the tick of the location says, so a line just added is visible even where the
    // location is unticked.
    values.insert(QStringLiteral("printaj1"), true);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    const qint64 line = session.store().append(Table::promet, values);
    tx.commit();
    // The view is rebuilt first, so that the new line is already in it when it becomes the current
    // one.
    showCountLines(session);
    session.view(Table::promet).setCurrent(line);
    return line;
}

// The asset code of the inventory number `alias`.broj, as assetCodeOfNumber reads it.
QString assetCodeOfNumberSql(const QString &alias)
{
    // instr counts from 1 and gives 0 when there is no slash. For "120/3" it gives 4, so substr
    // takes the first 3 characters, "120"; a number without a slash is returned whole. It must
    // stay in step with assetCodeOfNumber, which new lines get their code from.
    return QStringLiteral("(CASE WHEN instr(%1.broj, '/') > 0 THEN substr(%1.broj, 1, instr(%1.broj, '/') - 1) "
                          "ELSE %1.broj END)")
        .arg(alias);
}

// Asks a temporary OpenDocument that carries nothing but the code, so the kind of a document can
// be told without its being the open one.
bool countsByNumber(const QString &code)
{
    return documents::OpenDocument{code, 0, {}, {}, {}}.byInventoryNumber();
}

// The words of a message listing `items`: at most twenty, then how many more.
QString listed(const QStringList &items)
{
    constexpr qsizetype Shown = 20;
    // With 23 items the first 20 are joined and " (i još 3)" follows; with exactly 20 nothing is
    // added.
    QString text = items.mid(0, Shown).join(QStringLiteral(", "));
    if (items.size() > Shown)
        text += QStringLiteral(" (i još %1)").arg(items.size() - Shown);
    return text;
}

} // namespace

bool showAllLines(const Session &session)
{
    return session.settings().flag(QStringLiteral("korprikazisve"));
}

// Order by code is the default: a setting that was never stored counts as on, and only a stored 0
// turns it off.
bool orderedByCode(const Session &session)
{
    return !session.settings().contains(QStringLiteral("kororderinv"))
           || session.settings().integer(QStringLiteral("kororderinv")) != 0;
}

// The view's condition for a shown line. shownLinesSql states the same choice for bulk statements,
// so a change to one needs the same change in the other, or a command would touch lines the user
// does not see.
store::Filter shownLinesFilter(const Session &session)
{
    // With no document open the view is empty; comparing `codedok` with an empty code would
    // instead let in lines that have no document yet.
    if (openCode(session).isEmpty())
        return store::Filter(QStringLiteral("0 = 1"));
    if (showAllLines(session))
        return store::Filter::equals(QStringLiteral("codedok"), openCode(session));
    return store::Filter(QStringLiteral("codedok = ? AND printaj1 = 1"), {openCode(session)});
}

QString atTickedLocationSql(Session &session, const QString &alias)
{
    // IN builds the set of ticked codes once; a correlated EXISTS would walk tecaj for every line.
    return QStringLiteral("(%2.sifratec IN (SELECT t.sifratec FROM %1 t WHERE t.deleted = 0 AND t.printaj1 = 1))")
        .arg(session.store().name(Table::tecaj), alias);
}

// A caller binds ?1 to the document code and ?2 to showAllLines; parameters of its own start at
// ?3. With ?2 = 1 the flag `printaj1` no longer matters.
QString shownLinesSql()
{
    return QStringLiteral("deleted = 0 AND codedok = ?1 AND (?2 = 1 OR printaj1 = 1)");
}

// Sets order and filter again from the settings and makes promet the selected table. The current
// line stays where it is as long as it is still shown; otherwise the first line becomes current.
void showCountLines(Session &session)
{
    store::TableView &view = session.view(Table::promet);
    view.setOrder(orderedByCode(session) ? QStringLiteral("sosa") : QString());
    view.setFilter(shownLinesFilter(session));
    session.store().select(Table::promet);
    if (!view.isVisible(view.current()))
        view.first();
}

// Not a plain read: the view is rebuilt first, so the selected table and the current line may
// change with the call.
std::vector<qint64> shownLines(Session &session)
{
    showCountLines(session);
    return session.view(Table::promet).recnos();
}

// Stores the tick on the location and copies it to the open document's lines there. While all
// lines are shown the flags change as well, but nothing disappears from the view. False when the
// location's record is no longer live; nothing is changed then.
bool setLocationTick(Session &session, qint64 tecajRecno, bool ticked)
{
    const QVariantMap place = codelists::liveRecord(session, Table::tecaj, tecajRecno);
    if (place.isEmpty())
        return false;
    session.procedura = QStringLiteral("PROMETINV.printaj1.");
    const QString code = place.value(QStringLiteral("sifratec")).toString();
    // Taken before the update, while the lines about to be hidden are still in the view.
    const std::vector<qint64> before = session.view(Table::promet).recnos();
    session.requireWriteAccess();
    // Tick and line flags belong in one transaction: if only one of them were stored, the lines
    // shown would disagree with the ticked locations.
    store::Transaction tx(session.db());
    session.store().update(Table::tecaj, tecajRecno, {{QStringLiteral("printaj1"), ticked}});
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                               + QStringLiteral(" SET printaj1 = ?1 WHERE deleted = 0 AND codedok = ?2 "
                                                                "AND sifratec = ?3"));
    st.bind(1, ticked).bind(2, openCode(session)).bind(3, code).exec();
    tx.commit();
    session.counts.sifratec = code;
    session.view(Table::tecaj).setCurrent(tecajRecno);
    showCountLines(session);
    keepCurrentShown(session, before);
    return true;
}

// Switching on sets `printaj1` on every live line of the document; switching off works it out
// afresh from the ticked locations. A line added by hand at an unticked location, shown until
// then, is therefore hidden after switching off.
void setShowAll(Session &session, bool on)
{
    session.procedura = QStringLiteral("PROMETINV.prikazisve.");
    session.settings().setFlag(QStringLiteral("korprikazisve"), on);
    shell::saveSettingsNow(session);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    if (on) {
        store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                                   + QStringLiteral(" SET printaj1 = 1 WHERE deleted = 0 AND codedok = ?1"));
        st.bind(1, openCode(session)).exec();
    } else {
        showByLocationTicks(session);
    }
    tx.commit();
    showCountLines(session);
}

void setCountOrder(Session &session, bool byCode)
{
    // Both choices are stored explicitly, as orderedByCode takes a missing setting for order by
    // code.
    session.settings().setInteger(QStringLiteral("kororderinv"), byCode ? 1 : 0);
    shell::saveSettingsNow(session);
    showCountLines(session);
}

// Sets or clears `oznaka` on the shown lines only; ticks on hidden lines stay as they were. The
// view is not rebuilt, because neither its filter nor its order depends on `oznaka`.
int markShownLines(Session &session, bool ticked)
{
    session.procedura = QStringLiteral("PROMETINV.oznaci.");
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                               + QStringLiteral(" SET oznaka = ?3 WHERE ") + shownLinesSql());
    st.bind(1, openCode(session)).bind(2, showAllLines(session)).bind(3, ticked).exec();
    const int changed = session.db().changes();
    tx.commit();
    return changed;
}

// Deletes lines that are both ticked and shown, so a ticked line hidden by its location survives.
// Rows are only marked as deleted, and the write-back relies on that: it still reads them to know
// which assets the count covered. The result is 0 both when the user declines and when nothing was
// ticked.
int deleteTickedLines(Session &session)
{
    session.procedura = QStringLiteral("PROMETINV.brisi.");
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti označene?")) != QLatin1String("Da"))
        return 0;
    // The order is remembered after a refresh, so the neighbour that becomes current is looked up
    // among the lines the deletion works on.
    const std::vector<qint64> before = shownLines(session);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                               + QStringLiteral(" SET deleted = 1 WHERE oznaka = 1 AND ") + shownLinesSql());
    st.bind(1, openCode(session)).bind(2, showAllLines(session)).exec();
    const int deleted = session.db().changes();
    tx.commit();
    keepCurrentShown(session, before);
    return deleted;
}

// False when the record is no longer live; otherwise the answer is that of documents::deleteLine,
// which is given the line's own inventory number.
bool deleteNumberLine(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETINV1.brisi.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return false;
    return documents::deleteLine(session, line, l.value(QStringLiteral("broj")).toString());
}

// Looks at the current location of the open document alone; ticks at other locations do not count,
// just as moveTickedLines moves none of them.
bool anyTickedAtCurrent(Session &session)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT 1 FROM ") + prometName(session)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 AND sifratec = ?2 "
                                                                "AND oznaka = 1 LIMIT 1"));
    st.bind(1, openCode(session)).bind(2, currentLocation(session));
    return st.step();
}

// Moves the ticked lines of the current location to `target`. The tests run in a fixed order:
// nothing ticked, no target, same location. moveTickedLinesAsked depends on the first coming
// first, since it passes an empty target to obtain that message. A missing target carries no
// message.
MoveResult moveTickedLines(Session &session, const QString &target)
{
    session.procedura = QStringLiteral("PROMETINV.preseli.");
    MoveResult out;
    const QString title = session.settings().text(QStringLiteral("korime1"));
    if (!anyTickedAtCurrent(session)) {
        out.message = {title, QStringLiteral("nema označenih.")};
        return out;
    }
    const QString to = store::rightTrimmed(target);
    if (to.isEmpty()) {
        out.outcome = MoveOutcome::NoTarget;
        return out;
    }
    if (to == currentLocation(session)) {
        out.outcome = MoveOutcome::SameLocation;
        out.message = {title, QStringLiteral("ista lokacija.")};
        return out;
    }
    const std::vector<qint64> before = session.view(Table::promet).recnos();
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // SQL evaluates both right-hand sides from the row as it was, so `sifratecol` receives the
    // location being left: a line at "A1" moved to "B2" ends with `sifratecol` "A1" and `sifratec`
    // "B2". `printaj1` and `oznaka` are untouched, so the line stays ticked and keeps its
    // visibility even if the target is unticked.
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                               + QStringLiteral(" SET sifratecol = sifratec, sifratec = ?3 WHERE deleted = 0 "
                                                                "AND codedok = ?1 AND sifratec = ?2 AND oznaka = 1"));
    st.bind(1, openCode(session)).bind(2, currentLocation(session)).bind(3, to).exec();
    out.moved = session.db().changes();
    tx.commit();
    out.outcome = MoveOutcome::Moved;
    keepCurrentShown(session, before);
    return out;
}

PickRequest moveTargetRequest(Session &session)
{
    PickRequest request;
    request.name = QStringLiteral("preseli1");
    request.caption = QStringLiteral("preseli označene u...");
    request.rows = store::buildArtec(session);
    request.cancelButton = false;
    request.doubleClickCloses = false;
    return request;
}

// Tests for ticked lines before opening the dialog, so the user is not asked for a target when
// there is nothing to move.
MoveResult moveTickedLinesAsked(Session &session)
{
    if (!anyTickedAtCurrent(session)) {
        const MoveResult none = moveTickedLines(session, QString());
        session.prompter().inform(none.message.title, none.message.text);
        return none;
    }
    const std::optional<PickResult> chosen = session.prompter().pick(moveTargetRequest(session));
    // A dialog closed without a choice becomes an empty target, which ends as NoTarget and shows
    // no message.
    const MoveResult moved = moveTickedLines(session, chosen ? chosen->row.key : QString());
    if (!moved.message.isEmpty())
        session.prompter().inform(moved.message.title, moved.message.text);
    return moved;
}

// Zeroes the counted quantities of the shown lines; the book quantity `kol` stays.
int clearCounts(Session &session)
{
    session.procedura = QStringLiteral("PROMETINV.brisistanja.");
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // In a count by number `jeinv` has to be cleared too: the write-back takes a number as counted
    // when either `jeinv` is 1 or `kolinv` is not zero.
    store::Statement st = session.db().prepare(
        QStringLiteral("UPDATE ") + prometName(session)
        + (byNumber(session) ? QStringLiteral(" SET kolinv = 0, jeinv = 0 WHERE ") : QStringLiteral(" SET kolinv = 0 WHERE "))
        + shownLinesSql());
    st.bind(1, openCode(session)).bind(2, showAllLines(session)).exec();
    const int cleared = session.db().changes();
    tx.commit();
    return cleared;
}

// Returns -1 when the user declines, to tell that from 0, a confirmed run that found no lines.
int clearCountsAsked(Session &session)
{
    if (session.prompter().confirm(QStringLiteral("Zaista želite izbrisati stanja po inventuri?")) != QLatin1String("Da"))
        return -1;
    return clearCounts(session);
}

// Returns 0 without adding anything when the code is blank. Whether the asset exists is not tested
// here; writeBack leaves out a line whose code is no asset and reports it.
qint64 addAssetLine(Session &session, const QString &sosa)
{
    const QString code = store::rightTrimmed(sosa);
    if (code.trimmed().isEmpty())
        return 0;
    session.procedura = QStringLiteral("PROMETINV.dodaj.");
    return appendLine(session, {{QStringLiteral("sosa"), code}, {QStringLiteral("codepro"), session.uniqueNames().name8()}});
}

qint64 pickAssetLine(Session &session)
{
    PickRequest request;
    request.name = QStringLiteral("trazi2prometd");
    // The session's list is used when it is filled; otherwise one is built for this dialog and not
    // kept.
    request.rows = session.arosa.isEmpty() ? store::buildArosa(session) : session.arosa;
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    if (!chosen || chosen->row.key.isEmpty())
        return 0;
    return addAssetLine(session, chosen->row.key);
}

// Unlike an asset code, the number is trimmed at both ends. The line gets the asset code cut from
// the number and a book quantity of 1, as a number is one piece.
qint64 addNumberLine(Session &session, const QString &broj)
{
    const QString number = store::rightTrimmed(broj).trimmed();
    if (number.isEmpty())
        return 0;
    session.procedura = QStringLiteral("PROMETINV1.dodaj.");
    return appendLine(session, {{QStringLiteral("broj"), number},
                                {QStringLiteral("sosa"), assetCodeOfNumber(number)},
                                {QStringLiteral("kol"), QVariant::fromValue(Decimal::fromInt(1))},
                                {QStringLiteral("codepro"), session.uniqueNames().name10()}});
}

qint64 pickNumberLine(Session &session)
{
    const QString chosen = reg::trazi2uni(session, reg::UniList::InventoryNumbers);
    return chosen.isEmpty() ? 0 : addNumberLine(session, chosen);
}

// "120/3" gives "120", a number without a slash is its own code, and "/3" gives an empty one.
// assetCodeOfNumberSql must cut in the same way.
QString assetCodeOfNumber(const QString &broj)
{
    const qsizetype slash = broj.indexOf(QLatin1Char('/'));
    return slash < 0 ? broj : broj.left(slash);
}

// Only prepares the values; nothing is stored. In a count by number the location is left out,
// whereas appendLine sets it for both kinds.
QVariantMap newLineValues(Session &session)
{
    const documents::OpenDocument &open = session.doc.open;
    QVariantMap values{{QStringLiteral("codedok"), open.codedok},
                       {QStringLiteral("codepro"), session.uniqueNames().name10()},
                       {QStringLiteral("datum"), open.datumtem},
                       {QStringLiteral("printaj1"), true}};
    if (!byNumber(session))
        values.insert(QStringLiteral("sifratec"), currentLocation(session));
    return values;
}

// Fills in what a line still lacks and leaves values already present alone. True only when
// something was written; false for a complete line as well as for one that is no longer live.
bool completeCountLine(Session &session, qint64 line)
{
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return false;
    const documents::OpenDocument &open = session.doc.open;
    QVariantMap fill;
    if (l.value(QStringLiteral("codepro")).toString().isEmpty())
        fill.insert(QStringLiteral("codepro"), session.uniqueNames().name10());
    if (l.value(QStringLiteral("codedok")).toString().isEmpty() && !open.codedok.isEmpty())
        fill.insert(QStringLiteral("codedok"), open.codedok);
    if (l.value(QStringLiteral("datum")).toDate().isNull() && open.datumtem.isValid())
        fill.insert(QStringLiteral("datum"), open.datumtem);
    // A line with a book quantity and no location is the stock no location holds: passing over it
    // must not place that stock at the current location (and write it back there).
    if (!byNumber(session) && l.value(QStringLiteral("sifratec")).toString().isEmpty()
        && l.value(QStringLiteral("kol")).value<Decimal>().isZero() && !currentLocation(session).isEmpty())
        fill.insert(QStringLiteral("sifratec"), currentLocation(session));
    // A complete line ends here, before write access is asked for or a transaction is opened, so
    // merely passing over it costs no write.
    if (fill.isEmpty())
        return false;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, fill);
    tx.commit();
    return true;
}

QString writeBackQuestion(WriteBack which)
{
    return which == WriteBack::Counted ? QStringLiteral("upis stanja na lokacije prema inventuri?")
                                       : QStringLiteral("upis stanja na lokacije prema bilanci?");
}

// Lists the pairs of asset and location whose quantity in tkokamo no longer equals the one the
// count opened with. Quantities at the opening and now enter as separate rows with 0 in the other
// column, and the grouping adds them up: 5 then and 3 now gives (5, 3), an assignment since
// removed (5, 0), a new one (0, 3), and 5 against 5 is dropped. A count by number gives an empty
// list.
std::vector<PlacementChange> placementsChangedSinceOpening(Session &session, const QString &codedok)
{
    const QString code = store::rightTrimmed(codedok);
    std::vector<PlacementChange> out;
    if (countsByNumber(code))
        return out;
    // The opening copied every assignment into a line with its quantity, deleted since or not;
    // lines added after it have no book quantity; a moved line keeps its place at the opening in
    // `sifratecol`.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT sosa, place, sum(atOpening), sum(placed) FROM ("
                       "SELECT sosa, CASE WHEN sifratecol <> '' THEN sifratecol ELSE sifratec END AS place, kol AS atOpening, "
                       "0 AS placed FROM %1 WHERE codedok = ?1 AND kol <> 0 AND trim(sosa) <> '' AND "
                       "(sifratecol <> '' OR sifratec <> '') "
                       "UNION ALL SELECT sosa, sifratec, 0, kol FROM %2 WHERE deleted = 0 AND trim(sosa) <> '' AND "
                       "sifratec <> '') GROUP BY sosa, place HAVING sum(atOpening) <> sum(placed) ORDER BY sosa, place")
            .arg(prometName(session), session.store().name(Table::tkokamo)));
    st.bind(1, code);
    while (st.step())
        out.push_back({st.text(0), st.text(1), st.decimal(2), st.decimal(3)});
    return out;
}

QString placementChangeText(const PlacementChange &change)
{
    return QStringLiteral("%1 na lokaciji %2: bilo %3, sada %4")
        .arg(change.sosa.trimmed(), change.sifratec.trimmed(), zarez3(change.atOpening), zarez3(change.now));
}

// Puts the number of changed pairs ahead of the plain question. It only informs: the write-back
// can still be confirmed.
QString writeBackQuestion(Session &session, const QString &codedok, WriteBack which)
{
    const std::size_t changed = placementsChangedSinceOpening(session, codedok).size();
    if (changed == 0)
        return writeBackQuestion(which);
    return QStringLiteral("Broj stanja na lokacijama promijenjenih od otvaranja inventure: %1. Šifre kojih nema u "
                          "inventuri zadržavaju svoja stanja.\n")
               .arg(changed)
           + writeBackQuestion(which);
}

// Marks the old placements of what the count covered as deleted and inserts new ones from its
// lines. Both steps share one transaction, because between them those assets stand nowhere.
// `which` chooses the counted or the book figures as the source. A count by number works on
// brojevi, the other kind on tkokamo.
WriteBackResult writeBack(Session &session, const QString &codedok, WriteBack which)
{
    session.procedura = QStringLiteral("PROMETINV.upis.");
    const QString code = store::rightTrimmed(codedok);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    store::Database &db = session.db();
    {
        // The year is tested ahead of the first UPDATE, so a refusal comes before any placement is
        // touched.
        store::Statement date = db.prepare(QStringLiteral("SELECT datumtem FROM ") + session.store().name(Table::tem)
                                           + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
        date.bind(1, code);
        if (date.step())
            store::refuseInClosedYear(db, date.date(0), QStringLiteral("inventura s datumom u toj godini ne može se "
                                                                       "upisati u stanja."));
    }
    WriteBackResult out;
    if (!countsByNumber(code)) {
        const QString tkokamo = session.store().name(Table::tkokamo);
        // Only the assets the count has (or had: a line deleted from it was seen) lines for: an asset
        // placed after it was opened keeps its rows.
        store::Statement drop = db.prepare(QStringLiteral("UPDATE %1 SET deleted = 1 WHERE deleted = 0 AND sosa IN "
                                                          "(SELECT sosa FROM %2 WHERE codedok = ?1 AND trim(sosa) <> '')")
                                               .arg(tkokamo, prometName(session)));
        drop.bind(1, code).exec();
        // A line without a location is stock that no location holds: it is no assignment; nor is a
        // row begun in the grid that never got an asset code.
        const QString quantity = which == WriteBack::Counted ? QStringLiteral("kolinv") : QStringLiteral("kol");
        // A zero quantity inserts nothing although the old row was already dropped. An asset with
        // 5 at A and 3 at B, counted as 0 at A and 8 at B, ends with the single row B, 8.
        const QString placed = QStringLiteral("p.deleted = 0 AND p.codedok = ?1 AND p.%1 <> 0 AND p.sifratec <> '' AND "
                                              "trim(p.sosa) <> ''")
                                   .arg(quantity);
        // A code that is no asset (a misread label, a typing slip) places nothing: its pieces would
        // stand in the placements of an asset that does not exist.
        const QString ofAsset = QStringLiteral("EXISTS (SELECT 1 FROM %1 o WHERE o.deleted = 0 AND o.sosa = p.sosa)")
                                    .arg(session.store().name(Table::osa));
        // Uses the same conditions as the INSERT below with the asset test reversed, so a line
        // with something to place is either inserted or reported. A code is listed once per line,
        // hence possibly several times.
        store::Statement left = db.prepare(QStringLiteral("SELECT p.sosa FROM %1 p WHERE %2 AND NOT %3 ORDER BY p.recno")
                                               .arg(prometName(session), placed, ofAsset));
        left.bind(1, code);
        while (left.step())
            out.unknownCodes << left.text(0);
        // Lines are not summed: two lines for the same asset and location become two rows.
        store::Statement st = db.prepare(QStringLiteral("INSERT INTO %1 (sosa, sifratec, kol) SELECT p.sosa, p.sifratec, "
                                                        "p.%3 FROM %2 p WHERE %4 AND %5 ORDER BY p.recno")
                                             .arg(tkokamo, prometName(session), quantity, placed, ofAsset));
        st.bind(1, code).exec();
        out.inserted = db.changes();
    } else {
        const QString brojevi = session.store().name(Table::brojevi);
        const QString osa = session.store().name(Table::osa);
        // Disposed numbers stay: their disposal date is what frees them again. So do the numbers the
        // count never had a line for.
        store::Statement drop = db.prepare(QStringLiteral("UPDATE %1 SET deleted = 1 WHERE deleted = 0 AND rashod = '' AND "
                                                          "broj IN (SELECT broj FROM %2 WHERE codedok = ?1)")
                                               .arg(brojevi, prometName(session)));
        drop.bind(1, code).exec();
        // Counted: a number scanned or ticked (`jeinv`), or a line that an asset code scanned for it
        // gave a count (`kolinv`), as the printouts count it.
        const QString taken = which == WriteBack::Counted ? QStringLiteral("(q.jeinv = 1 OR q.kolinv <> 0)")
                                                          : QStringLiteral("q.je = 1");
        // One line per number (a number counted twice is still one piece), in entry order.
        const QString numbers = QStringLiteral("SELECT min(q.recno) FROM %1 q WHERE q.deleted = 0 AND q.codedok = ?1 AND "
                                               "%2 AND q.broj <> '' GROUP BY q.broj")
                                    .arg(prometName(session), taken);
        // The asset is looked up by the code cut from the number, not by the line's own `sosa`;
        // the INSERT stores that same derived code.
        const QString ofAsset = QStringLiteral("EXISTS (SELECT 1 FROM %1 o WHERE o.deleted = 0 AND o.sosa = %2)")
                                    .arg(osa, assetCodeOfNumberSql(QStringLiteral("p")));
        store::Statement left = db.prepare(QStringLiteral("SELECT p.broj FROM %1 p WHERE p.recno IN (%2) AND NOT %3 "
                                                          "ORDER BY p.recno")
                                               .arg(prometName(session), numbers, ofAsset));
        left.bind(1, code);
        while (left.step())
            out.withoutAsset << left.text(0);
        // A number on two taken lines gets the location of the one with the lower `recno`. The
        // disposal test is needed because the UPDATE above spared disposed rows: without it a
        // disposed number that was counted would gain a second live row.
        store::Statement st = db.prepare(
            QStringLiteral("INSERT INTO %1 (broj, sosa, sifratec, kol) SELECT p.broj, %4, p.sifratec, ?2 FROM %2 p "
                           "WHERE p.recno IN (%3) AND %5 AND NOT EXISTS (SELECT 1 FROM %1 b WHERE b.deleted = 0 AND "
                           "b.rashod <> '' AND b.broj = p.broj) ORDER BY p.recno")
                .arg(brojevi, prometName(session), numbers, assetCodeOfNumberSql(QStringLiteral("p")), ofAsset));
        st.bind(1, code).bind(2, Decimal::fromInt(1)).exec();
        out.inserted = db.changes();
    }
    tx.commit();
    return out;
}

// One message is enough, since writeBack fills `unknownCodes` or `withoutAsset` depending on the
// kind of count, not both. The first gives the number of lines, as a code may repeat. Empty when
// neither list holds anything.
documents::UserMessage writeBackMessage(const WriteBackResult &result)
{
    if (!result.unknownCodes.isEmpty())
        return {QStringLiteral("inventura"),
                QStringLiteral("Stavki sa šifrom koja nije osnovno sredstvo nije upisano na lokacije: %1 (%2).")
                    .arg(result.unknownCodes.size())
                    .arg(listed(result.unknownCodes))};
    if (result.withoutAsset.isEmpty())
        return {};
    return {QStringLiteral("inventura"),
            QStringLiteral("Inventurni brojevi čija šifra ne postoji nisu upisani: %1.").arg(listed(result.withoutAsset))};
}

// Works on the open document. Returns -1 when the user declines, otherwise the number of rows
// inserted, which may be 0; entries left out are told in a message afterwards.
qint64 writeBackAsked(Session &session, WriteBack which)
{
    if (session.prompter().confirm(writeBackQuestion(session, openCode(session), which)) != QLatin1String("Da"))
        return -1;
    const WriteBackResult result = writeBack(session, openCode(session), which);
    showCountLines(session);
    if (const documents::UserMessage said = writeBackMessage(result); !said.isEmpty())
        session.prompter().inform(said.title, said.text);
    return result.inserted;
}

} // namespace osa::counts
