/*
 * Offers the data tools of the settings as one verb whose first argument picks the tool. The three
 * checking and numbering tools work on the open register and report records removed and added,
 * while the kuna conversion also reads a second folder and reports its log, a count and its
 * errors.
 */
#include "verbs.h"

#include "session/session.h"
#include "settings/datatools.h"
#include "settings/kunaconversion.h"

#include <QDir>
#include <QFileInfo>

namespace {

using osa::cli::fail;

const QString Usage = QStringLiteral("alati provjera-lokacija|generiranje-brojeva|provjera-brojeva|kune-u-eure DIR");

// The data tools of the settings screen's page "alati". Their messages ("Gotovo.", the surplus
// warnings) go to the error stream through the prompter, as the screen shows them.
int runAlati(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    const QStringList args = options.positional();
    const QString tool = args.value(0);
    const bool conversion = tool == QLatin1String("kune-u-eure");
    // The conversion needs its folder and the other tools take none: "kune-u-eure" alone is
    // refused, and so is "provjera-brojeva DIR". Without arguments the tool is an empty string,
    // which fails the count.
    if (args.size() != (conversion ? 2 : 1)
        || !(conversion || tool == QLatin1String("provjera-lokacija") || tool == QLatin1String("generiranje-brojeva")
             || tool == QLatin1String("provjera-brojeva")))
        return fail(c, QStringLiteral("Upotreba: osa-cli ") + Usage);

    if (conversion) {
        const QString folder = QFileInfo(args.at(1)).absoluteFilePath();
        c.session.settings().setText(QStringLiteral("korputlane"), QDir::toNativeSeparators(folder));
        const osa::settings::ConversionResult result = osa::settings::convertKunaFolder(c.session, folder);
        // A refusal ends the verb before any log or count is printed; the errors further down come
        // with a finished result and are listed after it.
        if (!result.refused.isEmpty())
            return fail(c, result.refused);
        for (const QString &line : result.log)
            c.out << line << '\n';
        c.out << QStringLiteral("stavaka početnog stanja: %1").arg(result.openingLines) << Qt::endl;
        for (const QString &e : result.errors)
            c.err << e << '\n';
        c.err.flush();
        // Scripts see 1 when even one error was listed, although the count of opening lines was
        // printed.
        return result.errors.isEmpty() ? 0 : 1;
    }

    osa::settings::ToolResult result;
    if (tool == QLatin1String("provjera-lokacija"))
        result = osa::settings::checkLocations(c.session);
    else if (tool == QLatin1String("generiranje-brojeva"))
        result = osa::settings::generateAllNumbers(c.session);
    else
        result = osa::settings::checkNumbers(c.session);
    c.out << QStringLiteral("obrisano zapisa: %1, dodano zapisa: %2").arg(result.removed).arg(result.added) << Qt::endl;
    return 0;
}

// Initialised at program start, which puts the verb in the table before main looks it up. The
// argument count depends on the tool, so runAlati checks it itself.
const bool registered = osa::cli::registerVerb({
    QStringLiteral("alati"),
    Usage,
    QStringLiteral("Alati stranice \"alati\" u postavkama: provjera stanja po lokacijama, generiranje inventurnih "
                   "brojeva, provjera stanja po inventurnim brojevima i prijenos podataka u kunama iz direktorija DIR "
                   "u početno stanje u eurima (kao gumb \"kn >>> €\")."),
    true,
    runAlati,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
