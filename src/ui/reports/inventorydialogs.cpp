/*
 * Builds the three print dialogs for inventory lists on a common base that arranges their options
 * in a grid. Option groups, check boxes and text boxes are tied to named settings, which the
 * reports are left to read from the session. The date and the location range are different: they
 * are taken from their fields only when a report button is pressed, by a check that can stop the
 * report. Dialogs using the same setting name share its value, so a choice made in one also
 * applies in the others.
 */
#include "reports/inventorydialogs.h"

#include "common/formats.h"
#include "common/optiongroup.h"
#include "common/plainlabel.h"
#include "common/selectinglineedit.h"
#include "reports/inventorybyaccount.h"
#include "reports/inventorybylocation.h"
#include "reports/inventoryonelist.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace osa::ui {

namespace {

const QString Caption = QStringLiteral("ispis inventurnih listi");

QStringList quantityCaptions()
{
    return {QStringLiteral("sa količinama"), QStringLiteral("bez količina")};
}

QStringList orderCaptions()
{
    return {QStringLiteral("redoslijed po šiframa"), QStringLiteral("redoslijed po nazivima")};
}

// An editable box of the range: the listed codes with the "no bound" text, showing the setting.
QComboBox *rangeBox(QWidget *parent, const QString &settingName, const QStringList &items, const QString &current)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(settingName);
    box->setEditable(true);
    // Pressing Enter on a typed code must not add it to the list of offered codes.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // In an editable box this sets the text even when it is not among the items, so a stored code
    // that is no longer listed still appears.
    box->setCurrentText(current);
    return box;
}

} // namespace

InventoryDialog::InventoryDialog(Session &session, const QString &name, const QString &viewerSetting, QWidget *parent)
    : PrintDialog(session, name, Caption, viewerSetting, parent), m_session(session)
{
    // The grid must exist before a derived constructor runs, because `place`, `addFlagColumn` and
    // `addDateField` all put widgets into it.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    optionsLayout()->addLayout(m_grid);
}

// Moves an option that the print dialog has already added to its own layout. Without the removal
// the widget would be managed by two layouts.
void InventoryDialog::place(QWidget *widget, int row, int column, int columns)
{
    // The print dialog puts each option below the last; here they stand in a grid.
    optionsLayout()->removeWidget(widget);
    m_grid->addWidget(widget, row, column, 1, columns);
}

// Creates a text box tied to a setting; the caller has to lay it out. The stored text is given to
// the constructor, before the connection exists, so loading it does not write it back.
// `textChanged` also fires for text set by code, which keeps the setting equal to the box in every
// case.
QLineEdit *InventoryDialog::addText(const QString &settingName)
{
    auto *edit = new QLineEdit(m_session.settings().text(settingName), this);
    edit->setObjectName(settingName);
    connect(edit, &QLineEdit::textChanged, this,
            [this, settingName](const QString &text) { m_session.settings().setText(settingName, text); });
    return edit;
}

SelectingLineEdit *InventoryDialog::addDateField(int row, int column)
{
    auto *label = plainLabel(QStringLiteral("datum ispisa:"), this);
    m_date = new SelectingLineEdit(dateText(m_session.datdo), this);
    m_date->setObjectName(QStringLiteral("datdo"));
    // Ten characters are enough for a full date such as 31/12/2024.
    m_date->setMaxLength(10);
    label->setBuddy(m_date);
    // Label, field and stretch share one cell through this helper widget, so the date field stays
    // next to its label however wide the column becomes.
    auto *line = new QWidget(this);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_date);
    layout->addStretch(1);
    m_grid->addWidget(line, row, column);
    return m_date;
}

// Requires `addDateField` to have been called, since it reads `m_date` unchecked. Blank text
// passes and stands for no date. Text that does not parse leaves `datdo` as it was and keeps the
// typed text in the field for correction.
bool InventoryDialog::takeDate()
{
    const QString text = m_date->text().trimmed();
    const QDate date = parseDate(text);
    if (!text.isEmpty() && !date.isValid()) {
        m_session.prompter().inform(QStringLiteral("OSA"),
                                    QStringLiteral("Datum ispisa „%1“ nije ispravan (upišite dan/mjesec/godinu).").arg(text),
                                    MessageIcon::Stop);
        m_date->setFocus();
        return false;
    }
    m_session.datdo = date;
    // Writes the accepted date back in the standard form, so the user sees how the entry was
    // understood.
    m_date->setText(dateText(date));
    return true;
}

void InventoryDialog::addFlagColumn(const QList<std::pair<QString, QString>> &boxes, int row, int column, int rows)
{
    auto *flags = new QWidget(this);
    auto *layout = new QVBoxLayout(flags);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, setting] : boxes) {
        QCheckBox *box = addFlag(caption, setting);
        // `addFlag` has already put the box into the options layout; it is taken out so that the
        // column can hold it.
        optionsLayout()->removeWidget(box);
        layout->addWidget(box);
    }
    // The column often spans rows that are taller than its boxes; the stretch takes the spare
    // height at the bottom and keeps the boxes together at the top.
    layout->addStretch(1);
    m_grid->addWidget(flags, row, column, rows, 1);
}

QPushButton *InventoryDialog::addButton(const QString &caption, std::function<void()> report,
                                        std::function<bool()> ready)
{
    QPushButton *button = addReportButton(caption, std::move(report), std::move(ready));
    button->setAutoDefault(true);
    return button;
}

LocationListsDialog::LocationListsDialog(Session &session, QWidget *parent)
    : InventoryDialog(session, QStringLiteral("inventurneliste"), QStringLiteral("korpr_inv"), parent)
{
    const bool books = session.booksMode();
    const store::Settings &st = session.settings();
    const QStringList codes = reports::locationRangeCodes(session);
    // A blank setting means no bound and is shown as the start or end text instead of an empty
    // box.
    const QString from = st.text(QStringLiteral("korsifratecod")).trimmed();
    const QString to = st.text(QStringLiteral("korsifratecdo")).trimmed();
    // The start text comes first in one box and the end text last in the other. With codes 01 and
    // 02 the first box offers start, 01, 02 and the second offers 01, 02, end. Neither box is tied
    // to its setting, so closing the dialog without printing leaves the stored range unchanged.
    m_from = rangeBox(this, QStringLiteral("korsifratecod"), QStringList{reports::rangeStartText()} + codes,
                      from.isEmpty() ? reports::rangeStartText() : from);
    m_to = rangeBox(this, QStringLiteral("korsifratecdo"), codes + QStringList{reports::rangeEndText()},
                    to.isEmpty() ? reports::rangeEndText() : to);
    auto *range = new QWidget(this);
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    auto *fromLabel = plainLabel(books ? QStringLiteral("šifre pisaca od") : QStringLiteral("šifre lokacija od"), range);
    auto *toLabel = plainLabel(QStringLiteral("do:"), range);
    fromLabel->setBuddy(m_from);
    toLabel->setBuddy(m_to);
    rangeLayout->addWidget(fromLabel);
    rangeLayout->addWidget(m_from, 1);
    rangeLayout->addWidget(toLabel);
    rangeLayout->addWidget(m_to, 1);
    m_grid->addWidget(range, 0, 0, 1, 2);

    // The three option groups fill rows 1 to 3 of the left column, and the check boxes beside them
    // span the same three rows. A further group needs a larger span below and new row numbers for
    // the date and the progress label.
    place(addOptionGroup(QStringLiteral("korkoli"), quantityCaptions()), 1, 0);
    place(addOptionGroup(QStringLiteral("korinvpotpis"),
                         {QStringLiteral("potpis na svaku listu"), QStringLiteral("potpisi na zasebnu stranicu"),
                          QStringLiteral("potpisi samo na kraju")}),
          2, 0);
    place(addOptionGroup(QStringLiteral("korredoslijedinv"), orderCaptions()), 3, 0);

    // In books mode only the caption of the unassigned items changes; the setting behind it is the
    // same.
    addFlagColumn(
        {
            {QStringLiteral("svaka lista na posebnu stranicu"), QStringLiteral("korispinvstr")},
            {books ? QStringLiteral("ispis neraspoređenih knjiga") : QStringLiteral("ispis neraspoređenih OSA"),
             QStringLiteral("korispinvneras")},
            {QStringLiteral("ispis nabavnih vrijednosti"), QStringLiteral("korispnab")},
            {QStringLiteral("ispis sadašnjih vrijednosti"), QStringLiteral("korispsad")},
            {QStringLiteral("ispis napomene"), QStringLiteral("kornapo")},
            {QStringLiteral("ispis inventurnih brojeva"), QStringLiteral("korispinvbr")},
            {QStringLiteral("potpisi zadužio / ravnatelj"), QStringLiteral("korinvpotpiszadrav")},
        },
        1, 1, 3);

    addDateField(4, 0);
    m_progress = plainLabel(QStringLiteral(" "), this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_grid->addWidget(m_progress, 5, 0, 1, 2);

    // A blank label is replaced by a space, so the line keeps its height between runs.
    followReports([this](const JobControl::State &state) {
        m_progress->setText(state.label.isEmpty() ? QStringLiteral(" ") : state.label);
    });
    m_print = addButton(
        QStringLiteral("piši"),
        [this] {
            // The label names the asset whose value the closing total is adding.
            reports::printLocationLists(m_session, [](const QString &sosa, const QString &imeosa) {
                // An asset with code 15 and name Stol appears as "15 Stol".
                JobControl::progress(sosa + QLatin1Char(' ') + imeosa);
            });
            // An empty label at the end clears the last asset's name from the dialog.
            JobControl::progress(QString());
        },
        [this] { return takeOptions(); });
    addCloseButton();
    m_from->setFocus();
}

// The range is stored only once the date has been accepted, so a refused date leaves the old range
// in the settings. When a box still shows the start or end text, that text itself is stored, and
// the constructor shows it again next time.
bool LocationListsDialog::takeOptions()
{
    m_session.procedura = QStringLiteral("INVENTURNELISTE.ispis.1.");
    if (!takeDate())
        return false;
    m_session.settings().setText(QStringLiteral("korsifratecod"), m_from->currentText().trimmed());
    m_session.settings().setText(QStringLiteral("korsifratecdo"), m_to->currentText().trimmed());
    return true;
}

OneListDialog::OneListDialog(Session &session, QWidget *parent)
    : InventoryDialog(session, QStringLiteral("inventurneliste2"), QStringLiteral("korpr_inv2"), parent)
{
    // `korkoli` and `korredoslijedinv` are used by all three dialogs, so the choice of quantities
    // and order carries over between them.
    place(addOptionGroup(QStringLiteral("korkoli"), quantityCaptions()), 0, 0);
    place(addOptionGroup(QStringLiteral("korredoslijedinv"), orderCaptions()), 1, 0);
    place(addOptionGroup(QStringLiteral("korinvpotpis"),
                         {QStringLiteral("potpis na svaku listu"), QStringLiteral("potpisi na zasebnu stranicu"),
                          QStringLiteral("zadužio / ravnatelj")}),
          2, 0);

    // The settings for values end in 2 here and in 3 in the dialog by account, so each dialog
    // remembers its own choice of values, while `kornapo` is common to all three.
    addFlagColumn(
        {
            {QStringLiteral("bez datuma"), QStringLiteral("korbezdatuma")},
            {QStringLiteral("ispis sa lokacijama"), QStringLiteral("korsalokacijama")},
            {QStringLiteral("ispis nabavnih vrijednosti"), QStringLiteral("korispnab2")},
            {QStringLiteral("ispis otpisanih vrijednosti"), QStringLiteral("korispotp2")},
            {QStringLiteral("ispis sadašnjih vrijednosti"), QStringLiteral("korispsad2")},
            {QStringLiteral("ispis napomene"), QStringLiteral("kornapo")},
        },
        0, 1, 3);

    auto *filter = new QWidget(this);
    auto *filterLayout = new QGridLayout(filter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    auto *filterLabel = plainLabel(QStringLiteral("ispiši samo OSA koje imaju u nazivu:"), filter);
    QLineEdit *first = addText(QStringLiteral("korfilimeosa1"));
    QLineEdit *second = addText(QStringLiteral("korfilimeosa2"));
    first->setMaxLength(80);
    second->setMaxLength(80);
    filterLabel->setBuddy(first);
    OptionGroup *join = addOptionGroup(QStringLiteral("korfildaliimeosa1"),
                                       {QStringLiteral("I"), QStringLiteral("ILI"), QStringLiteral("OSIM")});
    // The group goes into the nested filter grid, not into `m_grid`, so `place` cannot be used and
    // the removal is done by hand.
    optionsLayout()->removeWidget(join);
    filterLayout->addWidget(filterLabel, 0, 0, 1, 2);
    filterLayout->addWidget(first, 1, 0);
    filterLayout->addWidget(second, 2, 0);
    // Spans both text rows, because the choice of I, ILI or OSIM says how the two name filters are
    // combined.
    filterLayout->addWidget(join, 1, 1, 2, 1);
    m_grid->addWidget(filter, 3, 0, 1, 2);

    addDateField(4, 0);
    // The check sets `procedura` before it takes the date, so the value is already in place when a
    // date is refused. The second button does the same with its own value, and both read the one
    // date field.
    m_print = addButton(QStringLiteral("piši"), [this] { reports::printOneList(m_session); }, [this] {
        m_session.procedura = QStringLiteral("INVENTURNELISTE2.ispis.");
        return takeDate();
    });
    m_table = addButton(QString(), [this] { reports::printFlatTable(m_session); }, [this] {
        m_session.procedura = QStringLiteral("INVENTURNELISTE2a.ispis.");
        return takeDate();
    });
    m_table->setObjectName(QStringLiteral("inventura2a"));
    // The button has no caption, so the tooltip and the accessible name are what tell the user, or
    // a screen reader, what it does.
    m_table->setToolTip(QStringLiteral("tablica svih sredstava po lokacijama (inventura2a.html)"));
    m_table->setAccessibleName(QStringLiteral("tablica"));
    m_table->setMinimumWidth(40);
    addCloseButton();
}

AccountListsDialog::AccountListsDialog(Session &session, QWidget *parent)
    : InventoryDialog(session, QStringLiteral("inventurneliste3"), QStringLiteral("korpr_inv3"), parent)
{
    auto *range = new QWidget(this);
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    // Both account bounds are written to their settings on every change, so nothing has to be
    // collected when the report starts.
    QLineEdit *from = addText(QStringLiteral("korracunod"));
    QLineEdit *to = addText(QStringLiteral("korracundo"));
    from->setMaxLength(10);
    to->setMaxLength(10);
    auto *fromLabel = plainLabel(QStringLiteral("konta od:"), range);
    auto *toLabel = plainLabel(QStringLiteral("do:"), range);
    fromLabel->setBuddy(from);
    toLabel->setBuddy(to);
    rangeLayout->addWidget(fromLabel);
    rangeLayout->addWidget(from, 1);
    rangeLayout->addWidget(toLabel);
    rangeLayout->addWidget(to, 1);
    m_grid->addWidget(range, 0, 0, 1, 2);

    place(addOptionGroup(QStringLiteral("korkoli"), quantityCaptions()), 1, 0);
    place(addOptionGroup(QStringLiteral("korredoslijedinv"), orderCaptions()), 2, 0);
    addFlagColumn(
        {
            {QStringLiteral("svaka lista na posebnu stranicu"), QStringLiteral("korispinvstr")},
            {QStringLiteral("bez datuma"), QStringLiteral("korbezdatuma")},
            {QStringLiteral("ispis nabavnih vrijednosti"), QStringLiteral("korispnab3")},
            {QStringLiteral("ispis napomene"), QStringLiteral("kornapo")},
        },
        1, 1, 2);

    // This dialog has no date field and `m_date` stays null, so the button is given no check;
    // `takeDate` must not be used here. `procedura` is therefore set inside the report action
    // itself.
    m_print = addButton(QStringLiteral("piši"), [this] {
        m_session.procedura = QStringLiteral("INVENTURNELISTE3.ispis.start.");
        reports::printAccountLists(m_session);
    });
    addCloseButton();
    from->setFocus();
}

// The dialog is destroyed on return, but the date it accepted stays in the session and is shown
// the next time a dialog with a date field opens.
void openLocationListsDialog(Session &session, QWidget *parent)
{
    LocationListsDialog dialog(session, parent);
    dialog.exec();
}

void openOneListDialog(Session &session, QWidget *parent)
{
    OneListDialog dialog(session, parent);
    dialog.exec();
}

void openAccountListsDialog(Session &session, QWidget *parent)
{
    AccountListsDialog dialog(session, parent);
    dialog.exec();
}

} // namespace osa::ui
