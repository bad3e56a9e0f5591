/*
 * Runs the modal dialogs that add a location, an account or a group, or change a group. Fields
 * start from the session's shared variables; on accept the typed values go back into them and then
 * to the codelists rule, whose answer the dialog receives. Success is reported through
 * session.okej, which this code only clears before the dialog and reads after it.
 */
#include "codelists/codelistdialogs.h"

#include "codelists/accounts.h"
#include "codelists/groups.h"
#include "codelists/locations.h"
#include "common/entrydialog.h"
#include "session/session.h"
#include "store/store.h"

#include <QLineEdit>

namespace osa::ui {

namespace {

// A field of a code-list dialog, named after its label (without the colon) for the tests.
QLineEdit *addField(EntryDialog &dialog, const QString &label, const QVariant &value, const FieldFormat &format)
{
    QLineEdit *field = dialog.addField(label, value, format);
    // Cuts the last character whatever it is, so a label must end with its colon: "šifra:" gives
    // the name "šifra".
    field->setObjectName(label.chopped(1));
    return field;
}

// The three fields of the group dialogs, starting from sgra, imegra and stopagra.
struct GroupFields
{
    QLineEdit *code;
    QLineEdit *name;
    QLineEdit *rate;
};

GroupFields addGroupFields(EntryDialog &dialog, Session &session)
{
    // Values in braces are evaluated from left to right, so the fields are added to the dialog as
    // code, name, rate.
    return {addField(dialog, QStringLiteral("šifra:"), session.sgra, FieldFormat::text(10)),
            addField(dialog, QStringLiteral("naziv:"), session.imegra, FieldFormat::text(80)),
            addField(dialog, QStringLiteral("stopa:"), QVariant::fromValue(session.stopagra),
                     FieldFormat::mask(QStringLiteral("999.999")))};
}

// Takes the typed group into sgra, imegra and stopagra; false (the rate's message shown) when the
// rate is refused.
bool takeGroup(EntryDialog &dialog, Session &session, const GroupFields &f)
{
    // The rate is checked before anything is stored, so a refused one leaves all three session
    // variables as they were.
    const auto rate = dialog.value(f.rate);
    if (!rate)
        return false;
    session.sgra = dialog.text(f.code);
    session.imegra = dialog.text(f.name);
    session.stopagra = rate->value<Decimal>();
    return true;
}

bool run(Session &session, EntryDialog &dialog)
{
    // Without this a flag left true by an earlier dialog would make a cancelled one look
    // successful.
    session.okej = false;
    dialog.exec();
    return session.okej;
}

} // namespace

bool openNewLocationDialog(Session &session, QWidget *parent)
{
    EntryDialog dialog(session, QStringLiteral("novitecaj"), QStringLiteral("nova lokacija"), parent);
    QLineEdit *code = addField(dialog, QStringLiteral("šifra:"), session.sifratec, FieldFormat::text(6));
    QLineEdit *name = addField(dialog, QStringLiteral("naziv:"), session.imetec, FieldFormat::text(80));
    // Capturing locals by reference works because the dialog runs and closes within this function.
    // The typed values are stored before the rule is asked, so an entry it refuses still stays in
    // the session variables.
    dialog.onAccept([&] {
        session.sifratec = dialog.text(code);
        session.imetec = dialog.text(name);
        return codelists::addLocation(session, session.sifratec, session.imetec);
    });
    return run(session, dialog);
}

bool openNewAccountDialog(Session &session, QWidget *parent)
{
    EntryDialog dialog(session, QStringLiteral("novikpl"), QStringLiteral("novi račun"), parent);
    QLineEdit *number = addField(dialog, QStringLiteral("račun:"), session.racun, FieldFormat::text(10));
    QLineEdit *name = addField(dialog, QStringLiteral("naziv:"), session.imerac, FieldFormat::text(80));
    dialog.onAccept([&] {
        session.racun = dialog.text(number);
        session.imerac = dialog.text(name);
        return codelists::addAccount(session, session.racun, session.imerac);
    });
    return run(session, dialog);
}

bool openNewAccountDialog(Session &session, QWidget *parent, const QString &number)
{
    // The dialog fills its fields from the session, so both variables have to be set before it is
    // built.
    session.racun = number;
    session.imerac.clear();
    return openNewAccountDialog(session, parent);
}

bool openNewGroupDialog(Session &session, QWidget *parent, const QString &code)
{
    session.sgra = code;
    session.imegra.clear();
    session.stopagra = Decimal();
    EntryDialog dialog(session, QStringLiteral("novigra"), QStringLiteral("nova grupa"), parent);
    const GroupFields fields = addGroupFields(dialog, session);
    dialog.onAccept([&] {
        // A refused rate ends the expression here, and addGroup is not called.
        return takeGroup(dialog, session, fields)
               && codelists::addGroup(session, session.sgra, session.imegra, session.stopagra);
    });
    return run(session, dialog);
}

bool openEditGroupDialog(Session &session, QWidget *parent)
{
    store::TableView &view = session.view(store::Table::gra);
    const qint64 before = view.current();
    // A view past the end has record number 0. When no record is found the function returns before
    // the dialog is built, with okej left untouched.
    const QVariantMap group = session.store().read(store::Table::gra, before);
    if (group.isEmpty())
        return false;
    // Kept apart from session.sgra, which takeGroup overwrites with the typed code: changeGroup
    // needs both the old and the new one.
    const QString oldCode = group.value(QStringLiteral("sgra")).toString();
    session.sgra = oldCode;
    session.imegra = group.value(QStringLiteral("imegra")).toString();
    session.stopagra = group.value(QStringLiteral("stopagra")).value<Decimal>();

    EntryDialog dialog(session, QStringLiteral("editgra"), QStringLiteral("izmjena grupe"), parent);
    const GroupFields fields = addGroupFields(dialog, session);
    dialog.onAccept([&] {
        return takeGroup(dialog, session, fields)
               && codelists::changeGroup(session, oldCode, session.sgra, session.imegra, session.stopagra);
    });
    // After a change the view is not moved here, so the position changeGroup left is kept.
    if (!run(session, dialog))
        view.setCurrent(before);
    return session.okej;
}

} // namespace osa::ui
