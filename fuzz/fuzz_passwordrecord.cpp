// libFuzzer entry for stored password records; the checks live in passwordrecordchecks.h.
#include "passwordrecordchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AbortIfBroken(PasswordRecordChecks::CheckInput(data, size));
    return 0;
}
