#pragma once

#include <QSet>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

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
    // The code of these UTF-8 bytes (as read from the database), decoded once for each distinct one.
    QString operator()(std::string_view utf8)
    {
        auto it = m_bytes.find(utf8);
        if (it == m_bytes.end())
            it = m_bytes.emplace(std::string(utf8), (*this)(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())))).first;
        return it->second;
    }

private:
    struct BytesHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QSet<QString> m_codes;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_bytes;
};

} // namespace osa::store
