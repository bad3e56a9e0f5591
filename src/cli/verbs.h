#pragma once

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

// What a verb gets: the session on the working folder (tables opened and repaired unless the verb
// opens the folder itself), its own arguments after the verb, and the two output streams.
struct Context
{
    Session &session;
    QStringList args;
    QTextStream &out;
    QTextStream &err;
    QString folder; // the working folder, absolute (also for verbs that open it themselves)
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

// Verbs register themselves from their own file:
//   static const bool registered = osa::cli::registerVerb({...});
bool registerVerb(Verb verb);
const std::map<QString, Verb> &verbs();

// Writes `text` as a line to the verb's error stream; returns the exit code 1.
int fail(Context &c, const QString &text);

// A document number as typed on the command line (a whole number above 0); 0 after saying
// "Neispravan broj temeljnice: …" on the error stream.
qint64 documentNumberArg(Context &c, const QString &text);

class Options;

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

// Reads "--name value" options and positional arguments of a verb.
class Options
{
public:
    explicit Options(const QStringList &args);
    bool has(const QString &name) const { return m_values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const { return m_values.value(name, fallback); }
    const QStringList &positional() const { return m_positional; }
    // An option given that is not among `known` (names without "--"; the first in name order);
    // empty when every option is known.
    QString firstUnknown(const QStringList &known) const
    {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (!known.contains(it.key()))
                return it.key();
        return {};
    }

private:
    QMap<QString, QString> m_values;
    QStringList m_positional;
};

} // namespace osa::cli
