#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace osa {

// The one reader of both programs' command lines. An option is "--name value", "--name=value" or
// "--name" alone: it takes the next word as its value unless that word is an option too, or the
// option is one of `flags` (which never take a value from the next word). Every other word is an
// argument, kept in order.
class CommandLine
{
public:
    CommandLine() = default;
    explicit CommandLine(const QStringList &words, const QStringList &flags = {});

    // Only the options before the first argument; that argument and every word after it are rest(),
    // as typed (the options of a verb after the program's own).
    static CommandLine leading(const QStringList &words, const QStringList &flags);

    bool has(const QString &name) const { return m_values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const { return m_values.value(name, fallback); }
    const QStringList &positional() const { return m_positional; }
    const QStringList &rest() const { return m_rest; }

    // An option given that is not among `known` (names without "--"; the first in name order);
    // empty when every option is known.
    QString firstUnknown(const QStringList &known) const;

    // Why these words do not fit `command` (e.g. "Naredba amortizacija") that knows the options
    // `known` and takes at most `maxArguments` arguments (-1: any number): "… ne poznaje opciju
    // --x." for the first unknown option, else "… ne prima argument y." for the first argument too
    // many; empty when they fit.
    QString refusal(const QString &command, const QStringList &known, int maxArguments) const;

private:
    QMap<QString, QString> m_values;
    QStringList m_positional;
    QStringList m_rest;
};

// "osa-cli 0.1" and, on a second line, the folder the program's data files come from (or that it
// found none), for --version.
QString versionText(const QString &program);

} // namespace osa
