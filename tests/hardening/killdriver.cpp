// The child the fault-injection tests kill: writing operations that have no osa-cli verb of their
// own, run in a working folder opened as osa-cli opens it (settings read, the folder's writer lock
// held, the tables opened and repaired).
//
//   osa-killdriver sifra MAPA STARA NOVA        the asset code STARA becomes NOVA (editosa1 "OK")
//   osa-killdriver obnova MAPA ARHIVA LOZINKA   the backup archive ARHIVA unpacked over the folder
//
// Exit 0 when the operation finished, 1 with a message on the error stream otherwise.
#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/platform.h"
#include "fixtures/scriptedprompter.h"
#include "register/assetentry.h"
#include "session/registervalues.h"
#include "session/session.h"
#include "settings/backuparchive.h"
#include "shell/startup.h"
#include "store/database.h"
#include "session/obaze.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

using osa::store::Table;

int changeAssetCode(osa::Session &s, const QString &oldCode, const QString &newCode, QTextStream &err)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT recno FROM ") + s.store().name(Table::osa)
                                              + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno"));
    st.bind(1, oldCode);
    if (!st.step()) {
        err << "Nema sredstva " << oldCode << Qt::endl;
        return 1;
    }
    osa::reg::AssetEntry entry;
    if (!osa::reg::loadAssetEntry(s, st.integer(0), entry))
        return 1;
    entry.sosa = newCode;
    return osa::reg::saveAssetEdit(s, st.integer(0), entry) ? 0 : 1;
}

int restoreArchive(osa::Session &s, const QString &folder, const QString &archive, const QString &password,
                   QTextStream &err)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Ne mogu pročitati " << archive << Qt::endl;
        return 1;
    }
    const QByteArray zip = file.readAll();
    s.store().close();
    const osa::settings::UnpackResult unpacked = osa::settings::unpackBackup(zip, password, folder);
    if (!unpacked.ok()) {
        err << unpacked.error << Qt::endl;
        return 1;
    }
    s.store().open(folder);
    osa::store::obaze(s, osa::store::ObazeCounts::Skip);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    osa::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool code = args.size() == 4 && args[0] == QLatin1String("sifra");
    const bool restore = args.size() == 4 && args[0] == QLatin1String("obnova");
    if (!code && !restore) {
        err << "Uporaba: osa-killdriver sifra MAPA STARA NOVA | obnova MAPA ARHIVA LOZINKA" << Qt::endl;
        return 1;
    }
    const QString folder = args[1];
    osa::SystemClock clock;
    osa::test::ScriptedPrompter prompter;
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session session(clock, prompter, *platform);
    osa::shell::StartupOptions options;
    options.folder = folder;
    options.instanceName.clear();
    options.writer = true;
    osa::shell::Startup startup(session, options);
    if (!startup.run().proceed() || !startup.tablesOpened()) {
        for (const auto &m : std::as_const(prompter.messages))
            err << m.text << Qt::endl;
        return 1;
    }
    try {
        session.requireWriteAccess();
        return code ? changeAssetCode(session, args[2], args[3], err)
                    : restoreArchive(session, folder, args[2], args[3], err);
    } catch (const osa::store::StoreError &e) {
        err << e.message() << Qt::endl;
    }
    return 1;
}
