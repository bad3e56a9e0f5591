/*
 * Checks the commands that calculate: yearly depreciation, values of assets at a date, and the
 * valuation of a disposal. The tests start from the same small register, whose two documents take
 * numbers 1 and 2, so the first depreciation written is number 3. The commands build on each
 * other: depreciation stores what the values at a date are read from, and the valuation of a
 * disposal takes its share of both. Refused runs are checked twice, by their message and by the
 * tables staying as they were. One test starts real processes in pairs to check that document
 * numbers stay unique.
 */
#include "clirun.h"
#include "fixtures/testsession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using osa::test::cli;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::d;

namespace {

// Asset "7": 2 units at 500 in use from 15 March 2024, group rate 20; a disposal of 1 unit
// (document 2) dated 2025, not valued yet.
void smallRegister(TestSession &t)
{
    // The third argument is the account that the valued disposal later prints as 02921. The
    // account and the group are added before the asset that names them.
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
    t.addGroup(QStringLiteral("G"), QStringLiteral("Oprema"), d("20"));
    t.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"), QStringLiteral("02211"), QStringLiteral("G"),
               QStringLiteral("9111"));
    // The document dates matter as much as the numbers: the disposal falls after 31/12/2024, so
    // depreciation of 2024 still works on both units.
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    t.addLine(pr, QStringLiteral("7"), QDate(2024, 3, 15), d("2"), d("500"));
    const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 2, 10));
    t.addLine(ra, QStringLiteral("7"), QDate(2025, 2, 10), d("1"), d("0"), d("0"),
              {{QStringLiteral("imeosa"), QStringLiteral("Ormar")}});
}

} // namespace

// The slots share no data, since each one builds its own session. A failed check leaves its slot
// at once, so the later checks of that slot are not run.
class TestEngineVerbs : public QObject
{
    Q_OBJECT

private slots:
    // The year-end as a script runs it: depreciation, values at the year's end, the disposal.
    void depreciationValuesAndDisposal()
    {
        TestSession t;
        smallRegister(t);
        // No --godina is given; the output shows 2024, the year of the date.
        const Run run = cli(t.folder(), {QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                         QStringLiteral("31/12/2024")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("broj 3, datum 31/12/2024, godina amortizacije 2024: "
                                                 "amortizacija 2024")),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("stavki: 1\n")));
        // Depreciation starts with the month after the asset came into use, so 15 March gives
        // April to December: 2 × 500 × 20 % × 9/12 = 150.
        QVERIFY(run.out.contains(QStringLiteral("ukupno: 150,00\n")));

        const Run values = cli(t.folder(), {QStringLiteral("vrijednosti"), QStringLiteral("--na-dan"),
                                            QStringLiteral("31/12/2024"), QStringLiteral("7")});
        QVERIFY2(values.code == 0, qPrintable(values.err));
        // Today's stock already lacks the unit disposed of in 2025; the stock at the date has it.
        QVERIFY2(values.out.contains(QStringLiteral("7\t1\t2\t1.000,00000\t150,00000\t850,00000\n")),
                 qPrintable(values.out));
        // With one asset asked for, the totals row repeats that asset's own figures.
        QVERIFY(values.out.contains(QStringLiteral("ukupno\t1\t2\t1.000,00000\t150,00000\t850,00000\n")));

        // Valued on the disposal's date: half of the stock leaves with half the values.
        const Run disposal = cli(t.folder(), {QStringLiteral("procjena-rashoda"), QStringLiteral("2")});
        QVERIFY2(disposal.code == 0, qPrintable(disposal.err));
        QVERIFY2(disposal.out.contains(QStringLiteral("procjena na dan 10/02/2025: stavki 1")), qPrintable(disposal.out));
        // One unit of two takes half of each figure: 1000 / 2 = 500, 150 / 2 = 75, and 500 - 75 =
        // 425 is left. The accounts come from the asset's account and from the asset itself.
        QVERIFY2(disposal.out.contains(QStringLiteral("7\tOrmar\t1\t500,00000\t75,00000\t425,00000\t02921\t9111\n")),
                 qPrintable(disposal.out));

        // Without --na-dan the state is taken at 10/02/2025, which is the latest document date in
        // this register.
        const Run all = cli(t.folder(), {QStringLiteral("vrijednosti")});
        QVERIFY2(all.out.contains(QStringLiteral("stanje na dan 10/02/2025")), qPrintable(all.out));
        // What remains is 2 - 1 = 1 unit with the other half of the values. The 75 is half of the
        // 2024 depreciation alone; nothing is added for the start of 2025.
        QVERIFY(all.out.contains(QStringLiteral("7\t1\t1\t500,00000\t75,00000\t425,00000\n")));
    }

    // A second depreciation of a year: refused with the document found, written only with --ponovo.
    void secondRunOfAYearNeedsPonovo()
    {
        TestSession t;
        smallRegister(t);
        const QStringList run{QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2024")};
        const Run first = cli(t.folder(), run);
        QVERIFY2(first.code == 0, qPrintable(first.err));
        // Counted after the first run, so the check below shows that the refused run added no line
        // of its own.
        const qint64 lines = t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0"));

        const Run refused = cli(t.folder(), run);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Za godinu 2024 već postoji temeljnica amortizacije broj 3 od "
                                                     "31/12/2024.")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("--ponovo")), qPrintable(refused.err));
        // Three documents: the two of the register and the first depreciation.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), qint64(3));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), lines);

        // --ponovo does not replace the earlier document; it adds another, so number 3 stays and
        // number 4 joins it.
        const Run again = cli(t.folder(), run + QStringList{QStringLiteral("--ponovo")});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral("broj 4,")), qPrintable(again.out));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), qint64(4));
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad date") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                                 QStringLiteral("32/13/2024")}
                                  << "Neispravan datum: 32/13/2024";
        // The date is acceptable and only the year given with --godina is refused, so the two are
        // checked separately.
        QTest::newRow("year outside") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                                     QStringLiteral("31/12/2024"), QStringLiteral("--godina"),
                                                     QStringLiteral("2050")}
                                      << "Neispravna godina";
        // Without --godina the year comes from the date, so a date in 1999 is refused with the
        // message about the year.
        QTest::newRow("date outside") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                                     QStringLiteral("31/12/1999")}
                                      << "Neispravna godina";
        QTest::newRow("number taken") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                                     QStringLiteral("31/12/2024"), QStringLiteral("--broj"),
                                                     QStringLiteral("1")}
                                      << "Broj već postoji.";
        // A mistyped option would otherwise leave the date to the proposal (today, 22/12/2026).
        QTest::newRow("unknown option") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datun"),
                                                       QStringLiteral("31/12/2024")}
                                        << "Naredba amortizacija ne poznaje opciju --datun.";
        QTest::newRow("unknown option of vrijednosti")
            << QStringList{QStringLiteral("vrijednosti"), QStringLiteral("--na-dn"), QStringLiteral("31/12/2024")}
            << "Naredba vrijednosti ne poznaje opciju --na-dn.";
        // This command takes the document number as a plain argument. --broj is an option of
        // amortizacija, and is refused here rather than ignored.
        QTest::newRow("unknown option of procjena-rashoda")
            << QStringList{QStringLiteral("procjena-rashoda"), QStringLiteral("--broj"), QStringLiteral("2")}
            << "Naredba procjena-rashoda ne poznaje opciju --broj.";
        QTest::newRow("unknown asset") << QStringList{QStringLiteral("vrijednosti"), QStringLiteral("99")}
                                       << "Šifra OSA ne postoji: 99";
        // Document 1 exists but is an acquisition, so the message speaks of a disposal with that
        // number.
        QTest::newRow("not a disposal") << QStringList{QStringLiteral("procjena-rashoda"), QStringLiteral("1")}
                                        << "Temeljnica rashoda broj 1 ne postoji.";
        QTest::newRow("no number") << QStringList{QStringLiteral("procjena-rashoda")}
                                   << "Upišite broj temeljnice rashoda";
    }
    void badInputIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestSession t;
        smallRegister(t);
        const Run r = cli(t.folder(), args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // There is no filter on deleted here: a refused run may not leave even a row marked as
        // deleted.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), qint64(2));
    }

    // A figure outside the stored range is refused with a message, never printed wrapped round,
    // and a writing verb writes nothing: a product past 64 bits (100.000 × 1.000.000.000) and a
    // sum of two lines each within range.
    void tooLargeAmountIsRefused_data()
    {
        QTest::addColumn<QString>("kol");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("args");
        const QStringList values{QStringLiteral("vrijednosti"), QStringLiteral("8")};
        const QStringList all{QStringLiteral("vrijednosti")};
        const QStringList run{QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2024")};
        const QStringList disposal{QStringLiteral("procjena-rashoda"), QStringLiteral("2")};
        // Amounts are kept as 64-bit integers times 100000. 100000 × 1000000000 is 10^14, stored
        // as 10^19, while the largest 64-bit value is about 9.22 × 10^18.
        QTest::newRow("product, one asset") << "100000" << "1000000000" << 1 << values;
        QTest::newRow("product, every asset") << "100000" << "1000000000" << 1 << all;
        QTest::newRow("product, depreciation") << "100000" << "1000000000" << 1 << run;
        QTest::newRow("product, disposal valuation") << "100000" << "1000000000" << 1 << disposal;
        // One line is 10000 × 5000000000 = 5 × 10^13, stored as 5 × 10^18, which still fits. The
        // two lines together make 10^19, which does not, so checking each product alone would miss
        // this case.
        QTest::newRow("sum, one asset") << "10000" << "5000000000" << 2 << values;
        QTest::newRow("sum, depreciation") << "10000" << "5000000000" << 2 << run;
    }
    void tooLargeAmountIsRefused()
    {
        QFETCH(QString, kol);
        QFETCH(QString, price);
        QFETCH(int, lines);
        QFETCH(QStringList, args);
        TestSession t;
        smallRegister(t);
        t.addAsset(QStringLiteral("8"), QStringLiteral("Zgrada"), QStringLiteral("02211"), QStringLiteral("G"),
                   QStringLiteral("9111"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 10));
        // The temporary byte arrays live until the end of the whole addLine statement, so the
        // pointers given to d() stay valid while it reads them.
        for (int i = 0; i < lines; ++i)
            t.addLine(pr, QStringLiteral("8"), QDate(2024, 1, 10), d(kol.toLatin1().constData()),
                      d(price.toLatin1().constData()));
        // The disposal of asset 7 also takes one unit of asset 8, so its valuation reads asset 8.
        const QString ra = t.db().scalarText(QStringLiteral("SELECT codedok FROM tem WHERE brojtem = 2"));
        t.addLine(ra, QStringLiteral("8"), QDate(2025, 2, 10), d("1"), d("0"));
        // Valuing a disposal works on lines that already exist, so counting documents would not
        // show a change. This text holds the amounts and the account of the lines, and it differs
        // if a value changes or a line is added.
        const QString before = t.db().scalarText(
            QStringLiteral("SELECT group_concat(recno || ':' || a1r || ':' || a2r || ':' || racun1, ';') FROM promet"));
        // Measured rather than written as a number, because the acquisition of asset 8 has added a
        // third document to the register.
        const qint64 headers = t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem"));

        const Run r = cli(t.folder(), args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Iznos je prevelik")), qPrintable(r.err));
        // A wrapped sum shows up as a negative figure: 10^19 less 2^64 is about -8.4 × 10^18.
        // Dates are printed with slashes, so a minus sign can only come from a figure or an option
        // name.
        QVERIFY2(!r.out.contains(QLatin1Char('-')), qPrintable(r.out));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), headers);
        QCOMPARE(t.db().scalarText(QStringLiteral(
                     "SELECT group_concat(recno || ':' || a1r || ':' || a2r || ':' || racun1, ';') FROM promet")),
                 before);
    }

    // Two runs started together on one folder propose, check and insert the number inside one
    // write transaction each, under the folder's one-writer lock, so they never make two documents
    // with one number or one code, and the second waits for the first instead of failing.
    void runsStartedTogetherTakeDistinctNumbers()
    {
        TestSession t;
        smallRegister(t);
        // --ponovo: every run after the first is a further depreciation of 2024, asked for.
        const QStringList args{QStringLiteral("--folder"), t.folder(), QStringLiteral("amortizacija"),
                               QStringLiteral("--datum"), QStringLiteral("31/12/2024"), QStringLiteral("--ponovo")};
        QSet<QString> numbers;
        // One pair may happen not to overlap, so twenty are started to make a clash likely. The
        // pairs share one register, so a number must be new among all the runs and not just within
        // its pair.
        for (int pair = 0; pair < 20; ++pair) {
            QProcess a;
            QProcess b;
            // Both processes are started before either is waited for; waiting after the first
            // start would put the runs one after the other. OSA_CLI_PATH has to expand to a string
            // literal, as QStringLiteral takes nothing else.
            a.start(QStringLiteral(OSA_CLI_PATH), args);
            b.start(QStringLiteral(OSA_CLI_PATH), args);
            for (QProcess *p : {&a, &b}) {
                // The limit is two minutes for each process. If a check fails here the slot
                // returns, and the QProcess destructors kill a process that is still running.
                QVERIFY(p->waitForFinished(120000));
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                const QString out = QString::fromUtf8(p->readAllStandardOutput());
                // The second writer waits for the folder lock instead of failing.
                QVERIFY2(p->exitCode() == 0, qPrintable(QString::fromUtf8(p->readAllStandardError())));
                // The comma belongs to the pattern: the output reads "broj 3, datum ...", so the
                // match ends with the whole number.
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("broj (\\d+),")).match(out);
                QVERIFY2(m.hasMatch(), qPrintable(out));
                QVERIFY2(!numbers.contains(m.captured(1)), qPrintable(m.captured(1)));
                numbers.insert(m.captured(1));
            }
        }
        QCOMPARE(numbers.size(), 40);
        // 20 pairs of 2 runs give 40 documents, and the 2 of the register make 42. The plain count
        // shows that each run stored one document; the two distinct counts show that no number and
        // no code was used twice.
        const qint64 documents = 2 + numbers.size();
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), documents);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(DISTINCT brojtem) FROM tem")), documents);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(DISTINCT codedok) FROM tem")), documents);
    }

    // The number has at most ten digits: 9999999999 is taken, and then nothing larger is proposed.
    void numberHasAtMostTenDigits_data()
    {
        QTest::addColumn<QString>("first");  // --broj of a first run that succeeds; empty: none
        QTest::addColumn<QString>("second"); // --broj of the run refused; empty: the proposal
        QTest::addColumn<QString>("message");
        // Numbers 3 to 9999999998 are still free, but the proposal goes on from the highest number
        // and does not fill gaps.
        QTest::newRow("proposal after 9999999999") << "9999999999" << "" << "Nema slobodnog broja temeljnice";
        // 10000000000 fits in 64 bits, so the limit on digits refuses it and not the reading of
        // the number. The next row fails earlier: twenty nines are more than 64 bits hold, so no
        // number is read at all.
        QTest::newRow("eleven digits") << "" << "10000000000" << "najviše 10 znamenki";
        QTest::newRow("past 64 bits") << "" << "99999999999999999999" << "Neispravan broj temeljnice";
    }
    void numberHasAtMostTenDigits()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        TestSession t;
        smallRegister(t);
        // --ponovo: the second run of 2024 is meant; what is refused is its number.
        const QStringList run{QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2024"),
                              QStringLiteral("--ponovo")};
        qint64 documents = 2;
        // This run also shows that the highest number of ten digits is itself allowed; only what
        // follows it is refused.
        if (!first.isEmpty()) {
            const Run r = cli(t.folder(), run + QStringList{QStringLiteral("--broj"), first});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QVERIFY2(r.out.contains(QStringLiteral("broj %1,").arg(first)), qPrintable(r.out));
            ++documents;
        }
        const Run r = cli(t.folder(), second.isEmpty() ? run : run + QStringList{QStringLiteral("--broj"), second});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), documents);
        // The largest number is unchanged: 2 from the register, or the 9999999999 of the first
        // run. That value is beyond 32 bits, hence toLongLong.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT max(brojtem) FROM tem")),
                 first.isEmpty() ? qint64(2) : first.toLongLong());
    }
};

// No application object is created. The process test can do without an event loop because
// waitForFinished blocks and handles the process itself.
QTEST_APPLESS_MAIN(TestEngineVerbs)
#include "tst_engineverbs.moc"
