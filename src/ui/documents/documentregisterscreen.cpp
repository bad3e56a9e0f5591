/*
 * Lists the documents and is the place from which they are created, opened, searched, deleted and
 * printed. In-place edits pass through the grid's change hook, which can refuse a number and
 * carries a new date into the document's lines. Creating and opening both end in open(), which
 * picks a line screen from the document code, prepares the session for that document and only then
 * runs the screen. The session's view of tem holds the current document, so the dialogs and the
 * grid meet there.
 */
#include "documents/documentregisterscreen.h"

#include "common/grid.h"
#include "common/plainlabel.h"
#include "common/printdialog.h"
#include "common/searchdialog.h"
#include "common/formats.h"
#include "counts/countopening.h"
#include "documents/documentlist.h"
#include "documents/documentscreens.h"
#include "documents/newdocumentdialogs.h"
#include "journal/changejournal.h"
#include "session/session.h"
#include "store/tableview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace osa::ui {

namespace doc = osa::documents;
using store::Table;

QList<GridColumn> documentRegisterColumns(Session &session)
{
    return {
        GridColumn::of(QStringLiteral("broj"), QStringLiteral("brojtem")).as(FieldFormat::integer(10)).editable().width(11),
        GridColumn::of(QStringLiteral("datum"), QStringLiteral("datumtem")).editable().width(11),
        GridColumn::of(QStringLiteral("opis"), QStringLiteral("imetem")).editable().width(50),
        GridColumn::computed(QStringLiteral("stavki"),
                             [&session](const QVariantMap &r) {
                                 // The count is looked up by document code when the cell is
                                 // computed; no field of the document stores it.
                                 return doc::temstavki(session, r.value(QStringLiteral("codedok")).toString());
                             })
            .aligned(Qt::AlignRight | Qt::AlignVCenter)
            .width(8),
    };
}

DocumentRegisterScreen::DocumentRegisterScreen(Session &session, LineScreenOpeners openers, QWidget *parent)
    : Screen(session, QStringLiteral("tem"), QStringLiteral("temeljnice"), parent), m_openers(std::move(openers))
{
    store::TableView &view = session.view(Table::tem);
    view.setOrder(QStringLiteral("brojtemd"));
    // The current record may be one the view does not show; the grid then starts from the first
    // document in the order just set.
    if (!view.isVisible(view.current()))
        view.first();
    const QList<GridColumn> columns = documentRegisterColumns(session);
    m_grid = new Grid(session, Table::tem, columns, this);
    m_grid->setObjectName(QStringLiteral("temgrid"));
    m_grid->setMessageTitle(QStringLiteral("temeljnice"));
    m_grid->setCellChanged([&session](const CellChange &change) {
        // An empty message means the number is accepted. Otherwise the reason is shown and false
        // puts the old number back, before anything else is done with the change.
        if (change.field == QLatin1String("brojtem")) {
            // One number, one document: a number taken goes back, as in the new-document dialogs.
            const doc::UserMessage refusal = doc::checkNumberInPlace(session, change.recno, change.newValue.toLongLong());
            if (!refusal.isEmpty()) {
                session.prompter().inform(refusal.title, refusal.text);
                return false;
            }
        }
        // Lines are found by document code, not by record number, so the code is read from the
        // edited record first. The new date comes from the change itself.
        if (change.field == QLatin1String("datumtem"))
            doc::rewriteLineDates(session,
                                  session.store().read(Table::tem, change.recno).value(QStringLiteral("codedok")).toString(),
                                  change.newValue.toDate());
        return true;
    });
    contentLayout()->addWidget(m_grid, 1);

    auto *newRow = new QHBoxLayout;
    newRow->addWidget(plainLabel(QStringLiteral("nova:"), this));
    for (const doc::NewKind kind : {doc::NewKind::Depreciation, doc::NewKind::Disposal, doc::NewKind::DisposalByNumber,
                                    doc::NewKind::Acquisition, doc::NewKind::Count, doc::NewKind::CountByNumber,
                                    doc::NewKind::ValueCorrection}) {
        // `kind` is captured by value because the loop variable is gone by the time the button is
        // clicked.
        QPushButton *b = makeButton(doc::newKindCaption(kind), [this, kind] { novi(kind); });
        m_newButtons.insert(int(kind), b);
        newRow->addWidget(b);
    }
    newRow->addStretch(1);
    contentLayout()->addLayout(newRow);

    addButton(QStringLiteral("otvori"), [this] { otvori(); });
    addButton(QStringLiteral("briši"), [this] { brisi(); }, Qt::Key_F7);
    addButton(QStringLiteral("traži"), [this] { trazi(); }, Qt::Key_F3);
    addButton(QStringLiteral("piši"), [this] { pisi(); });
    addButton(QStringLiteral("povijest"), [this] { journal::printHistory(this->session(), store::Table::tem, m_grid->currentRecno()); });
    addCloseButton();
    resize(980, 560);
}

void DocumentRegisterScreen::novi(doc::NewKind kind)
{
    // A cell still being edited is committed first, so its change is checked and stored before the
    // dialog works on the same table.
    m_grid->commitEdit();
    const std::optional<qint64> recno = runNewDocumentDialog(session(), kind, this);
    if (!recno)
        return;
    // The new document becomes current before the refresh, so the grid already stands on it when
    // its line screen opens and after that closes.
    session().view(Table::tem).setCurrent(*recno);
    m_grid->refresh();
    open(*recno, false);
}

void DocumentRegisterScreen::otvori()
{
    m_grid->commitEdit();
    // Record number 0 stands for no current document, as in an empty list, and nothing is opened.
    const qint64 recno = m_grid->currentRecno();
    if (recno)
        open(recno, true);
}

void DocumentRegisterScreen::open(qint64 recno, bool minimise)
{
    // The screen is chosen from the code first, so that a document whose screen is missing is left
    // as it is (no opening step writes to it).
    doc::OpenDocument kind;
    // A temporary OpenDocument with only its code filled in is enough for lineScreenOf, and leaves
    // session.doc.open untouched until the screen is known to exist.
    kind.codedok = session().store().read(Table::tem, recno).value(QStringLiteral("codedok")).toString().trimmed();
    LineScreenOpeners::Open screen;
    bool count = false;
    switch (doc::lineScreenOf(kind)) {
    case doc::LineScreen::Acquisition:
        screen = m_openers.acquisition;
        break;
    case doc::LineScreen::Disposal:
        screen = m_openers.disposal;
        break;
    case doc::LineScreen::DisposalByNumber:
        screen = m_openers.disposalByNumber;
        break;
    case doc::LineScreen::ValueCorrection:
        screen = m_openers.valueCorrection;
        break;
    // Both kinds of count share one opener, and the flag sends them through openCount instead of
    // openDocument further down. A CountByNumber document, for example, gets m_openers.count and
    // count = true.
    case doc::LineScreen::Count:
    case doc::LineScreen::CountByNumber:
        screen = m_openers.count;
        count = true;
        break;
    case doc::LineScreen::Depreciation:
        // openDepreciationLines takes the openers as an extra argument, so a lambda adapts it to
        // the common signature. It holds its own copy of them.
        screen = [openers = m_openers](Session &s, QWidget *parent) { openDepreciationLines(s, parent, openers); };
        break;
    default:
        break;
    }
    // An unknown code, or a kind whose opener is not set, leaves `screen` empty. Calling an empty
    // std::function would throw, so the user is told instead.
    if (!screen) {
        sayScreenMissing(session());
        return;
    }
    // A count's opening step also chooses its current location and the lines it shows.
    if (count ? !counts::openCount(session(), recno) : !doc::openDocument(session(), recno))
        return;
    // Opening can write to the document, so the list is redrawn before the line screen covers it.
    m_grid->refresh();
    if (!minimise) {
        screen(session(), this);
        return;
    }
    // The line screen belongs to the register's own parent while the register is minimised, so
    // that it is not minimised with it.
    struct GivenBack
    {
        DocumentRegisterScreen *screen;
        // Runs on leaving open(), whether by return or by exception, so the register cannot stay
        // disabled and minimised once the line screen has gone.
        ~GivenBack()
        {
            screen->setEnabled(true);
            screen->showNormal();
            screen->raise();
            screen->activateWindow();
        }
    };
    // The guard object is created after these two calls and before the screen runs; the screen
    // blocks here until it closes, and only then is the register restored.
    setEnabled(false);
    showMinimized();
    const GivenBack givenBack{this}; // also when the line screen fails
    screen(session(), parentWidget());
}

void DocumentRegisterScreen::brisi()
{
    m_grid->commitEdit();
    if (const qint64 recno = m_grid->currentRecno())
        doc::deleteDocument(session(), recno);
}

void DocumentRegisterScreen::trazi()
{
    // These are references to the session's own strings, not copies, and the session outlives the
    // dialog.
    QString &number = session().doc.trazi03;
    QString &date = session().doc.trazi04;
    SearchDialog dialog(
        session(), QStringLiteral("broj:"), QStringLiteral("datum:"), number, date,
        [this](const QString &brojText, const QString &dateText) {
            // Stays a null date when the date field is blank or holds only spaces, so findDocument
            // can tell that no date was given. Text that does not parse ends the search with a
            // message and leaves the current document as it was.
            QDate datum;
            if (!dateText.trimmed().isEmpty()) {
                datum = parseDate(dateText.trimmed());
                if (!datum.isValid()) {
                    session().prompter().inform(QStringLiteral("temeljnice"),
                                                QStringLiteral("Neispravan datum: %1 (upišite dan/mjesec/godinu)")
                                                    .arg(dateText.trimmed()));
                    return;
                }
            }
            doc::findDocument(session(), brojText, datum);
        },
        this);
    dialog.setObjectName(QStringLiteral("trazitem"));
    dialog.setMaxLength(10, 10);
    dialog.exec();
}

void DocumentRegisterScreen::pisi()
{
    PrintDialog dialog(session(), QStringLiteral("ktem"), QStringLiteral("ispis"), QStringLiteral("korpr_tem"), this);
    QPushButton *print = dialog.addReportButton(QStringLiteral("piši"), [this] { doc::printDocumentList(session()); });
    dialog.addCloseButton();
    // Esc prints too, as on the other list dialogs of the documents; "X" and the close box close.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    // Going through click() gives Esc exactly the button's behaviour, including doing nothing
    // while the button is disabled.
    connect(escape, &QShortcut::activated, print, &QPushButton::click);
    dialog.exec();
}

void openDocumentRegister(Session &session, QWidget *parent, const LineScreenOpeners &openers)
{
    // The screen lives on the stack: exec() blocks until it closes, and it is destroyed before the
    // caller continues.
    DocumentRegisterScreen screen(session, openers, parent);
    screen.exec();
}

void sayScreenMissing(Session &session)
{
    session.prompter().inform(QStringLiteral("temeljnice"),
                              QStringLiteral("Prozor za stavke ove vrste temeljnice još nije dostupan."));
}

} // namespace osa::ui
