/*
 * Builds screens one by one on a simulated 1024×768 monitor and checks that each fits it. A table
 * row supplies a function that fills a fresh session and returns the window, plus the button texts
 * that must show; the single test body then shows the window and measures its frame, controls,
 * list columns and those buttons. The monitor comes from a configuration that main writes before
 * the application object exists, so the measurements do not depend on the real display, and the
 * first test function confirms that it took effect.
 */
#include "common/grid.h"
#include "common/screen.h"
#include "counts/countopening.h"
#include "counts/countscreen.h"
#include "documents/acquisitionscreen.h"
#include "documents/register.h"
#include "fixtures/documentlines.h"
#include "fixtures/registerrows.h"
#include "register/assetdialog.h"
#include "register/assetlistscreen.h"
#include "shell/mainmenu.h"
#include "shell/menuprep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace osa;
using namespace osa::test;
using osa::store::Table;

namespace {

QString u(const char *text)
{
    // The literals hold letters such as č and ž, which take two bytes in UTF-8 and would come out
    // as wrong characters if read as Latin-1.
    return QString::fromUtf8(text);
}

// Controls of `window` that are shown but not wholly inside it, by their text or object name.
QStringList outside(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Only buttons, combo boxes, labels and item views are measured; plain containers are
        // skipped. A control hidden on purpose, or inside a hidden parent, does not count as cut
        // off.
        if (!w->isVisibleTo(window) || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                                          || qobject_cast<QLabel *>(w) || qobject_cast<QAbstractItemView *>(w)))
            continue;
        // A control's own position is relative to its direct parent, so it is mapped to the window
        // before comparing. In a window 1024 wide, a button at x 1000 with width 40 ends at 1039,
        // past the last column 1023, and is listed as "text @1039".
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(at)) {
            const auto *b = qobject_cast<QAbstractButton *>(w);
            const auto *l = qobject_cast<QLabel *>(w);
            out << (b ? b->text() : l ? l->text() : w->objectName()) + QStringLiteral(" @")
                       + QString::number(at.right());
        }
    }
    return out;
}

// A visible child of `window` whose text is `text`, else null.
QWidget *withText(QWidget *window, const QString &text)
{
    // Only buttons are searched, check boxes and radio buttons included, so a label's text is
    // never found here. A hidden button with the same text is passed over and the search goes on.
    for (auto *b : window->findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisibleTo(window))
            return b;
    return nullptr;
}

using MakeScreen = std::function<std::unique_ptr<QWidget>(TestSession &)>;

} // namespace

// QTest keeps table values by their meta type, so the function type must be declared before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(MakeScreen)

class TstWindowSize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test runs on a screen of 1024×768 (see main).
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    }

    void screensFitTheSmallestScreen_data()
    {
        // The rows store functions, not windows: nothing is built until the test body calls one
        // with its own session. Each lambda names its return type so that the pointer to the
        // concrete screen converts to one to QWidget.
        QTest::addColumn<MakeScreen>("make");
        QTest::addColumn<QStringList>("rightEdge"); // texts of controls at the right that must show
        QTest::newRow("asset list") << MakeScreen([](TestSession &ts) -> std::unique_ptr<QWidget> {
            assetWithStock(ts, QStringLiteral("000005"), "5", u("Računalo"));
            return std::make_unique<ui::AssetListScreen>(ts.session());
        }) << QStringList{u("X"), u("ispiši po jednu naljepnicu"), u("inv. brojevi")};
        QTest::newRow("acquisition") << MakeScreen([](TestSession &ts) -> std::unique_ptr<QWidget> {
            assetWithStock(ts, QStringLiteral("000005"), "5", u("Računalo"));
            openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
            return std::make_unique<ui::AcquisitionScreen>(ts.session());
        }) << QStringList{u("X"), u("upis iz datoteke")};
        QTest::newRow("count") << MakeScreen([](TestSession &ts) -> std::unique_ptr<QWidget> {
            // The order matters: the location, its tick, the stock and the placement exist before
            // the count is created from them, and the screen is built last.
            const qint64 first = ts.addLocation(QStringLiteral("000001"), u("Zbornica i knjižnica prizemlje"));
            ts.store().update(Table::tecaj, first, {{QStringLiteral("printaj1"), true}});
            assetWithStock(ts, QStringLiteral("000005"), "5", u("Računalo"));
            placeRow(ts, QStringLiteral("000005"), QStringLiteral("000001"), "2");
            shell::prepareDocuments(ts.session());
            documents::NewDocumentFields f = documents::proposeDocument(ts.session(), documents::NewKind::Count);
            // A refused count is only logged here, so the reason stands in the output ahead of any
            // check that fails later.
            const counts::CountCreation created = counts::createCount(ts.session(), counts::CountKind::ByCode, f);
            if (!created.created)
                qWarning() << created.message.text;
            return std::make_unique<ui::CountScreen>(ts.session(), false);
        }) << QStringList{u("X"), u("ispiši razlike"), u("redoslijed unosa"),
                          u("upiši na lokacije stanje po bilanci")};
        QTest::newRow("noviosa") << MakeScreen([](TestSession &ts) -> std::unique_ptr<QWidget> {
            openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
            return std::make_unique<ui::AssetDialog>(ts.session(), ui::AssetDialog::Kind::NewLine);
        }) << QStringList{u("OK")};
        QTest::newRow("main menu") << MakeScreen([](TestSession &ts) -> std::unique_ptr<QWidget> {
            return std::make_unique<ui::MainMenu>(ts.session());
        }) << QStringList{};
    }
    void screensFitTheSmallestScreen()
    {
        QFETCH(MakeScreen, make);
        QFETCH(QStringList, rightEdge);
        TestSession ts;
        // Declared after the session, the screen is destroyed before it, also when a failing check
        // returns early.
        std::unique_ptr<QWidget> screen = make(ts);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The frame is compared, not just the client area, so a title bar or border pushed off the
        // monitor fails too.
        const QRect area = screen->screen()->availableGeometry();
        QVERIFY2(area.contains(screen->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3×%4")
                                .arg(screen->frameGeometry().x())
                                .arg(screen->frameGeometry().y())
                                .arg(screen->frameGeometry().width())
                                .arg(screen->frameGeometry().height())));
        QVERIFY2(outside(screen.get()).isEmpty(), qPrintable(outside(screen.get()).join(QStringLiteral(", "))));
        // Every column of every list shows without scrolling sideways.
        for (ui::Grid *grid : screen->findChildren<ui::Grid *>())
            QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(grid->objectName())
                                    .arg(grid->horizontalHeader()->length())
                                    .arg(grid->viewport()->width())));
        for (const QString &text : rightEdge)
            QVERIFY2(withText(screen.get(), text), qPrintable(text));
        // These two are looked up by object name, and a screen without them skips the check. The
        // width limit catches a field squeezed to almost nothing, which would still lie inside the
        // window and pass the earlier check.
        for (const char *name : {"ukupno", "lokacije"})
            if (QWidget *w = screen->findChild<QWidget *>(QString::fromLatin1(name)))
                QVERIFY2(w->width() > 40, name);
        // A screen keeps the keyboard: Esc closes it.
        if (qobject_cast<ui::Screen *>(screen.get())) {
            // The key goes to the screen itself, not to a chosen child. Windows of other types
            // skip this step and are closed below.
            QTest::keyClick(screen.get(), Qt::Key_Escape);
            QVERIFY(!screen->isVisible());
        }
        screen->close();
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform with one screen of the smallest size the program is used on.
    QTemporaryDir dir;
    // The folder is declared before the application, so it is removed only after the application
    // is gone.
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    // Closing flushes the text to disk; the platform plugin reads the file by its path.
    file.close();
    // The platform is chosen while QApplication is constructed, so setting the variable any later
    // would have no effect. This is also why the test has its own main instead of QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + config).toLocal8Bit());
    QApplication app(argc, argv);
    TstWindowSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsize.moc"
