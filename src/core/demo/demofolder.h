#pragma once

#include "demo/demogenerator.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::demo {

struct DemoFolderResult
{
    enum class Status { Created, NotEmpty, Failed };
    Status status = Status::Failed;
    QString message; // Croatian; empty when created
    DemoCounts counts;
    bool ok() const { return status == Status::Created; }
};

// Makes `folder` a working folder with the demo school and leaves the session's store open on it.
// A folder that holds anything is refused unless `replace` is set; then its database and its
// settings file "KORISNIK.MEM" are replaced, and nothing else in it is touched. The demo is built
// in a hidden build folder beside the old data (database, settings and name reservation) and moved
// in only when complete, so a failure before the moves leaves the folder as it was. What a killed
// or failed run leaves never blocks a later one: its build folder is removed, and the files of
// final moves it did not finish count as the demo's own.
DemoFolderResult createDemoFolder(Session &session, const QString &folder, bool replace,
                                  quint64 seed = DemoGenerator::DefaultSeed);

} // namespace osa::demo
