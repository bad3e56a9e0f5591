/*
 * Exercises the asset dialog for new lines, line edits and asset edits by typing, tabbing,
 * clicking and picking as a user would, then checks the fields and the stored rows. The usual path
 * is acquisition() for the records, a reg:: call that fills the session's shared entry, and then
 * the dialog, which starts from that entry. Leaving a field triggers its lookups and
 * recalculations, and OK writes to the tables osa and promet. Picks and messages go to the
 * session's prompter, which answers from a queue and records what was asked, while other modal
 * windows are handled by a callback registered beforehand. The session is declared before the
 * dialog, so it outlives it.
 */
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <memory>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::TestSession;

namespace {

// An acquisition document with one line of asset 000001 (funding source 92211) dated 1/3/2026;
// group G1 and accounts 02211 and 92211 exist.
struct Document
{
    // Key of the document, as stored in promet.codedok.
    QString codedok;
    // Row id of the document's line in promet; 0 stands for no line.
    qint64 line = 0;
};

// Leaves exactly one group, one asset and one promet line behind. Tests that expect a refusal
// compare their counts with these ones, so an added record here changes their expected numbers.
Document acquisition(TestSession &ts)
{
    ts.addGroup(QStringLiteral("G1"), QStringLiteral("Oprema"), d("20"));
    ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    ts.addAccount(QStringLiteral("92211"), QStringLiteral("Vlastiti izvori"));
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"), QStringLiteral("02211"), QStringLiteral("G1"),
               QStringLiteral("92211"));
    Document doc;
    doc.codedok = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    doc.line = ts.addLine(doc.codedok, QStringLiteral("000001"), QDate(2026, 3, 1), d("1"), d("100"), {},
                          {{QStringLiteral("izvor"), QStringLiteral("92211")}, {QStringLiteral("codepro"), QStringLiteral("LINE000001")}});
    return doc;
}

// Types `text` into the field and leaves it with Tab, as a user does.
void typeAndLeave(QLineEdit *field, const QString &text)
{
    // Focus works only in an active window, which is why the tests wait for activation before
    // calling this.
    field->setFocus();
    // Selecting first makes the typed text replace the old value instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, text);
    // Tab takes the focus away, and that is when the dialog looks up names and recomputes amounts;
    // the typed keys alone would not show these results.
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// A slot ending in _data supplies the rows for the test of the same name, which then runs once per
// row. Each run builds its own session, so no records carry over from one to the next.
class TstAssetDialog : public QObject
{
    Q_OBJECT

private slots:
    void couplingAsTyped();
    void proposalsAndExistingCode();
    void unparsableQuantityIsRefused();
    void unknownGroupOpensNewGroupAndEmptiesField();
    void pickFillsFieldAndMovesOn();
    void assetEditPicksWithF8ForTheFocusedField_data();
    void assetEditPicksWithF8ForTheFocusedField();
    void waitingScreenIsGivenBack();
    void destroyedWhileShownWithATypedField_data();
    void destroyedWhileShownWithATypedField();
    void lineEditRecomputesTotals();
    void existingCodeFillsEveryField_data();
    void existingCodeFillsEveryField();
};

void TstAssetDialog::couplingAsTyped()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    // Must come before the dialog is built, because it prepares the shared entry: 000001 is taken,
    // so 000002 is proposed, and the funding source is copied from the given line.
    reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    QCOMPARE(ts->reg.entry.sosa, QStringLiteral("000002"));
    QCOMPARE(ts->reg.entry.izvor, QStringLiteral("92211"));
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    QString placedCode;
    Decimal placedQuantity;
    // Stands in for the step that places the new asset at a location. The captured values show at
    // the end that saving passed on the new code and quantity.
    dialog.setLocationOpener([&](const QString &sosa, Decimal kol) {
        placedCode = sosa;
        placedQuantity = kol;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("nova stavka primke"));

    typeAndLeave(dialog.field(QStringLiteral("imeosa")), QStringLiteral("ORMAR"));
    typeAndLeave(dialog.field(QStringLiteral("kol")), QStringLiteral("3"));
    typeAndLeave(dialog.field(QStringLiteral("iznos")), QStringLiteral("3,33333"));
    // 3 × 3,33333 = 9,99999, shown with two decimals as 10,00.
    QCOMPARE(dialog.field(QStringLiteral("iznosuk"))->text(), QStringLiteral("10,00"));
    typeAndLeave(dialog.field(QStringLiteral("iznosuk")), QStringLiteral("10,20"));
    // 10,20 / 3 would be 3,40, yet the unit price stays: a total this near to the computed 10,00
    // does not replace it.
    QCOMPARE(dialog.field(QStringLiteral("iznos"))->text(), QStringLiteral("3,33333"));
    typeAndLeave(dialog.field(QStringLiteral("iznosuk")), QStringLiteral("12"));
    // 12 is far enough from 10,00, so the unit price is recomputed as 12 / 3 = 4.
    QCOMPARE(dialog.field(QStringLiteral("iznos"))->text(), QStringLiteral("4,00000"));
    typeAndLeave(dialog.field(QStringLiteral("dugujeuk")), QStringLiteral("3"));
    // The second pair of fields is coupled in the same way through the quantity: 3 / 3 = 1.
    QCOMPARE(dialog.field(QStringLiteral("duguje"))->text(), QStringLiteral("1,00000"));
    typeAndLeave(dialog.field(QStringLiteral("sgra")), QStringLiteral("G1"));
    QCOMPARE(dialog.nameLabel(QStringLiteral("sgra"))->text(), QStringLiteral("Oprema"));
    typeAndLeave(dialog.field(QStringLiteral("racun")), QStringLiteral("02211"));
    QCOMPARE(dialog.nameLabel(QStringLiteral("racun"))->text(), QStringLiteral("Uredska oprema"));
    // The source was not typed in this test; it came with the prepared entry, and its name is
    // shown all the same.
    QCOMPARE(dialog.nameLabel(QStringLiteral("izvor"))->text(), QStringLiteral("Vlastiti izvori"));

    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.savedAsset() > 0);
    // Reads the line back from the database, so the check covers what was saved and not just what
    // the fields displayed.
    store::Statement st = ts.db().prepare(
        QStringLiteral("SELECT kol, iznos, duguje, datum FROM promet WHERE sosa = '000002' AND codedok = ?1"));
    st.bind(1, doc.codedok);
    QVERIFY(st.step());
    QCOMPARE(st.decimal(0), d("3"));
    QCOMPARE(st.decimal(1), d("4"));
    QCOMPARE(st.decimal(2), d("1"));
    // No date was typed either; the new line carries the date of its document.
    QCOMPARE(st.date(3), QDate(2026, 3, 1));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT imeosa || '/' || sgra || '/' || izvor FROM osa WHERE sosa = '000002'")),
             QStringLiteral("ORMAR/G1/92211"));
    QCOMPARE(placedCode, QStringLiteral("000002"));
    QCOMPARE(placedQuantity, d("3"));
}

void TstAssetDialog::proposalsAndExistingCode()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *code = dialog.field(QStringLiteral("sosa"));
    // The proposal starts at 000002. Going down skips 000001, which is taken, and gives 000000;
    // going up from there skips it again and returns to 000002.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("minus")), Qt::LeftButton);
    QCOMPARE(code->text(), QStringLiteral("000000"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("plus")), Qt::LeftButton);
    QCOMPARE(code->text(), QStringLiteral("000002"));
    // Leaving the code of an existing asset brings its name and group.
    typeAndLeave(code, QStringLiteral("000001"));
    QCOMPARE(dialog.field(QStringLiteral("imeosa"))->text(), QStringLiteral("STOL"));
    QCOMPARE(dialog.field(QStringLiteral("sgra"))->text(), QStringLiteral("G1"));
    // An empty code is refused and the dialog stays open.
    code->clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    QVERIFY(dialog.isVisible());
    // Only the line made by acquisition() is there, so the refused OK stored nothing.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet")), qint64(1));
}

void TstAssetDialog::unparsableQuantityIsRefused()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // A lone minus sign is not a number. setText places it directly, without key events and
    // without leaving the field, so OK is the first to judge it.
    dialog.field(QStringLiteral("kol"))->setText(QStringLiteral("-"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(!ts.prompter().messages.isEmpty());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet")), qint64(1));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), qint64(1));
    // After the refusal the focus is on the offending field, ready for correction.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.field(QStringLiteral("kol"))));
}

void TstAssetDialog::unknownGroupOpensNewGroupAndEmptiesField()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QString opened;
    QString offered;
    // Registered before the field is left, because the new-group window opens while the Tab key is
    // still being handled. By the time typeAndLeave returns, the window has been closed and both
    // captured strings are set.
    osa::test::onNextModal([&](QWidget *modal) {
        opened = modal->objectName();
        offered = modal->findChildren<QLineEdit *>().value(0)->text();
        QTest::mouseClick(buttonWithText(modal, QStringLiteral("X")), Qt::LeftButton);
    });
    typeAndLeave(dialog.field(QStringLiteral("sgra")), QStringLiteral("G9"));
    QCOMPARE(opened, QStringLiteral("novigra"));
    QCOMPARE(offered, QStringLiteral("G9"));
    // Closing the window with "X" creates no group, so the unknown code may not remain in the
    // field, and the count below stays at one.
    QVERIFY(dialog.field(QStringLiteral("sgra"))->text().isEmpty());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra")), qint64(1));
}

void TstAssetDialog::pickFillsFieldAndMovesOn()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    QVERIFY(reg::prepareLineEdit(ts.session(), doc.line));
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::EditLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.pickButton()->text(), QStringLiteral("izbor (F8)"));
    // When a line is edited its asset is fixed, so the code can be read but not changed.
    QVERIFY(dialog.field(QStringLiteral("sosa"))->isReadOnly());
    dialog.field(QStringLiteral("racun"))->setFocus();
    // Chooses row 1 of the list, the second one, which is account 92211; row 0 is 02211, the
    // current value.
    ts.prompter().pickAnswers << [](const PickRequest &r) -> std::optional<PickResult> {
        return PickResult{1, r.rows.value(1)};
    };
    QTest::keyClick(&dialog, Qt::Key_F8);
    QCOMPARE(ts.prompter().picks.size(), 1);
    QCOMPARE(ts.prompter().picks.first().name, QStringLiteral("trazi2uni2"));
    QCOMPARE(ts.prompter().picks.first().startRow, 0); // the row of the current account 02211
    QCOMPARE(dialog.field(QStringLiteral("racun"))->text(), QStringLiteral("92211"));
    // A successful pick moves the focus to the next field, so the F8 further down is for "izvor"
    // and no longer for "racun".
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.field(QStringLiteral("izvor"))));
    QCOMPARE(dialog.nameLabel(QStringLiteral("racun"))->text(), QStringLiteral("Vlastiti izvori"));
    // Closing the pick without a choice keeps the field.
    QTest::keyClick(&dialog, Qt::Key_F8);
    QCOMPARE(dialog.field(QStringLiteral("izvor"))->text(), QStringLiteral("92211"));
}

// On the asset's own dialog F8 picks for the field that has the focus, reached by Tab from the
// name; the other two code fields keep their values.
void TstAssetDialog::assetEditPicksWithF8ForTheFocusedField_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("field");
    // The key expected in the first row of the offered list, which shows whether groups or
    // accounts were listed. Account and funding source both choose from the accounts, so they
    // share 02211.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("group") << 1 << QStringLiteral("sgra") << QStringLiteral("G1") << QStringLiteral("G2");
    QTest::newRow("account") << 2 << QStringLiteral("racun") << QStringLiteral("02211") << QStringLiteral("92211");
    QTest::newRow("funding source") << 3 << QStringLiteral("izvor") << QStringLiteral("02211")
                                    << QStringLiteral("92211");
}

void TstAssetDialog::assetEditPicksWithF8ForTheFocusedField()
{
    QFETCH(int, tabs);
    QFETCH(QString, field);
    QFETCH(QString, list);
    QFETCH(QString, chosen);
    TestSession ts;
    acquisition(ts);
    ts.addGroup(QStringLiteral("G2"), QStringLiteral("Namještaj"), d("10"));
    // Row 1 is the asset added by acquisition(). Its values must be in the shared entry before the
    // dialog is built.
    QVERIFY(reg::loadAssetEntry(ts.session(), 1, ts->reg.entry));
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::EditAsset, 1);
    dialog.resize(1024, 768);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.objectName(), QStringLiteral("editosa1"));
    // The three code fields as loaded; the loop at the end uses them to show that the pick changed
    // no field but the focused one.
    const QMap<QString, QString> before{{QStringLiteral("sgra"), QStringLiteral("G1")},
                                        {QStringLiteral("racun"), QStringLiteral("02211")},
                                        {QStringLiteral("izvor"), QStringLiteral("92211")}};
    dialog.field(QStringLiteral("imeosa"))->setFocus();
    // The focused widget is asked for again on each turn, since every Tab moves it. From the name,
    // one Tab reaches the group, two the account and three the source.
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.field(field)));
    // Finds the row by its key and not by position, trimming it because keys may be padded. If no
    // row matches, it answers as a pick closed without a choice, and the comparison below fails.
    ts.prompter().pickAnswers << [chosen](const PickRequest &r) -> std::optional<PickResult> {
        for (int i = 0; i < r.rows.size(); ++i)
            if (r.rows[i].key.trimmed() == chosen)
                return PickResult{i, r.rows[i]};
        return std::nullopt;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(ts.prompter().picks.size(), 1);
    QCOMPARE(ts.prompter().picks.first().rows.value(0).key.trimmed(), list);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(dialog.field(it.key())->text(), it.key() == field ? chosen : it.value());
    dialog.hide(); // as exec() does before the dialog goes: the field left is checked while it lives
}

void TstAssetDialog::waitingScreenIsGivenBack()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    QWidget documentScreen;
    documentScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&documentScreen));
    bool disabledMeanwhile = false;
    // The screen's state has to be sampled in here, while the dialog is open: openNewLineDialog
    // returns only after it closes, when the screen is already restored.
    osa::test::onNextModal([&](QWidget *modal) {
        disabledMeanwhile = !documentScreen.isEnabled() && documentScreen.isMinimized();
        modal->close(); // the close box saves nothing
    });
    // 0 means that no asset was saved.
    QCOMPARE(ui::openNewLineDialog(ts.session(), nullptr, &documentScreen), qint64(0));
    QVERIFY(disabledMeanwhile);
    QVERIFY(documentScreen.isEnabled());
    QVERIFY(!documentScreen.isMinimized());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet")), qint64(1));
}

// A dialog its parent window deletes while it stands open (the program closing, say), a field
// typed into and focused: the field's last "editing finished" must not reach the half-destroyed dialog.
void TstAssetDialog::destroyedWhileShownWithATypedField_data()
{
    // The kind travels as an int, which QFETCH can read without registering the enum as a
    // metatype; the test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("variable");
    QTest::newRow("new line, code") << int(ui::AssetDialog::Kind::NewLine) << QStringLiteral("sosa");
    QTest::newRow("new line, quantity") << int(ui::AssetDialog::Kind::NewLine) << QStringLiteral("kol");
    QTest::newRow("new line, account") << int(ui::AssetDialog::Kind::NewLine) << QStringLiteral("racun");
    QTest::newRow("asset, group") << int(ui::AssetDialog::Kind::EditAsset) << QStringLiteral("sgra");
}

void TstAssetDialog::destroyedWhileShownWithATypedField()
{
    QFETCH(int, kind);
    QFETCH(QString, variable);
    TestSession ts;
    const Document doc = acquisition(ts);
    const auto k = ui::AssetDialog::Kind(kind);
    if (k == ui::AssetDialog::Kind::NewLine)
        reg::prepareNewLine(ts.session(), doc.codedok, doc.line);
    auto window = std::make_unique<QWidget>();
    // The window owns the dialog, so the dialog must be on the heap and must not be deleted here
    // as well.
    auto *dialog = new ui::AssetDialog(ts.session(), k, k == ui::AssetDialog::Kind::EditAsset ? 1 : 0, window.get());
    window->show();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QLineEdit *field = dialog->field(variable);
    QVERIFY(field);
    field->setFocus();
    // The field is deliberately not left, so its editing is still unfinished when the window goes.
    QTest::keyClicks(field, QStringLiteral("12"));
    QPointer<ui::AssetDialog> watched(dialog);
    // Deletes the window and with it the visible dialog. The focused field loses its focus during
    // this destruction, which is the moment under test; the guarded pointer then confirms that the
    // dialog is gone.
    window.reset();
    QVERIFY(watched.isNull());
}

void TstAssetDialog::lineEditRecomputesTotals()
{
    TestSession ts;
    const Document doc = acquisition(ts);
    QVERIFY(reg::prepareLineEdit(ts.session(), doc.line));
    QCOMPARE(ts->reg.entry.imeosa, QStringLiteral("STOL"));
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::EditLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Before any edit the total is 1 × 100 = 100,00, from the quantity and price of the stored
    // line.
    QCOMPARE(dialog.field(QStringLiteral("iznosuk"))->text(), QStringLiteral("100,00"));
    typeAndLeave(dialog.field(QStringLiteral("kol")), QStringLiteral("2"));
    typeAndLeave(dialog.field(QStringLiteral("napomena")), QStringLiteral("popravljeno"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ts.store().read(Table::promet, doc.line).value(QStringLiteral("kol")).value<Decimal>(), d("2"));
    // The note belongs to the asset and is stored in osa, although it was typed while editing a
    // line; the quantity above went to promet.
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT napomena FROM osa WHERE sosa = '000001'")), QStringLiteral("popravljeno"));
    // The session also remembers the note just saved.
    QCOMPARE(ts->reg.napomenaold, QStringLiteral("popravljeno"));
}

void TstAssetDialog::existingCodeFillsEveryField_data()
{
    QTest::addColumn<bool>("clearNote");
    QTest::addColumn<QString>("storedNote");
    QTest::newRow("untouched fields keep the asset's values") << false << QStringLiteral("donacija");
    // The null string compares equal to an empty one, so this row expects an empty note.
    QTest::newRow("a note the user clears is cleared") << true << QString();
}

// At 1024×768 from the keyboard: a new line for the existing 000015 (source 9112, note "donacija")
// after an entry of another account. Leaving the code brings every field of the asset; "OK" keeps
// each value the user did not clear.
void TstAssetDialog::existingCodeFillsEveryField()
{
    QFETCH(bool, clearNote);
    QFETCH(QString, storedNote);
    TestSession ts;
    const Document doc = acquisition(ts);
    ts.addAccount(QStringLiteral("0224"), QStringLiteral("Namještaj"));
    ts.addAccount(QStringLiteral("9112"), QStringLiteral("Donacije"));
    const qint64 asset = ts.addAsset(QStringLiteral("000015"), QStringLiteral("KLUPA"), QStringLiteral("0224"),
                                     QStringLiteral("G1"), QStringLiteral("9112"));
    ts.store().update(Table::osa, asset, {{QStringLiteral("napomena"), QStringLiteral("donacija")}});
    // Left in the shared entry on purpose: the asset's own account 0224 must replace it once the
    // code is left.
    ts->reg.entry.racun = QStringLiteral("02211"); // the previous entry's account
    ts->reg.entry.napomena.clear();
    reg::prepareNewLine(ts.session(), doc.codedok, 0); // no line under the cursor: no source
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    // OK on a new line calls the opener, as couplingAsTyped shows; an empty one leaves placing out
    // of this test.
    dialog.setLocationOpener([](const QString &, Decimal) {});
    dialog.resize(1024, 768);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QLineEdit *code = dialog.field(QStringLiteral("sosa"));
    // The code has the focus from the start, so the user can type it at once without a click.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(code));
    QTest::keyClicks(code, QStringLiteral("000015"));
    QTest::keyClick(code, Qt::Key_Tab);
    const struct
    {
        const char *field, *value;
    } filled[] = {{"imeosa", "KLUPA"}, {"sgra", "G1"}, {"racun", "0224"}, {"izvor", "9112"}, {"napomena", "donacija"}};
    for (const auto &f : filled)
        QCOMPARE(dialog.field(QString::fromLatin1(f.field))->text(), QString::fromUtf8(f.value));
    QCOMPARE(dialog.nameLabel(QStringLiteral("izvor"))->text(), QStringLiteral("Donacije"));

    typeAndLeave(dialog.field(QStringLiteral("kol")), QStringLiteral("2"));
    typeAndLeave(dialog.field(QStringLiteral("iznos")), QStringLiteral("50"));
    // Selecting and deleting by keyboard makes the note empty by the user's own act, which must be
    // kept apart from a note that was not touched.
    if (clearNote) {
        QLineEdit *note = dialog.field(QStringLiteral("napomena"));
        note->setFocus();
        note->selectAll();
        QTest::keyClick(note, Qt::Key_Backspace);
    }
    // Space presses the focused button, so saving too is done without the mouse.
    dialog.okButton()->setFocus();
    QTest::keyClick(dialog.okButton(), Qt::Key_Space);
    QVERIFY(!dialog.isVisible());

    // The same row id shows that the existing asset was updated and no second one created.
    QCOMPARE(dialog.savedAsset(), asset);
    const QVariantMap a = ts.store().read(Table::osa, asset);
    QCOMPARE(a.value(QStringLiteral("izvor")).toString(), QStringLiteral("9112"));
    QCOMPARE(a.value(QStringLiteral("racun")).toString(), QStringLiteral("0224"));
    QCOMPARE(a.value(QStringLiteral("imeosa")).toString(), QStringLiteral("KLUPA"));
    QCOMPARE(a.value(QStringLiteral("napomena")).toString(), storedNote);
    // The new promet line also takes the asset's account and source, not the earlier 02211.
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT racun || '/' || izvor FROM promet WHERE sosa = '000015'")),
             QStringLiteral("0224/9112"));
}

QTEST_MAIN(TstAssetDialog)
#include "tst_assetdialog.moc"
