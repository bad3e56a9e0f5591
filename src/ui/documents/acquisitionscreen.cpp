/*
 * Shows and edits the lines of the open acquisition document on top of LineScreen, which holds the
 * grid. The constructor sets up the columns, two labels and the buttons; the handlers then work on
 * the grid's current record and on session.doc.open. updateLabels() is the one place that computes
 * the labels, and it runs on activation, on every move and whenever the grid's model reports
 * changed or reset data. New and edited lines are first prepared in the session by reg functions,
 * and the dialog opens after that.
 */
#include "documents/acquisitionscreen.h"

#include "codelists/codelist.h"
#include "common/formats.h"
#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/jobrunner.h"
#include "common/plainlabel.h"
#include "documents/taggedimport.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "register/registerscreens.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"
#include "documents/documentlookup.h"
#include "store/store.h"

#include <QBoxLayout>
#include <QLabel>

namespace osa::ui {

using store::Table;

namespace {

// A field missing from the record, or an empty record, gives an empty string rather than an error.
QString field(const QVariantMap &r, const char *name)
{
    return r.value(QString::fromLatin1(name)).toString();
}

// A missing field, or one that does not convert, gives a default-constructed Decimal.
Decimal number(const QVariantMap &r, const char *name)
{
    return r.value(QString::fromLatin1(name)).value<Decimal>();
}

} // namespace

AcquisitionScreen::AcquisitionScreen(Session &session, QWidget *parent)
    : LineScreen(session, QStringLiteral("prometprimka"), QStringLiteral("primka"), documents::LineKey::Ten, parent)
{
    const FieldFormat quantity = FieldFormat::mask(QStringLiteral("999,999.999"));
    const FieldFormat amount = FieldFormat::mask(QStringLiteral("999,999,999.99"));
    // Captions and fields do not match by name: "nabavna cijena" edits the field iznos and
    // "otpisano" edits duguje, while the column captioned "iznos" is computed from kol, iznos and
    // duguje and is not stored. The computed columns capture the session by reference, so it must
    // outlive the grid.
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).editable().width(10),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) { return lookups::kojiosa1(session, field(r, "sosa")); })
            .width(30),
        GridColumn::computed(QStringLiteral("konto"),
                             [&session](const QVariantMap &r) { return lookups::kojiosakonto(session, field(r, "sosa")); })
            .width(8),
        GridColumn::of(QStringLiteral("datum"), QStringLiteral("datum")).editable().width(10),
        GridColumn::of(QStringLiteral("dat.upotr."), QStringLiteral("datumu")).editable().width(10),
        GridColumn::of(QStringLiteral("kol."), QStringLiteral("kol")).as(quantity).editable().width(10),
        GridColumn::of(QStringLiteral("nabavna cijena"), QStringLiteral("iznos")).as(amount).editable().width(14),
        GridColumn::of(QStringLiteral("otpisano"), QStringLiteral("duguje")).as(amount).editable().width(14),
        GridColumn::computed(QStringLiteral("iznos"),
                             [](const QVariantMap &r) {
                                 return QVariant::fromValue(documents::acquisitionLineAmount(
                                     number(r, "kol"), number(r, "iznos"), number(r, "duguje")));
                             })
            .as(amount)
            .width(14),
    };
    auto *grid = new Grid(session, Table::promet, columns, this);
    grid->setMessageTitle(QStringLiteral("primka"));
    grid->setStretchColumn(1);
    grid->setCellChanged([this](const CellChange &change) { return dateAccepted(change); });
    setGrid(grid, 0);
    // An edited cell changes the total without moving the current line, so moved() alone would
    // leave the labels stale. A model reset is handled the same way.
    connect(grid->gridModel(), &QAbstractItemModel::dataChanged, this, [this] { updateLabels(); });
    connect(grid->gridModel(), &QAbstractItemModel::modelReset, this, [this] { updateLabels(); });

    auto *labels = new QHBoxLayout;
    m_name = plainLabel({}, this);
    m_name->setObjectName(QStringLiteral("nazivosa"));
    m_total = plainLabel({}, this);
    m_total->setObjectName(QStringLiteral("ukupno"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels->addWidget(m_name, 1);
    labels->addWidget(m_total);
    contentLayout()->addLayout(labels);

    addButton(QStringLiteral("novi"), [this] { newLine(false); }, Qt::Key_F5);
    addButton(QStringLiteral("kopija"), [this] { newLine(true); });
    addButton(QStringLiteral("promjeni"), [this] { editLine(); }, Qt::Key_F9);
    addButton(QStringLiteral("lokacije"), [this] { locations(true); });
    addKey(Qt::Key_F12, [this] { locations(false); });
    addButton(QStringLiteral("briši"),
              [this] {
                  // `this->` is required here: the constructor's local `grid` and parameter
                  // `session` hide the member functions of the same names. The line is looked up
                  // at the click, so the code passed along belongs to the line being deleted.
                  const qint64 line = this->grid()->currentRecno();
                  documents::deleteLine(this->session(), line,
                                        field(codelists::liveRecord(this->session(), Table::promet, line), "sosa"));
              },
              Qt::Key_F7);
    addSearchButtons();
    addPrintButton();
    addButton(QStringLiteral("upis iz datoteke"), [this] { importFile(); });
    addCloseButton();
    resize(1100, 560);
    updateLabels();
}

void AcquisitionScreen::updateLabels()
{
    // Without a current line the name is cleared, but the total is still computed, since it
    // belongs to the document and not to the line.
    runGuarded(session(), [this] {
        const QVariantMap line = codelists::liveRecord(session(), Table::promet, grid()->currentRecno());
        m_name->setText(line.isEmpty() ? QString() : lookups::kojiosa1(session(), field(line, "sosa")));
        m_total->setText(QStringLiteral("ukupno: ")
                         + zarez(documents::acquisitionNetTotal(session(), session().doc.open.codedok)));
    });
}

void AcquisitionScreen::activated()
{
    updateLabels();
}

void AcquisitionScreen::moved(qint64, int)
{
    updateLabels();
}

void AcquisitionScreen::newLine(bool copy)
{
    Session &s = session();
    const QString codedok = s.doc.open.codedok;
    const qint64 current = grid()->currentRecno();
    // Both branches prepare the entry from the line that was current when the button was pressed.
    // The document code is set after them, so it holds whichever branch ran.
    if (copy)
        reg::prepareLineCopy(s, current);
    else
        reg::prepareNewLine(s, codedok, current);
    s.reg.entry.codedok = codedok;
    // The dialog is no child of this screen, which waits minimised and disabled while it is open.
    if (openNewLineDialog(s, parentWidget(), this) != 0)
        s.view(Table::promet).setCurrent(documents::newestLine(s, codedok));
}

void AcquisitionScreen::editLine()
{
    // The dialog opens only if the preparation succeeds, since it works on what was prepared.
    if (reg::prepareLineEdit(session(), grid()->currentRecno()))
        openLineEditDialog(session(), this);
}

void AcquisitionScreen::locations(bool withQuantity)
{
    const QVariantMap line = codelists::liveRecord(session(), Table::promet, grid()->currentRecno());
    if (line.isEmpty())
        return;
    const QString sosa = field(line, "sosa");
    // "lokacije" passes the line's quantity for both number arguments, while F12 opens the same
    // asset's locations without any quantity.
    if (withQuantity)
        openAssetLocations(session(), sosa, number(line, "kol"), number(line, "kol"), this);
    else
        openAssetLocations(session(), sosa, this);
}

void AcquisitionScreen::importFile()
{
    // The file is chosen, read and imported as one job; each line shows in the name label meanwhile.
    JobDisplay display{QStringLiteral("uvozposao"), QStringLiteral("uvoz primke, pričekajte..."), true, {}};
    // A state without a label keeps the last imported line on display instead of blanking it.
    display.follow = [this](const JobControl::State &state) {
        if (!state.label.isEmpty())
            m_name->setText(state.label);
    };
    runJob(session(), display, this, [this] {
        documents::chooseAndImportTaggedFile(session(), [](const QString &line) { JobControl::progress(line); });
    });
    // Runs after the job whatever its outcome, so the grid shows the document's lines as the
    // import left them.
    documents::showDocumentLines(session(), QStringLiteral("sosa"));
}

} // namespace osa::ui
