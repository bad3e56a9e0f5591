#pragma once

#include <QString>

namespace osa {

// The outcome of writing a file the user asked for: success, or a Croatian message saying why not.
// An expected failure (a full disk, a read-only folder) is a value, not an exception.
struct WriteResult
{
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    static WriteResult success() { return {}; }
    static WriteResult failure(QString message) { return {std::move(message)}; }
};

} // namespace osa
