/*
 * Checks the path from marked rows to printable labels: the korbro setting names a layout,
 * planLabelPrint loads it, and prepareLabels collects the marked rows, draws their barcode
 * pictures and writes a work table. Three of the four label sources read the current view of a
 * table, so a test has to set order and filter first, as the screens do. Pictures are read back
 * with the external program zbarimg, which proves their content and not just that they exist.
 * Layout files are also tested on their own, for geometry, error texts and the precedence of a
 * file in the working folder.
 */
#include "common/checkedfile.h"
#include "fixtures/files.h"
#include "fixtures/registerrows.h"
#include "register/barcode.h"
#include "register/labellayout.h"
#include "register/labels.h"
#include "register/labelstocks.h"
#include "store/filter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace osa;
using osa::reg::LabelSource;
using osa::store::Filter;
using osa::store::Table;
using namespace osa::test;

// Lets QTest carry the enum in a data column and QFETCH read it back. The macro has to stand
// outside any namespace, hence the full name.
Q_DECLARE_METATYPE(osa::reg::LabelSource)

namespace {

// korbro chooses the label stock and with it the layout. The defaults give one label per row with
// the location shown, so a test names only what it changes.
void labelSettings(TestSession &ts, int korbro, bool onePerRow = true, bool location = true)
{
    ts->settings().setInteger(QStringLiteral("korbro"), korbro);
    ts->settings().setFlag(QStringLiteral("korbarcodepo1"), onePerRow);
    ts->settings().setFlag(QStringLiteral("korpisiimetecnanalj"), location);
}

// A row needs "dali" set to get a label. For assets it is set here; placeRow takes it as its last
// argument, and rows of brojevi are updated by record number.
void markAsset(TestSession &ts, const QString &sosa)
{
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1 WHERE sosa = '%1'").arg(sosa));
}

// The screens' views, as their openings leave them.
void showLocation(TestSession &ts, const QString &sifratec)
{
    ts->view(Table::tkokamo).setOrder(QStringLiteral("sosa"));
    ts->view(Table::tkokamo).setFilter(Filter::equals(QStringLiteral("sifratec"), sifratec));
}

// Disposed numbers stay in this view, since the filter asks for the asset alone. Leaving them out
// of the labels is therefore up to prepareLabels.
void showAssetNumbers(TestSession &ts, const QString &sosa)
{
    ts->view(Table::brojevi).setOrder(QStringLiteral("valbroj"));
    ts->view(Table::brojevi).setFilter(Filter::equals(QStringLiteral("sosa"), sosa));
}

// Unlike the asset's view, this one already leaves out disposed numbers by asking for an empty
// "rashod".
void showLocationNumbers(TestSession &ts, const QString &sifratec)
{
    ts->view(Table::brojevi).setOrder(QStringLiteral("valbroj"));
    ts->view(Table::brojevi).setFilter(Filter(QStringLiteral("sifratec = ? AND rashod = ''"), {sifratec}));
}

// Order and repeats are kept, so a comparison also proves how many labels a code gets and in which
// sequence.
QStringList codes(const QList<reg::LabelRow> &rows)
{
    QStringList out;
    for (const reg::LabelRow &r : rows)
        out << r.sosa;
    return out;
}

// What a barcode reader makes of a picture file ("" when it reads nothing).
QString decoded(const QString &path)
{
    QProcess p;
    // "--raw" prints the bare content without the symbol type in front, and "-q" drops the
    // statistics.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), path});
    // Also false when the program cannot be started, so a reader that does not run looks like an
    // unreadable picture and the comparison fails.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList pictureFiles(TestSession &ts)
{
    // Hidden files are listed too, so a leftover temporary file with a leading dot would spoil the
    // comparisons. A folder that does not exist gives an empty list.
    return QDir(ts.path(QStringLiteral("barcode"))).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TstLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberIsEncodedAndNamedWithDash();
    void disposedNumberGetsNoLabel();
    void labelsPerPiece_data();
    void labelsPerPiece();
    void stockFiveMakesNoPictures();
    void twoAssetsEachGetTheirOwnPicture();
    void assetListReusesAPictureOtherScreensRedraw();
    void codeBeyondCode128GetsAQrCodeAndItsLabel();
    void codeCannotNameAFileOutsideThePictureFolder();
    void locationScreensKeepThePictureInTheRow();
    void workTables();
    void nothingMarkedPrintsNothingAndSaysSo();
    void layoutName_data();
    void layoutName();
    void deliveredLayoutsAreSound();
    void faultyLayout_data();
    void faultyLayout();
    void faultyLayoutStopsBeforeAnythingIsWritten();
    void ownLayoutInTheWorkingFolderWins();
    void picturesOfAJobLandTogether_data();
    void picturesOfAJobLandTogether();
};

// QTest runs this first, and a failure here stops the whole class, so one clear message replaces a
// series of empty barcodes.
void TstLabels::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QFAIL("zbarimg (zbar-tools) is needed to read the barcodes back");
}

// The slash of a number becomes a dash in all three places: 7/3 is printed, encoded and filed as
// 7-3. The row still brings along the asset's name and the location code.
void TstLabels::numberIsEncodedAndNamedWithDash()
{
    TestSession ts;
    labelSettings(ts, 8);
    ts.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"));
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    const qint64 n = numberRow(ts, QStringLiteral("7/3"), QStringLiteral("7"), QStringLiteral("000001"));
    numberRow(ts, QStringLiteral("7/4"), QStringLiteral("7"), QStringLiteral("000001")); // not marked
    ts.store().update(Table::brojevi, n, {{QStringLiteral("dali"), true}});
    showAssetNumbers(ts, QStringLiteral("7"));

    const reg::LabelJob job = reg::prepareLabels(ts.session(), LabelSource::AssetNumbers);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(codes(job.rows), QStringList{QStringLiteral("7-3")});
    QCOMPARE(job.rows[0].imeosa, QStringLiteral("Ormar"));
    QCOMPARE(job.rows[0].sifratec, QStringLiteral("000001"));
    QCOMPARE(pictureFiles(ts), QStringList{QStringLiteral("7-3.bmp")});
    // The numbers of one asset name their picture by full path.
    QCOMPARE(job.rows[0].alink, QFileInfo(ts.path(QStringLiteral("barcode/7-3.bmp"))).absoluteFilePath());
    QCOMPARE(decoded(ts.path(QStringLiteral("barcode/7-3.bmp"))), QStringLiteral("7-3"));
}

// A disposed number is no piece on hand: marked on its asset's screen, it still gets no label.
void TstLabels::disposedNumberGetsNoLabel()
{
    TestSession ts;
    labelSettings(ts, reg::StockWithoutPictures);
    ts.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"));
    // All three numbers are marked, so the disposal alone decides. 7/3 has no location and still
    // gets its label.
    for (const char *row : {"7/1@000001", "7/2@000001!", "7/3@"})
        ts.store().update(Table::brojevi, numberRowOf(ts, QStringLiteral("7"), QString::fromLatin1(row)),
                          {{QStringLiteral("dali"), true}});
    showAssetNumbers(ts, QStringLiteral("7"));
    const reg::LabelJob job = reg::prepareLabels(ts.session(), LabelSource::AssetNumbers);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(codes(job.rows), (QStringList{QStringLiteral("7-1"), QStringLiteral("7-3")}));
}

// With one label per piece the quantity is cut to whole pieces: 2.5 gives 2 and 0.5 gives none.
// With one per row the quantity plays no part, and numbers of an asset get one label even for a
// quantity of 2.
void TstLabels::labelsPerPiece_data()
{
    QTest::addColumn<LabelSource>("source");
    QTest::addColumn<bool>("onePerRow");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("labels");
    QTest::newRow("asset list, 2,5 pieces, one per piece") << LabelSource::AssetList << false << "2.5" << 2;
    QTest::newRow("asset list, 2,5 pieces, one per asset") << LabelSource::AssetList << true << "2.5" << 1;
    QTest::newRow("asset list, nothing in stock") << LabelSource::AssetList << false << "0" << 0;
    QTest::newRow("location, 3 pieces there") << LabelSource::LocationAssets << false << "3" << 3;
    QTest::newRow("location, 0,5 of a piece") << LabelSource::LocationAssets << false << "0.5" << 0;
    QTest::newRow("location, one per row") << LabelSource::LocationAssets << true << "3" << 1;
    QTest::newRow("numbers at location, 2 under one number") << LabelSource::LocationNumbers << false << "2" << 2;
    QTest::newRow("numbers of an asset, always one") << LabelSource::AssetNumbers << false << "2" << 1;
}

void TstLabels::labelsPerPiece()
{
    QFETCH(LabelSource, source);
    QFETCH(bool, onePerRow);
    QFETCH(QString, quantity);
    QFETCH(int, labels);
    TestSession ts;
    labelSettings(ts, 5, onePerRow);
    const QByteArray q = quantity.toLatin1();
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("12"), q.constData());
    markAsset(ts, QStringLiteral("12"));
    // The same quantity goes into the stock, the location row and the number row, so whichever
    // source is tested finds it where it looks.
    placeRow(ts, QStringLiteral("12"), QStringLiteral("000001"), q.constData(), true);
    const qint64 n = numberRow(ts, QStringLiteral("12/1"), QStringLiteral("12"), QStringLiteral("000001"), q.constData());
    ts.store().update(Table::brojevi, n, {{QStringLiteral("dali"), true}});
    showLocation(ts, QStringLiteral("000001"));
    // Both number sources read the one view of brojevi, and a second call would replace the first
    // filter, so just one is set up.
    if (source == LabelSource::AssetNumbers)
        showAssetNumbers(ts, QStringLiteral("12"));
    else
        showLocationNumbers(ts, QStringLiteral("000001"));

    const reg::LabelJob job = reg::prepareLabels(ts.session(), source);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(job.rows.size(), labels);
    QString error;
    // The work table is read back to show that it holds the same number of labels as the job in
    // memory, including none at all.
    QCOMPARE(reg::readLabelTable(job.workTable, &error).size(), labels);
    QVERIFY(error.isEmpty());
}

// The layout for this stock has no picture box, so the link stays empty and the picture folder is
// not even created.
void TstLabels::stockFiveMakesNoPictures()
{
    TestSession ts;
    labelSettings(ts, reg::StockWithoutPictures);
    assetWithStock(ts, QStringLiteral("1"), "1");
    markAsset(ts, QStringLiteral("1"));
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), LabelSource::AssetList);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(plan.layout.name, QStringLiteral("tarmeli"));
    QCOMPARE(plan.rows.size(), 1);
    QCOMPARE(plan.rows[0].alink, QString());
    QVERIFY(!plan.layout.picture);
    QVERIFY(!QFileInfo::exists(ts.path(QStringLiteral("barcode"))));
}

void TstLabels::twoAssetsEachGetTheirOwnPicture()
{
    TestSession ts;
    // One label per piece: ab1 has 2 pieces and gives two rows that share one picture, ab2 gives
    // one, and the unmarked ab3 none.
    labelSettings(ts, 8, false);
    assetWithStock(ts, QStringLiteral("ab1"), "2", QStringLiteral("Stolica"));
    assetWithStock(ts, QStringLiteral("ab2"), "1", QStringLiteral("Stol"));
    assetWithStock(ts, QStringLiteral("ab3"), "1", QStringLiteral("Klupa")); // not marked
    markAsset(ts, QStringLiteral("ab1"));
    markAsset(ts, QStringLiteral("ab2"));

    const reg::LabelJob job = reg::prepareLabels(ts.session(), LabelSource::AssetList);
    QCOMPARE(codes(job.rows), QStringList({QStringLiteral("ab1"), QStringLiteral("ab1"), QStringLiteral("ab2")}));
    // The code is put in capitals for the file name and the barcode, while the row keeps "ab1" as
    // entered. The asset list gives the link relative to the working folder, so it goes through
    // ts.path before it is read.
    QCOMPARE(job.rows[0].alink, QStringLiteral("barcode/AB1.bmp"));
    QCOMPARE(job.rows[1].alink, QStringLiteral("barcode/AB1.bmp"));
    QCOMPARE(job.rows[2].alink, QStringLiteral("barcode/AB2.bmp"));
    QCOMPARE(decoded(ts.path(job.rows[0].alink)), QStringLiteral("AB1"));
    QCOMPARE(decoded(ts.path(job.rows[2].alink)), QStringLiteral("AB2"));
    QCOMPARE(pictureFiles(ts).size(), 2);
}

// The asset list takes a picture that is already there, whereas the location screen draws it
// again.
void TstLabels::assetListReusesAPictureOtherScreensRedraw()
{
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("AB1"), "1");
    markAsset(ts, QStringLiteral("AB1"));
    placeRow(ts, QStringLiteral("AB1"), QStringLiteral("000001"), "1", true);
    QVERIFY(QDir().mkpath(ts.path(QStringLiteral("barcode"))));
    // This text is no bitmap, so an unchanged file proves reuse and a readable barcode proves a
    // new drawing.
    const QByteArray old("an older picture");
    writeFile(ts.path(QStringLiteral("barcode/ab1.BMP")), old);

    const reg::LabelJob list = reg::prepareLabels(ts.session(), LabelSource::AssetList);
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows[0].alink, QStringLiteral("barcode/ab1.BMP")); // found without regard to case
    QFile f(ts.path(QStringLiteral("barcode/ab1.BMP")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    f.close();

    // The location source reads the view of tkokamo, which has to be restricted to the location
    // first.
    showLocation(ts, QStringLiteral("000001"));
    const reg::LabelJob location = reg::prepareLabels(ts.session(), LabelSource::LocationAssets);
    QCOMPARE(location.rows.size(), 1);
    QCOMPARE(pictureFiles(ts), QStringList{QStringLiteral("ab1.BMP")}); // the same file, drawn anew
    QCOMPARE(decoded(ts.path(QStringLiteral("barcode/ab1.BMP"))), QStringLiteral("AB1"));
}

// A code outside the Code 128 character set is no error: it is drawn as a QR code, listed in
// matrixCodes and printed like the others.
void TstLabels::codeBeyondCode128GetsAQrCodeAndItsLabel()
{
    TestSession ts;
    labelSettings(ts, 8);
    assetWithStock(ts, QStringLiteral("ČAŠA1"), "1"); // Code 128 holds no Č
    assetWithStock(ts, QStringLiteral("K2"), "1");
    markAsset(ts, QStringLiteral("ČAŠA1"));
    markAsset(ts, QStringLiteral("K2"));
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), LabelSource::AssetList);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QVERIFY(plan.job.problems.isEmpty());
    QCOMPARE(plan.job.matrixCodes, QStringList{QStringLiteral("ČAŠA1")});
    QStringList printed = codes(plan.rows);
    // Sorting makes the check independent of the print order. QString compares by code unit, so K
    // comes before Č.
    printed.sort();
    QCOMPARE(printed, QStringList({QStringLiteral("K2"), QStringLiteral("ČAŠA1")}));
    for (const reg::LabelRow &row : plan.rows) // each picture holds its own code
        QCOMPARE(decoded(ts.path(row.alink)), row.sosa);
}

void TstLabels::codeCannotNameAFileOutsideThePictureFolder()
{
    // Characters that a file name cannot hold are written as a percent sign and their hexadecimal
    // code: the slash as %2F, the backslash as %5C, the colon as %3A.
    QCOMPARE(reg::barcodeFileName(QStringLiteral("../x")), QStringLiteral("..%2Fx.bmp"));
    QCOMPARE(reg::barcodeFileName(QStringLiteral("A\\B:C")), QStringLiteral("A%5CB%3AC.bmp"));
    // Codes that differ only where a file name cannot hold them name different files.
    QStringList names;
    // "X/1" turns into "X%2F1", so a code that really is "X%2F1" must come out differently, which
    // requires the percent sign itself to be encoded. Lower case is compared because pictures are
    // found without regard to case.
    for (const char *code : {"X-1", "X/1", "X<1", "X%2F1", "X%1"})
        names << reg::barcodeFileName(QString::fromLatin1(code)).toLower();
    names.removeDuplicates();
    QCOMPARE(names.size(), 5);
    TestSession ts;
    labelSettings(ts, 8);
    assetWithStock(ts, QStringLiteral("../X"), "1");
    markAsset(ts, QStringLiteral("../X"));
    const reg::LabelJob job = reg::prepareLabels(ts.session(), LabelSource::AssetList);
    QCOMPARE(job.rows.size(), 1);
    QCOMPARE(pictureFiles(ts), QStringList{QStringLiteral("..%2FX.bmp")});
    // This is where "barcode/../X.bmp" would lead if the code were used as a path.
    QVERIFY(!QFileInfo::exists(ts.path(QStringLiteral("X.bmp"))));
    // The encoding concerns the file name alone; the barcode still holds the code as it is.
    QCOMPARE(decoded(ts.path(QStringLiteral("barcode/..%2FX.bmp"))), QStringLiteral("../X"));
}

// Printing from a location writes the picture's relative path back into the "alink" of the printed
// row, in tkokamo for assets and in brojevi for numbers.
void TstLabels::locationScreensKeepThePictureInTheRow()
{
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("5"), "1", QStringLiteral("Ploča"));
    const qint64 row = placeRow(ts, QStringLiteral("5"), QStringLiteral("000001"), "1", true);
    const qint64 n = numberRow(ts, QStringLiteral("5/1"), QStringLiteral("5"), QStringLiteral("000001"));
    ts.store().update(Table::brojevi, n, {{QStringLiteral("dali"), true}});
    // The two plans below read different tables, so both views can be prepared at once.
    showLocation(ts, QStringLiteral("000001"));
    showLocationNumbers(ts, QStringLiteral("000001"));

    const reg::LabelPrintPlan assets = reg::planLabelPrint(ts.session(), LabelSource::LocationAssets);
    QVERIFY2(assets.ok(), qPrintable(assets.error));
    QCOMPARE(ts.store().read(Table::tkokamo, row).value(QStringLiteral("alink")).toString(), QStringLiteral("barcode/5.bmp"));
    QCOMPARE(assets.rows[0].imeosa, QStringLiteral("Ploča"));
    QCOMPARE(assets.rows[0].imetec, QStringLiteral("Zbornica"));
    const reg::LabelPrintPlan numbers = reg::planLabelPrint(ts.session(), LabelSource::LocationNumbers);
    QVERIFY2(numbers.ok(), qPrintable(numbers.error));
    QCOMPARE(ts.store().read(Table::brojevi, n).value(QStringLiteral("alink")).toString(), QStringLiteral("barcode/5-1.bmp"));
    QCOMPARE(codes(numbers.rows), QStringList{QStringLiteral("5-1")});
}

// The file name depends on the source: the asset list reuses IIS1.db, each job of a location gets
// a name of its own, and the name for an asset's numbers begins with "b".
void TstLabels::workTables()
{
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("5"), "1", QStringLiteral("Ploča"));
    markAsset(ts, QStringLiteral("5"));
    placeRow(ts, QStringLiteral("5"), QStringLiteral("000001"), "1", true);
    const qint64 n = numberRow(ts, QStringLiteral("5/1"), QStringLiteral("5"), QStringLiteral("000001"));
    ts.store().update(Table::brojevi, n, {{QStringLiteral("dali"), true}});

    const reg::LabelJob list = reg::prepareLabels(ts.session(), LabelSource::AssetList);
    QCOMPARE(QFileInfo(list.workTable).fileName(), QStringLiteral("IIS1.db"));
    // A second print replaces "IIS1" whole.
    const reg::LabelJob again = reg::prepareLabels(ts.session(), LabelSource::AssetList);
    QCOMPARE(again.workTable, list.workTable);
    QString error;
    // One row after two prints shows that the second did not append to the first.
    QCOMPARE(reg::readLabelTable(again.workTable, &error), again.rows);
    QCOMPARE(again.rows.size(), 1);

    showLocation(ts, QStringLiteral("000001"));
    const reg::LabelJob location1 = reg::prepareLabels(ts.session(), LabelSource::LocationAssets);
    const reg::LabelJob location2 = reg::prepareLabels(ts.session(), LabelSource::LocationAssets);
    QVERIFY(location1.workTable != location2.workTable);
    showAssetNumbers(ts, QStringLiteral("5"));
    const reg::LabelJob numbers = reg::prepareLabels(ts.session(), LabelSource::AssetNumbers);
    QVERIFY2(QFileInfo(numbers.workTable).fileName().startsWith(QLatin1Char('b')), qPrintable(numbers.workTable));
    // Every table stays in the working folder, and no temporary file is left beside them.
    for (const QString &path : {list.workTable, location1.workTable, location2.workTable, numbers.workTable})
        QVERIFY2(QFileInfo(path).absolutePath() == QFileInfo(ts.folder()).absoluteFilePath(), qPrintable(path));
    // The pattern looks for names with a leading dot, which QDir leaves out unless Hidden is
    // given.
    QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral(".*.db.*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TstLabels::nothingMarkedPrintsNothingAndSaysSo()
{
    TestSession ts;
    labelSettings(ts, 8);
    assetWithStock(ts, QStringLiteral("1"), "1");
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), LabelSource::AssetList);
    QVERIFY(!plan.ok());
    // An empty selection is an error with a message but not a faulty layout, and callers can tell
    // the two apart by this flag.
    QVERIFY(!plan.faulty);
    QCOMPARE(plan.error, QStringLiteral("Nema označenih redova: nijedna naljepnica nije ispisana."));
    QVERIFY(plan.rows.isEmpty());
}

// Hiding the location changes the layout just for stock 1 and just for the two location sources;
// the asset list and the numbers of an asset keep "ptouch1". An unknown stock such as 11 gives an
// empty name, which planLabelPrint later turns into an error.
void TstLabels::layoutName_data()
{
    QTest::addColumn<int>("korbro");
    QTest::addColumn<bool>("location");
    QTest::addColumn<LabelSource>("source");
    QTest::addColumn<QString>("layout");
    QTest::newRow("1, location shown") << 1 << true << LabelSource::LocationAssets << "ptouch1";
    QTest::newRow("1 without location, location screen") << 1 << false << LabelSource::LocationAssets << "ptouch1bezlok";
    QTest::newRow("1 without location, numbers at location") << 1 << false << LabelSource::LocationNumbers << "ptouch1bezlok";
    QTest::newRow("1 without location, asset list") << 1 << false << LabelSource::AssetList << "ptouch1";
    QTest::newRow("1 without location, numbers of an asset") << 1 << false << LabelSource::AssetNumbers << "ptouch1";
    QTest::newRow("10") << 10 << false << LabelSource::LocationAssets << "ptouch412";
    QTest::newRow("11 names nothing") << 11 << true << LabelSource::AssetList << "";
}

void TstLabels::layoutName()
{
    QFETCH(int, korbro);
    QFETCH(bool, location);
    QFETCH(LabelSource, source);
    QFETCH(QString, layout);
    TestSession ts;
    labelSettings(ts, korbro, true, location);
    QCOMPARE(reg::labelLayoutName(ts.session(), source), layout);
}

void TstLabels::deliveredLayoutsAreSound()
{
    // This variant is chosen through the location setting, as layoutName shows, so it is added to
    // the names from the stock list by hand.
    QStringList names{QStringLiteral("ptouch1bezlok")};
    for (const reg::LabelStock &stock : reg::labelStocks())
        names << stock.layout;
    // An empty folder has no layout of its own, so loadLayout falls back to the delivered text.
    QTemporaryDir empty;
    for (const QString &name : names) {
        const reg::LayoutResult r = reg::loadLayout(empty.path(), name);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY2(r.layout.code, qPrintable(name));
        // Picture and location boxes are optional in a layout. Of these names only "tarmeli" has
        // no picture and only "ptouch1bezlok" no location.
        QCOMPARE(bool(r.layout.picture), name != QLatin1String("tarmeli"));
        QCOMPARE(bool(r.layout.location), name != QLatin1String("ptouch1bezlok"));
    }
    // The published geometry of the sheet stocks.
    const reg::LabelLayout avery = reg::loadLayout(empty.path(), QStringLiteral("ptouch8")).layout;
    QCOMPARE(avery.label, QSizeF(64.6, 33.8));
    QCOMPARE(avery.perPage(), 24);
    // Labels count from 0, row by row. With 3 columns, 23 = 7 × 3 + 2 is column 2 of row 7, so x =
    // 8.1 + 129.2 = 137.3 and y = 13.3 + 236.6 = 249.9.
    QCOMPARE(avery.labelRect(23), QRectF(8.1 + 2 * 64.6, 13.3 + 7 * 33.8, 64.6, 33.8));
    const reg::LabelLayout small = reg::loadLayout(empty.path(), QStringLiteral("ptouch412")).layout;
    // With 4 columns label 5 is column 1 of row 1. The step across is 48.26 but the label is 45.7
    // wide, which leaves a gap of 2.56 mm, so step and width must be kept apart.
    QCOMPARE(small.labelRect(5), QRectF(9.8 + 48.26, 21.4 + 21.2, 45.7, 21.2));
    const reg::LabelLayout eleven = reg::loadLayout(empty.path(), QStringLiteral("ptouch311")).layout;
    QCOMPARE(eleven.perPage(), 33);
    // 33 labels are 3 columns by 11 rows, so the last one, 32, is column 2 of row 10: x = 2 × 70
    // and y = 8.8 + 254 = 262.8.
    QCOMPARE(eleven.labelRect(32), QRectF(140, 8.8 + 10 * 25.4, 70, 25.4));
}

void TstLabels::faultyLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString page = QStringLiteral("stranica = 210; 297\n");
    QTest::newRow("a field that is no number") << page + QStringLiteral("naljepnica = 6x,4; 33,8\n")
                                               << "redak 2): \"naljepnica\": \"6x,4\" nije broj.";
    // Three columns of 70 fill the 210 mm exactly, but nine rows of 37 need 333 mm and the page
    // has 297.
    QTest::newRow("labels larger than the page")
        << page + QStringLiteral("naljepnica = 70; 37\nraspored = 3; 9\n") << "naljepnice ne stanu na stranicu 210 × 297 mm.";
    QTest::newRow("one label wider than its roll") << QStringLiteral("stranica = 50; 25\nnaljepnica = 62; 25\n")
                                                   << "naljepnice ne stanu na stranicu 50 × 25 mm.";
    // The box begins at 10 and is 70 wide, so it ends at 80 on a label of 70.
    QTest::newRow("a box outside the label") << page + QStringLiteral("naljepnica = 70; 37\nslika = 10; 10; 70; 10\n")
                                             << "redak 3): \"slika\" izlazi iz naljepnice.";
    QTest::newRow("no label size") << page << "nedostaje \"naljepnica\".";
    QTest::newRow("a misspelt name") << page + QStringLiteral("naljepnca = 70; 37\n") << "nepoznato ime \"naljepnca\".";
    QTest::newRow("a font size that is no number")
        << page + QStringLiteral("naljepnica = 70; 37\nsifra = 1; 1; 60; 5; DejaVu Sans; veliko\n")
        << "veličina slova \"veliko\" nije broj.";
}

void TstLabels::faultyLayout()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const reg::LayoutResult r = reg::parseLayout(QStringLiteral("ptouch8"), text, QStringLiteral("/mapa/ptouch8.nlj"));
    QVERIFY(!r.ok());
    // Start and end are compared separately because the line number between them is given just for
    // some faults. The path is not read here; it only has to appear in the message, so the user
    // can find the file.
    QVERIFY2(r.error.startsWith(QStringLiteral("Predložak naljepnica \"ptouch8\" (/mapa/ptouch8.nlj")), qPrintable(r.error));
    QVERIFY2(r.error.endsWith(message), qPrintable(r.error));
}

void TstLabels::faultyLayoutStopsBeforeAnythingIsWritten()
{
    TestSession ts;
    labelSettings(ts, 8);
    assetWithStock(ts, QStringLiteral("1"), "1");
    markAsset(ts, QStringLiteral("1"));
    // A layout in the working folder takes precedence over the delivered one, so this text with
    // the unreadable "3x" is what gets loaded.
    writeFile(ts.path(QStringLiteral("ptouch8.nlj")), "stranica = 210; 297\nnaljepnica = 64,6; 3x\n");
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), LabelSource::AssetList);
    QVERIFY(!plan.ok());
    QVERIFY(plan.faulty);
    QVERIFY2(plan.error.contains(QStringLiteral("ptouch8.nlj")) && plan.error.endsWith(QStringLiteral("Ništa nije ispisano.")),
             qPrintable(plan.error));
    // Neither the work table nor the picture folder exists, so the layout is checked before
    // prepareLabels does any writing.
    QVERIFY(!QFileInfo::exists(ts.path(QStringLiteral("IIS1.db"))));
    QVERIFY(!QFileInfo::exists(ts.path(QStringLiteral("barcode"))));

    // A layout that is not there at all is named too.
    labelSettings(ts, 11);
    // Stock 11 has no layout name to report, so the message names the setting and its value
    // instead.
    QVERIFY(reg::planLabelPrint(ts.session(), LabelSource::AssetList).error.contains(QStringLiteral("korbro = 11")));
    const reg::LayoutResult missing = reg::loadLayout(ts.folder(), QStringLiteral("nepostojeci"));
    QCOMPARE(missing.error, QStringLiteral("Predložak naljepnica \"nepostojeci\" nije pronađen (datoteka nepostojeci.nlj)."));
}

void TstLabels::ownLayoutInTheWorkingFolderWins()
{
    TestSession ts;
    QString text = reg::deliveredLayoutText(QStringLiteral("ptouch8"));
    QVERIFY(!text.isEmpty());
    // The search text must match the delivered layout to the letter. If its margin line changes,
    // nothing is replaced and the corner check below fails.
    text.replace(QStringLiteral("rub = 8,1; 13,3"), QStringLiteral("rub = 9; 14"));
    // The name is in capitals on purpose: loadLayout asks for "ptouch8" and must find the file
    // without regard to case, also where the file system tells cases apart.
    writeFile(ts.path(QStringLiteral("PTOUCH8.NLJ")), text.toUtf8());
    const reg::LayoutResult r = reg::loadLayout(ts.folder(), QStringLiteral("ptouch8"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.layout.labelRect(0).topLeft(), QPointF(9, 14));
    QCOMPARE(QFileInfo(r.layout.source).fileName(), QStringLiteral("PTOUCH8.NLJ"));
}

// Member functions may still be defined after this line, since the class above declares them. The
// moc include has to come after the class.
QTEST_GUILESS_MAIN(TstLabels)
void TstLabels::picturesOfAJobLandTogether_data()
{
    // The number is compared with the write step in the fault hook; -1 matches no step, so nothing
    // fails in that row.
    QTest::addColumn<int>("step");
    // Tells whether A1.bmp, the picture before the failing one, is in the folder afterwards.
    QTest::addColumn<bool>("firstLands");
    QTest::newRow("no failure") << -1 << true;
    QTest::newRow("write of the second fails") << int(WriteStep::Write) << false;
    QTest::newRow("sync of the second fails") << int(WriteStep::Sync) << false;
    // The renames come last, one by one: a picture renamed before stays, whole.
    QTest::newRow("rename of the second fails") << int(WriteStep::Replace) << true;
}

// The pictures of one job are written together: a failing one stops the print with its file named,
// an older picture stays as it was, and no temporary file is left in the picture folder.
void TstLabels::picturesOfAJobLandTogether()
{
    QFETCH(int, step);
    QFETCH(bool, firstLands);
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // Three codes put the failing B2 in the middle, so one picture comes before it and one after.
    for (const QString &code : {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}) {
        assetWithStock(ts, code, "1");
        placeRow(ts, code, QStringLiteral("000001"), "1", true);
    }
    QVERIFY(QDir().mkpath(ts.path(QStringLiteral("barcode"))));
    const QByteArray old("an older picture");
    // The location source redraws existing pictures; the asset list would reuse this file and
    // never reach the write that is to fail.
    writeFile(ts.path(QStringLiteral("barcode/B2.bmp")), old);
    showLocation(ts, QStringLiteral("000001"));
    // The hook returns an error code, or 0 to let the write go on. It hits B2.bmp alone, and
    // "step" is captured by value.
    setWriteFault([step](WriteStep at, const QString &target) {
        return int(at) == step && target.endsWith(QLatin1String("/B2.bmp")) ? EIO : 0;
    });
    const reg::LabelJob job = reg::prepareLabels(ts.session(), LabelSource::LocationAssets);
    // Cleared before the first check, because a failing check leaves the function and the hook
    // would then still act on later tests.
    setWriteFault({});
    QStringList files = pictureFiles(ts);
    if (step < 0) {
        QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
        QCOMPARE(files, QStringList({QStringLiteral("A1.bmp"), QStringLiteral("B2.bmp"), QStringLiteral("C3.bmp")}));
        QCOMPARE(decoded(ts.path(QStringLiteral("barcode/B2.bmp"))), QStringLiteral("B2"));
        return;
    }
    QVERIFY2(job.error.contains(QStringLiteral("B2.bmp")), qPrintable(job.error));
    // One picture that cannot be written cancels the whole job, so no label is printed without its
    // barcode.
    QVERIFY(job.rows.isEmpty());
    // C3.bmp is absent in every failing case. A1.bmp is there only when the failure comes at the
    // renames, by which time all contents are written and A1 has already been renamed.
    QCOMPARE(files, firstLands ? QStringList({QStringLiteral("A1.bmp"), QStringLiteral("B2.bmp")})
                               : QStringList{QStringLiteral("B2.bmp")});
    QFile f(ts.path(QStringLiteral("barcode/B2.bmp")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
}

#include "tst_labels.moc"
