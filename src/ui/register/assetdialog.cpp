/*
 * Edits one asset entry in a dialog with three uses: a new acquisition line, an existing line with
 * its asset, and an asset alone. The values travel through session.reg.entry: fillFields() copies
 * it into the fields, takeEntry() checks them and writes it back, and ok() passes it to the saving
 * function of the kind. The entry must therefore hold the right values before the dialog is
 * constructed. In between, leaving a field keeps prices and totals in step and checks codes. The
 * free functions at the end build the dialog, run it and report the outcome.
 */
#include "register/assetdialog.h"
#include "register/registerscreens.h"

#include "codelists/codelistdialogs.h"
#include "common/colours.h"
#include "common/plainlabel.h"
#include "common/selectinglineedit.h"
#include "documents/acquisitionlines.h"
#include "register/assetentry.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"
#include "session/picklists.h"
#include "store/storedtext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace osa::ui {

namespace {

// These strings are both the object names of the fields and the keys of the maps of fields,
// formats and name labels. The event filter relies on that to get from a widget back to its key,
// so each must stay unique.
const QString Sosa = QStringLiteral("sosa");
const QString Imeosa = QStringLiteral("imeosa");
const QString Kol = QStringLiteral("kol");
const QString Iznos = QStringLiteral("iznos");
const QString Iznosuk = QStringLiteral("iznosuk");
const QString Duguje = QStringLiteral("duguje");
const QString Dugujeuk = QStringLiteral("dugujeuk");
const QString Datum = QStringLiteral("datum");
const QString Datumu = QStringLiteral("datumu");
const QString Sgra = QStringLiteral("sgra");
const QString Racun = QStringLiteral("racun");
const QString Izvor = QStringLiteral("izvor");
const QString Napomena = QStringLiteral("napomena");
const QString LocationsSetting = QStringLiteral("korotvarajlokaciju");

QVariant dec(Decimal d)
{
    return QVariant::fromValue(d);
}

} // namespace

// Builds the rows from top to bottom, leaving out what the kind does not need, and fills them
// last. An asset edited alone has no rows for quantity, amounts and dates, so code that reads
// those fields has to check for them or for the kind.
AssetDialog::AssetDialog(Session &session, Kind kind, qint64 asset, QWidget *parent)
    : QDialog(parent), m_session(session), m_kind(kind), m_asset(asset)
{
    const bool newLine = kind == Kind::NewLine;
    const bool line = kind != Kind::EditAsset;
    setObjectName(newLine ? QStringLiteral("noviosa") : line ? QStringLiteral("editosa") : QStringLiteral("editosa1"));
    setWindowTitle(newLine ? QStringLiteral("nova stavka primke") : QStringLiteral("izmjena osnovnog sredstva"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A line edit loses the close button of its title bar; the "X" button added further down
    // rejects the dialog instead.
    if (kind == Kind::EditLine)
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    paintBackground(this, session.settings(), Shade::Boja4);

    auto *root = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    root->addLayout(m_grid);

    int row = 0;
    QLineEdit *code = addField(row, QStringLiteral("šifra:"), Sosa, FieldFormat::text(20));
    if (newLine) {
        auto *plus = new QPushButton(QStringLiteral("+"), this);
        auto *minus = new QPushButton(QStringLiteral("-"), this);
        plus->setObjectName(QStringLiteral("plus"));
        minus->setObjectName(QStringLiteral("minus"));
        for (QPushButton *b : {plus, minus}) {
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
        }
        auto *signs = new QHBoxLayout;
        signs->addWidget(plus);
        signs->addWidget(minus);
        signs->addStretch(1);
        m_grid->addLayout(signs, row, 2);
        connect(plus, &QPushButton::clicked, this, [this] { proposeCode(true); });
        connect(minus, &QPushButton::clicked, this, [this] { proposeCode(false); });
        connect(code, &QLineEdit::editingFinished, this, &AssetDialog::codeLeft);
    }
    // The code remains visible but cannot be changed here, and takeEntry() still reads it from the
    // field. The focus starts on the name for this kind.
    if (kind == Kind::EditLine)
        code->setReadOnly(true);
    ++row;
    QLineEdit *name = addField(row++, QStringLiteral("naziv:"), Imeosa, FieldFormat::text(160), 1, 3);
    // Takes `row` by reference and advances it, so the rows below continue after the amounts.
    if (line)
        buildAmountRows(row);
    const struct
    {
        QString label, variable;
    } codes[] = {{QStringLiteral("grupa:"), Sgra},
                 {newLine ? QStringLiteral("konto nabave:") : QStringLiteral("konto nabavke:"), Racun},
                 {newLine ? QStringLiteral("konto izvora financiranja:") : QStringLiteral("konto izvora:"), Izvor}};
    for (const auto &c : codes) {
        QLineEdit *f = addField(row, c.label, c.variable, FieldFormat::text(10));
        auto *label = plainLabel({}, this);
        label->setObjectName(c.variable + QStringLiteral("_naziv"));
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
        m_names.insert(c.variable, label);
        m_grid->addWidget(label, row++, 2, 1, 2);
        // Copied because the array is gone by the time the signal fires; a reference to the loop's
        // element would dangle.
        const QString v = c.variable;
        connect(f, &QLineEdit::editingFinished, this, [this, v] { validateCode(v); });
    }
    addField(row++, QStringLiteral("napomena:"), Napomena, FieldFormat::text(254), 1, 3);

    if (newLine) {
        m_openLocationsBox = new QCheckBox(QStringLiteral("otvori prozor za upis lokacija"), this);
        // The box is ticked when the setting has never been stored or is stored as on; only a
        // stored "off" clears it.
        m_openLocationsBox->setChecked(!session.settings().contains(LocationsSetting)
                                       || session.settings().flag(LocationsSetting));
        // Connected after the initial state is set, so opening the dialog does not store a choice.
        // A click is stored at once and stays even if the dialog is then cancelled.
        connect(m_openLocationsBox, &QCheckBox::toggled, this,
                [this](bool on) { m_session.settings().setFlag(LocationsSetting, on); });
        m_grid->addWidget(m_openLocationsBox, row++, 1, 1, 3);
    }

    auto *buttons = new QHBoxLayout;
    m_pick = new QPushButton(kind == Kind::EditLine ? QStringLiteral("izbor (F8)") : QStringLiteral("izbor"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    buttons->addWidget(m_pick);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    connect(m_pick, &QPushButton::clicked, this, &AssetDialog::pick);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &AssetDialog::ok);
    if (kind == Kind::EditLine) {
        auto *close = new QPushButton(QStringLiteral("X"), this);
        close->setObjectName(QStringLiteral("kraj"));
        buttons->addWidget(close);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }
    // F8 picks for the code field being typed in; the button, reached by Tab, picks for the one
    // left last.
    if (kind != Kind::NewLine) {
        auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
        connect(f8, &QShortcut::activated, this, &AssetDialog::pick);
    }
    root->addLayout(buttons);

    // The order matters: the names are looked up from the text in the fields, so the fields have
    // to be filled first.
    fillFields();
    refreshNames();
    (kind == Kind::EditLine ? name : code)->setFocus();
}

// Creates a field and registers it with its format under `variable`; the rest of the class finds
// both by that key. An empty label leaves column 0 alone, which lets a second field share a row
// already labelled.
QLineEdit *AssetDialog::addField(int row, const QString &label, const QString &variable, const FieldFormat &format,
                                 int column, int span)
{
    auto *field = new SelectingLineEdit(this);
    field->setObjectName(variable);
    format.applyTo(field);
    // The width follows the longest text but stays between 10 and 50 characters: a limit of 20
    // gives 20, a limit of 160 gives 50. A format without a limit gets 16.
    const int chars = format.maxLength() > 0 ? qBound(10, format.maxLength(), 50) : 16;
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
    // The filter makes Enter move on and remembers the code field last entered, so each field
    // needs it.
    field->installEventFilter(this);
    if (!label.isEmpty())
        m_grid->addWidget(plainLabel(label, this), row, 0);
    m_grid->addWidget(field, row, column, 1, span);
    m_fields.insert(variable, field);
    m_formats.insert(variable, format);
    return field;
}

void AssetDialog::buildAmountRows(int &row)
{
    addField(row++, QStringLiteral("količina:"), Kol, FieldFormat::mask(QStringLiteral("999,999.999")));
    m_grid->addWidget(plainLabel(QStringLiteral("pojedinačno"), this), row, 1, Qt::AlignHCenter);
    m_grid->addWidget(plainLabel(QStringLiteral("ukupno"), this), row, 2, Qt::AlignHCenter);
    ++row;
    // The price per piece has more decimals than the total so that a division loses less: 100.00
    // over 3 pieces is 33.33333 each, and three times that rounds back to 100.00.
    const FieldFormat perPiece = FieldFormat::mask(QStringLiteral("999,999,999.99999"));
    const FieldFormat total = FieldFormat::mask(QStringLiteral("999,999,999.99"));
    const struct
    {
        QString label, perPiece, total;
    } amounts[] = {{QStringLiteral("nabavna cijena:"), Iznos, Iznosuk}, {QStringLiteral("otpisano:"), Duguje, Dugujeuk}};
    for (const auto &a : amounts) {
        addField(row, a.label, a.perPiece, perPiece, 1);
        addField(row, QString(), a.total, total, 2);
        m_grid->addWidget(plainLabel(QStringLiteral("€"), this), row, 3);
        // Copies for the handlers, since the array of names does not outlive this method.
        const QString p = a.perPiece, t = a.total;
        // The last argument tells couple() which of the two fields was just left and so which one
        // is recalculated.
        connect(m_fields.value(p), &QLineEdit::editingFinished, this, [this, p, t] { couple(p, t, false); });
        connect(m_fields.value(t), &QLineEdit::editingFinished, this, [this, p, t] { couple(p, t, true); });
        ++row;
    }
    addField(row++, QStringLiteral("datum:"), Datum, FieldFormat::date());
    addField(row, QStringLiteral("datum početka upotrebe OSA:"), Datumu, FieldFormat::date());
    m_grid->addWidget(plainLabel(QStringLiteral("*upisuje se ako je različit od gornjeg datuma"), this), row, 2, 1, 2);
    ++row;
}

// Returns null for a field this kind of dialog does not have.
QLineEdit *AssetDialog::field(const QString &variable) const
{
    return m_fields.value(variable);
}

QLabel *AssetDialog::nameLabel(const QString &variable) const
{
    return m_names.value(variable);
}

// Serves all three kinds: a value without a field in this dialog is skipped. The totals are not
// copied from the entry but worked out at the end.
void AssetDialog::fillFields()
{
    const reg::AssetEntry &e = m_session.reg.entry;
    auto set = [this](const QString &v, const QVariant &value) {
        if (QLineEdit *f = m_fields.value(v))
            f->setText(m_formats.value(v).editText(value));
    };
    set(Sosa, e.sosa);
    set(Imeosa, e.imeosa);
    set(Kol, dec(e.kol));
    set(Iznos, dec(e.iznos));
    set(Duguje, dec(e.duguje));
    set(Datum, e.datum);
    set(Datumu, e.datumu);
    set(Sgra, e.sgra);
    set(Racun, e.racun);
    set(Izvor, e.izvor);
    set(Napomena, e.napomena);
    recomputeTotals();
}

// Reads an amount field with its own format. When the text cannot be parsed the result is empty;
// unless `quiet` is set, the user is also told and the focus returns to the field. The field must
// exist, so callers keep to kinds with amount rows.
std::optional<Decimal> AssetDialog::number(const QString &variable, bool quiet)
{
    QLineEdit *f = m_fields.value(variable);
    const FieldFormat::Parsed parsed = m_formats.value(variable).parse(f->text());
    if (!parsed.ok()) {
        if (!quiet) {
            m_session.prompter().inform(windowTitle(), parsed.error, MessageIcon::Information);
            f->setFocus();
        }
        return std::nullopt;
    }
    return parsed.value.value<Decimal>();
}

// Recalculates one amount of a pair after the other was left. Only the field just left may
// complain about its text; the quantity and the counterpart are read quietly. If one of the three
// cannot be read, nothing changes. The counterpart's present value goes into the calculation as
// well.
void AssetDialog::couple(const QString &perPiece, const QString &total, bool fromTotal)
{
    const std::optional<Decimal> kol = number(Kol, true);
    const std::optional<Decimal> piece = number(perPiece, fromTotal);
    const std::optional<Decimal> sum = number(total, !fromTotal);
    if (!kol || !piece || !sum)
        return;
    if (fromTotal)
        m_fields.value(perPiece)->setText(
            m_formats.value(perPiece).editText(dec(reg::perPieceAfterTotal(*kol, *piece, *sum))));
    else
        m_fields.value(total)->setText(m_formats.value(total).editText(dec(reg::totalAfterPerPiece(*kol, *piece, *sum))));
}

void AssetDialog::recomputeTotals()
{
    // An asset edited alone has no quantity field and no totals to fill.
    if (!m_fields.contains(Kol))
        return;
    const std::optional<Decimal> kol = number(Kol, true);
    for (const auto &[p, t] : {std::pair{Iznos, Iznosuk}, std::pair{Duguje, Dugujeuk}}) {
        const std::optional<Decimal> piece = number(p, true);
        // A zero is passed as the previous total, so what stands in the total field has no part in
        // the result.
        if (kol && piece)
            m_fields.value(t)->setText(m_formats.value(t).editText(dec(reg::totalAfterPerPiece(*kol, *piece, Decimal()))));
    }
}

// Checks a group or account code when its field is left. A known code only refreshes the names,
// and an unknown one opens the dialog for a new group or account. If nothing is added there, the
// field is emptied, so an unknown code does not stay behind.
void AssetDialog::validateCode(const QString &variable)
{
    QLineEdit *f = m_fields.value(variable);
    const QString code = f->text().trimmed();
    // The dialog opened below takes the focus from the field, which can signal again; the flag
    // keeps that from opening a second one. An empty code is allowed and merely clears its name.
    if (m_validating || code.isEmpty()) {
        refreshNames();
        return;
    }
    // The other two code fields both hold accounts, so they share the account check and the
    // account dialog.
    const bool group = variable == Sgra;
    if (group ? reg::groupExists(m_session, code) : reg::accountExists(m_session, code)) {
        refreshNames();
        return;
    }
    m_validating = true;
    // Stays false if the guarded call ends early, and the field is then emptied as after a
    // refusal.
    bool added = false;
    runGuarded(m_session, [&] {
        added = group ? openNewGroupDialog(m_session, this, code) : openNewAccountDialog(m_session, this, code);
    });
    m_validating = false;
    // The code is taken back from the session and not from the typed text. Since setText leaves
    // the field unmodified, an emptying done here is not counted by takeEntry() as the user
    // clearing the field.
    f->setText(added ? (group ? m_session.sgra : m_session.racun).trimmed() : QString());
    refreshNames();
}

void AssetDialog::refreshNames()
{
    runGuarded(m_session, [this] {
        m_names.value(Sgra)->setText(lookups::kojagrupa2(m_session, m_fields.value(Sgra)->text()));
        m_names.value(Racun)->setText(lookups::kojiracun2(m_session, m_fields.value(Racun)->text()));
        m_names.value(Izvor)->setText(lookups::kojiracun2(m_session, m_fields.value(Izvor)->text()));
    });
}

// Picks a code for the field named by m_john, the code field that last had the focus. Pressing the
// button moves the focus away from that field, so the focus itself cannot tell which one is meant.
void AssetDialog::pick()
{
    runGuarded(m_session, [this] {
        const bool group = m_john == Sgra;
        // The lists are kept in the session and built only when empty, so later picks reuse them.
        if (group && m_session.argra.isEmpty())
            store::buildArgra(m_session);
        if (!group && m_session.arkpl.isEmpty())
            store::buildArkpl(m_session);
        PickRequest request;
        request.name = QStringLiteral("trazi2uni2");
        request.rows = group ? m_session.argra : m_session.arkpl;
        QLineEdit *f = m_fields.value(m_john);
        // When something existing is edited, the list opens on the current code; a new line leaves
        // the start row at its default.
        if (m_kind != Kind::NewLine) {
            const QString current = f->text().trimmed();
            // Keys are compared trimmed, and an empty field matches no row even if the list has a
            // blank key.
            for (int i = 0; i < request.rows.size(); ++i)
                if (request.rows[i].key.trimmed() == current && !current.isEmpty()) {
                    request.startRow = i;
                    break;
                }
        }
        const std::optional<PickResult> chosen = m_session.prompter().pick(request);
        // A cancelled pick or a row with a blank key leaves the field as it was.
        if (chosen && !chosen->row.key.trimmed().isEmpty())
            f->setText(chosen->row.key.trimmed());
        // Worked out before the focus moves, because entering a code field changes m_john.
        // Repeated picks thus walk from group to purchase account to source account and end on the
        // remark, even when nothing was chosen.
        const QString next = m_john == Sgra ? Racun : m_john == Racun ? Izvor : Napomena;
        m_fields.value(next)->setFocus();
        refreshNames();
    });
}

// For a new line, a code that already exists brings in the name, codes and remark of its asset.
// The lookup fills a separate entry, so session.reg.entry stays untouched until "OK", and the
// amounts and dates typed so far are kept. An unknown code changes nothing.
void AssetDialog::codeLeft()
{
    reg::AssetEntry probe;
    probe.sosa = m_fields.value(Sosa)->text();
    if (reg::fillFromExistingAsset(m_session, probe)) {
        for (const auto &[v, value] : {std::pair{Imeosa, probe.imeosa}, std::pair{Sgra, probe.sgra},
                                       std::pair{Racun, probe.racun}, std::pair{Izvor, probe.izvor},
                                       std::pair{Napomena, probe.napomena}})
            m_fields.value(v)->setText(value);
        refreshNames();
    }
}

void AssetDialog::proposeCode(bool next)
{
    runGuarded(m_session, [&] {
        m_fields.value(Sosa)->setText(next ? reg::nextFreeCode(m_session) : reg::previousCode(m_session));
    });
    // setText does not count as finished editing, so the focus goes to the code field, where
    // leaving it can start the lookup of an existing asset.
    m_fields.value(Sosa)->setFocus();
}

// Works on a copy and assigns it back only at the end, so a field that fails its check leaves the
// session's entry as it was. Starting from the present entry preserves the members that have no
// field here.
bool AssetDialog::takeEntry()
{
    reg::AssetEntry &e = m_session.reg.entry;
    reg::AssetEntry taken = e;
    taken.sosa = m_fields.value(Sosa)->text();
    taken.imeosa = m_fields.value(Imeosa)->text();
    taken.sgra = m_fields.value(Sgra)->text().trimmed();
    taken.racun = m_fields.value(Racun)->text().trimmed();
    taken.izvor = m_fields.value(Izvor)->text().trimmed();
    taken.napomena = m_fields.value(Napomena)->text();
    // A field counts as cleared only when the user emptied it by typing (setText by the dialog
    // itself leaves it unmodified).
    taken.cleared.clear();
    for (const QString &v : {Imeosa, Sgra, Racun, Izvor, Napomena})
        if (m_fields.value(v)->isModified() && m_fields.value(v)->text().trimmed().isEmpty())
            taken.cleared << v;
    if (m_kind != Kind::EditAsset) {
        // The totals are checked although only the quantity and the amounts per piece are taken
        // over, so an unreadable total also stops the saving. The first bad field reports itself
        // and gets the focus.
        for (const QString &v : {Kol, Iznos, Iznosuk, Duguje, Dugujeuk})
            if (!number(v))
                return false;
        for (const QString &v : {Datum, Datumu}) {
            const FieldFormat::Parsed parsed = m_formats.value(v).parse(m_fields.value(v)->text());
            if (!parsed.ok()) {
                m_session.prompter().inform(windowTitle(), parsed.error, MessageIcon::Information);
                m_fields.value(v)->setFocus();
                return false;
            }
            // A date can parse and still be implausible, so this second check has its own message.
            if (!documents::isSaneDate(parsed.value.toDate())) {
                m_session.prompter().inform(windowTitle(), documents::insaneDateMessage(parsed.value.toDate()),
                                            MessageIcon::Information);
                m_fields.value(v)->setFocus();
                return false;
            }
            (v == Datum ? taken.datum : taken.datumu) = parsed.value.toDate();
        }
        // The loop above has just parsed these fields, so the optionals hold values here.
        taken.kol = *number(Kol);
        taken.iznos = *number(Iznos);
        taken.duguje = *number(Duguje);
    }
    e = taken;
    return true;
}

// Saves according to the kind and closes only when the save reports success. If the guarded call
// ends early, `close` is still false and the dialog remains open with what was typed.
void AssetDialog::ok()
{
    if (!takeEntry())
        return;
    bool close = false;
    runGuarded(m_session, [this, &close] {
        const reg::AssetEntry &e = m_session.reg.entry;
        switch (m_kind) {
        case Kind::NewLine:
            // The result is a record number, with 0 meaning that nothing was saved; savedAsset()
            // hands it on to the caller.
            m_saved = reg::saveNewLine(m_session, e);
            close = m_saved != 0;
            // The locations open while this dialog is still up, after the save, and get the
            // quantity from the entry just saved.
            if (close && m_openLocationsBox->isChecked() && m_openLocations)
                m_openLocations(store::rightTrimmed(e.sosa).trimmed(), e.kol);
            break;
        case Kind::EditLine:
            close = reg::saveLineEdit(m_session, e);
            break;
        case Kind::EditAsset:
            close = reg::saveAssetEdit(m_session, m_asset, e);
            if (close)
                m_saved = m_asset;
            break;
        }
    });
    if (close)
        accept();
}

// Puts the waiting screen out of use and minimises it while the dialog is shown; done() brings it
// back.
void AssetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_waiting) {
        m_waiting->setEnabled(false);
        m_waiting->showMinimized();
    }
    recomputeTotals();
}

// Accepting and rejecting both end here, so the waiting screen returns whichever way the dialog
// closes, and it does so before the dialog hides.
void AssetDialog::done(int result)
{
    if (m_waiting) {
        m_waiting->setEnabled(true);
        m_waiting->showNormal();
    }
    QDialog::done(result);
}

AssetDialog::~AssetDialog()
{
    // QDialog's destructor hides the dialog, which takes the focus off a field: its "editing
    // finished" would then reach this dialog's members already destroyed, or ask a question from a
    // dialog on its way out. Nothing a field does from here on concerns a dialog being destroyed.
    for (QObject *child : findChildren<QObject *>()) {
        // The handlers given as lambdas were connected with this dialog as their context, so this
        // call cuts them off too.
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    // A dialog destroyed while still visible has not gone through done(), so the waiting screen
    // has to be released here.
    if (m_waiting && isVisible()) {
        m_waiting->setEnabled(true);
        m_waiting->showNormal();
    }
}

bool AssetDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *f = qobject_cast<QLineEdit *>(watched);
    if (f && event->type() == QEvent::FocusIn) {
        // The object name is the field's key. Only the three code fields are remembered, so moving
        // on to another field or to the button keeps the last of them as the target of a pick.
        const QString v = f->objectName();
        if (v == Sgra || v == Racun || v == Izvor) {
            m_john = v;
            refreshNames();
        }
    }
    if (f && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on to the next field, as Tab does; "OK" is pressed on purpose.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog on the entry the session already holds and returns the record of the saved line.
// Without an opener from the caller, a default one shows the asset's locations.
qint64 openNewLineDialog(Session &session, QWidget *parent, QWidget *waitingScreen,
                         std::function<void(const QString &, Decimal)> openLocations)
{
    AssetDialog dialog(session, AssetDialog::Kind::NewLine, 0, parent);
    dialog.setWaitingScreen(waitingScreen);
    if (!openLocations) {
        // The locations of the new line's asset, compared with the line's quantity, which is also
        // what "dodaj" puts at a chosen location.
        openLocations = [&session, parent](const QString &sosa, Decimal kol) {
            openAssetLocations(session, sosa, kol, kol, parent);
        };
    }
    // Has to be set before exec(), because ok() calls the opener while the dialog is still
    // running.
    dialog.setLocationOpener(std::move(openLocations));
    dialog.exec();
    return dialog.savedAsset();
}

// Does not load the line itself: session.reg.entry must have been prepared for it beforehand.
bool openLineEditDialog(Session &session, QWidget *parent)
{
    AssetDialog dialog(session, AssetDialog::Kind::EditLine, 0, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Loads the asset into the session's entry first and opens no dialog when that fails, so the
// fields never show the values of an earlier entry.
bool openAssetEditDialog(Session &session, qint64 recno, QWidget *parent)
{
    if (!reg::loadAssetEntry(session, recno, session.reg.entry))
        return false;
    AssetDialog dialog(session, AssetDialog::Kind::EditAsset, recno, parent);
    const bool saved = dialog.exec() == QDialog::Accepted;
    // The view is put back on the edited asset whether or not it was saved.
    session.view(store::Table::osa).setCurrent(recno);
    return saved;
}

} // namespace osa::ui
