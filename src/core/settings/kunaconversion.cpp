/*
 * Replaces the working folder's tables with those of a folder kept in kuna and reduces its lines
 * to one opening line in euro per asset. convertKunaFolder goes through the refusals first, then,
 * in one transaction, copies the code lists, assets and location rows with copyTable and takes
 * over the settings. The openings come last because they join the freshly copied assets with the
 * sums kunaSums reads from the kuna folder. Settings live outside the transaction, so a copy taken
 * beforehand puts them back when something throws. session.procedura is set ahead of the steps
 * because the error texts carry it.
 */
#include "settings/kunaconversion.h"

#include "common/decimal.h"
#include "documents/linekind.h"
#include "register/rowdeletion.h"
#include "session/guard.h"
#include "session/session.h"
#include "shell/closing.h"
#include "shell/settingsfiles.h"
#include "store/arfajl.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/memfile.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace osa::settings {

using documents::LineKind;
using store::Table;

namespace {

const QDate OpeningDate(2023, 1, 1);

// Sums of one asset's lines in the kuna folder. `ai` is kept unrounded (scale 10^10), the others
// at the stored scale.
struct KunaSums
{
    // A raw quantity times a raw amount can outgrow 64 bits: 1000 pieces at 1.000.000 kuna are
    // 10^8 · 10^11 = 10^19, while qint64 ends near 9,2 · 10^18. Staying unrounded also leaves the
    // only rounding to perPieceInEuro.
    __int128 ai = 0;
    // `an` and `cn` are raw quantities (pr and ra), and their difference is the quantity to open
    // with; `io` and `ar` are raw amounts that raise and lower the value.
    qint64 an = 0, io = 0, ar = 0, cn = 0;
    Decimal w1, w2;
};

// The kuna folder's database: read-only, on its own connection.
class KunaTables
{
public:
    explicit KunaTables(const QString &path) { m_db.open(path, true); }
    ~KunaTables() { m_db.close(); }
    store::Database &db() { return m_db; }

    bool has(Table table) { return m_db.tableExists(store::tableName(table)); }

    // The columns of the source table that our schema knows, and whether it marks deleted rows.
    QStringList sharedColumns(Table table, bool *hasDeleted)
    {
        // Names are lowered so that a kuna table whose columns were created in another letter case
        // still matches the schema. A table that does not exist gives no rows here, hence an empty
        // list, which copyTable takes as nothing to copy.
        QSet<QString> present;
        store::Statement st = m_db.prepare(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                               .arg(store::tableName(table)));
        while (st.step())
            present.insert(st.text(0).toLower());
        *hasDeleted = present.contains(QStringLiteral("deleted"));
        QStringList out;
        // Walking our schema instead of the kuna table fixes the column order and drops columns
        // the schema does not know. A column the kuna table lacks never reaches the SELECT, so a
        // folder with fewer columns can still be read.
        for (const store::FieldDef &f : store::tableDef(table).fields)
            if (present.contains(f.name))
                out << f.name;
        return out;
    }

    // Whether the folder was converted already: it holds the euro opening document. Its amounts
    // are in euro, and converting them again would divide them by the rate a second time.
    bool holdsOpening()
    {
        // Asked first because SQLite refuses to prepare a SELECT on a table that does not exist.
        if (!has(Table::tem))
            return false;
        bool hasDeleted = false;
        sharedColumns(Table::tem, &hasDeleted);
        // The trim lets a code stored with padding blanks match. An opening document marked
        // deleted does not count as a conversion.
        store::Statement st = m_db.prepare(QStringLiteral("SELECT 1 FROM tem WHERE trim(codedok) = ?1")
                                           + (hasDeleted ? QStringLiteral(" AND deleted = 0") : QString())
                                           + QStringLiteral(" LIMIT 1"));
        st.bind(1, OpeningCode);
        return st.step();
    }

private:
    store::Database m_db;
};

// Reads a column by the type our schema gives the field, so append receives the kind of value our
// table is defined with, whatever SQLite stored. Only pictures are checked for NULL, which keeps
// "no picture" apart from an empty one.
QVariant fieldValue(const store::Statement &st, int column, const store::FieldDef &field)
{
    switch (field.type) {
    case store::FieldType::Text:
        return st.text(column);
    case store::FieldType::Number:
        return QVariant::fromValue(st.decimal(column));
    case store::FieldType::Integer:
        return st.integer(column);
    case store::FieldType::Date:
        return st.date(column);
    case store::FieldType::Logical:
        return st.flag(column);
    case store::FieldType::Picture:
        return st.isNull(column) ? QVariant() : QVariant(st.blob(column));
    }
    return {};
}

// Appends every live record of the kuna table to ours; returns how many.
int copyTable(Session &session, KunaTables &kuna, Table table, const Progress &progress)
{
    bool hasDeleted = false;
    const QStringList columns = kuna.sharedColumns(table, &hasDeleted);
    if (columns.isEmpty())
        return 0;
    const store::TableDef &def = store::tableDef(table);
    std::vector<const store::FieldDef *> fields;
    // Must stay parallel to `columns`: position i of the SELECT is read with fields[i].
    for (const QString &c : columns)
        fields.push_back(def.field(c));
    // The rowid order makes the records arrive in our table in the order the kuna folder holds
    // them.
    store::Statement st = kuna.db().prepare(QStringLiteral("SELECT ") + columns.join(QLatin1Char(','))
                                            + QStringLiteral(" FROM ") + store::tableName(table)
                                            + (hasDeleted ? QStringLiteral(" WHERE deleted = 0") : QString())
                                            + QStringLiteral(" ORDER BY rowid"));
    int copied = 0;
    while (st.step()) {
        QVariantMap row;
        for (int i = 0; i < int(fields.size()); ++i)
            row.insert(fields[size_t(i)]->name, fieldValue(st, i, *fields[size_t(i)]));
        if (progress && table == Table::osa)
            progress(row.value(QStringLiteral("sosa")).toString());
        session.store().append(table, row);
        ++copied;
    }
    return copied;
}

// Adds up the kuna lines per asset code in one pass, so the asset loop can look its sums up
// instead of querying for each asset. The kind of a line decides which sums it feeds; a line of
// kind in feeds none, but its asset still gets an entry of zeros.
QHash<QString, KunaSums> kunaSums(KunaTables &kuna)
{
    bool hasDeleted = false;
    kuna.sharedColumns(Table::promet, &hasDeleted);
    QHash<QString, KunaSums> out;
    store::Statement st = kuna.db().prepare(QStringLiteral("SELECT sosa, codedok, kol, iznos, duguje, a1r, a2r FROM promet")
                                            + (hasDeleted ? QStringLiteral(" WHERE deleted = 0") : QString()));
    while (st.step()) {
        KunaSums &s = out[st.text(0)];
        const LineKind kind = documents::lineKind(st.text(1));
        const Decimal kol = st.decimal(2);
        const Decimal iznos = st.decimal(3);
        const Decimal duguje = st.decimal(4);
        switch (kind) {
        case LineKind::pr:
            s.an = checkedAdd(s.an, kol.raw());
            // Two raw values of scale 10^5 multiply to scale 10^10: 2 pieces at 753,45 kuna add
            // 200000 · 75345000 = 15069000000000, which stands for 1506,90.
            s.ai += __int128(kol.raw()) * iznos.raw();
            break;
        case LineKind::io:
            s.io = checkedAdd(s.io, iznos.raw());
            break;
        case LineKind::ra:
            s.ar = checkedAdd(s.ar, st.decimal(5).raw());
            s.cn = checkedAdd(s.cn, kol.raw());
            break;
        default:
            break;
        }
        // Example: a pr line of 10 pieces with duguje 30 adds 300 to w1, an am line of 10 with
        // duguje 5 adds 50, and a ra line with duguje 0 and a2r 70 adds 70 to w2. The difference,
        // 280, is the amount written off that is later spread over the remaining pieces.
        if (kind != LineKind::in)
            s.w1 += kol * duguje;
        if (kind != LineKind::pr && kind != LineKind::in && kind != LineKind::am)
            s.w2 += st.decimal(6);
    }
    return out;
}

// A kuna amount held at scale 10^10 per piece of `pieces` (a raw quantity), in euro, rounded once:
// (amount / 10^10) / (pieces / 10^5) / 7,5345 kuna, as a raw Decimal = amount · 10^4 / (pieces · 75345).
Decimal perPieceInEuro(__int128 amount, qint64 pieces)
{
    // Multiplying before the single division keeps the full precision. With the amount
    // 15069000000000 and 200000 raw pieces: 15069000000000 · 10000 / (200000 · 75345) = 10000000,
    // which is 100,00000 euro per piece. `pieces` must not be 0; the asset loop skips such assets
    // beforehand.
    return Decimal::fromRaw(roundedDivide(amount * 10000, __int128(pieces) * KunaPerEuroTenThousandths));
}

// An empty result means there is no database; a directory that bears the database's name counts as
// none too.
QString databaseIn(const QString &folder)
{
    const QString path = store::findNoCase(folder, store::databaseFileName());
    return path.isEmpty() || !QFileInfo(path).isFile() ? QString() : path;
}

} // namespace

ConversionResult convertKunaFolder(Session &session, const QString &kunaFolder, const Progress &progress)
{
    ConversionResult result;
    session.procedura = QStringLiteral("KUNE.start.");
    const QFileInfo chosen(kunaFolder);
    if (!chosen.isDir()) {
        result.refused = QStringLiteral("Direktorij %1 ne postoji.").arg(QDir::toNativeSeparators(kunaFolder));
        return result;
    }
    // Canonical paths resolve links and relative parts, so the working folder is recognised
    // however its path was spelled. Going on with it would delete the very rows that are to be
    // copied.
    if (chosen.canonicalFilePath() == QFileInfo(session.folder()).canonicalFilePath()) {
        result.refused = QStringLiteral("Odabrani direktorij je radni direktorij programa; odaberite direktorij s podacima u kunama.");
        return result;
    }
    const QString path = databaseIn(chosen.absoluteFilePath());
    if (path.isEmpty()) {
        result.refused = QStringLiteral("U direktoriju %1 nema podataka programa.")
                             .arg(QDir::toNativeSeparators(chosen.absoluteFilePath()));
        return result;
    }
    KunaTables kuna(path);
    if (kuna.holdsOpening()) {
        result.refused = QStringLiteral("Podaci u %1 već su preneseni u eure.")
                             .arg(QDir::toNativeSeparators(chosen.absoluteFilePath()));
        return result;
    }

    // What the missing table of a step would have shown, in the error guard's words; that step is left out.
    auto missing = [&](Table table) {
        // Returns true when the caller has to leave its step out. The message uses
        // session.procedura, so the step's marker must be set before this is called.
        if (kuna.has(table))
            return false;
        result.errors << guardMessage(session.procedura, QString(),
                                      QStringLiteral("Tablica %1 ne postoji u direktoriju %2.")
                                          .arg(QStringLiteral("K_") + store::tableName(table).toUpper(),
                                               QDir::toNativeSeparators(chosen.absoluteFilePath())));
        return true;
    };

    // Taken before the first change, because rolling the tables back does not touch the settings
    // in memory.
    const store::Settings before = session.settings();
    const store::Filter everything(QStringLiteral("1 = 1"));
    try {
        store::Transaction tx(session.db());
        session.procedura = QStringLiteral("KUNE.temeljnice.");
        reg::deleteRows(session, Table::tem, everything);
        session.store().append(Table::tem, {{QStringLiteral("brojtem"), 1},
                                            {QStringLiteral("codedok"), OpeningCode},
                                            {QStringLiteral("datumtem"), OpeningDate},
                                            {QStringLiteral("imetem"), OpeningDescription}});

        // One entry per copied table: the marker goes to session.procedura before the work starts,
        // the line to the log once the copy has succeeded.
        const struct
        {
            Table table;
            const char *marker;
            QString line;
        } steps[] = {
            {Table::gra, "KUNE.gra.", QStringLiteral("prebačene grupe amortizacije.")},
            {Table::kpl, "KUNE.kpl.", QStringLiteral("prebačen računski plan.")},
            {Table::osa, "KUNE.osa.", QStringLiteral("prebačen popis osnovnih sredstava.")},
            {Table::tecaj, "KUNE.tecaj.", QStringLiteral("prebačene lokacije.")},
            {Table::tkokamo, "KUNE.tkokamo.", QStringLiteral("prebačena stanja po lokacijama.")},
        };
        for (const auto &step : steps) {
            session.procedura = QString::fromLatin1(step.marker);
            // Stands before the check for a missing table, so a folder without kpl reports no
            // error when the chart would not be copied anyway.
            if (step.table == Table::kpl && session.store().usesBookkeepingChart()) {
                result.log << QStringLiteral("računski plan nije prebačen: u upotrebi je računski plan programa knjiženje.");
                continue;
            }
            // Has to come before deleteRows: when the chosen folder lacks the table, our own rows
            // stay instead of being emptied with nothing to replace them.
            if (missing(step.table))
                continue;
            session.view(step.table).setFilter(store::Filter());
            reg::deleteRows(session, step.table, everything);
            copyTable(session, kuna, step.table, progress);
            result.log << step.line;
        }

        session.procedura = QStringLiteral("KUNE.promet.");
        // Done whether or not the kuna folder has this table, since its old documents are already
        // gone from tem and only the opening document may have lines.
        reg::deleteRows(session, Table::promet, everything);

        // The folder's settings over ours; this run's working folder and chosen folder stay.
        session.procedura = QStringLiteral("KUNE.postavke.");
        const store::MemReadResult kunaSettings =
            store::readMemFile(shell::settingsFilePath(chosen.absoluteFilePath(), shell::UserFile));
        // A settings file that reads badly does not stop the conversion: the error is noted and
        // whatever entries came back are still applied.
        if (!kunaSettings.error.isEmpty())
            result.errors << guardMessage(session.procedura, QString(), kunaSettings.error);
        for (const store::MemEntry &e : kunaSettings.entries)
            if (e.name != QLatin1String("korputbaze") && e.name != QLatin1String("korputlane"))
                session.settings().set(e.name, e.value);
        result.log << QStringLiteral("prebačene postavke.");

        session.procedura = QStringLiteral("KUNE.stanje.");
        // Without the kuna lines there is nothing to compute; the error is noted and the tables
        // copied so far are still committed, with an opening document that has no lines.
        if (!missing(Table::promet)) {
            const QHash<QString, KunaSums> sums = kunaSums(kuna);
            struct Opening
            {
                QString sosa, imeosa;
                qint64 b;
                Decimal iznos, duguje;
            };
            // Collected first and appended afterwards, because names10 is asked for exactly as
            // many keys as there are lines.
            std::vector<Opening> openings;
            QSet<QString> seen;
            // Reads our own table inside the transaction, so it sees the assets just copied. Lines
            // in the kuna folder whose code has no asset here open nothing.
            store::Statement assets = session.db().prepare(QStringLiteral("SELECT sosa, imeosa FROM ")
                                                           + session.store().name(Table::osa)
                                                           + QStringLiteral(" WHERE deleted = 0 ORDER BY recno"));
            while (assets.step()) {
                const QString code = assets.text(0);
                if (seen.contains(code))
                    continue; // an asset kept twice opens once
                seen.insert(code);
                session.sosa = code;
                if (progress)
                    progress(code);
                const auto it = sums.constFind(code);
                if (it == sums.constEnd())
                    continue;
                // Skipping 0 leaves out assets that were fully disposed of and also keeps
                // perPieceInEuro from dividing by zero.
                const qint64 b = checkedSub(it->an, it->cn);
                if (b == 0)
                    continue;
                // `io` and `ar` are at scale 10^5, so Decimal::One lifts them to the 10^10 of
                // `ai`. Example: 10 pieces at 753,45 less a ra line of 2 pieces with a1r 1506,90
                // leave 7534,50 − 1506,90 = 6027,60 for 8 pieces, which is 753,45 kuna or 100 euro
                // each.
                const __int128 value = it->ai + __int128(checkedSub(it->io, it->ar)) * Decimal::One;
                const __int128 writtenOff = __int128((it->w1 - it->w2).raw());
                openings.push_back({code, assets.text(1), b, perPieceInEuro(value, b),
                                    perPieceInEuro(writtenOff * Decimal::One, b)});
            }
            const QStringList keys = session.uniqueNames().names10(int(openings.size()));
            for (size_t i = 0; i < openings.size(); ++i) {
                const Opening &o = openings[i];
                // `kol` is the raw quantity unchanged, while `iznos` and `duguje` are per piece,
                // the same meaning they have in the pr lines that were summed.
                session.store().append(Table::promet, {{QStringLiteral("codepro"), keys.at(qsizetype(i))},
                                                       {QStringLiteral("codedok"), OpeningCode},
                                                       {QStringLiteral("datum"), OpeningDate},
                                                       {QStringLiteral("sosa"), o.sosa},
                                                       {QStringLiteral("imeosa"), o.imeosa},
                                                       {QStringLiteral("kol"), QVariant::fromValue(Decimal::fromRaw(o.b))},
                                                       {QStringLiteral("iznos"), QVariant::fromValue(o.iznos)},
                                                       {QStringLiteral("duguje"), QVariant::fromValue(o.duguje)}});
            }
            result.openingLines = int(openings.size());
        }
        tx.commit();
    } catch (...) {
        // The exception goes on to the caller; session.procedura and session.sosa are not reset
        // here, so they still name the step and asset where it stopped.
        session.settings() = before;
        throw;
    }
    session.sosa.clear();
    result.done = true;
    result.log << QStringLiteral("prebačeno stanje 1/1/2023.");
    // Comes after the commit, so that a conversion that was rolled back never reaches the settings
    // file.
    shell::saveSettingsNow(session); // shows why, should the file not be written
    return result;
}

ConversionResult runKunaConversion(Session &session, const Progress &progress)
{
    const QString folder = session.prompter().pickFolder(QStringLiteral("direktorij u kojem se nalaze podaci u kunama"),
                                                         session.settings().text(QStringLiteral("korputlane")).trimmed());
    if (folder.trimmed().isEmpty())
        return {};
    // Stored before the conversion takes its copy of the settings, so a failure that puts them
    // back does not lose the chosen folder.
    session.settings().setText(QStringLiteral("korputlane"), QDir::toNativeSeparators(folder));
    ConversionResult result = convertKunaFolder(session, folder, progress);
    // A refusal returns before the first error can be noted, so the user sees either the refusal
    // or the list of errors, not both.
    if (!result.refused.isEmpty())
        session.prompter().inform(QStringLiteral("OSA"), result.refused, MessageIcon::Stop);
    for (const QString &e : result.errors)
        session.prompter().inform(QStringLiteral("OSA"), e, MessageIcon::Stop);
    return result;
}

} // namespace osa::settings
