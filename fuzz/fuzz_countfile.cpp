// The count file and the file of inventory numbers: any bytes read without a fault, with the same
// promises as the scanner text.
#include "fuzzcheck.h"
#include "countchecks.h"

#include "counts/countreaders.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(bytes.count('\n')) + 1;
    osa::fuzz::checkCodes(osa::counts::readCountFile(bytes), lines);
    osa::fuzz::checkNumbers(osa::counts::readInventoryNumbers(bytes), lines);
    return 0;
}
