/*
 * Closes a year and opens it again in the database's record of closed years. Closing first counts
 * what the year still lacks and asks before going on; opening asks for the settings password when
 * one is set. Both return a YearChange whose message tells the result, with done left false on
 * each path that changes nothing. Neither checks the range of the year itself; yearArg does that
 * for typed text.
 */
#include "settings/yearclosing.h"

#include "session/session.h"
#include "shell/password.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/store.h"

#include <QDateTime>

namespace osa::settings {

namespace {

const QString Title = QStringLiteral("zaključavanje godine");

// "1 stavku", "3 stavke", "5 stavki", "12 stavki", "21 stavku".
QString linesText(int n)
{
    // The last two digits keep the teens out of the first two forms: 22 ends in 2 and takes
    // "stavke", while 12 and 112 fall through to "stavki", as do 11 and 0.
    const int last = n % 10, lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("%1 stavku").arg(n);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 stavke").arg(n);
    return QStringLiteral("%1 stavki").arg(n);
}

// Tries USER, then USERNAME, the variable Windows sets; the fallback word keeps the name stored
// with a closed year from being empty.
QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("nepoznat") : name;
}

// Padded to four digits so that it can equal the first four characters of a stored date: 987
// becomes "0987".
QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QStringList YearFindings::lines(int year) const
{
    QStringList out;
    if (noDepreciation)
        out << QStringLiteral("Godina %1 nema temeljnicu amortizacije.").arg(year);
    if (unvaluedDisposalLines > 0)
        out << QStringLiteral("Godina %1 ima %2 rashoda bez vrijednosti.").arg(year).arg(linesText(unvaluedDisposalLines));
    return out;
}

// Only counts and changes nothing, so it can be run without closing the year. Rows marked as
// deleted are left out of both counts.
YearFindings checkYear(Session &session, int year)
{
    store::Database &db = session.db();
    YearFindings f;
    store::Statement am = db.prepare(QStringLiteral("SELECT count(*) FROM ") + session.store().name(store::Table::tem)
                                     + QStringLiteral(" WHERE deleted = 0 AND substr(codedok, -2) = 'am' AND "
                                                      "(godamo = ?1 OR substr(datumtem, 1, 4) = ?2)"));
    // The year is bound twice, as a number for godamo and as text for the start of datumtem. A
    // document with godamo 2023 dated in January 2024 thus counts for 2023 as well.
    am.bind(1, year).bind(2, yearText(year));
    am.step();
    f.noDepreciation = am.integer(0) == 0;
    // A line is counted only when a1r and a2r are both 0; one stored value is enough to leave it
    // out.
    store::Statement ra = db.prepare(QStringLiteral("SELECT count(*) FROM ") + session.store().name(store::Table::promet)
                                     + QStringLiteral(" WHERE deleted = 0 AND substr(codedok, -2) = 'ra' AND sosa <> '' "
                                                      "AND kol <> 0 AND a1r = 0 AND a2r = 0 AND substr(datum, 1, 4) = ?1"));
    ra.bind(1, yearText(year));
    ra.step();
    f.unvaluedDisposalLines = int(ra.integer(0));
    return f;
}

int yearArg(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const int year = t.toInt(&ok);
    // The length test refuses "02024", which toInt would read as 2024; blanks around the year are
    // already trimmed off.
    return ok && t.size() == 4 && year >= store::FirstClosableYear && year <= store::LastClosableYear ? year : 0;
}

YearChange closeYear(Session &session, int year, bool anyway)
{
    session.procedura = QStringLiteral("ZAKLJUCAVANJE.zakljucaj.");
    session.requireWriteAccess();
    YearChange out;
    // Returning before the check keeps findings empty for a year that was already closed, and the
    // moment and user stored at its closing are not written anew.
    if (store::isYearClosed(session.db(), year)) {
        out.message = QStringLiteral("Godina %1 je već zaključana.").arg(year);
        return out;
    }
    const YearFindings found = checkYear(session, year);
    // Filled in before the question, so the caller gets the findings also when the user declines
    // or when `anyway` skips the question.
    out.findings = found.lines(year);
    if (found.any() && !anyway
        && !session.prompter().askYesNo(Title, out.findings.join(QLatin1Char('\n'))
                                                   + QStringLiteral("\nŽelite li ipak zaključati godinu %1?").arg(year))) {
        out.message = QStringLiteral("Godina %1 nije zaključana.").arg(year);
        return out;
    }
    // The clock is read after the answer, so the stored moment is that of the closing, not of the
    // question.
    store::lockYear(session.db(), {year, session.clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), userName()});
    out.done = true;
    out.message = QStringLiteral("Godina %1 je zaključana.").arg(year);
    return out;
}

YearChange openYear(Session &session, int year)
{
    session.procedura = QStringLiteral("ZAKLJUCAVANJE.otkljucaj.");
    session.requireWriteAccess();
    YearChange out;
    if (!store::isYearClosed(session.db(), year)) {
        out.message = QStringLiteral("Godina %1 nije zaključana.").arg(year);
        return out;
    }
    const QString stored = session.settings().text(QStringLiteral("korfina"));
    if (shell::passwordRequired(stored)) {
        const std::optional<QString> typed = session.prompter().askText(QStringLiteral("upišite lozinku"),
                                                                        QStringLiteral("lozinka postavki:"), false);
        // An empty optional means the question was withdrawn; it is tested first because `*typed`
        // may not be read then. The two cases also get different messages.
        if (!typed || !shell::passwordMatches(stored, *typed)) {
            out.message = typed ? QStringLiteral("Pogrešna lozinka. Godina %1 ostaje zaključana.").arg(year)
                                : QStringLiteral("Godina %1 ostaje zaključana.").arg(year);
            return out;
        }
    }
    // Reached only when no password is required or the typed one matched.
    store::unlockYear(session.db(), year);
    out.done = true;
    out.message = QStringLiteral("Godina %1 je otključana.").arg(year);
    return out;
}

} // namespace osa::settings
