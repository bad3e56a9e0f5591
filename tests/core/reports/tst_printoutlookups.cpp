/*
 * Compares what PrintoutLookups answers for a code with what the lookups functions answer for the
 * same code. Each data row supplies one code, asked against the same set of assets, and no
 * expected text is written down: the lookups are the reference, so a changed rule has to reach
 * both sides. The QString and the UTF-8 entry points are both covered, as is the reduced read for
 * counter-accounts.
 */
#include "fixtures/testsession.h"
#include "reports/printoutlookups.h"

#include "session/lookups.h"
#include "store/database.h"
#include "store/store.h"

#include <QTest>

using namespace osa;
using namespace osa::test;
using osa::store::Table;

class TstPrintoutLookups : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheLookups_data();
    void answersAsTheLookups();
};

void TstPrintoutLookups::answersAsTheLookups_data()
{
    QTest::addColumn<QString>("sosa");

    QTest::newRow("code") << QStringLiteral("A1");
    QTest::newRow("asked with trailing blanks") << QStringLiteral("A1   ");
    QTest::newRow("asked with a trailing tab") << QStringLiteral("A1\t");
    QTest::newRow("other case") << QStringLiteral("a1");
    QTest::newRow("stored with trailing blanks") << QStringLiteral("B2");
    QTest::newRow("croatian letters") << QStringLiteral("Š3");
    QTest::newRow("croatian letters, trailing blank") << QStringLiteral("Š3 ");
    // U+00A0 takes two bytes in UTF-8, so a comparison of bytes has to recognise the pair and not
    // just a single blank.
    QTest::newRow("stored with a no-break space") << QStringLiteral("Č4");
    QTest::newRow("asked with a no-break space") << QStringLiteral("A1\u00A0");
    QTest::newRow("deleted asset") << QStringLiteral("D5");
    QTest::newRow("missing asset") << QStringLiteral("Z9");
    QTest::newRow("empty code") << QString();
    QTest::newRow("blank code") << QStringLiteral("   ");
    QTest::newRow("leading blank") << QStringLiteral(" A1");
}

// The printouts answer from one read of the assets, by text or by the stored bytes, exactly as the
// lookups of the same name answer from the tables: first record in view order, trailing blanks of
// any kind ignored, the same texts for an empty and a missing code.
void TstPrintoutLookups::answersAsTheLookups()
{
    QFETCH(QString, sosa);
    TestSession ts;
    ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    // The second A1 differs in name, account and source, so an answer taken from the wrong record
    // shows up in each of them.
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Drugi stol"), QStringLiteral("0231"), {}, QStringLiteral("9112"));
    ts.addAsset(QStringLiteral("B2  "), QStringLiteral("Kombi"), QStringLiteral("0231"), {}, {});
    ts.addAsset(QStringLiteral("Š3"), QStringLiteral("Škrinja & <ormar>"), QStringLiteral("0221 "), {},
                QStringLiteral("9111"));
    ts.addAsset(QStringLiteral("Č4\u00A0"), QStringLiteral("Čaša"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    const qint64 deleted = ts.addAsset(QStringLiteral("D5"), QStringLiteral("Otpisano"), QStringLiteral("0221"));
    // Without a WHERE the update reaches every asset: each note ends in its own recno, which tells
    // the two A1 records apart, and only D5 is flagged as deleted.
    store::Statement st = ts.db().prepare(QStringLiteral("UPDATE ") + ts.store().name(Table::osa)
                                          + QStringLiteral(" SET napomena = 'napomena ' || recno, deleted = "
                                                           "(recno = ?1)"));
    st.bind(1, deleted);
    st.exec();

    Session &s = ts.session();
    // Built after the inserts and the update, because it answers from the assets as they were when
    // it read them.
    const reports::PrintoutLookups names(s);
    QCOMPARE(names.kojiosa1(sosa), lookups::kojiosa1(s, sosa));
    QCOMPARE(names.kojiosakonto(sosa), lookups::kojiosakonto(s, sosa));
    QCOMPARE(names.kojiosaprotukonto(sosa), lookups::kojiosaprotukonto(s, sosa));
    QCOMPARE(names.kojiosaizvor(sosa), lookups::kojiosaizvor(s, sosa));
    QCOMPARE(names.kojanapomena(sosa), lookups::kojanapomena(s, sosa));

    const QByteArray utf8 = sosa.toUtf8();
    // A string_view does not own its bytes, so utf8 has to stay in scope as long as this view is
    // used.
    const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
    const std::string_view name = names.kojiosa1Utf8(bytes);
    // The size is passed along because a string_view need not end in a zero byte.
    QCOMPARE(QString::fromUtf8(name.data(), qsizetype(name.size())), lookups::kojiosa1(s, sosa));
    QCOMPARE(names.kojiosaprotukontoUtf8(bytes), lookups::kojiosaprotukonto(s, sosa));

    // The page of counter accounts reads the assets for those alone, with the same answers.
    const reports::PrintoutLookups accounts(s, reports::PrintoutLookups::Assets::CounterAccount);
    QCOMPARE(accounts.kojiosakonto(sosa), lookups::kojiosakonto(s, sosa));
    QCOMPARE(accounts.kojiosaprotukontoUtf8(bytes), lookups::kojiosaprotukonto(s, sosa));
}

QTEST_GUILESS_MAIN(TstPrintoutLookups)
#include "tst_printoutlookups.moc"
