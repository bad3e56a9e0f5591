#include "common/buttonenterkey.h"
#include "common/grid.h"
#include "documents/documentregisterscreen.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "settings/settingsscreen.h"
#include "settings/yearclosingscreen.h"
#include "shell/menuprep.h"
#include "store/closedyears.h"
#include "store/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace osa;
using osa::test::d;
using osa::test::TestSession;

namespace {

QString documentRows(TestSession &t)
{
    QString out;
    store::Statement st = t.db().prepare(QStringLiteral("SELECT brojtem, datumtem, imetem, deleted FROM tem ORDER BY recno"));
    while (st.step())
        out += QStringLiteral("%1|%2|%3|%4\n").arg(st.text(0), st.text(1), st.text(2), st.text(3));
    store::Statement lines = t.db().prepare(QStringLiteral("SELECT datum, deleted FROM promet ORDER BY recno"));
    while (lines.step())
        out += lines.text(0) + lines.text(1);
    return out;
}

void typeInto(ui::Grid *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    grid->commitEdit();
}

} // namespace

class TestYearClosingScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::installButtonEnterKey(*qApp); }

    // The tools page opens the screen from the keyboard.
    void openedFromTheToolsPage()
    {
        TestSession t;
        ui::SettingsScreen screen(t.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.pages()->setCurrentIndex(3);
        QPushButton *button = screen.yearClosingButton();
        QCOMPARE(button->text(), QStringLiteral("zaključavanje godine"));
        QString opened;
        osa::test::onNextModal([&](QWidget *w) {
            opened = w->objectName() + QLatin1Char(' ') + w->windowTitle();
            w->close();
        });
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("zakljucavanje zaključavanje godine"));
    }

    // Closing asks under its findings, the list shows when and by whom; opening undoes it.
    void closesAndOpensAYear()
    {
        TestSession t;
        ui::YearClosingScreen screen(t.session());
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.yearField()->text(), QStringLiteral("2025"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen.yearField()));

        t.prompter().yesNoAnswers = {false};
        screen.closeButton()->click();
        QVERIFY(t.prompter().questions.last().startsWith(QStringLiteral("Godina 2025 nema temeljnicu amortizacije.")));
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 nije zaključana."));
        QCOMPARE(screen.closedList()->count(), 0);

        t.prompter().yesNoAnswers = {true};
        screen.closeButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 je zaključana."));
        QCOMPARE(screen.closedList()->count(), 1);
        QVERIFY(screen.closedList()->item(0)->text().startsWith(QStringLiteral("2025   zaključana 22/12/2026 10:00:00, ")));

        screen.yearField()->setText(QStringLiteral("20"));
        screen.openButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Neispravna godina"));
        screen.closedList()->setCurrentRow(0);
        QCOMPARE(screen.yearField()->text(), QStringLiteral("2025"));
        screen.openButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 je otključana."));
        QCOMPARE(screen.closedList()->count(), 0);
        QVERIFY(!store::isYearClosed(t.db(), 2025));
    }

    // What the register's grid and keys write on a document of a closed year is refused with the
    // year named, and the document stays as it was.
    void registerRefusesAClosedYear_data()
    {
        QTest::addColumn<int>("column"); // -1: F7
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refused");
        QTest::newRow("number") << 0 << "9" << "ne može se mijenjati ni prenumerirati.";
        QTest::newRow("date") << 1 << "02/01/2026" << "ne može se mijenjati";
        QTest::newRow("description") << 2 << "novi opis" << "ne može se mijenjati";
        QTest::newRow("F7") << -1 << "" << "ne može se brisati.";
    }
    void registerRefusesAClosedYear()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        TestSession t;
        t.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 5, 5), QStringLiteral("primka 2025"));
        t.addLine(pr, QStringLiteral("A1"), QDate(2025, 5, 5), d("1"), d("10"));
        store::lockYear(t.db(), {2025, QStringLiteral("01/02/2026 10:00:00"), QStringLiteral("računovođa")});
        const QString before = documentRows(t);
        shell::prepareDocuments(t.session());
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        if (column < 0) {
            t.prompter().confirmAnswers = {QStringLiteral("Da")};
            QTest::keyClick(&screen, Qt::Key_F7);
        } else {
            typeInto(screen.grid(), 0, column, typed);
        }
        QTRY_VERIFY(!t.prompter().messages.isEmpty());
        QVERIFY2(t.prompter().lastMessage().contains(QStringLiteral("Godina 2025 je zaključana: temeljnica s datumom u "
                                                                    "toj godini ")
                                                     + refused),
                 qPrintable(t.prompter().lastMessage()));
        QCOMPARE(documentRows(t), before);
        QCOMPARE(screen.grid()->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestYearClosingScreen)
#include "tst_yearclosingscreen.moc"
