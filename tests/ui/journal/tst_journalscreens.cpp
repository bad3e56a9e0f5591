#include "codelists/locationsscreen.h"
#include "common/grid.h"
#include "fixtures/files.h"
#include "fixtures/journallines.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "journal/changejournal.h"
#include "journal/journaldialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;

namespace {

QPushButton *button(QWidget *window, const QString &caption)
{
    return osa::test::buttonWithText(window, caption);
}

QString page(TestSession &ts, const QString &name)
{
    // The page's bytes are windows-1250, so it must be decoded before comparing letters such as ž
    // and š. With another decoder the check that "Knjižnica" is absent could pass just because the
    // ž was misread.
    QStringDecoder cp1250("windows-1250");
    return cp1250(osa::test::fileBytes(ts.path(name)));
}

} // namespace

class TstJournalScreens : public QObject
{
    Q_OBJECT

private slots:
    // A name typed into the location grid is journaled as the window's change of that screen, and
    // "povijest" writes the location's history with it, opened for the user.
    void aCellTypedInIsJournaledAndShownByPovijest()
    {
        TestSession ts;
        ts.db().journalContext().program = QStringLiteral("osa");
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
        ts->view(Table::tecaj).first();
        ui::LocationsScreen screen(ts.session());
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ui::Grid *grid = screen.grid();
        // Marks the journal's end before the edit, so whatever the set-up above may have journaled
        // stays out of the comparison.
        const qint64 before = osa::test::lastJournalEntry(ts.session());
        const QModelIndex index = grid->model()->index(0, 1);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = grid->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Zbornica 2"));
        QTest::keyClick(editor, Qt::Key_Return);
        const QPointer<QLineEdit> open(editor); // the delegate commits from the event loop
        QTRY_VERIFY(open.isNull());
        // One line reads table, key, kind of change, then field:old>new. The exact list also
        // proves that a single commit gives a single entry.
        QCOMPARE(osa::test::journalLines(ts.session(), before),
                 QStringList{QStringLiteral("tecaj|000001|promjena|imetec:Zbornica>Zbornica 2")});
        const std::vector<journal::Entry> entries = journal::readEntries(ts.session(), {});
        QCOMPARE(entries.back().program, QStringLiteral("osa"));
        QCOMPARE(entries.back().mjesto, QStringLiteral("TECAJ.upis."));

        QPushButton *history = button(&screen, QStringLiteral("povijest"));
        QVERIFY(history);
        history->click();
        const QString written = page(ts, journal::historyPageName());
        QVERIFY2(written.contains(QStringLiteral("povijest promjena: tecaj 000001")), qPrintable(written.left(3000)));
        QVERIFY(written.contains(QStringLiteral("Zbornica 2")));
        QVERIFY(!written.contains(QStringLiteral("Knjižnica")) && !written.contains(QStringLiteral("000002")));
        QCOMPARE(ts.platform().launches.size(), qsizetype(1));
        QVERIFY(ts.platform().launches.front().arguments.front().endsWith(journal::historyPageName()));
    }

    // "dnevnik promjena" from the main menu's dialog: the dates typed, the page written and opened.
    void theJournalDialogWritesThePage()
    {
        // The fixed clock gives the expected texts: 10 June 2026 at 8:00 becomes the end date
        // 10/06/2026 and the entry time 08:00:00.
        TestSession ts(QDateTime(QDate(2026, 6, 10), QTime(8, 0)));
        ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
        // A failed QCOMPARE inside the lambda leaves only the lambda, so this flag is what tells
        // the test that the callback reached its end.
        bool ran = false;
        osa::test::onNextModal([&](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("dnevnik"));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("od"))->text(), QStringLiteral("01/01/2026"));
            dialog->findChild<QLineEdit *>(QStringLiteral("sifra"))->setText(QStringLiteral("A1"));
            button(dialog, QStringLiteral("OK"))->click();
            ran = true;
        });
        ui::openJournalDialog(ts.session(), nullptr);
        QVERIFY(ran);
        const QString written = page(ts, journal::journalPageName());
        QVERIFY(written.contains(QStringLiteral("od 01/01/2026 do 10/06/2026, šifra A1")));
        QVERIFY(written.contains(QStringLiteral("10/06/2026 08:00:00")));
    }
};

QTEST_MAIN(TstJournalScreens)
#include "tst_journalscreens.moc"
