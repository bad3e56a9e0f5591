/*
 * Checks the spreadsheet export of assets by reading the finished workbooks back with independent
 * programs and by comparing their raw sheet XML. The export tests fill a session's store, have a
 * template in its folder or do without one, run the export and compare the rows. The others drive
 * the filler directly in the order open, add rows, save, on small templates put together with
 * libzip. Tests of a failing run also look at what is left in the folder, hidden files included.
 * State is not shared between tests: each builds its own session or temporary folder.
 */
#include "register/libusoftexport.h"
#include "register/xlsxsheet.h"
#include "common/checkedfile.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "fixtures/filesizelimit.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::cells;
using osa::test::d;
using osa::test::fileBytes;

namespace {

QDate dt(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The first sheet as openpyxl reads it: per row, per cell "type:value" (None for an empty cell).
QList<QStringList> readWithOpenpyxl(const QString &path)
{
    // The type's name goes before the value because the tests must tell the text "0007" from the
    // number 7: they arrive as "str:0007" and "int:7". The workbook is loaded without data_only,
    // so a formula cell gives its formula as text, such as "str:=M2-N2", and not its cached
    // result.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "rows = []\n"
        "for row in ws.iter_rows():\n"
        "    rows.append([('None' if c.value is None else type(c.value).__name__ + ':' + str(c.value)) for c in row])\n"
        "print(json.dumps(rows))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // A process that cannot start, runs longer than a minute or ends with an error gives an empty
    // list. The callers compare the number of rows or the whole list, so such a failure shows up
    // there as a failed comparison.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList values;
        for (const QJsonValue &c : row.toArray())
            values << c.toString();
        // openpyxl pads the rows to the sheet's widest one, so a one-cell row beside a two-cell
        // row would end in "None". Only the empty cells at the end go; one between filled cells
        // stays, which keeps the column indexes used by the tests right.
        while (!values.isEmpty() && values.last() == QLatin1String("None"))
            values.removeLast();
        rows << values;
    }
    return rows;
}

// The first sheet as LibreOffice Calc computes and writes it out as CSV lines.
QStringList readWithLibreOffice(const QString &path)
{
    QTemporaryDir out;
    QProcess p;
    // The profile lies in the temporary folder, so the conversion neither touches the user's own
    // LibreOffice settings nor collides with an instance that has that profile open. It disappears
    // with the folder when the function returns.
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/profile"),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"), out.path(), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    // The converter names its output after the input without the last suffix: "out.xlsx" becomes
    // "out.csv" in the output folder.
    const QString csv = QDir(out.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv"));
    // The text ends with a newline, which would give one more, empty entry; leaving out empty
    // parts makes the number of lines equal the number of rows.
    return QString::fromUtf8(fileBytes(csv)).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
}

// Appends one placement record: `kol` pieces of the asset `sosa` at the location `sifratec`.
// Neither code is checked here, so the tests can place an asset at a deleted location, at none, or
// under a code that has no asset record.
void place(TestSession &t, const QString &sosa, const QString &sifratec, const char *kol)
{
    t.store().append(Table::tkokamo,
                     {{QStringLiteral("sosa"), sosa}, {QStringLiteral("sifratec"), sifratec}, {QStringLiteral("kol"), osa::test::v(d(kol))}});
}

// Asset 0007 with 5 pieces, 3 of them placed at two locations; 0008 placed only at a location that
// was deleted; 0009 disposed whole (placed, not exported); 0010 with a location row without location.
void fill(TestSession &t)
{
    // The export's file name is made from this text. It carries a blank, a dot, a hyphen and
    // Croatian letters on purpose: "Osnovna škola Đ. Š-ić" is expected as OSNOVNASKOLADJSIC, with
    // Đ turned into DJ and the signs dropped.
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola Đ. Š-ić"));
    t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    t.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
    // The record is marked deleted while a placement added below still names its code, so the
    // export has a code to print but no name for it.
    t.store().markDeleted(Table::tecaj, t.addLocation(QStringLiteral("000009"), QStringLiteral("Srušena")));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addGroup(QStringLiteral("03"), QStringLiteral("Uredska oprema"), d("12.5"));
    t.addAsset(QStringLiteral("0007"), QStringLiteral("Ormar <&> \"中\""), QStringLiteral("02211"), QStringLiteral("03"));
    t.addAsset(QStringLiteral("0008"), QStringLiteral("Klupa"), QStringLiteral("02211"), QStringLiteral("03"));
    t.addAsset(QStringLiteral("0009"), QStringLiteral("Stari"), QStringLiteral("02211"), QStringLiteral("03"));
    t.addAsset(QStringLiteral("0010"), QStringLiteral("Ploča"), QStringLiteral("02211"), QStringLiteral("03"));
    const QString pr = t.addDocument(QStringLiteral("pr"), dt(2024, 5, 6));
    // The two amounts are for one piece. The rows multiply them by their own pieces: 2 pieces at a
    // location give 200 and 20, a single piece gives 100 and 10.
    t.addLine(pr, QStringLiteral("0007"), dt(2024, 5, 6), d("5"), d("100"), d("10"));
    t.addLine(pr, QStringLiteral("0008"), dt(2024, 5, 6), d("1"), d("30"));
    t.addLine(pr, QStringLiteral("0009"), dt(2024, 5, 6), d("1"), d("40"));
    t.addLine(pr, QStringLiteral("0010"), dt(2025, 1, 9), d("2"), d("7.5"));
    // Takes away the one piece of 0009 that came in above. Its placement is still appended below,
    // so the asset stays out of the export because nothing of it is left, not because it was never
    // placed.
    t.addLine(t.addDocument(QStringLiteral("ra"), dt(2025, 1, 1)), QStringLiteral("0009"), dt(2025, 1, 1), d("1"), {},
              {}, {{QStringLiteral("a1r"), osa::test::v(d("40"))}});
    place(t, QStringLiteral("0007"), QStringLiteral("000001"), "2");
    place(t, QStringLiteral("0007"), QStringLiteral("000002"), "1");
    place(t, QStringLiteral("0008"), QStringLiteral("000009"), "1");
    place(t, QStringLiteral("0009"), QStringLiteral("000001"), "1");
    place(t, QStringLiteral("0010"), QString(), "2");
    QString error;
    // A failed check in a helper returns from the helper only: the test is marked as failed, but
    // the calling test function runs on.
    QVERIFY2(reg::installLibusoftTemplate(t.folder(), &error), qPrintable(error));
}

// A ZIP archive of the given parts.
void writeZip(const QString &path, const QList<std::pair<const char *, QByteArray>> &parts)
{
    int code = 0;
    // Truncating matters where a template is already installed at this path: the archive starts
    // empty instead of taking the new parts in beside the old ones.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(za);
    for (const auto &[name, data] : parts) {
        // The last argument 0 leaves the bytes with the caller: libzip keeps the pointer and reads
        // from it only when the archive is closed. The parts must therefore live until then, which
        // they do as the argument of this function.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(zip_file_add(za, name, src, 0) >= 0);
    }
    // Closing is what writes the archive to disk, so a failure to read a part or to write the file
    // is seen here and not while the parts are added.
    QVERIFY(zip_close(za) == 0);
}

// The types of the parts, which readers such as openpyxl look up to recognise the workbook and its
// sheet. The templates of the hostile cases go without this part.
const QByteArray ContentTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";
// First step of the way to the sheet: the package's root relationship points to xl/workbook.xml.
const QByteArray Rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet is named by the relationship id rId1 and not by a path, so it is found only together
// with the workbook's relationships below.
const QByteArray Workbook = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                            "<sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Resolves rId1 for the workbook. The target is relative to the workbook's own folder, so
// "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml, the name under which the sheet is stored
// and later read back.
const QByteArray WorkbookRels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// A workbook of the parts above whose first sheet is `sheet`.
void writeWorkbook(const QString &path, const QByteArray &sheet)
{
    writeZip(path, {{"[Content_Types].xml", ContentTypes}, {"_rels/.rels", Rels}, {"xl/workbook.xml", Workbook},
                    {"xl/_rels/workbook.xml.rels", WorkbookRels}, {"xl/worksheets/sheet1.xml", sheet}});
}

// The first sheet's XML of the workbook at `path`, unzipped.
QByteArray sheetXml(const QString &path)
{
    int code = 0;
    // An archive that does not open and one without the sheet both give an empty result. Two empty
    // results would compare equal, so a test comparing two sheets must also check that one is not
    // empty.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return {};
    QByteArray sheet;
    if (zip_file_t *f = zip_fopen(za, "xl/worksheets/sheet1.xml", 0)) {
        char chunk[4096];
        // zip_fread gives 0 at the end and -1 on an error, and both end the loop. After an error
        // the part read so far is returned, and the comparison of the XML then fails.
        for (zip_int64_t n; (n = zip_fread(f, chunk, sizeof chunk)) > 0;)
            sheet.append(chunk, qsizetype(n));
        zip_fclose(f);
    }
    // Releases the archive without writing it; it was opened only for reading, so there is nothing
    // to save.
    zip_discard(za);
    return sheet;
}

// A row of the test sheets: its number, a text of varying length and a number.
void testRow(reg::SheetRows &rows, std::size_t i, int number)
{
    // The row's content depends on `i` alone and its position on `number` alone, so the same rows
    // can be built in any order and compared. The text has i % 7 letters x before the "č": i = 9
    // gives "xxč". The "č" takes two bytes in UTF-8, so the length in bytes differs from that in
    // characters. The empty cell lies between filled ones, where a column counted wrongly would
    // move the number after it.
    rows.beginRow(number);
    rows.addInteger(qint64(i));
    rows.addText(QString(int(i % 7), QLatin1Char('x')) + QStringLiteral("č"));
    rows.addEmpty();
    rows.addNumber(d("0.5"));
    rows.endRow();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, each as a test of its own. A
// slot whose name ends in _data is not a test: it supplies the rows for the slot of the same name
// without that ending.
class TstLibusoftExport : public QObject
{
    Q_OBJECT

private slots:
    void rowsReadBackWithOpenpyxl();
    void leadingZerosInLibreOffice();
    void folderWithoutTemplateFillsTheProgramsOwn();
    void hostileTemplate_data();
    void hostileTemplate();
    void templateRowsFromRowTwoAreReplaced();
    void rowMarkupOfEveryCellKind();
    void rowsBuiltOnSeveralThreads_data();
    void rowsBuiltOnSeveralThreads();
    void failingRowsEndTheirThreads();
    void eachCodeNamesItsFirstRecord();
    void acquisitionDateOfEachAsset();
    void changesNotCommittedYetAreExported();
    void sizeLimitIsToldInCroatian_data();
    void sizeLimitIsToldInCroatian();
    void calculationChainIsDropped();
    void sheetTextEscapes_data();
    void sheetTextEscapes();
};

// Follows a complete export of the prepared data: the result, the state of the session afterwards,
// the launch of the file, the folder's content and then the cells themselves.
void TstLibusoftExport::rowsReadBackWithOpenpyxl()
{
    TestSession t;
    fill(t);
    // Set to another date than the one expected after the export, so that the check below sees the
    // export change it.
    t->datdo = dt(2024, 1, 1);
    // Both lists are narrowed to one asset before the export. The rows must still cover all the
    // assets, and the filters must be empty afterwards; an export that read through the filtered
    // lists would give fewer than 5 rows.
    t->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("0008")));
    t->view(Table::tkokamo).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("0008")));

    const reg::LibusoftExport r = reg::exportLibusoft(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.path, QDir::toNativeSeparators(t.path(QStringLiteral("osa_OSNOVNASKOLADJSIC.xlsx"))));
    // Asset 0007 gives two rows for its locations and 0008 one for the deleted location; then come
    // the unplaced pieces of 0007 and of 0010. Asset 0009 gives none, so 2 + 1 + 2 = 5.
    QCOMPARE(r.rows, 5);
    QCOMPARE(t->datdo, dt(2026, 12, 22));
    QVERIFY(t->view(Table::osa).filter().isEmpty());
    QVERIFY(t->view(Table::tkokamo).filter().isEmpty());
    QCOMPARE(t.platform().launches.size(), 1);
    QCOMPARE(t.platform().launches.first().arguments, QStringList{r.path});
    // Hidden files are listed too, so a temporary file left beside the finished copy would fail
    // the comparison.
    QCOMPARE(QDir(t.folder()).entryList({QStringLiteral("osa_*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("osa_OSNOVNASKOLADJSIC.xlsx")});

    const QList<QStringList> rows = readWithOpenpyxl(r.path);
    // One heading row from the template and the 5 exported rows.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.value(0).size(), 21);
    QCOMPARE(rows.value(0).value(0), QStringLiteral("str:redni broj"));
    const QString name = QStringLiteral("str:Ormar <&> \"中\"");
    // The first exported row stands in sheet row 2, hence the formula =M2-N2, while its ordinal in
    // the first column is 1. Two pieces at 100 and 10 give 200 and 20. Codes are expected as text,
    // which keeps their leading zeros; whole amounts read back as int and the rate 12.5 as float.
    QCOMPARE(rows.value(1), (cells("int:1|int:1|int:1|str:000001|str:03|float:12.5|float:12.5|int:1|int:1|int:2|"
                                   "str:02211|str:02921|int:200|int:20|str:=M2-N2|str:Zbornica|str:Uredska oprema|"
                                   "str:A") << name << QStringLiteral("str:2024-05-06") << QStringLiteral("str:0007")));
    QCOMPARE(rows.value(2).mid(0, 4), cells("int:2|int:1|int:1|str:000002"));
    // The same asset at its second location: one piece, so 100 and 10, and the formula has moved
    // on to row 3.
    QCOMPARE(rows.value(2).mid(9, 6), cells("int:1|str:02211|str:02921|int:100|int:10|str:=M3-N3"));
    // A location deleted from the locations table.
    QCOMPARE(rows.value(3).mid(3, 1), cells("str:000009"));
    // The deleted location's code is kept but its name is printed as "nepoznato". The line of 0008
    // was added without a second amount, which comes out as 0 and not as an empty cell.
    QCOMPARE(rows.value(3).mid(9, 7), cells("int:1|str:02211|str:02921|int:30|int:0|str:=M4-N4|str:nepoznato"));
    QCOMPARE(rows.value(3).value(20), QStringLiteral("str:0008"));
    // Unplaced: 2 of 0007's 5 pieces; 0010's row without location counts as unplaced.
    QCOMPARE(rows.value(4).mid(0, 4), cells("int:4|int:1|int:1|None"));
    // 5 pieces less the 3 placed leave 2, so 2 × 100 = 200 and 2 × 10 = 20. The location's code is
    // empty and its name reads "neraspoređeno".
    QCOMPARE(rows.value(4).mid(9, 7), cells("int:2|str:02211|str:02921|int:200|int:20|str:=M5-N5|str:neraspoređeno"));
    // In the rows of unplaced pieces the quotation marks are part of the cell's text; the rows of
    // placed pieces carry the bare code.
    QCOMPARE(rows.value(4).value(20), QStringLiteral("str:\"0007\""));
    // 2 pieces at 7.5 make exactly 15, which is read back as int because the number is written
    // without decimals.
    QCOMPARE(rows.value(5).mid(9, 7), cells("int:2|str:02211|str:02921|int:15|int:0|str:=M6-N6|str:neraspoređeno"));
    QCOMPARE(rows.value(5).value(19), QStringLiteral("str:2025-01-09"));
    QCOMPARE(rows.value(5).value(20), QStringLiteral("str:\"0010\""));
}

void TstLibusoftExport::leadingZerosInLibreOffice()
{
    // The test fails where LibreOffice is not installed; it is not skipped, so a setup without it
    // cannot pass unnoticed.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
             "LibreOffice (libreoffice-calc-nogui) is a test peer: scripts/setup.sh installs it");
    TestSession t;
    fill(t);
    const reg::LibusoftExport r = reg::writeLibusoftExport(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QStringList lines = readWithLibreOffice(r.path);
    QCOMPARE(lines.size(), 6);
    // Text cells come out quoted, numbers and the computed formula bare.
    QCOMPARE(lines.value(1), QStringLiteral("1,1,1,\"000001\",\"03\",12.5,12.5,1,1,2,\"02211\",\"02921\",200,20,180,"
                                            "\"Zbornica\",\"Uredska oprema\",\"A\",\"Ormar <&> \"\"中\"\"\",\"2024-05-06\",\"0007\""));
    // Calc works out 200 - 20 = 180 itself, where openpyxl shows only the formula. The empty
    // location's code leaves two commas side by side. CSV doubles the quotation marks inside a
    // text, so the code with its own marks appears between three on each side.
    QCOMPARE(lines.value(4), QStringLiteral("4,1,1,,\"03\",12.5,12.5,1,1,2,\"02211\",\"02921\",200,20,180,"
                                            "\"neraspoređeno\",\"Uredska oprema\",\"A\",\"Ormar <&> \"\"中\"\"\",\"2024-05-06\",\"\"\"0007\"\"\""));
    QVERIFY(!fileBytes(r.path).contains("'0007"));
}

// A new folder has no template of its own: the program's is filled, and the folder gets only the
// copy. A template of the folder, in any case of its name, still wins.
void TstLibusoftExport::folderWithoutTemplateFillsTheProgramsOwn()
{
    TestSession t;
    fill(t);
    // The preparation has just installed a template in this folder; without this removal the
    // export would use that one and the program's own would not be tried.
    QVERIFY(QFile::remove(t.path(QStringLiteral("libusoft_osa.xlsx"))));
    const reg::LibusoftExport r = reg::exportLibusoft(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QVERIFY(t.prompter().messages.isEmpty());
    QCOMPARE(t.platform().launches.size(), 1);
    QCOMPARE(r.rows, 5);
    QVERIFY(!QFileInfo::exists(t.path(QStringLiteral("libusoft_osa.xlsx"))));
    QList<QStringList> rows = readWithOpenpyxl(r.path);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.value(0).value(0), QStringLiteral("str:redni broj"));
    QCOMPARE(rows.value(1).value(20), QStringLiteral("str:0007"));

    QString error;
    // Only the name in capitals exists now, so a lookup by the exact lower-case name would miss it
    // where file names are case-sensitive. The heading "vlastiti" tells this template from the
    // program's own.
    QVERIFY(reg::writeTemplateWorkbook(t.path(QStringLiteral("LIBUSOFT_OSA.XLSX")), {QStringLiteral("vlastiti")}, &error));
    // The settings have not changed, so this export goes to the same file name and replaces the
    // first copy; that is why the earlier result's path can be read again.
    QVERIFY(reg::writeLibusoftExport(t.session()).ok());
    rows = readWithOpenpyxl(r.path);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.value(0).value(0), QStringLiteral("str:vlastiti"));
}

void TstLibusoftExport::hostileTemplate_data()
{
    // The number selects the damage made in the test, and the message is only a fragment that the
    // full text must contain. The kinds go from the outside in: the archive, the workbook, its
    // list of sheets, the sheet's XML and the data inside the sheet.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a ZIP") << 0 << "nije proračunska tablica";
    QTest::newRow("a ZIP without workbook") << 1 << "nije radna bilježnica";
    QTest::newRow("a workbook without sheets") << 2 << "nema prvog lista";
    QTest::newRow("a damaged sheet") << 3 << "je oštećen";
    QTest::newRow("a sheet without sheetData") << 4 << "nema podataka lista";
}

void TstLibusoftExport::hostileTemplate()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    TestSession t;
    fill(t);
    const QString templatePath = t.path(QStringLiteral("libusoft_osa.xlsx"));
    const QString copy = t.path(QStringLiteral("osa_OSNOVNASKOLADJSIC.xlsx"));
    {
        // A recognisable earlier copy stands at the export's target path. The block closes the
        // file before the export runs, so the bytes are on disk by then.
        QFile old(copy);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    const QByteArray sheetHead = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Each kind overwrites the template installed by the preparation. A kind keeps the parts on
    // the way to its fault intact, so that the export gets as far as the fault meant and does not
    // stop at an earlier one.
    switch (kind) {
    // Opening for writing only empties the installed workbook first. The braces give the file
    // object a scope of its own, so it is closed on leaving the case, before the export opens the
    // template.
    case 0: {
        QFile f(templatePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ovo nije tablica.\n");
        break;
    }
    case 1: writeZip(templatePath, {{"readme.txt", "x"}}); break;
    // Leaves an empty list of sheets in an otherwise readable workbook. The replacement works on a
    // copy, since the shared workbook text serves the other kinds too.
    case 2:
        writeZip(templatePath, {{"_rels/.rels", Rels},
                                {"xl/workbook.xml", QByteArray(Workbook).replace("<sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/>", "")},
                                {"xl/_rels/workbook.xml.rels", WorkbookRels}});
        break;
    // The cell's start tag has no end tag before the row closes, so the sheet is not well-formed
    // XML and must be refused while it is parsed.
    case 3:
        writeZip(templatePath, {{"_rels/.rels", Rels}, {"xl/workbook.xml", Workbook}, {"xl/_rels/workbook.xml.rels", WorkbookRels},
                                {"xl/worksheets/sheet1.xml", sheetHead + "<sheetData><row r=\"1\"><c></row></sheetData></worksheet>"}});
        break;
    // Well-formed XML this time, but without the element that holds the rows, so there is no place
    // to put the export's rows.
    case 4:
        writeZip(templatePath, {{"_rels/.rels", Rels}, {"xl/workbook.xml", Workbook}, {"xl/_rels/workbook.xml.rels", WorkbookRels},
                                {"xl/worksheets/sheet1.xml", sheetHead + "</worksheet>"}});
        break;
    }
    // A failed export must leave this date alone; it is compared once more at the end of the test.
    t->datdo = dt(2024, 1, 1);
    const reg::LibusoftExport r = reg::exportLibusoft(t.session());
    QCOMPARE(r.status, reg::LibusoftExport::Status::Failed);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    // The user is shown the very text that the result carries, and no program is started on a file
    // that was not made.
    QCOMPARE(t.prompter().lastMessage(), r.message);
    QCOMPARE(t.prompter().messages.last().icon, MessageIcon::Stop);
    QVERIFY(t.platform().launches.isEmpty());
    // Nothing half-written: the earlier copy is as it was, and nothing else was left beside it.
    QCOMPARE(fileBytes(copy), QByteArray("earlier export"));
    QCOMPARE(QDir(t.folder()).entryList({QStringLiteral("osa_*")}, QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(copy).fileName()});
    QCOMPARE(t->datdo, dt(2024, 1, 1));
}

// A template that still holds rows of an earlier fill, with a dimension and a style on row 1.
void TstLibusoftExport::templateRowsFromRowTwoAreReplaced()
{
    // The filler is used here without a session, so only the treatment of the sheet's XML is under
    // test.
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    // The sheet uses the namespace prefix x:, has line breaks between its rows and an element
    // after the data. The filler thus has to recognise rows by their namespace and not by the bare
    // tag "<row", and to keep what stands around them.
    writeWorkbook(templatePath,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  "<x:dimension ref=\"A1:B3\"/><x:sheetData>\n  <x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>glava</x:t></x:is></x:c></x:row>\n"
                  "  <x:row r=\"2\"><x:c r=\"A2\"><x:v>7</x:v></x:c></x:row>\n  <x:row r=\"3\"><x:c r=\"B3\"><x:v>8</x:v></x:c></x:row>\n"
                  "</x:sheetData><x:pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0\" footer=\"0\"/></x:worksheet>");
    reg::XlsxFiller filler;
    // The second argument is the first row to be filled: row 1 stays as it is in the template, and
    // the rows from 2 on make way for the added ones.
    QVERIFY2(filler.open(templatePath, 2), qPrintable(filler.error()));
    QCOMPARE(filler.sheetPath(), QStringLiteral("xl/worksheets/sheet1.xml"));
    filler.addRow({reg::SheetCell::str(QStringLiteral("novo")), reg::SheetCell::num(d("1.25"))});
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    QVERIFY2(filler.save(target), qPrintable(filler.error()));
    // The old values 7 and 8 are gone, and the new row stands directly below the heading. The
    // result has two rows, so the old row 3 has not stayed behind as an empty one either.
    QCOMPARE(readWithOpenpyxl(target), (QList<QStringList>{cells("str:glava"), cells("str:novo|float:1.25")}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("out.xlsx"), QStringLiteral("t.xlsx")}));
}

// The markup of a row, byte for byte, with the sheet's namespace prefix: a number, a text with
// blanks and characters to escape, an empty cell, a formula with its cached value.
void TstLibusoftExport::rowMarkupOfEveryCellKind()
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    writeWorkbook(templatePath, "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>");
    reg::XlsxFiller filler;
    QVERIFY2(filler.open(templatePath, 2), qPrintable(filler.error()));
    // One cell for each case. The number loses its closing zero: -1.250 becomes -1.25. The text
    // starts with a blank, holds & and <, and contains _x0041_, which a spreadsheet program would
    // read as the letter A. The empty cell is in column C, and the text 0012 must not turn into
    // the number 12.
    filler.addRow({reg::SheetCell::num(d("-1.250")), reg::SheetCell::str(QStringLiteral(" a&b<_x0041_ č")), reg::SheetCell(),
                   reg::SheetCell::formula(QStringLiteral("A2<B2"), d("0")), reg::SheetCell::str(QStringLiteral("0012"))});
    // A second row shows that the row number and the cell references move on together, from A2 to
    // A3.
    filler.addRow({reg::SheetCell::integer(7)});
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    QVERIFY2(filler.save(target), qPrintable(filler.error()));

    const QByteArray sheet = sheetXml(target);
    // The leading blank asks for xml:space="preserve", without which a reader may drop it; the
    // plain text 0012 goes without. In _x0041_ the first underscore is itself written as _x005F_,
    // so the text reads back unchanged. No element is written for column C, but the column is
    // still counted, so the formula stands in D2.
    const QByteArray rows = "<x:row r=\"2\"><x:c r=\"A2\"><x:v>-1.25</x:v></x:c>"
                            "<x:c r=\"B2\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> a&amp;b&lt;_x005F_x0041_ "
                            "\xc4\x8d</x:t></x:is></x:c>"
                            "<x:c r=\"D2\"><x:f>A2&lt;B2</x:f><x:v>0</x:v></x:c>"
                            "<x:c r=\"E2\" t=\"inlineStr\"><x:is><x:t>0012</x:t></x:is></x:c></x:row>"
                            "<x:row r=\"3\"><x:c r=\"A3\"><x:v>7</x:v></x:c></x:row>";
    QVERIFY2(sheet.contains(rows), sheet.constData());
}

// The date column follows the whole rule of an asset's acquisition date: the earliest dated line
// of any kind (deleted and undated lines left out), an earlier date of putting into use, and the
// previous installation's date beside the working folder, which wins even when it is later.
void TstLibusoftExport::acquisitionDateOfEachAsset()
{
    // The store is reopened in a subfolder, because the previous installation is looked for beside
    // the working folder: "rad" and "osakune" have to be neighbours.
    TestSession t;
    QDir(t.folder()).mkdir(QStringLiteral("rad"));
    t.store().open(t.path(QStringLiteral("rad")));
    const QString work = t.path(QStringLiteral("rad"));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addGroup(QStringLiteral("03"), QStringLiteral("Uredska oprema"), d("12.5"));
    // One code for each case of the rule. None of them is placed, so each gives a single row of
    // unplaced pieces, in this order.
    const QStringList codes = {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0004"),
                               QStringLiteral("0005"), QStringLiteral("0006")};
    for (const QString &code : codes)
        t.addAsset(code, QStringLiteral("Stvar ") + code, QStringLiteral("02211"), QStringLiteral("03"));
    const QString pr = t.addDocument(QStringLiteral("pr"), dt(2024, 5, 1));
    const QString am = t.addDocument(QStringLiteral("am"), dt(2023, 12, 31));
    // Asset 0001 has three lines: 2024-05-01, 2023-12-31 on a document of another kind, and one
    // without a date. The earliest dated one, 2023-12-31, wins, and the undated line must not
    // count as earlier still.
    t.addLine(pr, QStringLiteral("0001"), dt(2024, 5, 1), d("1"), d("10"));
    t.addLine(am, QStringLiteral("0001"), dt(2023, 12, 31), d("1"), d("0"), d("2"));
    t.addLine(pr, QStringLiteral("0001"), QDate(), d("1"), d("10"));
    // Put into use on 2024-02-01, before the line's own 2024-05-01, so the earlier date is
    // printed.
    t.addLine(pr, QStringLiteral("0002"), dt(2024, 5, 1), d("1"), d("10"), {}, {{QStringLiteral("datumu"), dt(2024, 2, 1)}});
    // Here the date of putting into use is the later one and must not replace the line's date. The
    // previous installation, filled below, then overrides both with 2019-04-04.
    t.addLine(pr, QStringLiteral("0003"), dt(2024, 5, 1), d("1"), d("10"), {}, {{QStringLiteral("datumu"), dt(2024, 9, 1)}});
    // Were the deleted line counted, 0004 would get 2001-01-01; the remaining line gives
    // 2024-07-07.
    t.store().markDeleted(Table::promet, t.addLine(pr, QStringLiteral("0004"), dt(2001, 1, 1), d("1"), d("10")));
    t.addLine(pr, QStringLiteral("0004"), dt(2024, 7, 7), d("1"), d("10"));
    t.addLine(pr, QStringLiteral("0005"), dt(2024, 7, 7), d("1"), d("10"));
    // The only line of 0006 has no date and the previous installation does not know the asset, so
    // its cell stays empty.
    t.addLine(pr, QStringLiteral("0006"), QDate(), d("1"), d("10"));
    {
        // The second store goes out of scope at the end of this block, before the export reads the
        // folder. Its date for 0005, 2025-06-06, is later than the line's 2024-07-07 and still
        // wins. The code 0009 exists only there and must not add a row.
        QDir(t.folder()).mkdir(QStringLiteral("osakune"));
        store::Store old;
        old.open(t.path(QStringLiteral("osakune")));
        for (const auto &[sosa, datum] : {std::pair{QStringLiteral("0003"), dt(2019, 4, 4)}, {QStringLiteral("0005"), dt(2025, 6, 6)},
                                          {QStringLiteral("0009"), dt(2018, 8, 8)}})
            old.append(Table::promet, {{QStringLiteral("codedok"), QStringLiteral("S0000001pr")},
                                       {QStringLiteral("sosa"), sosa}, {QStringLiteral("datum"), datum}});
    }
    QString error;
    // The template goes into the working folder where the store is open now, not into the
    // session's outer folder.
    QVERIFY2(reg::installLibusoftTemplate(work, &error), qPrintable(error));

    const reg::LibusoftExport r = reg::writeLibusoftExport(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QList<QStringList> rows = readWithOpenpyxl(r.path);
    QCOMPARE(rows.size(), 1 + codes.size());
    const QStringList expected = {QStringLiteral("str:2023-12-31"), QStringLiteral("str:2024-02-01"),
                                  QStringLiteral("str:2019-04-04"), QStringLiteral("str:2024-07-07"),
                                  QStringLiteral("str:2025-06-06"), QStringLiteral("None")};
    // The code is compared along with the date, so a change in the order of the rows shows itself
    // instead of pairing a date with the wrong asset. The date lies in the last column but one, so
    // an empty one is still read as "None".
    for (int i = 0; i < codes.size(); ++i) {
        const QStringList row = rows.value(1 + i);
        QCOMPARE(row.value(20), QStringLiteral("str:\"") + codes[i] + QStringLiteral("\""));
        QCOMPARE(row.value(19), expected[i]);
    }
}

void TstLibusoftExport::rowsBuiltOnSeveralThreads_data()
{
    // The counts lie around a piece of 1024 rows: 1023 leaves one piece not quite full, and 1025
    // puts a single row into a second one. 9000 rows make nine pieces for three threads, so
    // threads take more than one. With no rows or one, most of the four threads have nothing to
    // do.
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("count");
    QTest::newRow("no rows on four threads") << 4 << 0;
    QTest::newRow("one row on four threads") << 4 << 1;
    QTest::newRow("one piece less a row on two") << 2 << 1023;
    QTest::newRow("one piece and a row on two") << 2 << 1025;
    QTest::newRow("many pieces on three") << 3 << 9000;
    QTest::newRow("many pieces on one") << 1 << 3000;
}

// Rows built in pieces on several threads come out as the same rows written one by one, numbered
// on from those before them, and followed by those after them.
void TstLibusoftExport::rowsBuiltOnSeveralThreads()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    writeWorkbook(templatePath, "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
    // Writes the same content in two ways, chosen by `inPieces`. A failed check returns only from
    // the lambda, so the test goes on; the target may then not exist, which the check for an empty
    // sheet below catches.
    const auto fill = [&](const QString &target, bool inPieces) {
        reg::XlsxFiller filler;
        QVERIFY2(filler.open(templatePath, 2), qPrintable(filler.error()));
        filler.addRow({reg::SheetCell::str(QStringLiteral("prije"))});
        if (inPieces) {
            // The function is called for one piece at a time, possibly on several threads at once,
            // with a buffer of rows, the half-open range of indexes and the sheet row of the first
            // one. It captures nothing, so the pieces share no data. Row 1 is the template's and
            // row 2 holds "prije", so index 0 is expected in row 3.
            filler.addRows(std::size_t(count), [](reg::SheetRows &rows, std::size_t from, std::size_t to, int number) {
                for (std::size_t i = from; i < to; ++i)
                    testRow(rows, i, number++);
            }, threads);
        } else {
            // The buffer takes the markup from the filler, so that its rows carry the same tags as
            // the filler's own. It is handed over after each row and used again; rows that stayed
            // in it would be written twice and upset both the count and the comparison.
            reg::SheetRows rows(filler.markup());
            for (int i = 0; i < count; ++i) {
                testRow(rows, std::size_t(i), 3 + i);
                filler.addRows(rows);
            }
        }
        // Counts only the added rows, "prije" and the test rows; the template's own row 1 is not
        // among them.
        QCOMPARE(filler.rowsAdded(), 1 + count);
        filler.addRow({reg::SheetCell::str(QStringLiteral("poslije"))});
        QVERIFY2(filler.save(target), qPrintable(filler.error()));
    };
    fill(dir.filePath(QStringLiteral("pieces.xlsx")), true);
    fill(dir.filePath(QStringLiteral("one-by-one.xlsx")), false);
    // The sheets' XML is compared and not the two archives, since ZIP entries also carry times,
    // which may differ between two runs.
    const QByteArray sheet = sheetXml(dir.filePath(QStringLiteral("pieces.xlsx")));
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet, sheetXml(dir.filePath(QStringLiteral("one-by-one.xlsx"))));
    // The template's row, "prije" and "poslije" make the 3. With 1025 test rows the sheet has
    // 1028, and "poslije" must stand in row 1028, which shows that the numbering continued after
    // the last piece.
    QCOMPARE(sheet.count("<row "), 3 + count);
    QVERIFY(sheet.contains("<row r=\"" + QByteArray::number(3 + count) + "\"><c r=\"A" + QByteArray::number(3 + count)
                           + "\" t=\"inlineStr\"><is><t>poslije</t>"));
}

// A piece that fails ends the other threads and is told to the caller; the copy is not written.
void TstLibusoftExport::failingRowsEndTheirThreads()
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    // The element for the data is empty and closes itself, so the filler has to open it up to put
    // rows in. Filling starts at row 1 here, as there is no heading to keep.
    writeWorkbook(templatePath, "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<sheetData/></worksheet>");
    reg::XlsxFiller filler;
    QVERIFY2(filler.open(templatePath, 1), qPrintable(filler.error()));
    // Atomic because pieces finish on several threads at the same time.
    std::atomic<int> built = 0;
    bool thrown = false;
    try {
        filler.addRows(50000, [&](reg::SheetRows &rows, std::size_t from, std::size_t to, int number) {
            // With 1024 rows to a piece, those starting at 0, 1024, 2048, 3072 and 4096 can
            // succeed, and the one at 5120 and those after it throw. 50000 rows make 49 pieces, so
            // there is plenty of work left that must not be done.
            if (from >= 5 * 1024)
                throw std::runtime_error("piece");
            for (std::size_t i = from; i < to; ++i)
                testRow(rows, i, number++);
            ++built;
        }, 4);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    // The exception thrown on a worker has to arrive in the calling thread with its type kept, or
    // the handler above would not catch it.
    QVERIFY(thrown);
    // Only an upper bound can be checked. How many of the five good pieces were finished when the
    // failure stopped the others depends on the timing of the threads.
    QVERIFY(built.load() <= 5);
    QVERIFY(filler.rowsAdded() <= 5 * 1024);
    // Checked while the filler still exists, so a temporary file left in the template's folder
    // could not yet have been removed by its destructor.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.xlsx")});
}

// The rows take what they print from the code's first record (by record number), a code that
// only placements name from nowhere ("nepoznato"), a group missing from the groups its own code
// without a rate, and the unplaced rows come in the list's order, not the records'.
void TstLibusoftExport::eachCodeNamesItsFirstRecord()
{
    TestSession t;
    t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02212"), QStringLiteral("Namještaj"), QStringLiteral("02922"));
    t.addGroup(QStringLiteral("03"), QStringLiteral("Uredska oprema"), d("12.5"));
    // The order of the records matters here: "Ž stol" comes first although its name sorts last,
    // and 0001 is added twice with different names, accounts and groups. The first 0001 names the
    // group 77, which is not among the groups.
    t.addAsset(QStringLiteral("0002"), QStringLiteral("Ž stol"), QStringLiteral("02211"), QStringLiteral("03"));
    t.addAsset(QStringLiteral("0001"), QStringLiteral("Prvi zapis"), QStringLiteral("02212"), QStringLiteral("77"));
    t.store().markDeleted(Table::osa, t.addAsset(QStringLiteral("0003"), QStringLiteral("Obrisan"), QStringLiteral("02211"), QStringLiteral("03")));
    t.addAsset(QStringLiteral("0001"), QStringLiteral("Drugi zapis"), QStringLiteral("02211"), QStringLiteral("03"));
    const QString pr = t.addDocument(QStringLiteral("pr"), dt(2024, 5, 6));
    t.addLine(pr, QStringLiteral("0001"), dt(2024, 5, 6), d("3"), d("10"));
    t.addLine(pr, QStringLiteral("0002"), dt(2024, 5, 7), d("1"), d("50"));
    t.addLine(pr, QStringLiteral("0003"), dt(2024, 5, 7), d("1"), d("60"));
    // 0099 has a line and a placement but no asset record at all, unlike 0003, whose record exists
    // and is deleted. Both must come out alike.
    t.addLine(pr, QStringLiteral("0099"), dt(2024, 5, 8), d("2"), d("4"));
    // Placed in falling order of the codes, so rows that merely followed the placement records
    // would come out the wrong way round.
    place(t, QStringLiteral("0099"), QStringLiteral("000001"), "1");
    place(t, QStringLiteral("0003"), QStringLiteral("000001"), "1");
    place(t, QStringLiteral("0001"), QStringLiteral("000001"), "1");
    QString error;
    QVERIFY2(reg::installLibusoftTemplate(t.folder(), &error), qPrintable(error));
    // Orders the list of assets by name; the unplaced rows must follow this order, and the placed
    // ones must not.
    t->view(Table::osa).setOrder(QStringLiteral("imeosa"));

    const reg::LibusoftExport r = reg::writeLibusoftExport(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QList<QStringList> rows = readWithOpenpyxl(r.path);
    // The heading, three placed rows and three unplaced ones: two for 0001, which has two records,
    // and one for 0002. 0003 and 0099 have no live record in the list and their pieces beyond the
    // placed ones give no row.
    QCOMPARE(rows.size(), 7);
    // Placed, in code order: 0001 from its first record, the deleted record's code and the code
    // without a record as "nepoznato".
    QCOMPARE(rows.value(1), cells("int:1|int:1|int:1|str:000001|str:77|int:0|int:0|int:1|int:1|int:1|str:02212|"
                                  "str:02922|int:10|int:0|str:=M2-N2|str:Zbornica|str:nepoznato|str:A|str:Prvi zapis|"
                                  "str:2024-05-06|str:0001"));
    // The deleted record lends nothing: name, accounts and group read as unknown and the rate is
    // 0. The amount still comes from the line, 1 × 60.
    QCOMPARE(rows.value(2).mid(3, 18), cells("str:000001|str:nepoznato|int:0|int:0|int:1|int:1|int:1|str:nepoznato|"
                                            "str:nepoznato|int:60|int:0|str:=M3-N3|str:Zbornica|str:nepoznato|str:A|"
                                            "str:*** nepoznato ***|str:2024-05-07|str:0003"));
    // 0099 came in with 2 pieces at 4 and has one placed, so the amount is 4 for that piece alone.
    QCOMPARE(rows.value(3), cells("int:3|int:1|int:1|str:000001|str:nepoznato|int:0|int:0|int:1|int:1|int:1|"
                                  "str:nepoznato|str:nepoznato|int:4|int:0|str:=M4-N4|str:Zbornica|str:nepoznato|"
                                  "str:A|str:*** nepoznato ***|str:2024-05-08|str:0099"));
    // Unplaced, by name: both records of 0001 ("Drugi zapis", "Prvi zapis") print the first one, then "Ž stol".
    QCOMPARE(rows.value(4).mid(9, 11), cells("int:2|str:02212|str:02922|int:20|int:0|str:=M5-N5|str:neraspoređeno|"
                                            "str:nepoznato|str:A|str:Prvi zapis|str:2024-05-06"));
    QCOMPARE(rows.value(4).value(20), QStringLiteral("str:\"0001\""));
    // The second record of 0001 repeats the first row's content, including its 2 pieces: 3 less 1
    // placed, at 10 each. Only the ordinal and the row in the formula move on.
    QCOMPARE(rows.value(5).mid(9, 11), cells("int:2|str:02212|str:02922|int:20|int:0|str:=M6-N6|str:neraspoređeno|"
                                            "str:nepoznato|str:A|str:Prvi zapis|str:2024-05-06"));
    QCOMPARE(rows.value(5).value(20), QStringLiteral("str:\"0001\""));
    // Nothing of 0002 is placed, so its one piece is unplaced. The row stands last because of its
    // name, although its record is the first in the table.
    QCOMPARE(rows.value(6), cells("int:6|int:1|int:1|None|str:03|float:12.5|float:12.5|int:1|int:1|int:1|str:02211|"
                                  "str:02921|int:50|int:0|str:=M7-N7|str:neraspoređeno|str:Uredska oprema|str:A|"
                                  "str:Ž stol|str:2024-05-07|str:\"0002\""));
}

// Run inside a transaction of the session (a job that wrote first), the export reads what that
// transaction has written but not committed.
void TstLibusoftExport::changesNotCommittedYetAreExported()
{
    TestSession t;
    fill(t);
    // The preparation is done before the transaction begins, so the placement that follows is the
    // only change inside it. No commit comes before the export; one that read through a separate
    // connection would not see that placement.
    store::Transaction tx(t->db());
    place(t, QStringLiteral("0010"), QStringLiteral("000001"), "1");
    const reg::LibusoftExport r = reg::writeLibusoftExport(t.session());
    QVERIFY2(r.ok(), qPrintable(r.message));
    // The 5 rows of the prepared data and one for the new placement. 0010 has 2 pieces and only
    // one is placed now, so its unplaced row stays.
    QCOMPARE(r.rows, 6);
    const QList<QStringList> rows = readWithOpenpyxl(r.path);
    // The new placement comes second among the placements at 000001.
    QCOMPARE(rows.value(2).mid(3, 1), cells("str:000001"));
    QCOMPARE(rows.value(2).value(20), QStringLiteral("str:0010"));
}

// Rows enough for a sheet of a few hundred kilobytes compressed, each different.
void addManyRows(reg::XlsxFiller &filler)
{
    // The text is a multiple of a large number written in base 36, different for each row, so it
    // compresses poorly and the sheet stays big enough for the limits. The multiplication is done
    // in 64 bits, since the products go well beyond 32.
    for (int i = 0; i < 20000; ++i)
        filler.addRow({reg::SheetCell::integer(i), reg::SheetCell::str(QString::number(quint64(i) * 2654435761u, 36)),
                       reg::SheetCell::num(Decimal::fromRaw(qint64(i) * 7919))});
}

void TstLibusoftExport::sizeLimitIsToldInCroatian_data()
{
    QTest::addColumn<int>("beyondSheet"); // the limit's bytes beyond the compressed sheet's size
    // 1000 bytes less than the compressed sheet needs stops the run while the sheet is written.
    // 100 bytes more lets the sheet through but leaves too little room for the other parts and the
    // archive's directory.
    QTest::newRow("the compressed sheet does not fit") << -1000;
    QTest::newRow("the sheet fits, the archive does not") << 100;
}

// A file-size limit (as a full disk) met while the sheet is compressed, or while the archive is
// put together around it, is told in the checked write's words, and the old copy stays.
void TstLibusoftExport::sizeLimitIsToldInCroatian()
{
    QFETCH(int, beyondSheet);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    QString error;
    QVERIFY2(reg::writeTemplateWorkbook(templatePath, {QStringLiteral("a")}, &error), qPrintable(error));
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    // A first run without a limit serves two ends: it leaves the earlier copy that must survive,
    // and it gives the compressed size from which the limit is worked out.
    reg::XlsxFiller unlimited;
    QVERIFY(unlimited.open(templatePath, 2));
    addManyRows(unlimited);
    QVERIFY2(unlimited.save(target), qPrintable(unlimited.error()));
    const QByteArray before = fileBytes(target);
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY, &code);
    QVERIFY(za);
    zip_stat_t st;
    // Reads the compressed size of the sheet inside the archive, not that of the whole file. The
    // same rows are added again below, so the second run needs as much.
    QCOMPARE(zip_stat(za, "xl/worksheets/sheet1.xml", 0, &st), 0);
    zip_discard(za);

    reg::XlsxFiller filler;
    QVERIFY(filler.open(templatePath, 2));
    // Set only after the template is open and before the rows are added, so it covers both the
    // writing of the sheet and the saving.
    test::FileSizeLimit limit(rlim_t(qint64(st.comp_size) + beyondSheet));
    QVERIFY(limit.isSet());
    addManyRows(filler);
    // The outcome is kept in a variable and checked only after the limit is lifted. A check that
    // failed first would return while the limit still held, and the test's own output could run
    // into it.
    const bool saved = filler.save(target);
    limit.lift();
    QVERIFY(!saved);
    // EFBIG is the system's error for a file grown beyond the limit. The filler must pass it on in
    // the same words as the checked write uses for this target.
    QCOMPARE(filler.error(), writeErrorMessage(target, EFBIG));
    QCOMPARE(fileBytes(target), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("out.xlsx"), QStringLiteral("t.xlsx")}));
}

// A template saved by a spreadsheet program with formulas keeps a calculation chain naming their
// cells; a chain that names cells the export replaced makes that program report a damaged file.
void TstLibusoftExport::calculationChainIsDropped()
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("t.xlsx"));
    // A copy, so the text shared by the other tests keeps its content. The chain needs an entry
    // here, a relationship and the part itself to be a regular piece of the workbook.
    QByteArray types = ContentTypes;
    types.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    QByteArray rels = WorkbookRels;
    rels.replace("</Relationships>", "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
    // The chain names C2, whose formula lies in row 2, the very row that filling from row 2 on
    // takes away.
    writeZip(templatePath,
             {{"[Content_Types].xml", types}, {"_rels/.rels", Rels}, {"xl/workbook.xml", Workbook},
              {"xl/_rels/workbook.xml.rels", rels},
              {"xl/calcChain.xml", "<?xml version=\"1.0\"?><calcChain xmlns=\"http://schemas.openxmlformats.org/"
                                   "spreadsheetml/2006/main\"><c r=\"C2\" i=\"1\"/></calcChain>"},
              {"xl/worksheets/sheet1.xml",
               "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"C2\"><f>A1*2</f><v>2</v></c></row>"
               "</sheetData></worksheet>"}});
    reg::XlsxFiller filler;
    QVERIFY2(filler.open(templatePath, 2), qPrintable(filler.error()));
    filler.addRow({reg::SheetCell::integer(5)});
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    QVERIFY2(filler.save(target), qPrintable(filler.error()));

    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY, &code);
    QVERIFY(za);
    // libzip gives -1 for a name that is not in the archive, so the part itself is gone.
    QCOMPARE(zip_name_locate(za, "xl/calcChain.xml", 0), zip_int64_t(-1));
    zip_discard(za);
    // The heading row stays, the formula in C2 is gone, and the new row holds just the 5 in column
    // A.
    QCOMPARE(readWithOpenpyxl(target), (QList<QStringList>{cells("int:1"), cells("int:5")}));
    // LibreOffice must open the workbook as well, since it is a reader that works with formulas;
    // the values it writes out are the same two rows.
    QVERIFY2(readWithLibreOffice(target) == (QStringList{QStringLiteral("1"), QStringLiteral("5")}),
             qPrintable(readWithLibreOffice(target).join(QLatin1Char('/'))));
}

void TstLibusoftExport::sheetTextEscapes_data()
{
    // Quotation marks need no escape in the text of an element, only in attributes, so they stay
    // as they are, while <, > and & are replaced.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("xml");
    QTest::newRow("specials") << "a<b>&\"c\"" << "a&lt;b&gt;&amp;\"c\"";
    QTest::newRow("letters beyond windows-1250 stay letters") << "中ø€" << "中ø€";
    // XML 1.0 has no way to hold this character, not even as a character reference, so the
    // spreadsheet format's own form _x0001_ stands in for it. The text is joined from pieces
    // because in "\x01b" the letter b would be taken as another hexadecimal digit.
    QTest::newRow("a control character") << QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") << "a_x0001_b";
    // Written as it is, this text would be read back as the letter A. Escaping its first
    // underscore makes a reader restore the seven characters.
    QTest::newRow("a literal escape is protected") << "_x0041_" << "_x005F_x0041_";
}

void TstLibusoftExport::sheetTextEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, xml);
    QCOMPARE(reg::sheetText(text), xml);
}

// Runs the tests with an application object that has no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TstLibusoftExport)
#include "tst_libusoftexport.moc"
