// libFuzzer entry for recording names and call records; the checks live in recordnamechecks.h.
#include "recordnamechecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AbortIfBroken(RecordNameChecks::CheckInput(data, size));
    return 0;
}
