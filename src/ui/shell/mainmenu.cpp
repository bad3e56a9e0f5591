/*
 * Builds the buttons from which the screens are opened and runs the chosen one. The constructor
 * describes each button as an Entry, addEntry() makes the button, and a click finds the entry by
 * its screen name and hands it to run(), which does the long work, the preparation and the opening
 * in that order. Afterwards run() reads the settings and the state of the store again, since the
 * screen may have changed both. The end of the dialog goes through done(), which does the closing
 * step once.
 */
#include "shell/mainmenu.h"

#include "codelists/codelistscreens.h"
#include "common/colours.h"
#include "common/plainlabel.h"
#include "common/standardkeys.h"
#include "documents/documentscreens.h"
#include "journal/journaldialog.h"
#include "register/assetlistscreen.h"
#include "reports/inventorydialogs.h"
#include "reports/printoutdialogs.h"
#include "reports/balancedialog.h"
#include "session/guard.h"
#include "session/session.h"
#include "settings/settingsscreen.h"
#include "shell/closing.h"
#include "common/jobrunner.h"
#include "shell/menuprep.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace osa::ui {

MainMenu::MainMenu(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_programFile(QCoreApplication::applicationFilePath())
{
    setObjectName(QStringLiteral("navirosa"));
    addHelpKey(this, session);
    setWindowTitle(QStringLiteral("OSA"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 14, 18, 12);
    outer->setSpacing(10);

    auto *organisation = plainLabel({}, this);
    // refreshCaptions() finds the label by this name; if the two differ, the organisation's name
    // stays empty.
    organisation->setObjectName(QStringLiteral("organisation"));
    organisation->setAlignment(Qt::AlignCenter);
    QFont big = organisation->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    organisation->setFont(big);
    outer->addWidget(organisation);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    outer->addLayout(grid);

    // Places a titled box in the two-by-two grid and returns its layout, to which add() then
    // appends buttons from top to bottom.
    auto group = [&](const QString &title, int row, int column) {
        auto *box = new QGroupBox(title, this);
        auto *layout = new QVBoxLayout(box);
        layout->setSpacing(6);
        grid->addWidget(box, row, column);
        return layout;
    };
    auto add = [&](QVBoxLayout *layout, Entry entry) { layout->addWidget(addEntry(std::move(entry))); };

    using PrepareFn = void (*)(Session &);
    const PrepareFn period = shell::prepareReportPeriod;
    // run() calls prepare without testing it, and calling an empty std::function throws, so an
    // entry with nothing to prepare gets this function that does nothing.
    const PrepareFn nothing = [](Session &) {};

    QVBoxLayout *codes = group(QStringLiteral("šifarnici"), 0, 0);
    // The values fill the members of Entry in their order: screen name, caption in mode 1, caption
    // in mode 2, prepare, open. This button therefore reads "lokacije" for fixed assets and
    // "pisci" for books. The member button is left null, as addEntry() sets it.
    add(codes, {QStringLiteral("tecaj"), QStringLiteral("lokacije"), QStringLiteral("pisci"), shell::prepareLocations,
                openLocationsScreen});
    add(codes, {QStringLiteral("kpl"), QStringLiteral("računski plan"), QStringLiteral("računski plan"),
                shell::prepareAccounts, openChartScreen});
    add(codes, {QStringLiteral("gra"), QStringLiteral("grupe amortizacije"), QStringLiteral("grupe amortizacije"),
                shell::prepareGroups, openGroupsScreen});

    QVBoxLayout *register_ = group(QStringLiteral("evidencija"), 1, 0);
    add(register_, {QStringLiteral("osa"), QStringLiteral("osnovna sredstva"), QStringLiteral("knjige"),
                    shell::prepareAssets, openAssetListScreen});
    // The nullptr and true repeat the defaults of button and needsTables; they stand here only so
    // that the last member, work, can be given.
    add(register_, {QStringLiteral("tem"), QStringLiteral("temeljnice"), QStringLiteral("temeljnice"),
                    shell::placeDocumentRegister, [](Session &s, QWidget *owner) { openDocumentRegister(s, owner); },
                    nullptr, true, shell::buildDocumentPickLists});
    add(register_, {QStringLiteral("proomet"), QStringLiteral("promet"), QStringLiteral("promet"), period,
                    openTransactionOverview});
    add(register_, {QStringLiteral("dnevnik"), QStringLiteral("dnevnik promjena"), QStringLiteral("dnevnik promjena"),
                    [](Session &s) { s.procedura = QStringLiteral("NAVIROSA.dnevnik."); }, openJournalDialog});

    QVBoxLayout *balances = group(QStringLiteral("bilance"), 0, 1);
    add(balances, {QStringLiteral("bilancaracun"), QStringLiteral("bilanca po kontu"),
                   QStringLiteral("bilanca po kontu"), period, openBalanceByAccountDialog});
    add(balances, {QStringLiteral("bilancaispravak"), QStringLiteral("bilanca po kontu amortizacije"),
                   QStringLiteral("bilanca po kontu amortizacije"), period, openBalanceByDepreciationAccountDialog});
    add(balances, {QStringLiteral("bilancaizvor"), QStringLiteral("bilanca po kontu izvora financiranja"),
                   QStringLiteral("bilanca po kontu izvora financiranja"), period, openBalanceBySourceDialog});

    QVBoxLayout *lists = group(QStringLiteral("inventura"), 1, 1);
    // The preparation of the three inventory lists is wholly in work, so it runs as a job with a
    // message to wait, and prepare has nothing left to do.
    add(lists, {QStringLiteral("inventurneliste"), QStringLiteral("inventurne liste po lokacijama"),
                QStringLiteral("inventurne liste po piscima"), nothing, openLocationListsDialog, nullptr, true, shell::prepareInventoryLists});
    add(lists, {QStringLiteral("inventurneliste2"), QStringLiteral("inventurna lista (sve na jednoj listi)"),
                QStringLiteral("inventurna lista (sve na jednoj listi)"), nothing, openOneListDialog, nullptr, true, shell::prepareInventoryCopies});
    add(lists, {QStringLiteral("inventurneliste3"), QStringLiteral("inventurne liste po kontu"),
                QStringLiteral("inventurne liste po kontu"), nothing, openAccountListsDialog, nullptr, true, shell::prepareInventoryCopies});

    auto *bottom = new QHBoxLayout;
    // The last false is needsTables: this button stays enabled when the tables could not be
    // opened. The lambda captures the menu so that m_tablesAvailable is read at the click and not
    // while the menu is being built.
    bottom->addWidget(addEntry({QStringLiteral("difo"), QStringLiteral("postavke"), QStringLiteral("postavke"),
                                [](Session &) {},
                                [this](Session &s, QWidget *owner) { openSettingsScreen(s, owner, m_tablesAvailable); },
                                nullptr, false}));
    bottom->addStretch(1);
    m_maker = plainLabel(QStringLiteral("ORVELANT"), this);
    m_maker->setObjectName(QStringLiteral("orvelant"));
    QFont makerFont = m_maker->font();
    makerFont.setBold(true);
    makerFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_maker->setFont(makerFont);
    // QLabel has no signal for a double click, so the event is caught in eventFilter().
    m_maker->installEventFilter(this);
    bottom->addWidget(m_maker);
    outer->addLayout(bottom);

    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WindowShortcut);
    connect(f11, &QShortcut::activated, this, [this] { showCurrentRecord(); });

    paintBackground(this, m_session.settings(), Shade::Boja1);
    // The buttons were made without text, so this has to follow the last addEntry(). The window
    // title with the program's date waits for showEvent(), as the window is not visible yet.
    refreshCaptions();
}

MainMenu::~MainMenu() = default;

void MainMenu::setProgramFile(const QString &path)
{
    // Before the window is shown, storing the path is enough: showEvent() makes the title from it.
    m_programFile = path;
    if (isVisible())
        refreshCaptions();
}

QPushButton *MainMenu::addEntry(Entry entry)
{
    auto *b = new QPushButton(this);
    b->setObjectName(entry.screen);
    b->setMinimumHeight(30);
    b->setMinimumWidth(270);
    b->setEnabled(bool(entry.open));
    // A button in a QDialog is auto-default unless told otherwise, and Enter would then press it.
    b->setAutoDefault(false);
    entry.button = b;
    // The name is copied before the entry is moved away. The click keeps this name and not a
    // pointer into m_entries, because the list may move its elements as it grows. Screen names
    // must differ: with two alike, one click would run both entries.
    const QString screen = entry.screen;
    m_entries.append(std::move(entry));
    connect(b, &QPushButton::clicked, this, [this, screen] {
        for (const Entry &e : std::as_const(m_entries))
            if (e.screen == screen)
                run(e);
    });
    return b;
}

// Gives null for a name that no entry has.
QPushButton *MainMenu::button(const QString &screen) const
{
    for (const Entry &e : m_entries)
        if (e.screen == screen)
            return e.button;
    return nullptr;
}

void MainMenu::refreshCaptions()
{
    const bool books = m_session.booksMode();
    for (const Entry &e : std::as_const(m_entries))
        e.button->setText(books ? e.booksCaption : e.assetsCaption);
    if (auto *organisation = findChild<QLabel *>(QStringLiteral("organisation"))) {
        const QString name = m_session.settings().text(QStringLiteral("korime1")).trimmed();
        organisation->setText(name);
        organisation->setVisible(!name.isEmpty());
    }
    // During a show event the window already counts as visible, so the call from showEvent() gets
    // past this test.
    if (isVisible())
        setWindowTitle(shell::menuCaption(m_session, m_programFile));
}

void MainMenu::setTablesAvailable(bool available)
{
    m_tablesAvailable = available;
    // An entry without an open function stays disabled whatever the tables do. With available
    // false, "difo" stays enabled because its needsTables is false, and the entries that need
    // tables go off.
    for (const Entry &e : std::as_const(m_entries))
        e.button->setEnabled(bool(e.open) && (available || !e.needsTables));
}

void MainMenu::run(const Entry &entry)
{
    // The same condition as in setTablesAvailable(), tested again so that run() does not depend on
    // the state of the button.
    if (!entry.open || (entry.needsTables && !m_tablesAvailable))
        return;
    // An exception that leaves one step skips the steps after it, so a screen is not opened on a
    // preparation that failed this way. The entry is a reference into m_entries, which must not
    // change while the screen is open.
    runGuarded(m_session, [&] {
        if (entry.work)
            runJob(m_session, {QStringLiteral("pripremaposao"), QStringLiteral("priprema, pričekajte..."), false, {}},
                   this, [&] { entry.work(m_session); });
        entry.prepare(m_session);
        entry.open(m_session, this);
    });
    // The settings screen may have changed the mode or the organisation's name, and a restore
    // from the backup server may have opened (or closed) the tables.
    if (m_tablesAvailable != m_session.store().isOpen())
        setTablesAvailable(m_session.store().isOpen());
    refreshCaptions();
    paintBackground(this, m_session.settings(), Shade::Boja1);
}

void MainMenu::showCurrentRecord()
{
    // The F11 shortcut is not switched off with the buttons, so the lack of tables is tested here.
    if (!m_tablesAvailable)
        return;
    runGuarded(m_session, [this] {
        m_session.prompter().inform(QStringLiteral("OSA"), shell::currentRecordText(m_session),
                                    MessageIcon::Information);
    });
}

// The address is a setting; only a web address is handed to the desktop, nothing when it is empty.
void MainMenu::openMakerSite()
{
    const QString address = m_session.settings().text(QStringLiteral("korweb")).trimmed();
    if (address.isEmpty())
        return;
    // QUrl gives the scheme in lower case, so capitals in it do no harm. A bare host name is
    // parsed as a path with an empty scheme and ends in the message, as does an address whose host
    // is empty.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty()) {
        m_session.prompter().inform(QStringLiteral("OSA"),
                                    QStringLiteral("Adresa \"%1\" nije web adresa (http:// ili https://).").arg(address),
                                    MessageIcon::Stop);
        return;
    }
    QDesktopServices::openUrl(url);
}

void MainMenu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refreshCaptions();
}

void MainMenu::keyPressEvent(QKeyEvent *event)
{
    // Esc does not end the program; the close box and Alt+F4 do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning without calling the base class is what keeps QDialog from rejecting the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MainMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_maker && event->type() == QEvent::MouseButtonDblClick) {
        openMakerSite();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainMenu::done(int result)
{
    if (!m_closed) {
        // Set before the closing step, so that a second call of done() while that step is still
        // running does not start it again. Nothing resets it: one menu object does the closing
        // step once, even if it is shown again. The dialog itself ends only after the step.
        m_closed = true;
        runGuarded(m_session, [this] { shell::closeProgram(m_session, m_offerBackup); });
    }
    QDialog::done(result);
}

} // namespace osa::ui
