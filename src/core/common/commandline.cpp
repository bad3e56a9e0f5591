/*
 * Sorts command-line words into named options and ordered arguments in one left-to-right pass,
 * then checks them against what a command accepts. leading() finds where the options end and gives
 * only that prefix to the constructor, keeping the remainder untouched for a second parse. Both
 * loops must therefore agree on when an option takes the next word.
 */
#include "common/commandline.h"

#include "common/datafiles.h"

#include <QDir>

#ifndef OSA_VERSION
#error "OSA_VERSION is set by the build (the project's version)"
#endif

namespace osa {

namespace {

bool isOption(const QString &word)
{
    // A single dash does not make an option, so "-5" can be a value or an argument.
    return word.startsWith(QLatin1String("--"));
}

} // namespace

CommandLine::CommandLine(const QStringList &words, const QStringList &flags)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (!isOption(word)) {
            m_positional << word;
            continue;
        }
        const QString name = word.mid(2);
        // Only the first "=" splits: "--a=b=c" stores "b=c" under "a". A repeated option keeps its
        // last value.
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq >= 0)
            m_values.insert(name.left(eq), name.mid(eq + 1));
        else if (!flags.contains(name) && i + 1 < words.size() && !isOption(words[i + 1]))
            m_values.insert(name, words[++i]);
        else
            m_values.insert(name, QString());
    }
}

CommandLine CommandLine::leading(const QStringList &words, const QStringList &flags)
{
    qsizetype end = 0;
    while (end < words.size() && isOption(words[end])) {
        const QString name = words[end].mid(2);
        ++end;
        // Skips the value the constructor will take. With no flags, "--a x list --b" ends at index
        // 2, leaving "list --b" as the rest.
        if (!name.contains(QLatin1Char('=')) && !flags.contains(name) && end < words.size() && !isOption(words[end]))
            ++end;
    }
    CommandLine line(words.mid(0, end), flags);
    line.m_rest = words.mid(end);
    return line;
}

QString CommandLine::firstUnknown(const QStringList &known) const
{
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (!known.contains(it.key()))
            return it.key();
    return {};
}

QString CommandLine::refusal(const QString &command, const QStringList &known, int maxArguments) const
{
    const QString unknown = firstUnknown(known);
    if (!unknown.isEmpty())
        return QStringLiteral("%1 ne poznaje opciju --%2.").arg(command, unknown);
    // The limit doubles as the index of the first surplus argument: with a limit of 1, the word at
    // index 1 is named.
    if (maxArguments >= 0 && m_positional.size() > maxArguments)
        return QStringLiteral("%1 ne prima argument %2.").arg(command, m_positional.value(maxArguments));
    return {};
}

QString versionText(const QString &program)
{
    const QString data = shippedDataFolder();
    return program + QLatin1Char(' ') + QStringLiteral(OSA_VERSION) + QLatin1Char('\n')
           + (data.isEmpty() ? QStringLiteral("podaci programa (share/osa) nisu pronađeni")
                             : QStringLiteral("podaci programa: ") + QDir::toNativeSeparators(data));
}

} // namespace osa
