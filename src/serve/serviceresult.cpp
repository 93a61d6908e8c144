/*
 * Translates index results into the store's codes, keeping the message of a failure; codes without
 * a case here become Failed.
 */
#include "serve/serviceresult.h"

ServiceResult ServiceResult::fromIndex(const IndexResult &result)
{
    switch (result.code) {
    case IndexResult::Ok:
        return {};
    case IndexResult::Busy:
        return failure(Busy, result.message);
    case IndexResult::Refused:
        return failure(Refused, result.message);
    default:
        return failure(Failed, result.message);
    }
}
