/*
 * Runs the entry dialogs that create a new document and gives back the record of the one inserted.
 * The kind picks the path: depreciation has its own dialog, with a year and a question before a
 * repeated run, while the other kinds share one dialog whose name and caption vary. In both, the
 * accept handler reads the fields, calls the creating function and returns true only after a
 * successful creation. The record number starts at 0 and is set only there, so closing the dialog
 * without a document yields an empty result.
 */
#include "documents/newdocumentdialogs.h"

#include "common/entrydialog.h"
#include "common/formats.h"
#include "common/withprogress.h"
#include "counts/countopening.h"
#include "documents/depreciationdocument.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace osa::ui {

namespace doc = osa::documents;

namespace {

// Finds the record among the rows of the document table not marked as deleted. The result is 0
// when no row has the code, and the dialogs turn a 0 into "no document inserted".
qint64 recnoOfCode(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(store::Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 LIMIT 1"));
    st.bind(1, codedok);
    return st.step() ? st.integer(0) : 0;
}

// An empty message means there is nothing to say, so callers can pass on the message of a failed
// creation without testing it.
void show(Session &session, const doc::UserMessage &m)
{
    if (!m.isEmpty())
        session.prompter().inform(m.title, m.text);
}

// The depreciation document with its run.
doc::DepreciationCreation createWithProgress(Session &session, const doc::DepreciationFields &fields, QWidget *parent)
{
    return withProgress<doc::DepreciationCreation>(
        QStringLiteral("amortizacijaprogres"), QStringLiteral("obračun amortizacije, pričekajte..."), parent,
        [&] { return doc::createDepreciationDocument(session, fields); });
}

// An inventory count with its safety copy and its lines.
counts::CountCreation createCountWithProgress(Session &session, doc::NewKind kind, const doc::NewDocumentFields &fields,
                                              QWidget *parent)
{
    // Only CountByNumber maps to ByNumber. Every other kind would become a count by code, so the
    // caller has to sort out the two count kinds first.
    const counts::CountKind countKind =
        kind == doc::NewKind::CountByNumber ? counts::CountKind::ByNumber : counts::CountKind::ByCode;
    return withProgress<counts::CountCreation>(QStringLiteral("inventuraprogres"),
                                               QStringLiteral("otvaranje inventure, pričekajte..."), parent,
                                               [&] { return counts::createCount(session, countKind, fields); });
}

// The fields and the struct f are kept in step by two helpers: read() copies the fields into f, a
// rule of the documents module adjusts f, and write() shows the outcome. The handlers hold these
// locals by reference, which works because the dialog runs and ends inside this function.
std::optional<qint64> runDepreciationDialog(Session &session, QWidget *parent)
{
    doc::DepreciationFields f = doc::proposeDepreciationDocument(session);
    EntryDialog dialog(session, QStringLiteral("novitem"), QStringLiteral("nova temeljnica"), parent);
    // A proposed number of 0 appears as an empty field, and an empty field reads back as 0.
    QLineEdit *broj = dialog.addField(QStringLiteral("broj:"), f.broj ? QVariant(f.broj) : QVariant(),
                                      FieldFormat::integer(10));
    QLineEdit *datum = dialog.addField(QStringLiteral("datum:"), f.datum, FieldFormat::date());
    QLineEdit *opis = dialog.addField(QStringLiteral("opis:"), f.opis, FieldFormat::text(80));
    QLineEdit *godina = dialog.addField(QStringLiteral("godina amortizacije:"), f.godina, FieldFormat::integer(4));
    dialog.cancelButton()->hide(); // the close box cancels

    const QDate today = session.clock().today();
    // These conversions raise no error: text that is not a number becomes 0, which the accept
    // handler refuses for both the number and the year.
    auto read = [&] {
        f.broj = dialog.text(broj).trimmed().toLongLong();
        f.datum = parseDate(dialog.text(datum));
        f.opis = dialog.text(opis);
        f.godina = dialog.text(godina).trimmed().toInt();
    };
    // The document number is not written back, so what the user typed there stays as it is.
    auto write = [&] {
        datum->setText(dateText(f.datum));
        opis->setText(f.opis);
        godina->setText(f.godina ? QString::number(f.godina) : QString());
    };
    // The signal also comes when the field is left untouched. The modified flag limits the rule to
    // a date the user has typed, so merely tabbing through does not work out the other fields
    // again.
    QObject::connect(datum, &QLineEdit::editingFinished, &dialog, [&] {
        if (!datum->isModified())
            return;
        // Cleared before the rule runs, because the message below takes the focus and can make the
        // field signal again.
        datum->setModified(false);
        read();
        const doc::UserMessage m = doc::leaveDepreciationDate(f, today);
        write();
        // Shown after write(), so the adjusted values are already visible behind the message.
        show(session, m);
    });
    QObject::connect(godina, &QLineEdit::editingFinished, &dialog, [&] {
        if (!godina->isModified())
            return;
        godina->setModified(false);
        read();
        const doc::UserMessage m = doc::leaveDepreciationYear(f, today);
        write();
        show(session, m);
    });

    qint64 inserted = 0;
    dialog.onAccept([&] {
        read();
        if (f.broj == 0 || f.godina == 0)
            return false;
        // f outlives a refused attempt, so a consent given on an earlier "OK" must be withdrawn
        // before each new one.
        f.again = false;
        doc::DepreciationCreation created = createWithProgress(session, f, &dialog);
        if (created.existing) {
            // A second run for the year writes it off once more: only on an explicit "Da".
            if (!session.prompter().askYesNo(QStringLiteral("OSA"),
                                             created.message.text + QStringLiteral(" Obračunati još jednom?"), false))
                return false;
            f.again = true;
            created = createWithProgress(session, f, &dialog);
        }
        // Reached by the first run and by the agreed repetition alike, so both report failure
        // here.
        if (!created.created) {
            show(session, created.message);
            return false;
        }
        // The creation reports the document's code and not its record, hence the lookup.
        inserted = recnoOfCode(session, created.codedok);
        if (!created.run.skipped.isEmpty())
            session.prompter().inform(QStringLiteral("OSA"), created.run.skipped.join(QLatin1Char('\n')),
                                      MessageIcon::Warning);
        return true;
    });
    dialog.exec();
    return inserted ? std::optional<qint64>(inserted) : std::nullopt;
}

} // namespace

std::optional<qint64> runNewDocumentDialog(Session &session, doc::NewKind kind, QWidget *parent)
{
    if (kind == doc::NewKind::Depreciation)
        return runDepreciationDialog(session, parent);

    // The acquisition's name and caption are the starting values; a kind not matched below keeps
    // them.
    QString name = QStringLiteral("novitemprimka");
    QString caption = QStringLiteral("nova primka");
    if (kind == doc::NewKind::Disposal || kind == doc::NewKind::DisposalByNumber) {
        name = QStringLiteral("novitemrashod");
        caption = QStringLiteral("nova temeljnica rashoda");
    } else if (kind == doc::NewKind::Count || kind == doc::NewKind::CountByNumber) {
        name = QStringLiteral("noviteminv");
        caption = QStringLiteral("nova inventura");
    }
    doc::NewDocumentFields f = doc::proposeDocument(session, kind);
    EntryDialog dialog(session, name, caption, parent);
    QLineEdit *broj = dialog.addField(QStringLiteral("broj:"), f.broj ? QVariant(f.broj) : QVariant(),
                                      FieldFormat::integer(10));
    QLineEdit *datum = dialog.addField(QStringLiteral("datum:"), f.datum, FieldFormat::date());
    QLineEdit *opis = dialog.addField(QStringLiteral("opis:"), f.opis, FieldFormat::text(80));
    qint64 inserted = 0;
    dialog.onAccept([&] {
        f.broj = dialog.text(broj).trimmed().toLongLong();
        if (f.broj == 0)
            return false;
        // An empty optional refuses the entry, so f.datum is replaced only by a value the field's
        // format accepted.
        const std::optional<QVariant> date = dialog.value(datum);
        if (!date)
            return false;
        f.datum = date->toDate();
        f.opis = dialog.text(opis);
        // Counts take their own route because they run behind a progress bar and already return
        // the record number, which makes the lookup by code unnecessary.
        if (kind == doc::NewKind::Count || kind == doc::NewKind::CountByNumber) {
            const counts::CountCreation created = createCountWithProgress(session, kind, f, &dialog);
            if (!created.created) {
                show(session, created.message);
                return false;
            }
            inserted = created.temRecno;
            return true;
        }
        const doc::DocumentCreation created = doc::createDocument(session, kind, f);
        if (!created.created) {
            show(session, created.message);
            return false;
        }
        inserted = recnoOfCode(session, created.codedok);
        return true;
    });
    dialog.exec();
    return inserted ? std::optional<qint64>(inserted) : std::nullopt;
}

} // namespace osa::ui
