// The count file and the file of inventory numbers: any bytes read without a fault, with the same
// promises as the scanner text; and a file that is no text (a NUL, or more lines that cannot be
// read than lines that can) gives no record at all.
#include "fuzzcheck.h"
#include "countchecks.h"

#include "counts/countreaders.h"

#include <cstdint>

namespace {

template<typename Reading>
void checkText(const Reading &r, const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        OSA_FUZZ_CHECK(!r.refusal.isEmpty() && r.records.empty());
    if (r.refusal.isEmpty())
        OSA_FUZZ_CHECK(qsizetype(r.unreadable.size()) <= qsizetype(r.records.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(bytes.count('\n')) + 1;
    const osa::counts::CodeReading codes = osa::counts::readCountFile(bytes);
    osa::fuzz::checkCodes(codes, lines);
    checkText(codes, bytes);
    const osa::counts::NumberReading numbers = osa::counts::readInventoryNumbers(bytes);
    osa::fuzz::checkNumbers(numbers, lines);
    checkText(numbers, bytes);
    return 0;
}
