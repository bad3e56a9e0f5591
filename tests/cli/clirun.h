#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built osa-cli (its path OSA_CLI_PATH is compiled into the command-line tests) as a
// separate process, the way a script or a user calls it.
namespace osa::test {

struct Run
{
    int code = -1; // -1: it crashed or did not end within two minutes
    QString out;
    QString err;
};

// osa-cli --folder FOLDER ARGS…; without a folder, on the test's current folder.
inline Run cli(const QString &folder, const QStringList &args)
{
    QProcess p;
    QStringList all;
    if (!folder.isEmpty())
        all << QStringLiteral("--folder") << folder;
    all << args;
    p.start(QStringLiteral(OSA_CLI_PATH), all);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace osa::test
