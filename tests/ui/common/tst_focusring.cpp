#include "common/focusring.h"
#include "common/optiongroup.h"
#include "fixtures/testsession.h"
#include "register/markingdialog.h"
#include "settings/settingsscreen.h"
#include "shell/colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace osa;
using osa::test::TestSession;

namespace {

// Whether the ring stands around `control` in a picture of its window: on at least `least` sides
// (a side may be cut by the edge of the window), the pixel next to the control white and the two
// beyond it black.
bool ringed(const QImage &picture, QWidget *window, QWidget *control, QString *why, int least = 2)
{
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    struct Side
    {
        const char *name;
        QPoint at;  // the first pixel outside the control, half way along the side
        QPoint out; // one pixel further out
    };
    const QPoint c = r.center();
    const Side sides[] = {{"gore", {c.x(), r.top() - 1}, {0, -1}},
                          {"dolje", {c.x(), r.bottom() + 1}, {0, 1}},
                          {"lijevo", {r.left() - 1, c.y()}, {-1, 0}},
                          {"desno", {r.right() + 1, c.y()}, {1, 0}}};
    int shown = 0;
    QStringList seen;
    for (const Side &s : sides) {
        const QPoint p2 = s.at + s.out, p3 = s.at + 2 * s.out;
        if (!picture.rect().contains(p3))
            continue;
        const QRgb a = picture.pixel(s.at), b = picture.pixel(p2), d = picture.pixel(p3);
        const bool ring = qGray(a) > 240 && qGray(b) < 15 && qGray(d) < 15;
        shown += ring ? 1 : 0;
        seen << QStringLiteral("%1 %2/%3/%4").arg(QLatin1String(s.name)).arg(qGray(a)).arg(qGray(b)).arg(qGray(d));
    }
    *why = QStringLiteral("%1 (%2): %3")
               .arg(control->objectName(), QLatin1String(control->metaObject()->className()), seen.join(QStringLiteral(", ")));
    return shown >= least;
}

// Tabs once round the window from its first control and checks the ring around each control met.
// Returns how many controls were met.
int tabRound(QWidget *window)
{
    QSet<QWidget *> met;
    for (int i = 0; i < 80; ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || met.contains(focused))
            break;
        met.insert(focused);
        QCoreApplication::processEvents();
        const QImage picture = window->grab().toImage();
        QString why;
        if (!ringed(picture, window, focused, &why)) {
            QTest::qFail(qPrintable(QStringLiteral("nema prstena fokusa: ") + why), __FILE__, __LINE__);
            return -1;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return int(met.size());
}

} // namespace

class TstFocusRing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::installFocusRing(*static_cast<QApplication *>(QCoreApplication::instance())); }

    void everyControlOnEveryPreset_data()
    {
        QTest::addColumn<int>("preset");
        for (int p = 0; p < shell::colourPresets().size(); ++p)
            QTest::addRow("%s", qPrintable(shell::colourPresets().at(p).name)) << p;
    }

    // The settings screen holds the colour swatches, the preset buttons, check boxes, combo boxes
    // and fields; the marking dialog option groups and tabs. Every control Tab reaches shows the
    // ring, on every colour preset.
    void everyControlOnEveryPreset()
    {
        QFETCH(int, preset);
        TestSession ts;
        for (int i = 0; i < 4; ++i)
            shell::setColour(ts.session().settings(), i + 1, shell::colourPresets().at(preset).colours[i]);
        {
            ui::SettingsScreen screen(ts.session(), true);
            screen.resize(1000, 740);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            screen.activateWindow();
            QTRY_VERIFY(QApplication::focusWidget());
            auto *pages = screen.findChild<QTabWidget *>();
            QVERIFY(pages);
            int met = 0;
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                pages->tabBar()->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), pages->tabBar());
                const int here = tabRound(&screen);
                QVERIFY2(here >= 2, qPrintable(pages->tabText(page)));
                met += here;
            }
            QVERIFY(met >= 20);
        }
        {
            ui::MarkingDialog dialog(ts.session());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.activateWindow();
            QTRY_VERIFY(QApplication::focusWidget());
            QVERIFY(tabRound(&dialog) >= 4);
            dialog.pages()->setCurrentIndex(1);
            dialog.firstFragment()->setFocus();
            QVERIFY(tabRound(&dialog) >= 4);
        }
    }

    // A button whose parent fits tightly around it (the button box of a message box, the only
    // control of the prompter's messages) is ringed on all four sides, not cut to the one side
    // where the parent has room.
    void wholeRingInATightParent()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("OSA"), QStringLiteral("Nema promjena za poništavanje."),
                        QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        QPushButton *ok = qobject_cast<QPushButton *>(box.button(QMessageBox::Ok));
        QVERIFY(ok);
        ok->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        QCoreApplication::processEvents();
        QString why;
        QVERIFY2(ringed(box.grab().toImage(), &box, ok, &why, 4), qPrintable(why));
    }

    // The second page of the marking dialog is crossed in the order it stands: the first field,
    // the options between the fields, the second field.
    void markingPageTwoTabsInVisualOrder()
    {
        TestSession ts;
        ui::MarkingDialog dialog(ts.session());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        dialog.pages()->setCurrentIndex(1);
        dialog.firstFragment()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), dialog.firstFragment());
        QTest::keyClick(dialog.firstFragment(), Qt::Key_Tab);
        QWidget *options = QApplication::focusWidget();
        QVERIFY(options);
        QVERIFY2(qobject_cast<QRadioButton *>(options) && qobject_cast<ui::OptionGroup *>(options->parentWidget()),
                 options->metaObject()->className());
        QTest::keyClick(options, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.secondFragment());
    }
};

QTEST_MAIN(TstFocusRing)
#include "tst_focusring.moc"
