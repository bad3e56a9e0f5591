#include "pages/stylesheet.h"

#include "common/checkedfile.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The default stylesheet lives in the core library's resources; a static library needs the
// resource registered by name before first use.
static void registerCoreResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(core);
        return true;
    }();
    (void)registered;
}

namespace osa {

namespace {

const QString &defaultName()
{
    static const QString name = QStringLiteral("stil.css");
    return name;
}

} // namespace

QString findStylesheet(const QString &folder)
{
    const QString found = store::findNoCase(folder, defaultName());
    return found.isEmpty() ? QString() : QFileInfo(found).fileName();
}

WriteResult installStylesheet(const QString &folder)
{
    if (!findStylesheet(folder).isEmpty())
        return WriteResult::success();

    registerCoreResources();
    QFile source(QStringLiteral(":/osa/stil.css"));
    if (!source.open(QIODevice::ReadOnly))
        return WriteResult::failure(QStringLiteral("Zadani stil stranica (stil.css) nije dostupan."));
    const QByteArray content = source.readAll();

    const QString target = QDir(folder).filePath(defaultName());
    return writeFileChecked(target, content);
}

} // namespace osa
