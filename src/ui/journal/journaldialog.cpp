/*
 * Asks for a range of dates and an optional code, writes the journal page behind a progress window
 * and shows it. The page is shown only when the job reports success, but the entry counts as
 * accepted after either outcome.
 */
#include "journal/journaldialog.h"

#include "common/entrydialog.h"
#include "common/jobrunner.h"
#include "journal/changejournal.h"
#include "session/session.h"

#include <QLineEdit>

namespace osa::ui {

void openJournalDialog(Session &session, QWidget *owner)
{
    const QDate today = session.clock().today();
    EntryDialog dialog(session, QStringLiteral("dnevnik"), QStringLiteral("dnevnik promjena"), owner);
    // The range proposed runs from 1 January to today: opened on 15 May, it covers 1 January to 15
    // May of the same year.
    QLineEdit *from = dialog.addField(QStringLiteral("od:"), QDate(today.year(), 1, 1), FieldFormat::date());
    QLineEdit *to = dialog.addField(QStringLiteral("do:"), today, FieldFormat::date());
    QLineEdit *code = dialog.addField(QStringLiteral("šifra:"), QString(), FieldFormat::text(20));
    from->setObjectName(QStringLiteral("od"));
    to->setObjectName(QStringLiteral("do"));
    code->setObjectName(QStringLiteral("sifra"));
    dialog.onAccept([&] {
        const std::optional<QVariant> first = dialog.value(from);
        const std::optional<QVariant> last = dialog.value(to);
        // A date that gives no value refuses the entry, so the selection below is built from two
        // usable dates.
        if (!first || !last)
            return false;
        journal::Selection selection;
        selection.from = first->toDate();
        selection.to = last->toDate();
        selection.code = dialog.text(code).trimmed();
        // A long journal takes seconds to write: the window stays painted meanwhile.
        WriteResult written;
        // The job fills `written` through the reference, so it may be read only after runJob has
        // returned true.
        if (runJob(session, {QStringLiteral("dnevnikprogres"), QStringLiteral("dnevnik promjena, pričekajte..."), true, {}},
                   &dialog, [&] { written = journal::writeJournalPage(session, selection); }))
            journal::showPage(session, written);
        return true;
    });
    dialog.exec();
}

} // namespace osa::ui
