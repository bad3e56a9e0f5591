// The number and date parsers of typed input: any text reads without a fault, and what reads
// reads the same again from the text the program shows for it.
#include "fuzzcheck.h"

#include "common/decimal.h"
#include "common/formats.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<osa::Decimal> d = osa::Decimal::parse(text)) {
        OSA_FUZZ_CHECK(osa::Decimal::parse(d->toPlain()) == d);
        OSA_FUZZ_CHECK(osa::Decimal::parse(osa::zarez5(*d)) == d);
    }

    const QDate date = osa::parseDate(text);
    if (date.isValid())
        OSA_FUZZ_CHECK(osa::parseDate(osa::dateText(date)) == date);
    return 0;
}
