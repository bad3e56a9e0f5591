// The tagged file of acquisition lines: any bytes decode and read without a fault; every record
// read has a date inside the accepted years (or none) and a file that reads has no error. A text
// that holds a NUL is refused, and no field of a record ever holds one.
#include "fuzzcheck.h"

#include "documents/taggedimport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = osa::documents::decodeTaggedText(bytes);
    const osa::documents::TaggedFile file = osa::documents::parseTaggedText(text);
    const QChar nul(u'\0');
    for (const osa::documents::TaggedRecord &r : file.records) {
        OSA_FUZZ_CHECK(!r.datum.isValid() || (r.datum.year() >= 1900 && r.datum.year() <= 2100));
        OSA_FUZZ_CHECK(r.line >= 1 && r.line <= file.lines);
        for (const QString *field : {&r.sosa, &r.imeosa, &r.racun, &r.izvor, &r.napomena})
            OSA_FUZZ_CHECK(!field->contains(nul));
    }
    if (text.contains(nul))
        OSA_FUZZ_CHECK(!file.ok());
    OSA_FUZZ_CHECK(file.lines >= 0);
    return 0;
}
