#pragma once

#include "common/commandline.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>

namespace osa {
class Session;
}

namespace osa::cli {

// A verb's options and arguments, read once by the program before the verb runs.
using Options = CommandLine;

// What a verb gets: the session on the working folder (tables opened and repaired unless the verb
// opens the folder itself), its own arguments after the verb, and the two output streams.
struct Context
{
    Session &session;
    QStringList args;
    QTextStream &out;
    QTextStream &err;
    QString folder; // the working folder, absolute (also for verbs that open it themselves)
    Options options; // `args` read; for a verb with a Syntax they fit it
};

// What a verb accepts after its name. The program refuses anything else before the folder is
// opened, in the same words for every verb: "Naredba NAME ne poznaje opciju --x." or "Naredba NAME
// ne prima argument y.". What the options and arguments mean the verb checks itself.
struct Syntax
{
    explicit Syntax(QStringList optionNames = {}, int maxArguments = 0, QStringList flagNames = {})
        : options(std::move(optionNames)), arguments(maxArguments), flags(std::move(flagNames))
    {
    }
    QStringList options; // option names without "--"
    int arguments;       // at most this many arguments; -1: any number (the verb reads them)
    QStringList flags;   // those of `options` that take no value: the word after one is an argument
};

struct Verb
{
    QString name;     // Croatian word, e.g. "amortizacija"
    QString usage;    // e.g. "amortizacija --datum D [--godina G] [--broj N] [--opis TEKST]"
    QString summary;  // one line for --help
    bool opensFolder = true; // false: main does not open the folder (the verb does, e.g. "demo")
    std::function<int(Context &)> run; // exit code
    // Whether a run with these arguments writes the working folder. A writing run holds the folder's
    // one-writer lock from before the settings are read and is refused in a read-only folder;
    // a verb without it is taken to write.
    std::function<bool(const QStringList &args)> writes;
    // Whether the verb paints (labels into a PDF): the program then starts with Qt Gui on the
    // offscreen platform, which needs no display.
    bool paints = false;
};

// The `writes` of a verb that always writes, and of one that only reads.
inline bool alwaysWrites(const QStringList &)
{
    return true;
}
inline bool onlyReads(const QStringList &)
{
    return false;
}

// Verbs register themselves from their own file, with what they accept:
//   static const bool registered = osa::cli::registerVerb({...}, osa::cli::Syntax({QStringLiteral("datum")}));
// A verb registered without a Syntax gets its words unchecked and reads them itself (c.options).
bool registerVerb(Verb verb, Syntax syntax);
bool registerVerb(Verb verb);
// What the verb `name` accepts; null for a verb that reads its arguments itself.
const Syntax *syntaxOf(const QString &name);
const std::map<QString, Verb> &verbs();

// Writes `text` as a line to the verb's error stream; returns the exit code 1.
int fail(Context &c, const QString &text);

// A document number as typed on the command line (a whole number above 0); 0 after saying
// "Neispravan broj temeljnice: …" on the error stream.
qint64 documentNumberArg(Context &c, const QString &text);

// The option "--broj N" of a verb that makes a document, into `broj` (left as it is without the
// option). False after saying on the error stream why the number is refused: not a whole number
// above 0 (documentNumberArg), or more than ten digits.
bool readDocumentNumber(Context &c, const Options &options, qint64 &broj);

// A date as typed on the command line (day/month/year); invalid after saying "Neispravan datum: …"
// on the error stream.
QDate dateArg(Context &c, const QString &text);

// A page of the verb "ispis" that takes arguments of its own ("ispis kartica SIFRA"); each registers
// from its own file, and "ispis NAME …" hands it the arguments after NAME.
struct Report
{
    QString name;  // e.g. "kartica"
    QString usage; // e.g. "ispis kartica SIFRA"
    std::function<int(Context &, const QStringList &)> run; // exit code
    // A page whose writing also changes the tables (normalised accounts, values written back)
    // holds the folder's one-writer lock like a writing verb.
    bool writes = false;
};
bool registerReport(Report report);
const std::map<QString, Report> &reports();

} // namespace osa::cli
