/*
 * Resolves names against folder() at each call; QDir::filePath() returns an absolute name
 * unchanged, without the folder.
 */
#include "common/session.h"

#include <QDir>

namespace osa {

Session::Session(Clock &clock, Prompter &prompter, Platform &platform)
    : m_clock(clock), m_prompter(prompter), m_platform(platform)
{
}

QString Session::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

} // namespace osa
