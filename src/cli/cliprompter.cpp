/*
 * Answers each prompt at once, without reading any input. Yes/no questions and confirmations are
 * printed with the answer given, so the error stream shows what was decided; the pickers return an
 * empty result and print nothing.
 */
#include "cliprompter.h"

namespace osa::cli {

// The caller's default is ignored: a question that defaults to yes still gets no.
bool CliPrompter::askYesNo(const QString &, const QString &text, bool)
{
    m_err << text << QStringLiteral(" ne") << Qt::endl;
    return false;
}

QString CliPrompter::confirm(const QString &question)
{
    m_err << question << QStringLiteral(" X") << Qt::endl;
    return QStringLiteral("X");
}

void CliPrompter::inform(const QString &, const QString &text, MessageIcon, int)
{
    m_err << text << Qt::endl;
}

std::optional<PickResult> CliPrompter::pick(const PickRequest &)
{
    return std::nullopt;
}

std::optional<QString> CliPrompter::askText(const QString &title, const QString &label, bool)
{
    m_err << (label.isEmpty() ? title : label) << Qt::endl;
    return std::nullopt;
}

QString CliPrompter::pickFile(const QString &, const QString &, const QString &, bool)
{
    return {};
}

QString CliPrompter::pickFolder(const QString &, const QString &)
{
    return {};
}

} // namespace osa::cli
