/*
 * Builds and opens the modal print dialogs for the document open in the session and for the
 * transaction overview. For a document, its line kind picks the dialog name, the button and the
 * print function: an inventory count has a printout of its own, the other kinds share one. The
 * overview dialog edits the session's datod and datdo, and its print function is handed only the
 * session, so the typed dates have to be taken into the session first.
 */
#include "reports/printoutdialogs.h"

#include "common/fieldformat.h"
#include "documents/linekind.h"
#include "reports/countprintouts.h"
#include "reports/overview.h"
#include "reports/printouts.h"
#include "session/session.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

namespace {

// `differences` matters for a count alone: true gives kprometinv, false kprometinv1. A kind
// without a case of its own, io among them, gets kprometio.
QString dialogName(const documents::OpenDocument &doc, bool differences)
{
    switch (documents::lineKind(doc.kind())) {
    case documents::LineKind::in:
        return differences ? QStringLiteral("kprometinv") : QStringLiteral("kprometinv1");
    case documents::LineKind::am:
        return QStringLiteral("kpromet");
    case documents::LineKind::ra:
        return QStringLiteral("kprometrashod");
    case documents::LineKind::pr:
        return QStringLiteral("kprometprimka");
    default:
        return QStringLiteral("kprometio");
    }
}

} // namespace

DocumentPrintDialog::DocumentPrintDialog(Session &session, QWidget *parent, bool differences)
    : PrintDialog(session, dialogName(session.doc.open, differences), QStringLiteral("ispis"),
                  QStringLiteral("korpr_prom"), parent)
{
    // A count must return here; going on would add the shared print button as a second one.
    if (documents::lineKind(session.doc.open.kind()) == documents::LineKind::in) {
        // The session is held by reference and the document is read from it when printing, not
        // when the dialog is built.
        m_print = addReportButton(QStringLiteral("piši"), [&session, differences] {
            reports::printCountPrintout(session, session.doc.open, differences);
        });
        return;
    }
    const bool correction = documents::lineKind(session.doc.open.kind()) == documents::LineKind::io;
    m_print = addReportButton(correction ? QStringLiteral("Dalje") : QStringLiteral("piši"),
                              [&session] { reports::printDocumentPrintout(session, session.doc.open); });
    // CustomizeWindowHint drops the default frame buttons and WindowTitleHint brings back only the
    // title, so the added close button takes their place.
    if (correction) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        addCloseButton();
    }
}

void openDocumentPrintout(Session &session, QWidget *parent, bool differences)
{
    // A count passes without asking hasPrintout(), since it prints through printCountPrintout().
    const bool count = documents::lineKind(session.doc.open.kind()) == documents::LineKind::in;
    if (!count && !reports::hasPrintout(session.doc.open)) {
        session.prompter().inform(QStringLiteral("OSA"),
                                  QStringLiteral("Ova temeljnica nema ispis: samo primka, rashod, amortizacija, inventura i "
                                                 "promjena vrijednosti."),
                                  MessageIcon::Information);
        return;
    }
    DocumentPrintDialog dialog(session, parent, differences);
    dialog.exec();
}

OverviewDialog::OverviewDialog(Session &session, QWidget *parent)
    : PrintDialog(session, QStringLiteral("proomet"), QStringLiteral("ispis"), QStringLiteral("korpr_bilr"), parent),
      m_session(session)
{
    auto *form = new QFormLayout;
    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("datod"));
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("datdo"));
    for (QLineEdit *field : {m_from, m_to}) {
        FieldFormat::date().applyTo(field);
        // The signal can also come without an edit, for example on Enter in an untouched field, so
        // only a modified field is taken.
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (field->isModified())
                takeDates();
        });
    }
    form->addRow(QStringLiteral("od:"), m_from);
    form->addRow(QStringLiteral("do:"), m_to);
    optionsLayout()->insertLayout(0, form);
    showDates();

    m_print = addReportButton(
        QStringLiteral("piši"), [this] { reports::printTransactionOverview(m_session); }, [this] { return takeDates(); });
    addCloseButton();
    m_from->setFocus();
    m_from->selectAll();
}

// Overwrites both fields from the session, so text not yet taken is lost. It fills the dialog at
// the start and is also the callback handed to takeDateField().
void OverviewDialog::showDates()
{
    m_from->setText(FieldFormat::date().display(m_session.datod));
    m_to->setText(FieldFormat::date().display(m_session.datdo));
    m_from->setModified(false);
    m_to->setModified(false);
}

// Works in the order od, do and stops at the first refusal: when "od" is refused, "do" is not
// looked at and datdo keeps its value.
bool OverviewDialog::takeDates()
{
    for (QLineEdit *field : {m_from, m_to})
        if (!takeDateField(field, field == m_from ? m_session.datod : m_session.datdo, [this] { showDates(); }))
            return false;
    return true;
}

void openTransactionOverview(Session &session, QWidget *parent)
{
    OverviewDialog dialog(session, parent);
    dialog.exec();
}

} // namespace osa::ui
