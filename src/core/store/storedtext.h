#pragma once

#include <QSet>
#include <QString>

namespace osa::store {

// A code or text as the store keeps it: trailing blanks never count.
inline QString rightTrimmed(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

// Codes that repeat over many records (accounts, groups, sources) read once per record and held
// once: each equal text shares the first one's characters.
class SharedCodes
{
public:
    QString operator()(QString code) { return *m_codes.insert(std::move(code)); }

private:
    QSet<QString> m_codes;
};

} // namespace osa::store
