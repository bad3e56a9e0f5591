/*
 * Runs the stock count screen of the open document, by asset code or by inventory number. The
 * grids edit the lines and the locations, while the buttons call functions in counts that work on
 * the session. Those calls go through runAction, which refreshes the grids afterwards, so most
 * handlers here do not refresh anything themselves. Readings and the write-back run as jobs and
 * fill a local result that is examined once the job has returned.
 */
#include "counts/countscreen.h"

#include "common/grid.h"
#include "common/jobrunner.h"
#include "common/gridmodel.h"
#include "common/plainlabel.h"
#include "counts/countlines.h"
#include "counts/countreading.h"
#include "counts/countscreens.h"
#include "counts/scannerdialog.h"
#include "counts/screenextras.h"
#include "counts/selectingdelegate.h"
#include "reports/printoutdialogs.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace osa::ui {

using store::Table;

namespace {

const QString CountTitle = QStringLiteral("inventura");

// The last column of the lines: where a line stands. Shown with "prikaži sve", when the lines
// of every location are in the grid.
GridColumn locationColumn()
{
    return GridColumn::of(QStringLiteral("lokacija"), QStringLiteral("sifratec")).width(8);
}

// Column positions matter: the constructor addresses the name as column 2 and the counted quantity
// as column 4, and showLocationColumn expects the location to be last. numberColumns keeps the
// same order.
QList<GridColumn> codeColumns(Session &session)
{
    return {
        GridColumn::of(QString(), QStringLiteral("oznaka")).as(FieldFormat::logical()).editable().width(2),
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).editable().width(12),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 // The name is looked up from the row's own code and not stored,
                                 // so it follows the code when the row is read again.
                                 return lookups::kojiosa1(session, r.value(QStringLiteral("sosa")).toString());
                             })
            .width(36),
        GridColumn::of(QStringLiteral("po bilanci"), QStringLiteral("kol"))
            .as(FieldFormat::mask(QStringLiteral("999,999.99")))
            .width(11),
        GridColumn::of(QStringLiteral("po inventuri"), QStringLiteral("kolinv"))
            .as(FieldFormat::mask(QStringLiteral("999,999.99")))
            .editable()
            .width(11),
        locationColumn(),
    };
}

QList<GridColumn> numberColumns(Session &session)
{
    return {
        GridColumn::of(QString(), QStringLiteral("oznaka")).as(FieldFormat::logical()).editable().width(2),
        GridColumn::of(QStringLiteral("inv. broj"), QStringLiteral("broj")).editable().width(16),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 // Looked up by inventory number here, where codeColumns goes by
                                 // code.
                                 return lookups::kojiosa3(session, r.value(QStringLiteral("broj")).toString());
                             })
            .width(36),
        GridColumn::of(QStringLiteral("po bilanci"), QStringLiteral("je")).as(FieldFormat::logical()).width(9),
        GridColumn::of(QStringLiteral("po inventuri"), QStringLiteral("jeinv")).as(FieldFormat::logical()).editable().width(9),
        locationColumn(),
    };
}

QList<GridColumn> locationColumns()
{
    // The tick is the one editable column; the code and name of a location are for reading.
    return {
        GridColumn::of(QString(), QStringLiteral("printaj1")).as(FieldFormat::logical()).editable().width(2),
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec")).width(7),
        GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec")).width(12),
    };
}

// A reading as a job: the line being read shows on `button` while it runs, and the button's own
// caption comes back at the end (also when the reading fails or stops).
counts::CountApplied readAsJob(Session &session, QPushButton *button, const QString &name,
                               const std::function<counts::CountApplied(const counts::ReadProgress &)> &read)
{
    // The button may be destroyed while the job runs; the pointer then turns null, and both places
    // that set its text check it.
    const QPointer<QPushButton> shown(button);
    // Taken before the job starts, because progress overwrites the button's text.
    const QString caption = button->text();
    struct CaptionBack
    {
        // Both references point at locals declared earlier, which are destroyed after this object,
        // so they are still valid in the destructor.
        const QPointer<QPushButton> &button;
        const QString &caption;
        ~CaptionBack()
        {
            if (button)
                button->setText(caption);
        }
    } back{shown, caption};
    JobDisplay display{name, QStringLiteral("učitavanje stanja, pričekajte..."), true, {}};
    display.follow = [&shown](const JobControl::State &state) {
        if (shown && !state.label.isEmpty())
            shown->setText(state.label);
    };
    counts::CountApplied applied;
    runJob(session, display, button->window(), [&] {
        // The work runs off the interface thread and must not touch the button, so it reports the
        // line number through JobControl and `follow` puts it on the button.
        applied = read([](int line) { JobControl::progress(QString::number(line)); });
    });
    return applied;
}

void tell(Session &session, const documents::UserMessage &m)
{
    if (!m.isEmpty())
        session.prompter().inform(m.title, m.text);
}

} // namespace

QString fileButtonCaption()
{
    return QStringLiteral("upiši iz datoteke");
}

// The mode is fixed for the life of the screen. It also picks the object name, so the two variants
// remember their window size and column widths separately.
CountScreen::CountScreen(Session &session, bool byNumber, QWidget *parent)
    : Screen(session, byNumber ? QStringLiteral("prometinv1") : QStringLiteral("prometinv"),
             QStringLiteral("obračun inventure"), parent),
      m_byNumber(byNumber)
{
    setShade(Shade::Boja2);
    m_heading = plainLabel(session.doc.open.heading(), this);
    m_heading->setObjectName(QStringLiteral("naslov"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    contentLayout()->addWidget(m_heading);

    auto *grids = new QHBoxLayout;
    contentLayout()->addLayout(grids, 1);

    m_lines = new Grid(session, Table::promet, byNumber ? numberColumns(session) : codeColumns(session), this);
    m_lines->setObjectName(QStringLiteral("stavke"));
    m_lines->setMessageTitle(CountTitle);
    // Column 4 is the counted quantity in this mode; in the other mode it is a logical field and
    // gets no delegate.
    if (!byNumber)
        m_lines->setItemDelegateForColumn(4, new SelectingDelegate(m_lines));
    m_lines->setAllowAppend(true, [&session] { return counts::newLineValues(session); });
    m_lines->setCellEntered([this](qint64 recno, int) {
        if (recno == 0)
            return;
        // Guarded directly and not through runAction, which would clear the keys, refresh all
        // grids and move the focus while the user is still moving between cells.
        runGuarded(this->session(), [&] { counts::completeCountLine(this->session(), recno); });
        // Reads this one row again so that what the completion filled in shows at once.
        m_lines->gridModel()->refreshRecord(recno);
    });
    if (byNumber)
        m_lines->setCellChanged([this](const CellChange &change) {
            // Two fields have follow-up work. The result is true for every field, so no change is
            // refused here, unlike a location tick below.
            if (change.field == QLatin1String("broj"))
                counts::numberTyped(this->session(), change.recno);
            else if (change.field == QLatin1String("jeinv"))
                counts::numberCountTicked(this->session(), change.recno, change.newValue.toBool());
            return true;
        });
    // The name takes the room the window gives, not the last column.
    m_lines->horizontalHeader()->setStretchLastSection(false);
    // Column 2 is the name in both column lists. Being stretched, it is also passed over by
    // restoreWindow, which sets the widths of interactive columns only.
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grids->addWidget(m_lines, 3);

    auto *side = new QVBoxLayout;
    grids->addLayout(side, 1);
    // The location new lines take and "preseli označene" moves from.
    m_current = plainLabel({}, this);
    m_current->setObjectName(QStringLiteral("tekucalokacija"));
    side->addWidget(m_current);
    showCurrentLocation();
    m_locations = new Grid(session, Table::tecaj, locationColumns(), this);
    m_locations->setObjectName(QStringLiteral("lokacije"));
    m_locations->setMessageTitle(CountTitle);
    m_locations->setCellChanged([this](const CellChange &change) {
        if (change.field != QLatin1String("printaj1"))
            return true;
        // A refused tick returns false to the grid and leaves the lines and the location label as
        // they are.
        if (!counts::setLocationTick(this->session(), change.recno, change.newValue.toBool()))
            return false;
        // The grid is inside its own write here: the lines are read again once it is done.
        QMetaObject::invokeMethod(this, [this] { locationTicked(); }, Qt::QueuedConnection);
        return true;
    });
    side->addWidget(m_locations, 1);
    m_showAll = new QCheckBox(QStringLiteral("prikaži sve"), this);
    m_showAll->setObjectName(QStringLiteral("prikazisve"));
    // Set before the signal is connected, so opening the screen does not count as a change by the
    // user.
    m_showAll->setChecked(counts::showAllLines(session));
    connect(m_showAll, &QCheckBox::toggled, this, [this](bool on) {
        // Run as an action so that the grids are refreshed after the setting has changed.
        runAction([this, on] { prikaziSve(on); });
        // A change that failed leaves the box as the setting is.
        const QSignalBlocker quiet(m_showAll);
        // Without the blocker, putting the box back would emit toggled and run this handler again.
        m_showAll->setChecked(counts::showAllLines(this->session()));
        // Comes last because it reads the box, which has only now been matched to the setting.
        showLocationColumn();
    });
    side->addWidget(m_showAll);
    showLocationColumn();

    // The controls in two rows under the grids, in the order the Tab key visits them.
    auto *controls = new QGridLayout;
    contentLayout()->addLayout(controls);
    // Both rows fill seven columns: the first has seven buttons, the second three single ones and
    // two that span two columns each, 3 + 2 * 2 = 7.
    const auto place = [&](int row, int column, const QString &caption, std::function<void()> action, int span = 1) {
        QPushButton *b = makeButton(caption, std::move(action));
        controls->addWidget(b, row, column, 1, span);
        return b;
    };
    QPushButton *add = place(0, 0, byNumber ? QStringLiteral("dodaj") : QStringLiteral("dodaj osa"), [this] { dodaj(); });
    QPushButton *remove = place(0, 1, QStringLiteral("briši"), [this] { brisi(); });
    place(0, 2, QStringLiteral("označi sve"), [this] { oznaci(true); });
    place(0, 3, QStringLiteral("odznači sve"), [this] { oznaci(false); });
    place(0, 4, QStringLiteral("preseli označene"), [this] { preseli(); });
    place(0, 5, byNumber ? QStringLiteral("redoslijed po broju") : QStringLiteral("redoslijed po šifri"),
          [this] { redoslijed(true); });
    place(0, 6, QStringLiteral("redoslijed unosa"), [this] { redoslijed(false); });
    // This button and the next are kept as members because their captions show the line being
    // read.
    m_scanner = place(1, 0, QStringLiteral("upiši stanja iz barcode čitača"), [this] { citac(); });
    m_file = place(1, 1, fileButtonCaption(), [this] { datoteka(); });
    place(1, 2, QStringLiteral("briši stanja po inventuri"), [this] { brisiStanja(); });
    place(1, 3, QStringLiteral("upiši na lokacije stanje po inventuri"), [this] { upisi(true); }, 2);
    place(1, 5, QStringLiteral("upiši na lokacije stanje po bilanci"), [this] { upisi(false); }, 2);

    // The keys call the same methods as the buttons; passing the button adds the key to its
    // tooltip, as in "briši (F7)". They are only collected here and get bound when the window
    // becomes active.
    addKey(Qt::Key_F7, [this] { brisi(); }, remove);
    addKey(Qt::Key_F8, [this] { dodaj(); }, add);
    // Also answers to Ctrl+P, the standard key of this caption; "ispiši razlike" is a different
    // caption and gets no key.
    addButton(QStringLiteral("piši"), [this] { pisi(false); }, Qt::Key_F11);
    addButton(QStringLiteral("ispiši razlike"), [this] { pisi(true); });
    addCloseButton();
    // A starting size only: when the screen is shown, a remembered geometry replaces it and
    // fitOnScreen may shrink it.
    resize(1040, 600);
    m_lines->setFocus();
}

// What a reading could not take: why nothing was read, or the lines it could not read. Said over
// the lines as the reading left them, the button's caption back.
void CountScreen::tellReading(const counts::CountApplied &applied)
{
    // runAction refreshes only after the action has returned, which would be after the message, so
    // the new lines are read here first.
    if (applied.ok())
        m_lines->refresh();
    if (!applied.ok())
        session().prompter().inform(CountTitle, applied.refusal, MessageIcon::Warning);
    else if (applied.notUnderstood() > 0)
        session().prompter().inform(CountTitle, counts::appliedSummary(applied), MessageIcon::Warning);
}

void CountScreen::locationTicked()
{
    // Arrives as a queued call outside runAction, so it has to update the label and the lines
    // itself.
    showCurrentLocation();
    m_lines->refresh();
}

void CountScreen::showLocationColumn()
{
    // Goes by position, so a column added after the location in either list would be hidden in its
    // place.
    m_lines->setColumnHidden(m_lines->gridModel()->columnCount() - 1, !m_showAll->isChecked());
}

void CountScreen::showCurrentLocation()
{
    const QString code = counts::currentLocation(session());
    // Without a current location the label ends after the colon and no name is looked up.
    m_current->setText(QStringLiteral("lokacija: ")
                       + (code.isEmpty() ? QString() : code + QLatin1Char(' ') + lookups::kojitec(session(), code)));
}

void CountScreen::dodaj()
{
    if (m_byNumber)
        counts::pickNumberLine(session());
    else
        counts::pickAssetLine(session());
}

void CountScreen::brisi()
{
    // By number the current line is deleted, by code all ticked ones. A current record number of 0
    // means there is no line, and nothing happens.
    if (m_byNumber) {
        if (const qint64 line = m_lines->currentRecno())
            counts::deleteNumberLine(session(), line);
    } else {
        counts::deleteTickedLines(session());
    }
}

void CountScreen::oznaci(bool tick)
{
    counts::markShownLines(session(), tick);
}

void CountScreen::preseli()
{
    // With nothing ticked at the current location the user is not asked for a target; the call
    // with an empty one supplies the message to show.
    if (!counts::anyTickedAtCurrent(session())) {
        tell(session(), counts::moveTickedLines(session(), QString()).message);
        return;
    }
    const std::optional<QString> target = pickMoveTarget(session(), this);
    // No target chosen: nothing is moved and nothing is said.
    if (!target)
        return;
    tell(session(), counts::moveTickedLines(session(), *target).message);
}

void CountScreen::redoslijed(bool byCode)
{
    counts::setCountOrder(session(), byCode);
}

void CountScreen::citac()
{
    const std::optional<QString> text = ScannerDialog::capture(&session().settings(), this);
    if (!text)
        return;
    const QString scanned = *text;
    // `scanned` is captured by reference, which works because readAsJob returns only after the job
    // has ended.
    const counts::CountApplied applied =
        readAsJob(session(), m_scanner, QStringLiteral("citacposao"), [this, &scanned](const counts::ReadProgress &progress) {
            return counts::applyScannerText(session(), scanned, progress);
        });
    tellReading(applied);
}

void CountScreen::datoteka()
{
    const QString path = session().prompter().pickFile(fileButtonCaption(), counts::countFileFolder(session()),
                                                       QStringLiteral("TXT (*.txt *.TXT)"), false);
    // An empty path means no file was picked.
    if (path.isEmpty())
        return;
    const counts::CountApplied applied =
        readAsJob(session(), m_file, QStringLiteral("datotekaposao"), [this, &path](const counts::ReadProgress &progress) {
            return counts::applyCountFileAt(session(), path, progress);
        });
    tellReading(applied);
}

void CountScreen::brisiStanja()
{
    counts::clearCountsAsked(session());
}

void CountScreen::upisi(bool counted)
{
    const counts::WriteBack which = counted ? counts::WriteBack::Counted : counts::WriteBack::Book;
    // Read once before the question, so the question and the write concern the same document.
    const QString codedok = session().doc.open.codedok;
    // Any answer other than "Da" leaves the locations untouched.
    if (session().prompter().confirm(counts::writeBackQuestion(session(), codedok, which)) != QLatin1String("Da"))
        return;
    counts::WriteBackResult written;
    // When the job does not run to its end, the method stops here and `written` is never used.
    if (!runJob(session(), {QStringLiteral("upisiposao"), QStringLiteral("upis na lokacije, pričekajte..."), true, {}}, this,
                [&] { written = counts::writeBack(session(), codedok, which); }))
        return;
    // The lines are brought up before the message, so the user reads it over the new state.
    counts::showCountLines(session());
    if (const documents::UserMessage said = counts::writeBackMessage(written); !said.isEmpty())
        session().prompter().inform(said.title, said.text);
}

void CountScreen::pisi(bool differences)
{
    openDocumentPrintout(session(), this, differences);
}

void CountScreen::prikaziSve(bool on)
{
    // Changes the setting only; the refresh comes from runAction and the column from the checkbox
    // handler.
    counts::setShowAll(session(), on);
}

} // namespace osa::ui
