/*
 * Keeps the tables of verbs, their syntaxes and the reports, and reads the numbers and dates typed
 * as arguments. Other files fill the tables from static initialisers, and the accessors hand them
 * out read-only. The argument readers write their own refusal to the error stream, so a caller
 * only has to stop.
 */
#include "verbs.h"

#include "common/formats.h"
#include "documents/documentheader.h"

namespace osa::cli {

namespace {
std::map<QString, Verb> &registry()
{
    // Built on the first call, so a registration works whatever order the files' static
    // initialisers run in.
    static std::map<QString, Verb> all;
    return all;
}
std::map<QString, Syntax> &syntaxRegistry()
{
    static std::map<QString, Syntax> all;
    return all;
}
std::map<QString, Report> &reportRegistry()
{
    static std::map<QString, Report> all;
    return all;
}
} // namespace

bool registerReport(Report report)
{
    const QString name = report.name;
    // A second report with the same name replaces the first.
    reportRegistry()[name] = std::move(report);
    return true;
}

const std::map<QString, Report> &reports()
{
    return reportRegistry();
}

bool registerVerb(Verb verb)
{
    const QString name = verb.name;
    registry()[name] = std::move(verb);
    return true;
}

bool registerVerb(Verb verb, Syntax syntax)
{
    // Stored before the verb is moved from, because the key is read from `verb.name`.
    syntaxRegistry().insert_or_assign(verb.name, std::move(syntax));
    return registerVerb(std::move(verb));
}

const Syntax *syntaxOf(const QString &name)
{
    const auto found = syntaxRegistry().find(name);
    // The pointer stays valid as more verbs register, since std::map does not move its entries.
    return found == syntaxRegistry().end() ? nullptr : &found->second;
}

const std::map<QString, Verb> &verbs()
{
    return registry();
}

int fail(Context &c, const QString &text)
{
    c.err << text << Qt::endl;
    return 1;
}

qint64 documentNumberArg(Context &c, const QString &text)
{
    bool ok = false;
    const qint64 broj = text.trimmed().toLongLong(&ok);
    // " 42 " gives 42; "0", "-3", "12a" and a value too big for qint64 are refused.
    if (ok && broj > 0)
        return broj;
    fail(c, QStringLiteral("Neispravan broj temeljnice: %1").arg(text.trimmed()));
    return 0;
}

bool readDocumentNumber(Context &c, const Options &options, qint64 &broj)
{
    if (!options.has(QStringLiteral("broj")))
        return true;
    const qint64 typed = documentNumberArg(c, options.value(QStringLiteral("broj")));
    if (typed == 0)
        return false;
    if (typed > documents::MaxDocumentNumber) {
        fail(c, documents::numberTooLargeMessage().text);
        return false;
    }
    // Assigned only after both checks, so a refused option leaves the caller's number untouched.
    broj = typed;
    return true;
}

QDate dateArg(Context &c, const QString &text)
{
    const QDate date = parseDate(text);
    if (!date.isValid())
        fail(c, QStringLiteral("Neispravan datum: %1 (upišite dan/mjesec/godinu)").arg(text));
    return date;
}

} // namespace osa::cli
