#include "codelists/codelistdialogs.h"

#include "codelists/accounts.h"
#include "codelists/groups.h"
#include "codelists/locations.h"
#include "codelists/recorddialog.h"
#include "common/session.h"
#include "store/store.h"

#include <QLineEdit>

namespace osa::ui {

namespace {

const FieldFormat &rateFormat()
{
    static const FieldFormat f = FieldFormat::mask(QStringLiteral("999.999"));
    return f;
}

// The rate field of the group dialogs, bound to stopagra; the typed text is read on "OK".
QLineEdit *addRateField(RecordDialog &dialog, Session &session)
{
    return dialog.addField(QStringLiteral("stopa:"), rateFormat(),
                           rateFormat().editText(QVariant::fromValue(session.stopagra)), [&session](const QString &t) {
                               const FieldFormat::Parsed p = rateFormat().parse(t);
                               if (p.ok())
                                   session.stopagra = p.value.value<Decimal>();
                           });
}

// The typed rate, or its refusal shown (the dialog then stays open).
std::optional<Decimal> typedRate(Session &session, const QLineEdit *rate)
{
    const FieldFormat::Parsed p = rateFormat().parse(rate->text());
    if (!p.ok()) {
        session.prompter().inform(QStringLiteral("grupe amortizacije"), p.error, MessageIcon::Information);
        return std::nullopt;
    }
    return p.value.value<Decimal>();
}

bool runDialog(Session &session, RecordDialog &dialog)
{
    session.okej = false;
    dialog.exec();
    return session.okej;
}

} // namespace

bool openNewLocationDialog(Session &session, QWidget *parent)
{
    RecordDialog dialog(session, QStringLiteral("novitecaj"), QStringLiteral("tipovi dokumenata"), parent);
    dialog.addField(QStringLiteral("šifra:"), FieldFormat::text(6), session.sifratec,
                    [&session](const QString &t) { session.sifratec = t; });
    dialog.addField(QStringLiteral("naziv:"), FieldFormat::text(80), session.imetec,
                    [&session](const QString &t) { session.imetec = t; });
    dialog.addOkButton([&session] { return codelists::addLocation(session, session.sifratec, session.imetec); });
    return runDialog(session, dialog);
}

bool openNewAccountDialog(Session &session, QWidget *parent)
{
    RecordDialog dialog(session, QStringLiteral("novikpl"), QStringLiteral("novi račun"), parent);
    dialog.addField(QStringLiteral("račun:"), FieldFormat::text(10), session.racun,
                    [&session](const QString &t) { session.racun = t; });
    dialog.addField(QStringLiteral("naziv:"), FieldFormat::text(80), session.imerac,
                    [&session](const QString &t) { session.imerac = t; });
    dialog.addOkButton([&session] { return codelists::addAccount(session, session.racun, session.imerac); });
    return runDialog(session, dialog);
}

bool openNewAccountDialog(Session &session, QWidget *parent, const QString &number)
{
    session.racun = number;
    session.imerac.clear();
    return openNewAccountDialog(session, parent);
}

bool openNewGroupDialog(Session &session, QWidget *parent, const QString &code)
{
    session.sgra = code;
    session.imegra.clear();
    session.stopagra = Decimal();
    RecordDialog dialog(session, QStringLiteral("novigra"), QStringLiteral("nova grupa"), parent);
    dialog.addField(QStringLiteral("šifra:"), FieldFormat::text(10), session.sgra,
                    [&session](const QString &t) { session.sgra = t; });
    dialog.addField(QStringLiteral("naziv:"), FieldFormat::text(80), session.imegra,
                    [&session](const QString &t) { session.imegra = t; });
    QLineEdit *rate = addRateField(dialog, session);
    dialog.addOkButton([&session, rate] {
        const auto r = typedRate(session, rate);
        return r && codelists::addGroup(session, session.sgra, session.imegra, *r);
    });
    return runDialog(session, dialog);
}

bool openEditGroupDialog(Session &session, QWidget *parent)
{
    store::TableView &view = session.view(store::Table::gra);
    const qint64 before = view.current();
    const QVariantMap group = session.store().read(store::Table::gra, before);
    if (group.isEmpty())
        return false;
    const QString oldCode = group.value(QStringLiteral("sgra")).toString();
    session.sgra = oldCode;
    session.imegra = group.value(QStringLiteral("imegra")).toString();
    session.stopagra = group.value(QStringLiteral("stopagra")).value<Decimal>();

    RecordDialog dialog(session, QStringLiteral("editgra"), QStringLiteral("izmjena grupe"), parent);
    dialog.addField(QStringLiteral("šifra:"), FieldFormat::text(10), session.sgra,
                    [&session](const QString &t) { session.sgra = t; });
    dialog.addField(QStringLiteral("naziv:"), FieldFormat::text(80), session.imegra,
                    [&session](const QString &t) { session.imegra = t; });
    QLineEdit *rate = addRateField(dialog, session);
    dialog.addOkButton([&session, rate, oldCode] {
        const auto r = typedRate(session, rate);
        return r && codelists::changeGroup(session, oldCode, session.sgra, session.imegra, *r);
    });
    if (!runDialog(session, dialog))
        view.setCurrent(before);
    return session.okej;
}

} // namespace osa::ui
