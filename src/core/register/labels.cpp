/*
 * Turns the marked rows of a screen into label rows ready to print. planLabelPrint leads the way:
 * it finds and checks the layout, has prepareLabels draw the barcode pictures and write the work
 * table, then reads the rows back from that table and adds the location names. The code value of a
 * row links the steps, since pictures are made, looked up and reported as failed by it. The layout
 * comes first because prepareLabels leaves files in the working folder and, for the location
 * screens, changes stored records.
 */
#include "register/labels.h"

#include "register/barcode.h"
#include "register/labelfiles.h"
#include "register/labelstocks.h"
#include "documents/values.h"
#include "session/session.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/arfajl.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace osa::reg {

using store::Table;

namespace {

// One marked row of a screen with what its labels need.
struct Marked
{
    // Kept so that the picture's path can be written back into this very record.
    qint64 recno = 0;
    QString value;    // the code encoded and printed
    QString sosa;     // the asset the row belongs to
    QString sifratec;
    QString broj;     // the inventory number as stored (number labels)
    qint64 pieces = 1; // whole pieces of the row's quantity
};

// Drops the fraction, so 2.75 gives 2 and 0.5 gives 0. Zero and negative quantities give 0, and
// with it no labels.
qint64 wholePieces(Decimal quantity)
{
    return quantity.raw() > 0 ? quantity.raw() / Decimal::One : 0;
}

// Of several undeleted records with the same code, the one with the lowest record number gives the
// name; without a record the name is empty.
QString assetName(Session &session, const QString &sosa)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imeosa FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? ORDER BY recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(sosa));
    return st.step() ? st.text(0) : QString();
}

QString locationName(Session &session, const QString &sifratec)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT imetec FROM ") + session.store().name(Table::tecaj)
                                               + QStringLiteral(" WHERE deleted = 0 AND sifratec = ? ORDER BY recno LIMIT 1"));
    st.bind(1, sifratec);
    // A location without a record, or with a blank name, is shown by its code, so the label still
    // says where the asset belongs.
    const QString name = st.step() ? st.text(0).trimmed() : QString();
    return name.isEmpty() ? sifratec : name;
}

// The marked rows the view of `table` shows, in its order.
QList<Marked> markedRows(Session &session, Table table, LabelSource source)
{
    store::TableView &view = session.view(table);
    // A disposed number is no piece on hand, so it gets no label even when marked.
    const store::Filter cond = view.visibleCondition(
        store::Filter(table == Table::brojevi ? QStringLiteral("dali = 1 AND rashod = ''") : QStringLiteral("dali = 1")));
    // Each table delivers the same five columns in the same places, with constants for those not
    // taken from it, so one loop reads them all. The 0 for osa means that `pieces` says nothing
    // there; prepareLabels takes the quantity of an asset from documents::stanje instead.
    const QString fields = table == Table::osa       ? QStringLiteral("recno, sosa, '', '', 0")
                           : table == Table::tkokamo ? QStringLiteral("recno, sosa, sifratec, '', kol")
                                                     : QStringLiteral("recno, sosa, sifratec, broj, kol");
    store::Statement st = session.db().prepare(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ")
                                               + session.store().name(table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(" ORDER BY ") + view.orderBySql());
    store::bindValues(st, cond.values());
    QList<Marked> out;
    while (st.step()) {
        Marked m;
        m.recno = st.integer(0);
        m.sosa = st.text(1).trimmed();
        m.sifratec = st.text(2).trimmed();
        m.broj = st.text(3).trimmed();
        m.pieces = wholePieces(st.decimal(4));
        if (source == LabelSource::AssetNumbers || source == LabelSource::LocationNumbers)
            m.value = numberLabelCode(m.broj);
        else
            m.value = labelSymbolValue(m.sosa);
        // A row without a code has nothing to encode and is left out without a message.
        if (!m.value.isEmpty())
            out << m;
    }
    return out;
}

QString relativePicture(const QString &workingFolder, const QString &path)
{
    return QDir(workingFolder).relativeFilePath(path);
}

// Writes the work table file: a database with one table of the structure of `structure`, named
// like the file, holding `rows`.
WriteResult writeWorkTable(const QString &path, Table structure, const QList<LabelRow> &rows,
                           const QList<QString> &numbers)
{
    // The table is named after the final file, not the temporary one, because readLabelTable
    // derives the table name from the path it opens.
    const QString tableName = QFileInfo(path).completeBaseName();
    return writeLabelFile(path, [&](const QString &tempPath) -> QString {
        // A StoreError must not leave the producer: writeLabelFile removes the temporary file only
        // after `produce` has returned, so the failure has to come back as text.
        try {
            store::Database db;
            db.open(tempPath);
            store::createTable(db, structure);
            // The rename has to precede the INSERT below, which already uses the new name.
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO \"%2\"").arg(store::tableName(structure), tableName));
            store::Transaction tx(db);
            const bool isBrojevi = structure == Table::brojevi;
            store::Statement st = db.prepare(
                QStringLiteral("INSERT INTO \"%1\" (sosa, imeosa, sifratec, alink, kol, dali%2) VALUES (?, ?, ?, ?, ?, 1%3)")
                    .arg(tableName, isBrojevi ? QStringLiteral(", broj") : QString(),
                         isBrojevi ? QStringLiteral(", ?") : QString()));
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const LabelRow &r = rows[i];
                st.reset();
                // Each record stands for one label, hence the quantity 1; three pieces are three
                // records. `numbers` runs parallel to `rows` and is used only where the structure
                // is that of brojevi.
                st.bind(1, r.sosa).bind(2, r.imeosa).bind(3, r.sifratec).bind(4, r.alink).bind(5, Decimal::fromInt(1));
                if (isBrojevi)
                    st.bind(6, numbers.value(i));
                st.exec();
            }
            tx.commit();
            // Closed before returning, because writeLabelFile reads the file's bytes next and
            // copies them to the target.
            db.close();
            return {};
        } catch (const store::StoreError &e) {
            return QStringLiteral("Tablicu naljepnica \"%1\" nije moguće zapisati: %2")
                .arg(QDir::toNativeSeparators(path), e.message());
        }
    });
}

} // namespace

QString matrixCodesMessage(const QStringList &codes)
{
    if (codes.isEmpty())
        return {};
    return QStringLiteral("Šifre sa slovima izvan barkoda Code 128 dobile su QR kod: ") + codes.join(QStringLiteral(", "));
}

QString longCodesMessage(const QStringList &codes)
{
    if (codes.isEmpty())
        return {};
    return QStringLiteral("Šifre preduge za barkod ove naljepnice dobile su QR kod: ") + codes.join(QStringLiteral(", "));
}

// Codes that differ only in case or in outer spaces become one value and share one picture: " ab12
// " and "AB12" both give "AB12".
QString labelSymbolValue(const QString &code)
{
    return code.trimmed().toUpper();
}

// "221/15" becomes "221-15". This form is encoded and printed, while Marked keeps the number as
// stored.
QString numberLabelCode(const QString &broj)
{
    QString v = labelSymbolValue(broj);
    v.replace(QLatin1Char('/'), QLatin1Char('-'));
    return v;
}

// An empty name means that the setting korbro matches no stock; planLabelPrint then stops before
// anything is written.
QString labelLayoutName(const Session &session, LabelSource source)
{
    const LabelStock *stock = labelStock(session.settings().integer(QStringLiteral("korbro")));
    if (!stock)
        return {};
    const bool locationScreen = source == LabelSource::LocationAssets || source == LabelSource::LocationNumbers;
    // Only stock 1 has a separate layout for location screens, used while the setting
    // korpisiimetecnanalj is off.
    if (stock->korbro == 1 && locationScreen && !session.settings().flag(QStringLiteral("korpisiimetecnanalj")))
        return QStringLiteral("ptouch1bezlok");
    return stock->layout;
}

// Draws the pictures, then stores their paths in the marked rows of the location screens, then
// writes the work table. A code that cannot be drawn only adds to `problems` and the rest go on,
// while a failure to finish the pictures or to write the table sets `error`. `workTable` is filled
// only on success.
LabelJob prepareLabels(Session &session, LabelSource source)
{
    // Indexed by the numeric value of LabelSource, so the order here must follow that of the
    // enumeration.
    static const char *const marker[] = {"OSA.naljepnice.", "TKOKAMO.naljepnice.", "BROJEVI.naljepnice.",
                                         "BROJEVI1.naljepnice."};
    session.procedura = QString::fromLatin1(marker[int(source)]);
    LabelJob job;
    job.layout = labelLayoutName(session, source);
    const int korbro = session.settings().integer(QStringLiteral("korbro"));
    const bool pictures = korbro != StockWithoutPictures;
    // With one label per row the quantity is not asked for, so even a row with quantity 0 gets a
    // label.
    const bool onePerRow = source == LabelSource::AssetNumbers || session.settings().flag(QStringLiteral("korbarcodepo1"));
    const Table table = source == LabelSource::AssetList        ? Table::osa
                        : source == LabelSource::LocationAssets ? Table::tkokamo
                                                                : Table::brojevi;
    const QString folder = session.folder();
    const QList<Marked> marked = markedRows(session, table, source);

    // Pictures first, one per code; a code that cannot be drawn loses its labels.
    QHash<QString, QString> pictureOf; // value -> path
    QSet<QString> failed;
    if (pictures) {
        PictureFolder pictureFolder(folder);
        for (const Marked &m : marked) {
            // Rows often share a code. It is drawn once, and one that failed is neither tried nor
            // reported again.
            if (pictureOf.contains(m.value) || failed.contains(m.value))
                continue;
            // Only the asset list reuses a picture that is already there; the other sources write
            // theirs anew on each run.
            QString path = source == LabelSource::AssetList ? pictureFolder.find(m.value) : QString();
            QString error;
            if (path.isEmpty())
                path = pictureFolder.write(m.value, &error);
            if (path.isEmpty()) {
                failed.insert(m.value);
                job.problems << error;
            } else {
                pictureOf.insert(m.value, path);
                if (isMatrixCode(m.value))
                    job.matrixCodes << m.value;
            }
        }
        // Has to succeed before any path is stored, so that no record or work table refers to
        // pictures whose writing failed.
        if (const WriteResult written = pictureFolder.finish(); !written) {
            job.error = written.error;
            return job;
        }
    }

    // The two location screens keep the picture in the marked row.
    if (pictures && (source == LabelSource::LocationAssets || source == LabelSource::LocationNumbers)) {
        // One transaction covers all the rows. It is committed before the work table is written,
        // so the paths stay even if that later fails. Rows whose code could not be drawn keep the
        // alink they had.
        store::Transaction tx(session.db());
        for (const Marked &m : marked)
            if (pictureOf.contains(m.value))
                session.store().update(table, m.recno,
                                       {{QStringLiteral("alink"), relativePicture(folder, pictureOf.value(m.value))}});
        tx.commit();
    }

    QList<QString> numbers;
    for (const Marked &m : marked) {
        if (failed.contains(m.value))
            continue;
        LabelRow row;
        // For the number sources this field carries the number's code instead of the asset's,
        // while the name is still looked up by the asset.
        row.sosa = source == LabelSource::AssetList || source == LabelSource::LocationAssets ? m.sosa : m.value;
        row.imeosa = assetName(session, m.sosa);
        row.sifratec = m.sifratec;
        if (pictures) {
            const QString path = pictureOf.value(m.value);
            // The numbers of one asset name their pictures by full path, the others from the working folder.
            row.alink = source == LabelSource::AssetNumbers ? QFileInfo(path).absoluteFilePath() : relativePicture(folder, path);
        }
        // A quantity of 2.75 gives two equal rows and 0.5 gives none. The asset list counts what
        // documents::stanje returns for the asset, the others the quantity of the marked row.
        qint64 count = 1;
        if (!onePerRow)
            count = source == LabelSource::AssetList ? wholePieces(documents::stanje(session, m.sosa)) : m.pieces;
        for (qint64 i = 0; i < count; ++i) {
            job.rows << row;
            // Appended together with the row, so that both lists keep the same length and order.
            numbers << m.broj;
        }
    }

    QString name;
    // The asset list reuses one fixed name, so each run replaces the table of the run before; the
    // other sources ask for a name from uniqueNames().
    if (source == LabelSource::AssetList)
        name = QStringLiteral("IIS1");
    else if (source == LabelSource::AssetNumbers)
        name = QStringLiteral("b") + session.uniqueNames().name8();
    else
        name = session.uniqueNames().name8();
    // A file whose name differs only in case, such as "iis1.db", is replaced under its own
    // spelling instead of getting a second file beside it.
    const QString existing = store::findNoCase(folder, name + QStringLiteral(".db"));
    const QString path = existing.isEmpty() ? QDir(folder).filePath(name + QStringLiteral(".db")) : existing;
    const WriteResult written =
        writeWorkTable(path, source == LabelSource::AssetList || source == LabelSource::AssetNumbers ? Table::tkokamo : Table::brojevi,
                       job.rows, numbers);
    if (!written)
        job.error = written.error;
    else
        job.workTable = path;
    return job;
}

// `faulty` separates failures from ordinary refusals: a layout, picture or table that fails sets
// it, while a stock without a layout and a run without labels give only a message. The layout is
// loaded before prepareLabels, so a mistake in it stops the job before pictures, records or tables
// are touched.
LabelPrintPlan planLabelPrint(Session &session, LabelSource source)
{
    LabelPrintPlan plan;
    const QString name = labelLayoutName(session, source);
    if (name.isEmpty()) {
        plan.error = QStringLiteral("Za odabrane naljepnice (korbro = %1) nema predloška; ništa nije ispisano.")
                         .arg(session.settings().integer(QStringLiteral("korbro")));
        return plan;
    }
    const LayoutResult layout = loadLayout(session.folder(), name);
    if (!layout.ok()) {
        plan.error = layout.error + QStringLiteral(" Ništa nije ispisano.");
        plan.faulty = true;
        return plan;
    }
    plan.layout = layout.layout;
    plan.job = prepareLabels(session, source);
    if (!plan.job.error.isEmpty()) {
        plan.error = plan.job.error + QStringLiteral(" Ništa nije ispisano.");
        plan.faulty = true;
        return plan;
    }
    QString error;
    // The rows are taken from the written table and not from job.rows, so what gets printed is
    // what the table holds.
    plan.rows = readLabelTable(plan.job.workTable, &error);
    QHash<QString, QString> names;
    for (LabelRow &row : plan.rows) {
        if (row.sifratec.isEmpty())
            continue;
        // Many labels share a location, so each name is queried once. The work table does not hold
        // it, which is why it is added only now.
        if (!names.contains(row.sifratec))
            names.insert(row.sifratec, locationName(session, row.sifratec));
        row.imetec = names.value(row.sifratec);
    }
    // A failed read returns no rows, so it has to be tested before the empty list, or it would be
    // reported as nothing marked.
    if (!error.isEmpty()) {
        plan.error = error + QStringLiteral(" Ništa nije ispisano.");
        plan.faulty = true;
    } else if (plan.rows.isEmpty())
        plan.error = plan.job.problems.isEmpty() ? QStringLiteral("Nema označenih redova: nijedna naljepnica nije ispisana.")
                                                 : QStringLiteral("Nijedna naljepnica nije ispisana.");
    return plan;
}

// `error` must point to a string, as it is written to without a check, and it is touched only on
// failure. The file has to hold a table named like itself, as writeWorkTable makes it: "IIS1.db"
// is read from table "IIS1".
QList<LabelRow> readLabelTable(const QString &path, QString *error)
{
    QList<LabelRow> rows;
    try {
        store::Database db;
        db.open(path, true);
        const QString table = QFileInfo(path).completeBaseName();
        store::Statement st = db.prepare(
            QStringLiteral("SELECT sosa, imeosa, sifratec, alink FROM \"%1\" WHERE deleted = 0 ORDER BY recno").arg(table));
        while (st.step())
            rows << LabelRow{st.text(0), st.text(1), st.text(2), st.text(3), {}};
    } catch (const store::StoreError &e) {
        *error = QStringLiteral("Tablicu naljepnica \"%1\" nije moguće pročitati: %2")
                     .arg(QDir::toNativeSeparators(path), e.message());
        // Rows read before the failure are dropped, so a broken table never yields part of the
        // labels.
        rows.clear();
    }
    return rows;
}

} // namespace osa::reg
