#include "session/session.h"

#include <QDir>

namespace osa {

Session::Session(Clock &clock, Prompter &prompter, Platform &platform)
    : m_clock(clock), m_prompter(prompter), m_platform(platform)
{
}

bool Session::booksMode() const
{
    return m_settings.integer(QStringLiteral("korosk")) == 2;
}

QString Session::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

UniqueNames &Session::uniqueNames()
{
    if (!m_uniqueNames || m_uniqueFolder != folder()) {
        m_uniqueFolder = folder();
        m_uniqueNames = std::make_unique<UniqueNames>(m_clock, filePath(QStringLiteral("unikat.dat")));
    }
    return *m_uniqueNames;
}

} // namespace osa
