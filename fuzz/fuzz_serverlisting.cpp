// The backup server's folder listing: any page parses without a fault, and every archive offered
// for the restore is a plain file name with the date and time its name ends with.
#include "fuzzcheck.h"

#include "settings/serverlisting.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray xml;
    const QList<osa::settings::ListedFile> files = osa::settings::parseListing(page, &xml);
    const QList<osa::settings::ServerArchive> archives = osa::settings::osaArchives(files);
    for (const osa::settings::ServerArchive &a : archives) {
        OSA_FUZZ_CHECK(osa::settings::isPlainFileName(a.name));
        OSA_FUZZ_CHECK(a.stamp.isValid());
    }
    const osa::PickList rows = osa::settings::restoreRows(archives);
    OSA_FUZZ_CHECK(rows.size() == archives.size());
    return 0;
}
