// The batch scanner's text of a count: any text reads without a fault; every record is a code of
// its field's width with a quantity above zero, on a line of the text; no line is both a record
// and unreadable.
#include "fuzzcheck.h"
#include "countchecks.h"

#include "counts/countreaders.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    osa::fuzz::checkCodes(osa::counts::readScannerText(text), lines);
    osa::fuzz::checkNumbers(osa::counts::readInventoryNumbers(QStringView(text)), lines);
    return 0;
}
