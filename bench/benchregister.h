#pragma once

// The register a benchmark runs on: FOLDER of its command line (default a folder under the system's
// temporary folder), made there by generate_register when it has none, and a copy of its database
// in a temporary folder beside it that the benchmark may change, so the register stays as generated.

#include "registergenerator.h"
#include "store/schema.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <vector>

namespace osa::bench {

// The registers of the benchmarks that run at both sizes: RegisterAssets assets in the first folder
// of the command line and 300 000 in the second (each by default under the system's temporary folder).
struct SizedRegister
{
    int assets;
    QString folder;
};
// Brings the generated register in `folder` to the program's current tables, indexes and journal,
// as the user's first writable opening of an older folder does once, so that no timed run pays for
// that upgrade again on its fresh copy. Cheap when the register is up to date.
inline void bringUpToDate(const QString &folder)
{
    store::Store upgraded;
    upgraded.open(folder, store::Store::Check::Skip);
    upgraded.close();
}

inline std::vector<SizedRegister> sizedRegisters()
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString temp = QDir::temp().filePath(QStringLiteral("osa-bench"));
    return {{RegisterAssets, QDir(args.value(0, QDir(temp).filePath(QStringLiteral("register")))).absolutePath()},
            {300000, QDir(args.value(1, QDir(temp).filePath(QStringLiteral("register300")))).absolutePath()}};
}

class BenchRegister
{
public:
    // Reports what it does, or why it failed, on `out`.
    explicit BenchRegister(QTextStream &out)
    {
        const QStringList args = QCoreApplication::arguments().mid(1);
        m_folder = QDir(args.value(0, QDir::temp().filePath(QStringLiteral("osa-bench/register")))).absolutePath();
        const QString database = QDir(m_folder).filePath(store::databaseFileName());
        if (!QFileInfo::exists(database)) {
            out << "Registar nije pronađen; pravim ga u " << m_folder << " ..." << Qt::endl;
            const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("generate_register"));
            if (QProcess::execute(generator, {m_folder}) != 0) {
                out << "Izrada registra nije uspjela." << Qt::endl;
                return;
            }
        }
        bringUpToDate(m_folder);
        m_work = std::make_unique<QTemporaryDir>(QDir(m_folder).filePath(QStringLiteral("../bench-XXXXXX")));
        if (!renew()) {
            out << "Kopija baze nije uspjela." << Qt::endl;
            m_work.reset();
        }
    }

    // Copies the generated database over the working copy again, so that a run that writes meets
    // the register as the first run met it. Nothing may hold the copy open. False when it failed.
    bool renew() const
    {
        if (!m_work)
            return false;
        const QString copy = QDir(m_work->path()).filePath(store::databaseFileName());
        QFile::remove(copy);
        return QFile::copy(QDir(m_folder).filePath(store::databaseFileName()), copy);
    }

    bool ok() const { return m_work != nullptr; }
    QString folder() const { return m_folder; }
    QString workFolder() const { return m_work ? m_work->path() : QString(); }

private:
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_work;
};

} // namespace osa::bench
