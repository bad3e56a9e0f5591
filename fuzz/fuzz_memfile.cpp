// The settings files (KORISNIK.MEM and the others): any bytes read without a fault; the lines
// keep every byte; what was read is written and read back the same; saving into the file gives
// each saved entry its value on the next reading.
#include "fuzzcheck.h"

#include "store/memfile.h"

#include <QMap>
#include <cstdint>

using namespace osa::store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QByteArray joined;
    for (const MemLine &line : splitMemText(bytes))
        joined += line.raw;
    OSA_FUZZ_CHECK(joined == bytes);

    int skipped = 0;
    const QList<MemEntry> entries = parseMemText(bytes, &skipped);
    OSA_FUZZ_CHECK(skipped >= 0);

    int skippedAgain = 0;
    OSA_FUZZ_CHECK(parseMemText(formatMemText(entries), &skippedAgain) == entries);
    OSA_FUZZ_CHECK(skippedAgain == 0);

    // Saving the settings read (a later entry of a name wins, as on restore), each with a changed
    // value, into the same text.
    QMap<QString, SettingValue> expected;
    for (const MemEntry &e : entries) {
        SettingValue v = e.value;
        if (const QString *t = std::get_if<QString>(&v))
            v = *t + QStringLiteral("x");
        else if (const bool *b = std::get_if<bool>(&v))
            v = !*b;
        expected.insert(e.name, v);
    }
    QList<MemEntry> changed;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        changed << MemEntry{it.key(), it.value()};
    QMap<QString, SettingValue> found;
    for (const MemEntry &e : parseMemText(mergeMemText(bytes, changed)))
        found.insert(e.name, e.value);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        OSA_FUZZ_CHECK(found.value(it.key()) == it.value());
    return 0;
}
