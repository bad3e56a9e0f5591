#pragma once

#include "fixtures/testsession.h"
#include "shell/startup.h"
#include "store/memfile.h"

#include <QDir>
#include <QTest>
#include <QUuid>

namespace osa::test {

// A working folder "work" inside the test's own temporary folder, so "../TRV" is a sibling the
// test controls, and a single-instance lock name no other test or running program shares.
class StartupFolder
{
public:
    StartupFolder() : work(ts.path(QStringLiteral("work")))
    {
        QDir().mkpath(work);
        instanceName = QStringLiteral("osa-test-%1.EVENT").arg(QUuid::createUuid().toString(QUuid::Id128));
    }

    // Writes a memory file `file` into `folder` (relative to the temporary folder; "work" by default).
    void mem(const QString &file, const QList<store::MemEntry> &entries, const QString &folder = QStringLiteral("work"))
    {
        const QString dir = ts.path(folder);
        QDir().mkpath(dir);
        const store::MemWriteResult w = store::writeMemFile(QDir(dir).filePath(file), entries);
        QVERIFY2(w.ok, qPrintable(w.error));
    }

    shell::StartupOptions options() const
    {
        shell::StartupOptions o;
        o.folder = work;
        o.instanceName = instanceName;
        o.windowsViewerSearch = false;
        return o;
    }

    shell::StartupResult start() { return start(options()); }
    shell::StartupResult start(const shell::StartupOptions &o)
    {
        shell::Startup startup(ts.session(), o);
        return startup.run();
    }

    store::Settings &settings() { return ts->settings(); }
    QString text(const char *name) { return settings().text(QString::fromUtf8(name)); }

    // The variables of a memory file of the working folder; empty when it is missing.
    store::Settings read(const QString &file)
    {
        store::Settings s;
        store::restoreMemFile(QDir(work).filePath(file), s);
        return s;
    }

    TestSession ts;
    QString work;
    QString instanceName;
};

inline store::MemEntry textEntry(const char *name, const QString &value)
{
    return {QString::fromUtf8(name), value};
}

} // namespace osa::test
