/*
 * Creates, opens, redates and deletes the documents of the register, each a header in `tem` whose
 * code ties it to its lines in `promet`. The kind is read from the document code, and lineScreenOf
 * turns it into the choice that opening and the listings follow. A new document goes from
 * proposeDocument through the user's edits to createDocument, and openDocument then prepares its
 * lines and puts it into session.doc.open. Both ways of deleting end in deleteOne, which gives a
 * disposal's quantities back to the assets before the lines go. Writes to several tables share one
 * transaction, so that header, lines and assets change together.
 */
#include "documents/register.h"
#include "documents/registerlines.h"
#include "documents/documentlookup.h"

#include "documents/disposalvaluation.h"

#include "codelists/codelist.h"
#include "common/formats.h"
#include "counts/countopening.h"
#include "documents/depreciationdocument.h"
#include "documents/disposalvaluation.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::documents {

namespace {

using store::Table;

// The variants by inventory number share the letters of their plain kinds; only the "*" that
// newDocumentCode puts before the letters tells them apart.
QString kindLetters(NewKind kind)
{
    switch (kind) {
    case NewKind::Depreciation:
        return QStringLiteral("am");
    case NewKind::Disposal:
    case NewKind::DisposalByNumber:
        return QStringLiteral("ra");
    case NewKind::Acquisition:
        return QStringLiteral("pr");
    case NewKind::Count:
    case NewKind::CountByNumber:
        return QStringLiteral("in");
    case NewKind::ValueCorrection:
        return QStringLiteral("io");
    }
    return {};
}

// The word that begins a proposed description. It differs from the button captions: both disposals
// are "rashod", both counts "inventura", and a value correction has a wording of its own.
QString kindWord(NewKind kind)
{
    switch (kind) {
    case NewKind::Depreciation:
        return QStringLiteral("amortizacija");
    case NewKind::Disposal:
    case NewKind::DisposalByNumber:
        return QStringLiteral("rashod");
    case NewKind::Acquisition:
        return QStringLiteral("primka");
    case NewKind::Count:
    case NewKind::CountByNumber:
        return QStringLiteral("inventura");
    case NewKind::ValueCorrection:
        return QStringLiteral("investicijsko održavanje");
    }
    return {};
}

// The caption of the "nova:" button that makes a document of the code's kind.
QString kindCaption(const OpenDocument &doc)
{
    // Goes from the code to the line screen and from there to the button, so that a listing names
    // a document by the same rule that opens it.
    switch (lineScreenOf(doc)) {
    case LineScreen::Depreciation:
        return newKindCaption(NewKind::Depreciation);
    case LineScreen::Disposal:
        return newKindCaption(NewKind::Disposal);
    case LineScreen::DisposalByNumber:
        return newKindCaption(NewKind::DisposalByNumber);
    case LineScreen::Acquisition:
        return newKindCaption(NewKind::Acquisition);
    case LineScreen::Count:
        return newKindCaption(NewKind::Count);
    case LineScreen::CountByNumber:
        return newKindCaption(NewKind::CountByNumber);
    case LineScreen::ValueCorrection:
        return newKindCaption(NewKind::ValueCorrection);
    case LineScreen::None:
        break;
    }
    return QStringLiteral("nepoznata vrsta");
}

QString fresh8Code(Session &session, const QString &letters)
{
    return matibroj(session.uniqueNames().name8()) + letters;
}

QString prometName(Session &session)
{
    return session.store().name(Table::promet);
}

} // namespace

QString newKindCaption(NewKind kind)
{
    switch (kind) {
    case NewKind::Depreciation:
        return QStringLiteral("amortizacija");
    case NewKind::Disposal:
        return QStringLiteral("rashod po šiframa");
    case NewKind::DisposalByNumber:
        return QStringLiteral("rashod po inv.brojevima");
    case NewKind::Acquisition:
        return QStringLiteral("primka");
    case NewKind::Count:
        return QStringLiteral("inventura po šiframa");
    case NewKind::CountByNumber:
        return QStringLiteral("inventura po inv.brojevima");
    case NewKind::ValueCorrection:
        return QStringLiteral("promjena vrijednosti");
    }
    return {};
}

// Both forms are ten characters long: 8 + 2, or 7 + "*" + 2. The letters must stay at the very
// end, where the kind is read.
QString newDocumentCode(Session &session, NewKind kind)
{
    const QString letters = kindLetters(kind);
    if (kind == NewKind::DisposalByNumber || kind == NewKind::CountByNumber)
        return session.uniqueNames().name7() + QLatin1Char('*') + letters;
    return fresh8Code(session, letters);
}

NewDocumentFields proposeDocument(Session &session, NewKind kind)
{
    // Read once for both the date and the description: redateDocument recognises an untouched
    // description by rebuilding it from the date, so the two must agree even around midnight.
    const QDate today = session.clock().today();
    NewDocumentFields f;
    f.broj = nextDocumentNumber(session);
    f.datum = today;
    f.opis = proposedDescription(kind, today);
    f.codedok = newDocumentCode(session, kind);
    return f;
}

// Day and month have no leading zeros: an acquisition of 5 March 2024 gives "primka 5/3/2024".
// redateDocument compares the whole text, so any change of format here also decides which
// descriptions count as untouched.
QString proposedDescription(NewKind kind, const QDate &date)
{
    return kindWord(kind) + QLatin1Char(' ') + date.toString(QStringLiteral("d/M/yyyy"));
}

void redateDocument(NewDocumentFields &fields, NewKind kind, const QDate &date)
{
    // Compared before `datum` changes, because the old date is needed to rebuild the old proposal.
    // With "primka 5/3/2024" and a new date of 6 March the text becomes "primka 6/3/2024"; "primka
    // 5/3/2024 ured" no longer matches and stays.
    if (fields.opis == proposedDescription(kind, fields.datum))
        fields.opis = proposedDescription(kind, date);
    fields.datum = date;
}

bool isDocumentDate(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 2100;
}

UserMessage dateOutOfRangeMessage()
{
    return {QStringLiteral("temeljnice"), QStringLiteral("Neispravan datum: upišite datum između 1900. i 2100. godine.")};
}

DocumentCreation createDocument(Session &session, NewKind kind, const NewDocumentFields &fields)
{
    DocumentCreation out;
    // An empty number leaves both `created` false and the message empty, so a caller has to tell
    // this quiet exit from a refusal by the message.
    if (fields.broj == 0 && !fields.proposeNumber)
        return out;
    if (!isDocumentDate(fields.datum)) {
        out.message = dateOutOfRangeMessage();
        return out;
    }
    session.procedura = QStringLiteral("TEM.nova.");
    const QString codedok =
        fields.codedok.trimmed().isEmpty() ? newDocumentCode(session, kind) : fields.codedok.trimmed();
    store::Transaction tx(session.db());
    // A 0 stands for "take the next free number" here. The callback can supply another code of the
    // same kind, which is why the number and code reported below come from the inserted header and
    // not from `fields`.
    const InsertedHeader header =
        insertDocumentHeader(session, {fields.proposeNumber ? 0 : fields.broj, codedok, fields.datum, fields.opis, 0,
                                       [&session, kind] { return newDocumentCode(session, kind); }});
    // Returning before commit() leaves the transaction uncommitted, and the refusal goes to the
    // caller as it came.
    if (!header.inserted()) {
        out.message = header.refusal;
        return out;
    }
    tx.commit();
    out.created = true;
    out.broj = header.brojtem;
    out.codedok = header.codedok;
    return out;
}

// The split by inventory number matters only for disposals and counts; for the other kinds that
// property of the code is not looked at. An empty or unknown ending gives None.
LineScreen lineScreenOf(const OpenDocument &doc)
{
    const QString kind = doc.kind();
    if (kind == QLatin1String("pr"))
        return LineScreen::Acquisition;
    if (kind == QLatin1String("ra"))
        return doc.byInventoryNumber() ? LineScreen::DisposalByNumber : LineScreen::Disposal;
    if (kind == QLatin1String("am"))
        return LineScreen::Depreciation;
    if (kind == QLatin1String("in"))
        return doc.byInventoryNumber() ? LineScreen::CountByNumber : LineScreen::Count;
    if (kind == QLatin1String("io"))
        return LineScreen::ValueCorrection;
    return LineScreen::None;
}

std::optional<OpenDocument> openDocument(Session &session, qint64 temRecno)
{
    // A missing or deleted record ends the call before anything in the session is touched, so a
    // document opened earlier stays the open one.
    const QVariantMap rec = codelists::liveRecord(session, Table::tem, temRecno);
    if (rec.isEmpty())
        return std::nullopt;
    session.procedura = QStringLiteral("TEM.otvori.");
    OpenDocument doc;
    doc.codedok = rec.value(QStringLiteral("codedok")).toString().trimmed();
    doc.brojtem = rec.value(QStringLiteral("brojtem")).toLongLong();
    doc.datumtem = rec.value(QStringLiteral("datumtem")).toDate();
    doc.imetem = rec.value(QStringLiteral("imetem")).toString();
    doc.lineDate = doc.datumtem;

    // A folder that cannot be written, and a document of a closed year, open as they stand: every
    // step below is a tidy-up the line screens do without, and none of it can be written there.
    if (session.store().isReadOnly() || store::isYearClosed(session.db(), doc.datumtem.year())) {
        // A count needs its current location even when nothing may be written, so this step is
        // kept while the tidying of the lines is left out.
        if (lineScreenOf(doc) == LineScreen::Count || lineScreenOf(doc) == LineScreen::CountByNumber)
            counts::startCount(session);
        session.doc.open = doc;
        return doc;
    }

    store::Transaction tx(session.db());
    // With an empty code the deletion would match lines that carry no code at all, which belong to
    // no document. It runs before the switch so that temstavki below no longer counts blank lines.
    if (!doc.codedok.isEmpty())
        deleteLinesWithoutAsset(session, doc.codedok);

    switch (lineScreenOf(doc)) {
    case LineScreen::Disposal:
    case LineScreen::DisposalByNumber: {
        const QDate today = session.clock().today();
        // Exactly 33 days is still open: a disposal of 1 March is left alone on 3 April and frozen
        // from 4 April. An invalid date never freezes.
        if (doc.datumtem.isValid() && doc.datumtem.daysTo(today) > DisposalFreezeDays) {
            store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                                       + QStringLiteral(" SET oznaka = 1 WHERE deleted = 0 AND "
                                                                        "codedok = ?1"));
            st.bind(1, doc.codedok).exec();
        }
        // The location column reads each number from the whole table: a view left by the numbers
        // screens (one asset, or one location's numbers in use) would hide the numbers disposed of.
        if (doc.byInventoryNumber())
            session.view(Table::brojevi).clearFilter();
        // A disposal that held only blank lines has just lost them and counts 0 here, so it gets
        // one fresh line. That line is added after the freeze above and therefore does not carry
        // its mark.
        if (temstavki(session, doc.codedok) == 0)
            session.store().append(Table::promet, {{QStringLiteral("codepro"), session.uniqueNames().name10()},
                                                   {QStringLiteral("codedok"), doc.codedok},
                                                   {QStringLiteral("datum"), doc.datumtem}});
        break;
    }
    case LineScreen::Depreciation: {
        // The accounts are gathered in full before the first UPDATE, because the updates change
        // `racun1`, the column this query filters on. DISTINCT also means one counter-account
        // lookup for each account and not for each line.
        store::Statement pick = session.db().prepare(QStringLiteral("SELECT DISTINCT racun FROM ") + prometName(session)
                                                     + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 AND "
                                                                      "racun1 = ''"));
        pick.bind(1, doc.codedok);
        QStringList accounts;
        while (pick.step())
            accounts << pick.text(0);
        store::Statement set = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                                    + QStringLiteral(" SET racun1 = ?1 WHERE deleted = 0 AND "
                                                                     "codedok = ?2 AND racun1 = '' AND racun = ?3"));
        for (const QString &racun : std::as_const(accounts)) {
            const QString counter = store::rightTrimmed(lookups::kojiprotukonto(session, racun));
            // Without a counter-account the lines keep their empty `racun1`, and the next opening
            // tries them again.
            if (counter.isEmpty())
                continue;
            set.reset();
            set.bind(1, counter).bind(2, doc.codedok).bind(3, racun).exec();
        }
        break;
    }
    case LineScreen::Count:
    case LineScreen::CountByNumber:
        counts::startCount(session);
        break;
    // Acquisitions, value corrections and codes of no known kind need nothing beyond the deletion
    // of blank lines.
    default:
        break;
    }
    tx.commit();
    // Set only after the commit, so the session does not point to a document whose preparation was
    // not completed.
    session.doc.open = doc;
    return doc;
}

namespace {

// Deletes one document record with its lines and the add-backs of a disposal.
void deleteOne(Session &session, qint64 temRecno, const QString &codedok)
{
    // Works inside the transaction of the caller, which also does the commit; the header, the
    // assets and the lines must change together.
    session.store().markDeleted(Table::tem, temRecno);
    // Lines are found by code alone, so an empty code would take every line without a code along
    // with this header.
    if (codedok.isEmpty())
        return;
    const OpenDocument doc{codedok, 0, {}, {}, {}};
    if (doc.kind() == QLatin1String("ra")) {
        // Sums the lines per asset, since one UPDATE touches an asset only once however many lines
        // it has: with `kol` 7 and lines of 2 and 1 the asset goes back to 10. It reads lines not
        // yet deleted, so it has to run before the lines are marked below.
        store::Statement addBack = session.db().prepare(
            QStringLiteral("UPDATE %1 SET kol = kol + coalesce((SELECT sum(p.kol) FROM %2 p WHERE p.deleted = 0 AND "
                           "p.codedok = ?1 AND p.sosa = %1.sosa), 0) WHERE deleted = 0 AND sosa IN (SELECT sosa FROM "
                           "%2 WHERE deleted = 0 AND codedok = ?1 AND sosa <> '')")
                .arg(session.store().name(Table::osa), prometName(session)));
        addBack.bind(1, codedok).exec();
        if (doc.byInventoryNumber()) {
            // A number is released when a line of this document names it, for the same asset or
            // with no asset given. It keeps its `rashod` while a live line of another disposal
            // carries the same number. Like the add-back, this needs the document's own lines
            // still undeleted.
            store::Statement clear = session.db().prepare(
                QStringLiteral("UPDATE %1 SET rashod = '' WHERE deleted = 0 AND EXISTS (SELECT 1 FROM %2 p WHERE "
                               "p.deleted = 0 AND p.codedok = ?1 AND p.broj <> '' AND p.broj = %1.broj AND "
                               "(p.sosa = '' OR p.sosa = %1.sosa)) AND NOT EXISTS (SELECT 1 FROM %2 q WHERE "
                               "q.deleted = 0 AND q.codedok <> ?1 AND substr(q.codedok, -2) = 'ra' AND q.broj = %1.broj)")
                    .arg(session.store().name(Table::brojevi), prometName(session)));
            clear.bind(1, codedok).exec();
        }
    }
    store::Statement lines = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                                  + QStringLiteral(" SET deleted = 1 WHERE deleted = 0 AND codedok = ?1"));
    lines.bind(1, codedok).exec();
}

} // namespace

DeletionByNumber deleteDocumentNumbered(Session &session, qint64 brojtem)
{
    session.procedura = QStringLiteral("TEM.brisi.");
    DeletionByNumber out;
    store::Transaction tx(session.db());
    QString codedok;
    // The lookup runs inside the transaction, so the test for a single match sees the same state
    // that the deletion changes.
    for (const FoundDocument &found : documentsNumbered(session, brojtem)) {
        OpenDocument doc;
        doc.codedok = found.codedok;
        codedok = doc.codedok;
        out.found.append({found.recno, kindCaption(doc), found.datumtem, found.imetem});
    }
    // None or several: the list goes back with `deleted` false and nothing written. Past this
    // point `codedok`, which the loop overwrites each time, can only belong to the one document
    // found.
    if (out.found.size() != 1)
        return out;
    deleteOne(session, out.found.first().recno, codedok);
    tx.commit();
    out.deleted = true;
    return out;
}

bool deleteDocument(Session &session, qint64 temRecno)
{
    const QVariantMap rec = codelists::liveRecord(session, Table::tem, temRecno);
    if (rec.isEmpty())
        return false;
    const qint64 broj = rec.value(QStringLiteral("brojtem")).toLongLong();
    // Asked before the transaction opens, so that no write is held open while the user decides.
    // Any answer other than "Da" leaves the document alone.
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti temeljnicu ") + QString::number(broj)
                                   + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;
    session.procedura = QStringLiteral("TEM.brisi.");
    store::Transaction tx(session.db());
    // Read again inside the write: the record the user chose, by its own record and code.
    const QVariantMap live = codelists::liveRecord(session, Table::tem, temRecno);
    // The record can have been deleted while the question stood open; deleting it twice would add
    // a disposal's quantities back twice.
    if (live.isEmpty())
        return false;
    deleteOne(session, temRecno, live.value(QStringLiteral("codedok")).toString().trimmed());
    tx.commit();
    store::TableView &view = session.view(Table::tem);
    // The deleted record may have been the current one, so the view moves to its first record when
    // the current one is no longer visible.
    if (!view.isVisible(view.current()))
        view.first();
    return true;
}

UserMessage checkNumberInPlace(Session &session, qint64 temRecno, qint64 brojtem)
{
    // The record's own number does not count as taken, so typing the same number again is
    // accepted. An empty message means the number may be written.
    return numberTaken(session, brojtem, temRecno) ? numberTakenMessage() : UserMessage{};
}

void rewriteLineDates(Session &session, const QString &codedok, const QDate &datum)
{
    const QString code = store::rightTrimmed(codedok);
    if (code.isEmpty())
        return;
    store::Transaction tx(session.db());
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + prometName(session)
                                               + QStringLiteral(" SET datum = ?1 WHERE deleted = 0 AND codedok = ?2"));
    // The dates have to be on the lines before valueDisposal runs, since it values them on that
    // date.
    st.bind(1, datum).bind(2, code).exec();
    // A disposal is valued on its lines' date: a new date values its open lines again at once.
    const OpenDocument doc{code, 0, {}, {}, {}};
    if (doc.kind() == QLatin1String("ra"))
        valueDisposal(session, code);
    tx.commit();
}

// count(*) gives a row even for a document without lines, so openDocument can rely on 0 to decide
// that a disposal needs an empty line.
qint64 temstavki(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT count(*) FROM ") + prometName(session)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, store::rightTrimmed(codedok));
    return st.step() ? st.integer(0) : 0;
}

} // namespace osa::documents
