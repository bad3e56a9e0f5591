#include "documents/acquisitionlines.h"
#include "documents/taggedimport.h"
#include "fixtures/documentlines.h"
#include "reports/balancedata.h"
#include "fixtures/testsession.h"
#include "shell/settingsfiles.h"
#include "store/database.h"

#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTest>

using osa::Decimal;
using osa::test::TestSession;
using osa::test::d;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// The literals contain Croatian letters, which take two bytes each in UTF-8; reading them as
// Latin-1 would split every such letter into two characters.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Filled by position in lines(), so the order of these members must stay the same as the columns
// of its SELECT.
struct Line
{
    QString sosa;
    QString imeosa;
    Decimal kol;
    Decimal iznos;
    Decimal duguje;
    QString racun;
    QString izvor;
    QString napomena;
    QDate datum;
    QString codepro;
};

// Reads the live lines of a document in record order, which is the order they were added in, so
// that got[0] and got[1] can be matched to the records of a file. Deleted lines are left out, so
// the size is what remains after the import has cleaned up.
QList<Line> lines(TestSession &t, const QString &codedok)
{
    QList<Line> out;
    store::Statement st = t.db().prepare(QStringLiteral(
        "SELECT sosa, imeosa, kol, iznos, duguje, racun, izvor, napomena, datum, codepro FROM promet"
        " WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
    st.bind(1, codedok);
    while (st.step()) {
        out.append({st.text(0), st.text(1), st.decimal(2), st.decimal(3), st.decimal(4), st.text(5), st.text(6),
                    st.text(7), st.date(8), st.text(9)});
    }
    return out;
}

// Writes into the subfolder "ulaz" and not into the working folder, so a test can tell a
// remembered folder from the default one. QFile does not create folders, hence mkpath. The file is
// flushed and closed when f goes out of scope, before the caller gets to use the path.
QString writeFile(TestSession &t, const QByteArray &bytes, const QString &name = QStringLiteral("primka.txt"))
{
    const QString path = t.path(QStringLiteral("ulaz/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

// The live assets as "sosa|imeosa|racun|izvor|napomena|sgra|erbe", in entry order.
QStringList assets(TestSession &t)
{
    QStringList out;
    store::Statement st = t.db().prepare(QStringLiteral(
        "SELECT sosa, imeosa, racun, izvor, napomena, sgra, erbe FROM osa WHERE deleted = 0 ORDER BY recno"));
    while (st.step())
        out << QStringList{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6)}.join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestTaggedImport : public QObject
{
    Q_OBJECT

private slots:
    // The record rules, each on a small file: numbers with dots and a decimal comma, values carried
    // from record to record, the first tag in order winning.
    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        QTest::newRow("quantity 1.234,5") << u("Q01Q7\nQ03Q1.234,5\nQ08Q12.345,00\nQ10Q\n") << 1 << 0
                                          << u("kol") << u("1234.5");
        QTest::newRow("12.345,00 over 1.234,5 is 10") << u("Q01Q7\nQ03Q1.234,5\nQ08Q12.345,00\nQ10Q\n") << 1 << 0
                                                      << u("total/kol") << u("10");
        // A dot only groups thousands: read as a decimal point these would be a thousand times off.
        QTest::newRow("quantity 2.500 without a comma") << u("Q01Q7\nQ03Q2.500\nQ08Q2.500\nQ10Q\n") << 1 << 0
                                                        << u("kol") << u("2500");
        QTest::newRow("amount 1.000 without a comma is a thousand") << u("Q01Q7\nQ03Q1\nQ08Q1.000\nQ10Q\n") << 1 << 0
                                                                   << u("total/kol") << u("1000");
        QTest::newRow("remark carried") << u("Q01Q1\nQ03Q1\nQ07QDonacija\nQ10Q\nQ01Q2\nQ03Q1\nQ10Q\n") << 2 << 1
                                        << u("napomena") << u("Donacija");
        QTest::newRow("Q01Q twice gives an empty code") << u("Q01Q5\nQ03Q1\nQ10Q\nQ01QQ01Q\nQ10Q\n") << 2 << 1
                                                       << u("sosa") << QString();
        QTest::newRow("Q02Q before Q08Q") << u("Q02QStol Q08Q 100\nQ03Q1\nQ10Q\n") << 1 << 0 << u("imeosa")
                                          << u("Stol Q08Q 100");
        QTest::newRow("date d/m/yyyy") << u("Q06Q3/2/2024\r\nQ03Q1\r\nQ10Q\r\n") << 1 << 0 << u("datum")
                                       << u("2024-02-03");
        QTest::newRow("untagged line ignored") << u("zaglavlje datoteke\nQ03Q2\nQ10Q") << 1 << 0 << u("kol") << u("2");
        QTest::newRow("empty written off is 0") << u("Q03Q2\nQ09Q\nQ10Q") << 1 << 0 << u("writtenOff") << u("0");
    }
    void records()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const doc::TaggedFile file = doc::parseTaggedText(text);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.records.size(), count);
        const doc::TaggedRecord &r = file.records.at(index);
        QString got;
        if (field == QLatin1String("kol"))
            got = r.kol.toPlain(3);
        else if (field == QLatin1String("total/kol"))
            got = (r.total / r.kol).toPlain(5);
        else if (field == QLatin1String("writtenOff"))
            got = r.writtenOff.toPlain(0);
        else if (field == QLatin1String("napomena"))
            got = r.napomena;
        else if (field == QLatin1String("sosa"))
            got = r.sosa;
        else if (field == QLatin1String("imeosa"))
            got = r.imeosa;
        else if (field == QLatin1String("datum"))
            got = r.datum.toString(Qt::ISODate);
        if (field == QLatin1String("kol") || field == QLatin1String("total/kol"))
            QCOMPARE(Decimal::parse(got), Decimal::parse(expected));
        else
            QCOMPARE(got, expected);
    }

    // A whole file into a document: lines with quantity, key, unit values and the carried fields;
    // a zero quantity skipped; the empty-code record deleted at the end, with the document's own
    // empty line; the one code the register lacked gets its asset; the folder remembered and saved.
    void importsIntoDocument()
    {
        TestSession t;
        t.addAsset(QStringLiteral("000007"), u("Stolica"));
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        t.addLine(pr, QString(), QDate(2026, 3, 1), Decimal(), Decimal());
        const QString path = writeFile(t, utf8("Q01Q000007\nQ02QStolica\nQ03Q4\nQ04Q02211\nQ05Q9111\n"
                                               "Q06Q15/02/2026\nQ07QDonacija\nQ08Q1.000,00\nQ09Q100,00\nQ10Q\n"
                                               "Q01Q000008\nQ02QOrmar\nQ03Q0\nQ10Q\n"
                                               "Q01Q000009\nQ02QPolica\nQ03Q3\nQ08Q10,00\nQ09Q0\nQ10Q\n"
                                               "Q01QQ01Q\nQ03Q1\nQ10Q\n"));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.lines, 23);
        QCOMPARE(r.records, 4);
        QCOMPARE(r.linesAdded, 2);
        QCOMPARE(r.assetsMade, 1);

        const QList<Line> got = lines(t, pr);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].sosa, QStringLiteral("000007"));
        QCOMPARE(got[0].kol, d("4"));
        QCOMPARE(got[0].iznos, d("250"));
        QCOMPARE(got[0].duguje, d("25"));
        QCOMPARE(got[0].racun, QStringLiteral("02211"));
        QCOMPARE(got[0].izvor, QStringLiteral("9111"));
        QCOMPARE(got[0].napomena, u("Donacija"));
        QCOMPARE(got[0].datum, QDate(2026, 2, 15));
        QCOMPARE(got[0].codepro.size(), 10);
        QVERIFY(got[0].codepro != got[1].codepro);
        // Everything but the code, name, quantity and amounts carried from the first record.
        QCOMPARE(got[1].sosa, QStringLiteral("000009"));
        QCOMPARE(got[1].iznos, d("3.33333"));
        QCOMPARE(got[1].racun, QStringLiteral("02211"));
        QCOMPARE(got[1].napomena, u("Donacija"));
        QCOMPARE(got[1].datum, QDate(2026, 2, 15));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), 2);

        QCOMPARE(t->settings().text(QStringLiteral("korpathevdatoteka")), QFileInfo(path).absolutePath());
        QFile saved(osa::shell::settingsFilePath(t.folder(), osa::shell::UserFile));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("korpathevdatoteka"));
    }

    // An imported line reaches the balances: a code the register lacks gets its asset from the
    // record (code, name, account, funding source, remark; no group) in the same write, once
    // however many records name it; an asset that exists keeps its own master data.
    void makesTheAssetsItsLinesName()
    {
        TestSession t;
        t.addGroup(QStringLiteral("G1"), u("Namještaj"), d("10"));
        t.addAsset(QStringLiteral("000007"), u("Stolica"), QString(), QStringLiteral("G1"));
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const QString path = writeFile(t, utf8("Q01Q000007\nQ02QDrugo ime\nQ03Q2\nQ04Q02211\nQ05Q9111\nQ07QDonacija\n"
                                               "Q08Q200,00\nQ10Q\n"
                                               "Q01Q000009\nQ02QPolica\nQ03Q3\nQ08Q3.000,00\nQ09Q300,00\nQ10Q\n"
                                               "Q01Q000009\nQ03Q1\nQ08Q1.000,00\nQ09Q0\nQ10Q\n"
                                               "Q01Q000010\nQ02QOrmar\nQ03Q0\nQ04Q02212\nQ10Q\n"
                                               "Q01QQ01Q\nQ03Q1\nQ10Q\n"));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.linesAdded, 3);
        QCOMPARE(r.assetsMade, 1);
        QVERIFY(r.newAssetsWarning().contains(u("bez grupe amortizacije: 1.")));
        QCOMPARE(assets(t), (QStringList{u("000007|Stolica||||G1|1"), u("000009|Polica|02211|9111|Donacija||2")}));

        // Every amount of the document is in the balances, under the account the record gave.
        t->datdo = QDate(2026, 12, 31);
        Decimal balanced;
        QString account;
        for (const osa::reports::BalanceAsset &a : osa::reports::balanceAssets(t.session())) {
            balanced += a.a - a.w;
            if (a.sosa == QLatin1String("000009"))
                account = a.racun;
        }
        QCOMPARE(doc::acquisitionNetTotal(t.session(), pr), d("3900"));
        QCOMPARE(balanced.roundTo(2), d("3900"));
        QCOMPARE(account, QStringLiteral("02211"));

        // A second import of the same codes makes no further asset and says nothing about groups.
        const doc::TaggedImport again = doc::importTaggedFile(t.session(), pr, path);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QCOMPARE(again.assetsMade, 0);
        QVERIFY(again.newAssetsWarning().isEmpty());
        QCOMPARE(assets(t).size(), 2);
    }

    // A record without a date of its own or carried takes the document's date; an empty date line
    // clears the carried one.
    void undatedRecordTakesTheDocumentDate()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const QString path = writeFile(t, utf8("Q01Q1\nQ03Q1\nQ10Q\nQ01Q2\nQ06Q15/2/2026\nQ10Q\nQ01Q3\nQ10Q\n"
                                               "Q01Q4\nQ06Q\nQ10Q\n"));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QList<QDate> dates;
        for (const Line &l : lines(t, pr))
            dates << l.datum;
        QCOMPARE(dates, (QList<QDate>{QDate(2026, 3, 1), QDate(2026, 2, 15), QDate(2026, 2, 15), QDate(2026, 3, 1)}));
    }

    // A record that cannot be read adds nothing at all, also the good records before it and their
    // assets, and the message names its line and what is wrong. A file that holds no record, or
    // whose last record has no end, is refused the same way.
    void badRecordAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good("Q01Q1\nQ03Q1\nQ08Q5\nQ10Q\n");
        QTest::newRow("date that is no date") << good + "Q01Q2\nQ06Q32/13/2026\nQ03Q1\nQ10Q\n" << u("Redak 6: datum \"32/13/2026\"");
        QTest::newRow("amount that is no number") << good + "Q01Q2\nQ03Q1\nQ08Qsto eura\nQ10Q\n"
                                                  << u("Redak 7: nabavna vrijednost \"sto eura\" nije broj");
        QTest::newRow("quantity that is no number") << good + "Q03Q1,2,3\nQ10Q\n" << u("Redak 5: količina \"1,2,3\" nije broj");
        QTest::newRow("unit value past the range") << good + "Q03Q0,001\nQ08Q100.000.000.000,00\nQ10Q\n"
                                                   << u("Redak 7: Iznos je prevelik");
        QTest::newRow("year before 1900") << good + "Q06Q1/1/1899\nQ10Q\n" << u("Redak 5: Neispravan datum: 01/01/1899");
        QTest::newRow("year after 2100") << good + "Q06Q1/1/2101\nQ10Q\n" << u("Redak 5: Neispravan datum: 01/01/2101");
        QTest::newRow("negative quantity") << good + "Q01Q2\nQ03Q-5\nQ08Q10\nQ10Q\n" << u("Redak 6: količina -5 je negativna.");
        QTest::newRow("written off carried above the value")
            << good + "Q01Q2\nQ03Q1\nQ08Q2.000,00\nQ09Q1.234,50\nQ10Q\nQ01Q3\nQ08Q100,00\nQ10Q\n"
            << u("Redak 12: otpisana vrijednost 1.234,50 veća je od nabavne vrijednosti 100,00.");
        QTest::newRow("last record without its end") << good + "Q01Q2\nQ02QOrmar\nQ03Q1\n"
                                                      << u("Redak 5: zapis koji počinje u ovom retku nema kraja");
        QTest::newRow("cut inside the end tag") << good + "Q01Q2\nQ03Q1\nQ10" << u("Redak 5: zapis koji počinje");
        QTest::newRow("no record") << QByteArray("zaglavlje\npodnožje\n") << u("nema nijednog zapisa");
        QTest::newRow("empty file") << QByteArray() << u("nema nijednog zapisa");
        // No file that holds a NUL is text, and no field stores one.
        QTest::newRow("a NUL inside a name") << good + QByteArray("Q01Q2\nQ02QSt\0ol\nQ03Q1\nQ10Q\n", 27)
                                             << u("Redak 6: sadrži znak NUL (bajt 0); datoteka nije tekst.");
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        QTest::newRow("UTF-16 without its mark") << QByteArray(utf16(QString::fromLatin1(good)))
                                                 << u("Redak 1: sadrži znak NUL (bajt 0); datoteka nije tekst.");
        QTest::newRow("mostly control characters")
            << good + "\x01\x02\n\x03\n\x1b[0m\n\x1b\x1b\n\x05\n"
            << u("Datoteka nije tekst: ne čita se većina redaka (5 od 9), prvi je redak 5.");
    }
    void badRecordAddsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        t.addLine(pr, QStringLiteral("1"), QDate(2026, 3, 1), d("1"), d("1"));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, writeFile(t, bytes));
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QVERIFY(r.error.startsWith(u("Datoteka nije upisana, ništa nije dodano.")));
        QCOMPARE(lines(t, pr).size(), 1);
        QCOMPARE(assets(t).size(), 0);
        QCOMPARE(r.assetsMade, 0);
        QVERIFY(t->settings().text(QStringLiteral("korpathevdatoteka")).isEmpty());
    }

    void missingFileAddsNothing()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, t.path(QStringLiteral("nema.txt")));
        QVERIFY(!r.ok());
        QVERIFY(r.error.startsWith(u("Datoteku ")));
        QCOMPARE(lines(t, pr).size(), 0);
    }

    // Croatian letters arrive whole from UTF-8 (with or without a byte-order mark), from UTF-16
    // with its byte-order mark, and from windows-1250.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString name = u("Računalo šđžćč ŠĐŽĆČ");
        const QByteArray text = "Q01Q7\nQ02Q" + name.toUtf8() + "\nQ03Q1\nQ10Q\n";
        QTest::newRow("utf-8") << text;
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text;
        QStringEncoder cp1250("windows-1250");
        QTest::newRow("windows-1250") << QByteArray(cp1250(u("Q01Q7\r\nQ02Q") + name + u("\r\nQ03Q1\r\nQ10Q\r\n")));
        const QString wide = u("Q01Q7\r\nQ02Q") + name + u("\r\nQ03Q1\r\nQ10Q\r\n");
        QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-16le with bom") << QByteArray(le(wide));
        QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-16be with bom") << QByteArray(be(wide));
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const doc::TaggedFile file = doc::parseTaggedText(doc::decodeTaggedText(bytes));
        QVERIFY(file.ok());
        QCOMPARE(file.records.size(), 1);
        QCOMPARE(file.records[0].imeosa, u("Računalo šđžćč ŠĐŽĆČ"));
        // The file read from the disk in pieces gives the same line.
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, writeFile(t, bytes));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.lines, 4);
        QCOMPARE(lines(t, pr).size(), 1);
        QCOMPARE(lines(t, pr).first().imeosa, u("Računalo šđžćč ŠĐŽĆČ"));
    }

    // A file beyond the limit is refused before it is read, saying the limit; one of many records
    // is read to its end without holding it (each record written as it ends).
    void sizeLimit()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const QString big = t.path(QStringLiteral("velika.txt"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(doc::MaxTaggedFileBytes + 1)); // sparse: no time, no disk
        }
        const doc::TaggedImport refused = doc::importTaggedFile(t.session(), pr, big);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error.contains(u("je prevelika (257 MB); upisuju se datoteke do 256 MB.")), qPrintable(refused.error));
        QCOMPARE(refused.lines, 0);

        QByteArray many;
        for (int i = 1; i <= 20000; ++i)
            many += "Q01Q" + QByteArray::number(i) + "\r\nQ02QStol čćž\r\nQ03Q2\r\nQ08Q10,00\r\nQ10Q\r\n";
        const doc::TaggedImport r = doc::importTaggedFile(t.session(), pr, writeFile(t, many));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.lines, 100000);
        QCOMPARE(r.records, 20000);
        QCOMPARE(r.linesAdded, 20000);
        const QList<Line> got = lines(t, pr);
        QCOMPARE(got.size(), 20000);
        QCOMPARE(got.last().sosa, u("20000"));
        QCOMPARE(got.last().imeosa, u("Stol čćž"));
        QCOMPARE(got.last().iznos, d("5"));
        QSet<QString> keys;
        for (const Line &l : got)
            keys.insert(l.codepro);
        QCOMPARE(keys.size(), 20000);
    }

    // The file dialog opens in the remembered folder (the working folder at first); cancelling adds
    // nothing; a refused file shows its message.
    void fileDialog()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        t.prompter().fileAnswers = {QString()};
        QCOMPARE(doc::chooseAndImportTaggedFile(t.session()).linesAdded, 0);
        QCOMPARE(t.prompter().messages.size(), 0);

        // The record's code is new: its asset is made, and the missing group is said once.
        const QString path = writeFile(t, utf8("Q01Q1\nQ03Q2\nQ08Q5\nQ10Q\n"));
        t.prompter().fileAnswers = {path};
        QCOMPARE(doc::chooseAndImportTaggedFile(t.session()).linesAdded, 1);
        QCOMPARE(t.prompter().messages.size(), 1);
        QCOMPARE(t.prompter().messages[0].icon, osa::MessageIcon::Warning);
        QVERIFY(t.prompter().messages[0].text.contains(u("bez grupe amortizacije: 1.")));
        const QString bad = writeFile(t, utf8("Q06Qjučer\nQ10Q\n"), QStringLiteral("los.txt"));
        t.prompter().fileAnswers = {bad};
        QVERIFY(!doc::chooseAndImportTaggedFile(t.session()).ok());
        QCOMPARE(t.prompter().messages.size(), 2);
        QCOMPARE(t.prompter().messages[1].title, u("primka"));
        QCOMPARE(t.prompter().messages[1].icon, osa::MessageIcon::Stop);
        // A file that reads as nothing is said, not passed over in silence.
        const QString nothing = writeFile(t, utf8("nema oznaka\n"), QStringLiteral("prazno.txt"));
        t.prompter().fileAnswers = {nothing};
        QVERIFY(!doc::chooseAndImportTaggedFile(t.session()).ok());
        QCOMPARE(t.prompter().messages.size(), 3);
        QCOMPARE(t.prompter().messages[2].icon, osa::MessageIcon::Stop);
        QVERIFY(t.prompter().messages[2].text.contains(u("nema nijednog zapisa")));
        QCOMPARE(lines(t, pr).size(), 1);
        // The first dialog opened in the working folder, the later ones where the last file was.
        QCOMPARE(t.prompter().fileFolders.size(), 4);
        QCOMPARE(t.prompter().fileFolders[0], t->folder());
        QCOMPARE(t.prompter().fileFolders[1], t->folder());
        QCOMPARE(t.prompter().fileFolders[2], QFileInfo(path).absolutePath());
    }
};

QTEST_GUILESS_MAIN(TestTaggedImport)
#include "tst_taggedimport.moc"
