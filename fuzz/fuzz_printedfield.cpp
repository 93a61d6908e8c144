// libFuzzer entry for the escaping of printed rows; the checks live in printedfieldchecks.h.
#include "printedfieldchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AbortIfBroken(PrintedFieldChecks::CheckInput(data, size));
    return 0;
}
