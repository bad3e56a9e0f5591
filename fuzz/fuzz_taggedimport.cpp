// The tagged file of acquisition lines: any bytes decode and read without a fault; every record
// read has a date inside the accepted years (or none) and a file that reads has no error.
#include "fuzzcheck.h"

#include "documents/taggedimport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = osa::documents::decodeTaggedText(bytes);
    const osa::documents::TaggedFile file = osa::documents::parseTaggedText(text);
    for (const osa::documents::TaggedRecord &r : file.records) {
        OSA_FUZZ_CHECK(!r.datum.isValid() || (r.datum.year() >= 1900 && r.datum.year() <= 2100));
        OSA_FUZZ_CHECK(r.line >= 1 && r.line <= file.lines);
    }
    OSA_FUZZ_CHECK(file.lines >= 0);
    return 0;
}
