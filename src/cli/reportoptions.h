#pragma once

#include "common/commandline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::cli {

struct Context;
using Options = CommandLine;

// One option of a report verb, standing for one control of the report's dialog. A verb's options
// set the settings the dialog would set (in this run only: nothing is saved) before the report is
// written.
struct ReportOption
{
    enum Kind {
        Flag,       // a check box: "--name" or "--name da" on, "--name ne" off
        Choice,     // one option of an option group: "--name" sets `setting` to `value`
        Text,       // a text box: "--name TEKST" (empty allowed)
        TextChoice, // a text joined by one option of a group: "--name TEKST" sets `setting` to the text
                    // and `choiceSetting` to `value`
        Date,       // the date box: "--name D" (d/m/yyyy) or "--name ''" for none; sets session.datdo
    };

    QString name; // without "--", e.g. "sa-kolicinama"
    Kind kind = Flag;
    QString setting;
    int value = 0;
    QString choiceSetting;
};

// The option groups every inventory dialog has.
QList<ReportOption> quantityOptions();   // --sa-kolicinama | --bez-kolicina (korkoli)
QList<ReportOption> orderOptions();      // --redoslijed-po-siframa | --redoslijed-po-nazivima (korredoslijedinv)
QList<ReportOption> tableStyleOptions(); // --mreza | --vodoravne-crte | --okomite-crte | --bez-crta | --stisnuto (korcrte)

// The options of the dialog `inventurneliste2`, shared by its two verbs.
QList<ReportOption> oneListOptions();

// Applies the options `args` of the page `verb` ("ispis inventurne-liste") to the session. Refuses, with a Croatian line on the error stream and
// the exit code 1, an option the verb does not know, a value an option cannot take, two options of
// one group, and any argument that is not an option. Returns 0 when every option was applied.
int applyReportOptions(Context &c, const QStringList &args, const QString &verb, const QList<ReportOption> &options);

// The usage text of the options: "[--od A] [--sa-kolicinama|--bez-kolicina] …".
QString reportUsage(const QList<ReportOption> &options);

// Writes the path of the page the report wrote (the setting `korexcel`) and returns 0; or the
// error and 1 when the page could not be written.
int printWrittenPath(Context &c, bool written, const QString &error);

// Whether a page's arguments are refused: an option not among `known` (names without "--"), or
// other than `positional` arguments. True after writing the usage (naming the unknown option
// first) on the error stream.
bool pageUsageError(Context &c, const Options &options, const QStringList &known, int positional, const QString &usage);

// A date of a page's option as typed (dd/mm/gggg); invalid after saying "Neispravan datum „…“"
// on the error stream.
QDate pageDateArg(Context &c, const QString &text);

// The date of a page's option `name` into `date` (left as it is without the option); false after
// the message of pageDateArg.
bool readPageDate(Context &c, const Options &options, const QString &name, QDate &date);

} // namespace osa::cli
