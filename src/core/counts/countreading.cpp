/*
 * Puts the records of a scanner text or a count file onto the shown lines of the open count. The
 * text is parsed first, and a refused reading or one without records returns before any line is
 * touched. Otherwise one transaction clears or deletes what the source and the count kind call
 * for, loads the shown lines into memory, lets each record pick or add a line there, and writes
 * the result back. The matching depends on that order, since it sees the counts left by the
 * clearing and by the records before it.
 */
#include "counts/countreading.h"

#include "common/checkedfile.h"
#include "counts/countlines.h"
#include "counts/countopening.h"
#include "session/session.h"
#include "shell/closing.h"
#include "store/database.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace osa::counts {

namespace {

using store::Table;

constexpr int ProgressEvery = 500;

// A shown line as the reading sees it; recno 0 for a line the reading adds.
struct Line
{
    qint64 recno = 0;
    QString sosa; // trimmed
    QString broj; // trimmed
    Decimal kol;
    Decimal kolinv;
    bool jeinv = false;
    // Must be set with every change of kolinv or jeinv: writeLines skips a stored line without it,
    // and the change would be lost.
    bool changed = false;
    bool tenKey = false; // a new line with a 10-character key
};

// The shown lines of the open count in the order shown, indexed by asset code and by number.
class ShownLines
{
public:
    explicit ShownLines(Session &session)
    {
        const std::vector<qint64> recnos = shownLines(session);
        QHash<qint64, int> at;
        at.reserve(qsizetype(recnos.size()));
        m_lines.resize(recnos.size());
        for (size_t i = 0; i < recnos.size(); ++i)
            at.insert(recnos[i], int(i));
        // Reads the whole document in no set order; `at` gives each row its place in the shown
        // order, which decides what "first line" means in applyCode and applyNumber. Rows that are
        // not shown are skipped, so a code found only on those counts as not found and gets a new
        // line.
        store::Statement st = session.db().prepare(
            QStringLiteral("SELECT recno, sosa, broj, kol, kolinv, jeinv FROM %1 WHERE deleted = 0 AND codedok = ?1")
                .arg(session.store().name(Table::promet)));
        st.bind(1, session.doc.open.codedok);
        while (st.step()) {
            const auto it = at.constFind(st.integer(0));
            if (it == at.cend())
                continue;
            Line &l = m_lines[size_t(*it)];
            l.recno = st.integer(0);
            // The readers deliver trimmed codes and the indexes compare exactly, so padding left
            // on a stored value would keep it from ever matching.
            l.sosa = st.text(1).trimmed();
            l.broj = st.text(2).trimmed();
            l.kol = st.decimal(3);
            l.kolinv = st.decimal(4);
            l.jeinv = st.flag(5);
        }
        for (size_t i = 0; i < m_lines.size(); ++i)
            index(int(i));
    }

    std::vector<Line> &lines() { return m_lines; }
    Line &at(int i) { return m_lines[size_t(i)]; }
    const QList<int> &byCode(const QString &code) const { return lookup(m_byCode, code); }
    // The lines with a book quantity, the only ones the rules of a file line without ";" take.
    const QList<int> &booked(const QString &code) const { return lookup(m_booked, code); }
    const QList<int> &byNumber(const QString &broj) const { return lookup(m_byNumber, broj); }

    // Index of the first line of `broj` not counted yet, from a cursor that only moves on: a
    // line once counted stays counted for the rest of the reading.
    int firstUncountedNumber(const QString &broj)
    {
        const QList<int> &list = byNumber(broj);
        // The position is kept per number, so repeats do not walk the counted lines again. With
        // three lines of one number, the first already counted, successive records get the second,
        // then the third, then -1, as applyNumber sets jeinv on each line it is given.
        int &cursor = m_numberCursor[broj];
        while (cursor < list.size() && at(list.at(cursor)).jeinv)
            ++cursor;
        return cursor < list.size() ? list.at(cursor) : -1;
    }

    // May move the stored lines and the index lists, so a reference got earlier from at(),
    // byCode() or booked() must not be used after this call.
    int add(Line line)
    {
        m_lines.push_back(std::move(line));
        const int i = int(m_lines.size() - 1);
        index(i);
        return i;
    }

private:
    // Returns a reference to a shared empty list for an unknown key, so asking about a code
    // neither copies a list nor leaves an empty entry in the index.
    static const QList<int> &lookup(const QHash<QString, QList<int>> &hash, const QString &key)
    {
        static const QList<int> none;
        const auto it = hash.constFind(key);
        return it == hash.cend() ? none : *it;
    }

    // Indexes hold positions in m_lines, so lines may be appended but not removed or reordered.
    // sosa, broj and kol must be final by now, because a later change of them would not move the
    // line to another list.
    void index(int i)
    {
        const Line &l = m_lines[size_t(i)];
        m_byCode[l.sosa].append(i);
        if (!l.kol.isZero())
            m_booked[l.sosa].append(i);
        if (!l.broj.isEmpty())
            m_byNumber[l.broj].append(i);
    }

    std::vector<Line> m_lines;
    QHash<QString, QList<int>> m_byCode;
    QHash<QString, QList<int>> m_booked;
    QHash<QString, QList<int>> m_byNumber;
    QHash<QString, int> m_numberCursor;
};

// Clears the counts before a reading: on the lines with `printaj1`, or on all the document's
// lines when `allWhenShowAll` and "prikaži sve" is on.
void clearBefore(Session &session, bool numbers, bool allWhenShowAll)
{
    // With `all` false, lines without `printaj1` keep their counts even while "prikaži sve" shows
    // them, and the reading then matches against those counts.
    const bool all = allWhenShowAll && showAllLines(session);
    store::Statement st = session.db().prepare(
        QStringLiteral("UPDATE %1 SET kolinv = 0%2 WHERE %3")
            .arg(session.store().name(Table::promet), numbers ? QStringLiteral(", jeinv = 0") : QString(), shownLinesSql()));
    st.bind(1, session.doc.open.codedok).bind(2, all).exec();
}

// Deletes the shown lines that a reading made before: by code those without a book quantity,
// by number those not on the books.
void deleteEarlierReadings(Session &session, bool numbers)
{
    store::Statement st = session.db().prepare(
        QStringLiteral("UPDATE %1 SET deleted = 1 WHERE %2 AND %3")
            .arg(session.store().name(Table::promet), shownLinesSql(), numbers ? QStringLiteral("je = 0") : QStringLiteral("kol = 0")));
    st.bind(1, session.doc.open.codedok).bind(2, showAllLines(session)).exec();
}

// With 1200 records the callback runs after 500, 1000 and 1200. It is given the record's line
// number in the text, which runs ahead of the record count when lines were blank or unreadable.
// The calls come inside the open transaction, before writeLines.
void report(const ReadProgress &progress, int applied, int total, int line)
{
    if (progress && (applied % ProgressEvery == 0 || applied == total))
        progress(line);
}

// Writes what the reading changed: the counts of existing lines and the new lines.
void writeLines(Session &session, ShownLines &shown, bool numbers)
{
    store::Database &db = session.db();
    const QString promet = session.store().name(Table::promet);
    store::Statement update =
        db.prepare(QStringLiteral("UPDATE %1 SET kolinv = ?1, jeinv = ?2 WHERE recno = ?3").arg(promet));
    // `printaj1` is written as 1, so a later clearBefore reaches the new line even when "prikaži
    // sve" is off.
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO %1 (codedok, codepro, sosa, broj, sifratec, datum, kolinv, printaj1, je, jeinv) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, ?8, ?8)")
            .arg(promet));
    const documents::OpenDocument &open = session.doc.open;
    const QString place = currentLocation(session);
    // The 10-character keys are drawn in one batch, so they are counted beforehand with the same
    // test that hands them out below; if the two tests differed, nextTen could run past the list.
    int tenKeys = 0;
    for (const Line &l : shown.lines())
        if (l.recno == 0 && l.tenKey)
            ++tenKeys;
    QStringList keys10 = session.uniqueNames().names10(tenKeys);
    int nextTen = 0;
    for (const Line &l : shown.lines()) {
        if (l.recno != 0) {
            if (!l.changed)
                continue;
            update.reset();
            // A reading by asset code never alters jeinv, so this writes back the value that was
            // loaded.
            update.bind(1, l.kolinv).bind(2, l.jeinv).bind(3, l.recno).exec();
            continue;
        }
        const QString key = l.tenKey ? keys10.at(nextTen++) : session.uniqueNames().name8();
        insert.reset();
        insert.bind(1, open.codedok)
            .bind(2, key)
            .bind(3, l.sosa)
            .bind(4, l.broj)
            .bind(5, place)
            .bind(6, open.datumtem)
            .bind(7, l.kolinv)
            .bind(8, numbers);
        insert.exec();
    }
}

// The rules of one record by asset code. Returns true when it went to an existing line.
bool applyCode(ShownLines &shown, const CodeRecord &r, bool fromFile)
{
    const QList<int> &same = shown.byCode(r.code);
    const Decimal q = r.quantity;
    auto set = [&](int i, Decimal value) {
        Line &l = shown.at(i);
        l.kolinv = value;
        l.changed = true;
        return true;
    };
    // The scanner rule ignores the book quantity. With two uncounted lines of a code, quantities
    // 3, 2 and 1 give 3 on the first, 2 on the second, then 4 on the first. A line added for an
    // unknown code is indexed at once, so the next record of that code adds to it.
    if (!fromFile) {
        for (int i : same)
            if (shown.at(i).kolinv.isZero())
                return set(i, q);
        if (!same.isEmpty())
            return set(same.first(), shown.at(same.first()).kolinv + q);
    } else if (r.hasQuantity) {
        // A line whose book quantity equals the record goes first, then a partly counted line that
        // the record completes, then the first line of the code. With one line of kol 10, a record
        // of 4 falls to the last rule and gives 4; a record of 6 then matches 10 − 4 and gives 10.
        for (int i : same)
            if (shown.at(i).kol == q && shown.at(i).kolinv.isZero())
                return set(i, q);
        for (int i : same)
            if (!shown.at(i).kolinv.isZero() && shown.at(i).kol - shown.at(i).kolinv == q)
                return set(i, shown.at(i).kolinv + q);
        if (!same.isEmpty())
            return set(same.first(), shown.at(same.first()).kolinv + q);
    } else {
        // Each such record counts one piece. Lines of kol 3 and kol 1, in that order, take five
        // records so: the second line gets 1; the first gets 1, then 2 by the "more than one left"
        // rule, then 3 by the "exactly one left" rule; the fifth makes it 4 through the last
        // fallback.
        const Decimal one = Decimal::fromInt(1);
        const QList<int> &booked = shown.booked(r.code);
        for (int i : booked)
            if (shown.at(i).kol == one && shown.at(i).kolinv.isZero())
                return set(i, one);
        for (int i : booked)
            if (shown.at(i).kol - shown.at(i).kolinv == one)
                return set(i, shown.at(i).kolinv + one);
        for (int i : booked)
            if (shown.at(i).kol - shown.at(i).kolinv > one)
                return set(i, shown.at(i).kolinv + one);
        // Reached by uncounted lines with less than one piece on the books, such as kol 0.5 or a
        // negative kol, which the rules on what is left pass over.
        for (int i : booked)
            if (shown.at(i).kolinv.isZero())
                return set(i, one);
        if (!booked.isEmpty())
            return set(booked.first(), shown.at(booked.first()).kolinv + one);
    }
    // A new line has kol zero and so never enters the booked list. A file line without ";"
    // therefore adds another line for each repeat of a code with no booked line, while the other
    // two sources find the line added first.
    Line added;
    added.sosa = r.code;
    added.kolinv = q;
    added.tenKey = fromFile && !r.hasQuantity;
    added.changed = true;
    shown.add(std::move(added));
    return false;
}

// The rules of one inventory number. Returns true when it went to an existing line.
bool applyNumber(ShownLines &shown, const NumberRecord &r)
{
    // An uncounted line of the number is set to exactly 1. Once all lines of the number are
    // counted, a repeat goes on to the asset code test below, and makes another line if that finds
    // nothing.
    const int uncounted = shown.firstUncountedNumber(r.broj);
    if (uncounted >= 0) {
        Line &l = shown.at(uncounted);
        l.jeinv = true;
        l.kolinv = Decimal::fromInt(1);
        l.changed = true;
        return true;
    }
    // The whole number is tried as an asset code. The quantity of that asset's first line grows by
    // one with each record, and its jeinv stays as it was.
    const QList<int> &asset = shown.byCode(r.broj);
    if (!asset.isEmpty()) {
        Line &l = shown.at(asset.first());
        l.kolinv += Decimal::fromInt(1);
        l.changed = true;
        return true;
    }
    Line added;
    added.broj = r.broj;
    added.sosa = assetCodeOfNumber(r.broj);
    added.kolinv = Decimal::fromInt(1);
    added.jeinv = true;
    added.changed = true;
    shown.add(std::move(added));
    return false;
}

// `before` does the clearing or deleting that suits the source, and `apply` places one record and
// tells whether it found a line. Both work inside the transaction; `apply` changes only memory.
template<typename Reading, typename Apply>
CountApplied applyReading(Session &session, const Reading &reading, const ReadProgress &progress,
                          const std::function<void()> &before, Apply apply)
{
    CountApplied out;
    out.notUnderstoodLines = reading.unreadable;
    if (!reading.refusal.isEmpty()) {
        out.refusal = reading.refusal;
        return out;
    }
    // A reading begins by clearing counts and dropping earlier readings: with not one record to
    // put in their place (an empty text, a wrong file) that would only lose the count.
    if (reading.records.empty()) {
        out.refusal = nothingReadMessage(reading.unreadable);
        return out;
    }
    const bool numbers = session.doc.open.byInventoryNumber();
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    before();
    // Must come after before(): loaded earlier, the lines would still carry the cleared counts,
    // and records could be matched to lines just marked deleted.
    ShownLines shown(session);
    const int total = int(reading.records.size());
    int applied = 0;
    for (const auto &record : reading.records) {
        if (apply(shown, record))
            ++out.matched;
        else
            ++out.added;
        report(progress, ++applied, total, record.line);
    }
    // Written once after all records, so a line hit by many of them gets a single update with its
    // final count.
    writeLines(session, shown, numbers);
    tx.commit();
    showCountLines(session);
    return out;
}

} // namespace

QString nothingReadMessage(const QList<int> &unreadable)
{
    QString text = QStringLiteral("Nije pročitan nijedan redak; ništa nije promijenjeno.");
    const QString bad = unreadableSummary(unreadable);
    if (!bad.isEmpty())
        text += QLatin1Char(' ') + bad;
    return text;
}

// The figures count records, not lines. A new code scanned three times gives one new line and two
// records on existing ones, since a line added by this reading counts as existing for the records
// after it.
QString appliedSummary(const CountApplied &applied)
{
    if (!applied.refusal.isEmpty())
        return applied.refusal;
    QString text = QStringLiteral("Pročitano: %1 (na postojeće stavke %2, novih stavki %3).")
                       .arg(applied.matched + applied.added)
                       .arg(applied.matched)
                       .arg(applied.added);
    const QString bad = unreadableSummary(applied.notUnderstoodLines);
    if (!bad.isEmpty())
        text += QLatin1Char(' ') + bad;
    return text;
}

// Lines added by earlier readings are not deleted here; those with `printaj1` have their counts
// cleared and can be matched again.
CountApplied applyScannerText(Session &session, const QString &text, const ReadProgress &progress)
{
    session.procedura = QStringLiteral("METROLOGIC.ok.");
    if (session.doc.open.byInventoryNumber())
        return applyReading(session, readInventoryNumbers(QStringView(text)), progress,
                            [&] { clearBefore(session, true, false); }, applyNumber);
    return applyReading(session, readScannerText(text), progress, [&] { clearBefore(session, false, false); },
                        [](ShownLines &shown, const CodeRecord &r) { return applyCode(shown, r, false); });
}

CountApplied applyCountFile(Session &session, const QByteArray &bytes, const ReadProgress &progress)
{
    session.procedura = QStringLiteral("PROMETINV.datoteka.");
    if (session.doc.open.byInventoryNumber())
        return applyReading(session, readInventoryNumbers(bytes), progress,
                            [&] {
                                clearBefore(session, true, true);
                                deleteEarlierReadings(session, true);
                            },
                            applyNumber);
    // By asset code the counts on the remaining lines are kept and the file adds to them: a line
    // of kol 10 counted as 4 by one file becomes 10 when a second file brings 6.
    return applyReading(session, readCountFile(bytes), progress, [&] { deleteEarlierReadings(session, false); },
                        [](ShownLines &shown, const CodeRecord &r) { return applyCode(shown, r, true); });
}

CountApplied applyCountFileAt(Session &session, const QString &path, const ReadProgress &progress)
{
    CountApplied out;
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.isFile()) {
        out.refusal = QStringLiteral("Datoteka %1 ne postoji.").arg(name);
        return out;
    }
    if (info.size() > MaxCountTextBytes) {
        out.refusal = tooLargeMessage(name, info.size());
        return out;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        out.refusal = QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(name, fileErrorReason(file));
        return out;
    }
    // Reads one byte past the limit, so a file that grew after the size check is still seen as too
    // large and refused, not silently cut off at the limit.
    const QByteArray bytes = file.read(MaxCountTextBytes + 1);
    // read() returns whatever it got and does not signal failure itself; without this test a
    // partly read file would be applied as if whole.
    if (file.error() != QFileDevice::NoError) {
        out.refusal = QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(name, fileErrorReason(file));
        return out;
    }
    file.close();
    // The folder is remembered once the file has been read, even if its content is then refused.
    session.settings().setText(QStringLiteral("korpathizvodi"), QDir::toNativeSeparators(info.absolutePath()));
    shell::saveSettingsNow(session);
    out = applyCountFile(session, bytes, progress);
    // The reader refuses an oversized text without knowing the file's name, so its message is
    // replaced by one that names the file.
    if (!out.refusal.isEmpty() && bytes.size() > MaxCountTextBytes)
        out.refusal = tooLargeMessage(name, bytes.size());
    return out;
}

QString countFileFolder(const Session &session)
{
    // The stored folder may have been removed since, so it is used only while it exists; otherwise
    // the session's folder is the starting point.
    const QString folder = session.settings().text(QStringLiteral("korpathizvodi")).trimmed();
    if (!folder.isEmpty() && QFileInfo(QDir::fromNativeSeparators(folder)).isDir())
        return QDir::fromNativeSeparators(folder);
    return session.folder();
}

} // namespace osa::counts
